// The process's trace flags.
#include "game/trace_flags.h"

int32_t& TraceFlags()
{
  static int32_t flags = 0;
  return flags;
}
