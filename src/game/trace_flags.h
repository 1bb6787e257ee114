// The trace flags of the process: which kinds of run-time objects write
// their trace lines to the log. Only the debug console sets them; they are
// 0 at start and never stored.
#pragma once

#include <cstdint>

enum TTraceFlag : int32_t
{
  TRACE_ANIMATIONS = 1,
  TRACE_ACTIONS = 2,
  TRACE_PICTURES = 4,
};

// The flags, for reading and for the console's changes.
int32_t& TraceFlags();

inline bool IsActionTraceOn()
{
  return (TraceFlags() & TRACE_ACTIONS) != 0;
}
