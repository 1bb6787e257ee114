// Way-point paths: the U-room walk leg by leg, the ways a path search
// fails, shortest paths on random graphs against Dijkstra's algorithm and
// the very paths of an exhaustive depth-first search, a way system whose
// number of paths doubles with every way point pair, way points far apart,
// and the scale table built from the scale points, near and far.
#include "game/character_path.h"

#include "game/character_path_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <queue>
#include <random>

namespace
{

class CharacterPath : public testing::Test
{
protected:
  TViewGame fGame;
  TWaySystemFixture fWays{fGame};
  TCharacterPath fPath;
};

// The exhaustive search over way points: a depth-first search with branch
// and bound that tries the neighbours nearest to the goal (Manhattan
// distance, equal ones in stored order) first, keeps the first path of the
// shortest length and cuts a node reached before on a path no longer. Its
// work grows with the number of paths; it is the reference for the paths
// chosen on small graphs.
class TExhaustivePathSearch
{
public:
  TExhaustivePathSearch(const std::vector<TPoint>& positions, const std::vector<std::vector<int>>& links,
                        int goal)
    : fPositions(positions)
    , fLinks(links)
    , fGoal(goal)
    , fOnStack(positions.size(), 0)
    , fReachedWith(positions.size(), INT_MAX)
  {
  }

  void Run(int start) { Search(start); }
  const std::vector<int>& Path() const { return fPath; }
  int BestLength() const { return fBestLength; }

private:
  int Length(int a, int b) const
  {
    const int64_t dx = fPositions[size_t(a)].x - fPositions[size_t(b)].x;
    const int64_t dy = fPositions[size_t(a)].y - fPositions[size_t(b)].y;
    return int(std::sqrt(double(dx * dx + dy * dy)));
  }

