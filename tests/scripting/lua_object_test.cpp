// The object and sprite types of the scripts on a small test game: reading
// and writing every value type, the setValue matrix with its errors,
// notification only of changed values, argument checks, the text forms and
// the sprite methods.
#include "scripting/lua_object.h"

#include "platform/log.h"
#include "scripting/lua_host.h"
#include "support/data/test_game.h"
#include "support/scripting/lua_script.h"

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <functional>
#include <string>

namespace
{

// Each test starts a Lua host on a fresh test game holding Lamp, Door and a Bulb child under Lamp,
// with Lamp and Door bound to the Lua globals node and other. The destructor closes the host, so
// no Lua state carries over from one test to the next.
class LuaObject : public testing::Test
{
protected:
  LuaObject()
  {
    // SetObjectGlobal pushes onto GetLuaState(), so the host must be started before any global is
    // set.
    StartLuaHost(&fGame);
    fNode = fGame.AddNode("Lamp");
    fOther = fGame.AddNode("Door");
    // Bulb sits in the child field eNodeChildren of Lamp, where GetObjectFollowsFieldPaths finds
    // it by name.
    fLeaf = fGame.AddChild(fNode, eTestLeaves, eNodeChildren, "Bulb");
    SetObjectGlobal("node", fNode);
    SetObjectGlobal("other", fOther);
  }
  ~LuaObject() override { CloseLuaHost(); }

  // Pushes the object as a userdata and pops it into the named global, which leaves the stack as
  // it was. Each call makes a separate userdata, as
  // TwoUserdataOfOneRowAreDifferentValuesOfTheSameRow shows.
  void SetObjectGlobal(const char* name, const TBrindlemarObject& object)
  {
    PushLuaObject(GetLuaState(), object);
    lua_setglobal(GetLuaState(), name);
  }

  // Runs the script; "ok" or the error it raised.
  std::string Try(const std::string& script) { return TryLuaScript(script); }

  // The result of a Lua expression as text (tostring).
  std::string Eval(const std::string& expression) { return EvalLuaExpression(expression); }

  // Declared before fGame, so it is built before the game and destroyed after it.
  TXMLNamesScope fNames;
  TTestGame fGame;
  TBrindlemarObject fNode;
  TBrindlemarObject fOther;
  TBrindlemarObject fLeaf;
};

} // namespace

// emptyObject and game are globals that the host provides. An invalid handle prints as
// ---Empty---, and a row prints as its name followed by (table,id); the node rows here show table
// 0.
TEST_F(LuaObject, TheGlobalObjectsAndTheTextForms)
{
  EXPECT_EQ(Eval("emptyObject:isEmpty()"), "true");
  EXPECT_EQ(Eval("emptyObject"), "---Empty---");
  EXPECT_EQ(Eval("game:getId().tableId"), "-1");
  EXPECT_EQ(Eval("game:isEmpty()"), "false");
  EXPECT_EQ(Eval("node"), "Lamp (0," + std::to_string(fNode.GetObjectId()) + ")");
  EXPECT_EQ(Eval("node:getId().id"), std::to_string(fNode.GetObjectId()));
  EXPECT_EQ(Eval("node:getName()"), "Lamp");
  EXPECT_EQ(Eval("node:isAnyObject()"), "false");
  // The parent of a top-level node is the game itself, whose tableId is -1, the same as in the
  // game:getId() check above.
  EXPECT_EQ(Eval("node:getParent():getId().tableId"), "-1");
  EXPECT_EQ(Eval("emptyObject:getParent():isEmpty()"), "true");

  // setName(5) raises nothing but is ignored, so the name stays the one set just before it.
  ASSERT_EQ(Try("node:setName('Lantern') node:setName(5)"), "ok");
  EXPECT_EQ(fNode.GetName(), "Lantern");
}

TEST_F(LuaObject, FieldIdsMustBeNumbers)
{
  // Set quietly so that the value is in place before Lua reads it.
  fNode.SetInt(eNodeInt, 31, eSetIfChangedQuietly);
  EXPECT_EQ(Eval("node:getInt(" + std::to_string(eNodeInt) + ")"), "31");
  // A numeric string is not accepted as a field id. The getter then returns no value at all, so
  // select('#') counts 0, unlike getInt(999), which returns 0.
  EXPECT_EQ(Eval("select('#', node:getInt('" + std::to_string(eNodeInt) + "'))"), "0");
  EXPECT_EQ(Eval("select('#', node:getStr({}))"), "0");
  // Missing fields give the getters' zero values; invalid handles theirs.
  EXPECT_EQ(Eval("node:getInt(999)"), "0");
  // On an invalid handle the int getter gives -1 rather than the 0 given for a missing field.
  EXPECT_EQ(Eval("emptyObject:getInt(11)"), "-1");
}

