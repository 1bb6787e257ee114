/*
 * Turns the platform counter into milliseconds and measures from a start that can be moved; the
 * ticks per millisecond are read once, before the first reading.
 */
#include "data/stopwatch.h"

#include "platform/clock.h"

TStopwatch::TStopwatch()
  : fStart(0)
  , fTicksPerMs(0)
{
  fTicksPerMs = GetCounterFrequency() / 1000;
  fStart = NowMs();
}

int64_t TStopwatch::NowMs() const
{
  return GetCounterTicks() / fTicksPerMs;
}

int64_t TStopwatch::Restart()
{
  fStart = NowMs();
  return fStart;
}

void TStopwatch::Shift(int32_t ms)
{
  fStart += int64_t(ms);
}

int32_t TStopwatch::Elapsed() const
{
  return int32_t(uint32_t(uint64_t(NowMs() - fStart)));
}
