// Script globals in savegames: the rows they become, the values that come
// back with their types, what is left out, the depth limit, and damaged
// rows that Lua refuses or that list each other.
#include "app/script_variables.h"

#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "platform/log.h"
#include "scripting/lua_host.h"
#include "support/app/script_variable_rows.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

class ScriptVariables : public testing::Test
{
protected:
  ScriptVariables() { StartLuaHost(&fGame); }
  ~ScriptVariables() override { CloseLuaHost(); }

  // The Lua expression's value as a boolean.
  bool Check(const std::string& expression)
  {
    RunLuaString(wxString::FromUTF8(("checked = (" + expression + ")").c_str()));
    lua_State* state = GetLuaState();
    lua_getglobal(state, "checked");
    const bool result = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    RunLuaString("checked = nil");
    return result;
  }
  // Saves the globals, removes them from the state and restores them.
  void SaveClearRestore(const std::vector<std::string>& globals)
  {
    SaveLuaGlobals(fGame);
    for (const std::string& name : globals)
      RunLuaString(wxString::FromUTF8((name + " = nil").c_str()));
    RestoreLuaGlobals(fGame);
  }
  TBrindlemarObject Row(const wxString& name)
  {
    TBrindlemarObject found;
    fGame.FindObjectByName(name, eScriptVariables, found);
    return found;
  }
  std::vector<std::string> RowNames()
  {
    TBrindlemarObjectList rows;
    fGame.GetObjects(eScriptVariables, rows, false);
    std::vector<std::string> names;
    for (const TBrindlemarObject& row : rows)
      names.push_back(row.GetName().utf8_string());
    return names;
  }

  TBrindlemarGame fGame;
};

} // namespace

TEST_F(ScriptVariables, GlobalsComeBackWithTheirTypes)
{
  RunLuaString(
      wxString::FromUTF8("n = 42.5; s = '42.5'; yes = true; no = false; big = 1e100; text = 'h\xC3\xA9llo'\n"
                         "t = {1, 'two', x = {y = {z = -3}}, [2.5] = 'cut', flag = false}"));
  SaveClearRestore({"n", "s", "yes", "no", "big", "text", "t"});
  EXPECT_TRUE(Check("type(n) == 'number' and n == 42.5"));
  EXPECT_TRUE(Check("type(s) == 'string' and s == '42.5'"));
  EXPECT_TRUE(Check("yes == true and no == false"));
  EXPECT_TRUE(Check("big == 1e100"));
  EXPECT_TRUE(Check("text == 'h\xC3\xA9llo'"));
  // Key 2.5 comes back as key 2 and replaces 'two' or not, whichever the
  // table gave last: both are the number key 2.
  EXPECT_TRUE(Check("t[1] == 1 and (t[2] == 'two' or t[2] == 'cut') and t[2.5] == nil"));
  EXPECT_TRUE(Check("t.x.y.z == -3 and t.flag == false"));

  // The rows: a global number, and an entry of a table that is no global.
  TBrindlemarObject n = Row("n");
  ASSERT_FALSE(n.IsInvalid());
  EXPECT_EQ(n.GetInt(ScriptVariableKeyType), 4);
  EXPECT_EQ(n.GetInt(ScriptVariableValueType), 3);
  EXPECT_EQ(n.GetString(ScriptVariableValue), "42.5");
  EXPECT_TRUE(n.GetBool(ScriptVariableIsGlobal));
  TBrindlemarObject z = Row("z");
  ASSERT_FALSE(z.IsInvalid());
  EXPECT_FALSE(z.GetBool(ScriptVariableIsGlobal));
  EXPECT_EQ(z.GetString(ScriptVariableValue), "-3");
  EXPECT_EQ(Row("yes").GetString(ScriptVariableValue), "true");
  EXPECT_EQ(Row("big").GetString(ScriptVariableValue), "1e+100");
}

