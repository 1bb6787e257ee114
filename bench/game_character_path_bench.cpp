// The way-point search of a walk against Dijkstra's algorithm over the same
// graph held in plain vectors: the cost of the search with its sight tests,
// its distances and its shortcut above a textbook shortest-path search. Two
// graphs: square grids of way points (each linked to its four neighbours
// both ways, no border), and a row of 22 diamonds (a short and a long
// branch from each junction to the next, one-way, each long branch longer
// by about half as much as the one before), on which a search that tries
// paths one after another would try every one of the 2^22.
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/character_path.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

namespace
{

constexpr int kSpacing = 50;
constexpr int kDiamondWidth = 1 << 24;

class TWayPointGraph
{
public:
  TWayPointGraph()
  {
    fGame.CreateTypeGroups(CURRENT_DATA_VERSION);
    fGame.CreateObject(fWays, eWaySystems, fGame.GetGameObject(), -1);
  }

  // A square grid of the side's way points, from (0, 0) to the far corner.
  static std::unique_ptr<TWayPointGraph> Grid(int side)
  {
    auto graph = std::make_unique<TWayPointGraph>();
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        graph->Add({x * kSpacing, y * kSpacing});
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
      {
        const int neighbours[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& n : neighbours)
          if (n[0] >= 0 && n[0] < side && n[1] >= 0 && n[1] < side)
            graph->Link(y * side + x, n[1] * side + n[0]);
      }
    graph->Finish(side * side - 1, 2 * (side - 1) * kSpacing);
    return graph;
  }

  // The row of diamonds: junctions 0 .. count, then a short and a long
  // branch per diamond.
  static std::unique_ptr<TWayPointGraph> Diamonds(int count)
  {
    auto graph = std::make_unique<TWayPointGraph>();
    for (int k = 0; k <= count; ++k)
      graph->Add({k * kDiamondWidth, 0});
    for (int k = 0; k < count; ++k)
    {
      const int shortBranch = graph->Add({k * kDiamondWidth + kDiamondWidth / 2, 0});
      const int longBranch = graph->Add({(k + 1) * kDiamondWidth, 2 << (count - 1 - k)});
      graph->Link(k, shortBranch);
      graph->Link(k, longBranch);
      graph->Link(shortBranch, k + 1);
      graph->Link(longBranch, k + 1);
    }
    graph->Finish(count, int64_t(count) * kDiamondWidth);
    return graph;
  }

  TCharacterPath& Path() { return fPath; }
  int Goal() const { return fGoal; }
  // Just beside the first way point, so the search starts there.
  TPoint From() const { return {1, 0}; }
  int64_t ShortestDistance() const { return fShortest; }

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
      if (node == fGoal)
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
  int Add(const TPoint& position)
  {
    TBrindlemarObject point;
    fGame.CreateObject(point, ePoints, fWays, WaySystemPoints);
    point.SetPoint(PointPosition, position, eSetIfChangedQuietly);
    point.SetInt(PointScalePercent, -1, eSetIfChangedQuietly);
    fPoints.push_back(point);
    fPositions.push_back(position);
    fEdges.emplace_back();
    return int(fPoints.size()) - 1;
  }
  void Link(int from, int to)
  {
    fPoints[size_t(from)].SetLink(PointNeighbours, fPoints[size_t(to)], false);
    const double dx = double(fPositions[size_t(from)].x) - fPositions[size_t(to)].x;
    const double dy = double(fPositions[size_t(from)].y) - fPositions[size_t(to)].y;
    fEdges[size_t(from)].push_back({to, int64_t(std::sqrt(dx * dx + dy * dy))});
  }
  void Finish(int goal, int64_t shortest)
  {
    fGoal = goal;
    fShortest = shortest;
    fPath.SetWaySystem(fWays);
  }

  TBrindlemarGame fGame;
  TBrindlemarObject fWays;
  TCharacterPath fPath;
  std::vector<TBrindlemarObject> fPoints;
  std::vector<TPoint> fPositions;
  std::vector<std::vector<std::pair<int, int64_t>>> fEdges;
  int fGoal = 0;
  int64_t fShortest = 0;
};

void RunSearch(benchmark::State& state, TWayPointGraph& graph)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(graph.Path().FindPath(graph.Goal(), graph.From(), {-1, -1}));
  if (graph.Path().GetBestLength() + 1 != graph.ShortestDistance())
    state.SkipWithError("the search missed the shortest path");
}

void RunDijkstra(benchmark::State& state, const TWayPointGraph& graph)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(graph.Dijkstra());
  if (graph.Dijkstra() != graph.ShortestDistance())
    state.SkipWithError("Dijkstra missed the shortest path");
}

} // namespace

static void BM_CharacterPathSearch(benchmark::State& state)
{
  RunSearch(state, *TWayPointGraph::Grid(int(state.range(0))));
}
BENCHMARK(BM_CharacterPathSearch)->Arg(5)->Arg(10)->Arg(20);

static void BM_CharacterPathSearch_Baseline(benchmark::State& state)
{
  RunDijkstra(state, *TWayPointGraph::Grid(int(state.range(0))));
}
BENCHMARK(BM_CharacterPathSearch_Baseline)->Arg(5)->Arg(10)->Arg(20);

static void BM_CharacterPathDiamonds(benchmark::State& state)
{
  RunSearch(state, *TWayPointGraph::Diamonds(22));
}
BENCHMARK(BM_CharacterPathDiamonds);

static void BM_CharacterPathDiamonds_Baseline(benchmark::State& state)
{
  RunDijkstra(state, *TWayPointGraph::Diamonds(22));
}
BENCHMARK(BM_CharacterPathDiamonds_Baseline);
