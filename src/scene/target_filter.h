// What the active command may target while the cursor moves: scene and
// interface objects, characters, and one character that may not be hit.
// The cursor target fills it from the active command; the hit tests of the
// managed objects and the scene's search for the object under the cursor
// read it.
#pragma once

#include "data/brindlemar_object.h"

struct TTargetFilter
{
  // Scene objects and interface objects may be hit.
  bool objects = true;
  // Characters may be hit.
  bool characters = true;
  // A character (a Characters row) that may not be hit; empty when none.
  TBrindlemarObject excludedCharacter;
};
