// The typed view of an Actions row, and the classification of execution
// types that the interaction matching of scene objects asks.
#pragma once

#include "data/brindlemar_object.h"

class TTAction : public TBrindlemarObject
{
public:
  explicit TTAction(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();

  // True for the execution types of actions that start at once when their
  // interaction matches, without the character walking to the object
  // first: mouse enters and leaves an area (1, 2) and the immediate kinds
  // 7, 13, 15, 16, 18, 19, 20, 22, 24, 26 and 28.
  static bool IsDirectExecutionType(int executionType);
};
