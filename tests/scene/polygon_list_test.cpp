#include "scene/polygon_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

const TPoint D = DIVIDING_POINT;

TPolygonList Build(const std::vector<TPoint>& points)
{
  TPolygonList set;
  BuildPolygonSet(points, set);
  return set;
}

TEST(PolygonSet, SplitsAtDividingPointsAndJudgesValidity)
{
  struct TCase
  {
    std::vector<TPoint> points;
    std::vector<size_t> sizes;
    bool valid;
  };
  const TCase cases[] = {
      {{}, {}, true},
      {{{0, 0}, {10, 0}, {10, 10}, D, {20, 20}, {30, 20}}, {3, 2}, false},
      {{{0, 0}, {10, 0}, {10, 10}, D, {20, 20}, {30, 20}, {30, 30}}, {3, 3}, true},
      // Empty polygons are no fault: leading, doubled and trailing dividers.
      {{D, {0, 0}, {1, 0}, {1, 1}, D, D, {5, 5}, {6, 5}, {6, 6}, D}, {3, 3}, true},
      // A short polygon before a divider is a fault too, and stays in the set.
      {{{0, 0}, D, {0, 0}, {1, 0}, {1, 1}}, {1, 3}, false},
      {{D}, {}, true},
  };
  for (const TCase& c : cases)
  {
    TPolygonList set;
    set.AddPolygon().push_back({99, 99}); // cleared first
    EXPECT_EQ(BuildPolygonSet(c.points, set), c.valid) << c.points.size();
    ASSERT_EQ(set.size(), c.sizes.size());
    for (size_t i = 0; i < c.sizes.size(); ++i)
      EXPECT_EQ(set[i].size(), c.sizes[i]);
  }
}

TEST(PolygonSet, BoundingRectCountsBothEndPixels)
{
  EXPECT_EQ(BoundingRect(Build({})), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(BoundingRect(Build({{0, 0}, {10, 0}, {10, 10}, {0, 10}})), (TRect{0, 0, 11, 11}));
  EXPECT_EQ(BoundingRect(Build({{-5, 3}, {2, 3}, {2, 8}, D, {40, -7}, {41, -7}, {41, -6}})),
            (TRect{-5, -7, 47, 16}));
  // Points at the ends of the range: the extent stops at the largest int.
  EXPECT_EQ(BoundingRect(Build({{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}})),
            (TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}));
}

