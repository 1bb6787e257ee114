// Argument values: the kind names of the messages, the getters with their
// shared defaults and the push into Lua.
#include "scripting/arg_value.h"

#include "scripting/lua_object.h"
#include "scripting/lua_values.h"

#include <lua.h>

#include <array>

namespace
{

// Indexed by the kind value, so its order must follow the numbering of the kinds; the last entry,
// at 16, names the variant kind.
constexpr std::array<const char*, 17> kKindNames = {
    "none",     "bool",       "int",        "float",         "point",     "rect",
    "string",   "sprite",     "brdobject",  "intlist",       "floatlist", "pointlist",
    "rectlist", "stringlist", "spritelist", "brdobjectlist", "variant",
};

// The kind is used as the variant index, so the payload's alternatives must be ordered like the
// kinds; std::get_if gives null when another alternative is held, and the fallback is returned
// instead of throwing.
template <int kind, typename TPayload, typename T> const T& GetOr(const TPayload& payload, const T& fallback)
{
  const T* value = std::get_if<kind>(&payload);
  return value != nullptr ? *value : fallback;
}

// The fallbacks live for the whole program, so the getters can return references to them; a
// missing point reads as (-1, -1), not the origin.
const TPoint kNoPoint{-1, -1};
const TRect kNoRect{};
const wxString kNoString;
const TSprite kNoSprite;
const TBrindlemarObject kNoObject;
const TIntList kNoIntList;
const TFloatList kNoFloatList;
const TPointList kNoPointList;
const TRectList kNoRectList;
const TStringList kNoStringList;
const TSpriteList kNoSpriteList;
const TBrindlemarObjectList kNoObjectList;

} // namespace

const char* GetArgKindName(int kind)
{
  // Any kind outside 0 to 16 is named "unknown" instead of reading past the table.
  return kind >= 0 && kind < int(kKindNames.size()) ? kKindNames[size_t(kind)] : "unknown";
}

bool TArgValue::AsBool() const
{
  // Each getter returns its kind's payload or a default: false, 0 or 0.0 for the scalars, the
  // constants above for the others, so asking for the wrong kind never fails.
  return GetOr<eArgBool>(fPayload, false);
}

int32_t TArgValue::AsInt() const
{
  return GetOr<eArgInt>(fPayload, int32_t(0));
}

double TArgValue::AsFloat() const
{
  return GetOr<eArgFloat>(fPayload, 0.0);
}

const TPoint& TArgValue::AsPoint() const
{
  return GetOr<eArgPoint>(fPayload, kNoPoint);
}

const TRect& TArgValue::AsRect() const
{
  return GetOr<eArgRect>(fPayload, kNoRect);
}

const wxString& TArgValue::AsString() const
{
  return GetOr<eArgString>(fPayload, kNoString);
}

const TSprite& TArgValue::AsSprite() const
{
  return GetOr<eArgSprite>(fPayload, kNoSprite);
}

const TBrindlemarObject& TArgValue::AsObject() const
{
  return GetOr<eArgObject>(fPayload, kNoObject);
}

const TIntList& TArgValue::AsIntList() const
{
  return GetOr<eArgIntList>(fPayload, kNoIntList);
}

const TFloatList& TArgValue::AsFloatList() const
{
  return GetOr<eArgFloatList>(fPayload, kNoFloatList);
}

const TPointList& TArgValue::AsPointList() const
{
  return GetOr<eArgPointList>(fPayload, kNoPointList);
}

const TRectList& TArgValue::AsRectList() const
{
  return GetOr<eArgRectList>(fPayload, kNoRectList);
}

const TStringList& TArgValue::AsStringList() const
{
  return GetOr<eArgStringList>(fPayload, kNoStringList);
}

const TSpriteList& TArgValue::AsSpriteList() const
{
  return GetOr<eArgSpriteList>(fPayload, kNoSpriteList);
}

const TBrindlemarObjectList& TArgValue::AsObjectList() const
{
  return GetOr<eArgObjectList>(fPayload, kNoObjectList);
}

void TArgValue::PushToLua(lua_State* state) const
{
  switch (GetKind())
  {
  case eArgBool:
    lua_pushboolean(state, AsBool() ? 1 : 0);
    break;
  case eArgInt:
    lua_pushinteger(state, AsInt());
    break;
  case eArgFloat:
    lua_pushnumber(state, AsFloat());
    break;
  case eArgPoint:
    PushPointTable(state, AsPoint());
    break;
  case eArgRect:
    PushRectTable(state, AsRect());
    break;
  case eArgString:
  {
    // The buffer keeps the UTF-8 bytes alive until lua_pushlstring has copied them, and the
    // explicit length keeps embedded zero bytes.
    const wxScopedCharBuffer utf8 = AsString().utf8_str();
    lua_pushlstring(state, utf8.data(), utf8.length());
    break;
  }
  case eArgSprite:
    PushSpriteTable(state, AsSprite());
    break;
  case eArgObject:
    PushLuaObject(state, AsObject());
    break;
  case eArgIntList:
    PushIntArray(state, AsIntList());
    break;
  case eArgFloatList:
    PushFloatArray(state, AsFloatList());
    break;
  case eArgPointList:
    PushPointArray(state, AsPointList());
    break;
  case eArgRectList:
    PushRectArray(state, AsRectList());
    break;
  case eArgStringList:
    PushStringArray(state, AsStringList());
    break;
  case eArgSpriteList:
    PushSpriteArray(state, AsSpriteList());
    break;
  case eArgObjectList:
    PushObjectArray(state, AsObjectList());
    break;
  // Any other kind, such as none or variant, pushes nothing, so the stack grows by one value only
  // for the kinds listed.
  default:
    break;
  }
}
