// An interface panel of the game (a row of Interfaces): a painted area with
// command buttons and item slots, shown while its character is the current
// one. For now a panel keeps its row and its paint area only; it has no
// buttons or items and paints nothing.
#pragma once

#include "data/tt_interface.h"
#include "graphics/paint_control.h"

class TManagedObject;

class TGInterface : public TPaintControl, public TTInterface
{
public:
  explicit TGInterface(const TBrindlemarObject& row)
    : TTInterface(row)
  {
  }

  // The panel's button or item shown for the data object; null when none.
  // The item slot that shows the item; null when none (no slots yet).
  TManagedObject* FindSlotOfItem(const TBrindlemarObject& item) const
  {
    (void)item;
    return nullptr;
  }

  TManagedObject* FindManagedObject(const TBrindlemarObject& object) const
  {
    (void)object;
    return nullptr;
  }

  // The screen point lies on the visible panel: for now inside its view
  // rectangle at its screen position.
  bool HitTest(const TPoint& point) const
  {
    const TPoint at = GetScreenPosition();
    return IsVisible() && point.x >= at.x && point.y >= at.y && point.x - at.x < GetViewWidth() &&
           point.y - at.y < GetViewHeight();
  }
  // The button or item under the screen point; null when none (no buttons
  // yet).
  TManagedObject* FindObjectAt(const TPoint& point) const
  {
    (void)point;
    return nullptr;
  }
};

// The interface panel that is created.
class THInterface : public TGInterface
{
public:
  using TGInterface::TGInterface;
};
