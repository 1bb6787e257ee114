// The debug console's commands: a golden table of entered lines and the
// reply each leaves in the output (run in order on one game, so earlier
// lines set up later ones), then the effects on the game: trace bits,
// console colours, values, conditions, items, outfits, the current
// character and scene, running actions, Lua and the log file.
#include "scripting/console.h"

#include "app/player.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_character.h"
#include "game/active_animations.h"
#include "game/g_animation.h"
#include "game/running_actions.h"
#include "game/trace_flags.h"
#include "platform/log.h"
#include "platform/log_file.h"
#include "scripting/lua_host.h"
#include "support/app/input_test_game.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using TLines = std::vector<std::string>;

// The full reply to HELP, one output line per entry with empty lines between groups. It is
// compared whole, so any change in the wording, order or grouping of the console's help shows up.
const TLines HELP = {
    "ADD ITEM item",
    "",
    "CHANGE CHARACTER character",
    "CHANGE SCENE scene [object]",
    "",
    "CLEAR LOG",
    "CLEAR TRACE [ANIMATION|ACTION]",
    "",
    "EXEC <Scripting-Command>",
    "",
    "PRINT ACTIONS",
    "PRINT ANIMATIONS",
    "PRINT CACHE",
    "PRINT CHARACTERS",
    "PRINT CONDITIONS",
    "PRINT LOG",
    "PRINT PRELOADEDANIMATIONS",
    "PRINT SCENES",
    "PRINT SOUNDS",
    "PRINT TEXTURES",
    "PRINT VALUES",
    "",
    "REMOVE ITEM item",
    "REMOVE ACTION [action|actionId]",
    "REMOVE ANIMATION [animation|animationId]",
    "",
    "SET CONDITION condition [TRUE|FALSE]",
    "SET VALUE value number",
    "SET CHARACTERTOOBJECT character object",
    "SET CHARACTERTOSCENE character scene",
    "SET CHARACTERTOSCENEOBJECT character scene object",
    "SET OUTFIT character outfit",
    "SET TRACE [ANIMATION|ACTION] [ON|OFF]",
    "SET CONSOLEALPHA alpha",
    "SET CONSOLEFONT fontnr",
    "SET CONSOLEBGCOLOR color",
    "SET CONSOLEBGALPHA alpha",
    "SET CONSOLECOMMANDBGCOLOR color",
    "SET CONSOLECOMMANDBGALPHA alpha",
    "SET CONSOLETEXTWRAP [ON|OFF]",
    "",
    "SHOW ANIMATIONDETAILS [ON|OFF]",
    "SHOW OBJECTANIMATION object animation",
    "SHOW CHARACTERANIMATION character animation",
    "SHOW SCENE scene",
    "SHOW CHARACTER character",
    "SHOW TEXTURES [ON|OFF]",
    "",
};

// The whole file is read in binary mode so NUL bytes and the exact number of newlines are kept for
// the checks on the cleared log.
std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// A game with two characters, the scenes hall (door), cellar (crate),
// attic (no objects) and menu (a menu scene), a value condition, a value,
// two items and an outfit of each character; the log file in a temporary
// folder and a Lua host on the game.
class ConsoleCommands : public testing::Test
{
protected:
  // Builds the rows the golden table needs. The hero and the hall scene are not created here; they
  // come from TInputTestGame, since the cases use them.
  ConsoleCommands()
  {
    fGame.Object("door");
    fGame.AddCharacter("Big Hero");
    // cellar holds crate, so CHANGE SCENE cellar nothing fails on the object name; attic has no
    // objects and gives the No Objects replies.
    TBrindlemarObject cellar = fGame.Create(eScenes, "cellar", fGame.GameObject(), GameScenes);
    fGame.Create(eObjects, "crate", cellar, SceneObjects);
    fGame.Create(eScenes, "attic", fGame.GameObject(), GameScenes);
    TBrindlemarObject menu = fGame.Create(eScenes, "menu", fGame.GameObject(), GameScenes);
    // Marking menu as a menu scene makes SET CHARACTERTOSCENE hero menu reply Scene Is Not A
    // Playable Scene.
    menu.SetBool(SceneIsMenu, true, eSetIfChangedQuietly);
    fGame.Create(eObjects, "button", menu, SceneObjects);
    TBrindlemarObject opened = fGame.Create(eConditions, "opened");
    opened.SetBool(ConditionIsValue, true, eSetIfChangedQuietly);
    // score starts at 5, so SET VALUE score 5 replies Value Not Changed.
    fGame.Create(eValues, "score").SetInt(ValueInt, 5, eSetIfChangedQuietly);
    fGame.Item("key");
    fGame.Item("coin");
    // coat belongs to the hero and cloak to Big Hero, so SET OUTFIT hero cloak is refused.
    fGame.Create(eOutfits, "coat", *fGame.Hero(), CharacterOutfits);
    TBrindlemarObject bigHero;
    fGame.Game().FindObjectByName("Big Hero", eCharacters, bigHero);
    fGame.Create(eOutfits, "cloak", bigHero, CharacterOutfits);

    // The console reads and empties the file named in the player state. It is pointed at the
    // temporary file here and restored in the destructor.
    fSavedLogName = GetPlayerState().logFileName;
    GetPlayerState().logFileName = wxString::FromUTF8(fLog);
    StartLuaHost(&fGame.Game());
    // Trace flags are one global value; clearing it here and in the destructor keeps each test's
    // bits from reaching the next.
    TraceFlags() = 0;
  }
  ~ConsoleCommands() override
  {
    CloseLuaHost();
    GetPlayerState().logFileName = fSavedLogName;
    TraceFlags() = 0;
  }

