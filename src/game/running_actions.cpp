// The running-action list: starting, stopping, stepping and removing
// actions, the menu pause, savegames, the console's look-ups and the
// cutscene skip.
#include "game/running_actions.h"

#include "app/game_control.h"
#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/active_animations.h"
#include "game/character.h"
#include "game/g_animation.h"
#include "game/trace_flags.h"
#include "platform/log.h"
#include "scene/managed_object.h"
#include "scene/scene.h"

#include <algorithm>
#include <cstdint>

namespace
{

// The character whose outfit the animation belongs to; null for an
// animation of anything else.
TGCharacter* OutfitCharacter(const TBrindlemarObject& animation)
{
  const TBrindlemarObject outfit = animation.GetParent();
  TGameControl* control = GetGameControl();
  // Null when the parent is not an outfit or there is no game control; otherwise the outfit's
  // parent is looked up through the game control.
  if (outfit.IsInvalid() || outfit.GetTableId() != eOutfits || control == nullptr)
    return nullptr;
  return control->FindCharacterOrCurrent(outfit.GetParent());
}

// The row's name, row id and definition id of an entry's lines.
void LogEntry(const char* format, const TGAction& action)
{
  wxLogInfo(format, action.GetDefinition().GetName(), action.GetActiveId(), action.GetDataId());
}

} // namespace

// The list owns its entries: StartAction and LoadRunningActions create them with new, and
// RemoveFinishedActions and ClearRunningActions delete them.
std::vector<TGAction*>& GetRunningActions()
{
  static std::vector<TGAction*> actions;
  return actions;
}

TGAction* StartAction(const TBrindlemarObject& definition)
{
  const bool trace = IsActionTraceOn();
  // A definition without a container cannot create a row, so it is refused before any look-up.
  if (definition.IsInvalid() || definition.GetContainer() == nullptr)
  {
    if (trace)
      wxLogWarning("Action not added because it is empty: \"%s\" (data id: %d)", definition.GetName(),
                   definition.GetObjectId());
    return nullptr;
  }
  // A definition that is already running returns its unfinished entry. A finished entry of the
  // same definition does not count, so a new run is added next to it.
  for (TGAction* action : GetRunningActions())
    if (!action->IsFinished() && action->GetDefinition() == definition)
    {
      if (trace)
        wxLogInfo("Action not added because it is already running: \"%s\" (data id: %d)",
                  definition.GetName(), definition.GetObjectId());
      return action;
    }
  TBrindlemarObject row;
  // The ActiveActions row is created in the definition's container; if that fails, nothing is
  // added.
  definition.GetContainer()->CreateSaveGameObject(row, eActiveActions, definition);
  if (row.IsInvalid())
    return nullptr;
  if (trace)
    wxLogInfo("Action added: \"%s\" (active id: %d, data id: %d)", definition.GetName(), row.GetObjectId(),
              definition.GetObjectId());
  TGAction* action = new THAction(row, definition);
  GetRunningActions().push_back(action);
  return action;
}

void StopAction(const TBrindlemarObject& handle, bool byDefinition)
{
  // Only the first unfinished entry whose id matches is stopped: matched by definition id when
  // byDefinition is set, otherwise by row id.
  for (TGAction* action : GetRunningActions())
  {
    if (action->IsFinished())
      continue;
    const TObjectId& id = byDefinition ? action->GetDefinition().GetId() : action->GetId();
    if (!(id == handle.GetId()))
      continue;
    // The entry is paused as well as finished, so no part of the action runs again before
    // RemoveFinishedActions deletes it.
    action->SetPaused(true);
    action->SetFinished();
    if (IsActionTraceOn())
      wxLogInfo("Action stopped: \"%s\" (active id: %d, data id: %d)", action->GetName(),
                action->GetActiveId(), action->GetDataId());
    return;
  }
  if (IsActionTraceOn())
    wxLogInfo("Action was not stopped because it is not running: \"%s\" (data id: %d)", handle.GetName(),
              handle.GetObjectId());
}

void StepRunningActions()
{
  // By index: parts may append entries, which run in the same pass. A
  // finished entry runs nothing.
  std::vector<TGAction*>& actions = GetRunningActions();
  for (size_t i = 0; i < actions.size(); ++i)
    if (!actions[i]->IsFinished())
      actions[i]->ExecuteActionParts();
}

void RemoveFinishedActions()
{
  // Unlinked before they are deleted: deleting a row notifies listeners,
  // which must find a list without the entries being deleted.
  std::vector<TGAction*>& actions = GetRunningActions();
  std::vector<TGAction*> finished;
  size_t kept = 0;
  for (TGAction* action : actions)
  {
    // Kept entries move forward in their order: with A kept, B finished and C kept, the list
    // becomes A, C and B is deleted after the resize.
    if (action->IsFinished())
      finished.push_back(action);
    else
      actions[kept++] = action;
  }
  actions.resize(kept);
  for (TGAction* action : finished)
    delete action;
}

void FinishAllRunningActions()
{
  for (TGAction* action : GetRunningActions())
    action->SetFinished();
}

