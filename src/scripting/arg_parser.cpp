// The argument checks of script commands. Tables are inspected with plain
// field lookups inside stack guards; conversions of tables and object
// userdata are those of the Lua value forms (lua_values.h, lua_object.h).
#include "scripting/arg_parser.h"

#include "scripting/arg_syntax.h"
#include "scripting/command_registry.h"
#include "scripting/lua_object.h"
#include "scripting/lua_stack_guard.h"
#include "scripting/lua_values.h"

#include <lauxlib.h>
#include <lua.h>

#include <wx/log.h>

namespace
{

// True when the field of the table at the index is not nil; false for a
// value that is no table.
bool HasField(lua_State* state, int index, const char* name)
{
  // A value that is not a table has no fields to look at, so it answers false before anything is
  // pushed; otherwise the guard pops the pushed field on return.
  if (!lua_istable(state, index))
    return false;
  TLuaStackGuard guard(state);
  lua_getfield(state, index, name);
  return !lua_isnil(state, -1);
}

// Turns a relative index into an absolute one, so that callees that push values onto the stack
// still reach the same value; positive indexes and pseudo-indexes at or below LUA_REGISTRYINDEX
// pass through. Example: with 3 values on the stack, -1 becomes 3 - 1 + 1 = 3.
int AbsoluteIndex(lua_State* state, int index)
{
  return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
}

bool IsObjectUserdata(lua_State* state, int index)
{
  TLuaStackGuard guard(state);
  // lua_getmetatable pushes nothing and returns 0 for a value without a metatable; otherwise the
  // value's metatable is compared raw with the one registered under LUA_OBJECT_TYPE_NAME, and the
  // guard pops both.
  if (lua_getmetatable(state, index) == 0)
    return false;
  luaL_getmetatable(state, LUA_OBJECT_TYPE_NAME);
  return lua_rawequal(state, -1, -2) != 0;
}

// Reads the whole list into a local first and hands it to the setter only on success, so a failed
// read leaves the argument value untouched; TList is given explicitly, the reader and setter are
// deduced.
template <typename TList, typename TRead, typename TSet>
bool ReadList(lua_State* state, int index, TRead read, TSet set)
{
  TList list;
  if (!read(state, list, index))
    return false;
  set(list);
  return true;
}

bool ReadTable(lua_State* state, TArgValue& value, int kind, int index)
{
  // A variant takes its kind from the table's shape; the guess may itself be a variant, which
  // lands in the eArgVariant case below.
  if (kind == eArgVariant)
    kind = GuessArgKind(state, index);
  switch (kind)
  {
  case eArgPoint:
  {
    TPoint point;
    if (!LuaToPoint(state, point, index))
      return false;
    value.SetPoint(point);
    return true;
  }
  case eArgRect:
  {
    TRect rect;
    if (!LuaToRect(state, rect, index))
      return false;
    value.SetRect(rect);
    return true;
  }
  case eArgSprite:
  {
    TSprite sprite;
    if (!LuaToSprite(state, sprite, index))
      return false;
    value.SetSprite(sprite);
    return true;
  }
  // An int list is read only when the syntax asks for one; a guessed list of numbers is always a
  // float list.
  case eArgIntList:
    return ReadList<TIntList>(state, index, LuaToIntList, [&](const TIntList& l) { value.SetIntList(l); });
  case eArgFloatList:
    return ReadList<TFloatList>(state, index, LuaToFloatList,
                                [&](const TFloatList& l) { value.SetFloatList(l); });
  case eArgPointList:
    return ReadList<TPointList>(state, index, LuaToPointList,
                                [&](const TPointList& l) { value.SetPointList(l); });
  case eArgRectList:
    return ReadList<TRectList>(state, index, LuaToRectList,
                               [&](const TRectList& l) { value.SetRectList(l); });
  case eArgStringList:
    return ReadList<TStringList>(state, index, LuaToStringList,
                                 [&](const TStringList& l) { value.SetStringList(l); });
  case eArgSpriteList:
    return ReadList<TSpriteList>(state, index, LuaToSpriteList,
                                 [&](const TSpriteList& l) { value.SetSpriteList(l); });
  case eArgObjectList:
    return ReadList<TBrindlemarObjectList>(state, index, LuaToObjectList,
                                           [&](const TBrindlemarObjectList& l) { value.SetObjectList(l); });
  case eArgVariant:
    // A table of no known shape (or an empty one) is an empty value.
    value.Clear();
    return true;
  // Scalar kinds such as bool, int or string never come from a table.
  default:
    return false;
  }
}

} // namespace

