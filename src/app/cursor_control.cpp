// The cursor control: registering cursors, choosing one and its look, and
// drawing the look's animation or the held item at the mouse.
#include "app/cursor_control.h"

#include "app/game_control.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "game/active_animations.h"
#include "game/g_animation.h"
#include "graphics/picture_io.h"
#include "scene/cursor_target.h"
#include "scene/g_item.h"

#include <algorithm>

namespace
{

// Loops 0 (endless) and the cursor's name with the look appended.
void PrepareCursorAnimation(TBrindlemarObject& animation, const wxString& name)
{
  // An invalid handle is left as it is, so a cursor lacking one of its looks still registers.
  if (animation.IsInvalid())
    return;
  animation.SetInt(AnimationLoops, 0, eSetIfChanged);
  animation.SetName(name);
}

} // namespace

TCursorEntry::~TCursorEntry()
{
  // Each entry unloads the two looks that RegisterCursor preloaded for it, so clearing fCursors
  // releases their animations.
  UnloadAnimation(activeAnimation);
  UnloadAnimation(inactiveAnimation);
}

TCursorControl::TCursorControl() = default;

TCursorControl::~TCursorControl()
{
  // The held item goes before the entries, whose destructors unload the cursor animations.
  fHeldItem.reset();
  fCursors.clear();
  // The entry's owner list must not keep this control.
  if (fShownAnimation != nullptr)
    HideAnimation(fShownAnimation, this);
  fShownAnimation = nullptr;
}

// ---- Cursors ----

void TCursorControl::RegisterCursor(const TBrindlemarObject& cursor)
{
  if (cursor.IsInvalid())
    return;
  // Duplicate ids are rejected by a linear scan, so registering the same row twice keeps the first
  // entry and its command bindings.
  const int id = cursor.GetObjectId();
  for (const auto& entry : fCursors)
    if (entry->cursorId == id)
      return;
  auto entry = std::make_unique<TCursorEntry>();
  entry->cursorId = id;
  entry->activeAnimation = cursor.GetLink(CursorActiveAnimation);
  PrepareCursorAnimation(entry->activeAnimation, cursor.GetName() + " (active)");
  entry->inactiveAnimation = cursor.GetLink(CursorInactiveAnimation);
  PrepareCursorAnimation(entry->inactiveAnimation, cursor.GetName() + " (inactive)");
  PreloadAnimation(entry->activeAnimation);
  PreloadAnimation(entry->inactiveAnimation);
  fCursors.push_back(std::move(entry));
  // Registering always leaves no cursor current until SelectCursor picks one; the animation shown
  // so far is not touched.
  fCurrent = nullptr;
}

void TCursorControl::BindCommand(int cursorId, int commandId)
{
  for (const auto& entry : fCursors)
    if (entry->cursorId == cursorId)
    {
      // A cursor can hold several command ids; a command bound to two cursors is found on the
      // first one registered when SelectCursor searches by command.
      entry->commandIds.push_back(commandId);
      return;
    }
}

void TCursorControl::SelectCursor(bool active, int key, bool byCursorId)
{
  // fCurrent is cleared before the search, so an unknown key leaves no cursor current even though
  // its animation keeps drawing.
  fCurrent = nullptr;
  TCursorEntry* found = nullptr;
  for (const auto& entry : fCursors)
  {
    // byCursorId compares the entry's id; otherwise the key is looked for among the entry's bound
    // command ids.
    if (byCursorId
            ? entry->cursorId == key
            : std::find(entry->commandIds.begin(), entry->commandIds.end(), key) != entry->commandIds.end())
    {
      found = entry.get();
      break;
    }
  }
  // Without a cursor the last animation stays on screen.
  if (found == nullptr)
    return;
  if (fShownAnimation != nullptr)
  {
    // The old animation is ended through its definition for every owner, unlike ShowLook, which
    // hides it for this control alone.
    const TBrindlemarObject definition = fShownAnimation->GetDefinition();
    HideAnimationForAllOwners(definition);
    fShownAnimation = nullptr;
  }
  fCurrent = found;
  // The flag is set opposite first, so that the switch always runs.
  fCurrent->active = !active;
  // E.g. active true: the flag was just made false, so ShowActiveAnimation passes its guard, sets
  // it true and shows the active look.
  if (active)
    ShowActiveAnimation();
  else
    ShowInactiveAnimation();
}

