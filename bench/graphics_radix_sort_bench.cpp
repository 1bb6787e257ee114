// Ranking float depth keys with the radix sorter against std::stable_sort of
// the same keys: keys that keep their order between updates (the common case
// of particles) and keys in new random order every time.
#include "graphics/radix_sort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Each sort, radix or stable_sort, ranks this many keys.
constexpr int SORT_KEYS = 10000;
// The random benchmarks cycle through this many distinct key sets, so consecutive sorts see
// unrelated orders.
constexpr int RANDOM_SETS = 8;

// A seeded generator, so each seed gives the same keys on every run. Values lie in [-50, 50), so
// negative floats are included.
std::vector<float> RandomKeys(unsigned seed)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> depth(-50, 50);
  std::vector<float> keys(SORT_KEYS);
  for (auto& k : keys)
    k = depth(random);
  return keys;
}

// Keys that drift together: the order of the previous update still holds.
void Drift(std::vector<float>& keys)
{
  // Adding one constant to each float never reverses two keys, so the ranking from the previous
  // update stays sorted.
  for (auto& k : keys)
    k += 0.001f;
}

// ranks holds indices into keys and is sorted in place. Keeping the last call's ranks hands
// stable_sort an already sorted input in the coherent case.
void StableRanks(const std::vector<float>& keys, std::vector<int>& ranks)
{
  std::stable_sort(ranks.begin(), ranks.end(),
                   [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
}

} // namespace

static void BM_RadixSortCoherent(benchmark::State& state)
{
  std::vector<float> keys = RandomKeys(1);
  TRadixSort sorter;
  sorter.Prepare(SORT_KEYS, SORT_KEYS, 1);
  // One untimed sort first, so both coherent benchmarks start timing from an existing ranking.
  sorter.Sort(keys.data(), SORT_KEYS);
  for (auto _ : state)
  {
    Drift(keys);
    benchmark::DoNotOptimize(sorter.Sort(keys.data(), SORT_KEYS));
  }
}
BENCHMARK(BM_RadixSortCoherent);

static void BM_RadixSortCoherent_Baseline(benchmark::State& state)
{
  std::vector<float> keys = RandomKeys(1);
  std::vector<int> ranks(SORT_KEYS);
  std::iota(ranks.begin(), ranks.end(), 0);
  StableRanks(keys, ranks);
  for (auto _ : state)
  {
    Drift(keys);
    StableRanks(keys, ranks);
    benchmark::DoNotOptimize(ranks.data());
  }
}
BENCHMARK(BM_RadixSortCoherent_Baseline);

static void BM_RadixSortRandom(benchmark::State& state)
{
  std::vector<std::vector<float>> sets;
  for (int i = 0; i < RANDOM_SETS; ++i)
    sets.push_back(RandomKeys(100 + unsigned(i)));
  TRadixSort sorter;
  sorter.Prepare(SORT_KEYS, SORT_KEYS, 1);
  size_t next = 0;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(sorter.Sort(sets[next].data(), SORT_KEYS));
    // Wraps after the eighth set: next runs 0..7 and then returns to 0.
    next = (next + 1) % sets.size();
  }
}
BENCHMARK(BM_RadixSortRandom);

static void BM_RadixSortRandom_Baseline(benchmark::State& state)
{
  std::vector<std::vector<float>> sets;
  for (int i = 0; i < RANDOM_SETS; ++i)
    sets.push_back(RandomKeys(100 + unsigned(i)));
  std::vector<int> ranks(SORT_KEYS);
  // Ranks are never reset, so each sort starts from the previous set's order, which is unrelated
  // to the new keys.
  std::iota(ranks.begin(), ranks.end(), 0);
  size_t next = 0;
  for (auto _ : state)
  {
    StableRanks(sets[next], ranks);
    benchmark::DoNotOptimize(ranks.data());
    next = (next + 1) % sets.size();
  }
}
BENCHMARK(BM_RadixSortRandom_Baseline);
