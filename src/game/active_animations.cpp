// The running-animation list and its operations.
//
// Rules every operation keeps:
// - An entry is appended before it is started, so that an "animationStarted"
//   function that shows the same animation finds it instead of building a
//   second one.
// - Passes walk a snapshot of the list together with a handle copy of each
//   entry's row; deleting an entry deletes its row, which empties the copy,
//   so an entry deleted by a script or an action meanwhile is skipped and
//   never touched again. Entries appended meanwhile wait for the next pass.
// - RemoveAnimation marks the entry while it runs: a script or an action
//   that removes or unloads the same entry from inside it does not remove
//   it a second time.
#include "game/active_animations.h"

#include "app/game_control.h"
#include "data/brindlemar.h"
#include "data/brindlemar_game.h"
#include "data/table_ids.h"
#include "game/g_animation.h"
#include "game/h_animation.h"
#include "game/running_actions.h"
#include "game/trace_flags.h"
#include "graphics/graphics_interface.h"
#include "graphics/picture_io.h"
#include "graphics/picture_preload_queue.h"
#include "scene/animation_owner.h"
#include "scene/managed_object.h"
#include "scripting/lua_host.h"

#include <wx/log.h>

#include <algorithm>
#include <utility>

namespace
{

// The script function names for the start and stop events; an empty name makes CallHandler call
// nothing, so clearing a name turns that event off.
struct THandlers
{
  wxString started;
  wxString stopped;
};

// A function-local static, built on first use and shared by the four handler setters and getters
// at the end of this file, so a name set once holds for every later animation.
THandlers& Handlers()
{
  static THandlers handlers;
  return handlers;
}

// An entry with a handle copy of its row: the copy goes empty when the entry
// (and so its row) is deleted.
using TSnapshot = std::vector<std::pair<TGAnimation*, TBrindlemarObject>>;

// Copies the list in its current order; a pointer in a pair may dangle later in the pass, so
// callers test the pair's row (or look the pointer up in the list) before they use it.
TSnapshot TakeSnapshot()
{
  TSnapshot snapshot;
  for (TGAnimation* animation : GetRunningAnimations())
    snapshot.emplace_back(animation, TBrindlemarObject(*animation));
  return snapshot;
}

// Takes the entry out of the list; false when it is not there.
bool EraseFromList(TGAnimation* animation)
{
  std::vector<TGAnimation*>& animations = GetRunningAnimations();
  auto at = std::find(animations.begin(), animations.end(), animation);
  if (at == animations.end())
    return false;
  animations.erase(at);
  return true;
}

void CallHandler(const wxString& name, TGAnimation* animation)
{
  if (!name.empty())
    CallLuaEventHandler(name, animation);
}

// Ends the entry for all its owners: a preloaded entry stays in the list
// without owners, any other is deleted.
void RemoveAnimation(TGAnimation* animation)
{
  if (animation->IsBeingRemoved())
    return;
  // Set before the stopped handler runs, so a HideAnimation or HideAnimationForAllOwners reached
  // from inside it returns at the check above, and UnloadAnimation only clears the preloaded flag.
  animation->SetBeingRemoved(true);
  // Taken before the handler so that a deletion done by the handler shows as an invalid row
  // afterwards.
  const TBrindlemarObject row(*animation);
  animation->SetBool(ActiveAnimationActivate, false, eSetIfChangedQuietly);
  CallHandler(Handlers().stopped, animation);
  if (row.IsInvalid())
  {
    // Deleted meanwhile, or its row was: an entry left without row is
    // deleted by the next update.
    if (TGAnimation::IsLive(animation))
      animation->SetBeingRemoved(false);
    return;
  }
  const bool trace = IsAnimationTraceOn();
  const TBrindlemarObject& definition = animation->GetDefinition();
  // Tested after the handler: an UnloadAnimation run from inside it clears the preloaded flag, so
  // such an entry is erased and deleted below instead of kept.
  if (animation->IsPreloaded())
  {
    if (trace)
      wxLogInfo("Preloaded animation hidden: \"%s\" (Id: %d)", definition.GetName(),
                definition.GetObjectId());
    // A preloaded entry keeps its place in the list with no owners and its being-removed mark
    // cleared, so a later ShowAnimation restarts it instead of building a new row.
    animation->NotifyOwnersRemoved();
    animation->SetBeingRemoved(false);
    return;
  }
  if (trace)
    wxLogInfo("Animation removed: \"%s\" (active id: %d, data id: %d)", definition.GetName(),
              animation->GetObjectId(), definition.GetObjectId());
  // Erased before the delete so that nothing the deletion triggers finds the entry in the list any
  // more.
  EraseFromList(animation);
  delete animation;
}

// A printed size: bytes up to 9999, KB up to 9999999, MB above.
wxString FormatMemorySize(int bytes)
{
  // Sizes are shifted, not rounded: 20000 bytes prints as 19 KB (20000 >> 10), and 10000000 bytes
  // as 9 MB (10000000 >> 20).
  if (bytes <= 9999)
    return wxString::Format("%d bytes", bytes);
  if (bytes <= 9999999)
    return wxString::Format("%d KB", bytes >> 10);
  return wxString::Format("%d MB", bytes >> 20);
}

// Named by the table of the definition's parent; for an outfit, by the link list of the outfit
// that holds the definition. Without a parent, or for any other table, it is "unknown".
wxString AnimationKind(const TGAnimation& animation)
{
  const TBrindlemarObject& definition = animation.GetDefinition();
  const TBrindlemarObject parent = definition.GetParent();
  if (parent.IsInvalid())
    return "unknown";
  switch (parent.GetTableId())
  {
  case eObjects:
    return parent.GetBool(ObjectIsItem) ? "item animation" : "object animation";
  case eOutfits:
    switch (definition.GetParentField())
    {
    case OutfitWalkAnimations:
      return "walk animation";
    case OutfitTalkAnimations:
      return "talk animation";
    case OutfitLinkList269:
      return "character animation";
    case OutfitRandomAnimations:
      return "random animation";
    case OutfitStandingAnimations:
      return "standing animation";
    default:
      return "undefined outfit animation";
    }
  case eCursors:
    return "cursor animation";
  case eButtons:
    return "button animation";
  default:
    return "unknown";
  }
}

// Sum of the texture sizes of every frame picture; an entry with no frames gives 0.
int FrameTextureMemory(const TGAnimation& animation)
{
  int bytes = 0;
  for (const TPictureIO* picture : animation.GetFramePictures())
    bytes += picture->GetTextureMemorySize();
  return bytes;
}

} // namespace