  TConsole& Con() { return fGame.Control().GetConsole(); }

  // Enters the line as Return does and gives the reply.
  TLines Enter(const std::string& line)
  {
    TConsole& console = Con();
    // The input is replaced whole, then parsed and executed as Return would.
    console.SetInput(wxString::FromUTF8(line), 0);
    console.ParseCommand();
    console.ExecuteCommand();
    TLines reply;
    // Every case compares the whole output, which holds only the reply of the command just run.
    for (const wxString& text : console.GetOutput())
      reply.push_back(text.utf8_string());
    return reply;
  }

  // Looks a row up by exact name in one table; an absent name leaves the handle as it was
  // constructed.
  TBrindlemarObject Row(int tableId, const std::string& name)
  {
    TBrindlemarObject row;
    fGame.Game().FindObjectByName(wxString::FromUTF8(name), tableId, row);
    return row;
  }

  TInputTestGame fGame;
  TTempDir fDir;
  // fLog is declared after fDir because members are built in declaration order, so the temporary
  // folder exists when this path is made.
  std::string fLog = fDir.File("messages.log");
  wxString fSavedLogName;
};

TEST_F(ConsoleCommands, RepliesOfEachLine)
{
  {
    // Three known lines for the first PRINT LOG, which echoes them between its header and its
    // footer.
    std::ofstream log(fLog);
    log << "one\ntwo\nthree\n";
  }
  struct TCase
  {
    const char* line;
    TLines reply;
  };
  // The cases run in order on one game, so later lines see earlier changes: score goes from 5 to
  // -7 and PRINT VALUES then shows -7, and the second SET CONDITION opened TRUE and the second ADD
  // ITEM key meet the state the first left. Keywords are case-sensitive, so the small-letter line
  // is invalid. 99999999999 does not fit an int and is rejected like 3x. An empty reply means no
  // output at all. The final CLEAR LOG empties the file that the first PRINT LOG read.
  const TCase cases[] = {
      {"", {"Invalid Command"}},
      {"FOO", {"Invalid Command"}},
      {"set condition opened TRUE", {"Invalid Command"}},
      {"PRINT VALUES extra", {"Too Many Arguments"}},
      {"PRINT FOO", {"Invalid Command Argument"}},
      {"PRINT CONDITION", {"Invalid Command Argument"}},
      {"CHANGE FOO", {"Invalid Command Argument"}},
      {"SET FOO", {"Invalid Command Argument"}},
      {"SHOW FOO", {"Invalid Command Argument"}},
      {"CLEAR FOO", {"Invalid Command Argument"}},
      {"ADD FOO", {"Invalid Command Argument"}},
      {"REMOVE FOO", {"Invalid Command Argument"}},
      {"PRINT LOG", {"Log Output:", "one", "two", "three", "End Of Log"}},
      // Values: the number must be whole and decimal.
      {"SET VALUE score 3x", {"Invalid Command Value"}},
      {"SET VALUE score 99999999999", {"Invalid Command Value"}},
      {"SET VALUE nothing 7", {"Object nothing Not Found"}},
      {"SET VALUE score 5", {"Value Not Changed"}},
      {"SET VALUE score -7", {"Value Changed"}},
      {"PRINT VALUES", {"All Values:", "Value: \"score\" (Id: 0), Value: -7"}},
      // Conditions: the switch is checked before the look-up.
      {"SET CONDITION nothing MAYBE", {"Invalid Command Argument"}},
      {"SET CONDITION nothing TRUE", {"Object nothing Not Found"}},
      {"SET CONDITION opened TRUE", {"Condition Changed"}},
      {"SET CONDITION opened TRUE", {"Condition Not Changed"}},
      // Characters and scenes.
      {"CHANGE CHARACTER nobody", {"Object nobody Not Found"}},
      {"CHANGE SCENE nowhere", {"Object nowhere Not Found"}},
      {"CHANGE SCENE attic", {"The Scene attic Has No Objects"}},
      {"CHANGE SCENE cellar nothing", {"Object nothing Not Found"}},
      {"SET CHARACTERTOOBJECT nobody crate", {"Object nobody Not Found"}},
      {"SET CHARACTERTOOBJECT hero nothing", {"Object nothing Not Found"}},
      {"SET CHARACTERTOSCENE nobody nowhere", {"Object nobody Not Found"}},
      {"SET CHARACTERTOSCENE hero nowhere", {"Object nowhere Not Found"}},
      {"SET CHARACTERTOSCENE hero menu", {"Scene Is Not A Playable Scene"}},
      {"SET CHARACTERTOSCENE hero attic", {"Scene Has No Objects"}},
      {"SET CHARACTERTOSCENEOBJECT hero nowhere crate", {"Object nowhere Not Found"}},
      {"SET CHARACTERTOSCENEOBJECT hero cellar door", {"Object door Not Found"}},
      {"SET OUTFIT hero nothing", {"Object nothing Not Found"}},
      {"SET OUTFIT hero cloak", {"Outfit Does Not Belong To Character"}},
      {"SET OUTFIT hero coat", {"Outfit Changed"}},
      {"SHOW SCENE nowhere", {"Object nowhere Not Found"}},
      {"SHOW CHARACTER nobody", {"Object nobody Not Found"}},
      {"SHOW OBJECTANIMATION door nothing", {"Object nothing Not Found"}},
      {"SHOW CHARACTERANIMATION nobody wave", {"Object nobody Not Found"}},
      {"SHOW CHARACTERANIMATION hero wave", {"Object wave Not Found"}},
      {"SHOW TEXTURES MAYBE", {"Invalid Command Value"}},
      {"SHOW ANIMATIONDETAILS OFF", {}},
      // Items: only Objects rows that are items.
      {"ADD ITEM door", {"Object door Not Found"}},
      {"ADD ITEM key", {"Item Added"}},
      {"ADD ITEM key", {"Item Already Exists"}},
      {"REMOVE ITEM key", {"Item Removed"}},
      {"REMOVE ITEM key", {"Item Does Not Exist"}},
      {"REMOVE ACTION nothing", {"Object nothing Not Found"}},
      {"REMOVE ANIMATION 12345", {"Object 12345 Not Found"}},
      // Trace.
      {"SET TRACE ALL ON", {"Trace Added"}},
      {"SET TRACE SOUND ON", {"Invalid Command Argument"}},
      {"SET TRACE ACTION MAYBE", {"Invalid Command Argument"}},
      {"SET TRACE ACTION OFF", {"Trace Cleared"}},
      {"CLEAR TRACE SOUND", {"Invalid Command Argument"}},
      {"CLEAR TRACE ALL", {"Trace Cleared"}},
      // The console's own look: no reply on success.
      {"SET CONSOLEALPHA 5", {"Invalid Command Value"}},
      {"SET CONSOLEALPHA 50", {}},
      {"SET CONSOLEBGALPHA 0", {}},
      {"SET CONSOLEBGALPHA 101", {"Invalid Command Value"}},
      {"SET CONSOLECOMMANDBGALPHA -1", {"Invalid Command Value"}},
      {"SET CONSOLEBGCOLOR RED", {}},
      {"SET CONSOLEBGCOLOR NOCOLOUR", {"Invalid Command Value"}},
      {"SET CONSOLEFONT 0", {"Invalid Command Value"}},
      {"SET CONSOLEFONT 1", {"Invalid Command Value"}},
      {"SET CONSOLETEXTWRAP MAYBE", {"Invalid Command Argument"}},
      {"SET CONSOLETEXTWRAP OFF", {}},
      // Lua.
      {"EXEC answer = 6 * 7", {"Success Executing Script"}},
      {"EXEC answer = ",
       {"Script Execution Failed:[string \"answer = \"]:1: unexpected symbol near '<eof>'"}},
      {"EXEC error('stop')", {"Script Execution Failed:[string \"error('stop')\"]:1: stop"}},
      {"CLEAR LOG", {"Log Cleared"}},
      {"PRINT LOG", {"Log Output:", "End Of Log"}},
  };
  for (const TCase& c : cases)
  {
    // Names the entered line in any failure message.
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Enter(c.line), c.reply);
  }
  EXPECT_EQ(Enter("HELP"), HELP);
  // Guards the golden list itself against a lost or an added entry.
  EXPECT_EQ(HELP.size(), 48u);
  // The Lua state stays usable after the errors.
  EXPECT_EQ(Enter("EXEC assert(answer == 42)"), TLines{"Success Executing Script"});
}

