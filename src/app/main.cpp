// The player executable: the crash handler is installed before anything
// else runs, then the player's main function takes over.
#include "app/player.h"
#include "platform/crash_dump.h"

namespace
{

const bool gCrashHandlerInstalled = (InstallCrashDumpHandler("bsplayer"), true);

} // namespace

int main(int argc, char** argv)
{
  (void)gCrashHandlerInstalled;
  return PlayerMain(argc, argv);
}
