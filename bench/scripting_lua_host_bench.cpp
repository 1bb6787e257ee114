// Calling an empty "mainLoop" handler with a data object through the Lua
// host (a new object userdata per call, the stack guard, the name in UTF-8)
// against the raw Lua calls: looking the function up and calling it with an
// object userdata made once.
#include "data/brindlemar_game.h"
#include "scripting/lua_host.h"
#include "scripting/lua_object.h"

#include <benchmark/benchmark.h>

#include <lua.h>

namespace
{

struct TLuaBenchHost
{
  TLuaBenchHost()
  {
    StartLuaHost(&game);
    RunLuaString("function mainLoop(object) end");
  }
  ~TLuaBenchHost() { CloseLuaHost(); }

  TBrindlemarGame game;
};

} // namespace

static void BM_LuaEventHandler(benchmark::State& state)
{
  TLuaBenchHost host;
  const TBrindlemarObject object = host.game.GetGameObject();
  const wxString name("mainLoop");
  for (auto _ : state)
    CallLuaEventHandler(name, &object);
}
BENCHMARK(BM_LuaEventHandler);

static void BM_LuaEventHandler_Baseline(benchmark::State& state)
{
  TLuaBenchHost host;
  lua_State* lua = GetLuaState();
  PushLuaObject(lua, host.game.GetGameObject());
  const int argument = lua_gettop(lua);
  for (auto _ : state)
  {
    lua_getfield(lua, LUA_GLOBALSINDEX, "mainLoop");
    lua_pushvalue(lua, argument);
    if (lua_pcall(lua, 1, 0, 0) != 0)
      lua_pop(lua, 1);
  }
  lua_settop(lua, 0);
}
BENCHMARK(BM_LuaEventHandler_Baseline);
