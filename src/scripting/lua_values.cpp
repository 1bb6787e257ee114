// The Lua forms of the data model's values. Tables are created with their
// exact sizes and filled in a fixed order; readers look members up one at a
// time inside a stack guard.
#include "scripting/lua_values.h"

#include "data/brindlemar_object.h"
#include "data/sprite.h"
#include "scripting/command_registry.h"
#include "scripting/lua_object.h"
#include "scripting/lua_stack_guard.h"

#include <lauxlib.h>
#include <lua.h>

#include <climits>
#include <cmath>
#include <initializer_list>

namespace
{

// Makes a relative stack index absolute, so that it stays valid while
// helper values are pushed.
int AbsoluteIndex(lua_State* state, int index)
{
  // Only negative stack-relative indices are converted; positive indices and pseudo-indices such
  // as the registry (at or below LUA_REGISTRYINDEX) pass through unchanged. With 5 values on the
  // stack, -1 becomes 5 and -3 becomes 3, so the table stays addressed after a lua_getfield pushes
  // above it.
  return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
}

// Pushes the text as UTF-8 with its explicit length, so a text containing a zero character is not
// cut short on the Lua side.
void PushText(lua_State* state, const wxString& text)
{
  const wxScopedCharBuffer utf8 = text.utf8_str();
  lua_pushlstring(state, utf8.data(), utf8.length());
}

// Expects the target table on top of the stack. The value is pushed above it, hence -2, and
// lua_setfield pops the value again, which leaves the table on top for the next field.
void SetIntField(lua_State* state, const char* name, int value)
{
  lua_pushinteger(state, value);
  lua_setfield(state, -2, name);
}

// Reads the numbers of the named members in order; false at the first nil,
// the members before it stored.
struct TIntMember
{
  // The Lua key to look up; value points into the caller's point or rectangle, which receives the
  // converted number.
  const char* name;
  int* value;
};

bool ReadIntMembers(lua_State* state, int index, std::initializer_list<TIntMember> members)
{
  // Made absolute before the guard and before any push, because each lua_getfield moves the top
  // and a relative index such as -1 would then name the pushed member instead of the table.
  index = AbsoluteIndex(state, index);
  TLuaStackGuard guard(state);
  for (const TIntMember& member : members)
  {
    lua_getfield(state, index, member.name);
    // Only nil stops the read. A boolean or non-numeric text passes this test and reads as 0
    // through lua_tonumber, while numeric text such as "12" reads as 12.
    if (lua_isnil(state, -1))
      return false;
    *member.value = LuaNumberToInt(lua_tonumber(state, -1));
    // Pops the member so each lookup starts from the same top; on the early return above, the
    // guard removes the pending nil instead.
    lua_pop(state, 1);
  }
  return true;
}

// Walks elements 1, 2, ... until the first nil, each read by the reader
// with the element on top of the stack; false when the reader refuses one.
template <typename TRead> bool ReadArray(lua_State* state, int index, TRead read)
{
  index = AbsoluteIndex(state, index);
  // A non-table fails before the guard is made and with nothing pushed; an empty table succeeds
  // with no elements.
  if (!lua_istable(state, index))
    return false;
  TLuaStackGuard guard(state);
  for (int i = 1;; ++i)
  {
    // Raw access ignores any __index metamethod, so only elements stored in the table count. A
    // hole ends the walk: {1, 2, nil, 4} yields two elements.
    lua_rawgeti(state, index, i);
    if (lua_isnil(state, -1))
      return true;
    // The reader gets the absolute index of the element on top, so it may push its own helpers
    // without losing the element. A refusal returns at once and the guard drops the element.
    if (!read(lua_gettop(state)))
      return false;
    lua_pop(state, 1);
  }
}

template <typename TList, typename TPush> void PushArray(lua_State* state, const TList& list, TPush push)
{
  // Preallocates exactly list.size() array slots and no hash slots. Each element is pushed on top,
  // so the table sits at -2 when lua_rawseti stores it under keys 1, 2, ... in iteration order.
  lua_createtable(state, int(list.size()), 0);
  int key = 1;
  for (const auto& element : list)
  {
    push(element);
    lua_rawseti(state, -2, key++);
  }
}

} // namespace

int LuaNumberToInt(double number)
{
  // NaN fails every comparison, so it must be caught first or it would reach the int cast
  // unclamped.
  if (std::isnan(number))
    return 0;
  // Examples: 2.9 gives 2, -2.9 gives -2, 3e9 gives INT_MAX and -1e20 gives INT_MIN; the clamps
  // keep the final cast within range.
  if (number <= double(INT_MIN))
    return INT_MIN;
  if (number >= double(INT_MAX))
    return INT_MAX;
  return int(number);
}

