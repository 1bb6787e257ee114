// The Lua host: the globals of a new state, script texts, event handlers,
// the mouse handler and the two hooks with their failure messages, print to
// the log, the start-up names, the shared random-number generator, and Lua
// errors unwinding through C++ frames.
#include "scripting/lua_host.h"

#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "platform/log.h"
#include "platform/random.h"

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <cmath>
#include <string>

namespace
{

// Each test gets a host started without a game and closed afterwards, so globals a script sets in
// one test do not carry into the next; tests that need a game start the host again with one.
class LuaHost : public testing::Test
{
protected:
  LuaHost() { StartLuaHost(nullptr); }
  ~LuaHost() override { CloseLuaHost(); }

  // Reads a global as text: nil gives "(nil)", a number comes back converted (calls = 2 reads as
  // "2"), and a value lua_tostring cannot convert, such as a table or boolean, gives "(not a
  // string)".
  std::string Global(const char* name)
  {
    lua_State* state = GetLuaState();
    lua_getglobal(state, name);
    // Nil is checked first because lua_tostring yields null for nil as well as for tables, and the
    // tests need to tell an absent global from one of the wrong type.
    const char* text = lua_isnil(state, -1) ? "(nil)" : lua_tostring(state, -1);
    const std::string value = text != nullptr ? text : "(not a string)";
    // Popping the one pushed value keeps the stack at zero, which several tests assert after their
    // calls.
    lua_pop(state, 1);
    return value;
  }

  // Counts the keys of _G from inside Lua and reads the count back through a temporary global.
  int CountGlobals()
  {
    // The loop runs before globalCount is assigned, so the helper global is not part of the count.
    RunLuaString("local n = 0 for _ in pairs(_G) do n = n + 1 end globalCount = n");
    const int count = std::stoi(Global("globalCount"));
    // Removing the helper afterwards keeps it out of later counts and start-up name checks.
    RunLuaString("globalCount = nil");
    return count;
  }
};

} // namespace

TEST_F(LuaHost, ScriptsRunInOneStateWithTheStandardLibraries)
{
  // Texts go into Lua as UTF-8.
  RunLuaString(
      wxString::FromUTF8("greeting = string.upper('h\xC3\xA9llo') .. ' ' .. tostring(math.max(2, 7))"));
  // The two bytes of the accented letter pass through string.upper unchanged, so the expected text
  // keeps them and only the ASCII letters are upper-cased.
  EXPECT_EQ(Global("greeting"), "H\xC3\xA9LLO 7");
  // The second chunk reads the global the first one set, which shows both run in the same state.
  RunLuaString(wxString::FromUTF8("reply = greeting .. '!'"));
  EXPECT_EQ(Global("reply"), "H\xC3\xA9LLO 7!");
  // Each of the five library tables must exist, including io, os and debug, so type gives "table"
  // five times.
  RunLuaString("libraries = type(package) .. type(table) .. type(io) .. type(os) .. type(debug)");
  EXPECT_EQ(Global("libraries"), "tabletabletabletabletable");
}