void TCursorControl::ShowActiveAnimation()
{
  // The switch runs only on a change of look, so the game's per-frame call to these methods
  // restarts no animation while the look stays the same.
  if (fCurrent == nullptr || fCurrent->active)
    return;
  fCurrent->active = true;
  ShowLook(fCurrent->activeAnimation);
}

void TCursorControl::ShowInactiveAnimation()
{
  if (fCurrent == nullptr || !fCurrent->active)
    return;
  fCurrent->active = false;
  ShowLook(fCurrent->inactiveAnimation);
}

void TCursorControl::ShowLook(const TBrindlemarObject& animation)
{
  if (fShownAnimation != nullptr)
  {
    // The pointer is cleared before HideAnimation, so if the removal is reported back through
    // OnAnimationRemoved, the comparison there no longer matches.
    TGAnimation* shown = fShownAnimation;
    fShownAnimation = nullptr;
    HideAnimation(shown, this);
  }
  // The result may be null, which Paint and GetPosition check before using it.
  fShownAnimation = ShowAnimation(animation, this, false, 100);
}

bool TCursorControl::IsActive() const
{
  return fCurrent != nullptr && fCurrent->active;
}

int TCursorControl::GetCurrentCursorId() const
{
  return fCurrent != nullptr ? fCurrent->cursorId : -1;
}

void TCursorControl::OnAnimationRemoved(TGAnimation* animation)
{
  // Only the pointer is forgotten; fCurrent and its look flag are kept.
  if (animation == fShownAnimation)
    fShownAnimation = nullptr;
}

// ---- The held item ----

void TCursorControl::SetHeldItem(const TBrindlemarObject& item)
{
  // Any earlier held item is deleted first, so an invalid item simply ends the hold.
  fHeldItem.reset();
  if (!item.IsInvalid())
    fHeldItem = std::make_unique<TGItem>(item, false);
}

TBrindlemarObject TCursorControl::GetHeldItem() const
{
  if (fHeldItem == nullptr)
    return TBrindlemarObject();
  // The copy is taken from the item's TBrindlemarObject base, giving the row handle rather than
  // the item object.
  return TBrindlemarObject(static_cast<const TBrindlemarObject&>(*fHeldItem));
}

void TCursorControl::DropHeldItem()
{
  if (fHeldItem == nullptr)
    return;
  fHeldItem.reset();
  // The look then follows the cursor target, as UpdateCursorLook does each frame without a dialog;
  // a missing game control counts as no active target.
  TGameControl* control = GetGameControl();
  if (control != nullptr && control->GetCursorTarget().HasActiveTarget())
    ShowActiveAnimation();
  else
    ShowInactiveAnimation();
}

// ---- Drawing ----

void TCursorControl::Paint()
{
  // A held item replaces the cursor animation entirely: it is moved to the mouse and painted, and
  // the animation is not drawn.
  if (fHeldItem != nullptr)
  {
    fHeldItem->SetHeldPosition(fMouse);
    fHeldItem->Paint();
    return;
  }
  if (fShownAnimation == nullptr)
    return;
  // The position is reapplied every paint, since SetPosition only stores fMouse.
  fShownAnimation->SetPositionAndScale(fMouse, -1);
  fShownAnimation->Draw(1.0f, -1, -1);
}

TPoint TCursorControl::GetPosition() const
{
  if (fHeldItem != nullptr)
    return fHeldItem->GetHeldPosition();
  TPoint position = fMouse;
  if (fShownAnimation == nullptr)
    return position;
  TPictureIO* picture = fShownAnimation->GetCurrentPicture();
  if (picture == nullptr)
    return position;
  // The frame may still wait for the preloader: its size comes with it.
  picture->EnsureLoaded(LOAD_MODE_TEXTURE);
  const TPoint origin = fShownAnimation->GetDefinition().GetPoint(AnimationOrigin);
  // E.g. mouse x 300, origin x 10, scaled frame width 32: x = 300 - 10 + 32 = 322; y stays the
  // mouse y.
  position.x = fMouse.x - origin.x + picture->GetScaledWidth();
  return position;
}
