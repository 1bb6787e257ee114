// Lua text run on the host's state for tests.
#include "support/scripting/lua_script.h"

#include "scripting/lua_host.h"

#include <lauxlib.h>
#include <lua.h>

std::string TryLuaScript(const std::string& script)
{
  lua_State* state = GetLuaState();
  // The chunk takes no arguments and keeps no results; when loading or running fails, its error is
  // on top of the stack and is popped, so the stack stays balanced.
  if (luaL_loadstring(state, script.c_str()) != 0 || lua_pcall(state, 0, 0, 0) != 0)
  {
    const char* text = lua_tostring(state, -1);
    const std::string message = text != nullptr ? text : "(no message)";
    lua_pop(state, 1);
    return message;
  }
  return "ok";
}

std::string EvalLuaExpression(const std::string& expression)
{
  // The value goes through the global "result", which each call overwrites.
  const std::string outcome = TryLuaScript("result = tostring(" + expression + ")");
  if (outcome != "ok")
    return "error: " + outcome;
  lua_State* state = GetLuaState();
  lua_getglobal(state, "result");
  const char* text = lua_tostring(state, -1);
  // A result that is not a string or number comes out as empty text.
  const std::string value = text != nullptr ? text : "";
  lua_pop(state, 1);
  return value;
}
