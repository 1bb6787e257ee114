#include "game/character_path.h"

#include "data/brindlemar_object.h"
#include "data/field_ids.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace
{

// Squared distances of points anywhere in the 32-bit plane take 65 bits.
using TSquaredDistance = unsigned __int128;

TSquaredDistance SquaredDistance(const TPoint& a, const TPoint& b)
{
  const int64_t dx = int64_t(a.x) - b.x;
  const int64_t dy = int64_t(a.y) - b.y;
  const uint64_t ax = uint64_t(dx < 0 ? -dx : dx);
  const uint64_t ay = uint64_t(dy < 0 ? -dy : dy);
  return TSquaredDistance(ax) * ax + TSquaredDistance(ay) * ay;
}

// The length of a graph edge: the Euclidean distance truncated.
int64_t EdgeLength(const TPoint& a, const TPoint& b)
{
  return int64_t(std::sqrt(double(SquaredDistance(a, b))));
}

constexpr int64_t kUnreachable = INT64_MAX;
constexpr size_t kInsertionSortLimit = 16;

} // namespace

int TCharacterPath::NodeOf(const TBrindlemarObject& row, std::vector<std::pair<int, int>>& ids)
{
  const int id = row.GetObjectId();
  auto at = std::lower_bound(ids.begin(), ids.end(), std::pair<int, int>{id, -1});
  if (at != ids.end() && at->first == id)
    return at->second;
  const int index = int(fNodes.size());
  fNodes.push_back({row, row.GetPoint(PointPosition), {}, {}});
  ids.insert(at, {id, index});
  return index;
}

bool TCharacterPath::SetWaySystem(const TBrindlemarObject& waySystem)
{
  fNodes.clear();
  fPath.clear();
  fPathIndex = -1;
  fWayPointCount = 0;

  // Way points first, in stored order; a row listed twice stays one node.
  std::vector<std::pair<int, int>> ids;
  TBrindlemarObjectList wayPoints;
  waySystem.GetLinkList(WaySystemPoints, 0, wayPoints);
  for (const TBrindlemarObject& row : wayPoints)
    NodeOf(row, ids);
  fWayPointCount = int(fNodes.size());
  for (size_t i = 0; i < fNodes.size(); ++i)
  {
    TBrindlemarObjectList neighbours;
    fNodes[i].row.GetLinkList(PointNeighbours, 0, neighbours);
    std::vector<TLink> links;
    for (const TBrindlemarObject& row : neighbours)
    {
      const int node = NodeOf(row, ids);
      links.push_back({node, EdgeLength(fNodes[i].position, fNodes[size_t(node)].position)});
    }
    fNodes[i].neighbours = std::move(links);
  }
  for (size_t i = 0; i < fNodes.size(); ++i)
    for (const TLink& link : fNodes[i].neighbours)
      fNodes[size_t(link.node)].incoming.push_back({int(i), link.length});

  TPointList border;
  waySystem.GetPointList(WaySystemBorder, border);
  BuildPolygonSet(border, fPolygons);
  return border.size() >= 3;
}

bool TCharacterPath::IsBlocked(const TPoint& p, const TPoint& q) const
{
  return SegmentIntersectsPolygonSet(p, q, fPolygons);
}

int TCharacterPath::NearestWayPoint(const TPoint& point) const
{
  int nearest = -1;
  TSquaredDistance best = 0;
  for (int i = 0; i < fWayPointCount; ++i)
  {
    const TSquaredDistance d = SquaredDistance(point, fNodes[size_t(i)].position);
    if (nearest == -1 || d < best)
    {
      nearest = i;
      best = d;
    }
  }
  return nearest;
}

void TCharacterPath::FindVisibleWayPoints(const TPoint& from, std::vector<int>& visible) const
{
  visible.clear();
  for (int i = 0; i < fWayPointCount; ++i)
    if (!IsBlocked(from, fNodes[size_t(i)].position))
      visible.push_back(i);
}

