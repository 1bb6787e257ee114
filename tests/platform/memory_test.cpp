#include "platform/memory.h"

#include <gtest/gtest.h>

TEST(Memory, LargestFreeBlockIsPlausible)
{
  // A 64-bit process has terabytes of unmapped address space.
  EXPECT_GT(GetLargestFreeMemoryBlock(), uint64_t(1) << 32);
}
