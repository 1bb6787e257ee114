// A savegame area of a menu scene: a rectangle of the scene that shows one
// savegame slot and receives the mouse for it.
#pragma once

#include "scene/managed_object.h"

class TMSavegameArea : public TManagedObject
{
public:
  // The area is the rectangle; the object is visible.
  explicit TMSavegameArea(const TRect& area);

  // Visible and inside the rectangle.
  bool HitTest(const TPoint& point) override;

  const TRect& GetArea() const { return fPolygonBounds; }
};
