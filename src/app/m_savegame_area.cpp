/*
 * Mouse hits of a savegame area: only while visible, and inside the rectangle's half-open bounds.
 */
#include "app/m_savegame_area.h"

TMSavegameArea::TMSavegameArea(const TRect& area)
{
  fPolygonBounds = area;
  fVisible = true;
}

bool TMSavegameArea::HitTest(const TPoint& point)
{
  const TRect& r = fPolygonBounds;
  return fVisible && point.x >= r.x && point.y >= r.y && point.x - r.x < r.width && point.y - r.y < r.height;
}
