// Polygon sets, the scan-line inside test, segment intersection and the
// direction of a vector. Cross products are taken in 128 bits so that no
// coordinate the data can hold overflows them; crossings are computed in
// double precision and stored as floats, which is the precision the
// outlines were made against.
#include "scene/polygon_list.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

TPolygon& TPolygonList::AddPolygon()
{
  fPolygons.push_back(std::make_unique<TPolygon>());
  return *fPolygons.back();
}

bool BuildPolygonSet(const std::vector<TPoint>& points, TPolygonList& set)
{
  set.Clear();
  bool valid = true;
  TPolygon* current = nullptr;
  auto endPolygon = [&]()
  {
    if (current != nullptr && current->size() <= 2)
      valid = false;
    current = nullptr;
  };
  for (const TPoint& point : points)
  {
    if (point == DIVIDING_POINT)
    {
      endPolygon();
      continue;
    }
    if (current == nullptr)
      current = &set.AddPolygon();
    current->push_back(point);
  }
  endPolygon();
  return valid;
}

TRect BoundingRect(const TPolygonList& set)
{
  int minX = INT_MAX;
  int minY = INT_MAX;
  int maxX = INT_MIN;
  int maxY = INT_MIN;
  bool any = false;
  for (size_t i = 0; i < set.size(); ++i)
  {
    for (const TPoint& point : set[i])
    {
      any = true;
      minX = std::min(minX, point.x);
      minY = std::min(minY, point.y);
      maxX = std::max(maxX, point.x);
      maxY = std::max(maxY, point.y);
    }
  }
  if (!any)
    return TRect{};
  // Points far apart give at most the largest int as width or height.
  auto extent = [](int low, int high) { return int(std::min<int64_t>(int64_t(high) - low + 1, INT_MAX)); };
  return TRect{minX, minY, extent(minX, maxX), extent(minY, maxY)};
}

bool PointInPolygon(const TPoint& p, const TPolygon& polygon)
{
  const size_t count = polygon.size();
  if (count < 3)
    return false;

  std::vector<float> crossings;
  for (size_t i = 0; i < count; ++i)
  {
    const TPoint& a = polygon[i];
    const TPoint& b = polygon[(i + 1) % count];
    const TPoint& next = polygon[(i + 2) % count];
    if (a.y != b.y)
    {
      // Differences in double: exact for any two coordinates.
      const float t = static_cast<float>((static_cast<double>(p.y) - a.y) / (static_cast<double>(b.y) - a.y));
      if (t > 0.0f && t <= 1.0f)
      {
        const float x = static_cast<float>(static_cast<double>(a.x) +
                                           static_cast<double>(t) * (static_cast<double>(b.x) - a.x));
        crossings.push_back(x);
        // The line runs through B: when the outline turns back there (A and
        // the point after B on the same side), B is a top or a bottom and
        // counts twice.
        const bool bothAbove = a.y < p.y && next.y < p.y;
        const bool bothBelow = a.y > p.y && next.y > p.y;
        if (t == 1.0f && (bothAbove || bothBelow))
          crossings.push_back(x);
      }
    }
    else if (a.y == p.y)
    {
      crossings.push_back(static_cast<float>(a.x));
    }
  }

  std::sort(crossings.begin(), crossings.end());
  const double px = p.x;
  bool odd = false;
  for (float crossing : crossings)
  {
    if (!odd && crossing >= px)
      return false;
    if (odd && crossing > px)
      return true;
    odd = !odd;
  }
  return false;
}

bool PointInPolygonSet(const TPoint& p, const TPolygonList& set)
{
  int inside = 0;
  for (size_t i = 0; i < set.size(); ++i)
  {
    if (PointInPolygon(p, set[i]))
      ++inside;
  }
  return inside % 2 == 1;
}

namespace
{

// The sign of the cross product (r - p) x (q - p): -1, 0 or +1. The
// differences take 33 bits and their products 66.
int Orientation(const TPoint& p, const TPoint& q, const TPoint& r)
{
  using TWide = __int128;
  const TWide product = TWide(static_cast<int64_t>(r.x) - p.x) * (static_cast<int64_t>(q.y) - p.y) -
                        TWide(static_cast<int64_t>(r.y) - p.y) * (static_cast<int64_t>(q.x) - p.x);
  return (product > 0) - (product < 0);
}

} // namespace

bool SegmentsIntersect(const TPoint& a1, const TPoint& a2, const TPoint& b1, const TPoint& b2)
{
  if (Orientation(a1, a2, b1) == Orientation(a1, a2, b2))
    return false;
  if (Orientation(b1, b2, a1) == Orientation(b1, b2, a2))
    return false;
  return true;
}

bool SegmentCrossesPolygon(const TPoint& a, const TPoint& b, const TPolygon& polygon)
{
  if (polygon.empty())
    return false;
  const TPoint* previous = &polygon.back();
  for (const TPoint& point : polygon)
  {
    if (SegmentsIntersect(a, b, *previous, point))
      return true;
    previous = &point;
  }
  return false;
}

bool SegmentIntersectsPolygonSet(const TPoint& a, const TPoint& b, const TPolygonList& set)
{
  for (size_t i = 0; i < set.size(); ++i)
  {
    if (SegmentCrossesPolygon(a, b, set[i]))
      return true;
  }
  return false;
}

int DirectionFromVector(float dx, float dy)
{
  if (dx == 0.0f)
    return dy < 0.0f ? 90 : 270;
  const int a = static_cast<int>(std::atan(static_cast<double>(-dy / dx)) * 57.29577950560105);
  if (dx < 0.0f)
    return a + 180;
  if (dy < 0.0f)
    return a;
  return a + 360;
}