TEST_F(LuaObject, MethodsCheckTheirObject)
{
  // Calling with a dot passes 5 as self. The type check on that first argument raises an error
  // that names the expected userdata type and the method.
  const std::string wrongSelf = Try("node.getInt(5, 11)");
  EXPECT_NE(wrongSelf.find("Brindlemar.TBrindlemarObject expected"), std::string::npos) << wrongSelf;
  EXPECT_NE(wrongSelf.find("getInt"), std::string::npos) << wrongSelf;
  // A sprite method called with an object as self fails the sprite type check in the same way.
  const std::string sprite = Try("createSprite('x').getPath(node)");
  EXPECT_NE(sprite.find("Brindlemar.TSprite expected"), std::string::npos) << sprite;
}

TEST_F(LuaObject, GettersGiveTheLuaForms)
{
  TSprite sprite;
  sprite.SetPath(wxFileName("pictures/lamp.png", wxPATH_UNIX));
  sprite.SetPosition({4, 5});
  sprite.SetTransparency(eTransparencyColorKey, 0xff00ff);
  sprite.SetPause(80);
  fNode.SetSprite(eNodeSprite, sprite, eSetIfChangedQuietly);
  fNode.SetFloat(eNodeFloat, 2.5f, eSetIfChangedQuietly);
  fNode.SetBool(eNodeBool, true, eSetIfChangedQuietly);
  fNode.SetString(eNodeString, wxString::FromUTF8("gr\xC3\xBCn"), eSetIfChangedQuietly);
  fNode.SetPath(eNodePath, wxFileName("sounds/hum.ogg", wxPATH_UNIX), eSetIfChangedQuietly);
  fNode.SetRect(eNodeRect, {1, 2, 30, 40}, eSetIfChangedQuietly);
  fNode.SetIntList(eNodeIntList, {3, -4}, eSetIfChangedQuietly);
  fNode.SetFloatList(eNodeFloatList, {0.5f}, eSetIfChangedQuietly);
  fNode.SetPointList(eNodePointList, {{1, 2}, {-10000, -10000}}, eSetIfChangedQuietly);
  // On the list field eNodeLinks each SetLink adds one entry. The next line adds the node itself,
  // so the list holds Door, then Lamp.
  fNode.SetLink(eNodeLinks, fOther, false);
  fNode.SetLink(eNodeLinks, fNode, false);
  fNode.SetLink(eNodeLink, fOther, false);

  const std::string s = std::to_string(eNodeSprite);
  EXPECT_EQ(Eval("node:getSprite(" + s + ").path"), "pictures/lamp.png");
  EXPECT_EQ(Eval("node:getSprite(" + s + ").position.y"), "5");
  // The transparency kind comes back as a number; for eTransparencyColorKey it is 1.
  EXPECT_EQ(Eval("node:getSprite(" + s + ").transparency"), "1");
  // The key colour comes back as a plain decimal integer.
  EXPECT_EQ(Eval("node:getSprite(" + s + ").transpcolor"), std::to_string(0xff00ff));
  EXPECT_EQ(Eval("node:getSprite(" + s + ").pause"), "80");
  EXPECT_EQ(Eval("node:getFloat(" + std::to_string(eNodeFloat) + ")"), "2.5");
  EXPECT_EQ(Eval("node:getBool(" + std::to_string(eNodeBool) + ")"), "true");
  EXPECT_EQ(Eval("node:getStr(" + std::to_string(eNodeString) + ")"), "gr\xC3\xBCn");
  EXPECT_EQ(Eval("node:getPath(" + std::to_string(eNodePath) + ")"), "sounds/hum.ogg");
  EXPECT_EQ(Eval("node:getRect(" + std::to_string(eNodeRect) + ").height"), "40");
  EXPECT_EQ(Eval("table.concat(node:getInts(" + std::to_string(eNodeIntList) + "), ',')"), "3,-4");
  EXPECT_EQ(Eval("node:getFloats(" + std::to_string(eNodeFloatList) + ")[1]"), "0.5");
  EXPECT_EQ(Eval("node:getPoints(" + std::to_string(eNodePointList) + ")[2].x"), "-10000");
  // List fields that were never set still give a table, of length 0, rather than nil.
  EXPECT_EQ(Eval("#node:getSprites(" + std::to_string(eNodeSpriteList) + ")"), "0");
  EXPECT_EQ(Eval("#node:getRects(" + std::to_string(eNodeRectList) + ")"), "0");
  EXPECT_EQ(Eval("#node:getPaths(" + std::to_string(eNodePathList) + ")"), "0");
  EXPECT_EQ(Eval("#other:getLinks(" + std::to_string(eNodeLinks) + ")"), "0");
  // Links in stored order.
  EXPECT_EQ(Eval("node:getLinks(" + std::to_string(eNodeLinks) + ")[1]:getName() .. node:getLinks(" +
                 std::to_string(eNodeLinks) + ")[2]:getName()"),
            "DoorLamp");
  EXPECT_EQ(Eval("node:getLink(" + std::to_string(eNodeLink) + "):getName()"), "Door");
  // An unset link gives an empty handle, not nil, so methods can still be called on the result.
  EXPECT_EQ(Eval("other:getLink(" + std::to_string(eNodeLink) + "):isEmpty()"), "true");
}

