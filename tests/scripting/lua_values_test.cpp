// The Lua forms of points, rectangles, sprites and lists: what the readers
// keep when a table does not convert, where arrays end, which elements each
// list accepts, and the pushed forms read back.
#include "scripting/lua_values.h"

#include "data/sprite.h"
#include "platform/log.h"
#include "scripting/lua_host.h"
#include "scripting/lua_object.h"
#include "support/data/test_game.h"

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <climits>
#include <string>

namespace
{

// Each test starts a Lua host on an empty test game; only ObjectArraysTakeObjectsAndObjectPaths
// adds rows.
class LuaValues : public testing::Test
{
protected:
  LuaValues() { StartLuaHost(&fGame); }
  ~LuaValues() override { CloseLuaHost(); }

  // Pushes the value of a Lua expression.
  void Push(const std::string& expression)
  {
    lua_State* state = GetLuaState();
    // Loads return plus the expression and runs it, leaving one value on the stack. An ASSERT in
    // this helper returns only from the helper, not from the test.
    ASSERT_EQ(luaL_loadstring(state, ("return " + expression).c_str()), 0) << expression;
    ASSERT_EQ(lua_pcall(state, 0, 1, 0), 0) << expression;
  }

  lua_State* L() { return GetLuaState(); }

  TXMLNamesScope fNames;
  TTestGame fGame;
};

} // namespace

TEST_F(LuaValues, PointsAndRectanglesKeepWhatWasReadBeforeAMissingMember)
{
  // Fractions are cut toward zero: 1.9 gives 1 and -1.9 gives -1.
  Push("{x = 1.9, y = -1.9}");
  TPoint point;
  EXPECT_TRUE(LuaToPoint(L(), point, -1));
  EXPECT_EQ(point, (TPoint{1, -1}));

  // A non-number y reads as 0, yet the reader still reports success.
  Push("{x = 3, y = 'word'}");
  EXPECT_TRUE(LuaToPoint(L(), point, -1));
  EXPECT_EQ(point, (TPoint{3, 0}));

  point = TPoint{9, 9};
  Push("{x = 4}");
  // A missing y makes the reader fail, but x is already written as 4 and y keeps 9.
  EXPECT_FALSE(LuaToPoint(L(), point, -1));
  EXPECT_EQ(point, (TPoint{4, 9}));

  TRect rect{9, 9, 9, 9};
  Push("{x = 1, y = 2, width = 3}");
  // The rectangle reader behaves the same way: height, the missing member, keeps 9.
  EXPECT_FALSE(LuaToRect(L(), rect, -1));
  EXPECT_EQ(rect, (TRect{1, 2, 3, 9}));

  // Numbers beyond the int range are held to it.
  Push("{x = 1e300, y = -1e300}");
  EXPECT_TRUE(LuaToPoint(L(), point, -1));
  EXPECT_EQ(point, (TPoint{INT_MAX, INT_MIN}));
  // None of the five pushed tables were popped, so a count of 5 means the readers added and
  // removed nothing.
  EXPECT_EQ(lua_gettop(L()), 5) << "the readers leave the stack as they found it";
}

TEST_F(LuaValues, SpriteTables)
{
  TSprite sprite;
  sprite.SetName("keep");
  sprite.SetScale(50);
  Push("{position = {x = 1, y = 2}}");
  // Without a path the reader fails, and it leaves the sprite empty with its position reset to the
  // origin.
  EXPECT_FALSE(LuaToSprite(L(), sprite, -1));
  EXPECT_TRUE(sprite.IsEmpty());
  EXPECT_EQ(sprite.GetPosition(), (TPoint{0, 0}));

  sprite.SetPosition({7, 7});
  sprite.SetPause(30);
  // In the Lua source each pair of backslashes is one backslash, so the path uses backslashes; it
  // reads back with forward slashes in the Unix form.
  Push("{path = 'pictures\\\\old\\\\lamp.png', transpcolor = 255}");
  // Members the table lacks are reset: position to the origin, transparency to undefined and pause
  // to -1. The name and scale are not reset. transpcolor is dropped because the kind is not the
  // colour key.
  EXPECT_TRUE(LuaToSprite(L(), sprite, -1));
  EXPECT_EQ(sprite.GetPathRef().GetFullPath(wxPATH_UNIX), "pictures/old/lamp.png");
  EXPECT_EQ(sprite.GetPosition(), (TPoint{0, 0}));
  EXPECT_EQ(sprite.GetTransparency(), eTransparencyUndefined);
  EXPECT_EQ(sprite.GetTransparentColor(), 0) << "the colour is kept only for the colour-key kind";
  EXPECT_EQ(sprite.GetPause(), -1);
  EXPECT_EQ(sprite.GetName(), "keep");
  EXPECT_EQ(sprite.GetScale(), 50);

  // A pushed sprite reads back the same.
  TSprite original;
  original.SetPath(wxFileName(wxString::FromUTF8("bilder/t\xC3\xBCr.png"), wxPATH_UNIX));
  original.SetPosition({-3, 12});
  original.SetTransparency(eTransparencyColorKey, 0x00ff00);
  original.SetPause(120);
  PushSpriteTable(L(), original);
  lua_getfield(L(), -1, "path");
  EXPECT_STREQ(lua_tostring(L(), -1), "bilder/t\xC3\xBCr.png");
  lua_pop(L(), 1);
  TSprite copy;
  // After the pop the sprite table is on top again, and reading it back gives a sprite equal to
  // the one pushed.
  EXPECT_TRUE(LuaToSprite(L(), copy, -1));
  EXPECT_EQ(copy, original);
}

