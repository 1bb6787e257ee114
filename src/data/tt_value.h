// The typed view of a Values row: a named integer and string that actions,
// scripts and texts read and change.
#pragma once

#include "data/brindlemar_object.h"

#include <wx/arrstr.h>

class TTValue : public TBrindlemarObject
{
public:
  explicit TTValue(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();

  // Sets the integer to min + r mod (max - min + 1), r being the next number
  // of the game's random generator; the range is computed in 64 bits. A
  // range with max below min leaves the value unchanged.
  void SetRandom(int min, int max);

  // Appends the console listing of every value, sorted by name.
  static void ListAll(wxArrayString& lines, const TBrindlemar& container);
};
