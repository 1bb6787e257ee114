// Polygon geometry shared by object outlines, interface and action-area
// borders and the walkable borders of way-point paths. The game data stores
// such outlines as one point list in which the dividing point separates the
// polygons; BuildPolygonSet splits it into a TPolygonList. Every function is
// a free function of integer points and keeps no state.
//
// The inside test is a scan-line test over sorted crossings, and outlines
// and walk borders were drawn against exactly this rule: a point on a row
// that holds a horizontal edge can come out differently from the plain
// geometric answer, and that is kept on purpose.
#pragma once

#include "data/geometry.h"

#include <memory>
#include <vector>

// Separates the polygons of a stored point list; scripts see it as
// "DIVIDING_POINT".
constexpr TPoint DIVIDING_POINT{-10000, -10000};

// One polygon: its points in stored order; the last connects to the first.
using TPolygon = std::vector<TPoint>;

// A set of polygons, each allocated on its own and owned by the set.
class TPolygonList
{
public:
  TPolygonList() = default;
  TPolygonList(const TPolygonList&) = delete;
  TPolygonList& operator=(const TPolygonList&) = delete;
  TPolygonList(TPolygonList&&) = default;
  TPolygonList& operator=(TPolygonList&&) = default;
  ~TPolygonList() { Clear(); }

  // Deletes every polygon.
  void Clear() { fPolygons.clear(); }
  // Appends a new empty polygon and returns it.
  TPolygon& AddPolygon();

  size_t size() const { return fPolygons.size(); }
  bool empty() const { return fPolygons.empty(); }
  const TPolygon& operator[](size_t position) const { return *fPolygons[position]; }

private:
  std::vector<std::unique_ptr<TPolygon>> fPolygons;
};

// Clears the set and fills it from a stored point list. False when a
// polygon has one or two points (it stays in the set all the same); empty
// polygons (dividing points at the ends or in a row) are no fault.
bool BuildPolygonSet(const std::vector<TPoint>& points, TPolygonList& set);
// The smallest rectangle holding every point of the set (width and height
// count both end pixels); 0, 0, 0, 0 for a set without points.
TRect BoundingRect(const TPolygonList& set);
// The scan-line test: true when p lies strictly between two paired
// crossings of the horizontal line through p. A point on a crossing is
// outside; a polygon of fewer than three points holds nothing.
bool PointInPolygon(const TPoint& p, const TPolygon& polygon);
// Even-odd over the set: inside an odd number of polygons (so an inner
// polygon cuts a hole).
bool PointInPolygonSet(const TPoint& p, const TPolygonList& set);
// True when each segment's end points lie on different sides of the other's
// line, "on the line" counting as a side of its own: a touching end point
// crosses, collinear segments never do.
bool SegmentsIntersect(const TPoint& a1, const TPoint& a2, const TPoint& b1, const TPoint& b2);
// True at the first edge of the polygon (from the last point to the first,
// then in order) that the segment a-b intersects; false without points.
bool SegmentCrossesPolygon(const TPoint& a, const TPoint& b, const TPolygon& polygon);
bool SegmentIntersectsPolygonSet(const TPoint& a, const TPoint& b, const TPolygonList& set);
// The facing angle of a vector in screen coordinates, in whole degrees
// counter-clockwise from the right with y up: 90 up, 180 left, 270 down
// (also for the zero vector). Exactly right gives 360, slightly above right
// 0.
int DirectionFromVector(float dx, float dy);