TEST_F(LuaHost, TheEngineConstantsAreGlobals)
{
  struct TCase
  {
    const char* name;
    int value;
  };
  // T-names cover the field ids 101 to 748; the others are the engine enums, several of which
  // share a value across different enums, such as eButtonNormal and eButtonPlaceholder, both 0.
  const TCase cases[] = {
      {"T101", 101},
      {"T500", 500},
      {"T748", 748},
      {"eGame", -1},
      {"eCharacters", 0},
      {"eActionParts", 8},
      {"eScriptVariables", 34},
      {"eModels", 35},
      {"eTransparencyUndefined", -1},
      {"eTransparencyAlpha", 2},
      {"eTransparencyNone", 0},
      {"eTransparencyColorKey", 1},
      {"eExecutionTypeRightMouseClick", 0},
      {"eExecutionTypeMouseEntersArea", 1},
      {"eExecutionTypeMouseLeavesArea", 2},
      {"eExecutionTypeFixtureDropped", 3},
      {"eExecutionTypeCalledByOtherAction", 5},
      {"eExecutionTypeActionCommand", 6},
      {"eExecutionTypeLeftMouseClickIm", 7},
      {"eExecutionTypeLeftMouseDblClick", 12},
      {"eExecutionTypeLeftMouseDblClickIm", 13},
      {"eExecutionTypeLeftMouseHold", 14},
      {"eExecutionTypeLeftMouseHoldIm", 15},
      {"eExecutionTypeRightMouseClickIm", 16},
      {"eExecutionTypeActionCommandIm", 17},
      {"eExecutionTypeCommandMouseClickIm", 18},
      {"eExecutionTypeCombinedCommandMouseClickIm", 19},
      {"eExecutionTypeFixtureDroppedIm", 20},
      {"eExecutionTypeActionCommandBoth", 21},
      {"eExecutionTypeActionCommandImBoth", 22},
      {"eExecutionTypeActionCommandOther", 23},
      {"eExecutionTypeActionCommandImOther", 24},
      {"eExecutionTypeFixtureDroppedBoth", 25},
      {"eExecutionTypeFixtureDroppedImBoth", 26},
      {"eExecutionTypeFixtureDroppedOther", 27},
      {"eExecutionTypeFixtureDroppedImOther", 28},
      {"eAtBeginningOfScene", 31},
      {"eAtEndOfScene", 32},
      {"eReplayNormal", 0},
      {"eReplayReverse", 1},
      {"eReplayRandom", 2},
      {"eButtonNormal", 0},
      {"eButtonCombined", 1},
      {"eButtonGive", 2},
      {"eButtonPlaceholder", 0},
      {"eButtonScrollUp", 1},
      {"eButtonScrollDown", 2},
      {"eButtonCommand", 3},
      {"eButtonActionArea", 4},
      {"eButtonCommandGroup", 5},
      {"eButtonCommandInGroup", 6},
      {"eUseOnAll", 0},
      {"eUseOnCharacters", 1},
      {"eUseOnObjects", 2},
      {"eDialogReturnToSame", 0},
      {"eDialogReturnToUpper", 1},
      {"eDialogReturnToEnd", 2},
      {"eIndividualAction", 0},
      {"eActivateStandardCommand", 1},
      {"eActivateNextCommand", 2},
      {"eStandardAction", 3},
      {"eSandardActionWithIndividual", 4},
      {"eLinearInterpolation", 0},
      {"eNearestNeighborInterpolation", 1},
      {"eTriLinearInterpolation", 2},
      {"eMainContainer", 0},
      {"eSingleContainer", 1},
      {"eMultipleContainers", 2},
      {"eSetStdCommandAlways", 0},
      {"eSetStdCommandNever", 1},
      {"eSetStdCommandOnSuccess", 2},
      {"eTextAndSpeechOutput", 0},
      {"eOnlySpeechOutput", 1},
      {"eOnlyTextOutput", 2},
      {"eDrawNoActionText", 0},
      {"eDrawActionTextAtCurrentPos", 1},
      {"eDrawActionTextAtRect", 2},
      {"eDisableInteractionNever", 0},
      {"eDisableInteractionCharacterAnim", 1},
      {"eDisableInteractionAlways", 2},
      {"eFadeNo", 0},
      {"eFadeIn", 1},
      {"eFadeOut", 2},
      {"eFadeInAndOut", 3},
      {"eFadeToNew", 4},
      {"eShiftLeft", 5},
      {"eShiftRight", 6},
      {"eTunnelEffect", 7},
      {"eInterfaceDisplacementTop", 0},
      {"eInterfaceDisplacementBottom", 1},
      {"eInterfaceDisplacementLeft", 2},
      {"eInterfaceDisplacementRight", 3},
      {"eInterfaceDisplacementAbsolute", 4},
      {"eInterfaceDisplacementRelative", 5},
      {"eScriptTypeExecution", 0},
      {"eScriptTypeDefinition", 1},
      {"eAlignLeft", 0},
      {"eAlignRight", 1},
      {"eAlignCentered", 2},
      {"eAlignLeftWithCenterPos", 3},
      {"eAlignRightWithCenterPos", 4},
      {"eAlignCenteredWithLeftPos", 5},
      {"eMusicVolume", 0},
      {"eSoundVolume", 1},
      {"eSpeechVolume", 2},
      {"eMovieVolume", 3},
      {"eGlobalVolume", 4},
      {"eEvtMouseMove", 1},
      {"eEvtMouseLeftButtonDoubleClick", 2},
      {"eEvtMouseLeftButtonDown", 3},
      {"eEvtMouseLeftButtonUp", 4},
      {"eEvtMouseLeftButtonHold", 5},
      {"eEvtMouseLeftButtonHolding", 6},
      {"eEvtMouseRightButtonDoubleClick", 7},
      {"eEvtMouseRightButtonDown", 8},
      {"eEvtMouseRightButtonUp", 9},
      {"eEvtMouseMiddleButtonDown", 10},
      {"eEvtMouseMiddleButtonUp", 11},
      {"eEvtMouseWheelUp", 12},
      {"eEvtMouseWheelDown", 13},
  };
  lua_State* state = GetLuaState();
  for (const TCase& c : cases)
  {
    lua_getglobal(state, c.name);
    // The type is checked separately because lua_tonumber would also accept a numeric string.
    EXPECT_EQ(lua_type(state, -1), LUA_TNUMBER) << c.name;
    EXPECT_EQ(lua_tonumber(state, -1), c.value) << c.name;
    lua_pop(state, 1);
  }
  // T100 and T749 lie just outside the field id range; localAppDir is absent because the fixture
  // started the host without a configuration folder.
  for (const char* absent : {"T100", "T749", "localAppDir"})
    EXPECT_EQ(Global(absent), "(nil)") << absent;
  // DIVIDING_POINT is a table with x and y fields, both -10000.
  RunLuaString("dividing = DIVIDING_POINT.x .. ',' .. DIVIDING_POINT.y");
  EXPECT_EQ(Global("dividing"), "-10000,-10000");
  // Registering all these globals leaves nothing on the stack.
  EXPECT_EQ(lua_gettop(state), 0);
}

