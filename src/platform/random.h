// The one random-number generator of the game logic and of the Lua math
// library. It gives the range of the original platform's rand: 0 to 32767,
// with the same linear congruential sequence for a given seed.
#pragma once

#include <cstdint>

constexpr int PLATFORM_RAND_MAX = 32767;

// Next number in 0..PLATFORM_RAND_MAX. Safe to call from any thread.
int PlatformRand();

// Restarts the sequence; the initial seed is 1.
void PlatformSRand(uint32_t seed);
