// Main of the benchmark executable: wxWidgets initialised as in the player.
#include "platform/log.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

int main(int argc, char** argv)
{
  wxInitializer initializer(argc, argv);
  if (!initializer.IsOk())
    return 1;
  SetLogLevel(LOG_LEVEL_ERROR);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
