// Small plain geometry values of the data model: points and rectangles in
// game coordinates (y runs downwards).
#pragma once

struct TPoint
{
  int x = 0;
  int y = 0;

  bool operator==(const TPoint&) const = default;
};

struct TRect
{
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const TRect&) const = default;
};

// The value of a point that is not set: both coordinates -1.
constexpr bool IsUndefinedPoint(const TPoint& p)
{
  return p.x == -1 && p.y == -1;
}
