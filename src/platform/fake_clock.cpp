/*
 * Installs the clock as the time source for its lifetime and restores the earlier source
 * afterwards.
 */
#include "platform/fake_clock.h"

TFakeClock::TFakeClock(int64_t startMs)
  : fMicroseconds(startMs * 1000)
  , fPrevious(SetTimeSource(this))
{
}

TFakeClock::~TFakeClock()
{
  SetTimeSource(fPrevious);
}