TEST_F(LuaObject, SetValueByFieldTypeAndLuaType)
{
  fOther.SetIntList(eNodeIntList, {9}, eSetIfChangedQuietly);
  // self is the (0,id) text of fNode, and pair is a quoted Lua string holding the same text for
  // fOther; both are used as link values below.
  const std::string self = "(0," + std::to_string(fNode.GetObjectId()) + ")";
  const std::string pair = "'(0," + std::to_string(fOther.GetObjectId()) + ")'";
  // One setValue call: the field, the Lua source of the value, whether the call must raise the
  // setValue error, and a check on the row afterwards.
  struct TCase
  {
    int field;
    std::string value;
    bool fails;
    std::function<bool(const TBrindlemarObject&)> check;
  };
  const TBrindlemarObject& other = fOther;
  // Booleans take booleans and numbers; 0 gives true because only nil and false are false in Lua.
  // Ints and strings are not coerced from each other or from booleans, and a rejected value leaves
  // the field at its default.
  const TCase cases[] = {
      {eNodeBool, "true", false, [](auto& o) { return o.GetBool(eNodeBool); }},
      {eNodeBool, "0", false, [](auto& o) { return o.GetBool(eNodeBool); }},
      {eNodeBool, "'yes'", true, [](auto& o) { return !o.GetBool(eNodeBool); }},
      {eNodeInt, "-12", false, [](auto& o) { return o.GetInt(eNodeInt) == -12; }},
      {eNodeInt, "true", true, [](auto& o) { return o.GetInt(eNodeInt) == TEST_NODE_DEFAULT_INT; }},
      {eNodeInt, "'12'", true, [](auto& o) { return o.GetInt(eNodeInt) == TEST_NODE_DEFAULT_INT; }},
      {eNodeFloat, "1.25", false, [](auto& o) { return o.GetFloat(eNodeFloat) == 1.25f; }},
      {eNodeString, "'gr\xC3\xBCn'", false,
       [](auto& o) { return o.GetString(eNodeString) == wxString::FromUTF8("gr\xC3\xBCn"); }},
      {eNodeString, "5", true, [](auto& o) { return o.GetString(eNodeString).empty(); }},
      {eNodePath, "'sounds/hum.ogg'", false,
       [](auto& o) { return o.GetPath(eNodePath).GetFullPath(wxPATH_UNIX) == "sounds/hum.ogg"; }},
      {eNodePoint, "{x = 3}", false,
       [](auto& o) {
         // {x = 3} is written without an error, and the point reads back with y as 0.
         return o.GetPoint(eNodePoint) == TPoint{3, 0};
       }},
      {eNodeRect, "{x = 1, y = 2, width = 3, height = 4}", false,
       [](auto& o) {
         return o.GetRect(eNodeRect) == TRect{1, 2, 3, 4};
       }},
      {eNodeSprite, "{path = 'a/b.png', position = {x = 1, y = 2}, transparency = 2, pause = 5}", false,
       [](auto& o)
       {
         // transparency = 2 reads back as eTransparencyAlpha, and position, path and pause come
         // from the nested table.
         const TSprite& s = o.GetSprite(eNodeSprite);
         return s.GetPathRef().GetFullPath(wxPATH_UNIX) == "a/b.png" && s.GetPosition() == TPoint{1, 2} &&
                s.GetTransparency() == eTransparencyAlpha && s.GetPause() == 5;
       }},
      // A list keeps the elements before the first that fails.
      {eNodePointList, "{{x = 1, y = 2}, {x = 3, y = 4}, 'no point', {x = 5, y = 6}}", false,
       [](auto& o)
       {
         // 'no point' stops the reading without raising, so {5, 6} after it is never stored.
         TPointList list;
         o.GetPointList(eNodePointList, list);
         return list == TPointList{{1, 2}, {3, 4}};
       }},
      {eNodeRectList, "{{x = 1, y = 2, width = 3, height = 4}}", false,
       [](auto& o)
       {
         TRectList list;
         o.GetRectList(eNodeRectList, list);
         return list == TRectList{{1, 2, 3, 4}};
       }},
      {eNodeSpriteList, "{{path = 'x.png'}, {path = 'y.png'}}", false,
       [](auto& o)
       {
         TSpriteList list;
         o.GetSpriteList(eNodeSpriteList, list);
         return list.size() == 2 && list[1].GetPathRef().GetFullPath(wxPATH_UNIX) == "y.png";
       }},
      {eNodeIntList, "{1, 2}", true, [](auto& o) { return o.GetListSize(eNodeIntList) == 0; }},
      {eNodeStringList, "{'a'}", true, [](auto& o) { return o.GetListSize(eNodeStringList) == 0; }},
      {eNodeFloatList, "{1.5}", true, [](auto& o) { return o.GetListSize(eNodeFloatList) == 0; }},
      {eNodePathList, "{'a.png'}", true, [](auto& o) { return o.GetListSize(eNodePathList) == 0; }},
      {eNodeLink, "other", false, [&](auto& o) { return o.GetLink(eNodeLink) == other; }},
      {eNodeLink, pair, false, [&](auto& o) { return o.GetLink(eNodeLink) == other; }},
      {eNodeLink, "'(0,9999)'", true, [](auto& o) { return o.GetLink(eNodeLink).IsInvalid(); }},
      {eNodeLink, "'Nodes[Door]'", false, [&](auto& o) { return o.GetLink(eNodeLink) == other; }},
      {eNodeInt, "other", true, [](auto& o) { return o.GetInt(eNodeInt) == TEST_NODE_DEFAULT_INT; }},
      {eNodeLinks, "{other, " + pair + ", '" + self + "'}", false,
       [](auto& o) { return o.GetListSize(eNodeLinks) == 3; }},
      {eNodeLinks, "{other, 5}", true, [](auto& o) { return o.GetListSize(eNodeLinks) == 0; }},
      {eNodeLinks, "{}", false, [](auto& o) { return o.GetListSize(eNodeLinks) == 0; }},
      // nil and functions change nothing and raise nothing.
      {eNodeInt, "nil", false, [](auto& o) { return o.GetInt(eNodeInt) == TEST_NODE_DEFAULT_INT; }},
      {eNodeInt, "print", false, [](auto& o) { return o.GetInt(eNodeInt) == TEST_NODE_DEFAULT_INT; }},
      // A field the table lacks.
      {999, "5", true, [](auto&) { return true; }},
  };
  // Each case writes to a fresh row, so no case sees what another wrote. Plain int, string, float
  // and path lists reject any table with an error and stay empty. A link takes an object, its
  // (0,id) text or a Nodes[name] path, while an unknown id fails and leaves the link invalid. One
  // bad element in a link list fails the whole call and leaves it empty, unlike the point list
  // above.
  for (const TCase& c : cases)
  {
    const std::string label = std::to_string(c.field) + " <- " + c.value;
    TBrindlemarObject row = fGame.AddNode("Lamp");
    SetObjectGlobal("row", row);
    // The rows share the name; the message names the row written.
    const std::string expected = c.fails ? "call to setValue on object Lamp (eNodes," +
                                               std::to_string(row.GetObjectId()) + ") failed\n"
                                         : "ok";
    TLogCapture log;
    // The failure text names the table as eNodes and gives the row id, ending in a newline,
    // whereas tostring shows the same row with table 0.
    EXPECT_EQ(Try("row:setValue(" + std::to_string(c.field) + ", " + c.value + ")"), expected) << label;
    EXPECT_TRUE(c.check(row)) << label;
  }

  // A field id given as a string fails before any value is looked at, and the message adds the
  // reason.
  EXPECT_EQ(Try("node:setValue('11', 5)"), "call to setValue on object Lamp (eNodes," +
                                               std::to_string(fNode.GetObjectId()) +
                                               ") failed, first argument is not a number.\n");
  // Lua cannot index a number in a point list: its own error.
  const std::string indexError = Try("node:setValue(" + std::to_string(eNodePointList) + ", {5})");
  // Here the raised error comes from Lua indexing the number 5, not the setValue message.
  EXPECT_NE(indexError.find("attempt to index"), std::string::npos) << indexError;
  // A foreign userdata in an object list is an argument error.
  const std::string userdataError =
      Try("node:setValue(" + std::to_string(eNodeLinks) + ", {createSprite('s')})");
  // A sprite userdata among links fails the object type check as an argument error.
  EXPECT_NE(userdataError.find("Brindlemar.TBrindlemarObject expected"), std::string::npos) << userdataError;
  // All the raised errors above leave nothing behind on the host stack.
  EXPECT_EQ(lua_gettop(GetLuaState()), 0);
}