  bool Search(int node)
  {
    if (fOnStack[size_t(node)])
      return false;
    int& reached = fReachedWith[size_t(node)];
    if (reached != INT_MAX && reached <= fRunningLength)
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
      const TPoint goal = fPositions[size_t(fGoal)];
      auto distanceToGoal = [&](int n)
      { return std::abs(fPositions[size_t(n)].x - goal.x) + std::abs(fPositions[size_t(n)].y - goal.y); };
      std::vector<int> order = fLinks[size_t(node)];
      std::stable_sort(order.begin(), order.end(),
                       [&](int a, int b) { return distanceToGoal(a) < distanceToGoal(b); });
      for (int next : order)
      {
        const int d = Length(node, next);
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

  const std::vector<TPoint>& fPositions;
  const std::vector<std::vector<int>>& fLinks;
  int fGoal;
  std::vector<char> fOnStack;
  std::vector<int> fReachedWith;
  std::vector<int> fStack;
  std::vector<int> fPath;
  int fBestLength = -1;
  int fRunningLength = -1;
  bool fFound = false;
};

// A border square of 8 pixels around the point, so that only way points
// within it are in sight of a walk that starts beside it: the path then
// keeps every way point from its start.
TPointList BoxAround(const TPoint& p)
{
  return {{p.x - 4, p.y - 4}, {p.x + 4, p.y - 4}, {p.x + 4, p.y + 4}, {p.x - 4, p.y + 4}};
}

} // namespace

TEST_F(CharacterPath, URoomWalkTakesThreeWayPointsAndTheFinalLeg)
{
  fWays.BuildURoom();
  ASSERT_TRUE(fPath.SetWaySystem(fWays.WaySystem()));
  const TPoint from{50, 50};
  const TPoint to{350, 50};
  ASSERT_TRUE(fPath.IsBlocked(from, to));
  const int goal = fPath.NearestWayPoint(to);
  EXPECT_EQ(goal, 4);
  ASSERT_TRUE(fPath.FindPath(goal, from, to));
  // W3 is nearest in sight, but the path starts at W0, the farthest in
  // sight; W2 sees the destination, so W4 is left out.
  EXPECT_EQ(fPath.GetPathPoints(), (std::vector<TPoint>{{100, 250}, {200, 260}, {300, 250}}));
  EXPECT_EQ(fPath.GetEnd(), to);

  double x = from.x;
  double y = from.y;
  std::vector<int> directions;
  int steps = 0;
  bool arrived = false;
  while (!arrived && steps < 1000)
  {
    int direction = -1;
    arrived = fPath.Advance(x, y, direction, 7.0f);
    ++steps;
    if (direction != -1)
      directions.push_back(direction);
  }
  EXPECT_EQ(steps, 90);
  EXPECT_EQ(x, 350.0);
  EXPECT_EQ(y, 50.0);
  // Down and right, slightly down, slightly up, up and right.
  EXPECT_EQ(directions, (std::vector<int>{285, 355, 5, 75}));
}

TEST_F(CharacterPath, WithoutTheBlockTheWalkIsStraight)
{
  fWays.BuildURoom(false);
  ASSERT_TRUE(fPath.SetWaySystem(fWays.WaySystem()));
  EXPECT_FALSE(fPath.IsBlocked({50, 50}, {350, 50}));

  fPath.SetDirect({350, 50});
  double x = 50;
  double y = 50;
  int steps = 0;
  int directions = 0;
  for (bool arrived = false; !arrived && steps < 1000; ++steps)
  {
    int direction = -1;
    arrived = fPath.Advance(x, y, direction, 7.0f);
    directions += direction != -1;
  }
  EXPECT_EQ(steps, 43); // 300 / 7 = 42.9
  EXPECT_EQ(directions, 1);
  EXPECT_EQ(fPath.GetEnd(), (TPoint{350, 50}));
}

TEST_F(CharacterPath, DestinationOutOfSightEndsAtTheLastWayPoint)
{
  fWays.BuildURoom();
  fPath.SetWaySystem(fWays.WaySystem());
  const TPoint inBlock{200, 100};
  ASSERT_TRUE(fPath.FindPath(fPath.NearestWayPoint(inBlock), {50, 50}, inBlock));
  EXPECT_TRUE(fPath.EndsAtLastWayPoint());
  EXPECT_EQ(fPath.GetEnd(), (TPoint{100, 100}));

  double x = 50;
  double y = 50;
  int direction = -1;
  int steps = 0;
  while (!fPath.Advance(x, y, direction, 7.0f) && steps < 1000)
    ++steps;
  EXPECT_EQ((TPoint{int(x), int(y)}), (TPoint{100, 100}));
}

TEST_F(CharacterPath, FailingSearches)
{
  // A one-way link: W3 has no way back to W0.
  {
    fWays.BuildURoom();
    fWays.W(3).RemoveLink(PointNeighbours, fWays.W(0).GetId(), false);
    fPath.SetWaySystem(fWays.WaySystem());
    EXPECT_FALSE(fPath.FindPath(4, {50, 50}, {350, 50}));
    EXPECT_TRUE(fPath.GetPath().empty());
    // From W0's side the link still leads on.
    EXPECT_TRUE(fPath.FindPath(3, {100, 280}, {-1, -1}));
  }
  TViewGame game;
  // A border of two points is no walkable area.
  {
    TWaySystemFixture ways(game);
    ways.SetBorder({{0, 0}, {100, 0}});
    ways.AddWayPoint({10, 10});
    TCharacterPath path;
    EXPECT_FALSE(path.SetWaySystem(ways.WaySystem()));
    EXPECT_EQ(path.NearestWayPoint({90, 90}), 0);
  }
  // Standing on the only way point: the path holds nothing to walk.
  {
    TWaySystemFixture ways(game);
    ways.SetBorder({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    ways.AddWayPoint({50, 50});
    TCharacterPath path;
    ASSERT_TRUE(path.SetWaySystem(ways.WaySystem()));
    EXPECT_FALSE(path.FindPath(0, {50, 50}, {80, 80}));
    EXPECT_FALSE(path.FindPath(0, {50, 50}, {-1, -1}));
  }
  // No way point in sight of the start.
  {
    TWaySystemFixture ways(game);
    ways.SetBorder(
        {{0, 0}, {100, 0}, {100, 100}, {0, 100}, DIVIDING_POINT, {40, 0}, {60, 0}, {60, 100}, {40, 100}});
    ways.AddWayPoint({80, 50});
    TCharacterPath path;
    path.SetWaySystem(ways.WaySystem());
    EXPECT_FALSE(path.FindPath(0, {20, 50}, {90, 50}));
    EXPECT_EQ(path.NearestWayPoint({0, 0}), 0);
  }
  TCharacterPath empty;
  EXPECT_EQ(empty.NearestWayPoint({0, 0}), -1);
  EXPECT_FALSE(empty.FindPath(-1, {0, 0}, {1, 1}));
}

// Random directed graphs without a border (every way point in sight): the
// search's best length is the shortest distance over truncated edge lengths,
// less one, and it fails exactly where the goal cannot be reached.
TEST_F(CharacterPath, SearchFindsShortestPathsOfRandomGraphs)
{
  std::mt19937 random(26);
  for (int round = 0; round < 30; ++round)
  {
    TViewGame game;
    TWaySystemFixture ways(game);
    const int count = 6 + int(random() % 25);
    std::vector<TPoint> positions;
    std::vector<TBrindlemarObject> points;
    for (int i = 0; i < count; ++i)
    {
      // Distinct positions, so that a way point's own position picks it as
      // the start.
      const TPoint p{int(random() % 500), int(random() % 500) * 64 + i};
      positions.push_back(p);
      points.push_back(ways.AddWayPoint(p));
    }
    std::vector<std::vector<std::pair<int, int>>> edges(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      for (int j = 0; j < count; ++j)
        if (i != j && random() % 100 < 18)
        {
          TWaySystemFixture::Link(points[size_t(i)], points[size_t(j)]);
          const double dx = positions[size_t(i)].x - positions[size_t(j)].x;
          const double dy = positions[size_t(i)].y - positions[size_t(j)].y;
          edges[size_t(i)].push_back({j, int(std::sqrt(dx * dx + dy * dy))});
        }
    TCharacterPath path;
    path.SetWaySystem(ways.WaySystem());

    const int start = int(random() % unsigned(count));
    std::vector<int64_t> distance(size_t(count), INT64_MAX);
    using TEntry = std::pair<int64_t, int>;
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> queue;
    distance[size_t(start)] = 0;
    queue.push({0, start});
    while (!queue.empty())
    {
      const auto [d, node] = queue.top();
      queue.pop();
      if (d > distance[size_t(node)])
        continue;
      for (const auto& [next, length] : edges[size_t(node)])
        if (d + length < distance[size_t(next)])
        {
          distance[size_t(next)] = d + length;
          queue.push({d + length, next});
        }
    }

    for (int goal = 0; goal < count; ++goal)
    {
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << start << " to " << goal);
      const bool found = path.FindPath(goal, positions[size_t(start)], {-1, -1});
      if (distance[size_t(goal)] == INT64_MAX)
        EXPECT_FALSE(found);
      else if (goal != start)
      {
        EXPECT_TRUE(found);
        EXPECT_EQ(path.GetBestLength() + 1, distance[size_t(goal)]);
      }
    }
  }
}

// Small random graphs on a coarse lattice, so that edges of equal length,
// way points at equal Manhattan distance from the goal and way points on
// one spot (links of length 0, cycles of them among them) are common, with
// one-way links: the search takes the very path of the exhaustive search,
// with the same length, and fails where it fails.
TEST_F(CharacterPath, SearchTakesThePathOfTheExhaustiveSearch)
{
  std::mt19937 random(48);
  const TPoint startSpot{25, 25};
  int compared = 0;
  int withZeroLinks = 0;
  for (int round = 0; round < 1500; ++round)
  {
    TViewGame game;
    TWaySystemFixture ways(game);
    ways.SetBorder(BoxAround(startSpot));
    const int count = 2 + int(random() % 9);
    const int linkPercent = 15 + int(random() % 50);
    // Way point 0 stands alone in the box and starts every search.
    std::vector<TPoint> positions{startSpot};
    for (int i = 1; i < count; ++i)
      positions.push_back({int(random() % 4) * 10, int(random() % 4) * 10});
    std::vector<TBrindlemarObject> points;
    for (const TPoint& p : positions)
      points.push_back(ways.AddWayPoint(p));
    std::vector<std::vector<int>> links(static_cast<size_t>(count));
    bool zeroLinks = false;
    for (int i = 0; i < count; ++i)
      for (int j = 0; j < count; ++j)
        if (i != j && int(random() % 100) < linkPercent)
        {
          TWaySystemFixture::Link(points[size_t(i)], points[size_t(j)]);
          links[size_t(i)].push_back(j);
          zeroLinks = zeroLinks || positions[size_t(i)] == positions[size_t(j)];
        }
    TCharacterPath path;
    path.SetWaySystem(ways.WaySystem());

    for (int goal = 0; goal < count; ++goal)
    {
      SCOPED_TRACE(testing::Message() << "round " << round << ", goal " << goal);
      TExhaustivePathSearch reference(positions, links, goal);
      reference.Run(0);
      const bool found = path.FindPath(goal, {startSpot.x + 1, startSpot.y}, {-1, -1});
      ASSERT_EQ(found, !reference.Path().empty());
      ASSERT_EQ(path.GetPath(), reference.Path());
      ASSERT_EQ(path.GetBestLength(), reference.BestLength());
      ++compared;
      withZeroLinks += zeroLinks && found;
    }
  }
  EXPECT_GT(compared, 5000);
  EXPECT_GT(withZeroLinks, 500);
}

namespace
{

// Way points in a row of diamonds: from each junction a short branch (a
// way point on the straight line to the next junction) and a long one (a
// way point beside the next junction, nearer the goal by Manhattan
// distance, so that it is tried first), all links one-way towards the
// goal. Each diamond's long branch is longer by about half as much as the
// one before, so that every path is shorter than all those tried before
// it: an exhaustive search tries all 2^n of them.
struct TDiamonds
{
  static constexpr int kWidth = 1 << 24;

  explicit TDiamonds(TWaySystemFixture& ways, int count)
  {
    ways.SetBorder(BoxAround({0, 0}));
    std::vector<TBrindlemarObject> junctions;
    for (int k = 0; k <= count; ++k)
      junctions.push_back(ways.AddWayPoint({k * kWidth, 0}));
    for (int k = 0; k < count; ++k)
    {
      TBrindlemarObject shortBranch = ways.AddWayPoint({k * kWidth + kWidth / 2, 0});
      TBrindlemarObject longBranch = ways.AddWayPoint({(k + 1) * kWidth, 2 << (count - 1 - k)});
      TWaySystemFixture::Link(junctions[size_t(k)], shortBranch);
      TWaySystemFixture::Link(junctions[size_t(k)], longBranch);
      TWaySystemFixture::Link(shortBranch, junctions[size_t(k + 1)]);
      TWaySystemFixture::Link(longBranch, junctions[size_t(k + 1)]);
      shortest.push_back(k);
      shortest.push_back(count + 1 + 2 * k);
    }
    shortest.push_back(count);
    goal = count;
  }

  std::vector<int> shortest; // the way points of the shortest path
  int goal = 0;
};

} // namespace

// 22 diamonds, 67 way points: the shortest path over every short branch,
// found with work of the order of the links, not of the 2^22 paths.
TEST_F(CharacterPath, ASearchOverManyDiamondsTakesItsShortestPathWithoutTryingEveryPath)
{
  constexpr int kCount = 22;
  TDiamonds diamonds(fWays, kCount);
  fPath.SetWaySystem(fWays.WaySystem());
  ASSERT_EQ(fPath.GetWayPointCount(), 67);
  ASSERT_TRUE(fPath.FindPath(diamonds.goal, {1, 0}, {-1, -1}));
  EXPECT_EQ(fPath.GetPath(), diamonds.shortest);
  EXPECT_EQ(fPath.GetBestLength() + 1, int64_t(kCount) * TDiamonds::kWidth);
  EXPECT_LT(fPath.GetSearchWork(), 1000) << "88 links";
}

// Way points far apart and at the ends of the coordinate range: edges of
// 1.5e9 and more, paths longer than 2^31, squared distances beyond 64 bits
// and a border out at the corner. Every length is exact to the pixel and
// the shortest path is taken.
TEST_F(CharacterPath, WayPointsFarApartGiveExactLengths)
{
  constexpr int kFar = 1500000000;
  struct TCase
  {
    const char* name;
    std::vector<TPoint> chain; // linked one after the other
    TPoint detour;             // linked from the first, to the last
    int64_t length;            // of the shortest path
    std::vector<int> path;     // chain way points first, then the detour
  };
  const TCase cases[] = {
      {"the detour shorter", {{0, 0}, {kFar, 0}, {-kFar, 0}}, {0, 10}, 10 + int64_t(kFar), {0, 3, 2}},
      {"the chain shorter", {{0, 0}, {kFar, 0}, {0, 10}}, {-kFar - 100000000, 0}, 2 * int64_t(kFar), {0, 1, 2}},
      // (2^32 - 5) * sqrt(2), truncated.
      {"corner to corner",
       {{INT_MIN + 4, INT_MIN + 4}, {INT_MAX, INT_MAX}},
       {INT_MIN + 4, INT_MAX},
       6074000992,
       {0, 1}},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    TViewGame game;
    TWaySystemFixture ways(game);
    const TPoint start = c.chain.front();
    ways.SetBorder(BoxAround(start));
    std::vector<TBrindlemarObject> points;
    for (const TPoint& p : c.chain)
      points.push_back(ways.AddWayPoint(p));
    for (size_t i = 0; i + 1 < points.size(); ++i)
      TWaySystemFixture::Link(points[i], points[i + 1]);
    TBrindlemarObject detour = ways.AddWayPoint(c.detour);
    TWaySystemFixture::Link(points.front(), detour);
    TWaySystemFixture::Link(detour, points.back());
    TCharacterPath path;
    path.SetWaySystem(ways.WaySystem());
    const int goal = int(c.chain.size()) - 1;
    ASSERT_TRUE(path.FindPath(goal, {start.x + 1, start.y + 1}, {-1, -1}));
    EXPECT_EQ(path.GetBestLength() + 1, c.length);
    EXPECT_EQ(path.GetPath(), c.path);
  }
}

// ---- Scale table ----

TEST_F(CharacterPath, ScaleRowsFollowTheScalePoints)
{
  struct TCase
  {
    const char* name;
    std::vector<std::pair<TPoint, int>> points;
    std::vector<std::pair<int, int>> rows; // row, percent
  };
  const std::vector<TCase> cases = {
      {"no scale points", {{{0, 50}, -1}}, {{0, 100}, {479, 100}}},
      {"one point, no limit", {{{0, 50}, 250}}, {{0, 250}, {479, 250}}},
      {"two points",
       {{{0, 100}, 50}, {{0, 300}, 100}},
       {{0, 24}, {99, 49}, {100, 50}, {200, 75}, {300, 100}, {479, 145}}},
      // The slope is 1/201: row 0 starts just below 80 and the rows above
      // the first point stay at 79.
      {"two points of 80",
       {{{0, 100}, 80}, {{0, 300}, 80}},
       {{0, 79}, {99, 79}, {100, 80}, {300, 80}, {479, 80}}},
      {"first point of a row wins",
       {{{0, 100}, 50}, {{5, 100}, 10}, {{0, 300}, 100}},
       {{100, 50}, {300, 100}}},
      {"limits", {{{0, 100}, 5}, {{0, 110}, 195}}, {{0, 1}, {100, 5}, {110, 195}, {120, 200}}},
      {"three points",
       {{{0, 0}, 100}, {{0, 100}, 50}, {{0, 200}, 100}},
       {{0, 100}, {100, 50}, {150, 75}, {200, 100}}},
      // The rows above the picture count: the last segment starts from 50
      // at row -100.
      {"a point above the picture",
       {{{0, -100}, 50}, {{0, 200}, 100}},
       {{0, 66}, {100, 83}, {200, 100}, {479, 147}}},
      // The line from 50 % to 150 % crosses the picture at about 100 %.
      {"points far above and below",
       {{{0, -(1 << 30)}, 50}, {{0, 1 << 30}, 150}},
       {{0, 100}, {240, 100}, {479, 100}}},
      // A slope of 1 through row 0 at 0 %.
      {"points at the ends of the range",
       {{{0, INT_MIN}, INT_MIN}, {{0, INT_MAX}, INT_MAX}},
       {{0, 1}, {50, 50}, {100, 100}, {479, 200}}},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    TViewGame game;
    TWaySystemFixture ways(game);
    for (const auto& [position, percent] : c.points)
      ways.AddWayPoint(position, percent);
    TCharacterPath path;
    path.SetWaySystem(ways.WaySystem());
    path.RebuildScaleTable(480);
    EXPECT_EQ(path.GetRowCount(), 480);
    for (const auto& [row, percent] : c.rows)
      EXPECT_EQ(path.GetScaleAt({0, row}), percent) << "row " << row;
  }
}

TEST_F(CharacterPath, ScaleLookUpOutsideTheTable)
{
  fWays.AddWayPoint({0, 100}, 50);
  fWays.AddWayPoint({0, 300}, 100);
  fPath.SetWaySystem(fWays.WaySystem());
  EXPECT_EQ(fPath.GetScaleAt({0, 200}), 100); // no table yet
  fPath.RebuildScaleTable(480);
  EXPECT_EQ(fPath.GetScaleAt({0, -40}), 24);
  EXPECT_EQ(fPath.GetScaleAt({0, 5000}), 145);
  fPath.RebuildScaleTable(0);
  EXPECT_EQ(fPath.GetScaleAt({0, 200}), 100);
}
