#include "scripting/lua_host.h"

// The C++ build of Lua 5.1: its headers are included as C++.
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <wx/log.h>

namespace
{

lua_State* gLuaState = nullptr;
TBrindlemarGame* gLuaGame = nullptr;

// Leaves the stack as it was found when the scope ends.
class TLuaStackGuard
{
public:
  explicit TLuaStackGuard(lua_State* state)
    : fState(state)
    , fTop(lua_gettop(state))
  {
  }
  ~TLuaStackGuard() { lua_settop(fState, fTop); }
  TLuaStackGuard(const TLuaStackGuard&) = delete;
  TLuaStackGuard& operator=(const TLuaStackGuard&) = delete;

private:
  lua_State* fState;
  int fTop;
};

wxString LuaMessage(lua_State* state)
{
  const char* message = lua_tostring(state, -1);
  return message != nullptr ? wxString::FromUTF8(message) : wxString("(no message)");
}

} // namespace

void StartLuaHost(TBrindlemarGame* game)
{
  CloseLuaHost();
  gLuaState = luaL_newstate();
  if (gLuaState != nullptr)
    luaL_openlibs(gLuaState);
  gLuaGame = game;
}

void CloseLuaHost()
{
  if (gLuaState != nullptr)
    lua_close(gLuaState);
  gLuaState = nullptr;
  gLuaGame = nullptr;
}

lua_State* GetLuaState()
{
  return gLuaState;
}

void RunLuaString(const wxString& script)
{
  if (gLuaState == nullptr)
    return;
  TLuaStackGuard guard(gLuaState);
  const wxScopedCharBuffer text = script.utf8_str();
  if (luaL_loadstring(gLuaState, text.data()) != 0 || lua_pcall(gLuaState, 0, 0, 0) != 0)
  {
    wxLogError("Failed to run string in Lua: %s", LuaMessage(gLuaState));
    wxLogError("String content: %s", script);
  }
}

void CallLuaEventHandler(const wxString& name)
{
  if (gLuaState == nullptr)
    return;
  TLuaStackGuard guard(gLuaState);
  lua_getfield(gLuaState, LUA_GLOBALSINDEX, name.utf8_str().data());
  if (lua_pcall(gLuaState, 0, 0, 0) != 0)
    wxLogError("failed to execute event handler '%s': %s", name, LuaMessage(gLuaState));
}
