// The listening running action.
#include "game/h_action.h"

THAction::THAction(const TBrindlemarObject& row, const TBrindlemarObject& definition)
  : TGAction(row, definition)
{
  // Registered on the row for field changes; the destructor removes it before the base class
  // deletes the row.
  AddEventHandler(this, CHANGE_KIND_FIELD);
}

THAction::~THAction()
{
  RemoveEventHandler(this);
}

void THAction::OnFieldChanged(int, int, TBrindlemarObject*)
{
}
