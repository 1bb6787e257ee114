// The Lua host. The globals of a new state are tables of data walked in a
// fixed order (field ids, table enums, the engine's constants), so that the
// set of start-up names is the same in every run. Every call into Lua is a
// protected call inside a stack guard; Lua's C++ build throws its errors as
// exceptions, so the destructors of our frames run when an error crosses
// them.
#include "scripting/lua_host.h"

#include "data/brindlemar.h"
#include "data/schema.h"
#include "data/table_ids.h"
#include "files/xml_names.h"
#include "platform/random.h"
#include "scripting/command_registry.h"
#include "scripting/lua_object.h"
#include "scripting/lua_sprite.h"
#include "scripting/lua_stack_guard.h"
#include "scripting/lua_values.h"

// The C++ build of Lua 5.1: its headers are included as C++.
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <wx/log.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_set>

namespace
{

constexpr int FIRST_FIELD_GLOBAL = 101;
constexpr int LAST_FIELD_GLOBAL = 748;

lua_State* gLuaState = nullptr;
TBrindlemar* gLuaGame = nullptr;
TLuaPrintPiece gPrintPiece = nullptr;
TLuaPrintEnd gPrintEnd = nullptr;
// The pieces of the print call being written.
wxString gPrintLine;
std::unordered_set<wxString> gStartupNames(100);

struct TLuaConstant
{
  const char* name;
  int value;
};

// The engine's constants in the order they are set. The button kinds stand
// twice: a name set again keeps its value, so the set of names is 112.
const TLuaConstant LUA_CONSTANTS[] = {
    // Sprite transparency.
    {"eTransparencyUndefined", -1},
    {"eTransparencyAlpha", 2},
    {"eTransparencyNone", 0},
    {"eTransparencyColorKey", 1},
    // Action execution types (no names for 4, 8 to 11, 29 and 30).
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
    // Replay.
    {"eReplayNormal", 0},
    {"eReplayReverse", 1},
    {"eReplayRandom", 2},
    // Button kinds.
    {"eButtonNormal", 0},
    {"eButtonCombined", 1},
    {"eButtonGive", 2},
    // Button types.
    {"eButtonPlaceholder", 0},
    {"eButtonScrollUp", 1},
    {"eButtonScrollDown", 2},
    {"eButtonCommand", 3},
    {"eButtonActionArea", 4},
    {"eButtonCommandGroup", 5},
    {"eButtonCommandInGroup", 6},
    // Button kinds again.
    {"eButtonNormal", 0},
    {"eButtonCombined", 1},
    {"eButtonGive", 2},
    // Use on.
    {"eUseOnAll", 0},
    {"eUseOnCharacters", 1},
    {"eUseOnObjects", 2},
    // Dialog return.
    {"eDialogReturnToSame", 0},
    {"eDialogReturnToUpper", 1},
    {"eDialogReturnToEnd", 2},
    // Standard actions.
    {"eIndividualAction", 0},
    {"eActivateStandardCommand", 1},
    {"eActivateNextCommand", 2},
    {"eStandardAction", 3},
    {"eSandardActionWithIndividual", 4},
    // Interpolation.
    {"eLinearInterpolation", 0},
    {"eNearestNeighborInterpolation", 1},
    {"eTriLinearInterpolation", 2},
    // Containers.
    {"eMainContainer", 0},
    {"eSingleContainer", 1},
    {"eMultipleContainers", 2},
    // Standard command.
    {"eSetStdCommandAlways", 0},
    {"eSetStdCommandNever", 1},
    {"eSetStdCommandOnSuccess", 2},
    // Text output.
    {"eTextAndSpeechOutput", 0},
    {"eOnlySpeechOutput", 1},
    {"eOnlyTextOutput", 2},
    // Action text.
    {"eDrawNoActionText", 0},
    {"eDrawActionTextAtCurrentPos", 1},
    {"eDrawActionTextAtRect", 2},
    // Interaction.
    {"eDisableInteractionNever", 0},
    {"eDisableInteractionCharacterAnim", 1},
    {"eDisableInteractionAlways", 2},
    // Fades and transitions.
    {"eFadeNo", 0},
    {"eFadeIn", 1},
    {"eFadeOut", 2},
    {"eFadeInAndOut", 3},
    {"eFadeToNew", 4},
    {"eShiftLeft", 5},
    {"eShiftRight", 6},
    {"eTunnelEffect", 7},
    // Interface displacement.
    {"eInterfaceDisplacementTop", 0},
    {"eInterfaceDisplacementBottom", 1},
    {"eInterfaceDisplacementLeft", 2},
    {"eInterfaceDisplacementRight", 3},
    {"eInterfaceDisplacementAbsolute", 4},
    {"eInterfaceDisplacementRelative", 5},
    // Script types.
    {"eScriptTypeExecution", 0},
    {"eScriptTypeDefinition", 1},
    // Alignment.
    {"eAlignLeft", 0},
    {"eAlignRight", 1},
    {"eAlignCentered", 2},
    {"eAlignLeftWithCenterPos", 3},
    {"eAlignRightWithCenterPos", 4},
    {"eAlignCenteredWithLeftPos", 5},
    // Volume kinds.
    {"eMusicVolume", 0},
    {"eSoundVolume", 1},
    {"eSpeechVolume", 2},
    {"eMovieVolume", 3},
    {"eGlobalVolume", 4},
    // Mouse event kinds.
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

// The object userdata last handed to an event handler or hook, held in the
// registry. The engine raises most events for the same few objects every
// frame ("mainLoop", the hooks of one text): while the next call names the
// same existing data object, that userdata is passed again instead of a new
// one, which spares a userdata and its handle per call and the garbage
// collection of both; the argument of two such calls is then the same Lua
// value. A script can reach the type's __gc through the metatable and
// collect the value by hand, which deletes its handle and empties its block:
// the cache keeps only the block (which the registry keeps alive) and reads
// the handle from it anew on every call, so an emptied block makes a new
// userdata, and a registry entry that no longer holds that block is never
// read through.
struct TEventObjectCache
{
  int reference = LUA_NOREF;
  // The block of the cached userdata: the pointer to its handle.
  TBrindlemarObject* const* block = nullptr;
};
TEventObjectCache gEventObject;

// Pushes the cached userdata when it still holds a handle of the object.
bool PushCachedEventObject(lua_State* state, const TBrindlemarObject& object)
{
  if (gEventObject.block == nullptr || object.IsInvalid())
    return false;
  lua_rawgeti(state, LUA_REGISTRYINDEX, gEventObject.reference);
  if (lua_touserdata(state, -1) == gEventObject.block)
  {
    const TBrindlemarObject* held = *gEventObject.block;
    if (held != nullptr && !held->IsInvalid() && held->GetId() == object.GetId())
      return true;
  }
  lua_pop(state, 1);
  return false;
}

void PushEventObject(lua_State* state, const TBrindlemarObject& object)
{
  if (PushCachedEventObject(state, object))
    return;
  PushLuaObject(state, object);
  luaL_unref(state, LUA_REGISTRYINDEX, gEventObject.reference);
  gEventObject = TEventObjectCache();
  if (object.IsInvalid())
    return;
  lua_pushvalue(state, -1);
  gEventObject.reference = luaL_ref(state, LUA_REGISTRYINDEX);
  gEventObject.block = static_cast<TBrindlemarObject* const*>(lua_touserdata(state, -1));
}

wxString LuaMessage(lua_State* state)
{
  const char* message = lua_tostring(state, -1);
  return message != nullptr ? wxString::FromUTF8(message) : wxString("(no message)");
}

// The UTF-8 form of a handler name. The engine calls the same few names
// every frame: the last one converted is kept.
const char* HandlerNameUTF8(const wxString& name)
{
  static wxString lastName;
  static std::string lastUTF8;
  if (name != lastName || lastUTF8.empty())
  {
    lastName = name;
    lastUTF8 = name.utf8_str().data();
  }
  return lastUTF8.c_str();
}

void SetNumberGlobal(lua_State* state, const char* name, double value)
{
  lua_pushnumber(state, value);
  lua_setfield(state, LUA_GLOBALSINDEX, name);
}

// print: tostring of every argument, tab-separated, through the callbacks.
int LuaPrint(lua_State* state)
{
  // An error raised in the middle (a tostring that fails) must not leave
  // the pieces written so far at the start of the next print's message.
  struct TPartialLine
  {
    bool complete = false;
    ~TPartialLine()
    {
      if (!complete)
        gPrintLine.clear();
    }
  } partial;
  const int count = lua_gettop(state);
  lua_getglobal(state, "tostring");
  for (int i = 1; i <= count; ++i)
  {
    lua_pushvalue(state, -1);
    lua_pushvalue(state, i);
    lua_call(state, 1, 1);
    const char* text = lua_tostring(state, -1);
    if (text == nullptr)
      return luaL_error(state, LUA_QL("tostring") " must return a string to " LUA_QL("print"));
    if (gPrintPiece != nullptr)
    {
      if (i > 1)
        gPrintPiece("\t");
      gPrintPiece(text);
    }
    else
    {
      if (i > 1)
        std::fputs("\t", stdout);
      std::fputs(text, stdout);
    }
    lua_pop(state, 1);
  }
  partial.complete = true;
  if (gPrintEnd != nullptr)
    gPrintEnd();
  else
    std::fputs("\n", stdout);
  return 0;
}

void HostPrintPiece(const char* text)
{
  gPrintLine += wxString::FromUTF8(text);
}

void HostPrintEnd()
{
  // "%s": the printed text is data, never a format.
  wxLogMessage("%s", gPrintLine);
  gPrintLine.clear();
}

// math.random and math.randomseed of Lua 5.1 on the game's generator, whose
// range is that of the original platform's rand.
int LuaRandom(lua_State* state)
{
  const lua_Number r = lua_Number(PlatformRand() % PLATFORM_RAND_MAX) / lua_Number(PLATFORM_RAND_MAX);
  switch (lua_gettop(state))
  {
  case 0:
    lua_pushnumber(state, r);
    break;
  case 1:
  {
    const int upper = luaL_checkint(state, 1);
    luaL_argcheck(state, 1 <= upper, 1, "interval is empty");
    lua_pushnumber(state, std::floor(r * upper) + 1);
    break;
  }
  case 2:
  {
    const int lower = luaL_checkint(state, 1);
    const int upper = luaL_checkint(state, 2);
    luaL_argcheck(state, lower <= upper, 2, "interval is empty");
    lua_pushnumber(state, std::floor(r * (lua_Number(upper) - lower + 1)) + lower);
    break;
  }
  default:
    return luaL_error(state, "wrong number of arguments");
  }
  return 1;
}

int LuaRandomSeed(lua_State* state)
{
  PlatformSRand(uint32_t(luaL_checkint(state, 1)));
  return 0;
}

void ReplaceLibraryFunctions(lua_State* state)
{
  lua_pushcfunction(state, LuaPrint);
  lua_setfield(state, LUA_GLOBALSINDEX, "print");
  lua_getglobal(state, "math");
  lua_pushcfunction(state, LuaRandom);
  lua_setfield(state, -2, "random");
  lua_pushcfunction(state, LuaRandomSeed);
  lua_setfield(state, -2, "randomseed");
  lua_pop(state, 1);
}

wxString TableEnumName(int tableId)
{
  if (gLuaGame != nullptr)
    return gLuaGame->GetTableEnumName(tableId, false);
  const TSchemaTable* table = FindSchemaTable(tableId);
  return table != nullptr ? "e" + wxString(table->fPluralName) : wxString();
}

void SetStartupGlobals(lua_State* state, const wxString& configFolder)
{
  for (int id = FIRST_FIELD_GLOBAL; id <= LAST_FIELD_GLOBAL; ++id)
  {
    wxString name = GetXMLName(id);
    if (name.empty())
      name = wxString::Format("T%d", id);
    SetNumberGlobal(state, name.utf8_str().data(), id);
  }
  for (int tableId = eGame; tableId < TABLE_COUNT; ++tableId)
  {
    const wxString name = TableEnumName(tableId);
    if (!name.empty())
      SetNumberGlobal(state, name.utf8_str().data(), tableId);
  }
  for (const TLuaConstant& constant : LUA_CONSTANTS)
    SetNumberGlobal(state, constant.name, constant.value);

  PushLuaObject(state, TBrindlemarObject());
  lua_setfield(state, LUA_GLOBALSINDEX, "emptyObject");
  PushLuaObject(state, gLuaGame != nullptr ? gLuaGame->GetGameObject() : TBrindlemarObject());
  lua_setfield(state, LUA_GLOBALSINDEX, "game");
  PushPointTable(state, TPoint{-10000, -10000});
  lua_setfield(state, LUA_GLOBALSINDEX, "DIVIDING_POINT");
  if (!configFolder.empty())
  {
    lua_pushstring(state, configFolder.utf8_str().data());
    lua_setfield(state, LUA_GLOBALSINDEX, "localAppDir");
  }
}

// Sets up a new state; runs as a protected call, so that a failure (out of
// memory) is an error result rather than the end of the process.
int SetUpState(lua_State* state)
{
  const wxString& configFolder = *static_cast<const wxString*>(lua_touserdata(state, 1));
  lua_settop(state, 0);
  luaL_openlibs(state);
  ReplaceLibraryFunctions(state);
  RegisterLuaObjectMetatable(state);
  RegisterLuaSpriteMetatable(state);
  RegisterObjectCommands(state);
  SetStartupGlobals(state, configFolder);
  return 0;
}

} // namespace

void luaB_setprintcallbacks(TLuaPrintPiece piece, TLuaPrintEnd end)
{
  gPrintPiece = piece;
  gPrintEnd = end;
}

void StartLuaHost(TBrindlemar* game, const wxString& configFolder)
{
  CloseLuaHost();
  luaB_setprintcallbacks(HostPrintPiece, HostPrintEnd);
  gLuaState = luaL_newstate();
  if (gLuaState == nullptr)
  {
    wxLogError("Failed to create the Lua state.");
    return;
  }
  gLuaGame = game;
  if (lua_cpcall(gLuaState, SetUpState, const_cast<wxString*>(&configFolder)) != 0)
  {
    wxLogError("Failed to set up the Lua state: %s", LuaMessage(gLuaState));
    lua_pop(gLuaState, 1);
  }
  RecordStartupLuaGlobals();
}

void CloseLuaHost()
{
  if (gLuaState != nullptr)
    lua_close(gLuaState);
  gLuaState = nullptr;
  gEventObject = TEventObjectCache();
  gLuaGame = nullptr;
}

lua_State* GetLuaState()
{
  return gLuaState;
}

TBrindlemar* GetLuaGame()
{
  return gLuaGame;
}

void RecordStartupLuaGlobals()
{
  if (gLuaState == nullptr)
    return;
  TLuaStackGuard guard(gLuaState);
  lua_pushnil(gLuaState);
  while (lua_next(gLuaState, LUA_GLOBALSINDEX) != 0)
  {
    // lua_tolstring would turn a number key into a string in place and
    // upset the traversal: the key is converted on a copy.
    lua_pushvalue(gLuaState, -2);
    if (const char* name = lua_tostring(gLuaState, -1); name != nullptr)
      gStartupNames.insert(wxString::FromUTF8(name));
    lua_pop(gLuaState, 2);
  }
}

bool IsStartupLuaGlobal(const wxString& name)
{
  return gStartupNames.count(name) != 0;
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

void CallLuaEventHandler(const wxString& name, const TBrindlemarObject* object)
{
  if (gLuaState == nullptr)
    return;
  TLuaStackGuard guard(gLuaState);
  lua_getfield(gLuaState, LUA_GLOBALSINDEX, HandlerNameUTF8(name));
  if (object != nullptr)
    PushEventObject(gLuaState, *object);
  if (lua_pcall(gLuaState, object != nullptr ? 1 : 0, 0, 0) != 0)
    wxLogError("failed to execute event handler '%s': %s", name, LuaMessage(gLuaState));
}

void CallLuaMouseHandler(const wxString& name, int kind, int x, int y)
{
  if (gLuaState == nullptr)
    return;
  TLuaStackGuard guard(gLuaState);
  lua_getfield(gLuaState, LUA_GLOBALSINDEX, HandlerNameUTF8(name));
  lua_pushinteger(gLuaState, kind);
  PushPointTable(gLuaState, TPoint{x, y});
  if (lua_pcall(gLuaState, 2, 0, 0) != 0)
    wxLogError("failed to execute event handler '%s': %s", name, LuaMessage(gLuaState));
}

bool CallLuaBoolHook(const wxString& name, const TBrindlemarObject* object)
{
  if (gLuaState == nullptr)
    return false;
  TLuaStackGuard guard(gLuaState);
  lua_getfield(gLuaState, LUA_GLOBALSINDEX, HandlerNameUTF8(name));
  if (object != nullptr)
    PushEventObject(gLuaState, *object);
  if (lua_pcall(gLuaState, object != nullptr ? 1 : 0, 1, 0) != 0)
  {
    wxLogError("Failed to execute hook function '%s': %s", name, LuaMessage(gLuaState));
    return false;
  }
  if (!lua_isboolean(gLuaState, -1))
  {
    wxLogError("Hook function '%s' must return a boolean value", name);
    return false;
  }
  return lua_toboolean(gLuaState, -1) != 0;
}

wxString CallLuaStringHook(const wxString& name, int x, int y)
{
  if (gLuaState == nullptr)
    return wxString();
  TLuaStackGuard guard(gLuaState);
  lua_getfield(gLuaState, LUA_GLOBALSINDEX, HandlerNameUTF8(name));
  PushPointTable(gLuaState, TPoint{x, y});
  if (lua_pcall(gLuaState, 1, 1, 0) != 0)
  {
    wxLogError("Failed to execute hook function '%s': %s", name, LuaMessage(gLuaState));
    return wxString();
  }
  if (!lua_isstring(gLuaState, -1))
  {
    wxLogError("Hook function '%s' must return a string value", name);
    return wxString();
  }
  return wxString::FromUTF8(lua_tostring(gLuaState, -1));
}
