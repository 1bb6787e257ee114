// The script globals in savegames, through the Lua stack interface. Every
// function leaves the stack as it found it.
#include "app/script_variables.h"

#include "data/brindlemar.h"
#include "data/brindlemar_object.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "scripting/lua_host.h"

#include <lua.hpp>

#include <wx/log.h>

#include <charconv>
#include <climits>
#include <cmath>

namespace
{

// Lua types as the rows store them.
constexpr int kTypeBoolean = LUA_TBOOLEAN; // 1
constexpr int kTypeNumber = LUA_TNUMBER;   // 3
constexpr int kTypeString = LUA_TSTRING;   // 4
constexpr int kTypeTable = LUA_TTABLE;     // 5

// Rows restored deeper than this come from damaged data (saving stops at
// kMaxSavedLuaTableLevels + 1): they are left out.
constexpr int kMaxRestoredLevels = kMaxSavedLuaTableLevels + 1;

// The index as an absolute one, so that pushing does not move it.
int AbsoluteIndex(lua_State* state, int index)
{
  return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
}

// Lua's own text of a number (LUA_NUMBER_FMT, "%.14g"), always with a
// point, whatever the locale.
wxString NumberText(lua_Number value)
{
  char text[64];
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, double(value), std::chars_format::general, 14);
  return wxString::FromAscii(text, size_t(result.ptr - text));
}

// The whole text as a number in the "C" locale.
bool ReadNumber(const wxString& text, double& value)
{
  const wxScopedCharBuffer ascii = text.utf8_str();
  const char* begin = ascii.data();
  const char* end = begin + ascii.length();
  if (begin != end && *begin == '+')
    ++begin;
  const std::from_chars_result result = std::from_chars(begin, end, value);
  return result.ec == std::errc() && result.ptr == end && begin != end;
}

// The string at the index (without converting numbers in place).
wxString StringAt(lua_State* state, int index)
{
  size_t length = 0;
  const char* text = lua_tolstring(state, index, &length);
  return wxString::FromUTF8(text, length);
}

void PushText(lua_State* state, const wxString& text)
{
  const wxScopedCharBuffer utf8 = text.utf8_str();
  lua_pushlstring(state, utf8.data(), utf8.length());
}

TBrindlemarObject CreateRow(TBrindlemar& game, const TBrindlemarObject& parent)
{
  TBrindlemarObject row;
  // Top-level rows have no parent and no owner: ScriptVariables has no
  // owner field, which CreateSaveGameObject would warn about for each row.
  if (parent.IsInvalid())
    game.CreateObject(row, eScriptVariables, TBrindlemarObject(), -1);
  else
    game.CreateObject(row, eScriptVariables, parent, ScriptVariableEntries);
  return row;
}

// Pushes the value to store for the row or nothing; true when pushed.
bool PushRowValue(lua_State* state, const TBrindlemarObject& row, TBrindlemar& game, int level)
{
  const wxString text = row.GetString(ScriptVariableValue);
  switch (row.GetInt(ScriptVariableValueType))
  {
  case kTypeNumber:
  {
    double number = 0;
    if (!ReadNumber(text, number))
      return false;
    lua_pushnumber(state, lua_Number(number));
    return true;
  }
  case kTypeString:
    PushText(state, text);
    return true;
  case kTypeBoolean:
    lua_pushboolean(state, text == "true");
    return true;
  case kTypeTable:
  {
    if (level >= kMaxRestoredLevels)
    {
      wxLogWarning("The lua table '%s' of the savegame is nested too deeply; its entries are not restored.",
                   row.GetName());
      lua_newtable(state);
      return true;
    }
    lua_newtable(state);
    TBrindlemarObjectList entries;
    row.GetLinkList(ScriptVariableEntries, 0, entries);
    RestoreLuaTable(state, entries, lua_gettop(state), game, level + 1);
    return true;
  }
  default:
    return false;
  }
}

} // namespace

