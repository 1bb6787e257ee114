// The script globals in savegames, through the Lua stack interface. Every
// function leaves the stack as it found it.
#include "app/script_variables.h"

#include "data/brindlemar.h"
#include "data/brindlemar_object.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "scripting/lua_host.h"
#include "scripting/lua_stack_guard.h"

#include <lua.hpp>

#include <wx/log.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <vector>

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

// Sets table[key] := value for its three arguments. Lua refuses some keys
// (NaN), and a metamethod of the table may raise an error of its own.
int SetEntry(lua_State* state)
{
  lua_settable(state, 1);
  return 0;
}

// The "_temporary_" entry of its one argument, a table.
int GetTemporaryMark(lua_State* state)
{
  lua_getfield(state, 1, "_temporary_");
  return 1;
}

// Lua's error message on top of the stack as text.
wxString ErrorText(lua_State* state)
{
  return lua_isstring(state, -1) ? StringAt(state, -1) : wxString("(no error message)");
}

// One restore of rows into a table. It runs inside a protected call, so
// that a Lua error unwinds it (Lua's C++ build raises errors as
// exceptions); each entry is set by a protected call of its own, so that an
// entry Lua refuses is skipped with a warning and the rest goes on.
//
// Every table row becomes one Lua table, made the first time the row is
// met: a row listed twice gives the same table and no row is walked twice,
// so the work is bounded by the rows. Saving writes new rows for every
// level, so a row that lists a table being restored around it comes from
// damaged data: that entry is left out. Both that and a table nested too
// deeply warn once for each global.
class TLuaTableRestore
{
public:
  explicit TLuaTableRestore(lua_State* state)
    : fState(state)
  {
  }

  // rows into the table at the stack index; globals: it is the globals
  // table, whose rows name their globals whatever their key type.
  void Run(const TBrindlemarObjectList& rows, int table, bool globals)
  {
    lua_newtable(fState);
    fMade = lua_gettop(fState);
    lua_pushcfunction(fState, SetEntry);
    fSetter = lua_gettop(fState);
    fGlobals = globals;
    Fill(rows, table, 0);
  }

private:
  struct TRowState
  {
    int slot = 0;          // the table's index in the table of made tables
    bool building = false; // the table's own entries are being restored
  };

  void Fill(const TBrindlemarObjectList& rows, int table, int level)
  {
    // Per entry: the setter, the table, the key and the value being built.
    luaL_checkstack(fState, 8, "script variables");
    const bool globals = fGlobals && level == 0;
    for (const TBrindlemarObject& row : rows)
    {
      if (level == 0)
        fWarned = false;
      const wxString name = row.GetName();
      lua_pushvalue(fState, fSetter);
      lua_pushvalue(fState, table);
      if (!PushKey(row, name, globals))
      {
        lua_pop(fState, 2);
        continue;
      }
      fPath.push_back(name);
      if (!PushValue(row, level))
        lua_pop(fState, 3);
      else if (lua_pcall(fState, 3, 0, 0) != 0)
      {
        wxLogWarning("The script variable '%s' of the savegame is not restored: %s", Path(),
                     ErrorText(fState));
        lua_pop(fState, 1);
      }
      fPath.pop_back();
    }
  }

  // A number key only when the name reads as a number; any other key type
  // skips the row.
  bool PushKey(const TBrindlemarObject& row, const wxString& name, bool globals)
  {
    const int keyType = row.GetInt(ScriptVariableKeyType);
    double number = 0;
    if (globals || keyType == kTypeString)
      PushText(fState, name);
    else if (keyType == kTypeNumber && ReadNumber(name, number))
      lua_pushnumber(fState, lua_Number(number));
    else
      return false;
    return true;
  }

  // Pushes the value to store for the row or nothing; true when pushed.
  bool PushValue(const TBrindlemarObject& row, int level)
  {
    const wxString text = row.GetString(ScriptVariableValue);
    switch (row.GetInt(ScriptVariableValueType))
    {
    case kTypeNumber:
    {
      double number = 0;
      if (!ReadNumber(text, number))
        return false;
      lua_pushnumber(fState, lua_Number(number));
      return true;
    }
    case kTypeString:
      PushText(fState, text);
      return true;
    case kTypeBoolean:
      lua_pushboolean(fState, text == "true");
      return true;
    case kTypeTable:
      return PushTable(row, level);
    default:
      return false;
    }
  }

  bool PushTable(const TBrindlemarObject& row, int level)
  {
    const TObjectId id = row.GetId();
    if (const auto found = fRows.find(id); found != fRows.end())
    {
      if (found->second.building)
      {
        WarnOnce("The lua table '%s' of the savegame refers back to a table that holds it; the entry is not "
                 "restored.");
        return false;
      }
      lua_rawgeti(fState, fMade, found->second.slot);
      return true;
    }
    const int slot = int(fRows.size()) + 1;
    fRows[id] = TRowState{slot, true};
    lua_newtable(fState);
    lua_pushvalue(fState, -1);
    lua_rawseti(fState, fMade, slot);
    if (level >= kMaxRestoredLevels)
      WarnOnce("The lua table '%s' of the savegame is nested too deeply; its entries are not restored.");
    else
    {
      TBrindlemarObjectList entries;
      row.GetLinkList(ScriptVariableEntries, 0, entries);
      Fill(entries, lua_gettop(fState), level + 1);
    }
    fRows[id].building = false;
    return true;
  }

