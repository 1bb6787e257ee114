// The typed view of an Objects row: an object of a scene or an item.
#pragma once

#include "data/brindlemar_object.h"

#include <wx/string.h>

class TTObject : public TBrindlemarObject
{
public:
  TTObject() = default;
  explicit TTObject(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();

  // The object's name text in the current language; when that is empty,
  // the row's own name. Empty for an empty view.
  wxString GetDisplayName() const;
};