void PushPointTable(lua_State* state, const TPoint& point)
{
  // Two hash slots for x and y; SetIntField writes into this table while it is on top.
  lua_createtable(state, 0, 2);
  SetIntField(state, "x", point.x);
  SetIntField(state, "y", point.y);
}

void PushRectTable(lua_State* state, const TRect& rect)
{
  lua_createtable(state, 0, 4);
  SetIntField(state, "x", rect.x);
  SetIntField(state, "y", rect.y);
  SetIntField(state, "width", rect.width);
  SetIntField(state, "height", rect.height);
}

void PushSpriteTable(lua_State* state, const TSprite& sprite)
{
  // Five hash slots, one per key. The position is a nested table pushed by PushPointTable and then
  // stored under its key.
  lua_createtable(state, 0, 5);
  PushText(state, sprite.GetPathRef().GetFullPath(wxPATH_UNIX));
  lua_setfield(state, -2, "path");
  PushPointTable(state, sprite.GetPosition());
  lua_setfield(state, -2, "position");
  SetIntField(state, "transparency", sprite.GetTransparency());
  SetIntField(state, "transpcolor", sprite.GetTransparentColor());
  SetIntField(state, "pause", sprite.GetPause());
}

void PushIntArray(lua_State* state, const TIntList& list)
{
  PushArray(state, list, [state](int32_t value) { lua_pushinteger(state, value); });
}

void PushFloatArray(lua_State* state, const TFloatList& list)
{
  // Floats are widened to Lua numbers, so 0.1f arrives as the exact value of that float rather
  // than as 0.1.
  PushArray(state, list, [state](float value) { lua_pushnumber(state, value); });
}

void PushPointArray(lua_State* state, const TPointList& list)
{
  PushArray(state, list, [state](const TPoint& value) { PushPointTable(state, value); });
}

void PushRectArray(lua_State* state, const TRectList& list)
{
  PushArray(state, list, [state](const TRect& value) { PushRectTable(state, value); });
}

void PushStringArray(lua_State* state, const TStringList& list)
{
  PushArray(state, list, [state](const wxString& value) { PushText(state, value); });
}

void PushPathArray(lua_State* state, const TPathList& list)
{
  // Full paths are always written with forward slashes, the same syntax LuaToSprite parses.
  PushArray(state, list,
            [state](const wxFileName& value) { PushText(state, value.GetFullPath(wxPATH_UNIX)); });
}

void PushSpriteArray(lua_State* state, const TSpriteList& list)
{
  PushArray(state, list, [state](const TSprite& value) { PushSpriteTable(state, value); });
}

void PushObjectArray(lua_State* state, const TBrindlemarObjectList& list)
{
  // Each element gets a new userdata from PushLuaObject, so the same object pushed twice gives two
  // Lua values that do not compare equal.
  PushArray(state, list, [state](const TBrindlemarObject& value) { PushLuaObject(state, value); });
}

bool LuaToPoint(lua_State* state, TPoint& point, int index)
{
  // x is stored before y is looked up, so {x = 3} fails yet leaves point.x at 3.
  return ReadIntMembers(state, index, {{"x", &point.x}, {"y", &point.y}});
}

bool LuaToRect(lua_State* state, TRect& rect, int index)
{
  // Members are read in the order x, y, width, height; a table missing height has the first three
  // already written when false comes back.
  return ReadIntMembers(state, index,
                        {{"x", &rect.x}, {"y", &rect.y}, {"width", &rect.width}, {"height", &rect.height}});
}