// Read on every call; most functions below copy it into a local at their start, so a change takes
// effect from their next call.
bool IsAnimationTraceOn()
{
  return (TraceFlags() & TRACE_ANIMATIONS) != 0;
}

// Function-local static that holds the entries as raw pointers; an entry is deleted only after it
// has been taken out of this list, except in ClearRunningAnimations, which swaps the whole list
// out first.
std::vector<TGAnimation*>& GetRunningAnimations()
{
  static std::vector<TGAnimation*> animations;
  return animations;
}

int GetRunningAnimationCount()
{
  return static_cast<int>(GetRunningAnimations().size());
}

// Returns the first entry with an equal definition, or null for an invalid definition or when none
// matches.
TGAnimation* FindRunningAnimation(const TBrindlemarObject& definition)
{
  if (definition.IsInvalid())
    return nullptr;
  for (TGAnimation* animation : GetRunningAnimations())
    if (animation->GetDefinition() == definition)
      return animation;
  return nullptr;
}

TGAnimation* ShowAnimation(const TBrindlemarObject& definition, TAnimationOwner* owner, bool backwards,
                           int scale)
{
  // The container is needed below to create the savegame row; without one nothing is shown.
  if (definition.IsInvalid() || definition.GetContainer() == nullptr)
    return nullptr;
  const bool trace = IsAnimationTraceOn();
  TSpriteList sprites;
  // An animation without sprite frames is shown only when it is a model animation.
  if (definition.GetSpriteList(AnimationSprites, sprites) == 0 && !TTAnimation(definition).IsModelAnimation())
  {
    if (trace)
      wxLogWarning("Animation has no frames: \"%s\" (Id: %d)", definition.GetName(),
                   definition.GetObjectId());
    return nullptr;
  }
  // Narrowed to 16 bits for Start; a scale outside the int16_t range does not keep its value.
  const int16_t scale16 = static_cast<int16_t>(scale);

  TGAnimation* animation = FindRunningAnimation(definition);
  if (animation == nullptr)
  {
    TBrindlemarObject row;
    // CreateSaveGameObject fills the row; an invalid row after the call means nothing is built.
    definition.GetContainer()->CreateSaveGameObject(row, eActiveAnimations, definition);
    if (row.IsInvalid())
      return nullptr;
    animation = new THAnimation(row, definition);
    GetRunningAnimations().push_back(animation);
    if (trace)
      wxLogInfo("Animation added: \"%s\" (active id: %d, data id: %d)", definition.GetName(),
                row.GetObjectId(), definition.GetObjectId());
    // Start, LoadFrames and Step can run scripts or actions that delete the entry, so the row is
    // tested after each; null is then returned and no owner is added.
    animation->Start(backwards, scale16);
    if (row.IsInvalid())
      return nullptr;
    animation->LoadFrames();
    animation->Step();
    if (row.IsInvalid())
      return nullptr;
    // The owner is added last, only to an entry that survived starting and its first step.
    animation->AddOwner(owner);
    return animation;
  }

  // Row copy for the validity tests after Start and Step in the preloaded branch.
  const TBrindlemarObject row(*animation);
  if (animation->IsPreloaded())
  {
    // Already playing means another owner shows it: the new owner only joins, and backwards and
    // scale are ignored.
    if (animation->IsPlaying())
    {
      if (trace)
        wxLogInfo("Preloaded animation is already running: \"%s\" (active id: %d, data id: %d)",
                  definition.GetName(), animation->GetObjectId(), definition.GetObjectId());
    }
    else
    {
      if (trace)
        wxLogInfo("Showing preloaded animation: \"%s\" (active id: %d, data id: %d)", definition.GetName(),
                  animation->GetObjectId(), definition.GetObjectId());
      // A preloaded entry that is not playing restarts with this call's direction and scale.
      animation->Start(backwards, scale16);
      if (!row.IsInvalid())
        animation->Step();
    }
  }
  else
  {
    // Ended earlier in this frame: it waits for deletion.
    if (!animation->IsPlaying())
      return nullptr;
    // A non-preloaded entry that is playing keeps its own direction and scale; this call only adds
    // the owner.
    if (trace)
      wxLogInfo("Animation is already running: \"%s\" (active id: %d, data id: %d)", definition.GetName(),
                animation->GetObjectId(), definition.GetObjectId());
  }
  if (row.IsInvalid())
    return nullptr;
  animation->AddOwner(owner);
  return animation;
}

