// The Lua host: script texts run in the one state, failures are logged with
// the script and leave the stack as it was, event handlers are called by
// name.
#include "scripting/lua_host.h"

#include "platform/log.h"

#include <gtest/gtest.h>

#include <lua.h>

#include <string>

namespace
{

class LuaHost : public testing::Test
{
protected:
  LuaHost() { StartLuaHost(nullptr); }
  ~LuaHost() override { CloseLuaHost(); }

  std::string Global(const char* name)
  {
    lua_State* state = GetLuaState();
    lua_getglobal(state, name);
    const char* text = lua_tostring(state, -1);
    const std::string value = text != nullptr ? text : "(nil)";
    lua_pop(state, 1);
    return value;
  }
};

} // namespace

TEST_F(LuaHost, ScriptsRunInOneStateWithTheStandardLibraries)
{
  // Texts go into Lua as UTF-8.
  RunLuaString(
      wxString::FromUTF8("greeting = string.upper('h\xC3\xA9llo') .. ' ' .. tostring(math.max(2, 7))"));
  EXPECT_EQ(Global("greeting"), "H\xC3\xA9LLO 7");
  RunLuaString(wxString::FromUTF8("reply = greeting .. '!'"));
  EXPECT_EQ(Global("reply"), "H\xC3\xA9LLO 7!");
}

TEST_F(LuaHost, AFailingScriptIsLoggedWithItsText)
{
  struct TCase
  {
    const char* script;
    const char* reason;
  };
  for (const TCase& c : {TCase{"x = = 1", "unexpected symbol"}, TCase{"error('broken here')", "broken here"},
                         TCase{"local t = nil; t.field = 1", "attempt to index"}})
  {
    TLogCapture log;
    RunLuaString(c.script);
    const std::vector<std::string> errors = log.GetTexts(LOG_LEVEL_ERROR);
    ASSERT_EQ(errors.size(), 2u) << c.script;
    EXPECT_EQ(errors[0].rfind("Failed to run string in Lua: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1], std::string("String content: ") + c.script);
    EXPECT_EQ(lua_gettop(GetLuaState()), 0) << c.script;
  }
  // The state goes on.
  RunLuaString("after = 'yes'");
  EXPECT_EQ(Global("after"), "yes");
}

TEST_F(LuaHost, EventHandlersAreCalledByName)
{
  RunLuaString("calls = 0 function onFrame() calls = calls + 1 end function broken() error('no') end");
  CallLuaEventHandler("onFrame");
  CallLuaEventHandler("onFrame");
  EXPECT_EQ(Global("calls"), "2");

  for (const char* name : {"broken", "missing"})
  {
    TLogCapture log;
    CallLuaEventHandler(name);
    const std::vector<std::string> errors = log.GetTexts(LOG_LEVEL_ERROR);
    ASSERT_EQ(errors.size(), 1u) << name;
    EXPECT_EQ(errors[0].rfind(std::string("failed to execute event handler '") + name + "': ", 0), 0u)
        << errors[0];
    EXPECT_EQ(lua_gettop(GetLuaState()), 0) << name;
  }
}

TEST_F(LuaHost, WithoutAStateNothingRuns)
{
  CloseLuaHost();
  EXPECT_EQ(GetLuaState(), nullptr);
  TLogCapture log;
  RunLuaString("x = 1");
  CallLuaEventHandler("onFrame");
  EXPECT_TRUE(log.GetLines().empty());
}
