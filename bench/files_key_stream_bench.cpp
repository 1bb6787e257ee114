// The key-stream scramble of 64 MiB against copying the same buffer: the
// scramble runs over every entry and directory read, so it should cost no
// more than a few copies (goal: at most 3x memcpy).
#include "files/memory_buffer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{

constexpr size_t kSize = 64u << 20;

} // namespace

static void BM_KeyStreamScramble(benchmark::State& state)
{
  TMemoryBuffer buffer;
  std::vector<uint8_t> bytes(kSize, 0x5a);
  buffer.Append(bytes.data(), bytes.size());
  for (auto _ : state)
  {
    buffer.Encrypt("a game password");
    benchmark::DoNotOptimize(buffer.GetData());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_KeyStreamScramble)->Unit(benchmark::kMillisecond);

static void BM_KeyStreamScramble_Baseline(benchmark::State& state)
{
  std::vector<uint8_t> source(kSize, 0x5a);
  std::vector<uint8_t> target(kSize, 0);
  for (auto _ : state)
  {
    std::memcpy(target.data(), source.data(), kSize);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_KeyStreamScramble_Baseline)->Unit(benchmark::kMillisecond);
