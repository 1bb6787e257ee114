/*
 * Checks that a fake clock takes over the millisecond counter while it lives, that a sleep moves
 * it forward instead of waiting, and that nested fakes give back the enclosing counter when they
 * end.
 */
#include "platform/clock.h"
#include "platform/fake_clock.h"

#include <gtest/gtest.h>

TEST(FakeClock, ReplacesTheCounterWhileItLives)
{
  int64_t before = GetCounterMilliseconds();
  {
    TFakeClock clock(5000);
    EXPECT_EQ(GetCounterMilliseconds(), 5000);
    clock.Advance(250);
    EXPECT_EQ(GetCounterMilliseconds(), 5250);
    SleepMilliseconds(40);  // a sleep advances the fake clock instead
    EXPECT_EQ(GetCounterMilliseconds(), 5290);
    clock.Set(10);
    EXPECT_EQ(GetCounterMilliseconds(), 10);
    // Inside a fake the test only asks for a frequency that is a whole multiple of 1000; once the
    // fake is gone the real rate is exactly 10^9 per second.
    EXPECT_EQ(GetCounterFrequency() % 1000, 0);
  }
  EXPECT_GE(GetCounterMilliseconds(), before);
  EXPECT_EQ(GetCounterFrequency(), 1000000000LL);
}

TEST(FakeClock, NestedClocksRestoreInOrder)
{
  TFakeClock outer(100);
  {
    TFakeClock inner(900);
    EXPECT_EQ(GetCounterMilliseconds(), 900);
  }
  EXPECT_EQ(GetCounterMilliseconds(), 100);
}