TEST_F(LuaObject, AnEqualValueNotifiesNobody)
{
  TRecordingListener listener;
  // Registered before the links are set, so the two SetLink calls below are not part of the loop's
  // checks.
  fNode.AddEventHandler(&listener, 1);
  fNode.SetLink(eNodeLinks, fOther, false);
  fNode.SetLink(eNodeLink, fOther, false);
  const std::string id = std::to_string(fNode.GetObjectId());
  struct TCase
  {
    int field;
    const char* value;
  };
  // Each value equals what node already holds: the int is 7, the bool false, the point the origin,
  // the string empty, and the links as set just above. The listener must therefore stay silent for
  // every case.
  for (const TCase& c : {TCase{eNodeInt, "7"}, TCase{eNodeBool, "false"}, TCase{eNodePoint, "{x = 0, y = 0}"},
                         TCase{eNodeString, "''"}, TCase{eNodeLink, "other"}, TCase{eNodeLinks, "{other}"}})
  {
    listener.calls.clear();
    EXPECT_EQ(Try("node:setValue(" + std::to_string(c.field) + ", " + c.value + ")"), "ok") << c.field;
    EXPECT_TRUE(listener.calls.empty()) << c.field;
  }
  // Writing {other} over a one-element list of other still gives one link, so the equal list was
  // not appended.
  EXPECT_EQ(fNode.GetListSize(eNodeLinks), 1);

  listener.calls.clear();
  // A changed int notifies exactly once and names the field that changed.
  ASSERT_EQ(Try("node:setValue(" + std::to_string(eNodeInt) + ", 8)"), "ok");
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].fieldId, eNodeInt);
  listener.calls.clear();
  // clearLink empties the link and notifies once.
  ASSERT_EQ(Try("node:clearLink(" + std::to_string(eNodeLink) + ")"), "ok");
  EXPECT_TRUE(fNode.GetLink(eNodeLink).IsInvalid());
  EXPECT_EQ(listener.calls.size(), 1u);
  // Removed while the local listener still exists; fNode itself lives on in the fixture.
  fNode.RemoveEventHandler(&listener);
}

