// The terminal output of the audio library below the sound system. On this
// platform that is OpenAL Soft, which writes an error line to stderr for
// every attempt to open a sound device that is not there; its own
// environment setting quiets it.
#pragma once

// Sets OpenAL Soft's log level to none (ALSOFT_LOGLEVEL=0) unless the user
// has set one. Takes effect only when called before the library opens its
// first device.
void QuietAudioLibraryLog();
