// The player's script commands through Lua with a game control: the checks
// each command makes and their messages, volumes, Steam without a client
// library, the browser opener's argument array (with a stand-in opener on
// PATH), and every command's help texts against a golden file.
#include "scripting/player_commands.h"

#include "app/h_game_control.h"
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "mmedialib/sound_interface.h"
#include "platform/log.h"
#include "scripting/command.h"
#include "scripting/lua_host.h"
#include "support/graphics/recording_graphics.h"
#include "support/test_paths.h"
#include "support/scripting/lua_script.h"

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

// The commands whose help the last test writes, in the order they appear in the golden file. A
// name that FindCommandSyntax does not know stops that test.
const char* const COMMAND_NAMES[] = {"getObject",
                                     "getTime",
                                     "startAction",
                                     "stopAction",
                                     "startAnimation",
                                     "stopAnimation",
                                     "getVolume",
                                     "setVolume",
                                     "getCursorPos",
                                     "setCursorPos",
                                     "createScreenshot",
                                     "registerEventHandler",
                                     "registerHookFunction",
                                     "getSteamStat",
                                     "setSteamStat",
                                     "resetSteamStats",
                                     "getSteamAchievement",
                                     "setSteamAchievement",
                                     "startDefaultBrowser",
                                     "getProperty"};

// A renderer whose viewport a test sets.
class TViewportGraphics : public TRecordingGraphics
{
public:
  // Writes the base renderer's viewport directly, so a test can change the rectangle that ToScreen
  // maps into between two conversions.
  void SetTestViewport(const TRect& viewport) { fViewport = viewport; }
};

class PlayerCommands : public testing::Test
{
protected:
  // Members are built before the constructor body runs, so the commands are registered while
  // fControl already exists.
  PlayerCommands() { RegisterPlayerCommands(nullptr, wxString()); }
  // The destructor body runs before fControl is destroyed, so the commands shut down while the
  // control still exists.
  ~PlayerCommands() override { ShutdownPlayerCommands(); }

  // "ok" or the error the script raised.
  std::string Try(const std::string& script) { return TryLuaScript(script); }
  // Gives the expression's value as text, compared with strings such as "true", "-1" or "0".
  std::string Eval(const std::string& expression) { return EvalLuaExpression(expression); }
  // The script's error must end with "Failed to execute command <name>",
  // after the given warning or error.
  void ExpectFailure(const std::string& script, const std::string& command, const std::string& message)
  {
    // The capture starts before the script, so whatever the command logs while running is in it.
    TLogCapture log;
    const std::string error = Try(script);
    const std::string expected = "Failed to execute command " + command;
    // The size guard keeps compare from getting a start position that wraps below zero when the
    // error is shorter than the expected ending.
    EXPECT_TRUE(error.size() >= expected.size() &&
                error.compare(error.size() - expected.size(), expected.size(), expected) == 0)
        << script << ": " << error;
    // The reason is looked for in the captured log, and the raised error only for its ending.
    EXPECT_TRUE(log.Has(message)) << script << " logged " << testing::PrintToString(log.GetTexts());
  }

  THGameControl fControl;
};

} // namespace

TEST_F(PlayerCommands, ChecksOfTheCommandsFailWithTheirMessages)
{
  struct TCase
  {
    const char* script;
    const char* command;
    const char* message;
  };
  // Besides refused values, the names 'Platform', 'mainloop' and 'getactionText' differ only in
  // case from names that the tests below accept, so the name checks are case-sensitive.
  for (const TCase& c : {
           TCase{"getVolume(7)", "getVolume", "Invalid sound type 7."},
           TCase{"setVolume(-1, 5)", "setVolume", "Invalid sound type -1."},
           TCase{"setVolume(1, 101)", "setVolume", "Invalid volume 101. Volume must be between 0 and 100."},
           TCase{"getProperty('Platform')", "getProperty", "Unsupported property 'Platform'."},
           TCase{"createScreenshot('shot.jpg')", "createScreenshot",
                 "Screenshot can only be saved to a file with .png file extension."},
           TCase{"createScreenshot('')", "createScreenshot", "'' is not a valid path."},
           TCase{"createScreenshot('shot.png', {flags = true, clear = true})", "createScreenshot",
                 "When the flag 'clear' is specified the 'saveTo' Parameter is not allowed."},
           TCase{"registerEventHandler('mainloop', 'f')", "registerEventHandler",
                 "Unsupported event 'mainloop'."},
           TCase{"registerEventHandler('mainLoop', 'f', {1})", "registerEventHandler",
                 "The parameter \"eventFlags\" cannot be specified for the event 'mainLoop'."},
           TCase{"registerHookFunction('getactionText', 'f')", "registerHookFunction",
                 "Unsupported hook 'getactionText'."},
       })
    ExpectFailure(c.script, c.command, c.message);
}

