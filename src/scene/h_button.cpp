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
  // The listener is removed only while the row handle is valid; the condition watch is cleared
  // either way.
  if (!IsInvalid())
    RemoveEventHandler(this);
  UnwatchConditions();
}

void THButton::WatchOwnCondition()
{
  fConditionWatch.Watch(GetLink(ButtonCondition));
}

void THButton::OnFieldChanged(int, int fieldId, TBrindlemarObject*)
{
  switch (fieldId)
  {
  case ConditionValue:
    // Without an owning interface a changed value changes nothing here.
    if (fInterface != nullptr)
      fInterface->Refresh(true);
    break;
  case ButtonCondition:
    // The old watches go first, so values of a replaced condition no longer refresh the interface.
    UnwatchConditions();
    WatchOwnCondition();
    break;
  default:
    break;
  }
}
