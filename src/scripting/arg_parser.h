// Checking the Lua arguments of a script-command call against the command's
// declared syntax, and reading them into argument values: the positional
// arguments in order, then an optional trailing flags table (a table with a
// non-nil field "flags") whose other fields name flags by long or short
// name. Every failed check logs one error and ends the parse.
#pragma once

#include "scripting/arg_value.h"

#include <wx/string.h>

#include <memory>
#include <unordered_map>
#include <vector>

class TArgSyntax;
struct lua_State;

// Shape tests of the value at a stack index; each leaves the stack as it
// found it.
bool IsLuaPoint(lua_State* state, int index);   // non-nil "x" and "y"
bool IsLuaRect(lua_State* state, int index);    // a point with "width" and "height"
bool IsLuaSprite(lua_State* state, int index);  // a string "path"
bool IsFlagsTable(lua_State* state, int index); // a table with a non-nil "flags"
// The kind of the table at the index: sprite, rect or point by its shape,
// else a list kind by its first element; 16 when nothing fits.
int GuessArgKind(lua_State* state, int index);
// Reads the value at the index as the expected kind (16 takes the kind
// from the value); false when the value does not convert to it.
bool ReadArgValue(lua_State* state, TArgValue& value, int expectedKind, int index);

class TArgParser
{
public:
  TArgParser() = default;
  TArgParser(const TArgParser&) = delete;
  TArgParser& operator=(const TArgParser&) = delete;

  // Parses every value on the Lua stack (the call's arguments). False with
  // one logged error at the first mismatch; the values read before it stay.
  bool Parse(lua_State* state, const TArgSyntax& syntax);
  // The positional argument at the 0-based position; false beyond those the
  // call gave.
  bool GetArgument(size_t position, const TArgValue*& value) const;
  // The value of a flag by long name, or by short name (resolved through
  // the syntax); null when the call did not pass it. An undeclared short
  // name logs an error.
  const TArgValue* FindFlagArgument(const wxString& name) const;
  bool FindFlag(const wxString& name, const TArgValue*& value) const;
  void Clear();

private:
  bool ParseFlags(lua_State* state, int index);

  const TArgSyntax* fSyntax = nullptr;
  std::unordered_map<std::wstring, std::unique_ptr<TArgValue>> fFlagValues;
  std::vector<std::unique_ptr<TArgValue>> fArgumentValues;
};