// SetVolumes(10, 20, 30, 40, 50) fixes one value per kind, which shows which getter each kind maps
// to.
TEST_F(PlayerCommands, VolumesAreReadAndSetByKind)
{
  TSoundInterface* sound = fControl.GetSound();
  ASSERT_NE(sound, nullptr);
  sound->SetVolumes(10, 20, 30, 40, 50);
  for (int kind = 0; kind < 5; ++kind)
    EXPECT_EQ(Eval("getVolume(" + std::to_string(kind) + ")"), std::to_string(10 * (kind + 1)));
  ASSERT_EQ(Try("setVolume(2, 77)"), "ok");
  // Kind 2 is the speech volume; music, the first value, and global, the fifth, keep 10 and 50.
  EXPECT_EQ(sound->GetSpeechVolume(), 77);
  EXPECT_EQ(sound->GetMusicVolume(), 10);
  EXPECT_EQ(sound->GetGlobalVolume(), 50);
  // select('#', …) counts the values a call returns, so "0" means setVolume returns nothing to
  // Lua, not even nil.
  EXPECT_EQ(Eval("select('#', setVolume(0, 0))"), "0");
  // A refused volume changes nothing.
  Try("setVolume(1, 101)");
  // Kind 1 is the sound volume, still the 20 from SetVolumes after 101 was refused.
  EXPECT_EQ(sound->GetSoundVolume(), 20);
}

// With no Steam client library each Steam command answers through its return value, -1 for a stat
// and false otherwise, and logs nothing, as the empty capture at the end checks.
TEST_F(PlayerCommands, PropertiesAndSteamWithoutTheLibrary)
{
  TLogCapture log;
  // The lower-case name is accepted where 'Platform' was refused.
  EXPECT_EQ(Eval("getProperty('platform')"), "win");
  EXPECT_EQ(Eval("getProperty('steam_initialized')"), "false");
  EXPECT_EQ(Eval("getSteamStat('score')"), "-1");
  EXPECT_EQ(Eval("setSteamStat('score', 4)"), "false");
  EXPECT_EQ(Eval("resetSteamStats(true)"), "false");
  EXPECT_EQ(Eval("getSteamAchievement('A')"), "false");
  EXPECT_EQ(Eval("setSteamAchievement('A', {flags = true, clr = true})"), "false");
  EXPECT_TRUE(log.GetTexts().empty()) << testing::PrintToString(log.GetTexts());
}

TEST_F(PlayerCommands, HandlersAndHooksAreAcceptedByTheirExactNames)
{
  for (const char* event : {"animationStarted", "animationStopped", "textStarted", "textStopped", "mainLoop"})
    EXPECT_EQ(Try(std::string("registerEventHandler('") + event + "', '')"), "ok") << event;
  // mouseEvent takes eventFlags, which mainLoop refuses.
  EXPECT_EQ(Try("registerEventHandler('mouseEvent', 'onMouse', {1, 2})"), "ok");
  EXPECT_EQ(Try("registerEventHandler('mouseEvent', '')"), "ok");
  EXPECT_EQ(Try("registerHookFunction('setTextPosition', '')"), "ok");
  EXPECT_EQ(Try("registerHookFunction('getActionText', '')"), "ok");
  // Like setVolume, a registered hook returns no values.
  EXPECT_EQ(Eval("select('#', registerHookFunction('getActionText', ''))"), "0");
}

TEST_F(PlayerCommands, CursorPositionsMapThroughTheViewport)
{
  TViewportGraphics renderer;
  TGraphicsInterface::SetRenderer(&renderer);
  renderer.SetTestViewport({0, 60, 1280, 960});
  // The viewport is x, y, width, height: with a 640 by 480 game, 1280/640 and 960/480 both scale
  // by 2, so (320, 240) becomes (0 + 640, 60 + 480) = (640, 540).
  fControl.GetGameData()->GetGameObject().SetPoint(GameSize, {640, 480}, 2);
  TPoint screen;
  ASSERT_TRUE(ToScreen({320, 240}, screen));
  EXPECT_EQ(screen.x, 640);
  EXPECT_EQ(screen.y, 540);
  // Truncated toward zero after the scaling.
  renderer.SetTestViewport({5, 0, 1000, 700});
  ASSERT_TRUE(ToScreen({1, 1}, screen));
  // 1 × 1000/640 = 1.5625 truncates to 1, plus the x offset 5 gives 6; 1 × 700/480 = 1.46 gives 1.
  EXPECT_EQ(screen.x, 6);
  EXPECT_EQ(screen.y, 1);
  TGraphicsInterface::SetRenderer(nullptr);
  // Without a renderer there is no viewport, and ToScreen reports failure.
  EXPECT_FALSE(ToScreen({1, 1}, screen));
}

