/*
 * Runs the packed sample game in a real player process on a private X server and watches it from
 * outside. The constructor builds the game from the sources, edited if asked, packs it into a
 * temporary home and points OpenAL's output at a wave file. Start spawns the player with its own
 * environment and waits for the loading line in its log and for its window. Input and screenshots
 * go through xdotool and import with DISPLAY set. The free functions compare screen pixels and
 * measure the recorded sound by zero crossings and the Goertzel algorithm.
 */
#include "support/app/sample_player.h"

#include "support/process.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;

// memcpy keeps host byte order, so this is the little-endian value on a little-endian host. The
// caller keeps at + 4 within bytes.
uint32_t Le32(const std::string& bytes, size_t at)
{
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

uint16_t Le16(const std::string& bytes, size_t at)
{
  uint16_t value = 0;
  std::memcpy(&value, bytes.data() + at, 2);
  return value;
}

} // namespace

TSamplePlayer::TSamplePlayer(const std::vector<std::pair<std::string, std::string>>& edits)
{
  std::string game = SourcePath("games/sample");
  // Without edits the source folder is packed directly. With edits a copy inside the home folder
  // is changed instead, so the sources are never written.
  if (!edits.empty())
  {
    game = fHome.File("game");
    RunShell("cp -r " + ShellQuote(SourcePath("games/sample")) + " " + ShellQuote(game));
    std::string text = ReadFileBytes(game + "/sample.bmd");
    for (const auto& [find, replace] : edits)
    {
      const size_t at = text.find(find);
      if (at == std::string::npos)
        fAllEditsApplied = false;
      else
        text.replace(at, find.size(), replace);
    }
    WriteFileBytes(game + "/sample.bmd", text);
  }
  // The pack script gets brdtool and the output folder; Start later runs the sample.brd it leaves
  // in the home folder.
  RunShell(ShellQuote(game + "/pack") + " " + ShellQuote(BinaryPath("brdtool")) + " " + ShellQuote(fHome.Path()));
  RunShell("mkdir -p " + ShellQuote(fHome.File("run")) + " " + ShellQuote(fHome.File("work")));
  // The wave driver writes the mixed sound as 16-bit stereo at 44100 Hz to SoundFile, the only
  // sample size ReadWaveChannel accepts.
  std::ofstream(fHome.File("alsoft.conf")) << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = "
                                              "stereo\nsample-type = int16\n[wave]\nfile = "
                                           << SoundFile() << "\n";
}

TSamplePlayer::~TSamplePlayer()
{
  if (fPlayer > 0)
  {
    // SIGKILL followed by waitpid ends and reaps a player still running, so none outlives the test
    // object.
    kill(fPlayer, SIGKILL);
    waitpid(fPlayer, nullptr, 0);
  }
}

bool TSamplePlayer::ToolsInstalled()
{
  // command -v fails when any one of the four tools is missing, so a test can skip before starting
  // anything.
  return RunShell("command -v Xvfb xdotool import xwininfo >/dev/null");
}

bool TSamplePlayer::Start(std::chrono::seconds timeout)
{
  return Start({}, timeout);
}