TEST(PolygonSet, PointInsideByScanLine)
{
  const TPolygon square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // A triangle whose top vertex (10, 0) lies on the scan line of y = 0.
  const TPolygon triangle{{0, 10}, {10, 0}, {20, 10}};
  // Its bottom vertex on the scan line of y = 10.
  const TPolygon valley{{0, 0}, {20, 0}, {10, 10}};
  // Over the whole coordinate range: differences beyond 32 bits.
  const TPolygon huge{{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {0, INT_MAX}};
  struct TCase
  {
    const TPolygon* polygon;
    TPoint point;
    bool inside;
  };
  const TCase cases[] = {
      {&square, {5, 5}, true},     {&square, {0, 5}, false},   {&square, {10, 5}, false},
      {&square, {-1, 5}, false},   {&square, {11, 5}, false},  {&square, {5, -1}, false},
      {&triangle, {10, 5}, true},  {&triangle, {5, 0}, false}, {&triangle, {15, 0}, false},
      {&triangle, {10, 0}, false}, {&valley, {5, 10}, false},  {&valley, {15, 10}, false},
      {&valley, {10, 5}, true},    {&huge, {0, 0}, true},      {&huge, {INT_MAX, 0}, false},
      {&huge, {INT_MIN, 0}, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(PointInPolygon(c.point, *c.polygon), c.inside) << c.point.x << "," << c.point.y;

  // Fewer than three points hold nothing.
  EXPECT_FALSE(PointInPolygon({0, 0}, TPolygon{{-5, -5}, {5, 5}}));
  EXPECT_FALSE(PointInPolygon({0, 0}, TPolygon{}));
}

TEST(PolygonSet, AnInnerPolygonCutsAHole)
{
  const TPolygonList set =
      Build({{0, 0}, {30, 0}, {30, 30}, {0, 30}, D, {10, 10}, {20, 10}, {20, 20}, {10, 20}});
  EXPECT_TRUE(PointInPolygonSet({5, 15}, set));
  EXPECT_FALSE(PointInPolygonSet({15, 15}, set));
  EXPECT_FALSE(PointInPolygonSet({35, 15}, set));
  EXPECT_FALSE(PointInPolygonSet({0, 0}, Build({})));
}

// Rows that hold a horizontal edge are judged by the recorded crossings, not
// by the plain geometry: the edge records its first point once and the point
// after it never, so a step in the outline counts one crossing too many.
// Outlines and walk borders were made against exactly this behaviour.
TEST(PolygonSet, RowsWithAHorizontalEdgeKeepTheScanLineJudgement)
{
  // A block on the left whose right side steps from x 10 to x 20 on row 5,
  // a notch below row 5 between x 20 and 30, and a block on the right.
  const TPolygon stepped{{0, 0},  {10, 0}, {10, 5}, {20, 5},  {20, 8},
                         {30, 8}, {30, 0}, {40, 0}, {40, 10}, {0, 10}};
  EXPECT_TRUE(PointInPolygon({5, 5}, stepped));
  // Geometrically outside (in the notch) and inside (the right block); the
  // scan line says the opposite.
  EXPECT_TRUE(PointInPolygon({25, 5}, stepped));
  EXPECT_FALSE(PointInPolygon({35, 5}, stepped));
  // One row lower both are judged as they lie.
  EXPECT_FALSE(PointInPolygon({25, 6}, stepped));
  EXPECT_TRUE(PointInPolygon({35, 6}, stepped));
}

// ---- Randomized comparison with an exact reference ----

// Exact even-odd test: an edge counts when it spans the row half-open and
// its crossing lies left of the point, compared in integers.
bool ReferenceInside(const TPoint& p, const TPolygon& polygon)
{
  bool inside = false;
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i)
  {
    const TPoint& a = polygon[i];
    const TPoint& b = polygon[(i + 1) % n];
    if ((a.y > p.y) == (b.y > p.y))
      continue;
    // crossing x < p.x  <=>  a.x * dy + (p.y - a.y) * dx < p.x * dy, for dy > 0.
    int64_t dy = int64_t(b.y) - a.y;
    int64_t dx = int64_t(b.x) - a.x;
    int64_t lhs = int64_t(a.x) * dy + (int64_t(p.y) - a.y) * dx;
    int64_t rhs = int64_t(p.x) * dy;
    if (dy < 0)
    {
      lhs = -lhs;
      rhs = -rhs;
    }
    if (lhs < rhs)
      inside = !inside;
  }
  return inside;
}

bool OnBoundary(const TPoint& p, const TPolygon& polygon)
{
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i)
  {
    const TPoint& a = polygon[i];
    const TPoint& b = polygon[(i + 1) % n];
    const int64_t cross =
        (int64_t(b.x) - a.x) * (int64_t(p.y) - a.y) - (int64_t(b.y) - a.y) * (int64_t(p.x) - a.x);
    if (cross == 0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
        p.y <= std::max(a.y, b.y))
      return true;
  }
  return false;
}

bool OnHorizontalEdgeRow(const TPoint& p, const TPolygon& polygon)
{
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i)
  {
    if (polygon[i].y == polygon[(i + 1) % n].y && polygon[i].y == p.y)
      return true;
  }
  return false;
}

TEST(PolygonSet, AgreesWithAnExactReferenceOffTheBoundary)
{
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> coordinate(-400, 400);
  std::uniform_int_distribution<int> corners(3, 12);
  int compared = 0;
  for (int round = 0; round < 400; ++round)
  {
    TPolygon polygon(static_cast<size_t>(corners(random)));
    for (TPoint& point : polygon)
      point = {coordinate(random), coordinate(random) / 8};
    for (int k = 0; k < 50; ++k)
    {
      // Points on the rows of the corners are wanted: that is where the
      // doubled crossings of tops and bottoms matter.
      const TPoint p{coordinate(random),
                     k % 2 == 0 ? polygon[size_t(k / 2) % polygon.size()].y : coordinate(random) / 8};
      if (OnBoundary(p, polygon) || OnHorizontalEdgeRow(p, polygon))
        continue;
      ++compared;
      ASSERT_EQ(PointInPolygon(p, polygon), ReferenceInside(p, polygon))
          << "round " << round << " point " << p.x << "," << p.y;
    }
  }
  EXPECT_GT(compared, 10000);
}