void HideAnimation(TGAnimation* animation, TAnimationOwner* owner)
{
  if (animation == nullptr)
    return;
  const std::vector<TGAnimation*>& animations = GetRunningAnimations();
  // The pointer is compared before it is dereferenced, because a caller may hold one to an entry
  // that was deleted or is being deleted.
  if (std::find(animations.begin(), animations.end(), animation) == animations.end())
  {
    // The pointer may name an entry that is being deleted (its owners are
    // told from its destructor) or none at all.
    if (IsAnimationTraceOn() && TGAnimation::IsLive(animation))
      wxLogInfo("Cannot hide animation \"%s\" (id: %d) because it is not running.",
                animation->GetDefinition().GetName(), animation->GetDefinition().GetObjectId());
    return;
  }
  animation->RemoveOwner(owner);
  // Only the removal of the last owner ends the entry; for a preloaded entry that means hidden and
  // kept, not deleted.
  if (animation->GetOwners().empty())
  {
    RemoveAnimation(animation);
    return;
  }
  if (IsAnimationTraceOn())
    wxLogInfo("Animation \"%s\" (id: %d) not hidden because there are still other owners of this animation.",
              animation->GetDefinition().GetName(), animation->GetDefinition().GetObjectId());
}

void HideAnimationForAllOwners(const TBrindlemarObject& definition)
{
  // Ends the entry no matter how many owners it has.
  TGAnimation* animation = FindRunningAnimation(definition);
  if (animation != nullptr)
  {
    RemoveAnimation(animation);
    return;
  }
  if (IsAnimationTraceOn())
    wxLogInfo("Cannot hide animation \"%s\" (Id: %d) because it is not running.", definition.GetName(),
              definition.GetObjectId());
}

