// The running action that is created: the game logic of a running action
// (TGAction) listening to its ActiveActions row. Nothing in the row calls
// for a reaction; the listener is there so the row has one like every
// run-time object's row.
#pragma once

#include "data/event_handler_interface.h"
#include "game/g_action.h"

class THAction : public TGAction, public TEventHandlerInterface
{
public:
  // Registers itself as listener on the row.
  THAction(const TBrindlemarObject& row, const TBrindlemarObject& definition);
  // Removes the listener (then the row is deleted).
  ~THAction() override;

  void OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object) override;
};
