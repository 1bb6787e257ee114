#include "game/character_path.h"

#include "data/brindlemar_object.h"
#include "data/field_ids.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{

int64_t SquaredDistance(const TPoint& a, const TPoint& b)
{
  const int64_t dx = int64_t(a.x) - b.x;
  const int64_t dy = int64_t(a.y) - b.y;
  return dx * dx + dy * dy;
}

// The length of a graph edge: the Euclidean distance truncated.
int EdgeLength(const TPoint& a, const TPoint& b)
{
  return int(std::sqrt(double(SquaredDistance(a, b))));
}

} // namespace

int TCharacterPath::NodeOf(const TBrindlemarObject& row, std::vector<std::pair<int, int>>& ids)
{
  const int id = row.GetObjectId();
  auto at = std::lower_bound(ids.begin(), ids.end(), std::pair<int, int>{id, -1});
  if (at != ids.end() && at->first == id)
    return at->second;
  const int index = int(fNodes.size());
  fNodes.push_back({row, row.GetPoint(PointPosition), {}});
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
    std::vector<int> links;
    for (const TBrindlemarObject& row : neighbours)
      links.push_back(NodeOf(row, ids));
    fNodes[i].neighbours = std::move(links);
  }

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
  int64_t best = 0;
  for (int i = 0; i < fWayPointCount; ++i)
  {
    const int64_t d = SquaredDistance(point, fNodes[size_t(i)].position);
    if (nearest == -1 || d < best)
    {
      nearest = i;
      best = d;
    }
  }
  return nearest;
}

std::vector<int> TCharacterPath::FindVisibleWayPoints(const TPoint& from) const
{
  std::vector<int> visible;
  for (int i = 0; i < fWayPointCount; ++i)
    if (!IsBlocked(from, fNodes[size_t(i)].position))
      visible.push_back(i);
  return visible;
}

bool TCharacterPath::IsReachable(int a, int b) const
{
  if (a == b)
    return true;
  std::vector<int> seen = fNodes[size_t(a)].neighbours;
  std::vector<char> known(fNodes.size(), 0);
  for (int n : seen)
    known[size_t(n)] = 1;
  for (size_t i = 0; i < seen.size(); ++i)
  {
    const int node = seen[i];
    if (node == b)
      return true;
    for (int n : fNodes[size_t(node)].neighbours)
      if (!known[size_t(n)])
      {
        known[size_t(n)] = 1;
        seen.push_back(n);
      }
  }
  return false;
}

bool TCharacterPath::Search(int node)
{
  if (fOnStack[size_t(node)])
    return false;
  // A node reached before on a path no longer than this one has had every
  // continuation tried already.
  int& reached = fReachedWith[size_t(node)];
  if (reached != INT32_MAX && reached <= fRunningLength)
    return false;
  reached = fRunningLength;
  fStack.push_back(node);
  fOnStack[size_t(node)] = 1;

  bool result = false;
  if (node == fGoal)
  {
    if (!fFound || fRunningLength < fBestLength)
    {
      fFound = true;
      fBestLength = fRunningLength;
      fPath = fStack;
      result = true;
    }
  }
  else if (!fFound || fRunningLength < fBestLength)
  {
    const TPoint goal = fNodes[size_t(fGoal)].position;
    auto distanceToGoal = [&](int n)
    {
      const TPoint& p = fNodes[size_t(n)].position;
      return int64_t(std::abs(int64_t(p.x) - goal.x)) + std::abs(int64_t(p.y) - goal.y);
    };
    std::vector<int> order = fNodes[size_t(node)].neighbours;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return distanceToGoal(a) < distanceToGoal(b); });
    const TPoint& here = fNodes[size_t(node)].position;
    for (int next : order)
    {
      const int d = EdgeLength(here, fNodes[size_t(next)].position);
      if (!fFound || fRunningLength + d < fBestLength)
      {
        fRunningLength += d;
        if (Search(next))
          result = true;
        fRunningLength -= d;
      }
    }
  }

  fStack.pop_back();
  fOnStack[size_t(node)] = 0;
  return result;
}

bool TCharacterPath::FindPath(int goal, const TPoint& from, const TPoint& to)
{
  fBestLength = -1;
  fRunningLength = -1;
  fFound = false;
  fStack.clear();
  fPath.clear();
  fPathIndex = -1;
  fGoal = goal;
  fSegmentStarted = false;
  fFinalLeg = false;
  if (goal < 0 || goal >= int(fNodes.size()))
    return false;

  const std::vector<int> visible = FindVisibleWayPoints(from);
  if (visible.empty())
    return false;
  int start = visible.front();
  for (int candidate : visible)
    if (SquaredDistance(from, fNodes[size_t(candidate)].position) <
        SquaredDistance(from, fNodes[size_t(start)].position))
      start = candidate;

  if (IsReachable(start, goal))
  {
    fOnStack.assign(fNodes.size(), 0);
    fReachedWith.assign(fNodes.size(), INT32_MAX);
    Search(start);
  }

  if (!fPath.empty())
  {
    // Start at the farthest way point of the path that is in sight.
    if (visible.size() > 1 && fPath.size() > 1)
    {
      size_t k = 0;
      for (int v : visible)
        for (size_t i = 1; i < fPath.size(); ++i)
          if (fPath[i] == v)
          {
            k = std::max(k, i);
            break;
          }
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

  std::vector<int> ys;
  std::vector<int> ss;
  for (const auto& [y, s] : byRow)
  {
    ys.push_back(y);
    ss.push_back(s);
  }
  const size_t n = ys.size();
  auto slope = [&](size_t k) { return float(ss[k] - ss[k - 1] + 1) / float(ys[k] - ys[k - 1] + 1); };
  auto fill = [&](int from, int to, float v, float m)
  {
    // Rows past the table change nothing; a point far below it must not
    // make the loop long.
    to = std::min(to, fRowCount - 1);
    for (int r = from; r <= to; ++r)
    {
      if (r >= 0 && r < fRowCount)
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
