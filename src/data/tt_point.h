// The typed view of a Points row: a way point of a scene with its position,
// its scale and its neighbours.
#pragma once

#include "data/brindlemar_object.h"

class TTPoint : public TBrindlemarObject
{
public:
  TTPoint() = default;
  explicit TTPoint(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();
};