// Dijkstra's algorithm over the links backwards from the goal. It stops
// once every node no farther from the goal than the start is settled: the
// shortest paths from the start run over those nodes only, and a node
// left unsettled keeps a distance above the start's (or none), which no
// test below mistakes for one on a shortest path.
void TCharacterPath::ComputeDistancesToGoal(int start)
{
  fDistance.assign(fNodes.size(), kUnreachable);
  fQueue.clear();
  fDistance[size_t(fGoal)] = 0;
  fQueue.push_back({0, fGoal});
  while (!fQueue.empty())
  {
    std::pop_heap(fQueue.begin(), fQueue.end(), std::greater<>());
    const auto [distance, node] = fQueue.back();
    fQueue.pop_back();
    if (distance > fDistance[size_t(start)])
      break;
    if (distance > fDistance[size_t(node)])
      continue;
    for (const TLink& link : fNodes[size_t(node)].incoming)
    {
      ++fSearchWork;
      const int64_t through = distance + link.length;
      if (through < fDistance[size_t(link.node)])
      {
        fDistance[size_t(link.node)] = through;
        fQueue.push_back({through, link.node});
        std::push_heap(fQueue.begin(), fQueue.end(), std::greater<>());
      }
    }
  }
}

// Whether the goal can be reached from the start way point (or is it).
bool TCharacterPath::IsReachable(int start) const
{
  return fDistance[size_t(start)] != kUnreachable;
}

// Whether the link from the node leads to a node off the path from which
// the rest of a shortest path to the goal goes on.
bool TCharacterPath::StartsShortestRest(int from, const TLink& link) const
{
  const int64_t distance = fDistance[size_t(link.node)];
  return distance != kUnreachable && link.length + distance == fDistance[size_t(from)] &&
         !fOnPath[size_t(link.node)];
}

// Whether a link from a node on the path to this one, of length 0, can go
// on to the goal over shortest links without coming back onto the path.
// Shortest links of length 0 join nodes at the same distance from the goal,
// and only those can lead back: a shortest link that is longer leads to a
// node nearer the goal than every node of the path, from which the goal is
// reached. A node found to lead nowhere stays so while the path grows.
bool TCharacterPath::LeadsToGoal(int node)
{
  if (fDeadEnd[size_t(node)])
    return false;
  // The nodes seen are marked as dead ends as they are found and unmarked
  // again when one of them leads on.
  fPending.clear();
  fPending.push_back(node);
  fDeadEnd[size_t(node)] = 1;
  bool leads = false;
  for (size_t i = 0; i < fPending.size() && !leads; ++i)
  {
    const int at = fPending[i];
    if (at == fGoal)
    {
      leads = true;
      break;
    }
    for (const TLink& link : fNodes[size_t(at)].neighbours)
    {
      ++fSearchWork;
      if (!StartsShortestRest(at, link))
        continue;
      if (link.length > 0)
      {
        leads = true;
        break;
      }
      if (!fDeadEnd[size_t(link.node)])
      {
        fDeadEnd[size_t(link.node)] = 1;
        fPending.push_back(link.node);
      }
    }
  }
  if (leads)
    for (int seen : fPending)
      fDeadEnd[size_t(seen)] = 0;
  return leads;
}

// Walks from the start to the goal, taking at every way point the first
// neighbour in the search order over which the rest of a shortest path
// starts: the path a depth-first search with branch and bound keeps (it
// meets the shortest paths in this order and keeps the first of them).
void TCharacterPath::Search(int start)
{
  fOnPath.assign(fNodes.size(), 0);
  fDeadEnd.assign(fNodes.size(), 0);
  const TPoint goal = fNodes[size_t(fGoal)].position;
  auto distanceToGoal = [&](const TLink& link)
  {
    const TPoint& p = fNodes[size_t(link.node)].position;
    return std::abs(int64_t(p.x) - goal.x) + std::abs(int64_t(p.y) - goal.y);
  };

  int node = start;
  fPath.push_back(node);
  fOnPath[size_t(node)] = 1;
  while (node != fGoal)
  {
    // The neighbours by their distance to the goal, equal ones in stored
    // order. Way points have few neighbours: an insertion sort spares the
    // buffer of the library's stable sort.
    fOrder.clear();
    for (const TLink& link : fNodes[size_t(node)].neighbours)
      fOrder.push_back({distanceToGoal(link), link});
    auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (fOrder.size() > kInsertionSortLimit)
      std::stable_sort(fOrder.begin(), fOrder.end(), byKey);
    else
      for (size_t i = 1; i < fOrder.size(); ++i)
        for (size_t at = i; at > 0 && byKey(fOrder[at], fOrder[at - 1]); --at)
          std::swap(fOrder[at], fOrder[at - 1]);
    int next = -1;
    for (const auto& [key, link] : fOrder)
    {
      ++fSearchWork;
      if (!StartsShortestRest(node, link))
        continue;
      if (link.length == 0 && !LeadsToGoal(link.node))
        continue;
      next = link.node;
      break;
    }
    // A node on a shortest path always has a way on.
    if (next == -1)
    {
      fPath.clear();
      return;
    }
    node = next;
    fPath.push_back(node);
    fOnPath[size_t(node)] = 1;
  }
  fBestLength = fDistance[size_t(start)] - 1;
}