TEST_F(LuaHost, AGameStartsWithItsGlobalsAndTheirNames)
{
  // The standard libraries (39 names), createSprite, getObject, getTime, the
  // field ids 101 to 748, the 37 table enums, 112 constants, emptyObject,
  // game, DIVIDING_POINT and localAppDir: 843. The 18 player commands
  // registered after the host make the 861 of a running game.
  TBrindlemarGame game;
  // The second argument becomes the localAppDir global, so UTF-8 in the path must survive into
  // Lua.
  StartLuaHost(&game, wxString::FromUTF8("/home/j\xC3\xBCrgen/.local/share/Game/"));
  EXPECT_EQ(CountGlobals(), 843);
  EXPECT_EQ(Global("localAppDir"), "/home/j\xC3\xBCrgen/.local/share/Game/");
  // The game global's id has table -1, the same value as eGame.
  RunLuaString("gameTable = game:getId().tableId");
  EXPECT_EQ(Global("gameTable"), "-1");

  StartLuaHost(&game);
  // Starting again without a folder gives one global fewer, the missing localAppDir.
  EXPECT_EQ(CountGlobals(), 842) << "no localAppDir without a configuration folder";

  // Names a script creates are not start-up names; a start-up global that a
  // script overwrites stays one.
  RunLuaString("myCounter = 1 T200 = 'changed'");
  EXPECT_FALSE(IsStartupLuaGlobal("myCounter"));
  EXPECT_TRUE(IsStartupLuaGlobal("T200"));
  EXPECT_TRUE(IsStartupLuaGlobal("emptyObject"));
  EXPECT_TRUE(IsStartupLuaGlobal("print"));
}