TEST_F(ScriptVariables, StartupGlobalsTemporaryTablesAndOtherTypesAreLeftOut)
{
  RunLuaString("kept = {inner = 1}\n"
               "skipped = {_temporary_ = true, inside = 5}\n"
               "partly = {keep = 1, drop = {_temporary_ = 1, gone = 2}}\n"
               "f = function() end; co = coroutine.create(f)\n"
               "weird = {[math.huge] = 1, [-math.huge] = 2, [1e12] = 3, [true] = 4, ok = 5}");
  SaveLuaGlobals(fGame);
  const std::vector<std::string> names = RowNames();
  auto has = [&](const std::string& name)
  { return std::find(names.begin(), names.end(), name) != names.end(); };
  EXPECT_TRUE(has("kept"));
  EXPECT_TRUE(has("inner"));
  EXPECT_TRUE(has("partly"));
  EXPECT_TRUE(has("keep"));
  EXPECT_TRUE(has("weird"));
  EXPECT_TRUE(has("ok"));
  for (const char* name : {"skipped", "inside", "drop", "gone", "f", "co", "string", "print", "math", "_G"})
    EXPECT_FALSE(has(name)) << name;
  // Of weird only "ok": infinite keys and keys beyond the int range go.
  TBrindlemarObjectList entries;
  Row("weird").GetLinkList(ScriptVariableEntries, 0, entries);
  EXPECT_EQ(entries.size(), 1u);
}

TEST_F(ScriptVariables, ATableWhoseLookupFailsIsLeftOutWithAWarning)
{
  // A save outside any script: the error of the table's __index must not
  // escape (it would end the player).
  RunLuaString("strict = setmetatable({}, {__index = function() error('no such entry') end})\n"
               "other = {value = 3}");
  TLogCapture log;
  SaveLuaGlobals(fGame);
  const std::vector<std::string> names = RowNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "strict"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "other"), 1);
  const std::vector<std::string> warnings = log.GetTexts(LOG_LEVEL_WARNING);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("The lua table 'strict' was not saved: ", 0), 0u) << warnings[0];
  EXPECT_NE(warnings[0].find("no such entry"), std::string::npos) << warnings[0];
  EXPECT_EQ(lua_gettop(GetLuaState()), 0);
}

// An __index function that removes the entry the walk stands on and grows
// the table under it makes the walk's next step raise "invalid key to
// 'next'": among the globals and one level down. The save fails with a
// warning instead of ending the player, the stack stays balanced, and the
// next save succeeds.
TEST_F(ScriptVariables, AWalkBrokenByAMetamethodFailsTheSaveWithAWarning)
{
  struct TCase
  {
    const char* script;
    const char* cleanUp;
  };
  const TCase cases[] = {
      {"function f() t = nil for i = 1, 3000 do _G['k' .. i] = i end end\n"
       "t = setmetatable({}, {__index = f})",
       "for i = 1, 3000 do _G['k' .. i] = nil end f = nil"},
      {"function f() holder.t = nil for i = 1, 3000 do holder['k' .. i] = i end end\n"
       "holder = {t = setmetatable({}, {__index = f})}",
       "holder = nil f = nil"},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.script);
    RunLuaString(c.script);
    TLogCapture log;
    EXPECT_FALSE(SaveLuaGlobals(fGame));
    const std::vector<std::string> warnings = log.GetTexts(LOG_LEVEL_WARNING);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("The script variables could not be saved: ", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find("invalid key to 'next'"), std::string::npos) << warnings[0];
    EXPECT_EQ(lua_gettop(GetLuaState()), 0);

    fGame.ClearSaveGameTable(eScriptVariables);
    RunLuaString(c.cleanUp);
    RunLuaString("after = 1");
    log.Clear();
    EXPECT_TRUE(SaveLuaGlobals(fGame));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"after"}));
    EXPECT_TRUE(log.GetTexts(LOG_LEVEL_WARNING).empty());
    fGame.ClearSaveGameTable(eScriptVariables);
    RunLuaString("after = nil");
  }
}