void PreloadAnimation(const TBrindlemarObject& definition)
{
  if (definition.IsInvalid() || definition.GetContainer() == nullptr)
    return;
  const bool trace = IsAnimationTraceOn();
  // An entry that exists is only flagged, so a later removal keeps it in the list instead of
  // deleting it.
  if (TGAnimation* animation = FindRunningAnimation(definition); animation != nullptr)
  {
    if (trace)
      wxLogInfo("Already existing animation preloaded: \"%s\" (Id: %d)", definition.GetName(),
                definition.GetObjectId());
    animation->SetBool(ActiveAnimationPreloaded, true, eSetIfChangedQuietly);
    return;
  }
  if (trace)
    wxLogInfo("Animation preloaded: \"%s\" (id: %d)", definition.GetName(), definition.GetObjectId());
  TBrindlemarObject row;
  definition.GetContainer()->CreateSaveGameObject(row, eActiveAnimations, definition);
  if (row.IsInvalid())
    return;
  // A plain TGAnimation, never started here and with Activate off; unlike ShowAnimation there is
  // no test for a definition without frames.
  auto* animation = new TGAnimation(row, definition);
  animation->SetBool(ActiveAnimationPreloaded, true, eSetIfChangedQuietly);
  animation->SetBool(ActiveAnimationActivate, false, eSetIfChangedQuietly);
  // A plain entry has no listener of its own, yet action parts narrow the
  // frame range of preloaded entries too.
  animation->WatchFrameRange();
  // The frame pictures are queued for loading only when a renderer and its preload queue exist;
  // either missing just skips the queueing.
  if (TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer(); renderer != nullptr)
    if (TPicturePreloadQueue* queue = renderer->GetPreloadQueue(); queue != nullptr)
      queue->AddPictures(animation->GetFramePictures());
  // Appended last, after the queueing; the next ShowAnimation of this definition finds it and
  // starts it.
  GetRunningAnimations().push_back(animation);
}

void UnloadAnimation(const TBrindlemarObject& definition)
{
  if (definition.IsInvalid())
    return;
  TGAnimation* animation = FindRunningAnimation(definition);
  if (animation == nullptr)
  {
    if (IsAnimationTraceOn())
      wxLogInfo("Animation could not be unloaded because it is not preloaded: \"%s\" (id: %d)",
                definition.GetName(), definition.GetObjectId());
    return;
  }
  // An entry that was shown but never preloaded is left alone.
  if (!animation->IsPreloaded())
    return;
  if (IsAnimationTraceOn())
    wxLogInfo("Animation unloaded: \"%s\" (id: %d)", definition.GetName(), definition.GetObjectId());
  if (animation->IsBeingRemoved())
  {
    // Being removed: no longer preloaded, the removal deletes it.
    animation->SetBool(ActiveAnimationPreloaded, false, eSetIfChangedQuietly);
    return;
  }
  // A preloaded entry is deleted here whether or not it is playing or still has owners.
  EraseFromList(animation);
  delete animation;
}

void UpdateRunningAnimations()
{
  // First pass: steps every live, unpaused, playing entry and handles those whose last loop ended
  // in this step.
  for (auto& [animation, row] : TakeSnapshot())
  {
    // The row is tested first, since the pointer of a deleted entry must not be used.
    if (row.IsInvalid() || animation->IsMenuPaused() || !animation->IsPlaying())
      continue;
    animation->Step();
    if (row.IsInvalid() || animation->IsPlaying())
      continue;
    // The last loop has ended. An owner told may unload the entry: the
    // definition is a copy.
    const TBrindlemarObject definition = animation->GetDefinition();
    // A preloaded entry that ended tells its owners but stays; a non-preloaded one tells them when
    // the second pass deletes it.
    if (animation->IsPreloaded())
      animation->NotifyOwnersRemoved();
    // The end action starts before the stopped handler runs, and the handler is called only when
    // the entry survived the end action.
    const TBrindlemarObject endAction = definition.GetLink(AnimationEndAction);
    if (!endAction.IsInvalid())
      StartAction(endAction);
    if (!row.IsInvalid())
      CallHandler(Handlers().stopped, animation);
  }
  // Deleting an entry tells its owners, who may delete others: each entry is
  // looked up in the list before it is touched.
  for (auto& [animation, row] : TakeSnapshot())
  {
    const std::vector<TGAnimation*>& animations = GetRunningAnimations();
    if (std::find(animations.begin(), animations.end(), animation) == animations.end())
      continue;
    // Still playing, preloaded or in the middle of RemoveAnimation: such entries are not deleted
    // here; RemoveAnimation deletes its own.
    if (animation->IsPlaying() || animation->IsPreloaded() || animation->IsBeingRemoved())
      continue;
    if (EraseFromList(animation))
      delete animation;
  }
}

