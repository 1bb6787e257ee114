// The script globals in savegames: before a save every global variable that
// the game's scripts created (not those that existed when scripting
// started) becomes a row of ScriptVariables, tables as trees of rows
// through field 698; after a load the globals are set again from the rows.
//
// Saved are keys that are strings or numbers (finite and within the int
// range; a number key keeps its integer part) and values that are booleans,
// numbers, strings or tables; a table holding a non-nil "_temporary_" entry
// is left out, and so is one whose lookup of that entry raises a Lua error
// (through its metatable), with the warning "The lua table '%s' was not
// saved: %s". Tables are followed ten levels deep; deeper content is lost
// with the warning "The whole lua table '%s' was not saved because there
// are more than 10 nested levels. ..." naming the global. Numbers are
// written and read in the "C" locale.
//
// Neither a save nor a restore stops the game: a Lua error while the
// globals are walked makes the save fail with a warning; damaged rows are
// skipped, and Lua errors while setting the globals are caught and logged
// as warnings.
#pragma once

#include <wx/string.h>

class TBrindlemar;
class TBrindlemarObject;
class TBrindlemarObjectList;
struct lua_State;

// The deepest level of nested tables that is saved (the table a global
// holds is level 1).
constexpr int kMaxSavedLuaTableLevels = 10;

// The globals of the Lua host's state into top-level rows of table 34.
// Nothing (and true) without a state; false when the walk raised a Lua
// error (see SaveLuaTable).
bool SaveLuaGlobals(TBrindlemar& game);
// The globals again from the rows of table 34 whose field 697 is true, in
// table order. Nothing without a state or rows.
void RestoreLuaGlobals(TBrindlemar& game);

// The entries of the table at the stack index (or LUA_GLOBALSINDEX) into
// rows: top-level rows without a parent, else children of the parent
// through field 698. level: the nesting level of the table (0 for the
// globals); globalName: the global that holds it (for the warning).
// The walk runs inside a protected call: a metamethod that changes a table
// under the walk can make it raise a Lua error ("invalid key to 'next'").
// Then the warning "The script variables could not be saved: %s" names the
// error, the rows made so far stay for the caller to remove, and the answer
// is false. The stack is left as it was found.
bool SaveLuaTable(lua_State* state, int index, const TBrindlemarObject& parent, TBrindlemar& game, int level,
                  const wxString& globalName);
// Sets the entries of the rows into the table at the stack index (or the
// globals for LUA_GLOBALSINDEX), inside a protected call: an entry that Lua
// refuses (a NaN key, an error of a metamethod) is skipped with the warning
// "The script variable '%s' of the savegame is not restored: %s" naming it
// (global, then the keys down to it, joined by "."). Each table row becomes
// one table, so a row listed twice gives the same table; an entry that
// lists a table it is restored into, and entries deeper than a saved table
// can be, are left out with one warning for the global that holds them.
void RestoreLuaTable(lua_State* state, const TBrindlemarObjectList& rows, int index, TBrindlemar& game);
