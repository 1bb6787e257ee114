// A scope that leaves the Lua stack as it found it: every call of the host
// into Lua and every conversion that pushes helper values sits inside one,
// so that no return path leaves values behind.
//
// Lua's C++ build raises its errors as C++ exceptions with the error value
// on top of the stack. While such an error unwinds through a guard, the
// guard leaves the stack alone: the protected call that catches the error
// takes the value from the top and restores the stack itself.
#pragma once

#include <lua.h>

#include <exception>

class TLuaStackGuard
{
public:
  explicit TLuaStackGuard(lua_State* state)
    : fState(state)
    , fTop(lua_gettop(state))
    , fExceptions(std::uncaught_exceptions())
  {
  }
  ~TLuaStackGuard()
  {
    if (std::uncaught_exceptions() == fExceptions)
      lua_settop(fState, fTop);
  }
  TLuaStackGuard(const TLuaStackGuard&) = delete;
  TLuaStackGuard& operator=(const TLuaStackGuard&) = delete;

private:
  lua_State* fState;
  int fTop;
  int fExceptions;
};
