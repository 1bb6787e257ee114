// The built player running the packed sample game in an X server of its
// own, for end-to-end tests: a home folder per run, the player's log, its
// window's screenshots, mouse moves and clicks through xdotool, and the
// end by SIGTERM. Sound goes to OpenAL Soft's wave-file writer in the home
// folder, so a test can listen to what the game played.
#pragma once

#include "support/graphics/picture_fixtures.h"
#include "support/test_paths.h"
#include "support/x_server.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class TSamplePlayer
{
public:
  // Packs the sample game into the home folder; each edit first replaces
  // the first occurrence of a text of the game's project file (in a copy of
  // the game).
  explicit TSamplePlayer(const std::vector<std::pair<std::string, std::string>>& edits = {});
  // Kills a player still running.
  ~TSamplePlayer();
  TSamplePlayer(const TSamplePlayer&) = delete;
  TSamplePlayer& operator=(const TSamplePlayer&) = delete;

  // Every edit found its text.
  bool AllEditsApplied() const { return fAllEditsApplied; }

  // Xvfb, xdotool, ImageMagick's import and xwininfo are installed.
  static bool ToolsInstalled();

  // Starts the X server and the player (windowed, log level info); false
  // when either did not start, the game did not load (the loading-time line
  // of the log) or no window showed within the time.
  bool Start(std::chrono::seconds timeout = std::chrono::seconds(30));
  // The same with player options before the game's path (for example
  // {"-s", "0"}). A second start in the same home keeps the X server and
  // the game's folder (config, savegames); the earlier run's log and sound
  // files move aside first, to "messages.log.N", "sound.wav.N" and
  // "movie.raw.N" for run N (counted from 1).
  bool Start(const std::vector<std::string>& options,
             std::chrono::seconds timeout = std::chrono::seconds(30));
  // Sends SIGTERM; the exit code, -1 when the player did not exit by
  // itself in time.
  int Terminate();
  // Waits for the player to end by itself; its exit code, -1 when it did
  // not end in time (it is left running) or ended by a signal.
  int WaitForExit(std::chrono::seconds timeout);
  // Whether the player is still running.
  bool Running();

  // The log "messages.log" so far, and its path.
  std::string Log() const;
  std::string LogFile() const;
  // Waits until the log holds the text; false on timeout.
  bool WaitForLog(const std::string& text, std::chrono::seconds timeout) const;

  // A screenshot of the player's window; false when none was taken.
  bool Capture(TRgbaImage& screen) const;
  // Writes a screenshot of the window to the PNG file; false when none was
  // taken.
  bool SaveScreenshot(const std::string& path) const;
  // Captures until the check holds on a screenshot; false when it never did
  // in time.
  bool WaitForScreen(const std::function<bool(const TRgbaImage&)>& check, std::chrono::seconds timeout,
                     TRgbaImage* last = nullptr) const;
  // Moves the mouse to the window point; with click, the left button goes
  // down and up there after a short stay.
  bool MoveTo(int x, int y) const;
  bool ClickAt(int x, int y) const;
  // Presses and releases a key (an X key name: "Escape", "Return", "a").
  // The key goes to the window under the pointer, so the pointer is moved
  // into the window first (to the point given).
  bool PressKey(const std::string& key, int x = 320, int y = 240) const;

  // The wave file of what the game played; complete after Terminate.
  std::string SoundFile() const { return fHome.File("sound.wav"); }
  // The sound of the movies played (SDL's disk audio, in real time): raw
  // 16-bit stereo samples at the movie's rate.
  std::string MovieSoundFile() const { return fHome.File("movie.raw"); }
  const std::string& Home() const { return fHome.Path(); }

private:
  bool FindWindow();
  std::string XCommand(const std::string& command) const;

  TTempDir fHome;
  std::unique_ptr<TXServer> fServer;
  std::string fWindow;
  pid_t fPlayer = -1;
  int fRuns = 0;
  bool fAllEditsApplied = true;
};

// The number of pixels of the colour (0xRRGGBB) in the rectangle of the
// screen (clipped to it), from (x0, y0) to (x1, y1) inclusive.
int CountColour(const TRgbaImage& screen, uint32_t rgb, int x0, int y0, int x1, int y1);
// Whether every opaque pixel of the picture equals the screen's with its
// top left at (x, y), but for at most the misses allowed.
bool PictureShowsAt(const TRgbaImage& screen, const TRgbaImage& picture, int x, int y, int allowedMisses = 0);
// The sample game's picture of that name (games/sample/pictures/NAME.png).
TRgbaImage SamplePicture(const std::string& name);

// The mono or stereo 16-bit samples of a WAV file's first channel, scaled
// to -1..1, and its sample rate; false when it is no such file.
bool ReadWaveChannel(const std::string& path, std::vector<double>& samples, int& rate);
// The first channel of a file of raw interleaved 16-bit samples (native
// byte order) of the given number of channels, scaled to -1..1; empty when
// the file is missing.
std::vector<double> ReadRawChannel(const std::string& path, int channels);
// The frequencies of the loud stretches of the samples: for every window
// of the given length whose root mean square is above the threshold, its
// frequency from the zero crossings.
std::vector<double> LoudToneFrequencies(const std::vector<double>& samples, int rate, double windowSeconds,
                                        double threshold);
// The largest amplitude (0..1) of a tone of the frequency in any window of
// the given length (windows overlapping by half), measured with the
// Goertzel filter over a Hann window, so that a tone is found under other
// sounds (music under a voice) and tones 30 Hz apart are told apart in
// windows of 0.1 s.
double ToneAmplitude(const std::vector<double>& samples, int rate, double frequency, double windowSeconds);
