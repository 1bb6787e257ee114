// The typed view of an ActiveAnimations row: the saved state of one running
// animation. The run-time animations derive from it.
#pragma once

#include "data/brindlemar_object.h"

class TSAnimation : public TBrindlemarObject
{
public:
  explicit TSAnimation(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();
};
