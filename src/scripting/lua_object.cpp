// The object type of the scripts. Every method checks its first argument
// against the type's registry name; a method that takes a field id does
// nothing (and returns nothing) unless that id is a Lua number, so a string
// of digits is no field id. Reads go through the typed getters with their
// own results for invalid handles and missing fields; writes through the
// typed setters in the mode that assigns only a different value, so writing
// the value a field holds notifies nobody.
#include "scripting/lua_object.h"

#include "data/brindlemar.h"
#include "data/brindlemar_object.h"
#include "data/data_group.h"
#include "data/value_type.h"
#include "scripting/command_registry.h"
#include "scripting/lua_host.h"
#include "scripting/lua_stack_guard.h"
#include "scripting/lua_values.h"

#include <lauxlib.h>
#include <lua.h>

namespace
{

// Returns the handle pointer stored in the userdata block by reference, so callers can read it or
// clear it. luaL_checkudata raises a Lua error when the value at the index is not a userdata
// carrying the object metatable. The pointer may be null after a collect, or while PushLuaObject
// is still building the block.
TBrindlemarObject*& ObjectSlot(lua_State* state, int index)
{
  return *static_cast<TBrindlemarObject**>(luaL_checkudata(state, index, LUA_OBJECT_TYPE_NAME));
}

// The handle of the object at index 1; an empty handle stands in for a
// userdata whose handle has already been collected.
const TBrindlemarObject& Self(lua_State* state)
{
  // Static because it is returned by reference and must outlive the call; all calls share this one
  // const handle.
  static const TBrindlemarObject empty;
  const TBrindlemarObject* object = ObjectSlot(state, 1);
  return object != nullptr ? *object : empty;
}

TBrindlemarObject& MutableSelf(lua_State* state)
{
  // Non-const so that setters can be called on it. Writes through any userdata whose handle was
  // collected all land on this one shared handle.
  static TBrindlemarObject empty;
  TBrindlemarObject* object = ObjectSlot(state, 1);
  return object != nullptr ? *object : empty;
}

// The field id at index 2, or false when it is no Lua number.
bool FieldId(lua_State* state, int& fieldId)
{
  if (lua_type(state, 2) != LUA_TNUMBER)
    return false;
  // Only the type was checked: a non-integral number is converted as lua_tointeger does it, and
  // the id's range is not checked here.
  fieldId = int(lua_tointeger(state, 2));
  return true;
}

void PushText(lua_State* state, const wxString& text)
{
  const wxScopedCharBuffer utf8 = text.utf8_str();
  // The explicit length keeps embedded zero bytes in the string that Lua receives.
  lua_pushlstring(state, utf8.data(), utf8.length());
}

wxString TextAt(lua_State* state, int index)
{
  size_t length = 0;
  // lua_tolstring would turn a number at the index into a string in place. Every caller here
  // checks for LUA_TSTRING first, so that conversion never happens.
  const char* text = lua_tolstring(state, index, &length);
  return wxString::FromUTF8(text, length);
}

wxString PathText(const wxFileName& path)
{
  // Unix separators match the wxPATH_UNIX parse in setValue, so a path read by getPath and written
  // back by setValue uses the same form.
  return path.GetFullPath(wxPATH_UNIX);
}

int ObjectToString(lua_State* state)
{
  const TBrindlemarObject& self = Self(state);
  // A valid handle prints as name, table id and object id; an object "Door" in table 5 with id 12
  // gives "Door (5,12)".
  if (self.IsInvalid())
    lua_pushstring(state, "---Empty---");
  else
    PushText(state, wxString::Format("%s (%d,%d)", self.GetName(), self.GetTableId(), self.GetObjectId()));
  return 1;
}

int ObjectCollect(lua_State* state)
{
  // The slot is set to null after the delete, so a second __gc on the same block deletes nothing.
  // Later methods on that block then see null and work on the empty handle.
  TBrindlemarObject*& slot = ObjectSlot(state, 1);
  delete slot;
  slot = nullptr;
  return 0;
}

int ObjectIsEmpty(lua_State* state)
{
  lua_pushboolean(state, Self(state).IsInvalid());
  return 1;
}

int ObjectIsAny(lua_State* state)
{
  lua_pushboolean(state, Self(state).IsAny());
  return 1;
}

int ObjectGetId(lua_State* state)
{
  const TBrindlemarObject& self = Self(state);
  // Preallocates the two keys the table gets, tableId and id.
  lua_createtable(state, 0, 2);
  lua_pushinteger(state, self.GetTableId());
  lua_setfield(state, -2, "tableId");
  lua_pushinteger(state, self.GetObjectId());
  lua_setfield(state, -2, "id");
  return 1;
}

int ObjectGetParent(lua_State* state)
{
  PushLuaObject(state, Self(state).GetParent());
  return 1;
}

int ObjectGetObject(lua_State* state)
{
  const TBrindlemarObject& self = Self(state);
  // Self is checked first, so a wrong first argument still raises an error. A non-string path then
  // returns no value, which the script sees as nil, not an empty object.
  if (lua_type(state, 2) != LUA_TSTRING)
    return 0;
  TBrindlemarObject found(self);
  // Whatever ResolveFieldPath left in found on failure is dropped, so a bad path always yields the
  // empty object.
  if (!ResolveFieldPath(TextAt(state, 2), found, true))
    found = TBrindlemarObject();
  PushLuaObject(state, found);
  return 1;
}

int ObjectGetName(lua_State* state)
{
  PushText(state, Self(state).GetName());
  return 1;
}

int ObjectSetName(lua_State* state)
{
  TBrindlemarObject& self = MutableSelf(state);
  // Only a Lua string renames the object; a number or any other value is ignored without an error.
  if (lua_type(state, 2) == LUA_TSTRING)
    self.SetName(TextAt(state, 2));
  return 0;
}

// The link list's targets, in order, are those of the list: writing them
// again would replace owned links by plain ones and delete their rows.
bool SameLinkList(const TBrindlemarObject& self, int fieldId, const TBrindlemarObjectList& list)
{
  TBrindlemarObjectList current;
  // The list must match twice: the targets read back and the field's own list size must both equal
  // the new list's length. Any difference falls through to a full write.
  self.GetLinkList(fieldId, 0, current);
  if (current.size() != list.size() || size_t(self.GetListSize(fieldId)) != list.size())
    return false;
  for (size_t i = 0; i < list.size(); ++i)
    if (!(current[i] == list[i]))
      return false;
  return true;
}

bool SetLinkTarget(TBrindlemarObject& self, int fieldId, const TBrindlemarObject& target)
{
  // An unchanged target counts as success without calling SetLink, so setValue raises no error for
  // it.
  if (self.GetLink(fieldId) == target)
    return true;
  return self.SetLink(fieldId, target, true);
}

// setValue for a table value.
bool SetFromTable(lua_State* state, TBrindlemarObject& self, int fieldId, int type)
{
  // The converter is chosen by the field's type, not by the shape of the table. A table written to
  // an int, string or other non-table field reaches default and makes setValue fail.
  switch (type)
  {
  case eValuePoint:
  {
    TPoint point;
    LuaToPoint(state, point, 3);
    return self.SetPoint(fieldId, point, eSetIfChanged);
  }
  case eValueRect:
  {
    TRect rect;
    LuaToRect(state, rect, 3);
    return self.SetRect(fieldId, rect, eSetIfChanged);
  }
  case eValueSprite:
  {
    TSprite sprite;
    LuaToSprite(state, sprite, 3);
    return self.SetSprite(fieldId, sprite, eSetIfChanged);
  }
  case eValuePointList:
  {
    TPointList list;
    LuaToPointList(state, list, 3);
    return self.SetPointList(fieldId, list, eSetIfChanged);
  }
  case eValueRectList:
  {
    TRectList list;
    LuaToRectList(state, list, 3);
    return self.SetRectList(fieldId, list, eSetIfChanged);
  }
  case eValueSpriteList:
  {
    TSpriteList list;
    LuaToSpriteList(state, list, 3);
    return self.SetSpriteList(fieldId, list, eSetIfChanged);
  }
  case eValueLinkList:
  {
    TBrindlemarObjectList list;
    // A false result here stops the write before anything is compared or set.
    if (!LuaToObjectList(state, list, 3))
      return false;
    // The short circuit calls SetLinkList only when the lists differ.
    return SameLinkList(self, fieldId, list) || self.SetLinkList(fieldId, list, true);
  }
  default:
    return false;
  }
}

// Raises the setValue error naming the object.
int SetValueError(lua_State* state, const TBrindlemarObject& self, const char* reason)
{
  // An empty handle has no container, so the table name in the message is empty. The reason is
  // appended straight after "failed", as in "failed, first argument is not a number.".
  const wxString enumName = self.GetContainer() != nullptr
                                ? self.GetContainer()->GetTableEnumName(self.GetTableId(), false)
                                : wxString();
  const wxString message = wxString::Format("call to setValue on object %s (%s,%d) failed%s\n",
                                            self.GetName(), enumName, self.GetObjectId(), reason);
  lua_pushstring(state, message.utf8_str().data());
  // lua_error does not return; returning its result follows the lua_CFunction idiom.
  return lua_error(state);
}

int ObjectSetValue(lua_State* state)
{
  // The first argument is checked before the field id, so a call on a non-object raises the
  // checkudata error first.
  TBrindlemarObject& self = MutableSelf(state);
  int fieldId = 0;
  if (!FieldId(state, fieldId))
    return SetValueError(state, self, ", first argument is not a number.");
  // The type is read once for all branches. A Lua type that matches no branch for it leaves done
  // false and raises the error; for example, a number written to a string field.
  const int type = self.GetFieldType(fieldId);
  bool done = false;
  switch (lua_type(state, 3))
  {
  case LUA_TBOOLEAN:
    // A boolean goes to SetBool whatever the field's type; SetBool's result decides success.
    done = self.SetBool(fieldId, lua_toboolean(state, 3) != 0, eSetIfChanged);
    break;
  case LUA_TNUMBER:
    if (type == eValueInt)
      done = self.SetInt(fieldId, int32_t(lua_tointeger(state, 3)), eSetIfChanged);
    else if (type == eValueFloat)
      done = self.SetFloat(fieldId, float(lua_tonumber(state, 3)), eSetIfChanged);
    else if (type == eValueBool)
      // Lua truth: every number is true, 0 included.
      done = self.SetBool(fieldId, true, eSetIfChanged);
    break;
  case LUA_TSTRING:
    if (type == eValueString)
      done = self.SetString(fieldId, TextAt(state, 3), eSetIfChanged);
    else if (type == eValuePath)
      done = self.SetPath(fieldId, wxFileName(TextAt(state, 3), wxPATH_UNIX), eSetIfChanged);
    else if (type == eValueLink)
    {
      TBrindlemarObject target;
      // A string names the link target as text, which ResolveObject turns into an object before
      // any write. If it resolves nothing, nothing is written and the error is raised.
      done = ResolveObject(TextAt(state, 3), target, true) && SetLinkTarget(self, fieldId, target);
    }
    break;
  case LUA_TTABLE:
    done = SetFromTable(state, self, fieldId, type);
    break;
  case LUA_TUSERDATA:
    if (type == eValueLink)
    {
      TBrindlemarObject target;
      // GetLuaObject raises an argument error when the userdata is not an object (a sprite, say).
      // A collected object becomes the empty handle, which is then written as the target.
      GetLuaObject(state, target, 3);
      done = SetLinkTarget(self, fieldId, target);
    }
    break;
  default:
    // nil, functions, threads and light userdata change nothing.
    return 0;
  }
  // done is false both when a setter reports failure and when the value suits no branch of the
  // field's type.
  if (!done)
    return SetValueError(state, self, "");
  return 0;
}

int ObjectClearLink(lua_State* state)
{
  int fieldId = 0;
  // A non-number field id is ignored, and ClearLink's result is not checked, so clearLink never
  // raises an error of its own.
  if (FieldId(state, fieldId))
    MutableSelf(state).ClearLink(fieldId, true);
  return 0;
}

// The getters of one value each: the field id, then the push.
template <typename TPush> int FieldGetter(lua_State* state, TPush push)
{
  const TBrindlemarObject& self = Self(state);
  int fieldId = 0;
  // A missing or non-number field id returns no values, which the script sees as nil.
  if (!FieldId(state, fieldId))
    return 0;
  push(self, fieldId);
  return 1;
}

int ObjectGetInt(lua_State* state)
{
  return FieldGetter(state, [state](const TBrindlemarObject& self, int id)
                     { lua_pushinteger(state, self.GetInt(id)); });
}

int ObjectGetFloat(lua_State* state)
{
  return FieldGetter(state, [state](const TBrindlemarObject& self, int id)
                     { lua_pushnumber(state, self.GetFloat(id)); });
}

int ObjectGetBool(lua_State* state)
{
  return FieldGetter(state, [state](const TBrindlemarObject& self, int id)
                     { lua_pushboolean(state, self.GetBool(id)); });
}

int ObjectGetStr(lua_State* state)
{
  return FieldGetter(state,
                     [state](const TBrindlemarObject& self, int id) { PushText(state, self.GetString(id)); });
}

int ObjectGetPath(lua_State* state)
{
  return FieldGetter(state, [state](const TBrindlemarObject& self, int id)
                     { PushText(state, PathText(self.GetPath(id))); });
}

int ObjectGetSprite(lua_State* state)
{
  return FieldGetter(state, [state](const TBrindlemarObject& self, int id)
                     { PushSpriteTable(state, self.GetSprite(id)); });
}

int ObjectGetRect(lua_State* state)
{
  return FieldGetter(state, [state](const TBrindlemarObject& self, int id)
                     { PushRectTable(state, self.GetRect(id)); });
}

int ObjectGetPoint(lua_State* state)
{
  return FieldGetter(state, [state](const TBrindlemarObject& self, int id)
                     { PushPointTable(state, self.GetPoint(id)); });
}

int ObjectGetLink(lua_State* state)
{
  return FieldGetter(state, [state](const TBrindlemarObject& self, int id)
                     { PushLuaObject(state, self.GetLink(id)); });
}

int ObjectGetLinks(lua_State* state)
{
  return FieldGetter(state,
                     [state](const TBrindlemarObject& self, int id)
                     {
                       TBrindlemarObjectList list;
                       // The same start index 0 as SameLinkList, so getLinks returns the list that
                       // setValue compares against.
                       self.GetLinkList(id, 0, list);
                       PushObjectArray(state, list);
                     });
}

int ObjectGetPoints(lua_State* state)
{
  return FieldGetter(state,
                     [state](const TBrindlemarObject& self, int id)
                     {
                       TPointList list;
                       self.GetPointList(id, list);
                       PushPointArray(state, list);
                     });
}

int ObjectGetRects(lua_State* state)
{
  return FieldGetter(state,
                     [state](const TBrindlemarObject& self, int id)
                     {
                       TRectList list;
                       self.GetRectList(id, list);
                       PushRectArray(state, list);
                     });
}

int ObjectGetSprites(lua_State* state)
{
  return FieldGetter(state,
                     [state](const TBrindlemarObject& self, int id)
                     {
                       TSpriteList list;
                       self.GetSpriteList(id, list);
                       PushSpriteArray(state, list);
                     });
}

int ObjectGetPaths(lua_State* state)
{
  return FieldGetter(state,
                     [state](const TBrindlemarObject& self, int id)
                     {
                       TPathList list;
                       self.GetPathList(id, list);
                       PushPathArray(state, list);
                     });
}

int ObjectGetInts(lua_State* state)
{
  return FieldGetter(state,
                     [state](const TBrindlemarObject& self, int id)
                     {
                       TIntList list;
                       self.GetIntList(id, list);
                       PushIntArray(state, list);
                     });
}

int ObjectGetFloats(lua_State* state)
{
  return FieldGetter(state,
                     [state](const TBrindlemarObject& self, int id)
                     {
                       TFloatList list;
                       self.GetFloatList(id, list);
                       PushFloatArray(state, list);
                     });
}

// Every entry goes into the one metatable, which is its own __index. Methods are called as
// obj:getInt(id), and __tostring and __gc are reachable the same way. The null pair ends the list
// for luaL_register.
const luaL_Reg OBJECT_FUNCTIONS[] = {
    {"__tostring", ObjectToString}, {"__gc", ObjectCollect},
    {"isEmpty", ObjectIsEmpty},     {"isAnyObject", ObjectIsAny},
    {"getId", ObjectGetId},         {"getParent", ObjectGetParent},
    {"getObject", ObjectGetObject}, {"getName", ObjectGetName},
    {"setName", ObjectSetName},     {"setValue", ObjectSetValue},
    {"clearLink", ObjectClearLink}, {"getInt", ObjectGetInt},
    {"getFloat", ObjectGetFloat},   {"getBool", ObjectGetBool},
    {"getStr", ObjectGetStr},       {"getPath", ObjectGetPath},
    {"getSprite", ObjectGetSprite}, {"getRect", ObjectGetRect},
    {"getPoint", ObjectGetPoint},   {"getLink", ObjectGetLink},
    {"getLinks", ObjectGetLinks},   {"getPoints", ObjectGetPoints},
    {"getRects", ObjectGetRects},   {"getSprites", ObjectGetSprites},
    {"getPaths", ObjectGetPaths},   {"getInts", ObjectGetInts},
    {"getFloats", ObjectGetFloats}, {nullptr, nullptr},
};

} // namespace