void SaveLuaTable(lua_State* state, int index, const TBrindlemarObject& parent, TBrindlemar& game, int level,
                  const wxString& globalName)
{
  if (!lua_checkstack(state, 4))
    return;
  const int table = AbsoluteIndex(state, index);
  const bool globals = table == LUA_GLOBALSINDEX;
  lua_pushnil(state);
  while (lua_next(state, table) != 0)
  {
    // key at -2, value at -1.
    const int keyType = lua_type(state, -2);
    const int valueType = lua_type(state, -1);
    wxString key;
    bool saved = false;
    if (keyType == LUA_TSTRING)
    {
      key = StringAt(state, -2);
      saved = !(globals && IsStartupLuaGlobal(key));
    }
    else if (keyType == LUA_TNUMBER)
    {
      const double number = double(lua_tonumber(state, -2));
      if (std::isfinite(number) && number > double(INT_MIN) - 1.0 && number < double(INT_MAX) + 1.0)
      {
        key = wxString::Format("%d", int(number));
        saved = true;
      }
    }
    if (saved && valueType == LUA_TTABLE)
    {
      lua_getfield(state, -1, "_temporary_");
      saved = lua_isnil(state, -1);
      lua_pop(state, 1);
    }
    else if (saved)
      saved = valueType == LUA_TBOOLEAN || valueType == LUA_TNUMBER || valueType == LUA_TSTRING;
    if (saved)
    {
      TBrindlemarObject row = CreateRow(game, parent);
      row.SetName(key);
      row.SetInt(ScriptVariableKeyType, keyType, eSetIfChanged);
      row.SetInt(ScriptVariableValueType, valueType, eSetIfChanged);
      row.SetBool(ScriptVariableIsGlobal, globals, eSetIfChanged);
      switch (valueType)
      {
      case LUA_TBOOLEAN:
        row.SetString(ScriptVariableValue, lua_toboolean(state, -1) ? "true" : "false", eSetIfChanged);
        break;
      case LUA_TNUMBER:
        row.SetString(ScriptVariableValue, NumberText(lua_tonumber(state, -1)), eSetIfChanged);
        break;
      case LUA_TSTRING:
        row.SetString(ScriptVariableValue, StringAt(state, -1), eSetIfChanged);
        break;
      case LUA_TTABLE:
      {
        const wxString holder = globals ? key : globalName;
        if (level < kMaxSavedLuaTableLevels)
          SaveLuaTable(state, -1, row, game, level + 1, holder);
        else
          wxLogWarning("The whole lua table '%s' was not saved because there are more than 10 nested levels. "
                       "Either fix possible cyclic reference or use '_temporary_' field to avoid table being "
                       "stored in savegames.",
                       holder);
        break;
      }
      default:
        break;
      }
    }
    lua_pop(state, 1);
  }
}

void RestoreLuaTable(lua_State* state, const TBrindlemarObjectList& rows, int index, TBrindlemar& game,
                     int level)
{
  if (!lua_checkstack(state, 4))
    return;
  const int table = AbsoluteIndex(state, index);
  const bool globals = table == LUA_GLOBALSINDEX;
  for (const TBrindlemarObject& row : rows)
  {
    const wxString name = row.GetName();
    if (globals)
    {
      if (PushRowValue(state, row, game, level))
      {
        const wxScopedCharBuffer utf8 = name.utf8_str();
        lua_setfield(state, LUA_GLOBALSINDEX, utf8.data());
      }
      continue;
    }
    const int keyType = row.GetInt(ScriptVariableKeyType);
    double number = 0;
    if (keyType == kTypeNumber && ReadNumber(name, number))
      lua_pushnumber(state, lua_Number(number));
    else if (keyType == kTypeString)
      PushText(state, name);
    else
      continue;
    if (PushRowValue(state, row, game, level))
      lua_settable(state, table);
    else
      lua_pop(state, 1);
  }
}

void SaveLuaGlobals(TBrindlemar& game)
{
  lua_State* state = GetLuaState();
  if (state != nullptr)
    SaveLuaTable(state, LUA_GLOBALSINDEX, TBrindlemarObject(), game, 0, wxString());
}

void RestoreLuaGlobals(TBrindlemar& game)
{
  lua_State* state = GetLuaState();
  if (state == nullptr)
    return;
  TBrindlemarObjectList all;
  game.GetObjects(eScriptVariables, all, false);
  TBrindlemarObjectList globals;
  for (const TBrindlemarObject& row : all)
    if (row.GetBool(ScriptVariableIsGlobal))
      globals.Add(row);
  if (!globals.empty())
    RestoreLuaTable(state, globals, LUA_GLOBALSINDEX, game, 0);
}
