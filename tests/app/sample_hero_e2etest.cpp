// End-to-end test of the sample game's hero: the player runs on the packed
// sample game in an X server of its own, and screenshots of its window show
// the hero's standing picture where he starts, a walk picture while he
// walks to a clicked point of the floor, and his standing picture facing
// the way he walked once he has arrived.
#include "support/graphics/picture_fixtures.h"
#include "support/process.h"
#include "support/test_paths.h"
#include "support/test_skip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using namespace std::chrono_literals;

constexpr auto kHeroTimeout = 30s;

// A child process, killed when it is still running at the end.
class TProcess
{
public:
  // Runs the program with the environment variables added (NAME=value);
  // stdin, stdout and stderr go to /dev/null, or fd 3 to the pipe given.
  TProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
           const std::string& folder, int fd3 = -1)
  {
    fPid = fork();
    if (fPid != 0)
      return;
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (fd3 >= 0)
      dup2(fd3, 3);
    for (const std::string& entry : environment)
      putenv(const_cast<char*>(entry.c_str()));
    if (!folder.empty() && chdir(folder.c_str()) != 0)
      _exit(126);
    std::vector<char*> args;
    for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  ~TProcess()
  {
    if (fPid > 0 && !fEnded)
    {
      kill(fPid, SIGKILL);
      waitpid(fPid, nullptr, 0);
    }
  }
  pid_t Pid() const { return fPid; }
  // Signals the process and waits for its exit status; -1 when it did not
  // exit by itself in time.
  int Terminate()
  {
    kill(fPid, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + kHeroTimeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < end)
    {
      if (waitpid(fPid, &status, WNOHANG) == fPid)
      {
        fEnded = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }

private:
  pid_t fPid = -1;
  bool fEnded = false;
};

// Whether a picture of the sample game shows at (x, y) of the window: every
// opaque pixel of the picture equals the screen's there, but for at most
// the number of misses allowed (a capture may catch a buffer swap).
bool ShowsAt(const TRgbaImage& screen, const TRgbaImage& picture, int x, int y, int allowedMisses = 0)
{
  int misses = 0;
  for (int py = 0; py < picture.height; ++py)
    for (int px = 0; px < picture.width; ++px)
    {
      const uint32_t pixel = picture.At(px, py);
      if ((pixel >> 24) != 0xff)
        continue;
      if (x + px >= screen.width || y + py >= screen.height ||
          (screen.At(x + px, y + py) & 0xffffff) != (pixel & 0xffffff))
        if (++misses > allowedMisses)
          return false;
    }
  return true;
}

// Whether the picture shows anywhere with its top left in the rectangle,
// a tenth of its pixels allowed to differ.
bool ShowsWithin(const TRgbaImage& screen, const TRgbaImage& picture, int x0, int y0, int x1, int y1)
{
  const int allowed = picture.width * picture.height / 10;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (ShowsAt(screen, picture, x, y, allowed))
        return true;
  return false;
}

TRgbaImage Picture(const std::string& name)
{
  TRgbaImage image;
  EXPECT_TRUE(DecodePicture(SourcePath("games/sample/pictures/" + name + ".png"), image)) << name;
  return image;
}

} // namespace

TEST(SampleHero, StandsThenWalksToTheClickedFloorWithHisWalkPicturesAndStandsFacingThatWay)
{
  if (!RunShell("command -v Xvfb xdotool import xwininfo >/dev/null"))
    BRD_SKIP_TEST("Xvfb, xdotool, ImageMagick or xwininfo is not installed");
  TTempDir home;
  ASSERT_TRUE(RunShell(ShellQuote(SourcePath("games/sample/pack")) + " " + ShellQuote(BinaryPath("brdtool")) +
                       " " + ShellQuote(home.Path())));
  ASSERT_TRUE(
      RunShell("mkdir -p " + ShellQuote(home.Path() + "/run") + " " + ShellQuote(home.Path() + "/work")));

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  TProcess server({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                  {}, "", pipeFds[1]);
  close(pipeFds[1]);
  std::string display = ":";
  char c = 0;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
    display += c;
  close(pipeFds[0]);
  ASSERT_GT(display.size(), 1u);

  TProcess player({BinaryPath("brdplayer"), "-w", "-ll", "info", home.Path() + "/sample.brd"},
                  {"HOME=" + home.Path(), "XDG_DATA_HOME=" + home.Path() + "/data",
                   "XDG_RUNTIME_DIR=" + home.Path() + "/run", "DISPLAY=" + display, "LANG=C.UTF-8"},
                  home.Path() + "/work");
  const std::string x = "DISPLAY=" + display + " ";
  std::string window;
  const auto end = std::chrono::steady_clock::now() + kHeroTimeout;
  // The window once the game has loaded (the loading time is the last line
  // start-up logs at the level info).
  while (window.empty() && std::chrono::steady_clock::now() < end)
  {
    if (ReadFileBytes(home.Path() + "/data/Brindlemar/Sample/messages.log")
            .find("Time needed for loading game: ") == std::string::npos)
    {
      std::this_thread::sleep_for(100ms);
      continue;
    }
    const std::string tree = ShellOutput(x + "xwininfo -root -tree 2>/dev/null");
    if (const size_t at = tree.find("\"Vellmarch\""); at != std::string::npos)
    {
      const size_t line = tree.rfind('\n', at) + 1;
      window = tree.substr(line, tree.find(' ', tree.find_first_not_of(' ', line)) - line);
      window.erase(0, window.find_first_not_of(' '));
    }
    else
      std::this_thread::sleep_for(100ms);
  }
  ASSERT_FALSE(window.empty()) << "the player's window";

  const std::string shot = home.File("shot.png");
  TRgbaImage screen;
  const auto capture = [&]
  {
    return RunShell(x + "timeout 10 import -window " + window + " " + ShellQuote(shot)) &&
           DecodePicture(shot, screen);
  };
  // Captures until the check holds; false when it never did in time.
  const auto waitFor = [&](const auto& check, std::chrono::seconds timeout)
  {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until)
    {
      if (capture() && check())
        return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  };

  // The hero starts at (320, 400) facing the viewer; his feet are at the
  // bottom centre of his 32 x 64 pictures.
  const TRgbaImage standFront = Picture("hero_stand_front");
  const TRgbaImage standLeft = Picture("hero_stand_left");
  const TRgbaImage walkLeft[] = {Picture("hero_walk_left_1"), Picture("hero_walk_left_2")};
  ASSERT_TRUE(waitFor([&] { return ShowsAt(screen, standFront, 304, 336); }, kHeroTimeout))
      << "the standing picture facing the viewer";

  // A click on the floor at (100, 440), left of the fireflies, sends him
  // walking to the left for about two seconds.
  ASSERT_TRUE(RunShell(x + "xdotool mousemove --window " + window + " 100 440 sleep 0.2 click 1"));
  const bool walked = waitFor(
      [&]
      {
        for (const TRgbaImage& frame : walkLeft)
          if (ShowsWithin(screen, frame, 84, 336, 303, 376))
            return true;
        return false;
      },
      10s);
  EXPECT_TRUE(walked) << "a walk picture facing left on the way";

  EXPECT_TRUE(waitFor([&] { return ShowsAt(screen, standLeft, 84, 376); }, 10s))
      << "the standing picture facing left at the clicked point";
  EXPECT_FALSE(ShowsAt(screen, standFront, 304, 336));

  EXPECT_EQ(player.Terminate(), 0);
}
