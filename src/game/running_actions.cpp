#include "game/running_actions.h"

#include "data/brindlemar.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"

#include <algorithm>

TGAction::TGAction(const TBrindlemarObject& row, const TBrindlemarObject& definition)
  : TSAction(row)
  , fDefinition(definition)
{
  SetName(definition.GetName());
}

TGAction::~TGAction()
{
  Delete();
}

void TGAction::ExecuteActionParts()
{
  if (fFinished || fPaused)
    return;
  TBrindlemarObjectList parts;
  fDefinition.GetSortedLinkList(ActionPartList, parts);
  SetInt(ActiveActionPartIndex, int(parts.size()), eSetIfChangedQuietly);
  fFinished = true;
}

THAction::THAction(const TBrindlemarObject& row, const TBrindlemarObject& definition)
  : TGAction(row, definition)
{
  AddEventHandler(this, CHANGE_KIND_FIELD);
}

THAction::~THAction()
{
  RemoveEventHandler(this);
}

void THAction::OnFieldChanged(int, int, TBrindlemarObject*)
{
}

std::vector<TGAction*>& GetRunningActions()
{
  static std::vector<TGAction*> actions;
  return actions;
}

TGAction* StartAction(const TBrindlemarObject& definition)
{
  if (definition.IsInvalid() || definition.IsAny() || definition.GetContainer() == nullptr)
    return nullptr;
  for (TGAction* action : GetRunningActions())
    if (!action->IsFinished() && action->GetDefinition() == definition)
      return action;
  TBrindlemarObject row;
  definition.GetContainer()->CreateSaveGameObject(row, eActiveActions, definition);
  if (row.IsInvalid())
    return nullptr;
  TGAction* action = new THAction(row, definition);
  GetRunningActions().push_back(action);
  return action;
}

void StepRunningActions()
{
  // An action part may start further actions: walk by index, so that the
  // new entries are stepped in the same pass and no iterator goes stale.
  std::vector<TGAction*>& actions = GetRunningActions();
  for (size_t i = 0; i < actions.size(); ++i)
    if (!actions[i]->IsFinished())
      actions[i]->ExecuteActionParts();
}

void RemoveFinishedActions()
{
  std::vector<TGAction*>& actions = GetRunningActions();
  std::vector<TGAction*> finished;
  for (TGAction* action : actions)
    if (action->IsFinished())
      finished.push_back(action);
  std::erase_if(actions, [](TGAction* action) { return action->IsFinished(); });
  for (TGAction* action : finished)
    delete action;
}

void ClearRunningActions()
{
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
  for (TGAction* action : GetRunningActions())
    if (!action->IsFinished())
      action->SetPaused(true);
}

void ContinueActionsAfterMenu()
{
  for (TGAction* action : GetRunningActions())
    action->SetPaused(false);
}