void ClearRunningAnimations()
{
  std::vector<TGAnimation*> animations;
  // Swapped out first, so the global list is already empty while the entries are deleted; an entry
  // appended during the deletions stays in the new list and is not deleted.
  animations.swap(GetRunningAnimations());
  for (TGAnimation* animation : animations)
    delete animation;
}

void StopAnimationsForMenu()
{
  const bool trace = IsAnimationTraceOn();
  if (trace)
    wxLogInfo("The following animations are stopped because changing from scene to a menu:");
  for (TGAnimation* animation : GetRunningAnimations())
  {
    const TBrindlemarObject& definition = animation->GetDefinition();
    // The parent's parent of the definition; an entry whose grandparent is a scene flagged as a
    // menu keeps running, and every other entry, including one without such a grandparent, is
    // paused.
    const TBrindlemarObject scene = definition.GetParent().GetParent();
    if (!scene.IsInvalid() && scene.GetTableId() == eScenes && scene.GetBool(SceneIsMenu))
      continue;
    animation->SetMenuPaused(true);
    if (trace)
      wxLogInfo("\"%s\" (active id: %d, data id: %d)", definition.GetName(), animation->GetObjectId(),
                definition.GetObjectId());
  }
  if (trace)
    wxLogInfo("---end of stopped animations---");
}

void ContinueAnimationsAfterMenu()
{
  const bool trace = IsAnimationTraceOn();
  if (trace)
    wxLogInfo("The following animations are continued because changing from menu to a scene:");
  // Called for every entry, including those StopAnimationsForMenu did not pause.
  for (TGAnimation* animation : GetRunningAnimations())
    animation->ContinueAfterMenu();
  if (trace)
    wxLogInfo("---end of continued animations---");
}

void PrepareRunningAnimationsForSave()
{
  for (TGAnimation* animation : GetRunningAnimations())
    animation->PrepareSave();
}

void LoadRunningAnimations()
{
  // The current entries are deleted first, even when no game data is found and the list then stays
  // empty.
  ClearRunningAnimations();
  TGameControl* control = GetGameControl();
  TBrindlemarGame* game = control != nullptr ? control->GetGameData() : nullptr;
  if (game == nullptr)
    return;
  const bool trace = IsAnimationTraceOn();
  TBrindlemarObjectList rows;
  game->GetObjects(eActiveAnimations, rows, false);
  for (const TBrindlemarObject& row : rows)
  {
    // A row whose definition link is invalid is skipped and gets no entry; the row itself is left
    // in the game data.
    const TBrindlemarObject definition = row.GetLink(ActiveAnimationDefinition);
    if (definition.IsInvalid())
    {
      if (trace)
        wxLogInfo("Failed to load animation: \"%s\" (active id: %d). Could not find original animation.",
                  row.GetName(), row.GetObjectId());
      continue;
    }
    auto* animation = new THAnimation(row, definition);
    // Restored before it is appended, unlike ShowAnimation, which appends before it starts; no
    // owner is added here.
    animation->RestoreAfterLoad();
    GetRunningAnimations().push_back(animation);
    if (trace)
      wxLogInfo("Animation loaded: \"%s\" (active id: %d, data id: %d)", definition.GetName(),
                row.GetObjectId(), definition.GetObjectId());
  }
}

