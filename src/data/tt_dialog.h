// The typed view of a Dialogs row: a dialog with its list of dialog parts.
// The dialog display derives from it.
#pragma once

#include "data/brindlemar_object.h"

class TTDialog : public TBrindlemarObject
{
public:
  TTDialog() = default;

  static TTypeGroup* GetTypeGroup();
};
