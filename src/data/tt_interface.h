// The typed view of an Interfaces row: a panel of buttons (commands and
// item slots) with its active command and its inventory scroll position.
#pragma once

#include "data/brindlemar_object.h"

class TTInterface : public TBrindlemarObject
{
public:
  explicit TTInterface(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();

  // Makes the next usable command button (a command whose condition is
  // met) after the active command the active one, wrapping round to the
  // first button. Nothing changes when the active command is not one of the
  // interface's buttons or no other button is usable.
  void SelectNextCommand();
};
