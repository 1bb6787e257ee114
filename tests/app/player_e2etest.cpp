// End-to-end tests of the player: the built brdplayer runs on the packed
// sample game in an X server of its own (Xvfb), with its own home, data and
// run-time folders, and is ended with signals as a user's desktop would.
#include "support/graphics/picture_fixtures.h"
#include "support/process.h"
#include "support/test_paths.h"
#include "support/test_skip.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

using namespace std::chrono_literals;

constexpr auto kTimeout = 30s;

// Forks and executes a program with the environment and folder given;
// stdout and stderr go to the files given.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
            const std::string& folder, const std::string& outPath, const std::string& errPath)
{
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry)
  {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (environment.count(name) == 0 && name.rfind("XDG_", 0) != 0)
      entries.push_back(text);
  }
  for (const auto& [name, value] : environment)
    entries.push_back(name + "=" + value);
  const pid_t child = fork();
  if (child == 0)
  {
    std::vector<char*> args;
    for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& entry : entries)
      env.push_back(const_cast<char*>(entry.c_str()));
    env.push_back(nullptr);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (chdir(folder.c_str()) != 0)
      _exit(126);
    execve(args[0], args.data(), env.data());
    _exit(127);
  }
  return child;
}

struct TExit
{
  bool ended = false;
  int status = 0;

  bool Exited(int code) const { return ended && WIFEXITED(status) && WEXITSTATUS(status) == code; }
  bool Signalled(int signal) const { return ended && WIFSIGNALED(status) && WTERMSIG(status) == signal; }
};

TExit WaitFor(pid_t pid, std::chrono::milliseconds timeout)
{
  TExit result;
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end)
  {
    if (waitpid(pid, &result.status, WNOHANG) == pid)
    {
      result.ended = true;
      return result;
    }
    std::this_thread::sleep_for(20ms);
  }
  return result;
}

struct TWindow
{
  std::string id;
  int width = 0;
  int height = 0;
};

// The player's window as xwininfo lists it: id "Vellmarch": (...) WxH+X+Y.
bool FindWindow(const std::string& display, TWindow& window)
{
  const std::string tree = ShellOutput("DISPLAY=" + display + " xwininfo -root -tree 2>/dev/null");
  const size_t at = tree.find("\"Vellmarch\"");
  if (at == std::string::npos)
    return false;
  const size_t lineStart = tree.rfind('\n', at) + 1;
  const size_t lineEnd = tree.find('\n', at);
  const std::string line = tree.substr(lineStart, lineEnd - lineStart);
  char id[64] = {};
  if (std::sscanf(line.c_str(), " %63s", id) != 1)
    return false;
  const size_t sizeAt = line.find(')');
  if (sizeAt == std::string::npos ||
      std::sscanf(line.c_str() + sizeAt + 1, " %dx%d", &window.width, &window.height) != 2)
    return false;
  window.id = id;
  return true;
}

