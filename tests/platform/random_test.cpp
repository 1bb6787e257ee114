/*
 * Pins PlatformRand to a fixed sequence after seeding with 1, and checks that 100000 draws after
 * another seed reach both 0 and PLATFORM_RAND_MAX, so the range is inclusive at both ends.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

TEST(PlatformRand, FollowsThePlatformSequenceAndRange)
{
  // The first values of the original platform's rand after srand(1).
  PlatformSRand(1);
  EXPECT_EQ(PlatformRand(), 41);
  EXPECT_EQ(PlatformRand(), 18467);
  EXPECT_EQ(PlatformRand(), 6334);
  EXPECT_EQ(PlatformRand(), 26500);

  PlatformSRand(12345);
  int low = PLATFORM_RAND_MAX, high = 0;
  for (int i = 0; i < 100000; ++i)
  {
    int r = PlatformRand();
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, PLATFORM_RAND_MAX);
}
