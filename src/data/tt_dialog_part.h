// The typed view of a DialogParts row: one choice of a dialog, which may
// open dialog parts of its own.
#pragma once

#include "data/brindlemar_object.h"

#include <wx/string.h>

class TTDialogPart : public TBrindlemarObject
{
public:
  explicit TTDialogPart(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();

  // The outline name: the 1-based position of the part in each dialog on
  // the way up ("1.2."), a blank, and the part's text in the current
  // language, cut to 77 characters and "..." when longer than 80. The walk
  // up the parents stops after MAX_OUTLINE_DEPTH steps, so that a parent
  // cycle in damaged data ends.
  wxString BuildOutlineName() const;

  static constexpr int MAX_OUTLINE_DEPTH = 256;
};