bool TCharacterPath::FindPath(int goal, const TPoint& from, const TPoint& to)
{
  fBestLength = -1;
  fSearchWork = 0;
  fPath.clear();
  fPathIndex = -1;
  fGoal = goal;
  fSegmentStarted = false;
  fFinalLeg = false;
  if (goal < 0 || goal >= int(fNodes.size()))
    return false;

  std::vector<int>& visible = fVisibleWayPoints;
  FindVisibleWayPoints(from, visible);
  if (visible.empty())
    return false;
  int start = visible.front();
  TSquaredDistance nearest = SquaredDistance(from, fNodes[size_t(start)].position);
  for (int candidate : visible)
    if (const TSquaredDistance d = SquaredDistance(from, fNodes[size_t(candidate)].position); d < nearest)
    {
      start = candidate;
      nearest = d;
    }

  ComputeDistancesToGoal(start);
  if (IsReachable(start))
    Search(start);

  if (!fPath.empty())
  {
    // Start at the farthest way point of the path that is in sight (a way
    // point is on the path at most once).
    if (visible.size() > 1 && fPath.size() > 1)
    {
      fVisible.assign(fNodes.size(), 0);
      for (int v : visible)
        fVisible[size_t(v)] = 1;
      size_t k = fPath.size() - 1;
      while (k > 0 && !fVisible[size_t(fPath[k])])
        --k;
      if (k > 0)
        fPath.erase(fPath.begin(), fPath.begin() + std::ptrdiff_t(k));
    }
    if (fNodes[size_t(fPath.front())].position == from)
      fPath.erase(fPath.begin());
  }
  fPathIndex = 0;

  if (to.x == -1 || to.y == -1)
  {
    fEndsAtLastWayPoint = true;
    return !fPath.empty();
  }
  if (fPath.empty())
  {
    fEndsAtLastWayPoint = false;
    return false;
  }
  fEndsAtLastWayPoint = true;
  for (size_t i = 0; i < fPath.size(); ++i)
    if (!IsBlocked(fNodes[size_t(fPath[i])].position, to))
    {
      fEndsAtLastWayPoint = false;
      fDestination = to;
      fPath.resize(i + 1);
      break;
    }
  return true;
}

void TCharacterPath::ClearLegs()
{
  fPath.clear();
  fPathIndex = -1;
  fFinalLeg = false;
  fEndsAtLastWayPoint = true;
  fSegmentStarted = false;
}

void TCharacterPath::SetDirect(const TPoint& target)
{
  fPath.clear();
  fPathIndex = -1;
  fDestination = target;
  fFinalLeg = true;
  fEndsAtLastWayPoint = false;
  fSegmentStarted = false;
}

TPoint TCharacterPath::GetEnd() const
{
  if (!fEndsAtLastWayPoint)
    return fDestination;
  if (fPath.empty())
    return {-1, -1};
  return fNodes[size_t(fPath.back())].position;
}

std::vector<TPoint> TCharacterPath::GetPathPoints() const
{
  std::vector<TPoint> points;
  for (int node : fPath)
    points.push_back(fNodes[size_t(node)].position);
  return points;
}