bool LuaToSprite(lua_State* state, TSprite& sprite, int index)
{
  index = AbsoluteIndex(state, index);
  TLuaStackGuard guard(state);
  lua_getfield(state, index, "path");
  if (lua_isnil(state, -1))
    return false;
  // Paths written for the original platform may separate folders with
  // backslashes as well.
  const char* text = lua_tostring(state, -1);
  // A path value that is neither text nor number makes lua_tostring give null and so yields an
  // empty path; a number is turned into its text.
  wxString path = text != nullptr ? wxString::FromUTF8(text) : wxString();
  // "rooms\hall.png" becomes "rooms/hall.png" before it is parsed with the forward-slash syntax.
  path.Replace("\\", "/");
  sprite.SetPath(wxFileName(path, wxPATH_UNIX));

  TPoint position;
  lua_getfield(state, index, "position");
  // A missing or non-table position leaves the default TPoint. A partial one keeps whatever
  // LuaToPoint stored, and that result is ignored, so the sprite never fails on its position.
  if (lua_istable(state, -1))
    LuaToPoint(state, position, -1);
  sprite.SetPosition(position);

  lua_getfield(state, index, "transparency");
  // Every value fetched here stays on the stack until the guard clears it, so -1 always names the
  // value just fetched. A non-number gives -1 for the kind and, likewise, for the colour.
  const int kind = lua_type(state, -1) == LUA_TNUMBER ? int(lua_tointeger(state, -1)) : -1;
  lua_getfield(state, index, "transpcolor");
  const int color = lua_type(state, -1) == LUA_TNUMBER ? LuaNumberToInt(lua_tonumber(state, -1)) : -1;
  sprite.SetTransparency(kind, color);

  lua_getfield(state, index, "pause");
  // A missing or non-number pause is passed as -1.
  sprite.SetPause(lua_type(state, -1) == LUA_TNUMBER ? LuaNumberToInt(lua_tonumber(state, -1)) : -1);
  return true;
}

bool LuaToIntList(lua_State* state, TIntList& list, int index)
{
  return ReadArray(state, index,
                   [&](int at)
                   {
                     // Only real numbers are accepted: numeric text such as "5" makes the whole
                     // read fail, unlike the members read through LuaToPoint.
                     if (lua_type(state, at) != LUA_TNUMBER)
                       return false;
                     list.push_back(LuaNumberToInt(lua_tonumber(state, at)));
                     return true;
                   });
}

bool LuaToFloatList(lua_State* state, TFloatList& list, int index)
{
  return ReadArray(state, index,
                   [&](int at)
                   {
                     if (lua_type(state, at) != LUA_TNUMBER)
                       return false;
                     // Narrowed to float, so 0.1 is stored as the nearest float value.
                     list.push_back(float(lua_tonumber(state, at)));
                     return true;
                   });
}

bool LuaToPointList(lua_State* state, TPointList& list, int index)
{
  return ReadArray(state, index,
                   [&](int at)
                   {
                     TPoint point;
                     // An element lacking x or y refuses the whole list; the points appended
                     // before it stay in the list.
                     if (!LuaToPoint(state, point, at))
                       return false;
                     list.push_back(point);
                     return true;
                   });
}

bool LuaToRectList(lua_State* state, TRectList& list, int index)
{
  return ReadArray(state, index,
                   [&](int at)
                   {
                     TRect rect;
                     if (!LuaToRect(state, rect, at))
                       return false;
                     list.push_back(rect);
                     return true;
                   });
}

bool LuaToStringList(lua_State* state, TStringList& list, int index)
{
  return ReadArray(state, index,
                   [&](int at)
                   {
                     // Numbers are refused here, although Lua could convert them to text.
                     if (lua_type(state, at) != LUA_TSTRING)
                       return false;
                     size_t length = 0;
                     // The explicit length keeps embedded zero bytes in the converted text.
                     const char* text = lua_tolstring(state, at, &length);
                     list.push_back(wxString::FromUTF8(text, length));
                     return true;
                   });
}

bool LuaToSpriteList(lua_State* state, TSpriteList& list, int index)
{
  return ReadArray(state, index,
                   [&](int at)
                   {
                     TSprite sprite;
                     // The table test comes first because LuaToSprite itself only looks up members
                     // and does not check for a table.
                     if (!lua_istable(state, at) || !LuaToSprite(state, sprite, at))
                       return false;
                     list.push_back(sprite);
                     return true;
                   });
}

bool LuaToObjectList(lua_State* state, TBrindlemarObjectList& list, int index)
{
  return ReadArray(state, index,
                   [&](int at)
                   {
                     TBrindlemarObject object;
                     // A userdata goes to GetLuaObject. A string is resolved as an object path.
                     // Any other type, or a path that does not resolve, refuses the list.
                     if (lua_type(state, at) == LUA_TUSERDATA)
                       GetLuaObject(state, object, at);
                     else if (lua_type(state, at) != LUA_TSTRING ||
                              !ResolveObject(wxString::FromUTF8(lua_tostring(state, at)), object, true))
                       return false;
                     // The default-constructed handle has been filled by one of the two branches
                     // before it is added.
                     list.Add(object);
                     return true;
                   });
}
