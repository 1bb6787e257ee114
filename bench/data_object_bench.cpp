// Object handles: copying and destroying a handle while 100,000 copies of
// its row live, against copying a std::shared_ptr with as many owners; and
// reading an int field through a handle against reading a std::vector<int>.
#include "data_bench_game.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

static constexpr int LIVE_COPIES = 100000;

static void BM_HandleCopy(benchmark::State& state)
{
  TBenchGame game;
  TBrindlemarObject row = game.AddRow("row");
  std::vector<TBrindlemarObject> live(LIVE_COPIES, row);
  for (auto _ : state)
  {
    TBrindlemarObject copy(row);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_HandleCopy);

static void BM_HandleCopy_Baseline(benchmark::State& state)
{
  auto row = std::make_shared<int>(1);
  std::vector<std::shared_ptr<int>> live(LIVE_COPIES, row);
  for (auto _ : state)
  {
    std::shared_ptr<int> copy(row);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_HandleCopy_Baseline);

static void BM_HandleGetInt(benchmark::State& state)
{
  TBenchGame game;
  TBrindlemarObject row = game.AddRow("row");
  row.SetInt(eBenchInt, 5, 0);
  int field = eBenchInt;
  benchmark::DoNotOptimize(field);
  for (auto _ : state)
    benchmark::DoNotOptimize(row.GetInt(field));
}
BENCHMARK(BM_HandleGetInt);

static void BM_HandleGetInt_Baseline(benchmark::State& state)
{
  std::vector<int> values(128, 5);
  int field = eBenchInt;
  benchmark::DoNotOptimize(field);
  for (auto _ : state)
    benchmark::DoNotOptimize(values[size_t(field)]);
}
BENCHMARK(BM_HandleGetInt_Baseline);
