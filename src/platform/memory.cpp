/*
 * Reads the process's mappings, which the kernel lists in ascending address order, and measures
 * the free gaps between them.
 */
#include "platform/memory.h"

#include <cinttypes>
#include <cstdio>

namespace {
// The top of user space on x86-64 with 4-level paging.
constexpr uint64_t USER_SPACE_END = 0x0000800000000000ULL;
}

uint64_t GetLargestFreeMemoryBlock()
{
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (maps == nullptr)
    return 0;
  uint64_t largest = 0;
  uint64_t previousEnd = 0;
  char line[512];
  while (std::fgets(line, sizeof line, maps) != nullptr)
  {
    uint64_t start = 0, end = 0;
    if (std::sscanf(line, "%" SCNx64 "-%" SCNx64, &start, &end) != 2)
      continue;
    if (start >= USER_SPACE_END)
      break;
    // The gap from address 0 to the first mapping counts as well. For example, mappings
    // 0x400000-0x500000 and 0x600000-… give a gap of 0x100000. previousEnd only grows, so
    // overlapping entries open no gap.
    if (start > previousEnd && start - previousEnd > largest)
      largest = start - previousEnd;
    if (end > previousEnd)
      previousEnd = end;
  }
  std::fclose(maps);
  // The space between the last mapping and the limit also counts as a gap.
  if (previousEnd < USER_SPACE_END && USER_SPACE_END - previousEnd > largest)
    largest = USER_SPACE_END - previousEnd;
  return largest;
}
