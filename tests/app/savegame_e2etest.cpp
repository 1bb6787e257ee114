// The savegame option of the command line: the built brdplayer runs on the
// packed sample game in an X server of its own with -s 0; a savegame00.dat
// written by the player's own save code is restored, a missing or damaged
// one leaves the game to start from its beginning with a warning; savegames
// whose script variables are damaged are restored with one warning each,
// and the game goes on.
#include "app/h_game_control.h"
#include "app/m_savegame.h"
#include "data/brindlemar_game.h"
#include "files/memory_buffer.h"
#include "files/xml_writer.h"
#include "graphics/picture_io.h"
#include "support/app/sample_game_copy.h"
#include "support/app/script_variable_rows.h"
#include "support/graphics/picture_fixtures.h"
#include "support/graphics/recording_graphics.h"
#include "support/process.h"
#include "support/test_paths.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using namespace std::chrono_literals;

const std::string kWarning = "could not be loaded. The game starts from the beginning.";

class SavegameOption : public testing::Test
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
  ~SavegameOption() override
  {
    if (fPlayer > 0)
    {
      kill(fPlayer, SIGKILL);
      waitpid(fPlayer, nullptr, 0);
    }
  }

  std::string GameFolder() const { return fHome.Path() + "/data/Brindlemar/Sample"; }
  std::string Log() const { return ReadFileBytes(GameFolder() + "/messages.log"); }

  // Starts the player windowed at the level info with -s 0, without the
  // intro movie (the game's settings say no), so the savegame is restored as
  // soon as the game has loaded.
  void Start(const TXServer& server)
  {
    RunShell("mkdir -p " + ShellQuote(fHome.File("run")) + " " + ShellQuote(GameFolder()));
    WriteFileBytes(GameFolder() + "/config.ini", "Intro = No\n");
    const std::vector<std::string> arguments{BinaryPath("brdplayer"),       "-w", "-ll", "info", "-s", "0",
                                             packed->Path() + "/sample.brd"};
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

  // Waits for the loading-time line of start-up, then lets the game run a
  // second more.
  bool WaitUntilRunning()
  {
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end)
    {
      if (Log().find("Time needed for loading game: ") != std::string::npos)
      {
        std::this_thread::sleep_for(1s);
        return waitpid(fPlayer, nullptr, WNOHANG) == 0;
      }
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  // Ends the player with SIGTERM; true when it exits with 0 in the time.
  bool Stop(std::chrono::milliseconds timeout = 30s)
  {
    kill(fPlayer, SIGTERM);
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + timeout;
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

  // savegame00.dat of the sample game, written by the save code in this
  // process from the game's start. The change, when given, is made to the
  // game data after the rows for the save were prepared; the damage, when
  // given, changes the game state's document before it goes into the file.
  void WriteSavegame(const std::function<void(TBrindlemar&)>& change = {},
                     const std::function<void(TMemoryBuffer&)>& damage = {})
  {
    TRecordingGraphics graphics;
    TPictureIO screen;
    screen.Load(wxFileName(wxString::FromUTF8(SourcePath("games/sample/pictures/hall.png"))),
                LOAD_MODE_PIXELS_ONLY);
    graphics.SetScreenPicture(&screen);
    TSampleGameCopy game;
    THGameControl control;
    TSampleScripting scripting;
    ASSERT_TRUE(game.Load(control));
    control.SetSavegameFolder(wxString::FromUTF8(GameFolder() + "/Savegames"));
    control.EnterStartScene();
    control.PrepareSaveData();
    if (change)
      change(*control.GetGameData());
    TXMLStringWriter writer;
    writer.SetFileName(wxFileName("bmt_savedata.xml"));
    ASSERT_TRUE(control.GetGameData()->WriteSaveGame(writer));
    if (damage)
      damage(writer.GetBuffer());
    TMSavegame slot(false, 0, 160, 120);
    ASSERT_TRUE(slot.WriteFile(writer));
    graphics.SetScreenPicture(nullptr);
  }

  // Starts the player in the server and waits until the game runs.
  void StartAndWaitUntilRunning(const TXServer& server)
  {
    ASSERT_FALSE(server.Display().empty());
    Start(server);
    ASSERT_TRUE(WaitUntilRunning()) << ReadFileBytes(fHome.File("out"));
  }

  // Restores the damaged savegame with -s 0: the player goes on, writes the
  // warning once and keeps its log small, and ends at once on SIGTERM.
  void ExpectRestoredWithOneWarning(const std::function<void(TBrindlemar&)>& damage,
                                    const std::string& warning)
  {
    ASSERT_NO_FATAL_FAILURE(WriteSavegame(damage));
    TXServer server;
    ASSERT_NO_FATAL_FAILURE(StartAndWaitUntilRunning(server));
    const std::string log = Log();
    const size_t first = log.find(warning);
    EXPECT_NE(first, std::string::npos) << log.substr(0, 100000);
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos);
    EXPECT_LT(log.size(), 1000000u);
    EXPECT_TRUE(Stop(1s));
  }

  static TTempDir* packed;
  TTempDir fHome;
  pid_t fPlayer = -1;
};

TTempDir* SavegameOption::packed = nullptr;

} // namespace

