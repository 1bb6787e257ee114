// Interface buttons that follow their row and their condition.
#include "scene/h_button.h"

#include "data/field_ids.h"
#include "platform/log.h"
#include "scene/interface.h"

THButton::THButton(const TBrindlemarObject& row, TGInterface* owner)
  : TMButton(row)
  , fInterface(owner)
{
  AddEventHandler(this, CHANGE_KIND_FIELD);
  WatchOwnCondition();
}

THButton::~THButton()
{
  if (!IsInvalid())
    RemoveEventHandler(this);
  UnwatchConditions();
}

void THButton::WatchOwnCondition()
{
  const TBrindlemarObject condition = GetLink(ButtonCondition);
  if (condition.IsInvalid())
    return;
  TBrindlemarObjectList path;
  WatchCondition(condition, path);
}

void THButton::WatchCondition(const TBrindlemarObject& condition, TBrindlemarObjectList& path)
{
  if (condition.GetBool(ConditionIsValue))
  {
    TBrindlemarObject watched = condition;
    watched.AddEventHandler(this, CHANGE_KIND_FIELD);
    fWatchedConditions.Add(condition);
    return;
  }
  for (const TBrindlemarObject& entry : path)
  {
    if (entry == condition)
    {
      wxString chain;
      for (const TBrindlemarObject& link : path)
        chain += wxString::Format("'%s' (id: %d) - ", link.GetName(), link.GetObjectId());
      chain += wxString::Format("'%s' (id: %d)", condition.GetName(), condition.GetObjectId());
      wxLogWarning("Condition '%s' (id: %d) has a cyclic reference: %s", path[0].GetName(),
                   path[0].GetObjectId(), chain);
      return;
    }
  }
  path.Add(condition);
  for (int operandField : {ConditionFirstOperand, ConditionSecondOperand})
  {
    const TBrindlemarObject operand = condition.GetLink(operandField);
    if (!operand.IsInvalid())
      WatchCondition(operand, path);
  }
  path.RemoveLast();
}

void THButton::UnwatchConditions()
{
  for (TBrindlemarObject& condition : fWatchedConditions)
    condition.RemoveEventHandler(this);
  fWatchedConditions.Clear();
}

void THButton::OnFieldChanged(int, int fieldId, TBrindlemarObject*)
{
  switch (fieldId)
  {
  case ConditionValue:
    if (fInterface != nullptr)
      fInterface->Refresh(true);
    break;
  case ButtonCondition:
    UnwatchConditions();
    WatchOwnCondition();
    break;
  default:
    break;
  }
}
