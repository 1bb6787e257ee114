// The way-point search of a walk across square grids of way points (each
// linked to its four neighbours both ways, no border) against Dijkstra's
// algorithm over the same graph held in plain vectors: the cost of the
// branch-and-bound search, its reachability test and its shortcut above a
// textbook shortest-path search.
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/character_path.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <queue>
#include <vector>

namespace
{

constexpr int kSpacing = 50;

class TWayPointGrid
{
public:
  explicit TWayPointGrid(int side)
    : fSide(side)
  {
    fGame.CreateTypeGroups(CURRENT_DATA_VERSION);
    TBrindlemarObject ways;
    fGame.CreateObject(ways, eWaySystems, fGame.GetGameObject(), -1);
    std::vector<TBrindlemarObject> points;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
      {
        TBrindlemarObject point;
        fGame.CreateObject(point, ePoints, ways, WaySystemPoints);
        point.SetPoint(PointPosition, {x * kSpacing, y * kSpacing}, eSetIfChangedQuietly);
        point.SetInt(PointScalePercent, -1, eSetIfChangedQuietly);
        points.push_back(point);
      }
    fEdges.resize(points.size());
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
      {
        const int at = y * side + x;
        const int neighbours[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& n : neighbours)
          if (n[0] >= 0 && n[0] < side && n[1] >= 0 && n[1] < side)
          {
            const int next = n[1] * side + n[0];
            points[size_t(at)].SetLink(PointNeighbours, points[size_t(next)], false);
            fEdges[size_t(at)].push_back({next, kSpacing});
          }
      }
    fPath.SetWaySystem(ways);
  }

  TCharacterPath& Path() { return fPath; }
  int Goal() const { return fSide * fSide - 1; }
  // Just beside the first way point, so the search starts there.
  TPoint From() const { return {1, 0}; }
  int ShortestDistance() const { return 2 * (fSide - 1) * kSpacing; }

  int64_t Dijkstra() const
  {
    std::vector<int64_t> distance(fEdges.size(), INT64_MAX);
    using TEntry = std::pair<int64_t, int>;
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> queue;
    distance[0] = 0;
    queue.push({0, 0});
    while (!queue.empty())
    {
      const auto [d, node] = queue.top();
      queue.pop();
      if (node == Goal())
        return d;
      if (d > distance[size_t(node)])
        continue;
      for (const auto& [next, length] : fEdges[size_t(node)])
        if (d + length < distance[size_t(next)])
        {
          distance[size_t(next)] = d + length;
          queue.push({d + length, next});
        }
    }
    return -1;
  }

private:
  int fSide;
  TBrindlemarGame fGame;
  TCharacterPath fPath;
  std::vector<std::vector<std::pair<int, int>>> fEdges;
};

} // namespace

static void BM_CharacterPathSearch(benchmark::State& state)
{
  TWayPointGrid grid(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(grid.Path().FindPath(grid.Goal(), grid.From(), {-1, -1}));
  if (grid.Path().GetBestLength() + 1 != grid.ShortestDistance())
    state.SkipWithError("the search missed the shortest path");
}
BENCHMARK(BM_CharacterPathSearch)->Arg(5)->Arg(10)->Arg(20);

static void BM_CharacterPathSearch_Baseline(benchmark::State& state)
{
  TWayPointGrid grid(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(grid.Dijkstra());
  if (grid.Dijkstra() != grid.ShortestDistance())
    state.SkipWithError("Dijkstra missed the shortest path");
}
BENCHMARK(BM_CharacterPathSearch_Baseline)->Arg(5)->Arg(10)->Arg(20);