TEST_F(LuaHost, AFailingScriptIsLoggedWithItsText)
{
  struct TCase
  {
    const char* script;
    const char* reason;
  };
  // One case fails while compiling and two fail while running; all three must log in the same way.
  for (const TCase& c : {TCase{"x = = 1", "unexpected symbol"}, TCase{"error('broken here')", "broken here"},
                         TCase{"local t = nil; t.field = 1", "attempt to index"}})
  {
    TLogCapture log;
    RunLuaString(c.script);
    const std::vector<std::string> errors = log.GetTexts(LOG_LEVEL_ERROR);
    // Every failure gives exactly two errors: the reason, then the script's text.
    ASSERT_EQ(errors.size(), 2u) << c.script;
    EXPECT_EQ(errors[0].rfind("Failed to run string in Lua: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1], std::string("String content: ") + c.script);
    // The error message is popped, so a failure leaves the stack empty.
    EXPECT_EQ(lua_gettop(GetLuaState()), 0) << c.script;
  }
  // The state goes on; values a chunk returns are dropped.
  RunLuaString("after = 'yes' return 1, 2, 3");
  EXPECT_EQ(Global("after"), "yes");
  EXPECT_EQ(lua_gettop(GetLuaState()), 0);
}

TEST_F(LuaHost, EventHandlersAreCalledByName)
{
  RunLuaString("calls = 0 function onFrame(object) calls = calls + 1 lastArgument = tostring(object) end "
               "function broken() error('no') end "
               "function onMouse(kind, position) mouse = kind .. ':' .. position.x .. ',' .. position.y end");
  // Without an object the handler receives nil, which tostring turns into "nil".
  CallLuaEventHandler("onFrame");
  EXPECT_EQ(Global("lastArgument"), "nil");
  const TBrindlemarObject empty;
  // An empty object reaches Lua as a value whose tostring is "---Empty---".
  CallLuaEventHandler("onFrame", &empty);
  EXPECT_EQ(Global("calls"), "2");
  EXPECT_EQ(Global("lastArgument"), "---Empty---");
  // The mouse handler receives the kind and a table with x and y; the negative y passes unchanged.
  CallLuaMouseHandler("onMouse", 4, 120, -3);
  EXPECT_EQ(Global("mouse"), "4:120,-3");

  // A name that names no function fails on every call and changes nothing.
  for (const char* name : {"broken", "missing", "missing", "calls"})
  {
    TLogCapture log;
    if (std::string(name) == "calls")
      CallLuaMouseHandler(name, 1, 0, 0);
    else
      CallLuaEventHandler(name, &empty);
    const std::vector<std::string> errors = log.GetTexts(LOG_LEVEL_ERROR);
    ASSERT_EQ(errors.size(), 1u) << name;
    EXPECT_EQ(errors[0].rfind(std::string("failed to execute event handler '") + name + "': ", 0), 0u)
        << errors[0];
    EXPECT_EQ(lua_gettop(GetLuaState()), 0) << name;
  }
  // None of the failing calls ran onFrame, so the count stays at 2.
  EXPECT_EQ(Global("calls"), "2");
}

// A script may collect an event's argument by hand through its metatable;
// the next event or hook for the same object still gets a working value.
TEST_F(LuaHost, AnArgumentCollectedByHandIsNotHandedOnAgain)
{
  TBrindlemarGame game;
  StartLuaHost(&game);
  TBrindlemarObject hall;
  game.CreateObject(hall, eScenes, game.GetGameObject(), GameScenes);
  hall.SetName("Hall");
  // onEvent runs the argument's __gc by hand; afterwards that value reads as an empty object.
  RunLuaString("seen = '' "
               "function onEvent(object) seen = seen .. object:getName() .. ';' "
               "  getmetatable(object).__gc(object) seen = seen .. tostring(object) .. ';' end "
               "function onHook(object) seen = seen .. object:getName() .. ';' return true end");
  TLogCapture log;
  CallLuaEventHandler("onEvent", &hall);
  CallLuaEventHandler("onEvent", &hall);
  EXPECT_TRUE(CallLuaBoolHook("onHook", &hall));
  // Each new call for hall receives a fresh value named "Hall", even after the earlier value was
  // collected by hand.
  EXPECT_EQ(Global("seen"), "Hall;---Empty---;Hall;---Empty---;Hall;");
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_ERROR).empty()) << testing::PrintToString(log.GetTexts());
  // The host is closed here while game and hall are still in scope; the fixture destructor closes
  // it again after they are gone.
  CloseLuaHost();
}

