#include "platform/audio_library_log.h"

#include <cstdlib>

void QuietAudioLibraryLog()
{
  // Without overwriting: a level the user chose stays.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
}