TEST_F(ConsoleCommands, LogThatCannotBeOpened)
{
  // A path inside a folder that does not exist, so the file can be neither read nor emptied; both
  // commands answer with a failure reply.
  GetPlayerState().logFileName = wxString::FromUTF8(fDir.File("missing/messages.log"));
  TLogCapture log;
  EXPECT_EQ(Enter("PRINT LOG"), TLines{"Failed To Open Log"});
  EXPECT_EQ(Enter("CLEAR LOG"), TLines{"Failed To Clear Log"});
  // Failures are replies, not log lines.
  EXPECT_TRUE(log.GetTexts().empty());
}

TEST_F(ConsoleCommands, ClearedLogGoesOnFromItsStart)
{
  // The player's log file is open for appending while the console empties
  // it: the next line is the file's first, with no gap before it.
  TLogFile file;
  // A separate log file is opened on the same path and made the active wxLog target, so wxLogError
  // lines are appended to the file the console clears.
  ASSERT_TRUE(file.Open(wxString::FromUTF8(fLog)));
  wxLog* previous = wxLog::SetActiveTarget(&file);
  // Written before the clearing, so it must not survive.
  wxLogError("before the clearing");
  EXPECT_EQ(Enter("CLEAR LOG"), TLines{"Log Cleared"});
  EXPECT_EQ(ReadFile(fLog), "");
  // This append must land at the start of the emptied file; a write at the old offset would leave
  // NUL bytes before it, which the check below rules out.
  wxLogError("after");
  // The previous target is restored before the file closes, so no log line goes to a closed file.
  wxLog::SetActiveTarget(previous);
  file.Close();
  const std::string content = ReadFile(fLog);
  EXPECT_EQ(content.find('\0'), std::string::npos);
  EXPECT_NE(content.find("Error: after"), std::string::npos);
  EXPECT_EQ(content.find("before"), std::string::npos);
  // Only the one line written after the clearing remains, so there is one newline.
  EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 1);
  const TLines reply = Enter("PRINT LOG");
  // The reply is the header, the single line and End Of Log.
  ASSERT_EQ(reply.size(), 3u);
  EXPECT_NE(reply[1].find("Error: after"), std::string::npos);
}