TEST_F(LuaHost, HooksGiveTheirResultOrLogWhyNot)
{
  RunLuaString(wxString::FromUTF8("function placed(object) return object:isEmpty() end "
                                  "function nothing() end "
                                  "function failing() error('hook broke') end "
                                  "function label(p) return 'Use ' .. p.x .. '/' .. p.y end "
                                  "function number() return 42 end "
                                  "function utf8() return 'T\xC3\xBCr' end "
                                  "function none() return nil end"));
  const TBrindlemarObject empty;
  struct TBoolCase
  {
    const char* name;
    bool result;
    const char* error; // start of the one error, or null
  };
  // A bool hook returns false on every failure: no return value, a raised error, or a name that is
  // not a function.
  for (const TBoolCase& c :
       {TBoolCase{"placed", true, nullptr},
        TBoolCase{"nothing", false, "Hook function 'nothing' must return a boolean value"},
        TBoolCase{"failing", false, "Failed to execute hook function 'failing': "},
        TBoolCase{"absent", false, "Failed to execute hook function 'absent': "}})
  {
    TLogCapture log;
    EXPECT_EQ(CallLuaBoolHook(c.name, &empty), c.result) << c.name;
    const std::vector<std::string> errors = log.GetTexts(LOG_LEVEL_ERROR);
    ASSERT_EQ(errors.size(), c.error != nullptr ? 1u : 0u) << c.name;
    if (c.error != nullptr)
    {
      EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
    EXPECT_EQ(lua_gettop(GetLuaState()), 0) << c.name;
  }

  struct TStringCase
  {
    const char* name;
    const char* result;
    const char* error;
  };
  // 42 is accepted because Lua converts a number to a string, but nil is rejected; every failure
  // returns an empty string.
  for (const TStringCase& c : {TStringCase{"label", "Use 7/9", nullptr}, TStringCase{"number", "42", nullptr},
                               TStringCase{"utf8", "T\xC3\xBCr", nullptr},
                               TStringCase{"none", "", "Hook function 'none' must return a string value"},
                               TStringCase{"failing", "", "Failed to execute hook function 'failing': "}})
  {
    TLogCapture log;
    // The two numbers arrive as the fields p.x and p.y, so 7 and 9 give "Use 7/9".
    EXPECT_EQ(CallLuaStringHook(c.name, 7, 9).utf8_string(), c.result) << c.name;
    const std::vector<std::string> errors = log.GetTexts(LOG_LEVEL_ERROR);
    ASSERT_EQ(errors.size(), c.error != nullptr ? 1u : 0u) << c.name;
    if (c.error != nullptr)
    {
      EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
    EXPECT_EQ(lua_gettop(GetLuaState()), 0) << c.name;
  }
}

TEST_F(LuaHost, PrintLogsOneMessagePerCall)
{
  TLogCapture log;
  // The level is set before printing; the expected messages rely on message-level entries reaching
  // the capture.
  SetLogLevel(LOG_LEVEL_INFO);
  RunLuaString(wxString::FromUTF8("print('a', 1, nil) print() print('f\xC3\xBCr', true)"));
  const std::vector<std::string> messages = log.GetTexts(LOG_LEVEL_MESSAGE);
  // The arguments of one call are joined with tabs into one message, print() gives an empty
  // message, and UTF-8 passes through.
  EXPECT_EQ(messages, (std::vector<std::string>{"a\t1\tnil", "", "f\xC3\xBCr\ttrue"}));

  // A tostring that gives no string fails the script; what that call had
  // written does not reach the next message.
  log.Clear();
  // The table returned by __tostring fails the call after 'before' was already converted.
  RunLuaString("local odd = setmetatable({}, {__tostring = function() return {} end}) print('before', odd)");
  const std::vector<std::string> errors = log.GetTexts(LOG_LEVEL_ERROR);
  ASSERT_EQ(errors.size(), 2u);
  // The first of the two errors carries the reason; no message at all is logged for the failed
  // print.
  EXPECT_NE(errors[0].find("'tostring' must return a string to 'print'"), std::string::npos) << errors[0];
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_MESSAGE).empty());
  RunLuaString("print('next')");
  // The next print logs only its own text, with nothing left over from the failed call.
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_MESSAGE), (std::vector<std::string>{"next"}));
}