void AttachOwnerToRunningAnimations(TManagedObject* object)
{
  if (object == nullptr)
    return;
  // A copy: AddAnimation may show or hide animations.
  const std::vector<TGAnimation*> animations = GetRunningAnimations();
  for (TGAnimation* animation : animations)
  {
    if (!TGAnimation::IsLive(animation) || !animation->IsPlaying())
      continue;
    // Only entries whose owner object equals this object, that are playing and that do not already
    // have it as owner are linked, in both directions.
    if (!(animation->GetOwnerObject() == *object))
      continue;
    if (animation->HasOwner(object))
      continue;
    animation->AddOwner(object);
    object->AddAnimation(animation);
  }
}

bool IsAnimationActive(const TBrindlemarObject& definition)
{
  const TGAnimation* animation = FindRunningAnimation(definition);
  // A preloaded entry that has not been started counts as not active.
  return animation != nullptr && animation->IsPlaying();
}

TBrindlemarObject FindRunningAnimationByName(const wxString& name)
{
  // Matches the entry's own name, not its definition's; the first match wins, and an empty handle
  // means none.
  for (TGAnimation* animation : GetRunningAnimations())
    if (animation->GetName() == name)
      return *animation;
  return TBrindlemarObject();
}

TBrindlemarObject FindRunningAnimationByDataId(int definitionId)
{
  // Matches the definition's object id; the first match wins.
  for (TGAnimation* animation : GetRunningAnimations())
    if (animation->GetDefinition().GetObjectId() == definitionId)
      return *animation;
  return TBrindlemarObject();
}

void CollectRunningAnimations(TBrindlemarObjectList& rows)
{
  // The list is cleared first, so it holds exactly the entries in list order.
  rows.Clear();
  for (TGAnimation* animation : GetRunningAnimations())
    rows.Add(*animation);
}

int GetAnimationsTextureMemory()
{
  int bytes = 0;
  for (const TGAnimation* animation : GetRunningAnimations())
    bytes += FrameTextureMemory(*animation);
  return bytes;
}

TBrindlemarObject FindObjectAnimation(const TBrindlemarObject& scene, const wxString& objectName,
                                      const wxString& animationName)
{
  TBrindlemarObjectList objects;
  scene.GetLinkList(SceneObjects, false, objects);
  for (const TBrindlemarObject& object : objects)
  {
    // An object with a matching name that lacks the animation does not end the search; later
    // objects with the same name are tried too.
    if (object.GetName() != objectName)
      continue;
    TBrindlemarObject found;
    if (object.FindInLinkList(animationName, ObjectAnimations, found))
      return found;
  }
  return TBrindlemarObject();
}

TBrindlemarObject FindCharacterAnimation(const TBrindlemarObject& character, const wxString& name)
{
  if (character.IsInvalid())
    return TBrindlemarObject();
  // Within each outfit the lists are searched in this order, so a random animation wins over a
  // standing, talk or walk animation of the same name.
  static const int kLists[] = {OutfitRandomAnimations, OutfitStandingAnimations, OutfitTalkAnimations,
                               OutfitWalkAnimations};
  TBrindlemarObjectList outfits;
  character.GetLinkList(CharacterOutfits, false, outfits);
  for (const TBrindlemarObject& outfit : outfits)
    for (int field : kLists)
    {
      TBrindlemarObject found;
      if (outfit.FindInLinkList(name, field, found))
        return found;
    }
  return TBrindlemarObject();
}

