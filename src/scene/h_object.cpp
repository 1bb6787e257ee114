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
  fConditionWatch.Watch(GetLink(ObjectCondition));
}

void THObject::UpdateVisibility()
{
  // Visible when the negate flag differs from the condition's result: not negated and true, or
  // negated and false, show the object; the other two cases hide it.
  SetVisible(GetBool(ObjectNegateCondition) != TTCondition(GetLink(ObjectCondition)).Evaluate());
}

void THObject::OnFieldChanged(int, int fieldId, TBrindlemarObject*)
{
  switch (fieldId)
  {
  case ObjectVisibility:
    // A change of the visibility field fades at once (duration 0); a change of the fade target
    // fades over the row's fade time.
    FadeTo(GetInt(ObjectVisibility), 0);
    break;
  case ObjectFadeTarget:
    FadeTo(GetInt(ObjectFadeTarget), GetInt(ObjectFadeTime));
    break;
  case ObjectCondition:
    UnwatchConditions();
    // Dropping the old watches first keeps values of a replaced condition from changing this
    // object's visibility.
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
    // Negative factors are stored back as 0 so the row matches what SetParallax gets; factors -3
    // and 2 give parallax from 0 and 2.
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
    // SetParallax must run first: the picture and the current animation take fParallaxX and
    // fParallaxY as it leaves them, not the raw factors.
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
