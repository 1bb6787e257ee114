// The process-wide high-resolution counter behind every stopwatch.
//
// The real counter is CLOCK_MONOTONIC in nanoseconds. A test may install a
// fake clock (TFakeClock) in its place and advance it by hand, so that all
// time-based logic of the player runs deterministically.
#pragma once

#include <cstdint>

// A source of counter ticks. Ticks per second must be a whole multiple of 1000.
class TTimeSource
{
public:
  virtual ~TTimeSource() = default;
  virtual int64_t GetTicks() const = 0;
  virtual int64_t GetTicksPerSecond() const = 0;
};

// The counter's current value and frequency, from the installed source.
int64_t GetCounterTicks();
int64_t GetCounterFrequency();

// Current counter time in whole milliseconds.
int64_t GetCounterMilliseconds();

// Installs a source in place of the real counter; nullptr restores the real
// one. Returns the source that was installed before. The caller keeps
// ownership and must uninstall it before destroying it.
TTimeSource* SetTimeSource(TTimeSource* source);

// Waits for the given number of milliseconds: really, or (with a fake clock
// installed) by advancing the fake clock at once.
void SleepMilliseconds(int ms);