void PrintAnimationDetails(TGAnimation* animation, wxArrayString& lines)
{
  if (animation == nullptr)
    return;
  const TBrindlemarObject& definition = animation->GetDefinition();
  lines.Add(wxString::Format("Animation \"%s\" (active id: %d, data id: %d)", animation->GetName(),
                             animation->GetObjectId(), definition.GetObjectId()));

  const int index = animation->GetInt(ActiveAnimationFrame);
  // Printed 1-based: frame index 0 of 12 frames shows as "1/12".
  wxString line = index < 0
                      ? wxString("Sprite-index: invalid, ")
                      : wxString::Format("Sprite-index: %d/%d, ", index + 1, animation->GetFrameCount());
  const int loops = definition.GetInt(AnimationLoops);
  if (loops == 0)
    line += "endless loop";
  else
    line += wxString::Format("loop: %d/%d", loops - animation->GetInt(ActiveAnimationLoops) + 1, loops);
  lines.Add(line);

  for (const TAnimationOwner* owner : animation->GetOwners())
  {
    wxString text = "Owner: " + owner->GetOwnerName();
    const TObjectId id = owner->GetOwnerId();
    // An owner id of -1 in both parts stands for an owner without a row, so only its name is
    // printed.
    if (!(id.objectId == -1 && id.tableId == -1))
    {
      TBrindlemar* container = animation->GetContainer();
      // Without a container the table name is printed empty.
      const wxString table =
          container != nullptr ? container->GetTablePluralName(id.tableId, false) : wxString();
      text += wxString::Format(" (id: %d, table: %s)", id.objectId, table);
    }
    lines.Add(text);
  }

  auto flag = [](bool value) { return value ? "true" : "false"; };
  // The "stopped" label shows the menu pause flag, not whether the entry is playing.
  lines.Add(wxString::Format("active: %s, stopped: %s, preloaded: %s", flag(animation->IsPlaying()),
                             flag(animation->IsMenuPaused()), flag(animation->IsPreloaded())));
  lines.Add("Animation size in graphics memory: " + FormatMemorySize(FrameTextureMemory(*animation)));
  lines.Add("Animation type: " + AnimationKind(*animation));
}

void PrintRunningAnimations(wxArrayString& lines, bool onlyPreloaded)
{
  const std::vector<TGAnimation*>& animations = GetRunningAnimations();
  if (animations.empty())
  {
    lines.Add("No Animations Running");
    return;
  }
  lines.Add("Running Animations:");
  for (TGAnimation* animation : animations)
  {
    // With the filter, only preloaded entries that are not cursor animations are printed; the
    // header line is printed even if none pass.
    if (onlyPreloaded)
    {
      const TBrindlemarObject parent = animation->GetDefinition().GetParent();
      const bool cursor = !parent.IsInvalid() && parent.GetTableId() == eCursors;
      if (cursor || !animation->IsPreloaded())
        continue;
    }
    PrintAnimationDetails(animation, lines);
    lines.Add(wxString());
  }
}

void DrawRunningAnimationTexture(int index, TPoint& position, int color, float alpha, wxArrayString& lines,
                                 bool showFirstFrame)
{
  const std::vector<TGAnimation*>& animations = GetRunningAnimations();
  if (index < 0 || index >= static_cast<int>(animations.size()))
  {
    lines.Add("Invalid Animation");
    return;
  }
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  if (renderer != nullptr)
    renderer->FillRect({position.x - 1, position.y - 1, 258, 258}, color, alpha);
  TGAnimation* animation = animations[index];
  TPictureIO* picture = nullptr;
  // The current frame for a playing entry with a valid frame index; otherwise the first frame,
  // only when asked for and when frames exist.
  if (animation->IsPlaying() && animation->HasValidFrame())
    picture = animation->GetFramePictures()[animation->GetInt(ActiveAnimationFrame)];
  else if (showFirstFrame && animation->GetFrameCount() > 0)
    picture = animation->GetFramePictures().front();
  // The size is known once the picture is loaded; drawing would load it
  // anyway, after the rectangle was taken.
  if (picture != nullptr && picture->EnsureLoaded(LOAD_MODE_TEXTURE))
    picture->DrawToScreenRect({position.x, position.y, std::min(picture->GetImageWidth(), 256),
                               std::min(picture->GetImageHeight(), 256)},
                              1.0f, -1);
  // Details are added even when no picture was drawn.
  PrintAnimationDetails(animation, lines);
  // The cell advances by 256 whether or not anything was drawn, so the next call draws below this
  // one.
  position.y += 256;
}

void SetAnimationStartedHandler(const wxString& name)
{
  // Replaces the previous name; an empty name stops the calls.
  Handlers().started = name;
}

void SetAnimationStoppedHandler(const wxString& name)
{
  // The name is looked up on each call, so a change applies to the next entry that stops.
  Handlers().stopped = name;
}

const wxString& GetAnimationStartedHandler()
{
  return Handlers().started;
}

const wxString& GetAnimationStoppedHandler()
{
  return Handlers().stopped;
}
