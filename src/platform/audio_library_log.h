// The terminal output of the audio libraries below the sound system and the
// movie player. On this platform those are OpenAL Soft and SDL's audio
// output, both on ALSA: without a sound device, every attempt to open one
// makes OpenAL Soft write an error line of its own and ALSA's library a
// stack of them. The player keeps the terminal for its own lines: OpenAL
// Soft's own log is quieted with its environment setting, and ALSA's
// library messages go into the player's log at the level info.
#pragma once

// Sets OpenAL Soft's log level to none (ALSOFT_LOGLEVEL=0) unless the user
// has set one, and hands ALSA's library messages to the log as info lines
// ("ALSA lib FILE:LINE:(FUNCTION) TEXT", as the library writes them itself)
// when ALSA's library is there. Takes effect only when called before the
// libraries open their first device; later calls change nothing more.
void QuietAudioLibraryLog();