bool TSamplePlayer::Start(const std::vector<std::string>& options, std::chrono::seconds timeout)
{
  // Only one player runs at a time; a second Start while one runs returns false.
  if (fPlayer > 0)
    return false;
  if (!fServer)
    fServer = std::make_unique<TXServer>();
  // An empty display name means the X server did not come up.
  if (fServer->Display().empty())
    return false;
  // The log of an earlier run would answer the wait for loading below.
  if (fRuns > 0)
  {
    // For example the second Start finds fRuns at 1 and moves messages.log to messages.log.1, so
    // only the new run's log can end the wait.
    const std::string run = "." + std::to_string(fRuns);
    std::rename(LogFile().c_str(), (LogFile() + run).c_str());
    std::rename(SoundFile().c_str(), (SoundFile() + run).c_str());
    std::rename(MovieSoundFile().c_str(), (MovieSoundFile() + run).c_str());
  }
  ++fRuns;
  fWindow.clear();
  std::vector<std::string> arguments{BinaryPath("brdplayer"), "-w", "-ll", "info"};
  // The extra options go before the game file, which stays the last argument.
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back(fHome.File("sample.brd"));
  // The environment is replaced as a whole: the home and XDG folders lie in the temporary home,
  // where LogFile looks, OpenAL writes to the wave file and SDL's disk driver writes raw samples
  // to MovieSoundFile.
  const std::vector<std::string> environment{"HOME=" + fHome.Path(),
                                             "XDG_DATA_HOME=" + fHome.File("data"),
                                             "XDG_RUNTIME_DIR=" + fHome.File("run"),
                                             "DISPLAY=" + fServer->Display(),
                                             "LANG=C.UTF-8",
                                             "ALSOFT_CONF=" + fHome.File("alsoft.conf"),
                                             "ALSOFT_DRIVERS=wave",
                                             "SDL_AUDIODRIVER=disk",
                                             "SDL_DISKAUDIOFILE=" + MovieSoundFile(),
                                             "SDL_DISKAUDIODELAY=23",
                                             "PATH=/usr/bin:/bin"};
  fPlayer = SpawnProgram(arguments, environment, fHome.File("work"), fHome.File("out"));
  if (fPlayer < 0)
    return false;
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end)
  {
    // A player that exits before it is ready is reaped here, and fPlayer is reset so Running and
    // the destructor leave the old pid alone.
    if (waitpid(fPlayer, nullptr, WNOHANG) == fPlayer)
    {
      fPlayer = -1;
      return false;
    }
    // Both must hold: the loading line, and a window found, since FindWindow sets the fWindow that
    // capture and input need.
    if (Log().find("Time needed for loading game: ") != std::string::npos && FindWindow())
      return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

int TSamplePlayer::Terminate()
{
  if (fPlayer <= 0)
    return -1;
  // SIGTERM lets the player shut down by itself; the exit code comes from WaitForExit, or -1 after
  // 30 s.
  kill(fPlayer, SIGTERM);
  return WaitForExit(30s);
}

int TSamplePlayer::WaitForExit(std::chrono::seconds timeout)
{
  if (fPlayer <= 0)
    return -1;
  const auto end = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (std::chrono::steady_clock::now() < end)
  {
    if (waitpid(fPlayer, &status, WNOHANG) == fPlayer)
    {
      fPlayer = -1;
      // Death by a signal also gives -1, like a timeout or no process.
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(20ms);
  }
  return -1;
}

bool TSamplePlayer::Running()
{
  // Reaps a player that has ended, so later calls see no process.
  if (fPlayer > 0 && waitpid(fPlayer, nullptr, WNOHANG) == fPlayer)
    fPlayer = -1;
  return fPlayer > 0;
}

std::string TSamplePlayer::LogFile() const
{
  return fHome.File("data/Brindlemar/Sample/messages.log");
}

std::string TSamplePlayer::Log() const
{
  return ReadFileBytes(LogFile());
}

bool TSamplePlayer::WaitForLog(const std::string& text, std::chrono::seconds timeout) const
{
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end)
  {
    if (Log().find(text) != std::string::npos)
      return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

bool TSamplePlayer::Capture(TRgbaImage& screen) const
{
  // Uncompressed PAM: twice as quick as PNG to write and read.
  const std::string shot = fHome.File("shot.pam");
  // Without a window id nothing is captured. timeout caps a hanging import at 10 s.
  if (fWindow.empty() ||
      !RunShell(XCommand("timeout 10 import -window " + fWindow + " -depth 8 pam:" + ShellQuote(shot))))
    return false;
  screen = ParsePam(ReadFileBytes(shot));
  // A width of 0 means the PAM could not be parsed.
  return screen.width > 0;
}

bool TSamplePlayer::SaveScreenshot(const std::string& path) const
{
  return !fWindow.empty() &&
         RunShell(XCommand("timeout 10 import -window " + fWindow + " " + ShellQuote(path)));
}

bool TSamplePlayer::WaitForScreen(const std::function<bool(const TRgbaImage&)>& check,
                                  std::chrono::seconds timeout, TRgbaImage* last) const
{
  TRgbaImage screen;
  const auto end = std::chrono::steady_clock::now() + timeout;
  bool holds = false;
  // Captures until the check holds or time runs out. A failed capture only waits and tries again.
  while (!holds && std::chrono::steady_clock::now() < end)
  {
    if (Capture(screen))
      holds = check(screen);
    if (!holds)
      std::this_thread::sleep_for(50ms);
  }
  // last receives the most recent capture, so a failing test can show what was on screen.
  if (last != nullptr)
    *last = screen;
  return holds;
}

bool TSamplePlayer::MoveTo(int x, int y) const
{
  // The short sleep inside xdotool gives the player time to handle the motion before the command
  // returns.
  return RunShell(XCommand("xdotool mousemove --window " + fWindow + " " + std::to_string(x) + " " +
                           std::to_string(y) + " sleep 0.2"));
}

bool TSamplePlayer::ClickAt(int x, int y) const
{
  // The pointer moves first, so the click lands at x, y in the window's coordinates.
  return RunShell(XCommand("xdotool mousemove --window " + fWindow + " " + std::to_string(x) + " " +
                           std::to_string(y) + " sleep 0.2 click 1"));
}

bool TSamplePlayer::PressKey(const std::string& key, int x, int y) const
{
  // The key is sent with the pointer at x, y.
  return RunShell(XCommand("xdotool mousemove --window " + fWindow + " " + std::to_string(x) + " " +
                           std::to_string(y) + " sleep 0.1 key " + ShellQuote(key)));
}

bool TSamplePlayer::FindWindow()
{
  const std::string tree = ShellOutput(XCommand("xwininfo -root -tree 2>/dev/null"));
  // The window is found by its quoted title in the tree that xwininfo prints.
  const size_t at = tree.find("\"Vellmarch\"");
  if (at == std::string::npos)
    return false;
  // When the title is on the first line, rfind gives npos and npos + 1 wraps to 0, the start of
  // the text.
  const size_t line = tree.rfind('\n', at) + 1;
  const size_t start = tree.find_first_not_of(' ', line);
  // The id is the first word after the line's indentation. For example, from a line "   0x1a00007
  // \"Title\" …" it takes 0x1a00007.
  fWindow = tree.substr(start, tree.find(' ', start) - start);
  return !fWindow.empty();
}

std::string TSamplePlayer::XCommand(const std::string& command) const
{
  // Prefixing DISPLAY sends each shell command to the test's X server rather than to the user's
  // display.
  return "DISPLAY=" + (fServer ? fServer->Display() : std::string()) + " " + command;
}

int CountColour(const TRgbaImage& screen, uint32_t rgb, int x0, int y0, int x1, int y1)
{
  // At() gives 0xAABBGGRR.
  const uint32_t wanted = ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff);
  int count = 0;
  // Both corners are inclusive and the range is cut to the image; x0 = -5 starts at column 0.
  for (int y = std::max(y0, 0); y <= y1 && y < screen.height; ++y)
    for (int x = std::max(x0, 0); x <= x1 && x < screen.width; ++x)
      if ((screen.At(x, y) & 0xffffff) == wanted)
        ++count;
  return count;
}

bool PictureShowsAt(const TRgbaImage& screen, const TRgbaImage& picture, int x, int y, int allowedMisses)
{
  int misses = 0;
  for (int py = 0; py < picture.height; ++py)
    for (int px = 0; px < picture.width; ++px)
    {
      const uint32_t pixel = picture.At(px, py);
      // Only fully opaque picture pixels are compared. A pixel past the screen's right or bottom
      // edge counts as a miss.
      if ((pixel >> 24) != 0xff)
        continue;
      if (x + px >= screen.width || y + py >= screen.height ||
          (screen.At(x + px, y + py) & 0xffffff) != (pixel & 0xffffff))
        if (++misses > allowedMisses)
          return false;
    }
  return true;
}

TRgbaImage SamplePicture(const std::string& name)
{
  TRgbaImage image;
  DecodePicture(SourcePath("games/sample/pictures/" + name + ".png"), image);
  return image;
}

// Walks the RIFF chunks: "fmt " gives the channel count, the rate and the sample size, and "data"
// is read as the first channel of each 16-bit frame.
bool ReadWaveChannel(const std::string& path, std::vector<double>& samples, int& rate)
{
  const std::string bytes = ReadFileBytes(path);
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return false;
  int channels = 0;
  int bits = 0;
  size_t at = 12;
  while (at + 8 <= bytes.size())
  {
    const uint32_t size = Le32(bytes, at + 4);
    if (bytes.compare(at, 4, "fmt ") == 0 && at + 24 <= bytes.size())
    {
      channels = Le16(bytes, at + 10);
      rate = int(Le32(bytes, at + 12));
      bits = Le16(bytes, at + 22);
    }
    else if (bytes.compare(at, 4, "data") == 0)
    {
      if (channels < 1 || bits != 16)
        return false;
      // A file still being written may give a size of 0 or past the end.
      const size_t end = bytes.size();
      const size_t frame = size_t(channels) * 2;
      samples.clear();
      for (size_t p = at + 8; p + frame <= end; p += frame)
        samples.push_back(int16_t(Le16(bytes, p)) / 32768.0);
      return true;
    }
    // Chunks are padded to an even size, so a chunk of size 5 moves at on by 14 bytes.
    at += 8 + size + (size & 1);
  }
  return false;
}

std::vector<double> ReadRawChannel(const std::string& path, int channels)
{
  const std::string bytes = ReadFileBytes(path);
  std::vector<double> samples;
  // Each frame gives its first channel's sample; a channel count below 1 is read as 1.
  const size_t frame = size_t(std::max(channels, 1)) * 2;
  for (size_t at = 0; at + frame <= bytes.size(); at += frame)
  {
    int16_t sample = 0;
    std::memcpy(&sample, bytes.data() + at, 2);
    samples.push_back(sample / 32768.0);
  }
  return samples;
}

std::vector<double> LoudToneFrequencies(const std::vector<double>& samples, int rate, double windowSeconds,
                                        double threshold)
{
  std::vector<double> frequencies;
  const size_t window = size_t(windowSeconds * rate);
  if (window < 2 || rate <= 0)
    return frequencies;
  // Windows do not overlap, and a partial window at the end is dropped.
  for (size_t start = 0; start + window <= samples.size(); start += window)
  {
    double sum = 0;
    int crossings = 0;
    for (size_t i = start; i < start + window; ++i)
    {
      sum += samples[i] * samples[i];
      if (i > start && (samples[i - 1] < 0) != (samples[i] < 0))
        ++crossings;
    }
    // Only a window whose RMS is above threshold gives a frequency. A tone crosses zero twice per
    // period, so 88 crossings in 0.1 s give 440 Hz.
    if (std::sqrt(sum / double(window)) > threshold)
      frequencies.push_back(crossings / 2.0 / windowSeconds);
  }
  return frequencies;
}

double ToneAmplitude(const std::vector<double>& samples, int rate, double frequency, double windowSeconds)
{
  const size_t window = size_t(windowSeconds * rate);
  if (window < 2 || rate <= 0)
    return 0;
  // A Hann window keeps the leak of a tone into frequencies a few bins
  // away (the next speech tone) far below the tone itself; it halves the
  // measured amplitude, which the result makes up for.
  std::vector<double> hann(window);
  for (size_t i = 0; i < window; ++i)
    hann[i] = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(window - 1));
  // Goertzel's coefficient for the asked frequency: 2·cos(2πf/rate).
  const double coefficient = 2 * std::cos(2 * M_PI * frequency / rate);
  double strongest = 0;
  // Windows overlap by half, and the strongest one is reported.
  for (size_t start = 0; start + window <= samples.size(); start += window / 2)
  {
    double s1 = 0;
    double s2 = 0;
    for (size_t i = 0; i < window; ++i)
    {
      const double s0 = samples[start + i] * hann[i] + coefficient * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    // This is the squared magnitude at the frequency. Clamping at 0 keeps rounding from giving
    // sqrt a negative number.
    const double power = std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2);
    // 2·√power/window would be the amplitude of an unwindowed sine; doubling it again makes up for
    // the Hann window's halving.
    strongest = std::max(strongest, 4 * std::sqrt(power) / double(window));
  }
  return strongest;
}