class Player : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    packed = new TTempDir();
    ASSERT_TRUE(RunShell(ShellQuote(SourcePath("games/sample/pack")) + " " +
                         ShellQuote(BinaryPath("brdtool")) + " " + ShellQuote(packed->Path())));
  }
  static void TearDownTestSuite()
  {
    delete packed;
    packed = nullptr;
  }

  void TearDown() override
  {
    for (pid_t pid : fRunning)
    {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  static std::string Game() { return packed->Path() + "/sample.brd"; }
  // The per-user folder of the sample game: configuration, log and dump.
  std::string GameFolder() const { return fHome.Path() + "/data/Brindlemar/Sample"; }
  std::string Working() const { return fHome.Path() + "/work"; }
  // The game's settings say no intro movie, so the hall shows as soon as the
  // game has loaded.
  void SkipIntro()
  {
    RunShell("mkdir -p " + ShellQuote(GameFolder()));
    WriteFileBytes(GameFolder() + "/config.ini", "Intro = No\n");
  }
  std::string Stderr(int run) const { return ReadFileBytes(fHome.File("err" + std::to_string(run))); }

  // Starts the player with the arguments (the program name is added).
  pid_t Start(const TXServer& server, std::vector<std::string> args)
  {
    return StartWith({{"DISPLAY", server.Display()}}, std::move(args));
  }
  // The same with further environment variables. With boundByPermissions
  // the player keeps to the files' permissions even where the tests run as
  // the superuser (its power to override them is dropped), so that a folder
  // without write permission is read-only for it.
  pid_t StartWith(const std::map<std::string, std::string>& variables, std::vector<std::string> args,
                  bool boundByPermissions = false)
  {
    if (!fFoldersMade)
    {
      RunShell("mkdir -p " + ShellQuote(Working()) + " " + ShellQuote(fHome.Path() + "/run"));
      fFoldersMade = true;
    }
    args.insert(args.begin(), BinaryPath("brdplayer"));
    if (boundByPermissions && geteuid() == 0)
      args.insert(args.begin(), {"/usr/bin/setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"});
    const int run = fRuns++;
    std::map<std::string, std::string> environment{{"HOME", fHome.Path()},
                                                   {"XDG_DATA_HOME", fHome.Path() + "/data"},
                                                   {"XDG_RUNTIME_DIR", fHome.Path() + "/run"},
                                                   {"LANG", "C.UTF-8"}};
    environment.insert(variables.begin(), variables.end());
    const pid_t pid = Spawn(args, environment, Working(), fHome.File("out" + std::to_string(run)),
                            fHome.File("err" + std::to_string(run)));
    fRunning.push_back(pid);
    return pid;
  }

  TExit Wait(pid_t pid, std::chrono::milliseconds timeout = kTimeout)
  {
    TExit result = WaitFor(pid, timeout);
    if (result.ended)
      std::erase(fRunning, pid);
    return result;
  }

  // Waits until the window is there and the game has loaded (the loading
  // time is the last line start-up logs at the level info).
  bool WaitUntilLoaded(const TXServer& server, TWindow& window)
  {
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    while (std::chrono::steady_clock::now() < end)
    {
      if (ReadFileBytes(GameFolder() + "/messages.log").find("Time needed for loading game: ") !=
              std::string::npos &&
          FindWindow(server.Display(), window))
        return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  // Whether StartWith can make a folder read-only for the player.
  static bool PermissionsCanBind() { return geteuid() != 0 || access("/usr/bin/setpriv", X_OK) == 0; }

  // Waits until the file holds the text.
  static bool WaitForText(const std::string& path, const std::string& text)
  {
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    while (std::chrono::steady_clock::now() < end)
    {
      if (ReadFileBytes(path).find(text) != std::string::npos)
        return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  static TTempDir* packed;
  TTempDir fHome;
  bool fFoldersMade = false;
  int fRuns = 0;
  std::vector<pid_t> fRunning;
};

TTempDir* Player::packed = nullptr;

} // namespace

// How often the text occurs in the text.
size_t Occurrences(const std::string& text, const std::string& part)
{
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

size_t Lines(const std::string& text)
{
  return size_t(std::count(text.begin(), text.end(), '\n'));
}

// The message names the file that was looked for: a relative path is
// looked up in the player's folder.
TEST_F(Player, AMissingGameFileEndsWithExitCode1AndTheMessage)
{
  TXServer server("640x480x24");
  ASSERT_FALSE(server.Display().empty());
  const std::string missing = fHome.Path() + "/missing.brd";
  const struct
  {
    std::string given;
    std::string named;
  } cases[] = {
      {missing, missing},
      {"missing.brd", BinaryPath("missing.brd")},
  };
  for (size_t run = 0; run < std::size(cases); ++run)
  {
    SCOPED_TRACE(cases[run].given);
    const TExit result = Wait(Start(server, {"-w", cases[run].given}));
    EXPECT_TRUE(result.Exited(1)) << result.status;
    const std::string err = Stderr(int(run));
    EXPECT_NE(err.find("Error: Loading game from file '" + cases[run].named + "' failed!\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Error: Init failed, could not load game\n"), std::string::npos) << err;
  }
}

TEST_F(Player, ALongOptionWithoutANameEndsWithTheUsageAndExitCode1)
{
  TXServer server("640x480x24");
  ASSERT_FALSE(server.Display().empty());
  const std::vector<std::string> words{"--=x", "--/"};
  for (size_t run = 0; run < words.size(); ++run)
  {
    const TExit result = Wait(Start(server, {"-w", words[run], Game()}));
    EXPECT_TRUE(result.Exited(1)) << words[run] << " " << result.status;
    const std::string err = Stderr(int(run));
    EXPECT_NE(err.find("Option '" + words[run] + "' has no name.\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Usage: "), std::string::npos) << err;
    EXPECT_EQ(err.find("assert"), std::string::npos) << err;
  }
}

// The command line is read before SDL starts: with a video driver SDL does
// not have, the usage of a mistyped option still comes first.
TEST_F(Player, AMistypedOptionShowsTheUsageBeforeSDLStarts)
{
  const TExit result = Wait(StartWith({{"DISPLAY", ""}, {"SDL_VIDEODRIVER", "nonexistent"}}, {"--help"}));
  EXPECT_TRUE(result.Exited(1)) << result.status;
  const std::string err = Stderr(0);
  const size_t usage = err.find("Usage: ");
  const size_t sdl = err.find("Error: Unable to open SDL: ");
  ASSERT_NE(usage, std::string::npos) << err;
  ASSERT_NE(sdl, std::string::npos) << err;
  EXPECT_LT(usage, sdl) << err;
}

TEST_F(Player, AStartThatFailsLeavesConfigIniAlone)
{
  TXServer server("640x480x24");
  RunShell("mkdir -p " + ShellQuote(Working()));
  const std::string config = "File = /nowhere/game.brd\r\nMusicVolume = 7\r\n";
  WriteFileBytes(Working() + "/config.ini", config);
  fFoldersMade = false;
  const TExit result = Wait(Start(server, {}));
  EXPECT_TRUE(result.Exited(1)) << result.status;
  EXPECT_NE(Stderr(0).find("Loading game from file '/nowhere/game.brd' failed!"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(Working() + "/config.ini"), config);
}

TEST_F(Player, BannerLoadTimeWindowScreenshotAndSecondInstance)
{
  TXServer server("1280x1024x24");
  SkipIntro();
  const pid_t player = Start(server, {"-w", "-ll", "info", Game()});
  TWindow window;
  ASSERT_TRUE(WaitUntilLoaded(server, window)) << Stderr(0);

  const std::string log = ReadFileBytes(GameFolder() + "/messages.log");
  EXPECT_NE(log.find(": Vellmarch (1.0): 3.7.1 (Build date: Sep 23 2012, Build 1150, BuildNr 2)\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(": Time needed for preloading game: "), std::string::npos) << log;
  EXPECT_EQ(window.width, 640);
  EXPECT_EQ(window.height, 480);

  // When loading has finished the start scene replaces the loading screen:
  // the window shows the hall's picture, not the loading picture.
  TRgbaImage hall;
  TRgbaImage loading;
  ASSERT_TRUE(DecodePicture(SourcePath("games/sample/pictures/hall.png"), hall));
  ASSERT_TRUE(DecodePicture(SourcePath("games/sample/pictures/loading.png"), loading));
  const std::vector<std::pair<int, int>> points = {{5, 5}, {320, 200}, {630, 470}, {62, 392}, {150, 410}};
  const std::string shot = fHome.File("shot.png");
  TRgbaImage screen;
  const auto end = std::chrono::steady_clock::now() + kTimeout;
  bool showsHall = false;
  while (!showsHall && std::chrono::steady_clock::now() < end)
  {
    ASSERT_TRUE(
        RunShell("DISPLAY=" + server.Display() + " import -window " + window.id + " " + ShellQuote(shot)));
    ASSERT_TRUE(DecodePicture(shot, screen));
    ASSERT_EQ(screen.width, 640);
    ASSERT_EQ(screen.height, 480);
    showsHall = true;
    for (const auto& [x, y] : points)
      showsHall = showsHall && (screen.At(x, y) & 0xffffff) == (hall.At(x, y) & 0xffffff);
    if (!showsHall)
      std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(showsHall) << "the start scene replaces the loading screen";
  for (const auto& [x, y] : points)
  {
    EXPECT_EQ(screen.At(x, y) & 0xffffff, hall.At(x, y) & 0xffffff) << x << "," << y;
    EXPECT_NE(screen.At(x, y) & 0xffffff, loading.At(x, y) & 0xffffff) << x << "," << y;
  }

  // A second copy for the same user returns at once.
  const auto before = std::chrono::steady_clock::now();
  const TExit second = Wait(Start(server, {"-w", Game()}), 10s);
  EXPECT_TRUE(second.Exited(255)) << second.status;
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
  TWindow still;
  EXPECT_TRUE(FindWindow(server.Display(), still));

  kill(player, SIGTERM);
  EXPECT_TRUE(Wait(player).Exited(0));
}

TEST_F(Player, TheWindowHasTheDecidedSizeForEachResolutionMode)
{
  struct TCase
  {
    std::string screen;
    std::vector<std::string> args;
    int width;
    int height;
    std::string warning;
  };
  const std::vector<TCase> cases = {
      {"1280x1024x24", {"-w"}, 640, 480, ""},
      {"1280x1024x24", {"-w", "-r", "800x600"}, 800, 600, ""},
      {"1280x1024x24",
       {"-w", "-r", "desktop"},
       640,
       480,
       "Warning: The command line parameter 'resolution' can only be used in fullscreen mode. Parameter is "
       "ignored."},
      {"1280x1024x24", {}, 640, 480, ""},
      {"1920x1080x24", {}, 1920, 1080, ""},
      {"1280x1024x24", {"-r", "desktop"}, 1280, 1024, ""},
      {"1920x1080x24", {"-r", "game"}, 640, 480, ""},
      // A size the window cannot take: the game's own size.
      {"1280x1024x24",
       {"-w", "-r", "0x0"},
       640,
       480,
       "Warning: The window size '0x0' cannot be used. The game's size (640x480) is used instead."},
      {"1280x1024x24",
       {"-r", "800x00"},
       640,
       480,
       "Warning: The window size '800x00' cannot be used. The game's size (640x480) is used instead."},
  };
  SkipIntro();
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.screen + (c.args.empty() ? std::string() : " " + c.args.back()));
    TXServer server(c.screen);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-ll", "info", Game()});
    RunShell("rm -f " + ShellQuote(GameFolder() + "/messages.log"));
    const int run = fRuns;
    const pid_t player = Start(server, args);
    TWindow window;
    ASSERT_TRUE(WaitUntilLoaded(server, window)) << Stderr(run);
    EXPECT_EQ(window.width, c.width);
    EXPECT_EQ(window.height, c.height);
    if (!c.warning.empty())
    {
      EXPECT_NE(ReadFileBytes(GameFolder() + "/messages.log").find(c.warning), std::string::npos);
    }
    kill(player, SIGTERM);
    EXPECT_TRUE(Wait(player).Exited(0));
  }
}

TEST_F(Player, SigtermEndsCleanlyAndRewritesOnlyTheVolumeLines)
{
  TXServer server("1280x1024x24");
  RunShell("mkdir -p " + ShellQuote(GameFolder()));
  WriteFileBytes(GameFolder() + "/config.ini", "\xEF\xBB\xBF"
                                               "# my settings\r\n"
                                               "MusicVolume = 35\r\n"
                                               "Intro = No\r\n"
                                               "#SoundVolume = 20\r\n"
                                               "GlobalVolume=80\r\n"
                                               "Language = English\r\n");
  const pid_t player = Start(server, {"-w", "-ll", "info", Game()});
  TWindow window;
  ASSERT_TRUE(WaitUntilLoaded(server, window)) << Stderr(0);
  kill(player, SIGTERM);
  EXPECT_TRUE(Wait(player).Exited(0));
  EXPECT_EQ(ReadFileBytes(GameFolder() + "/config.ini"), "# my settings\n"
                                                         "Intro = No\n"
                                                         "#SoundVolume = 20\n"
                                                         "Language = English\n"
                                                         "MusicVolume = 35\n"
                                                         "SoundVolume = 100\n"
                                                         "SpeechVolume = 100\n"
                                                         "MovieVolume = 100\n"
                                                         "GlobalVolume = 80\n");
}

TEST_F(Player, SigsegvLeavesTheDumpTheLogLinesAndTheSignalStatus)
{
  TXServer server("1280x1024x24");
  const pid_t player = Start(server, {"-w", "-ll", "info", Game()});
  TWindow window;
  ASSERT_TRUE(WaitUntilLoaded(server, window)) << Stderr(0);
  kill(player, SIGSEGV);
  const TExit result = Wait(player);
  EXPECT_TRUE(result.Signalled(SIGSEGV)) << result.status;
  const std::string dump = ReadFileBytes(GameFolder() + "/bsplayer.dmp");
  EXPECT_EQ(dump.rfind("Brindlemar crash dump\nApplication: bsplayer\nSignal: 11 (SIGSEGV)\n", 0), 0u)
      << dump;
  const std::string log = ReadFileBytes(GameFolder() + "/messages.log");
  EXPECT_NE(log.find(": Error: Abnormal program termination. Saved dump file to '" + GameFolder() +
                     "/bsplayer.dmp'\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(": Error: Executable: Brindlemar 3.7.1 (Build date: Sep 23 2012, Build 1150)\n"),
            std::string::npos)
      << log;
}

TEST_F(Player, ClickingAnObjectRunsItsAction)
{
  if (!RunShell("command -v xdotool >/dev/null"))
    BRD_SKIP_TEST("xdotool is not installed");
  TXServer server("1280x1024x24");
  SkipIntro();
  const pid_t player = Start(server, {"-w", "-ll", "info", Game()});
  TWindow window;
  ASSERT_TRUE(WaitUntilLoaded(server, window)) << Stderr(0);
  const std::string click =
      "DISPLAY=" + server.Display() + " xdotool mousemove --window " + window.id + " %d %d sleep 0.2 click 1";
  const auto clickAt = [&](int x, int y)
  {
    char command[512];
    std::snprintf(command, sizeof command, click.c_str(), x, y);
    return RunShell(command);
  };

  // A click on the floor sends the hero walking; the game goes on.
  ASSERT_TRUE(clickAt(560, 440));
  EXPECT_FALSE(Wait(player, 1500ms).ended);

  // The exit sign's action (a left click that acts at once) quits the
  // game.
  ASSERT_TRUE(clickAt(70, 45));
  EXPECT_TRUE(Wait(player).Exited(0));
}

TEST_F(Player, TheCommandBarAndTheInventoryAreDrawnAndAPickedItemFollowsTheMouse)
{
  if (!RunShell("command -v xdotool >/dev/null"))
    BRD_SKIP_TEST("xdotool is not installed");
  TXServer server("1280x1024x24");
  const pid_t player = Start(server, {"-w", "-ll", "info", Game()});
  TWindow window;
  ASSERT_TRUE(WaitUntilLoaded(server, window)) << Stderr(0);

  TRgbaImage commands;
  TRgbaImage inventory;
  TRgbaImage highlight;
  TRgbaImage key;
  ASSERT_TRUE(DecodePicture(SourcePath("games/sample/pictures/commands.png"), commands));
  ASSERT_TRUE(DecodePicture(SourcePath("games/sample/pictures/inventory.png"), inventory));
  ASSERT_TRUE(DecodePicture(SourcePath("games/sample/pictures/highlight.png"), highlight));
  ASSERT_TRUE(DecodePicture(SourcePath("games/sample/pictures/key.png"), key));
  ASSERT_EQ(highlight.At(2, 18) >> 24, 0xffu) << "an opaque pixel of the highlight's frame";
  ASSERT_EQ(key.At(16, 16) >> 24, 0xffu) << "an opaque pixel at the key's centre";
  const uint32_t keyColour = key.At(16, 16) & 0xffffff;
  const uint32_t frameColour = highlight.At(2, 18) & 0xffffff;

  const std::string shot = fHome.File("shot.png");
  TRgbaImage screen;
  const auto capture = [&]
  {
    return RunShell("DISPLAY=" + server.Display() + " import -window " + window.id + " " +
                    ShellQuote(shot)) &&
           DecodePicture(shot, screen);
  };
  // The command bar stands at (180, 440), the inventory at (400, 10); the
  // key sits centred in the first slot, (24, 3) to (66, 45); "Walk", the
  // default command, is framed as the active one.
  const auto panelsShown = [&]
  {
    return (screen.At(185, 445) & 0xffffff) == (commands.At(5, 5) & 0xffffff) &&
           (screen.At(402, 12) & 0xffffff) == (inventory.At(2, 2) & 0xffffff) &&
           (screen.At(445, 34) & 0xffffff) == keyColour;
  };
  const auto end = std::chrono::steady_clock::now() + kTimeout;
  bool shown = false;
  while (!shown && std::chrono::steady_clock::now() < end)
  {
    ASSERT_TRUE(capture());
    shown = panelsShown();
    if (!shown)
      std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(shown) << "the command bar and the inventory with the key";
  EXPECT_EQ(screen.At(182, 458) & 0xffffff, frameColour) << "Walk is active";
  EXPECT_NE(screen.At(300, 250) & 0xffffff, keyColour);

  // "Use" picks the key up as the cursor; it follows the mouse.
  const std::string xdotool = "DISPLAY=" + server.Display() + " xdotool ";
  ASSERT_TRUE(RunShell(xdotool + "mousemove --window " + window.id + " 355 458 sleep 0.3 click 1 sleep 0.3"));
  ASSERT_TRUE(RunShell(xdotool + "mousemove --window " + window.id + " 445 34 sleep 0.3 click 1 sleep 0.3"));
  ASSERT_TRUE(RunShell(xdotool + "mousemove --window " + window.id + " 300 250 sleep 0.5"));
  bool follows = false;
  const auto second = std::chrono::steady_clock::now() + 10s;
  while (!follows && std::chrono::steady_clock::now() < second)
  {
    ASSERT_TRUE(capture());
    follows = (screen.At(300, 250) & 0xffffff) == keyColour;
    if (!follows)
      std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(follows) << "the held key is drawn centred on the mouse";
  EXPECT_EQ(screen.At(322, 458) & 0xffffff, frameColour) << "Use is active";
  EXPECT_NE(screen.At(182, 458) & 0xffffff, frameColour) << "Walk is no longer active";

  kill(player, SIGTERM);
  EXPECT_TRUE(Wait(player).Exited(0));
}

TEST_F(Player, TheGamesCursorFollowsTheMouseWithItsActiveLookOverTheDoor)
{
  if (!RunShell("command -v xdotool >/dev/null"))
    BRD_SKIP_TEST("xdotool is not installed");
  TXServer server("1280x1024x24");
  SkipIntro();
  const pid_t player = Start(server, {"-w", "-ll", "info", Game()});
  TWindow window;
  ASSERT_TRUE(WaitUntilLoaded(server, window)) << Stderr(0);

  // The cursor "Pointer" draws its tip at the mouse: a point inside the
  // arrow, 3 right of and 10 below the tip, shows the look's colour.
  TRgbaImage active;
  TRgbaImage inactive;
  ASSERT_TRUE(DecodePicture(SourcePath("games/sample/pictures/pointer_active.png"), active));
  ASSERT_TRUE(DecodePicture(SourcePath("games/sample/pictures/pointer.png"), inactive));
  ASSERT_EQ(active.At(3, 10) >> 24, 0xffu);
  ASSERT_EQ(inactive.At(3, 10) >> 24, 0xffu);
  ASSERT_NE(active.At(3, 10) & 0xffffff, inactive.At(3, 10) & 0xffffff);

  const std::string shot = fHome.File("cursor.png");
  const auto showsAt = [&](int x, int y, const TRgbaImage& look)
  {
    if (!RunShell("DISPLAY=" + server.Display() + " xdotool mousemove --window " + window.id + " " +
                  std::to_string(x) + " " + std::to_string(y)))
      return false;
    const auto end = std::chrono::steady_clock::now() + 10s;
    TRgbaImage screen;
    while (std::chrono::steady_clock::now() < end)
    {
      if (RunShell("DISPLAY=" + server.Display() + " import -window " + window.id + " " + ShellQuote(shot)) &&
          DecodePicture(shot, screen) && (screen.At(x + 3, y + 10) & 0xffffff) == (look.At(3, 10) & 0xffffff))
        return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  };
  // Over the hall's door, an object with an action: the active look; on the
  // bare wall left of it the inactive look; back over the door.
  EXPECT_TRUE(showsAt(300, 200, active));
  EXPECT_TRUE(showsAt(200, 200, inactive));
  EXPECT_TRUE(showsAt(330, 150, active));

  kill(player, SIGTERM);
  EXPECT_TRUE(Wait(player).Exited(0));
}

// A machine without a sound card: ALSA's default device names a card that
// is not there, and both the sound system and the movie player's audio go
// through ALSA. The intro movie plays without its sound, the game runs
// silently; the terminal and the log hold the movie's error and the sound
// system's warning, and nothing of the audio libraries.
TEST_F(Player, WithoutASoundDeviceTheTerminalAndTheLogHoldTwoLines)
{
  TXServer server("1280x1024x24");
  const std::string alsaConfig = fHome.File("no-card.conf");
  WriteFileBytes(alsaConfig, "pcm.!default {\n"
                             "  type hw\n"
                             "  card {\n"
                             "    @func card_inum\n"
                             "    card 7\n"
                             "  }\n"
                             "}\n");
  const pid_t player = StartWith({{"DISPLAY", server.Display()},
                                  {"ALSA_CONFIG_PATH", alsaConfig},
                                  {"ALSOFT_DRIVERS", "alsa"},
                                  {"SDL_AUDIODRIVER", "alsa"}},
                                 {"-w", Game()});
  const std::string logFile = GameFolder() + "/messages.log";
  const std::string noDevice = ": Warning: No sound device could be opened. The game runs without sound.\n";
  const std::string movie = ": Error: SDL_OpenAudio: ";
  // The sound system opens the device with the first sound after the intro.
  ASSERT_TRUE(WaitForText(logFile, noDevice)) << ReadFileBytes(logFile) << Stderr(0);
  kill(player, SIGTERM);
  EXPECT_TRUE(Wait(player).Exited(0));

  const std::string log = ReadFileBytes(logFile);
  const std::string terminal = ReadFileBytes(fHome.File("out0")) + Stderr(0);
  for (const std::string* text : {&log, &terminal})
  {
    EXPECT_EQ(Lines(*text), 2u) << *text;
    EXPECT_EQ(Occurrences(*text, movie), 1u) << *text;
    EXPECT_EQ(Occurrences(*text, noDevice), 1u) << *text;
  }
}

// "messages.log" in a folder the player may not write to, or a log file
// named on the command line in a folder that does not exist: one warning
// names the file and the reason, and every line reaches the terminal once.
TEST_F(Player, ALogFileThatCannotBeOpenedLeavesEachLineOnceOnTheTerminal)
{
  if (!PermissionsCanBind())
    BRD_SKIP_TEST("setpriv is not installed");
  TXServer server("1280x1024x24");
  SkipIntro();
  const struct
  {
    std::vector<std::string> options;
    std::string file;
    std::string reason;
  } cases[] = {
      {{}, GameFolder() + "/messages.log", "Permission denied"},
      {{"-lf", fHome.File("missing/player.log")},
       fHome.File("missing/player.log"),
       "No such file or directory"},
  };
  chmod(GameFolder().c_str(), 0555);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.file);
    const int run = fRuns;
    std::vector<std::string> args{"-w", "-ll", "info"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(Game());
    const pid_t player = StartWith({{"DISPLAY", server.Display()}}, args, true);
    const std::string err = fHome.File("err" + std::to_string(run));
    ASSERT_TRUE(WaitForText(err, ": Time needed for loading game: ")) << Stderr(run);
    kill(player, SIGTERM);
    EXPECT_TRUE(Wait(player).Exited(0));

    const std::string terminal = Stderr(run);
    EXPECT_EQ(Occurrences(terminal, ": Warning: The log file '" + c.file + "' could not be opened: " +
                                        c.reason + ". Messages go to the standard error stream.\n"),
              1u)
        << terminal;
    EXPECT_EQ(
        Occurrences(terminal, ": Vellmarch (1.0): 3.7.1 (Build date: Sep 23 2012, Build 1150, BuildNr 2)\n"),
        1u)
        << terminal;
    EXPECT_EQ(Occurrences(terminal, ": Time needed for loading game: "), 1u) << terminal;
    EXPECT_FALSE(std::filesystem::exists(c.file));
  }
  chmod(GameFolder().c_str(), 0755);
}

// A save into a savegame folder the player may not write to: the save's
// warning and a second one naming the file and the system's reason.
TEST_F(Player, ASaveIntoAReadOnlyFolderNamesTheFileAndTheReason)
{
  if (!RunShell("command -v xdotool >/dev/null"))
    BRD_SKIP_TEST("xdotool is not installed");
  if (!PermissionsCanBind())
    BRD_SKIP_TEST("setpriv is not installed");
  TXServer server("1280x1024x24");
  SkipIntro();
  const std::string savegames = GameFolder() + "/Savegames";
  RunShell("mkdir -p " + ShellQuote(savegames));
  chmod(savegames.c_str(), 0555);
  const pid_t player = StartWith({{"DISPLAY", server.Display()}}, {"-w", "-ll", "info", Game()}, true);
  TWindow window;
  ASSERT_TRUE(WaitUntilLoaded(server, window)) << Stderr(0);

  // Escape shows the menu; a click on its first savegame area saves there.
  TRgbaImage menu;
  ASSERT_TRUE(DecodePicture(SourcePath("games/sample/pictures/menu.png"), menu));
  const std::string xdotool = "DISPLAY=" + server.Display() + " xdotool ";
  const std::string shot = fHome.File("shot.png");
  const auto menuShows = [&]
  {
    TRgbaImage screen;
    if (!RunShell("DISPLAY=" + server.Display() + " import -window " + window.id + " " + ShellQuote(shot)) ||
        !DecodePicture(shot, screen))
      return false;
    for (const auto& [x, y] : {std::pair{5, 5}, {320, 40}, {630, 90}})
      if ((screen.At(x, y) & 0xffffff) != (menu.At(x, y) & 0xffffff))
        return false;
    return true;
  };
  // While the warden's greeting runs as a cutscene, Escape skips that
  // instead: it is pressed again until the menu shows.
  bool shown = false;
  for (int attempt = 0; attempt < 5 && !shown; ++attempt)
  {
    ASSERT_TRUE(RunShell(xdotool + "mousemove --window " + window.id + " 320 240 sleep 0.2 key Escape"));
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!shown && std::chrono::steady_clock::now() < end)
      shown = menuShows();
  }
  ASSERT_TRUE(shown) << "the menu";
  ASSERT_TRUE(RunShell(xdotool + "mousemove --window " + window.id + " 140 180 sleep 0.2 click 1"));

  const std::string logFile = GameFolder() + "/messages.log";
  ASSERT_TRUE(WaitForText(logFile, ": Warning: SaveGame: Write to disk failed\n")) << ReadFileBytes(logFile);
  const std::string log = ReadFileBytes(logFile);
  EXPECT_NE(log.find(": Warning: SaveGame: Could not write the file '" + savegames +
                     "/savegame00.dat': Permission denied\n"),
            std::string::npos)
      << log;
  EXPECT_FALSE(std::filesystem::exists(savegames + "/savegame00.dat"));
  kill(player, SIGTERM);
  EXPECT_TRUE(Wait(player).Exited(0));
  chmod(savegames.c_str(), 0755);
}