bool IsLuaPoint(lua_State* state, int index)
{
  index = AbsoluteIndex(state, index);
  // A point is any table with non-nil "x" and "y", whatever their types; a non-table answers false
  // through HasField.
  return HasField(state, index, "x") && HasField(state, index, "y");
}

bool IsLuaRect(lua_State* state, int index)
{
  index = AbsoluteIndex(state, index);
  // Every rect is also a point, which is why GuessArgKind tests rect before point.
  return IsLuaPoint(state, index) && HasField(state, index, "width") && HasField(state, index, "height");
}

bool IsLuaSprite(lua_State* state, int index)
{
  if (!lua_istable(state, index))
    return false;
  index = AbsoluteIndex(state, index);
  TLuaStackGuard guard(state);
  lua_getfield(state, index, "path");
  // Only a string "path" marks a sprite; a table whose path is a number is no sprite.
  return lua_type(state, -1) == LUA_TSTRING;
}

bool IsFlagsTable(lua_State* state, int index)
{
  // Only non-nil is tested, so {flags = false} also counts as a flags table.
  return HasField(state, AbsoluteIndex(state, index), "flags");
}

int GuessArgKind(lua_State* state, int index)
{
  index = AbsoluteIndex(state, index);
  // Shapes are tried from the most specific: a table with a string "path" is a sprite even if it
  // also has x and y. Example: {x = 1, y = 2, width = 3, height = 4} gives eArgRect, {x = 1, y =
  // 2} gives eArgPoint.
  if (IsLuaSprite(state, index))
    return eArgSprite;
  if (IsLuaRect(state, index))
    return eArgRect;
  if (IsLuaPoint(state, index))
    return eArgPoint;
  if (!lua_istable(state, index))
    return eArgVariant;
  TLuaStackGuard guard(state);
  // A list kind is chosen by the raw first element alone: {1, 2} gives eArgFloatList, {"a"}
  // eArgStringList, {{x = 0, y = 0}} eArgPointList and an empty table eArgVariant; the other
  // elements are left to the list readers.
  lua_rawgeti(state, index, 1);
  switch (lua_type(state, -1))
  {
  case LUA_TNUMBER:
    return eArgFloatList;
  case LUA_TSTRING:
    return eArgStringList;
  case LUA_TTABLE:
    if (IsLuaSprite(state, -1))
      return eArgSpriteList;
    if (IsLuaRect(state, -1))
      return eArgRectList;
    if (IsLuaPoint(state, -1))
      return eArgPointList;
    return eArgVariant;
  // Any userdata as first element makes an object list; whether each element really is an object
  // is left to the list reader.
  case LUA_TUSERDATA:
    return eArgObjectList;
  default:
    return eArgVariant;
  }
}

bool ReadArgValue(lua_State* state, TArgValue& value, int expectedKind, int index)
{
  index = AbsoluteIndex(state, index);
  switch (lua_type(state, index))
  {
  case LUA_TBOOLEAN:
    if (expectedKind != eArgBool && expectedKind != eArgVariant)
      return false;
    value.SetBool(lua_toboolean(state, index) != 0);
    return true;
  case LUA_TNUMBER:
    // A number read as eArgVariant becomes a float, so a variant never holds an int.
    if (expectedKind == eArgInt)
      value.SetInt(int32_t(lua_tointeger(state, index)));
    else if (expectedKind == eArgFloat || expectedKind == eArgVariant)
      value.SetFloat(lua_tonumber(state, index));
    else
      return false;
    return true;
  case LUA_TSTRING:
  {
    size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    // The length is passed along so that embedded zero bytes stay in the string.
    const wxString string = wxString::FromUTF8(text, length);
    if (expectedKind == eArgString || expectedKind == eArgVariant)
    {
      value.SetString(string);
      return true;
    }
    if (expectedKind != eArgObject)
      return false;
    TBrindlemarObject object;
    // An empty string gives the empty object without a lookup; any other string must name an
    // object that ResolveObject finds.
    if (!string.empty() && !ResolveObject(string, object, true))
      return false;
    value.SetObject(object);
    return true;
  }
  case LUA_TTABLE:
    return ReadTable(state, value, expectedKind, index);
  case LUA_TUSERDATA:
  {
    if (expectedKind != eArgObject && expectedKind != eArgVariant)
      return false;
    // Only the object type converts; another userdata (a sprite) refuses
    // here instead of raising Lua's argument error.
    if (!IsObjectUserdata(state, index))
      return false;
    TBrindlemarObject object;
    if (!GetLuaObject(state, object, index))
      return false;
    value.SetObject(object);
    return true;
  }
  // A nil argument falls here and fails, so an optional argument cannot be skipped by passing nil.
  default:
    return false;
  }
}

