// The Lua forms of the data model's values: points {x, y}, rectangles
// {x, y, width, height}, sprites {path, position, transparency, transpcolor,
// pause} and arrays (keys 1 to n) of these, of numbers, texts and objects.
// The push functions push exactly one new table; the readers take the value
// at a stack index and leave the stack as they found it.
//
// Readers return false when the table does not convert; what they stored
// before the failure stays stored (callers decide whether to use it). Numbers
// read into ints are truncated toward zero (and held to the int range),
// floats narrowed to 32 bits. Array readers stop at the first nil element.
// Lua itself raises an error in the calling script where an element cannot
// be indexed (a number in a point list) or is a foreign userdata in an
// object list.
#pragma once

#include "data/geometry.h"
#include "data/value.h"

#include <wx/string.h>

#include <vector>

class TBrindlemarObjectList;
class TSprite;
struct lua_State;

void PushPointTable(lua_State* state, const TPoint& point);
void PushRectTable(lua_State* state, const TRect& rect);
// path (full path, forward slashes), position, transparency, transpcolor,
// pause; not the name, scale or flags.
void PushSpriteTable(lua_State* state, const TSprite& sprite);
void PushIntArray(lua_State* state, const TIntList& list);
void PushFloatArray(lua_State* state, const TFloatList& list);
void PushPointArray(lua_State* state, const TPointList& list);
void PushRectArray(lua_State* state, const TRectList& list);
void PushStringArray(lua_State* state, const TStringList& list);
void PushPathArray(lua_State* state, const TPathList& list);
void PushSpriteArray(lua_State* state, const TSpriteList& list);
void PushObjectArray(lua_State* state, const TBrindlemarObjectList& list);

bool LuaToPoint(lua_State* state, TPoint& point, int index);
bool LuaToRect(lua_State* state, TRect& rect, int index);
// Fills path, position (scale kept), transparency and pause; a table
// without "path" fails and changes nothing.
bool LuaToSprite(lua_State* state, TSprite& sprite, int index);
// The list readers append to the vector.
bool LuaToIntList(lua_State* state, TIntList& list, int index);
bool LuaToFloatList(lua_State* state, TFloatList& list, int index);
bool LuaToPointList(lua_State* state, TPointList& list, int index);
bool LuaToRectList(lua_State* state, TRectList& list, int index);
bool LuaToStringList(lua_State* state, TStringList& list, int index);
bool LuaToSpriteList(lua_State* state, TSpriteList& list, int index);
// Elements are object userdata or object paths (ResolveObject with
// warnings).
bool LuaToObjectList(lua_State* state, TBrindlemarObjectList& list, int index);

// A Lua number truncated toward zero and held to the int range (NaN is 0).
int LuaNumberToInt(double number);