TEST_F(ConsoleCommands, TraceBits)
{
  // Each case starts from the state the one before left. ALL is 7. CLEAR TRACE ACTION takes 7 to
  // 5, so ACTION is 2. SET TRACE ANIMATION OFF takes 7 to 6, so ANIMATION is 1. CLEAR TRACE
  // PICTURE takes 6 to 2, so PICTURE is 4. An invalid switch such as MAYBE leaves the bits at 5.
  const std::pair<const char*, int32_t> cases[] = {
      {"SET TRACE ALL ON", 7},        {"CLEAR TRACE ACTION", 5},     {"SET TRACE ACTION ON", 7},
      {"SET TRACE ANIMATION OFF", 6}, {"CLEAR TRACE PICTURE", 2},    {"CLEAR TRACE ALL", 0},
      {"SET TRACE PICTURE ON", 4},    {"SET TRACE ANIMATION ON", 5}, {"SET TRACE ACTION MAYBE", 5},
  };
  for (auto [line, flags] : cases)
  {
    SCOPED_TRACE(line);
    Enter(line);
    EXPECT_EQ(TraceFlags(), flags);
  }
  // With the flags at 5 the action bit (2) is clear; turning it on sets what IsActionTraceOn
  // reads.
  EXPECT_FALSE(IsActionTraceOn());
  Enter("SET TRACE ACTION ON");
  EXPECT_TRUE(IsActionTraceOn());
}

