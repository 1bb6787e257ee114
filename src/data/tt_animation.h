// The typed view of an Animations row.
#pragma once

#include "data/brindlemar_object.h"

class TTAnimation : public TBrindlemarObject
{
public:
  TTAnimation() = default;
  explicit TTAnimation(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();

  // True when the animation belongs to an outfit that names a 3D model
  // file (a path that names only a folder names no file).
  bool IsModelAnimation() const;
  // Sets the mirrored flag of every sprite of the animation and writes the
  // sprite list back (only when it changed, with notification).
  void SetFramesFlag(bool flag);
};