TEST_F(LuaHost, LuaRandomNumbersComeFromTheGamesGenerator)
{
  // Seeding from Lua seeds the platform generator, so its next value equals the first value after
  // PlatformSRand(1234).
  RunLuaString("math.randomseed(1234)");
  const int afterLuaSeed = PlatformRand();
  PlatformSRand(1234);
  EXPECT_EQ(PlatformRand(), afterLuaSeed);

  PlatformSRand(77);
  const int first = PlatformRand();
  PlatformSRand(77);
  RunLuaString("r = math.random()");
  // math.random() with no arguments returns the generator's next value taken modulo
  // PLATFORM_RAND_MAX and divided by it, which is why the same seed reproduces it.
  EXPECT_NEAR(std::stod(Global("r")), double(first % PLATFORM_RAND_MAX) / PLATFORM_RAND_MAX, 1e-12);

  // 200 draws check that math.random(3, 5) gives only the integers 3, 4 and 5.
  RunLuaString("ok = true for i = 1, 200 do local v = math.random(3, 5) "
               "if v < 3 or v > 5 or v ~= math.floor(v) then ok = false end end ok = tostring(ok)");
  EXPECT_EQ(Global("ok"), "true");
  TLogCapture log;
  RunLuaString("math.random(5, 2)");
  // An upper bound below the lower one fails the script and is logged as an error.
  EXPECT_TRUE(log.HasSubstring("interval is empty", LOG_LEVEL_ERROR));
}

namespace
{

// Counts destructor runs; reset before use because it outlives each test.
int gDestroyed = 0;

// Raises a Lua error while a C++ object with a destructor is alive.
int FailWithLocal(lua_State* state)
{
  // Its destructor is the only evidence that the C++ frame was unwound.
  struct TCounted
  {
    ~TCounted() { ++gDestroyed; }
  } local;
  // luaL_error does not return; the local's destructor runs only if the error unwinds C++ frames,
  // since a plain longjmp would skip it.
  return luaL_error(state, "failed on purpose");
}

} // namespace

TEST_F(LuaHost, ALuaErrorUnwindsThroughCppFrames)
{
  // Registered as a global so the chunk below can call it.
  lua_register(GetLuaState(), "failWithLocal", FailWithLocal);
  gDestroyed = 0;
  TLogCapture log;
  RunLuaString("failWithLocal()");
  // Exactly one destructor run shows the frame was unwound once, and the logged reason shows the
  // error was still reported.
  EXPECT_EQ(gDestroyed, 1);
  EXPECT_TRUE(log.HasSubstring("failed on purpose", LOG_LEVEL_ERROR));
}

TEST_F(LuaHost, WithoutAStateNothingRuns)
{
  // Closing before the fixture does leaves no state for the calls below.
  CloseLuaHost();
  EXPECT_EQ(GetLuaState(), nullptr);
  TLogCapture log;
  RunLuaString("x = 1");
  CallLuaEventHandler("onFrame");
  CallLuaMouseHandler("onMouse", 1, 0, 0);
  // Without a state the bool hook returns false and the string hook returns an empty string.
  EXPECT_FALSE(CallLuaBoolHook("hook", nullptr));
  EXPECT_EQ(CallLuaStringHook("hook", 0, 0), "");
  // None of the calls logs anything, not even an error.
  EXPECT_TRUE(log.GetLines().empty());
}
