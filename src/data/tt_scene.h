// The typed view of a Scenes row. The running scene derives from it, so
// that it is at the same time a handle to its row.
#pragma once

#include "data/brindlemar_object.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class TTScene : public TBrindlemarObject
{
public:
  TTScene() = default;
  explicit TTScene(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();

  // The scene's name text in the current language; empty for an empty view.
  wxString GetDisplayName() const;

  // Appends the console listing of every scene, sorted by name.
  static void ListAll(wxArrayString& lines, const TBrindlemar& container);
};
