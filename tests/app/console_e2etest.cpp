// End-to-end test of the debug console: the built brdplayer runs a copy of
// the sample game from its plain project file in an X server of its own;
// Tab opens the console (its command bar shows at the top of the window),
// and a PRINT SCENES line typed with real key presses and releases shows
// its reply on the blue output background below the bar.
#include "support/app/sample_game_copy.h"
#include "support/graphics/picture_fixtures.h"
#include "support/process.h"
#include "support/test_paths.h"
#include "support/test_skip.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using namespace std::chrono_literals;

// The rows of the column x whose pixel is blue-dominated, as the console's
// command bar (0xA00000 at 0.7) and output background (0xFF0000 at 0.6)
// make the scene pixels under them; the sample's sky is a paler blue.
int BlueRows(const TRgbaImage& screen, int x)
{
  int rows = 0;
  for (int y = 0; y < screen.height; ++y)
  {
    const uint32_t pixel = screen.At(x, y);
    const int red = int(pixel & 0xff);
    const int green = int((pixel >> 8) & 0xff);
    const int blue = int((pixel >> 16) & 0xff);
    if (blue >= 140 && blue > 2 * red && blue > 2 * green)
      ++rows;
  }
  return rows;
}

class ConsoleEndToEnd : public testing::Test
{
protected:
  ~ConsoleEndToEnd() override
  {
    if (fPlayer > 0)
    {
      kill(fPlayer, SIGKILL);
      waitpid(fPlayer, nullptr, 0);
    }
  }

  std::string Log() const { return ReadFileBytes(fHome.File("data/Brindlemar/Sample/messages.log")); }

  // Starts the player on the project file, without the intro movie (the
  // game's settings say no), so the hall shows once the game has loaded.
  void Start(const TXServer& server)
  {
    RunShell("mkdir -p " + ShellQuote(fHome.File("run")) + " " + ShellQuote(fHome.File("data/Brindlemar/Sample")));
    WriteFileBytes(fHome.File("data/Brindlemar/Sample/config.ini"), "Intro = No\n");
    const std::vector<std::string> arguments{BinaryPath("brdplayer"), "-w", "-ll", "info",
                                             fGame.ProjectFile()};
    const std::vector<std::string> environment{"HOME=" + fHome.Path(),
                                               "XDG_DATA_HOME=" + fHome.File("data"),
                                               "XDG_RUNTIME_DIR=" + fHome.File("run"),
                                               "DISPLAY=" + server.Display(),
                                               "LANG=C.UTF-8",
                                               "SDL_AUDIODRIVER=dummy",
                                               "ALSOFT_DRIVERS=null",
                                               "PATH=/usr/bin:/bin"};
    fPlayer = SpawnProgram(arguments, environment, fHome.Path(), fHome.File("out"));
  }

  // The player's window once the game has loaded; empty when it did not in
  // time.
  std::string WaitForWindow(const std::string& x)
  {
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end)
    {
      if (Log().find("Time needed for loading game: ") == std::string::npos)
      {
        std::this_thread::sleep_for(100ms);
        continue;
      }
      const std::string tree = ShellOutput(x + "xwininfo -root -tree 2>/dev/null");
      if (const size_t at = tree.find("\"Vellmarch\""); at != std::string::npos)
      {
        const size_t line = tree.rfind('\n', at) + 1;
        std::string window = tree.substr(line, tree.find(' ', tree.find_first_not_of(' ', line)) - line);
        window.erase(0, window.find_first_not_of(' '));
        return window;
      }
      std::this_thread::sleep_for(100ms);
    }
    return std::string();
  }

  // Ends the player with SIGTERM; true when it exits with 0.
  bool Stop()
  {
    kill(fPlayer, SIGTERM);
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end)
    {
      if (waitpid(fPlayer, &status, WNOHANG) == fPlayer)
      {
        fPlayer = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  TSampleGameCopy fGame;
  TTempDir fHome;
  pid_t fPlayer = -1;
};

} // namespace

TEST_F(ConsoleEndToEnd, TabOpensTheConsoleAndAPrintLineShowsItsReply)
{
  if (!RunShell("command -v Xvfb xdotool import xwininfo >/dev/null"))
    BRD_SKIP_TEST("Xvfb, xdotool, ImageMagick or xwininfo is not installed");
  TXServer server;
  ASSERT_FALSE(server.Display().empty());
  Start(server);
  const std::string x = "DISPLAY=" + server.Display() + " ";
  const std::string window = WaitForWindow(x);
  ASSERT_FALSE(window.empty()) << ReadFileBytes(fHome.File("out"));

  const std::string shot = fHome.File("shot.png");
  TRgbaImage screen;
  const auto capture = [&]
  {
    return RunShell(x + "timeout 10 import -window " + window + " " + ShellQuote(shot)) &&
           DecodePicture(shot, screen);
  };
  // Captures until the check holds; false when it never did in time.
  const auto waitFor = [&](const auto& check)
  {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until)
    {
      if (capture() && check())
        return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  };
  // A column right of the reply's texts ("Page 1/1" ends 10 pixels before
  // the right edge).
  const int column = 636;

  ASSERT_TRUE(capture());
  const int before = BlueRows(screen, column);
  ASSERT_TRUE(RunShell(x + "xdotool mousemove --window " + window + " 320 240 sleep 0.2 key Tab"));
  int bar = 0;
  ASSERT_TRUE(waitFor(
      [&]
      {
        bar = BlueRows(screen, column);
        return bar > before;
      }))
      << "the command bar";

  // After "PRINT " the target words pop up; "SCENES" completes the word and
  // closes the popup, so Return enters the line.
  // (type takes every further argument as text: Return is a command of
  // its own.)
  ASSERT_TRUE(RunShell(x + "xdotool type --delay 40 'PRINT SCENES'"));
  ASSERT_TRUE(RunShell(x + "xdotool sleep 0.2 key Return"));
  EXPECT_TRUE(waitFor([&] { return BlueRows(screen, column) >= bar + 20; }))
      << "the reply's background below the bar: " << BlueRows(screen, column) << " rows, bar " << bar;
  EXPECT_TRUE(Stop());
}