bool TArgParser::Parse(lua_State* state, const TArgSyntax& syntax)
{
  fSyntax = &syntax;
  // Every stack value counts, a trailing flags table included, so the too-few check compares the
  // mandatory count against all of them.
  const int count = lua_gettop(state);
  const int mandatory = syntax.GetMandatoryCount();
  const std::vector<int>& kinds = syntax.GetArgumentKinds();
  if (count < mandatory)
  {
    wxLogError("Command has too few arguments.");
    return false;
  }
  for (int at = 1; at <= count; ++at)
  {
    // A flags table ends the positional arguments. Example: with 2 mandatory arguments, f(a, b,
    // {flags = true, reset = true}) reaches it at 3 > 2 and hands it to ParseFlags, while f(a,
    // {flags = true}) fails at 2.
    if (IsFlagsTable(state, at))
    {
      if (at > mandatory)
        return ParseFlags(state, at);
      wxLogError("Command has too few arguments, flags found instead of Argument #%d.", at);
      return false;
    }
    // Checked after the flags test, so a flags table just past the declared arguments is still
    // accepted.
    if (at > int(kinds.size()))
    {
      wxLogError("Command has more arguments than defined in command syntax.");
      return false;
    }
    auto value = std::make_unique<TArgValue>();
    const int kind = kinds[size_t(at - 1)];
    if (!ReadArgValue(state, *value, kind, at))
    {
      wxLogError("Wrong argument type for Argument #%d (expected %s)", at, GetArgKindName(kind));
      return false;
    }
    fArgumentValues.push_back(std::move(value));
  }
  // Reached only when the call had no flags table, so any mandatory flag is missing;
  // GetFlagsInMapOrder follows an unordered map, so which flag gets named is not fixed by the
  // declaration order.
  for (const TArgFlag* flag : syntax.GetFlagsInMapOrder())
  {
    if (flag->mandatory)
    {
      wxLogError("Mandatory flag %s is missing.", flag->longName);
      return false;
    }
  }
  return true;
}

bool TArgParser::ParseFlags(lua_State* state, int index)
{
  // The flags table must be the top of the stack; any value after it fails the whole parse.
  if (index < lua_gettop(state))
  {
    wxLogError("Flags must be last parameter.");
    return false;
  }
  // Only declared flags are looked up, so the "flags" marker and undeclared keys are ignored; the
  // long name wins when a table gives both names.
  for (const TArgFlag* flag : fSyntax->GetFlagsInMapOrder())
  {
    // The guard drops whatever this round pushed, the value left by a continue included.
    TLuaStackGuard guard(state);
    lua_getfield(state, index, flag->longName.utf8_str());
    if (lua_isnil(state, -1))
    {
      lua_pop(state, 1);
      lua_getfield(state, index, flag->shortName.utf8_str());
    }
    if (lua_isnil(state, -1))
    {
      if (flag->mandatory)
      {
        wxLogError("Mandatory flag %s is missing.", flag->longName);
        return false;
      }
      continue;
    }
    auto value = std::make_unique<TArgValue>();
    if (!ReadArgValue(state, *value, flag->kind, -1))
    {
      wxLogError("Wrong argument type for Flag %s (expected %s)", flag->longName, GetArgKindName(flag->kind));
      return false;
    }
    // Stored under the long name, the key that FindFlagArgument looks up.
    fFlagValues[flag->longName.ToStdWstring()] = std::move(value);
  }
  return true;
}

bool TArgParser::GetArgument(size_t position, const TArgValue*& value) const
{
  // A position past the values read (optional arguments left out, or a parse that stopped early)
  // leaves value unchanged.
  if (position >= fArgumentValues.size())
    return false;
  value = fArgumentValues[position].get();
  return true;
}

const TArgValue* TArgParser::FindFlagArgument(const wxString& name) const
{
  wxString longName = name;
  // Names under 4 characters can only be short names, as AddFlag requires, so they are resolved to
  // the long name first; a longer name is used as given.
  if (name.length() < 4)
  {
    if (fSyntax == nullptr || !fSyntax->ResolveShortName(longName))
    {
      wxLogError("TArgParser::FindFlagArgument Invalid flag \"%s\".", name);
      return nullptr;
    }
  }
  const auto found = fFlagValues.find(longName.ToStdWstring());
  return found != fFlagValues.end() ? found->second.get() : nullptr;
}

bool TArgParser::FindFlag(const wxString& name, const TArgValue*& value) const
{
  value = FindFlagArgument(name);
  return value != nullptr;
}

void TArgParser::Clear()
{
  fFlagValues.clear();
  fArgumentValues.clear();
}