TEST_F(SavegameOption, AMissingSavegameStartsTheGameFromItsBeginning)
{
  TXServer server;
  ASSERT_NO_FATAL_FAILURE(StartAndWaitUntilRunning(server));
  EXPECT_NE(Log().find(kWarning), std::string::npos);
  EXPECT_TRUE(Stop());
}

TEST_F(SavegameOption, TheSavegameIsRestored)
{
  ASSERT_NO_FATAL_FAILURE(WriteSavegame());
  TXServer server;
  ASSERT_NO_FATAL_FAILURE(StartAndWaitUntilRunning(server));
  const std::string log = Log();
  EXPECT_EQ(log.find(kWarning), std::string::npos) << log;
  // The savegame's document was read after the game had loaded.
  const size_t loaded = log.find("Time needed for loading game: ");
  EXPECT_NE(log.find("Serialization finished", loaded), std::string::npos) << log;
  EXPECT_TRUE(Stop());
}

TEST_F(SavegameOption, AScriptVariableLuaRefusesIsSkipped)
{
  ExpectRestoredWithOneWarning(
      [](TBrindlemar& game)
      {
        const TBrindlemarObject table = AddScriptVariableRow(game, TBrindlemarObject(), "scores", 4, 5);
        AddScriptVariableRow(game, table, "nan", 3, 3, "1");
        AddScriptVariableRow(game, table, "1", 3, 3, "10");
      },
      "The script variable 'scores.nan' of the savegame is not restored: table index is NaN");
}

TEST_F(SavegameOption, ScriptTablesThatListEachOtherAreRestoredOnce)
{
  // Twelve tables, each listing the next one eight times.
  ExpectRestoredWithOneWarning([](TBrindlemar& game) { AddScriptTableChain(game, "chain", 12, 8); },
                               "of the savegame is nested too deeply; its entries are not restored.");
}

// A savegame whose document was damaged: a byte that is no UTF-8 in the
// game object's tag. The parser library's report is logged with its text,
// and the game starts from its beginning.
TEST_F(SavegameOption, ADamagedSavegameIsReportedWithTheParsersMessage)
{
  const auto damage = [](TMemoryBuffer& document)
  {
    const std::string text(reinterpret_cast<const char*>(document.GetData()), document.GetLength());
    const size_t tag = text.find("<T116 ");
    ASSERT_NE(tag, std::string::npos);
    document.GetData()[tag + 5] = 0xff;
  };
  ASSERT_NO_FATAL_FAILURE(WriteSavegame({}, damage));
  TXServer server;
  ASSERT_NO_FATAL_FAILURE(StartAndWaitUntilRunning(server));
  const std::string log = Log();
  EXPECT_NE(log.find(kWarning), std::string::npos) << log;
  EXPECT_TRUE(std::regex_search(
      log, std::regex(": Error: XML parser: line [0-9]+, column [0-9]+: Couldn't find end of Start Tag "
                      "T116\\\\377T12\n")))
      << log;
  EXPECT_TRUE(Stop());
}
