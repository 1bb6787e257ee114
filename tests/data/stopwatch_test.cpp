/*
 * Checks the stopwatch against a fake clock. Elapsed is the clock time since the start in whole
 * milliseconds, and only its low 32 bits are reported. Restart returns the new start, and Shift
 * moves the start.
 */
#include "data/stopwatch.h"

#include "platform/fake_clock.h"

#include <gtest/gtest.h>

TEST(Stopwatch, ElapsedRestartAndShift)
{
  TFakeClock clock(20000);
  TStopwatch watch;
  EXPECT_EQ(watch.Elapsed(), 0);
  clock.Advance(120);
  EXPECT_EQ(watch.Elapsed(), 120);

  int64_t start = watch.Restart();
  // The clock started at 20000 and advanced by 120, so the new start is 20120.
  EXPECT_EQ(start, 20120);
  EXPECT_EQ(start, watch.GetStart());
  EXPECT_EQ(watch.Elapsed(), 0);

  // Shifting the start back by 5000 ms shows 5000 elapsed. A forward shift gives a negative value
  // until the clock catches up.
  watch.Shift(-5000);
  EXPECT_EQ(watch.Elapsed(), 5000);

  watch.Restart();
  watch.Shift(300);
  EXPECT_EQ(watch.Elapsed(), -300);
  clock.Advance(300);
  EXPECT_EQ(watch.Elapsed(), 0);
}

TEST(Stopwatch, TruncatesToWholeMilliseconds)
{
  TFakeClock clock(0);
  TStopwatch watch;
  clock.AdvanceMicroseconds(1999);
  EXPECT_EQ(watch.Elapsed(), 1);
}

TEST(Stopwatch, ElapsedIsTheLow32Bits)
{
  TFakeClock clock(0);
  TStopwatch watch;
  clock.Advance((int64_t(1) << 32) + 7);
  EXPECT_EQ(watch.Elapsed(), 7);
}

TEST(Stopwatch, RealCounterNeverRunsBackwards)
{
  TStopwatch watch;
  EXPECT_GE(watch.Elapsed(), 0);
  EXPECT_LT(watch.Elapsed(), 1000);
}