// ---- Segments ----

TEST(PolygonSet, SegmentsIntersectCountsOnTheLineAsASideOfItsOwn)
{
  struct TCase
  {
    TPoint a1, a2, b1, b2;
    bool intersect;
  };
  const TCase cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},             // proper crossing
      {{0, 0}, {10, 0}, {5, 0}, {5, 10}, true},               // touching end point
      {{0, 0}, {10, 0}, {10, 0}, {10, 10}, true},             // shared end point
      {{0, 0}, {10, 0}, {20, 0}, {30, 0}, false},             // collinear apart
      {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false},              // collinear overlapping
      {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false},              // parallel
      {{0, 0}, {10, 0}, {20, -5}, {20, 5}, false},            // the other's line only
      {{0, 0}, {40000, 40000}, {0, 40000}, {40000, 0}, true}, // large products
      // Corner to corner of the coordinate range: products beyond 64 bits.
      {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MIN + 1, INT_MIN}, true},
      {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, true},
      {{INT_MIN, INT_MIN + 1}, {INT_MAX - 1, INT_MAX}, {INT_MIN + 1, INT_MIN}, {INT_MAX, INT_MAX - 1}, false},
  };
  for (const TCase& c : cases)
  {
    EXPECT_EQ(SegmentsIntersect(c.a1, c.a2, c.b1, c.b2), c.intersect) << c.b1.x << "," << c.b1.y;
    // Neither the order of the segments nor of their end points matters.
    EXPECT_EQ(SegmentsIntersect(c.b2, c.b1, c.a1, c.a2), c.intersect) << c.b1.x << "," << c.b1.y;
  }
}

TEST(PolygonSet, SegmentAgainstPolygonsAndSets)
{
  const TPolygon square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(SegmentCrossesPolygon({5, 5}, {15, 5}, square));
  // The closing edge from the last point to the first counts.
  EXPECT_TRUE(SegmentCrossesPolygon({-5, 5}, {5, 5}, square));
  EXPECT_FALSE(SegmentCrossesPolygon({2, 2}, {8, 8}, square));
  EXPECT_FALSE(SegmentCrossesPolygon({0, 0}, {10, 10}, TPolygon{}));

  const TPolygonList set = Build({{0, 0}, {10, 0}, {10, 10}, D, {20, 0}, {30, 0}, {30, 10}, {20, 10}});
  EXPECT_TRUE(SegmentIntersectsPolygonSet({25, 5}, {35, 5}, set));
  EXPECT_FALSE(SegmentIntersectsPolygonSet({12, -5}, {18, 20}, set));
  EXPECT_FALSE(SegmentIntersectsPolygonSet({0, 0}, {5, 5}, Build({})));
}

TEST(PolygonSet, DirectionFromVector)
{
  struct TCase
  {
    float dx, dy;
    int degrees;
  };
  // The engine's degree factor 57.29577950560105 is a little below 180 / pi,
  // so exact diagonals truncate one degree towards the axis.
  const TCase cases[] = {
      {0, -5, 90},   {0, 5, 270},     {0, 0, 270},    {-5, 0, 180},  {5, 0, 360}, {1000, -1, 0},
      {10, -10, 44}, {-10, -10, 136}, {-10, 10, 224}, {10, 10, 316}, {3, -1, 18}, {-3, 1, 198},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(DirectionFromVector(c.dx, c.dy), c.degrees) << c.dx << "," << c.dy;
}

TEST(PolygonSet, UndefinedPoint)
{
  EXPECT_TRUE(IsUndefinedPoint({-1, -1}));
  EXPECT_FALSE(IsUndefinedPoint({-1, 0}));
  EXPECT_FALSE(IsUndefinedPoint({0, -1}));
}

} // namespace