TEST_F(ScriptVariables, TablesAreFollowedTenLevelsDeep)
{
  // eleven nested tables; the tenth holds the eleventh.
  RunLuaString("deep = {l2 = {l3 = {l4 = {l5 = {l6 = {l7 = {l8 = {l9 = {l10 = {l11 = {v = 1}}}}}}}}}}}\n"
               "ten = {l2 = {l3 = {l4 = {l5 = {l6 = {l7 = {l8 = {l9 = {l10 = {v = 1}}}}}}}}}}");
  TLogCapture log;
  SaveClearRestore({"deep", "ten"});
  EXPECT_EQ(
      log.GetTexts(LOG_LEVEL_WARNING),
      (std::vector<std::string>{
          "The whole lua table 'deep' was not saved because there are more than 10 nested levels. Either fix "
          "possible cyclic reference or use '_temporary_' field to avoid table being stored in savegames."}));
  EXPECT_TRUE(Check("ten.l2.l3.l4.l5.l6.l7.l8.l9.l10.v == 1"));
  EXPECT_TRUE(Check("type(deep.l2.l3.l4.l5.l6.l7.l8.l9.l10.l11) == 'table'"));
  EXPECT_TRUE(Check("deep.l2.l3.l4.l5.l6.l7.l8.l9.l10.l11.v == nil"));

  // A table that holds itself ends at the limit as well.
  log.Clear();
  fGame.ClearSaveGameTable(eScriptVariables);
  RunLuaString("deep = nil; ten = nil; loop = {}; loop.self = loop");
  SaveLuaGlobals(fGame);
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING).size(), 1u);
}

TEST_F(ScriptVariables, DamagedRowsAreSkipped)
{
  TBrindlemarObject number;
  fGame.CreateObject(number, eScriptVariables, TBrindlemarObject(), -1);
  number.SetName("bad");
  number.SetInt(ScriptVariableKeyType, 4, eSetIfChanged);
  number.SetInt(ScriptVariableValueType, 3, eSetIfChanged);
  number.SetString(ScriptVariableValue, "12abc", eSetIfChanged);
  number.SetBool(ScriptVariableIsGlobal, true, eSetIfChanged);
  TBrindlemarObject table;
  fGame.CreateObject(table, eScriptVariables, TBrindlemarObject(), -1);
  table.SetName("t");
  table.SetInt(ScriptVariableKeyType, 4, eSetIfChanged);
  table.SetInt(ScriptVariableValueType, 5, eSetIfChanged);
  table.SetBool(ScriptVariableIsGlobal, true, eSetIfChanged);
  TBrindlemarObject entry;
  fGame.CreateObject(entry, eScriptVariables, table, ScriptVariableEntries);
  entry.SetName("x1");
  entry.SetInt(ScriptVariableKeyType, 3, eSetIfChanged);
  entry.SetInt(ScriptVariableValueType, 4, eSetIfChanged);
  entry.SetString(ScriptVariableValue, "lost", eSetIfChanged);

  RestoreLuaGlobals(fGame);
  EXPECT_TRUE(Check("bad == nil"));
  EXPECT_TRUE(Check("type(t) == 'table' and next(t) == nil"));
}

TEST_F(ScriptVariables, NumbersAreWrittenAndReadInTheCLocale)
{
  // A locale whose decimal separator is a comma, built for this test.
  TTempDir locales;
  if (std::system(("localedef -i de_DE -f UTF-8 " + locales.File("de_DE.UTF-8") + " 2>/dev/null").c_str()) !=
      0)
    GTEST_SKIP() << "localedef could not build de_DE.UTF-8";
  setenv("LOCPATH", locales.Path().c_str(), 1);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
  RunLuaString("n = 42.5; inLocale = tostring(n)");
  SaveClearRestore({"n"});
  const bool comma = Check("inLocale == '42,5'");
  const wxString text = Row("n").GetString(ScriptVariableValue);
  const bool restored = Check("n == 42.5");
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
  EXPECT_TRUE(comma);
  EXPECT_EQ(text, "42.5");
  EXPECT_TRUE(restored);
}