void ClearRunningActions()
{
  // The list is emptied before the first delete, so listeners notified by a row's deletion see no
  // entries.
  std::vector<TGAction*> actions;
  actions.swap(GetRunningActions());
  for (TGAction* action : actions)
    delete action;
}

TStopwatch& GetMenuStopwatch()
{
  static TStopwatch stopwatch;
  return stopwatch;
}

void StopActionsForMenu()
{
  const bool trace = IsActionTraceOn();
  if (trace)
    wxLogInfo("The following actions are stopped because changing from scene to a menu:");
  for (TGAction* action : GetRunningActions())
  {
    // Finished entries are neither paused nor logged.
    if (action->IsFinished())
      continue;
    action->SetPaused(true);
    if (trace)
      LogEntry("\"%s\" (active id: %d, data id: %d)", *action);
  }
  if (trace)
    wxLogInfo("---end of stopped actions---");
}

void ContinueActionsAfterMenu()
{
  const bool trace = IsActionTraceOn();
  if (trace)
    wxLogInfo("The following actions are continued because changing from menu to a scene:");
  // Every entry is handed to Continue, finished ones included.
  for (TGAction* action : GetRunningActions())
    action->Continue();
  if (trace)
    wxLogInfo("---end of continued actions---");
}

void PrepareRunningActionsForSave()
{
  for (TGAction* action : GetRunningActions())
    action->PrepareSave();
}

void LoadRunningActions()
{
  // Entries from before the load are only marked finished here; they stay in the list, where
  // StepRunningActions no longer runs them.
  FinishAllRunningActions();
  TGameControl* control = GetGameControl();
  TBrindlemar* data = control != nullptr ? control->GetGameData() : nullptr;
  if (data == nullptr)
    return;
  const bool trace = IsActionTraceOn();
  TBrindlemarObjectList rows;
  data->GetObjects(eActiveActions, rows, false);
  for (const TBrindlemarObject& row : rows)
  {
    const TBrindlemarObject definition = row.GetLink(ActiveActionDefinition);
    // A row whose definition link is gone is skipped with a warning and gets no entry.
    if (definition.IsInvalid())
    {
      if (trace)
        wxLogWarning("Failed to load action: \"%s\" (active id: %d). Could not find original action.",
                     row.GetName(), row.GetObjectId());
      continue;
    }
    TGAction* action = new THAction(row, definition);
    GetRunningActions().push_back(action);
    // Each loaded entry starts unpaused and unfinished. Its pause timer is set back so that it
    // reads the stored elapsed time: 1500 ms stored reads 1500 ms.
    action->SetPaused(false);
    action->GetPauseTimer().Restart();
    // The stored time is negated; the one value whose negation does not fit
    // (a damaged savegame's) counts a millisecond less.
    action->GetPauseTimer().Shift(-std::max(row.GetInt(ActiveActionPauseElapsed), -INT32_MAX));
    action->SetFinished(false);
    if (trace)
      LogEntry("Action loaded: \"%s\" (active id: %d, data id: %d)", *action);
  }
}

TBrindlemarObject FindRunningActionByName(const wxString& name)
{
  // Finished entries are searched too. The first match is returned, or an invalid handle when none
  // matches.
  for (TGAction* action : GetRunningActions())
    if (action->GetName() == name)
      return *action;
  return {};
}

TBrindlemarObject FindRunningActionByActiveId(int objectId)
{
  for (TGAction* action : GetRunningActions())
    if (action->GetObjectId() == objectId)
      return *action;
  return {};
}

void CollectRunningActions(TBrindlemarObjectList& list)
{
  // The list is cleared first, then gets every entry in list order, finished ones included.
  list.Clear();
  for (TGAction* action : GetRunningActions())
    list.Add(*action);
}

void PrintRunningActions(wxArrayString& lines)
{
  const std::vector<TGAction*>& actions = GetRunningActions();
  if (actions.empty())
  {
    lines.Add("No actions running");
    return;
  }
  lines.Add("Running Actions:");
  for (const TGAction* action : actions)
  {
    lines.Add(wxString::Format("Action \"%s\" (active id: %d, data id: %d)", action->GetName(),
                               action->GetActiveId(), action->GetDataId()));
    TBrindlemarObjectList parts;
    action->GetDefinition().GetSortedLinkList(ActionPartList, parts);
    const int index = action->GetInt(ActiveActionPartIndex);
    // Example: index 2 of 5 parts prints "nr: 3/5"; index -1 prints "none (nr: 0/5)" and index 5
    // prints "none (nr: 6/5)".
    if (index >= 0 && size_t(index) < parts.size())
    {
      const TBrindlemarObject& part = parts[size_t(index)];
      lines.Add(wxString::Format("Current action part: \"%s\" (id: %d, nr: %d/%d)", part.GetName(),
                                 part.GetObjectId(), index + 1, int(parts.size())));
    }
    else
    {
      // Not started yet, or run past its end: there is no current part.
      lines.Add(wxString::Format("Current action part: none (nr: %d/%d)", index < 0 ? 0 : index + 1,
                                 int(parts.size())));
    }
    lines.Add(wxEmptyString);
  }
}

