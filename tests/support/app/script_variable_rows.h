// ScriptVariables rows written by hand, as a savegame may hold them, for
// tests of how the script globals are restored from damaged savegames.
#pragma once

#include "data/brindlemar_object.h"

#include <wx/string.h>

class TBrindlemar;

// A row of a global (a top-level row, field 697 true) when the parent is
// empty, else an entry of the parent's table (a child row through field
// 698). The key and value types are Lua's: 1 boolean, 3 number, 4 string,
// 5 table.
TBrindlemarObject AddScriptVariableRow(TBrindlemar& game, const TBrindlemarObject& parent,
                                       const wxString& name, int keyType, int valueType,
                                       const wxString& value = wxString());

// The global table of the name and count - 1 tables below it, each table
// listing the next one, the entry "next", the given number of times: the
// same row in every place.
TBrindlemarObject AddScriptTableChain(TBrindlemar& game, const wxString& name, int count, int times);
