// The typed view of an ActiveActions row: the saved state of one running
// action (started flag, current part index, skip depth, pause). The running
// actions of the game derive from it.
#pragma once

#include "data/brindlemar_object.h"

class TSAction : public TBrindlemarObject
{
public:
  explicit TSAction(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();
};
