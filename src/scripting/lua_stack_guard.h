// A scope that leaves the Lua stack as it found it: every call of the host
// into Lua and every conversion that pushes helper values sits inside one,
// so that no return path (nor a Lua error unwinding through the C++ frames)
// leaves values behind.
#pragma once

#include <lua.h>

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
