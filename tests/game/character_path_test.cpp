// Way-point paths: the U-room walk leg by leg, the ways a path search
// fails, shortest paths on random graphs against Dijkstra's algorithm, and
// the scale table built from the scale points.
#include "game/character_path.h"

#include "game/character_path_fixture.h"

#include <gtest/gtest.h>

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
