// The object type of the scripts: a Lua userdata "Brindlemar.TBrindlemarObject"
// that owns a heap copy of one data-object handle and offers typed reading
// and writing of the object's fields by field id (getInt, setValue, getLinks
// ...). Writes assign only a different value and then notify the object's
// listeners, so a script's write can start engine reactions before it
// returns. Many userdata may stand for one data object; Lua compares them by
// identity only.
#pragma once

class TBrindlemarObject;
struct lua_State;

inline constexpr const char* LUA_OBJECT_TYPE_NAME = "Brindlemar.TBrindlemarObject";

// Creates the object metatable with its 27 functions (once per state).
void RegisterLuaObjectMetatable(lua_State* state);
// Pushes a new object userdata for a copy of the handle.
void PushLuaObject(lua_State* state, const TBrindlemarObject& object);
// The same on the host's state (lua_host.h); nothing without one.
void PushLuaObject(const TBrindlemarObject& object);
// The handle inside the object userdata at the index; raises Lua's standard
// argument error when the value is no object userdata.
TBrindlemarObject* CheckLuaObject(lua_State* state, int index);
// Assigns the handle of the object userdata at the index to the given
// handle; true, or Lua's standard argument error as CheckLuaObject.
bool GetLuaObject(lua_State* state, TBrindlemarObject& object, int index);