TEST_F(LuaObject, TwoUserdataOfOneRowAreDifferentValuesOfTheSameRow)
{
  SetObjectGlobal("again", fNode);
  // The two userdata are distinct, and == does not treat them as equal either.
  EXPECT_EQ(Eval("rawequal(node, again)"), "false");
  EXPECT_EQ(Eval("node == again"), "false");
  // A write through one userdata is seen through the other, since both refer to the same row.
  ASSERT_EQ(Try("again:setValue(" + std::to_string(eNodeInt) + ", 42)"), "ok");
  EXPECT_EQ(Eval("node:getInt(" + std::to_string(eNodeInt) + ")"), "42");
  // A deleted row leaves empty handles behind.
  fNode.Delete();
  // After Delete, the userdata made earlier reports empty and prints as ---Empty---.
  EXPECT_EQ(Eval("node:isEmpty()"), "true");
  EXPECT_EQ(Eval("node"), "---Empty---");
}

TEST_F(LuaObject, GetObjectFollowsFieldPaths)
{
  // In a path, a field is written as T followed by its number.
  const std::string children = "T" + std::to_string(eNodeChildren);
  EXPECT_EQ(Eval("node:getObject('." + children + "[Bulb]'):getName()"), "Bulb");
  fNode.SetLink(eNodeLink, fOther, false);
  // A link field without an index leads to the linked object.
  EXPECT_EQ(Eval("node:getObject('.T" + std::to_string(eNodeLink) + "'):getName()"), "Door");
  // A path that is not a string gives no value at all.
  EXPECT_EQ(Eval("select('#', node:getObject(5))"), "0");
  struct TCase
  {
    std::string path;
    std::string message;
  };
  // Each malformed path gives an empty object rather than raising, and logs the message listed
  // with it.
  for (const TCase& c :
       {TCase{"." + children + "[Nothing]", "Can't find object \"Nothing\" in field \"" + children + "\"."},
        TCase{"." + children,
              "Field is missing \"index\". You must give an object-name or a number in square-brackets."},
        TCase{"." + children + "[Bulb", "Missing closing bracket."},
        TCase{"x", "Expecting '.' before next field-name in path."},
        TCase{".T" + std::to_string(eNodeInt), "Field \"T11\" is not a link-field."},
        TCase{".T999", "Unknown data-field \"T999\"."}})
  {
    TLogCapture log;
    EXPECT_EQ(Eval("node:getObject('" + c.path + "'):isEmpty()"), "true") << c.path;
    EXPECT_TRUE(log.Has(c.message)) << c.path;
  }
}

