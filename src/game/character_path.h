// The path object of a walking character: the walkable area of the scene's
// way system (border polygons), its graph of way points, the path found
// over them and the leg the character is on, and the scale table that
// gives a percent per scene row. One per character; main thread only.
//
// The way points and their neighbour links are read once when the way
// system is taken; the search works on indices into that snapshot. A link
// to a Points row that is not one of the way system's own way points is
// still followed (the row joins the snapshot as a node that is never a
// start or goal by itself).
#pragma once

#include "data/brindlemar_object.h"
#include "data/geometry.h"
#include "scene/polygon_list.h"

#include <cstdint>
#include <memory>
#include <vector>

class TCharacterPath
{
public:
  TCharacterPath() = default;
  TCharacterPath(const TCharacterPath&) = delete;
  TCharacterPath& operator=(const TCharacterPath&) = delete;
  ~TCharacterPath() { FreeScaleTable(); }

  // ---- Way system ----
  // Takes the way points (field 639, stored order) and the border (field
  // 638) of a WaySystems row; empties the path. True when the border holds
  // at least 3 points (the character then has a walkable area).
  bool SetWaySystem(const TBrindlemarObject& waySystem);
  // Whether the segment p-q crosses an edge of the walkable area's border.
  bool IsBlocked(const TPoint& p, const TPoint& q) const;
  // The way point nearest to the point (squared distance, the first of
  // equal ones); -1 without way points.
  int NearestWayPoint(const TPoint& point) const;
  int GetWayPointCount() const { return fWayPointCount; }
  const TPoint& GetWayPointPosition(int wayPoint) const { return fNodes[size_t(wayPoint)].position; }

  // ---- Path ----
  // Finds the shortest path over the way points from the way point nearest
  // in sight of `from` to the goal, then cuts it to start at the farthest
  // way point in sight and, when `to` is not (-1, -1), to end at the first
  // way point from which `to` is in sight (the final leg). False when no way
  // point is in sight, the goal cannot be reached or the path is empty.
  bool FindPath(int goal, const TPoint& from, const TPoint& to);
  // A straight walk to the target: no way points, the final leg at once.
  void SetDirect(const TPoint& target);
  // Forgets the walk: no path, no final leg; Advance then moves nothing.
  void ClearLegs();
  // Moves the exact position by the step length towards the current target;
  // newDirection gets the angle of a leg on its first step (else it is left
  // alone). True when the walk has arrived.
  bool Advance(double& x, double& y, int& newDirection, float step);
  // The last way point of the path when the path ends there ((-1, -1) for an
  // empty path), else the destination point.
  TPoint GetEnd() const;
  // The path as way-point indices (into the snapshot) and their positions.
  const std::vector<int>& GetPath() const { return fPath; }
  std::vector<TPoint> GetPathPoints() const;
  int GetPathIndex() const { return fPathIndex; }
  bool IsOnFinalLeg() const { return fFinalLeg; }
  bool EndsAtLastWayPoint() const { return fEndsAtLastWayPoint; }
  const TPoint& GetDestination() const { return fDestination; }
  // The length of the last search's shortest path: the sum of its edges
  // (each truncated) less one; -1 also when nothing was found.
  int GetBestLength() const { return fBestLength; }

  // ---- Scale table ----
  // Frees the table and builds one of the number of rows from the scale
  // points among the way points.
  void RebuildScaleTable(int rows);
  int GetRowCount() const { return fRowCount; }
  // The percent of the point's row; row 0 above the table, the last row
  // below it, 100 without a table.
  int16_t GetScaleAt(const TPoint& point) const;

private:
  struct TNode
  {
    TBrindlemarObject row;
    TPoint position;
    std::vector<int> neighbours;
  };

  int NodeOf(const TBrindlemarObject& row, std::vector<std::pair<int, int>>& ids);
  bool IsReachable(int a, int b) const;
  bool Search(int node);
  std::vector<int> FindVisibleWayPoints(const TPoint& from) const;

  void ResetScaleTable(int rows);
  void BuildScaleTable();
  void FreeScaleTable();

  std::unique_ptr<int16_t[]> fScaleRows;
  int fRowCount = 0;
  TPolygonList fPolygons;
  // The way points come first (fWayPointCount of them), then rows that only
  // neighbour links name.
  std::vector<TNode> fNodes;
  int fWayPointCount = 0;
  std::vector<int> fPath;
  int fPathIndex = -1;
  bool fSegmentStarted = false;
  // The search: lengths, whether any path reached the goal yet (a path of
  // length -1 is a real one), the goal and the stack, and the shortest
  // length with which each node was reached, which cuts searches that
  // could only repeat a shorter one.
  int fBestLength = -1;
  int fRunningLength = -1;
  bool fFound = false;
  int fGoal = -1;
  std::vector<int> fStack;
  std::vector<char> fOnStack;
  std::vector<int> fReachedWith;
  TPoint fDestination{-1, -1};
  bool fFinalLeg = false;
  bool fEndsAtLastWayPoint = true;
};