bool TCharacterPath::Advance(double& x, double& y, int& newDirection, float step)
{
  const int lastIndex = int(fPath.size()) - 1;
  const bool onWayPoint = !fFinalLeg && fPathIndex >= 0 && fPathIndex <= lastIndex;
  // No walk was set up (a walk state changed from outside): nothing to
  // walk towards.
  if (!onWayPoint && !fFinalLeg)
    return false;
  TPoint target = onWayPoint ? fNodes[size_t(fPath[size_t(fPathIndex)])].position : fDestination;

  bool legChanged = false;
  if (TPoint{int(x), int(y)} == target && fPathIndex < lastIndex)
  {
    ++fPathIndex;
    target = fNodes[size_t(fPath[size_t(fPathIndex)])].position;
    legChanged = true;
  }

  const float dx = float(target.x) - float(x);
  const float dy = float(target.y) - float(y);
  if (legChanged || !fSegmentStarted)
    newDirection = DirectionFromVector(dx, dy);
  const float length = std::sqrt(dx * dx + dy * dy);
  const float k = length > 0 ? step / length : 0.0f;
  x += dx * k;
  y += dy * k;

  const bool reached = (dx > 0 && target.x <= x) || (dx < 0 && target.x >= x) || (dy > 0 && target.y <= y) ||
                       (dy < 0 && target.y >= y) || (dx == 0 && dy == 0);
  if (!reached)
  {
    fSegmentStarted = true;
    return false;
  }

  x = target.x;
  y = target.y;
  if (fPathIndex < lastIndex)
  {
    fSegmentStarted = true;
    return false;
  }
  if (fEndsAtLastWayPoint)
    return true;
  if (TPoint{int(x), int(y)} == fDestination)
    return true;
  fFinalLeg = true;
  fSegmentStarted = false;
  return false;
}

// ---- Scale table ----

void TCharacterPath::FreeScaleTable()
{
  fScaleRows.reset();
}

void TCharacterPath::ResetScaleTable(int rows)
{
  FreeScaleTable();
  fRowCount = rows;
  if (rows <= 0)
    return;
  fScaleRows = std::make_unique<int16_t[]>(size_t(rows));
  std::fill_n(fScaleRows.get(), rows, int16_t(100));
}

void TCharacterPath::BuildScaleTable()
{
  if (fRowCount <= 0)
    return;
  // Scale points by row; the first point of a row wins.
  std::map<int, int> byRow;
  for (int i = 0; i < fWayPointCount; ++i)
  {
    const TBrindlemarObject& row = fNodes[size_t(i)].row;
    const int percent = row.GetInt(PointScalePercent);
    if (percent != -1)
      byRow.emplace(fNodes[size_t(i)].position.y, percent);
  }
  if (byRow.empty())
    return;
  if (byRow.size() == 1)
  {
    std::fill_n(fScaleRows.get(), fRowCount, int16_t(byRow.begin()->second));
    return;
  }

  // Rows and percents are taken in 64 bits: the differences of any two
  // stored values fit.
  std::vector<int64_t> ys;
  std::vector<int64_t> ss;
  for (const auto& [y, s] : byRow)
  {
    ys.push_back(y);
    ss.push_back(s);
  }
  const size_t n = ys.size();
  auto slope = [&](size_t k) { return float(ss[k] - ss[k - 1] + 1) / float(ys[k] - ys[k - 1] + 1); };
  // Fills rows `from` to `to`, the value starting at v in row `from` and
  // growing by m per row in single precision. Only the table's rows are
  // walked: rows above it are stepped over one by one while there are few
  // of them (the value accumulates as it does in the table), and a longer
  // stretch (a scale point far outside the picture) starts row 0 at the
  // line's value there.
  auto fill = [&](int64_t from, int64_t to, float v, float m)
  {
    constexpr int64_t kRowsSteppedOver = int64_t(1) << 16;
    to = std::min<int64_t>(to, fRowCount - 1);
    if (to < 0 || from > to)
      return;
    if (from < -kRowsSteppedOver)
    {
      v = float(double(v) + double(-from) * double(m));
      from = 0;
    }
    for (; from < 0; ++from)
      v = v + m;
    for (int64_t r = from; r <= to; ++r)
    {
      fScaleRows[size_t(r)] = v < 1.0f ? int16_t(1) : v > 200.0f ? int16_t(200) : int16_t(int(v));
      v = v + m;
    }
  };

  const float m1 = slope(1);
  fill(0, ys[1], float(ss[0]) - float(ys[0]) * m1, m1);
  for (size_t k = 2; k < n; ++k)
    fill(ys[k - 1], ys[k], float(ss[k - 1]), slope(k));
  const float last = slope(n - 1);
  fill(ys[n - 2], ys[n - 1], float(ss[n - 2]), last);
  fill(ys[n - 1], fRowCount - 1, float(ss[n - 1]), last);
}

void TCharacterPath::RebuildScaleTable(int rows)
{
  ResetScaleTable(rows);
  BuildScaleTable();
}

int16_t TCharacterPath::GetScaleAt(const TPoint& point) const
{
  if (fRowCount <= 0 || !fScaleRows)
    return 100;
  const int row = std::clamp(point.y, 0, fRowCount - 1);
  return fScaleRows[size_t(row)];
}