void RegisterLuaObjectMetatable(lua_State* state)
{
  TLuaStackGuard guard(state);
  // When the name is already registered, luaL_newmetatable pushes the existing table and the
  // functions are set into it again. The guard pops the metatable afterwards.
  luaL_newmetatable(state, LUA_OBJECT_TYPE_NAME);
  lua_pushvalue(state, -1);
  lua_setfield(state, -2, "__index");
  luaL_register(state, nullptr, OBJECT_FUNCTIONS);
}

void PushLuaObject(lua_State* state, const TBrindlemarObject& object)
{
  // The block is made and given its metatable before the handle exists, so
  // that a failure on the way leaks nothing.
  auto** slot = static_cast<TBrindlemarObject**>(lua_newuserdata(state, sizeof(TBrindlemarObject*)));
  *slot = nullptr;
  luaL_getmetatable(state, LUA_OBJECT_TYPE_NAME);
  // Until the next line the slot is null, so a __gc that runs on this block deletes nothing.
  lua_setmetatable(state, -2);
  *slot = new TBrindlemarObject(object);
}

void PushLuaObject(const TBrindlemarObject& object)
{
  // Without a host state nothing is pushed, and the caller is not told.
  if (lua_State* state = GetLuaState(); state != nullptr)
    PushLuaObject(state, object);
}

TBrindlemarObject* CheckLuaObject(lua_State* state, int index)
{
  // Returns null for a collected block; a value of another type raises an error instead of
  // returning.
  return ObjectSlot(state, index);
}

bool GetLuaObject(lua_State* state, TBrindlemarObject& object, int index)
{
  // Always returns true: a wrong type raises inside ObjectSlot, and a collected block gives the
  // empty handle.
  const TBrindlemarObject* held = ObjectSlot(state, index);
  if (held != nullptr)
    object = *held;
  else
    object = TBrindlemarObject();
  return true;
}
