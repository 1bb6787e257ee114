/*
 * A linear congruential generator whose single atomic state is shared by all threads.
 */
#include "platform/random.h"

#include <atomic>

namespace {
std::atomic<uint32_t> gState{1};
}

int PlatformRand()
{
  uint32_t state = gState.load(std::memory_order_relaxed);
  uint32_t next;
  // The compare-exchange gives each call its own state even under races. For example, seed 1 gives
  // 2745024, whose bits 16 to 30 yield 41.
  do
    next = state * 214013u + 2531011u;
  while (!gState.compare_exchange_weak(state, next, std::memory_order_relaxed));
  return int((next >> 16) & 0x7fff);
}

void PlatformSRand(uint32_t seed)
{
  gState.store(seed, std::memory_order_relaxed);
}