TEST_F(PlayerCommands, TheBrowserGetsTheAddressAsOneArgumentUnexecuted)
{
  TTempDir dir;
  const std::string opener = dir.File("xdg-open");
  const std::string record = dir.File("arguments");
  const std::string marker = dir.File("executed");
  // The script writes each argument on its own line to a temporary file and then renames it. The
  // record thus appears whole, and the polling below never reads half of it.
  WriteFileBytes(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + record +
                             ".tmp\nmv " + record + ".tmp " + record + "\n");
  // Execute permission is needed for the script to run when found on PATH.
  chmod(opener.c_str(), 0755);
  const char* oldPath = getenv("PATH");
  const std::string savedPath = oldPath != nullptr ? oldPath : "";
  // The temporary folder goes first, so this xdg-open is found before any installed one.
  setenv("PATH", (dir.Path() + ":" + savedPath).c_str(), 1);

  // The space and the $(touch …) substitution are both inert only if the address reaches the
  // opener as a single argument with no shell in between.
  const std::string url = "http://example.invalid/a b?$(touch " + marker + ")";
  const std::string result = Eval("startDefaultBrowser('" + url + "')");
  // PATH is restored right after the call, before any check.
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(result, "true");

  // The opener runs as its own process: wait for its record.
  std::string arguments;
  // Up to 500 tries 10 ms apart, about 5 s, since the opener runs on its own.
  for (int i = 0; i < 500 && arguments.empty(); ++i)
  {
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    arguments = text.str();
    if (arguments.empty())
      usleep(10000);
  }
  // Exactly one line means exactly one argument, with the space kept.
  EXPECT_EQ(arguments, url + "\n");
  // A missing marker file shows that the substitution was never run.
  EXPECT_NE(access(marker.c_str(), F_OK), 0);
}

TEST_F(PlayerCommands, HelpTextsOfEveryCommand)
{
  std::ostringstream help;
  for (const char* name : COMMAND_NAMES)
  {
    const TArgSyntax* syntax = FindCommandSyntax(name);
    ASSERT_NE(syntax, nullptr) << name;
    // Each command's block has a "==" line, its descriptions, its arguments with kind and
    // mandatory or optional, its flags in declared order, and its results.
    help << "== " << name << "\n";
    if (!syntax->GetDoc().empty())
      help << "description: " << syntax->GetDoc().utf8_string() << "\n";
    if (!syntax->GetDoc2().empty())
      help << "description: " << syntax->GetDoc2().utf8_string() << "\n";
    const std::vector<int>& kinds = syntax->GetArgumentKinds();
    for (size_t i = 0; i < kinds.size(); ++i)
    {
      const auto& docs = syntax->GetArgumentDocs();
      // An argument beyond the documented ones prints "?" and an empty text, so the loop covers
      // every kind. The first GetMandatoryCount arguments are mandatory.
      help << "argument " << (i < docs.size() ? docs[i].first.utf8_string() : "?") << ": "
           << GetArgKindName(kinds[i])
           << (int(i) < syntax->GetMandatoryCount() ? ", mandatory" : ", optional") << "\n  "
           << (i < docs.size() ? docs[i].second.utf8_string() : "") << "\n";
    }
    for (const wxString& shortName : syntax->GetFlagOrder())
    {
      const TArgFlag* flag = syntax->FindFlagByShortName(shortName);
      help << "flag " << flag->usage.utf8_string() << ": " << GetArgKindName(flag->kind) << "\n  "
           << flag->docs[0].utf8_string() << "\n";
    }
    for (const auto& [result, text] : syntax->GetResultDocs())
      help << "result " << result.utf8_string() << "\n  " << text.utf8_string() << "\n";
  }
  const std::string golden = SourcePath("tests/scripting/golden/command_help.txt");
  // With BRD_UPDATE_GOLDEN set, the golden file is rewritten from this output before the
  // comparison. Without it, any change to a command's wording fails here.
  if (getenv("BRD_UPDATE_GOLDEN") != nullptr)
    WriteFileBytes(golden, help.str());
  EXPECT_EQ(help.str(), ReadFileBytes(golden));
}
