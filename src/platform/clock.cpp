// CLOCK_MONOTONIC as the player's high-resolution counter.
#include "platform/clock.h"

#include "platform/fake_clock.h"

#include <atomic>
#include <ctime>
#include <thread>

namespace {

class TMonotonicClock : public TTimeSource
{
public:
  int64_t GetTicks() const override
  {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
  }
  int64_t GetTicksPerSecond() const override { return 1000000000LL; }
};

TMonotonicClock gMonotonic;
// The installed source, starting as the monotonic clock; every counter call loads it with acquire
// ordering.
std::atomic<TTimeSource*> gSource{&gMonotonic};

} // namespace

int64_t GetCounterTicks()
{
  return gSource.load(std::memory_order_acquire)->GetTicks();
}

int64_t GetCounterFrequency()
{
  return gSource.load(std::memory_order_acquire)->GetTicksPerSecond();
}

int64_t GetCounterMilliseconds()
{
  TTimeSource* source = gSource.load(std::memory_order_acquire);
  // Divides by ticks per millisecond: at 1000000000 per second that is 1000000, so 2500000000
  // ticks give 2500 ms.
  return source->GetTicks() / (source->GetTicksPerSecond() / 1000);
}

TTimeSource* SetTimeSource(TTimeSource* source)
{
  if (source == nullptr)
    source = &gMonotonic;
  TTimeSource* previous = gSource.exchange(source, std::memory_order_acq_rel);
  // The real clock comes back as nullptr, so passing the result back to SetTimeSource restores
  // whichever source was there before.
  return previous == &gMonotonic ? nullptr : previous;
}

void SleepMilliseconds(int ms)
{
  if (ms <= 0)
    return;
  TTimeSource* source = gSource.load(std::memory_order_acquire);
  // A fake clock moves forward at once instead of the thread sleeping.
  if (auto* fake = dynamic_cast<TFakeClock*>(source))
  {
    fake->Advance(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
