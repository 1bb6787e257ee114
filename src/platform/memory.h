// What the process's address space has left.
#pragma once

#include <cstdint>

// The size in bytes of the largest free run of the address space: the
// largest gap between the mappings listed in /proc/self/maps (below the
// user-space limit). 0 when it cannot be told.
uint64_t GetLargestFreeMemoryBlock();
