// Scene objects that follow their row and their condition.
#include "scene/h_object.h"

#include "app/game_control.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/tt_condition.h"
#include "game/g_animation.h"
#include "platform/log.h"

THObject::THObject(const TBrindlemarObject& row)
  : TGObject(row)
{
  AddEventHandler(this, CHANGE_KIND_FIELD);
  WatchOwnCondition();
}

THObject::~THObject()
{
  if (!IsInvalid())
    RemoveEventHandler(this);
  UnwatchConditions();
}

void THObject::WatchOwnCondition()
{
  const TBrindlemarObject condition = GetLink(ObjectCondition);
  if (condition.IsInvalid())
    return;
  TBrindlemarObjectList path;
  WatchCondition(condition, path);
}

void THObject::WatchCondition(const TBrindlemarObject& condition, TBrindlemarObjectList& path)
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

void THObject::UnwatchConditions()
{
  for (TBrindlemarObject& condition : fWatchedConditions)
    condition.RemoveEventHandler(this);
  fWatchedConditions.Clear();
}

void THObject::UpdateVisibility()
{
  SetVisible(GetBool(ObjectNegateCondition) != TTCondition(GetLink(ObjectCondition)).Evaluate());
}

void THObject::OnFieldChanged(int, int fieldId, TBrindlemarObject*)
{
  switch (fieldId)
  {
  case ObjectVisibility:
    FadeTo(GetInt(ObjectVisibility), 0);
    break;
  case ObjectFadeTarget:
    FadeTo(GetInt(ObjectFadeTarget), GetInt(ObjectFadeTime));
    break;
  case ObjectCondition:
    UnwatchConditions();
    WatchOwnCondition();
    break;
  case ConditionValue:
    UpdateVisibility();
    // The object under the cursor may have changed.
    if (TGameControl* control = GetGameControl())
      control->RepeatMouseMove();
    break;
  case ObjectScrollFactorX:
  case ObjectScrollFactorY:
  {
    int factorX = GetInt(ObjectScrollFactorX);
    int factorY = GetInt(ObjectScrollFactorY);
    if (factorX < 0)
    {
      factorX = 0;
      SetInt(ObjectScrollFactorX, 0, eSetIfChangedQuietly);
    }
    if (factorY < 0)
    {
      factorY = 0;
      SetInt(ObjectScrollFactorY, 0, eSetIfChangedQuietly);
    }
    SetParallax(factorX, factorY);
    fPicture.SetScrollFactor(fParallaxX, fParallaxY);
    if (fCurrentAnimation != nullptr)
      fCurrentAnimation->SetFrameAdjustment(fParallaxX, fParallaxY);
    break;
  }
  default:
    break;
  }
}
