// Reading a stopwatch against reading the clock directly.
#include "data/stopwatch.h"

#include <benchmark/benchmark.h>

#include <chrono>

static void BM_StopwatchElapsed(benchmark::State& state)
{
  // Each iteration reads the elapsed time of one stopwatch made before the loop; DoNotOptimize
  // keeps the read from being dropped as unused.
  TStopwatch watch;
  for (auto _ : state)
    benchmark::DoNotOptimize(watch.Elapsed());
}
BENCHMARK(BM_StopwatchElapsed);

static void BM_StopwatchElapsed_Baseline(benchmark::State& state)
{
  // The baseline takes the start once and, in each iteration, casts a steady_clock difference to
  // milliseconds.
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    benchmark::DoNotOptimize(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count());
}
BENCHMARK(BM_StopwatchElapsed_Baseline);
