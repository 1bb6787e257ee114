/*
 * Tests TRadixSort. It orders float keys read from records spaced a stride of floats apart, and
 * reports the order as ranks: record offsets (index times stride) listed by ascending key. Prepare
 * sets capacity, count and stride and resets the ranks to identity order; the capacity never
 * shrinks and grows when more records are needed. Sort reorders the existing ranks and returns
 * false when the keys already stand in the order the ranks give, so repeated sorts of unchanged or
 * slightly moved keys report no work. Results are checked against std::stable_sort where that must
 * agree, and otherwise for being a permutation in ascending order with -0 before +0.
 */
#include "graphics/radix_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

std::vector<int> Ranks(const TRadixSort& sorter)
{
  // Copies exactly GetCount ranks.
  return std::vector<int>(sorter.GetRanks(), sorter.GetRanks() + sorter.GetCount());
}

// The ranks stable_sort gives, in float units.
std::vector<int> StableRanks(const std::vector<float>& keys, int count, int stride)
{
  // Offsets are i*stride, so keys must be the full strided array, not just the packed keys.
  std::vector<int> ranks(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    ranks[size_t(i)] = i * stride;
  // Stable sort keeps equal keys in index order, which is what the sorter must match in these
  // cases.
  std::stable_sort(ranks.begin(), ranks.end(),
                   [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
  return ranks;
}

} // namespace

TEST(RadixSort, MixedSignsSortNegativesFirst)
{
  TRadixSort sorter;
  sorter.Prepare(4, 4, 1);
  const float keys[] = {3.0f, -1.0f, 2.0f, -5.0f};
  EXPECT_TRUE(sorter.Sort(keys, 4));
  // Keys -5, -1, 2, 3 sit at indices 3, 1, 2, 0.
  EXPECT_EQ(Ranks(sorter), (std::vector<int>{3, 1, 2, 0}));
  // Sorted keys again: nothing to do.
  EXPECT_FALSE(sorter.Sort(keys, 4));
  EXPECT_EQ(Ranks(sorter), (std::vector<int>{3, 1, 2, 0}));
}

TEST(RadixSort, AllNegativeKeysAreReversed)
{
  TRadixSort sorter;
  sorter.Prepare(3, 3, 1);
  const float keys[] = {-1.0f, -2.0f, -3.0f};
  EXPECT_TRUE(sorter.Sort(keys, 3));
  EXPECT_EQ(Ranks(sorter), (std::vector<int>{2, 1, 0}));
}

TEST(RadixSort, EqualKeysAndSingleRecordsChangeNothing)
{
  TRadixSort sorter;
  sorter.Prepare(4, 4, 1);
  const float equal[] = {7.5f, 7.5f, 7.5f, 7.5f};
  EXPECT_FALSE(sorter.Sort(equal, 4));
  EXPECT_EQ(Ranks(sorter), (std::vector<int>{0, 1, 2, 3}));
  // Count 1 reports true, yet the sorter keeps its count of 4 and its ranks.
  EXPECT_TRUE(sorter.Sort(equal, 1));
  EXPECT_EQ(sorter.GetCount(), 4) << "a single record leaves the ranks alone";
}

TEST(RadixSort, StrideScalesTheRanks)
{
  TRadixSort sorter;
  // With stride 5 the identity ranks are 0, 5, 10, 15. Only every fifth float is a key, so the
  // filler 99s are never read.
  sorter.Prepare(4, 4, 5);
  std::vector<float> records(20, 99.0f);
  const float keys[] = {3.0f, -1.0f, 2.0f, -5.0f};
  for (int i = 0; i < 4; ++i)
    records[size_t(i) * 5] = keys[i];
  EXPECT_EQ(Ranks(sorter), (std::vector<int>{0, 5, 10, 15}));
  EXPECT_TRUE(sorter.Sort(records.data(), 4));
  // The keys -5, -1, 2, 3 sit at offsets 15, 5, 10, 0.
  EXPECT_EQ(Ranks(sorter), (std::vector<int>{15, 5, 10, 0}));
}

TEST(RadixSort, PrepareResetsOnlyWhatChanged)
{
  TRadixSort sorter;
  // With capacity 0 nothing is set up and false is returned.
  EXPECT_FALSE(sorter.Prepare(0, 5, 1));
  EXPECT_EQ(sorter.GetCapacity(), 0);
  EXPECT_TRUE(sorter.Prepare(10, 5, 1));
  EXPECT_EQ(Ranks(sorter), (std::vector<int>{0, 1, 2, 3, 4}));
  // Same count and stride with a smaller capacity: nothing is reset and the capacity stays 10.
  EXPECT_FALSE(sorter.Prepare(8, 5, 1));
  EXPECT_TRUE(sorter.Prepare(8, 6, 1));
  EXPECT_EQ(sorter.GetCount(), 6);
  // A new stride rebuilds the ranks as 0, 2, 4. The capacity is not lowered to 8.
  EXPECT_TRUE(sorter.Prepare(8, 3, 2));
  EXPECT_EQ(sorter.GetCapacity(), 10);
  EXPECT_EQ(Ranks(sorter), (std::vector<int>{0, 2, 4}));
  // A larger capacity counts as a change and is grown to.
  EXPECT_TRUE(sorter.Prepare(20, 3, 2));
  EXPECT_EQ(sorter.GetCapacity(), 20);
}

TEST(RadixSort, MoreKeysThanTheCapacityGrowTheBuffers)
{
  std::vector<float> keys(1000);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> value(-100, 100);
  for (auto& k : keys)
    k = value(random);

  TRadixSort unprepared;
  // Sorting without a Prepare call grows the buffers to fit the count.
  EXPECT_TRUE(unprepared.Sort(keys.data(), 1000));
  EXPECT_GE(unprepared.GetCapacity(), 1000);
  EXPECT_EQ(Ranks(unprepared), StableRanks(keys, 1000, 1));

  TRadixSort small;
  small.Prepare(4, 4, 1);
  EXPECT_TRUE(small.Sort(keys.data(), 1000));
  EXPECT_EQ(Ranks(small), StableRanks(keys, 1000, 1));
  // Resetting for more records than the capacity grows as well.
  small.Prepare(4, 2000, 1);
  EXPECT_EQ(small.GetCount(), 2000);
  EXPECT_GE(small.GetCapacity(), 2000);
}

TEST(RadixSort, RandomKeysGiveAscendingOrder)
{
  std::mt19937 random(12);
  for (int round = 0; round < 40; ++round)
  {
    // Between 2 and 701 records, each 1 to 4 floats apart.
    int count = 2 + int(random() % 700);
    int stride = 1 + int(random() % 4);
    std::vector<float> keys(size_t(count) * stride);
    int style = round % 4;
    for (int i = 0; i < count; ++i)
    {
      float k;
      switch (style)
      {
      case 0: // positive only: ranks equal a stable sort exactly
        // Mantissa 0..999 scaled by 2^-20..2^19, so zero appears too.
        k = std::ldexp(float(random() % 1000), int(random() % 40) - 20);
        break;
      case 1: // a few distinct values, both signs and both zeros
      {
        const float few[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, -1e30f, 1e30f};
        k = few[random() % 7];
        break;
      }
      default:
        // Values -1000..1000 scaled by 2^-30..2^29, mixing both signs.
        k = std::ldexp(float(int(random() % 2001) - 1000), int(random() % 60) - 30);
        break;
      }
      keys[size_t(i) * stride] = k;
    }
    TRadixSort sorter;
    sorter.Prepare(count, count, stride);
    sorter.Sort(keys.data(), count);
    std::vector<int> ranks = Ranks(sorter);
    std::vector<int> sortedPositions = ranks;
    std::sort(sortedPositions.begin(), sortedPositions.end());
    std::vector<int> identity(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      identity[size_t(i)] = i * stride;
    // Sorting the ranks must give every offset i*stride exactly once.
    ASSERT_EQ(sortedPositions, identity) << "ranks are a permutation of the records";
    for (int i = 1; i < count; ++i)
    {
      float a = keys[size_t(ranks[size_t(i - 1)])], b = keys[size_t(ranks[size_t(i)])];
      ASSERT_TRUE(a < b || (a == b)) << "round " << round << " position " << i;
      // When both keys are zero, +0 must never come before -0.
      if (a == 0 && b == 0)
      {
        ASSERT_FALSE(!std::signbit(a) && std::signbit(b)) << "-0 sorts before +0";
      }
    }
    // Only the positive-only style is compared with stable_sort. The other styles are checked just
    // by the order rules above.
    if (style == 0)
    {
      EXPECT_EQ(ranks, StableRanks(keys, count, stride));
    }
    // A second sort of unchanged keys finds them in order.
    EXPECT_FALSE(sorter.Sort(keys.data(), count));
  }
}

TEST(RadixSort, SlightlyMovedKeysInTheSameOrderNeedNoSort)
{
  std::vector<float> keys(100);
  // The keys run 49 down to -50, so after the first sort the first rank is the last record, offset
  // 99. Adding 0.25 to every key keeps that order.
  std::iota(keys.begin(), keys.end(), -50.0f);
  std::reverse(keys.begin(), keys.end());
  TRadixSort sorter;
  sorter.Prepare(100, 100, 1);
  EXPECT_TRUE(sorter.Sort(keys.data(), 100));
  for (auto& k : keys)
    k += 0.25f;
  EXPECT_FALSE(sorter.Sort(keys.data(), 100));
  EXPECT_EQ(sorter.GetRanks()[0], 99);
}
