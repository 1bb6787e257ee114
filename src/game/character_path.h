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
//
// The search picks, among the shortest paths (edge lengths truncated to
// whole pixels), the one a depth-first search would meet first when it
// tries the neighbours of every way point nearest to the goal first (by
// Manhattan distance, equal ones in stored order). It finds that path from
// every way point's distance to the goal, so its work grows with the size
// of the graph and not with the number of paths through it. Lengths are
// 64-bit: way points anywhere in the 32-bit plane give defined lengths.
#pragma once

#include "data/brindlemar_object.h"
#include "data/geometry.h"
#include "scene/polygon_list.h"

#include <cstdint>
#include <memory>
#include <utility>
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
  int64_t GetBestLength() const { return fBestLength; }
  // How many neighbour links the last search looked at, distances and
  // checks included: a measure of its work.
  int64_t GetSearchWork() const { return fSearchWork; }

  // ---- Scale table ----
  // Frees the table and builds one of the number of rows from the scale
  // points among the way points.
  void RebuildScaleTable(int rows);
  int GetRowCount() const { return fRowCount; }
  // The percent of the point's row; row 0 above the table, the last row
  // below it, 100 without a table.
  int16_t GetScaleAt(const TPoint& point) const;

private:
  // A link of the graph: the way point it leads to and its length.
  struct TLink
  {
    int node;
    int64_t length;
  };
  struct TNode
  {
    TBrindlemarObject row;
    TPoint position;
    std::vector<TLink> neighbours;
    // The links that lead here, for the distances to a goal.
    std::vector<TLink> incoming;
  };

  int NodeOf(const TBrindlemarObject& row, std::vector<std::pair<int, int>>& ids);
  void ComputeDistancesToGoal(int start);
  bool IsReachable(int start) const;
  void Search(int start);
  bool StartsShortestRest(int from, const TLink& link) const;
  bool LeadsToGoal(int node);
  void FindVisibleWayPoints(const TPoint& from, std::vector<int>& visible) const;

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
  // The search: the best length, the goal, each node's distance to the goal,
  // the nodes on the path so far, the nodes known to lead nowhere but back
  // onto it, the queue, lists and marks it works with (kept between
  // searches only to spare allocations), and the work counted.
  int64_t fBestLength = -1;
  int fGoal = -1;
  std::vector<int64_t> fDistance;
  std::vector<char> fOnPath;
  std::vector<char> fDeadEnd;
  std::vector<std::pair<int64_t, int>> fQueue;
  std::vector<int> fPending;
  std::vector<std::pair<int64_t, TLink>> fOrder;
  std::vector<int> fVisibleWayPoints;
  std::vector<char> fVisible;
  int64_t fSearchWork = 0;
  TPoint fDestination{-1, -1};
  bool fFinalLeg = false;
  bool fEndsAtLastWayPoint = true;
};