TEST_F(ConsoleCommands, ConsoleColoursAndAlphas)
{
  // Names and 0xRRGGBB words, kept as 0xBBGGRR.
  const std::pair<const char*, uint32_t> colours[] = {
      {"RED", 0x0000FF},      {"FF0000", 0x0000FF},  {"0000FF", 0xFF0000}, {"123456", 0x563412},
      {"DARKBLUE", 0x800000}, {"7FF0000", 0x0000FF}, {"GRAY", 0xC0C0C0},
  };
  // Both colour settings accept the same words. RRGGBB text is stored byte-reversed, so 123456
  // becomes 0x563412. The seven digits 7FF0000 give the same value as FF0000, which is 0x0000FF
  // like RED.
  for (auto [word, colour] : colours)
  {
    SCOPED_TRACE(word);
    Enter(std::string("SET CONSOLEBGCOLOR ") + word);
    EXPECT_EQ(Con().GetBackgroundColour(), colour);
    Enter(std::string("SET CONSOLECOMMANDBGCOLOR ") + word);
    EXPECT_EQ(Con().GetCommandBackgroundColour(), colour);
  }
  // An unknown name is refused, and the last colour, GRAY, stays.
  Enter("SET CONSOLEBGCOLOR NOCOLOUR");
  EXPECT_EQ(Con().GetBackgroundColour(), 0xC0C0C0u);

  // Alphas are percentages: 50 gives 0.5, 0 gives 0.0 and 100 gives 1.0. The refused 5 leaves 0.5
  // in place.
  Enter("SET CONSOLEALPHA 50");
  EXPECT_FLOAT_EQ(Con().GetTextAlpha(), 0.5f);
  Enter("SET CONSOLEALPHA 5");
  EXPECT_FLOAT_EQ(Con().GetTextAlpha(), 0.5f);
  Enter("SET CONSOLEBGALPHA 0");
  EXPECT_FLOAT_EQ(Con().GetBackgroundAlpha(), 0.0f);
  Enter("SET CONSOLECOMMANDBGALPHA 100");
  EXPECT_FLOAT_EQ(Con().GetCommandBackgroundAlpha(), 1.0f);
  Enter("SET CONSOLETEXTWRAP OFF");
  EXPECT_FALSE(Con().GetTextWrap());
  Enter("SET CONSOLETEXTWRAP ON");
  EXPECT_TRUE(Con().GetTextWrap());
}

TEST_F(ConsoleCommands, ChangesReachTheGame)
{
  // Each successful command writes the game rows, which are read back through Row.
  Enter("SET VALUE score 12");
  EXPECT_EQ(Row(eValues, "score").GetInt(ValueInt), 12);
  Enter("SET CONDITION opened TRUE");
  EXPECT_TRUE(Row(eConditions, "opened").GetBool(ConditionValue));
  Enter("SET CONDITION opened FALSE");
  EXPECT_FALSE(Row(eConditions, "opened").GetBool(ConditionValue));

  // ADD ITEM links the item into the hero's CharacterItems list, which then holds only coin.
  Enter("ADD ITEM coin");
  TBrindlemarObjectList items;
  fGame.Hero()->GetLinkList(CharacterItems, 0, items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].GetName(), "coin");

  Enter("SET OUTFIT hero coat");
  EXPECT_EQ(fGame.Hero()->GetLink(CharacterOutfit).GetName(), "coat");

  // Quotes make the name with a space a single argument.
  EXPECT_EQ(Enter("CHANGE CHARACTER \"Big Hero\""), TLines{"Current Character Changed"});
  EXPECT_EQ(fGame.Control().GetCurrentCharacter()->GetName(), "Big Hero");

  // SHOW SCENE switches the current scene without a reply; CHANGE SCENE with an object does the
  // same.
  EXPECT_EQ(Enter("SHOW SCENE cellar"), TLines{});
  EXPECT_EQ(fGame.Control().GetScene().GetName(), "cellar");
  EXPECT_EQ(Enter("CHANGE SCENE hall door"), TLines{});
  EXPECT_EQ(fGame.Control().GetScene().GetName(), "hall");
}

