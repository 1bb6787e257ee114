// A hand-driven clock for tests. While an instance lives it replaces the
// real counter for the whole process; time moves only by Advance and Set.
#pragma once

#include "platform/clock.h"

#include <atomic>

class TFakeClock : public TTimeSource
{
public:
  // Installs itself, starting at the given time in milliseconds.
  explicit TFakeClock(int64_t startMs = 1000000);
  // Restores the source that was installed before.
  ~TFakeClock() override;

  TFakeClock(const TFakeClock&) = delete;
  TFakeClock& operator=(const TFakeClock&) = delete;

  void Advance(int64_t ms) { fMicroseconds += ms * 1000; }
  void AdvanceMicroseconds(int64_t us) { fMicroseconds += us; }
  void Set(int64_t ms) { fMicroseconds = ms * 1000; }
  int64_t Now() const { return fMicroseconds / 1000; }

  // One tick is a microsecond.
  int64_t GetTicks() const override { return fMicroseconds; }
  int64_t GetTicksPerSecond() const override { return 1000000; }

private:
  std::atomic<int64_t> fMicroseconds;
  TTimeSource* fPrevious;
};