TEST_F(LuaObject, SpritesFromScripts)
{
  // A new sprite has no path and prints as Sprite: Empty.
  EXPECT_EQ(Eval("createSprite('lamp')"), "Sprite: Empty");
  // x = 5.7 becomes 5 and the missing y becomes 0. setPath(5) and setPosition('no') are ignored
  // without raising, so the later checks still see the earlier values.
  ASSERT_EQ(Try("s = createSprite('lamp') s:setPath('pictures/lamp.png') s:setPosition({x = 5.7}) "
                "s:setPath(5) s:setPosition('no')"),
            "ok");
  EXPECT_EQ(Eval("s"), "Sprite: path pictures/lamp.png, width 0, height 0, pos (5,0)");
  EXPECT_EQ(Eval("s:getPath()"), "pictures/lamp.png");
  EXPECT_EQ(Eval("s:getWidth() + s:getHeight()"), "0");
  EXPECT_EQ(Eval("s:getPosition().x"), "5");
  // A non-string name raises the standard bad-argument error for createSprite.
  const std::string noText = Try("createSprite({})");
  EXPECT_NE(noText.find("bad argument #1 to 'createSprite'"), std::string::npos) << noText;
}

TEST_F(LuaObject, EventHandlersGetTheObjectTheyAreCalledFor)
{
  // The handler stores each object as text at the moment it is called, so later changes to a row
  // do not alter entries already stored.
  ASSERT_EQ(Try("seen = {} function onEvent(object) seen[#seen + 1] = tostring(object) end"), "ok");
  CallLuaEventHandler("onEvent", &fNode);
  CallLuaEventHandler("onEvent", &fNode);
  CallLuaEventHandler("onEvent", &fOther);
  // A deleted row is empty in every userdata that held it; the next event
  // for another row gets that row.
  const TBrindlemarObject deleted = fNode;
  const std::string lampId = std::to_string(fNode.GetObjectId());
  fNode.Delete();
  CallLuaEventHandler("onEvent", &deleted);
  CallLuaEventHandler("onEvent", &fOther);
  // A new Lamp row, whose id is checked below to show that the event passes this row.
  const TBrindlemarObject lamp = fGame.AddNode("Lamp");
  CallLuaEventHandler("onEvent", &lamp);
  // Both first entries show Lamp with the old id because they were stored as text before the
  // deletion.
  EXPECT_EQ(Eval("table.concat(seen, '|')"), "Lamp (0," + lampId + ")|Lamp (0," + lampId + ")|Door (0," +
                                                 std::to_string(fOther.GetObjectId()) +
                                                 ")|---Empty---|Door (0," +
                                                 std::to_string(fOther.GetObjectId()) + ")|Lamp (0," +
                                                 std::to_string(lamp.GetObjectId()) + ")");
  // Calling handlers leaves the host stack empty.
  EXPECT_EQ(lua_gettop(GetLuaState()), 0);
}
