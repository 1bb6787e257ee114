// The game's own mouse cursor, drawn last but one in every frame (the system
// cursor is hidden). The cursor pictures, their animation and the binding of
// cursors to command buttons come with the game control's cursor handling;
// until then the cursor control only keeps the cursor's position.
#pragma once

#include "data/geometry.h"
#include "graphics/paint_control.h"

class TCursorControl : public TPaintControl
{
public:
  TCursorControl() = default;
  ~TCursorControl() override = default;

  void Paint() override {}

  TPoint GetPosition() const { return fPosition; }
  void SetPosition(const TPoint& position) { fPosition = position; }

private:
  TPoint fPosition;
};
