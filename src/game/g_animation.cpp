// The game layer of a running animation: owners, frame events, the script
// event of its start, menu pauses and savegames.
#include "game/g_animation.h"

#include "app/game_control.h"
#include "data/brindlemar.h"
#include "data/event_handler_interface.h"
#include "data/table_ids.h"
#include "game/active_animations.h"
#include "game/running_actions.h"
#include "graphics/graphics_interface.h"
#include "graphics/picture_io.h"
#include "graphics/picture_preload_queue.h"
#include "mmedialib/sound_interface.h"
#include "scene/animation_owner.h"
#include "scripting/lua_host.h"

#include <wx/log.h>

#include <algorithm>
#include <unordered_set>

namespace
{

// Keeps the frame range of an entry without a listener of its own clamped.
class TFrameRangeListener : public TEventHandlerInterface
{
public:
  explicit TFrameRangeListener(TGAnimation& animation)
    : fAnimation(animation)
  {
  }
  // Called for every field change of the row; ClampFrameRange returns at once for any field but
  // the first and last frame.
  void OnFieldChanged(int, int fieldId, TBrindlemarObject*) override { fAnimation.ClampFrameRange(fieldId); }

private:
  TGAnimation& fAnimation;
};

// Holds the entries that were constructed and not yet destroyed, for IsLive. It is a
// function-local static, so it exists before the first entry is built.
std::unordered_set<const TGAnimation*>& LiveAnimations()
{
  static std::unordered_set<const TGAnimation*> live;
  return live;
}

} // namespace

TGAnimation::TGAnimation(const TBrindlemarObject& row, const TBrindlemarObject& definition)
  : TCAnimation(row, definition)
{
  // The frame events are read once here, so events linked to the definition later do not fire for
  // this entry.
  GetDefinition().GetLinkList(AnimationFrameEvents, false, fFrameEvents);
  fOwnerObject = GetDefinition().GetParent();
  // An outfit's parent is the character, so for an outfit animation the owner object is the
  // character row and not the outfit.
  if (!fOwnerObject.IsInvalid() && fOwnerObject.GetTableId() == eOutfits)
    fOwnerObject = fOwnerObject.GetParent();
  LiveAnimations().insert(this);
}

TGAnimation::~TGAnimation()
{
  // The listener leaves the row before fRangeListener frees it; as a member, it is destroyed only
  // after this body.
  if (fRangeListener != nullptr)
    RemoveEventHandler(fRangeListener.get());
  if (TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer(); renderer != nullptr)
    if (TPicturePreloadQueue* queue = renderer->GetPreloadQueue(); queue != nullptr)
      queue->RemovePictures(GetFramePictures());
  // Owners are told while the entry is still in the live set, so IsLive still holds for it during
  // their callbacks.
  NotifyOwnersRemoved();
  LiveAnimations().erase(this);
}

bool TGAnimation::IsLive(const TGAnimation* animation)
{
  return animation != nullptr && LiveAnimations().count(animation) != 0;
}

void TGAnimation::Start(bool backwards, int16_t scale)
{
  TCAnimation::Start(backwards, scale);
  const wxString& handler = GetAnimationStartedHandler();
  if (!handler.empty())
    CallLuaEventHandler(handler, this);
}

bool TGAnimation::IsInLastLoop() const
{
  // A frame of -1 means no frame is set. A preloaded entry, or one with a random pause, never
  // counts as being in its last loop.
  return !IsPreloaded() && GetInt(ActiveAnimationLoops) == 1 && GetInt(ActiveAnimationFrame) != -1 &&
         !HasRandomPause();
}

bool TGAnimation::IsOwnerInCurrentScene() const
{
  // An owner object counts as in the current scene when it is unknown, has no container, or is
  // neither a character nor an object placed in a scene.
  if (fOwnerObject.IsInvalid())
    return true;
  TBrindlemar* container = fOwnerObject.GetContainer();
  if (container == nullptr)
    return true;
  const TBrindlemarObject current = container->GetGameObject().GetLink(GameCurrentScene);
  if (fOwnerObject.GetTableId() == eCharacters)
    return fOwnerObject.GetLink(CharacterCurrentScene) == current;
  if (fOwnerObject.GetTableId() == eObjects)
  {
    const TBrindlemarObject scene = fOwnerObject.GetParent();
    if (!scene.IsInvalid() && scene.GetTableId() == eScenes)
      return scene == current;
  }
  return true;
}

void TGAnimation::OnFrameChanged()
{
  const int index = GetInt(ActiveAnimationFrame);
  if (index == -1)
    return;
  // Copies: a started action may change the definition's events, and the
  // handles must stay valid while the events fire.
  std::vector<TBrindlemarObject> events;
  for (const TBrindlemarObject& event : fFrameEvents)
    if (event.GetInt(AnimationFrameIndex) == index)
      events.push_back(event);
  const wxString name = GetName();
  for (const TBrindlemarObject& event : events)
  {
    const wxFileName sound = event.GetPath(AnimationFrameSound);
    // The sound plays only for an owner in the current scene; the action below starts either way.
    if (!sound.GetFullName().empty() && IsOwnerInCurrentScene())
    {
      TGameControl* control = GetGameControl();
      if (TSoundInterface* sounds = control != nullptr ? control->GetSound() : nullptr; sounds != nullptr)
        sounds->PlaySound(sound.GetFullPath(), event.GetInt(AnimationFrameVolume),
                          event.GetInt(AnimationFrameBalance), false, 1, true);
    }
    TBrindlemarObject action = event.GetLink(AnimationFrameAction);
    if (!action.IsInvalid())
    {
      // The definition row is renamed with the 1-based frame number: entry "Door" at frame index 4
      // gives "Door: Frame #5". StartAction then starts it or returns the run already going.
      action.SetName(wxString::Format("%s: Frame #%d", name, index + 1));
      StartAction(action);
    }
  }
}