  void WarnOnce(const char* format)
  {
    if (fWarned)
      return;
    fWarned = true;
    wxLogWarning(format, Path());
  }

  // The names from the global down to the entry being restored.
  wxString Path() const
  {
    wxString path;
    for (const wxString& name : fPath)
      path += (path.empty() ? wxString() : wxString(".")) + name;
    return path;
  }

  lua_State* fState;
  int fMade = 0;   // stack index: slot -> the table made for a row
  int fSetter = 0; // stack index: SetEntry
  bool fGlobals = false;
  bool fWarned = false; // for the global being restored
  std::unordered_map<TObjectId, TRowState, TObjectIdHash> fRows;
  std::vector<wxString> fPath;
};

struct TRestoreCall
{
  const TBrindlemarObjectList* rows;
  bool globals;
};

// The entries of the table at the absolute stack index into rows (see
// SaveLuaTable); globals: it is the globals table. Lua errors of the walk
// itself (a key the walk stands on removed by a metamethod) unwind it: it
// runs inside a protected call.
void SaveTableEntries(lua_State* state, int table, bool globals, const TBrindlemarObject& parent,
                      TBrindlemar& game, int level, const wxString& globalName)
{
  luaL_checkstack(state, 6, "script variables");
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
      // The lookup goes through the table's __index, which may raise an
      // error of its own: it runs protected, and such a table is left out.
      lua_pushcfunction(state, GetTemporaryMark);
      lua_pushvalue(state, -2);
      if (lua_pcall(state, 1, 1, 0) != 0)
      {
        wxLogWarning("The lua table '%s' was not saved: %s", globals ? key : globalName, ErrorText(state));
        saved = false;
      }
      else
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
          SaveTableEntries(state, lua_gettop(state), false, row, game, level + 1, holder);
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

struct TSaveCall
{
  const TBrindlemarObject* parent;
  TBrindlemar* game;
  bool globals;
  int level;
  const wxString* globalName;
};

// Protected: 1 the table, 2 the TSaveCall.
int SaveProtected(lua_State* state)
{
  const TSaveCall* call = static_cast<const TSaveCall*>(lua_touserdata(state, 2));
  SaveTableEntries(state, 1, call->globals, *call->parent, *call->game, call->level, *call->globalName);
  return 0;
}

// Protected: 1 the table, 2 the TRestoreCall.
int RestoreProtected(lua_State* state)
{
  const TRestoreCall* call = static_cast<const TRestoreCall*>(lua_touserdata(state, 2));
  TLuaTableRestore restore(state);
  restore.Run(*call->rows, 1, call->globals);
  return 0;
}

// Calls the function protected with the table at the stack index and the
// call's data; a Lua error is logged with the format (its one argument the
// error) and gives false. The stack is left as it was found.
bool CallProtected(lua_State* state, int index, lua_CFunction function, void* call, const char* failure)
{
  if (!lua_checkstack(state, 3))
  {
    wxLogWarning(failure, "the Lua stack is full.");
    return false;
  }
  TLuaStackGuard guard(state);
  const int table = AbsoluteIndex(state, index);
  lua_pushcfunction(state, function);
  lua_pushvalue(state, table);
  lua_pushlightuserdata(state, call);
  if (lua_pcall(state, 2, 0, 0) != 0)
  {
    wxLogWarning(failure, ErrorText(state));
    return false;
  }
  return true;
}

} // namespace

bool SaveLuaTable(lua_State* state, int index, const TBrindlemarObject& parent, TBrindlemar& game, int level,
                  const wxString& globalName)
{
  TSaveCall call{&parent, &game, AbsoluteIndex(state, index) == LUA_GLOBALSINDEX, level, &globalName};
  return CallProtected(state, index, SaveProtected, &call, "The script variables could not be saved: %s");
}

void RestoreLuaTable(lua_State* state, const TBrindlemarObjectList& rows, int index, TBrindlemar& /*game*/)
{
  TRestoreCall call{&rows, AbsoluteIndex(state, index) == LUA_GLOBALSINDEX};
  CallProtected(state, index, RestoreProtected, &call,
                "The script variables of the savegame could not be restored: %s");
}

bool SaveLuaGlobals(TBrindlemar& game)
{
  lua_State* state = GetLuaState();
  return state == nullptr || SaveLuaTable(state, LUA_GLOBALSINDEX, TBrindlemarObject(), game, 0, wxString());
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
    RestoreLuaTable(state, globals, LUA_GLOBALSINDEX, game);
}
