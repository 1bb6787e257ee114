// Way systems built as game data for the tests of paths, walking and
// scaling: a WaySystems row with a border and way points, and the U-room
// (a square room with a block standing on its top wall, way points around
// the block's lower end).
#pragma once

#include "data/field_ids.h"
#include "data/table_ids.h"
#include "scene/polygon_list.h"
#include "support/data/view_game.h"

#include <string>

class TWaySystemFixture
{
public:
  explicit TWaySystemFixture(TViewGame& game)
    : fGame(game)
  {
    fWaySystem = fGame.Create(eWaySystems, "ways");
  }

  void SetBorder(const TPointList& border)
  {
    fWaySystem.SetPointList(WaySystemBorder, border, eSetIfChanged);
  }
  // A way point; percent -1 makes it no scale point.
  TBrindlemarObject AddWayPoint(const TPoint& position, int percent = -1)
  {
    TBrindlemarObject point = fGame.Create(ePoints, "", fWaySystem, WaySystemPoints);
    point.SetPoint(PointPosition, position, eSetIfChanged);
    point.SetInt(PointScalePercent, percent, eSetIfChanged);
    return point;
  }
  static void Link(TBrindlemarObject& from, const TBrindlemarObject& to)
  {
    from.SetLink(PointNeighbours, to, false);
  }
  static void LinkBoth(TBrindlemarObject& a, TBrindlemarObject& b)
  {
    Link(a, b);
    Link(b, a);
  }

  // Border (0,0)-(400,300), a block (150,0)-(250,200); W0 (100,250),
  // W1 (200,260), W2 (300,250), W3 (100,100), W4 (300,100) linked W0-W1,
  // W1-W2, W0-W3 and W2-W4 both ways.
  void BuildURoom(bool withBlock = true)
  {
    TPointList border{{0, 0}, {400, 0}, {400, 300}, {0, 300}};
    if (withBlock)
      border.insert(border.end(), {DIVIDING_POINT, {150, 0}, {250, 0}, {250, 200}, {150, 200}});
    SetBorder(border);
    for (const TPoint& p :
         {TPoint{100, 250}, TPoint{200, 260}, TPoint{300, 250}, TPoint{100, 100}, TPoint{300, 100}})
      fW.push_back(AddWayPoint(p));
    LinkBoth(fW[0], fW[1]);
    LinkBoth(fW[1], fW[2]);
    LinkBoth(fW[0], fW[3]);
    LinkBoth(fW[2], fW[4]);
  }

  const TBrindlemarObject& WaySystem() const { return fWaySystem; }
  TBrindlemarObject& W(size_t i) { return fW[i]; }

private:
  TViewGame& fGame;
  TBrindlemarObject fWaySystem;
  std::vector<TBrindlemarObject> fW;
};