void SkipCutscene()
{
  TGameControl* control = GetGameControl();
  TBrindlemar* data = control != nullptr ? control->GetGameData() : nullptr;
  // Without game data nothing happens, and the cutscene link is not cleared either.
  if (data == nullptr)
    return;
  TBrindlemarObject game = data->GetGameObject();
  TGScene& scene = control->GetScene();

  TSkipContext context;
  // The context starts with the current character and scene; skipped parts record in it the
  // character and scene the cutscene would have left.
  if (TGCharacter* character = control->GetCurrentCharacter(); character != nullptr)
    context.character = *character;
  context.scene = static_cast<const TBrindlemarObject&>(scene);

  const TBrindlemarObject cutscene = game.GetLink(GameCutsceneAction);
  TGAction* owner = nullptr;
  // The owner is the running entry whose row is the game's cutscene action link.
  if (!cutscene.IsInvalid())
    for (TGAction* action : GetRunningActions())
      if (*action == cutscene)
      {
        owner = action;
        break;
      }

  if (owner != nullptr)
  {
    owner->ExecuteActionParts(ACTION_RUN_SKIP, &context);
    // After the skipped parts, pending walks are finished and the scroll position is applied,
    // before the context's character and scene become current.
    control->FinishAllWalks();
    control->ApplyScrollPosition();
    if (context.HasMusicScene(context.scene))
    {
      // The music of the scene the skip ends in starts again.
      TBrindlemarObject shown = context.scene;
      const wxFileName music = shown.GetPath(SceneMusicFile);
      // The field is cleared silently and then set back with notification, so the unchanged music
      // file is written as a change and notified.
      shown.SetPath(SceneMusicFile, wxFileName(), eSetIfChangedQuietly);
      shown.SetPath(SceneMusicFile, music, eSetIfChanged);
    }
    control->ResetInteraction();
    control->SetCurrentCharacter(context.character, false, context.scene);
    owner->SetPaused(false);
    scene.SetPendingScrollPosition({-1, -1});
  }
  // The cutscene link is cleared whether or not a running entry owned it.
  game.ClearLink(GameCutsceneAction, true);
}

TGAnimation* StartAnimation(const TBrindlemarObject& definition, bool backwards)
{
  if (definition.IsInvalid())
    return nullptr;
  const TBrindlemarObject parent = definition.GetParent();
  TGameControl* control = GetGameControl();
  // Outfit animations play on the character; they are refused when there is no character or it
  // already plays a part animation.
  if (!parent.IsInvalid() && parent.GetTableId() == eOutfits)
  {
    TGCharacter* character = OutfitCharacter(definition);
    if (character == nullptr || character->IsPlayingPartAnimation())
      return nullptr;
    TGAnimation* animation = character->PlayAnimation(definition, 4, backwards);
    if (animation != nullptr)
      animation->SetKeepInSavegame(true);
    return animation;
  }
  // Any other animation is refused while one of its definition is active. Otherwise it is shown at
  // scale 100, with the parent's managed object as owner.
  if (IsAnimationActive(definition))
    return nullptr;
  TManagedObject* owner = control != nullptr ? control->FindManagedObject(parent) : nullptr;
  TGAnimation* animation = ShowAnimation(definition, owner, backwards, 100);
  if (animation == nullptr)
    return nullptr;
  animation->SetKeepInSavegame(true);
  // The managed object, when found, is given the new animation as well.
  if (owner != nullptr)
    owner->AddAnimation(animation);
  return animation;
}

void StopAnimation(const TBrindlemarObject& handle)
{
  if (handle.IsInvalid())
    return;
  const TBrindlemarObject parent = handle.GetParent();
  // Anything but an outfit animation is hidden for all its owners.
  if (parent.IsInvalid() || parent.GetTableId() != eOutfits)
  {
    HideAnimationForAllOwners(handle);
    return;
  }
  TGCharacter* character = OutfitCharacter(handle);
  if (character == nullptr || !character->IsPlayingPartAnimation())
    return;
  const TGAnimation* current = character->GetCurrentAnimation();
  // An outfit animation is stopped only when it is the character's current animation; another
  // animation playing leaves the character alone.
  if (current != nullptr && current->GetDefinition() == handle)
    character->StopCurrentAnimation(true);
}

bool IsAnimationRunning(const TBrindlemarObject& handle)
{
  if (handle.IsInvalid())
    return false;
  // For an animation handle this asks whether it is active, and for a character handle whether the
  // character plays a part animation. Any other table gives false.
  if (handle.GetTableId() == eAnimations)
    return IsAnimationActive(handle);
  if (handle.GetTableId() == eCharacters)
  {
    TGameControl* control = GetGameControl();
    TGCharacter* character = control != nullptr ? control->FindCharacterOrCurrent(handle) : nullptr;
    return character != nullptr && character->IsPlayingPartAnimation();
  }
  return false;
}
