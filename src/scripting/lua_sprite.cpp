// The sprite type of the scripts. Paths cross in the forward-slash syntax;
// on this platform the system's multibyte texts are UTF-8, so the sprite's
// texts are UTF-8 like every other text of the scripts.
#include "scripting/lua_sprite.h"

#include "data/sprite.h"
#include "scripting/lua_stack_guard.h"
#include "scripting/lua_values.h"

#include <lauxlib.h>
#include <lua.h>

namespace
{

TSprite*& SpriteSlot(lua_State* state, int index)
{
  return *static_cast<TSprite**>(luaL_checkudata(state, index, LUA_SPRITE_TYPE_NAME));
}

// The sprite at index 1; a default sprite stands in for one already
// collected.
TSprite& Self(lua_State* state)
{
  static TSprite empty;
  TSprite* sprite = SpriteSlot(state, 1);
  return sprite != nullptr ? *sprite : empty;
}

void PushText(lua_State* state, const wxString& text)
{
  const wxScopedCharBuffer utf8 = text.utf8_str();
  lua_pushlstring(state, utf8.data(), utf8.length());
}

int CreateSprite(lua_State* state)
{
  // The text is required; the sprite made is the default one (its path is
  // set with setPath).
  luaL_checkstring(state, 1);
  auto** slot = static_cast<TSprite**>(lua_newuserdata(state, sizeof(TSprite*)));
  *slot = nullptr;
  luaL_getmetatable(state, LUA_SPRITE_TYPE_NAME);
  lua_setmetatable(state, -2);
  *slot = new TSprite();
  return 1;
}

int SpriteToString(lua_State* state)
{
  const TSprite& self = Self(state);
  if (self.IsEmpty())
    lua_pushstring(state, "Sprite: Empty");
  else
  {
    const TPoint position = self.GetPosition();
    PushText(state, wxString::Format("Sprite: path %s, width %d, height %d, pos (%d,%d)",
                                     self.GetPathRef().GetFullPath(wxPATH_UNIX), self.GetImageWidth(),
                                     self.GetImageHeight(), position.x, position.y));
  }
  return 1;
}

int SpriteCollect(lua_State* state)
{
  TSprite*& slot = SpriteSlot(state, 1);
  delete slot;
  slot = nullptr;
  return 0;
}

int SpriteSetPath(lua_State* state)
{
  TSprite& self = Self(state);
  if (lua_type(state, 2) == LUA_TSTRING)
    self.SetPath(wxFileName(wxString::FromUTF8(lua_tostring(state, 2)), wxPATH_UNIX));
  return 0;
}

int SpriteGetPath(lua_State* state)
{
  PushText(state, Self(state).GetPathRef().GetFullPath(wxPATH_UNIX));
  return 1;
}

int SpriteGetWidth(lua_State* state)
{
  lua_pushinteger(state, Self(state).GetImageWidth());
  return 1;
}

int SpriteGetHeight(lua_State* state)
{
  lua_pushinteger(state, Self(state).GetImageHeight());
  return 1;
}

int SpriteSetPosition(lua_State* state)
{
  TSprite& self = Self(state);
  if (lua_type(state, 2) != LUA_TTABLE)
    return 0;
  TLuaStackGuard guard(state);
  lua_getfield(state, 2, "x");
  lua_getfield(state, 2, "y");
  // A missing member reads 0, as lua_tonumber gives for nil.
  self.SetPosition(TPoint{LuaNumberToInt(lua_tonumber(state, -2)), LuaNumberToInt(lua_tonumber(state, -1))});
  return 0;
}

int SpriteGetPosition(lua_State* state)
{
  PushPointTable(state, Self(state).GetPosition());
  return 1;
}

const luaL_Reg SPRITE_FUNCTIONS[] = {
    {"__tostring", SpriteToString},
    {"__gc", SpriteCollect},
    {"setPath", SpriteSetPath},
    {"getPath", SpriteGetPath},
    {"getWidth", SpriteGetWidth},
    {"getHeight", SpriteGetHeight},
    {"setPosition", SpriteSetPosition},
    {"getPosition", SpriteGetPosition},
    {nullptr, nullptr},
};

} // namespace

void RegisterLuaSpriteMetatable(lua_State* state)
{
  {
    TLuaStackGuard guard(state);
    luaL_newmetatable(state, LUA_SPRITE_TYPE_NAME);
    lua_pushvalue(state, -1);
    lua_setfield(state, -2, "__index");
    luaL_register(state, nullptr, SPRITE_FUNCTIONS);
  }
  lua_register(state, "createSprite", CreateSprite);
}

TSprite* CheckLuaSprite(lua_State* state, int index)
{
  return SpriteSlot(state, index);
}