TEST_F(ScriptVariables, AnEntryLuaRefusesIsSkippedWithOneWarning)
{
  // The globals table refuses one name, as a strict-globals script would.
  RunLuaString("setmetatable(_G, {__newindex = function(t, k, v)\n"
               "  if k == 'locked' then error('locked is read-only', 0) end\n"
               "  rawset(t, k, v)\n"
               "end})");
  const TBrindlemarObject t = AddScriptVariableRow(fGame, TBrindlemarObject(), "t", 4, 5);
  AddScriptVariableRow(fGame, t, "nan", 3, 3, "1");
  AddScriptVariableRow(fGame, t, "7", 3, 4, "seven");
  const TBrindlemarObject inner = AddScriptVariableRow(fGame, t, "inner", 4, 5);
  AddScriptVariableRow(fGame, inner, "nan", 3, 1, "true");
  AddScriptVariableRow(fGame, inner, "ok", 4, 1, "true");
  AddScriptVariableRow(fGame, TBrindlemarObject(), "locked", 4, 3, "1");
  AddScriptVariableRow(fGame, TBrindlemarObject(), "after", 4, 4, "still");

  lua_State* state = GetLuaState();
  const int top = lua_gettop(state);
  TLogCapture log;
  RestoreLuaGlobals(fGame);
  EXPECT_EQ(lua_gettop(state), top);
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
            (std::vector<std::string>{
                "The script variable 't.nan' of the savegame is not restored: table index is NaN",
                "The script variable 't.inner.nan' of the savegame is not restored: table index is NaN",
                "The script variable 'locked' of the savegame is not restored: locked is read-only"}));
  EXPECT_TRUE(Check("t[7] == 'seven' and t.inner.ok == true"));
  EXPECT_TRUE(Check("rawget(_G, 'locked') == nil and after == 'still'"));
}

TEST_F(ScriptVariables, TablesThatListEachOtherAreRestoredOnce)
{
  // Twelve tables, each listing the next one twice: the last lies beyond
  // the deepest level that saving writes.
  AddScriptTableChain(fGame, "chain", 12, 2);
  // A table listing itself twice, and two globals listing one table.
  TBrindlemarObject loop = AddScriptVariableRow(fGame, TBrindlemarObject(), "loop", 4, 5);
  AddScriptVariableRow(fGame, loop, "count", 4, 3, "3");
  loop.SetLink(ScriptVariableEntries, loop, false);
  loop.SetLink(ScriptVariableEntries, loop, false);
  const TBrindlemarObject first = AddScriptVariableRow(fGame, TBrindlemarObject(), "first", 4, 5);
  const TBrindlemarObject shared = AddScriptVariableRow(fGame, first, "shared", 4, 5);
  AddScriptVariableRow(fGame, shared, "v", 4, 3, "1");
  TBrindlemarObject second = AddScriptVariableRow(fGame, TBrindlemarObject(), "second", 4, 5);
  second.SetLink(ScriptVariableEntries, shared, false);

  TLogCapture log;
  RestoreLuaGlobals(fGame);
  EXPECT_EQ(
      log.GetTexts(LOG_LEVEL_WARNING),
      (std::vector<std::string>{
          "The lua table 'chain.next.next.next.next.next.next.next.next.next.next.next' of the savegame is "
          "nested too deeply; its entries are not restored.",
          "The lua table 'loop.loop' of the savegame refers back to a table that holds it; the entry is "
          "not restored."}));
  EXPECT_TRUE(Check("type(chain.next.next.next.next.next.next.next.next.next.next.next) == 'table'"));
  EXPECT_TRUE(Check("loop.count == 3 and loop.loop == nil"));
  EXPECT_TRUE(Check("first.shared == second.shared and second.shared.v == 1"));
}