TEST_F(ConsoleCommands, RemoveActionByNameOrRowId)
{
  // One action is named "17", so a name that reads as a number can be told apart from a row id.
  TGAction* action = StartAction(fGame.Action("17"));
  TGAction* other = StartAction(fGame.Action("walk"));
  ASSERT_NE(action, nullptr);
  ASSERT_NE(other, nullptr);
  // The row id of the other action: no running action has that name.
  const int id = TBrindlemarObject(*other).GetObjectId();
  // If the other action's row id were 17, the two removals below could not be told apart.
  ASSERT_NE(id, 17);
  // No running action has a name equal to that id, so the number is taken as the row id and only
  // walk finishes.
  EXPECT_EQ(Enter("REMOVE ACTION " + std::to_string(id)), TLines{"Action Removed"});
  EXPECT_TRUE(other->IsFinished());
  EXPECT_FALSE(action->IsFinished());
  // A name is looked up before an id.
  EXPECT_EQ(Enter("REMOVE ACTION 17"), TLines{"Action Removed"});
  EXPECT_TRUE(action->IsFinished());
}

TEST_F(ConsoleCommands, RemoveAnimationUnloadsPreloadedAndHidesShownOnes)
{
  // Definitions of two frames on the door; the pictures need not exist.
  const auto definition = [&](const std::string& name)
  {
    // The door row owns the animation definitions through its ObjectAnimations link list.
    TBrindlemarObject door;
    fGame.Game().FindObjectByName("door", eObjects, door);
    TBrindlemarObject row = fGame.Create(eAnimations, name, door, ObjectAnimations);
    TSpriteList sprites(2);
    for (TSprite& sprite : sprites)
      sprite.SetPath(wxFileName("/nonexistent/" + name + ".png"));
    row.SetSpriteList(AnimationSprites, sprites, eSetIfChangedQuietly);
    row.SetInt(AnimationFrameTime, 100, eSetIfChangedQuietly);
    return row;
  };
  const TBrindlemarObject shown = definition("glow");
  const TBrindlemarObject preloaded = definition("flicker");
  // glow is shown and flicker is only preloaded; both count as running animations.
  ASSERT_NE(ShowAnimation(shown, nullptr, false, 100), nullptr);
  PreloadAnimation(preloaded);
  ASSERT_EQ(GetRunningAnimationCount(), 2);

  // A preloaded animation is unloaded and gone at once.
  EXPECT_EQ(Enter("REMOVE ANIMATION flicker"), TLines{"Animation Unloaded"});
  EXPECT_EQ(FindRunningAnimation(preloaded), nullptr);
  // By the definition's id when no running animation has that name.
  EXPECT_EQ(Enter("REMOVE ANIMATION " + std::to_string(shown.GetObjectId())), TLines{"Animation Stopped"});
  // A shown animation is only stopped by the command; it leaves the running list at the next
  // update, after which none is left.
  UpdateRunningAnimations();
  EXPECT_EQ(GetRunningAnimationCount(), 0);
  // With nothing running under that name, the reply is Not Found even though the definition row
  // still exists.
  EXPECT_EQ(Enter("REMOVE ANIMATION glow"), TLines{"Object glow Not Found"});
}

TEST_F(ConsoleCommands, ExecRunsLuaAtOnce)
{
  TLogCapture log;
  // print writes to the log at info level. The level is set to info just for the call and then put
  // back, and the captured text is just 1.
  const int level = GetLogLevel();
  SetLogLevel(LOG_LEVEL_INFO);
  EXPECT_EQ(Enter("EXEC print(1)"), TLines{"Success Executing Script"});
  SetLogLevel(level);
  EXPECT_EQ(log.GetTexts(), TLines{"1"});
}

} // namespace
