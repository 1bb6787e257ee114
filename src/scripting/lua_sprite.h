// The sprite type of the scripts: a Lua userdata "Brindlemar.TSprite" that
// owns one heap sprite value, made by the global createSprite, with its
// path, picture size and position.
#pragma once

class TSprite;
struct lua_State;

inline constexpr const char* LUA_SPRITE_TYPE_NAME = "Brindlemar.TSprite";

// Creates the sprite metatable with its 8 functions and sets the global
// createSprite (once per state).
void RegisterLuaSpriteMetatable(lua_State* state);
// The sprite inside the sprite userdata at the index; raises Lua's standard
// argument error when the value is no sprite userdata.
TSprite* CheckLuaSprite(lua_State* state, int index);