bool TGAnimation::HasOwner(const TAnimationOwner* owner) const
{
  return std::find(fOwners.begin(), fOwners.end(), owner) != fOwners.end();
}

void TGAnimation::AddOwner(TAnimationOwner* owner)
{
  if (owner != nullptr && !HasOwner(owner))
    fOwners.push_back(owner);
}

void TGAnimation::RemoveOwner(TAnimationOwner* owner)
{
  auto at = std::find(fOwners.begin(), fOwners.end(), owner);
  if (at != fOwners.end())
    fOwners.erase(at);
}

void TGAnimation::NotifyOwnersRemoved()
{
  // The array is emptied first: an owner told may hide or give the entry
  // up, which then finds no owner to remove.
  std::vector<TAnimationOwner*> owners;
  owners.swap(fOwners);
  for (TAnimationOwner* owner : owners)
    owner->OnAnimationRemoved(this);
}

void TGAnimation::ContinueAfterMenu()
{
  if (!IsMenuPaused())
    return;
  SetMenuPaused(false);
  if (IsAnimationTraceOn())
    wxLogInfo("\"%s\" (active id: %d, data id: %d)", GetDefinition().GetName(), GetObjectId(),
              GetDefinition().GetObjectId());
  TStopwatch& stopwatch = GetFrameStopwatch();
  // Shift takes the menu time off the elapsed time: 300 ms on the frame timer with 250 ms in the
  // menu leave 50 ms. If the menu time is larger, the result is negative and the timer restarts at
  // zero.
  stopwatch.Shift(GetMenuStopwatch().Elapsed());
  if (stopwatch.Elapsed() < 0)
    stopwatch.Restart();
}

void TGAnimation::PrepareSave()
{
  // Preloaded entries and playing entries marked to be kept are saved; every other entry is
  // flagged as not saved.
  if (IsPreloaded() || (IsPlaying() && GetBool(ActiveAnimationKeepInSavegame)))
  {
    // A copy, so that taking the menu time off the stored value leaves the running frame timer
    // untouched.
    TStopwatch stopwatch = GetFrameStopwatch();
    if (IsMenuPaused())
      stopwatch.Shift(GetMenuStopwatch().Elapsed());
    SetInt(ActiveAnimationElapsed, stopwatch.Elapsed(), eSetIfChanged);
    SetNotSaved(false);
  }
  else
  {
    SetNotSaved(true);
  }
}

void TGAnimation::RestoreAfterLoad()
{
  TStopwatch& stopwatch = GetFrameStopwatch();
  // Restarting and then shifting back by the stored time makes the timer read that time: a stored
  // 120 reads 120 right after the load.
  stopwatch.Restart();
  stopwatch.Shift(-GetInt(ActiveAnimationElapsed));
  const int index = GetInt(ActiveAnimationFrame);
  // A frame outside 0 .. frame count - 1 shows no picture; any such value other than -1 is reset
  // to -1 silently.
  if (index >= 0 && index < GetFrameCount())
  {
    SetCurrentPicture(GetFramePictures()[index]);
  }
  else
  {
    SetCurrentPicture(nullptr);
    if (index != -1)
      SetInt(ActiveAnimationFrame, -1, eSetIfChangedQuietly);
  }
  if (!fOwnerObject.IsInvalid() && fOwnerObject.GetTableId() == eCursors)
    SetBool(ActiveAnimationActivate, false, eSetIfChangedQuietly);
  SetMenuPaused(false);
  LoadFrames();
}

void TGAnimation::SetFrameAdjustment(int x, int y)
{
  for (TPictureIO* picture : GetFramePictures())
    picture->SetScrollFactor(x, y);
}

void TGAnimation::ClampFrameRange(int fieldId)
{
  if (fieldId != ActiveAnimationFirstFrame && fieldId != ActiveAnimationLastFrame)
    return;
  const int count = GetFrameCount();
  const int value = GetInt(fieldId);
  int clamped = value;
  if (fieldId == ActiveAnimationFirstFrame)
  {
    // Example with 3 frame pictures: a first frame of 0 becomes 1 and a last frame of 7 becomes 3.
    // With no frame pictures, the first frame becomes 1 and the last frame 0.
    if (clamped < 1)
      clamped = 1;
    else if (clamped > count)
      clamped = count;
  }
  else
  {
    if (clamped > count)
      clamped = count;
    else if (clamped < 1)
      clamped = 1;
  }
  if (clamped != value)
    SetInt(fieldId, clamped, eSetIfChangedQuietly);
}

void TGAnimation::WatchFrameRange()
{
  if (fRangeListener != nullptr)
    return;
  fRangeListener = std::make_unique<TFrameRangeListener>(*this);
  AddEventHandler(fRangeListener.get(), CHANGE_KIND_FIELD);
}
