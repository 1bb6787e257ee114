// The dialog display: the running dialog (a Dialogs row, empty when none)
// shown as lines to choose from. For now it keeps the running dialog only;
// it paints nothing and has no line under the mouse.
#pragma once

#include "data/geometry.h"
#include "data/tt_dialog.h"

class TGDialog : public TTDialog
{
public:
  TGDialog() = default;

  // Draws the dialog's lines.
  void Paint() {}
  // A line of the dialog is under the mouse.
  bool HasPartUnderCursor() const { return false; }
  // The mouse moved to the screen point: the line under it; no lines yet.
  void UpdateHover(const TPoint& point) { (void)point; }
  // A click chooses the line under the mouse; no lines yet.
  void ChoosePart() {}
};
