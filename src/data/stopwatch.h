// The millisecond stopwatch of the program's own timing. A plain value
// embedded in its owner; it runs from construction and is re-based by
// Restart and Shift. Reads the process-wide counter (platform/clock.h).
#pragma once

#include <cstdint>

class TStopwatch
{
public:
  TStopwatch();

  // Start = now; returns the new start time in ms.
  int64_t Restart();
  // Start += ms: a positive shift makes Elapsed smaller by that amount.
  void Shift(int32_t ms);
  // Now - start, taken as its low 32 bits.
  int32_t Elapsed() const;

  int64_t GetStart() const { return fStart; }

private:
  int64_t NowMs() const;

  int64_t fStart;
  int64_t fTicksPerMs;
};