TEST_F(LuaValues, ArraysEndAtTheFirstNilAndAcceptOnlyTheirElements)
{
  struct TCase
  {
    const char* table;
    bool ints;
    size_t intCount;
    bool strings;
    size_t stringCount;
  };
  // Reading stops at the first nil, and numbers are cut toward zero. A wrong element fails the
  // read but keeps the elements before it: true after two numbers keeps 2 ints, and 5 after 'a'
  // keeps 1 string.
  for (const TCase& c : {TCase{"{1, 2, nil, 4}", true, 2, false, 0}, TCase{"{}", true, 0, true, 0},
                         TCase{"{'5'}", false, 0, true, 1}, TCase{"{'a', 5, 'b'}", false, 0, false, 1},
                         TCase{"{7.9, -7.9, true}", false, 2, false, 0}})
  {
    Push(c.table);
    // Starts with one element to show that the readers append to the list.
    TIntList ints{100};
    EXPECT_EQ(LuaToIntList(L(), ints, -1), c.ints) << c.table;
    EXPECT_EQ(ints.size(), 1 + c.intCount) << c.table << ": appended to what was there";
    TStringList strings;
    EXPECT_EQ(LuaToStringList(L(), strings, -1), c.strings) << c.table;
    EXPECT_EQ(strings.size(), c.stringCount) << c.table;
    lua_pop(L(), 1);
  }
  Push("{7.9, -7.9}");
  TIntList ints;
  TFloatList floats;
  EXPECT_TRUE(LuaToIntList(L(), ints, -1));
  EXPECT_EQ(ints, (TIntList{7, -7}));
  EXPECT_TRUE(LuaToFloatList(L(), floats, -1));
  EXPECT_EQ(floats, (TFloatList{7.9f, -7.9f}));

  Push("{{path = 'a.png'}, {position = {x = 1, y = 1}}, {path = 'c.png'}}");
  TSpriteList sprites;
  // The second sprite has no path, so the read fails and keeps only the first sprite.
  EXPECT_FALSE(LuaToSpriteList(L(), sprites, -1));
  ASSERT_EQ(sprites.size(), 1u);
  EXPECT_EQ(sprites[0].GetPathRef().GetFullPath(wxPATH_UNIX), "a.png");

  Push("{{x = 1, y = 2, width = 3, height = 4}, 'text'}");
  TRectList rects;
  EXPECT_FALSE(LuaToRectList(L(), rects, -1));
  EXPECT_EQ(rects, (TRectList{{1, 2, 3, 4}}));
}

TEST_F(LuaValues, ObjectArraysTakeObjectsAndObjectPaths)
{
  const TBrindlemarObject lamp = fGame.AddNode("Lamp");
  const TBrindlemarObject door = fGame.AddNode("Door");
  PushLuaObject(L(), lamp);
  lua_setglobal(L(), "lamp");
  // An object, its (0,id) text and a Nodes[name] path all convert to rows.
  Push("{lamp, '(0," + std::to_string(door.GetObjectId()) + ")', 'Nodes[Lamp]'}");
  TBrindlemarObjectList list;
  EXPECT_TRUE(LuaToObjectList(L(), list, -1));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], lamp);
  EXPECT_EQ(list[1], door);
  EXPECT_EQ(list[2], lamp);

  TLogCapture log;
  Push("{lamp, 'Nodes[Window]'}");
  list.Clear();
  EXPECT_FALSE(LuaToObjectList(L(), list, -1));
  EXPECT_EQ(list.size(), 1u);
  // An unknown name fails the read and logs a warning; the rows read before it are kept.
  EXPECT_TRUE(log.Has("Can't find object \"Window\" in table \"Nodes\".", LOG_LEVEL_WARNING));

  Push("{lamp, 3}");
  list.Clear();
  EXPECT_FALSE(LuaToObjectList(L(), list, -1));
  EXPECT_EQ(list.size(), 1u);
}

TEST_F(LuaValues, PushedArraysHaveTheirElementsAtOneToN)
{
  // lua_objlen gives the array length, 0 for an empty list and n when the elements are at 1 to n.
  PushIntArray(L(), {});
  EXPECT_EQ(lua_objlen(L(), -1), 0u);
  PushPointArray(L(), {{1, 2}, {3, 4}});
  EXPECT_EQ(lua_objlen(L(), -1), 2u);
  TPointList points;
  EXPECT_TRUE(LuaToPointList(L(), points, -1));
  EXPECT_EQ(points, (TPointList{{1, 2}, {3, 4}}));
  PushPathArray(L(), {wxFileName("music/a.ogg", wxPATH_UNIX)});
  lua_rawgeti(L(), -1, 1);
  EXPECT_STREQ(lua_tostring(L(), -1), "music/a.ogg");
  PushStringArray(L(), {wxString::FromUTF8("gr\xC3\xBCn"), "b"});
  TStringList strings;
  EXPECT_TRUE(LuaToStringList(L(), strings, -1));
  EXPECT_EQ(strings, (TStringList{wxString::FromUTF8("gr\xC3\xBCn"), "b"}));
  PushRectArray(L(), {{1, 2, 3, 4}});
  // Each rectangle is a table with named members, read here by height.
  lua_rawgeti(L(), -1, 1);
  lua_getfield(L(), -1, "height");
  EXPECT_EQ(lua_tointeger(L(), -1), 4);
}
