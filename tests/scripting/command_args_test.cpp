// Script-command arguments: the syntax declarations with their faults, the
// parse of Lua calls against a syntax with every message, the variant kind
// and the flags, and argument values as the commands read them.
#include "scripting/arg_parser.h"

#include "platform/log.h"
#include "scripting/arg_syntax.h"
#include "scripting/arg_value.h"
#include "scripting/lua_host.h"
#include "support/data/test_game.h"

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <string>

namespace
{

// Each test starts its own Lua host on a test game that holds a node named Lamp, so the path
// 'Nodes[Lamp]' can resolve. The destructor closes the host again.
class CommandArgs : public testing::Test
{
protected:
  CommandArgs()
  {
    StartLuaHost(&fGame);
    fGame.AddNode("Lamp");
  }
  ~CommandArgs() override { CloseLuaHost(); }

  // Pushes the values of the Lua expression list as the only stack values
  // and parses them; the first logged error, or "ok".
  std::string Parse(const TArgSyntax& syntax, const std::string& arguments, TArgParser& parser)
  {
    lua_State* state = GetLuaState();
    // Emptying the stack first makes the evaluated arguments the only values the parser sees.
    lua_settop(state, 0);
    // The "return" prefix turns the text into an expression list. An empty text yields no values
    // at all, which is how a call with zero arguments is tested.
    const std::string chunk = "return " + arguments;
    EXPECT_EQ(luaL_loadstring(state, chunk.c_str()), 0) << arguments;
    // LUA_MULTRET keeps every value the list returns. For example, "1, 'a'" leaves two values on
    // the stack, not one.
    lua_call(state, 0, LUA_MULTRET);
    // The capture starts after the chunk has loaded and run. Only lines logged by the parse itself
    // count toward the outcome.
    TLogCapture log;
    const bool parsed = parser.Parse(state, syntax);
    // Clearing the stack again means the next Parse, or a later direct use of the state, starts
    // empty.
    lua_settop(state, 0);
    const std::vector<std::string> errors = log.GetTexts(LOG_LEVEL_ERROR);
    fLogged = log.GetTexts();
    // A successful parse that still logged an error reports the first error. A refused parse
    // reports the last error, or "refused silently" if nothing was logged.
    if (parsed)
      return errors.empty() ? "ok" : "ok but logged " + errors.front();
    return errors.empty() ? "refused silently" : errors.back();
  }
  // Uses a throwaway parser for cases where only the outcome message matters, not the parsed
  // values.
  std::string Parse(const TArgSyntax& syntax, const std::string& arguments)
  {
    TArgParser parser;
    return Parse(syntax, arguments, parser);
  }

  TXMLNamesScope fNames;
  TTestGame fGame;
  // Every line the last parse logged.
  std::vector<std::string> fLogged;
};

} // namespace

// The syntax is two mandatory arguments, one optional bool and one optional flag. A table with the
// field "flags" may stand in place of the optional third argument, but only as the last value.
TEST_F(CommandArgs, CountsAndFlagPlacesAreChecked)
{
  TArgSyntax syntax;
  syntax.AddArgument(eArgInt, true);
  syntax.AddArgument(eArgString, true);
  syntax.AddArgument(eArgBool, false);
  syntax.AddFlag("r", "reset", eArgBool, false);
  struct TCase
  {
    const char* arguments;
    std::string outcome;
  };
  for (const TCase& c : {
           TCase{"1, 'a'", "ok"},
           TCase{"1, 'a', true", "ok"},
           TCase{"1, 'a', true, {flags = true, reset = true}", "ok"},
           TCase{"1, 'a', {flags = true}", "ok"},
           TCase{"1", "Command has too few arguments."},
           TCase{"1, 'a', true, 4", "Command has more arguments than defined in command syntax."},
           TCase{"1, {flags = true}", "Command has too few arguments, flags found instead of Argument #2."},
           TCase{"1, 'a', {flags = true}, true", "Flags must be last parameter."},
           TCase{"'a', 'a'", "Wrong argument type for Argument #1 (expected int)"},
           TCase{"1, 'a', 1", "Wrong argument type for Argument #3 (expected bool)"},
           TCase{"1, nil", "Wrong argument type for Argument #2 (expected string)"},
           // A table without the field "flags" is a positional argument.
           TCase{"1, 'a', {reset = true}", "Wrong argument type for Argument #3 (expected bool)"},
           TCase{"1, 'a', {flags = true, r = 5}", "Wrong argument type for Flag reset (expected bool)"},
       })
    EXPECT_EQ(Parse(syntax, c.arguments), c.outcome) << c.arguments;
}

TEST_F(CommandArgs, FlagsByLongOrShortNameAndMandatoryFlags)
{
  TArgSyntax syntax;
  // The second flag is mandatory, so leaving it out is refused even when other flags are passed.
  syntax.AddFlag("r", "reset", eArgBool, false);
  syntax.AddFlag("n", "name", eArgString, true);
  EXPECT_EQ(Parse(syntax, ""), "Mandatory flag name is missing.");
  EXPECT_EQ(Parse(syntax, "{flags = true, r = true}"), "Mandatory flag name is missing.");

  TArgParser parser;
  ASSERT_EQ(Parse(syntax, "{flags = true, r = true, name = 'x'}", parser), "ok");
  const TArgValue* value = nullptr;
  // FindFlag looks a flag up by its long name, while FindFlagArgument below accepts the short
  // name.
  ASSERT_TRUE(parser.FindFlag("reset", value));
  EXPECT_TRUE(value->AsBool());
  ASSERT_NE(parser.FindFlagArgument("n"), nullptr);
  EXPECT_EQ(parser.FindFlagArgument("n")->AsString(), "x");

  TLogCapture log;
  // Two unknown names behave differently: "zz" logs an error, while "other" just returns null with
  // no log line.
  EXPECT_EQ(parser.FindFlagArgument("zz"), nullptr);
  EXPECT_TRUE(log.Has("TArgParser::FindFlagArgument Invalid flag \"zz\".", LOG_LEVEL_ERROR));
  log.Clear();
  EXPECT_EQ(parser.FindFlagArgument("other"), nullptr);
  EXPECT_TRUE(log.GetTexts().empty());
  // A declared flag the call did not pass is simply absent.
  TArgParser without;
  ASSERT_EQ(Parse(syntax, "{flags = true, name = 'x'}", without), "ok");
  EXPECT_EQ(without.FindFlagArgument("r"), nullptr);
}

// With eArgVariant, the kind comes from the Lua value. Empty tables, including a list holding one
// empty table, give eArgNone.
TEST_F(CommandArgs, VariantsTakeTheKindOfTheValue)
{
  TArgSyntax syntax;
  syntax.AddArgument(eArgVariant, true);
  struct TCase
  {
    const char* argument;
    int kind;
  };
  for (const TCase& c :
       {TCase{"true", eArgBool}, TCase{"2.5", eArgFloat}, TCase{"'t'", eArgString},
        TCase{"{x = 1, y = 2}", eArgPoint}, TCase{"{x = 1, y = 2, width = 3, height = 4}", eArgRect},
        TCase{"{path = 'a.png'}", eArgSprite}, TCase{"{1, 2, 3}", eArgFloatList},
        TCase{"{'a'}", eArgStringList}, TCase{"{{x = 1, y = 2}}", eArgPointList},
        TCase{"{{x = 1, y = 2, width = 1, height = 1}}", eArgRectList},
        TCase{"{{path = 'a'}}", eArgSpriteList}, TCase{"{game}", eArgObjectList}, TCase{"game", eArgObject},
        TCase{"{}", eArgNone}, TCase{"{{}}", eArgNone}})
  {
    TArgParser parser;
    ASSERT_EQ(Parse(syntax, c.argument, parser), "ok") << c.argument;
    const TArgValue* value = nullptr;
    ASSERT_TRUE(parser.GetArgument(0, value));
    EXPECT_EQ(value->GetKind(), c.kind) << c.argument;
    // Each case passes exactly one value, so there is no second argument.
    EXPECT_FALSE(parser.GetArgument(1, value));
  }
}

TEST_F(CommandArgs, ObjectArgumentsTakeUserdataPathsAndEmptyTexts)
{
  TArgSyntax syntax;
  syntax.AddArgument(eArgObject, true);
  TArgParser parser;
  // A path text resolves through the table and name in the brackets, here the node the fixture
  // added.
  ASSERT_EQ(Parse(syntax, "'Nodes[Lamp]'", parser), "ok");
  const TArgValue* value = nullptr;
  ASSERT_TRUE(parser.GetArgument(0, value));
  EXPECT_EQ(value->AsObject().GetName(), "Lamp");

  TArgParser empty;
  // An empty text is still accepted as an object argument, but the object it holds is invalid.
  ASSERT_EQ(Parse(syntax, "''", empty), "ok");
  ASSERT_TRUE(empty.GetArgument(0, value));
  EXPECT_EQ(value->GetKind(), eArgObject);
  EXPECT_TRUE(value->AsObject().IsInvalid());

  EXPECT_EQ(Parse(syntax, "'Nodes[Nothing]'"), "Wrong argument type for Argument #1 (expected brdobject)");
  // The failed lookup is logged before the type error, so it is the first line in fLogged.
  EXPECT_EQ(fLogged.front(), "Can't find object \"Nothing\" in table \"Nodes\".");
  // A userdata of another type is refused, not raised as a Lua error.
  EXPECT_EQ(Parse(syntax, "createSprite('a.png')"),
            "Wrong argument type for Argument #1 (expected brdobject)");
  EXPECT_EQ(Parse(syntax, "5"), "Wrong argument type for Argument #1 (expected brdobject)");
}

TEST_F(CommandArgs, DeclarationFaultsLeaveAReducedSyntax)
{
  TArgSyntax syntax;
  TLogCapture log;
  syntax.AddArgument(eArgInt, true);
  syntax.AddArgument(eArgInt, false);
  // A mandatory argument after an optional one is kept as optional. That is why the mandatory
  // count stays at 1 while three kinds are recorded.
  syntax.AddArgument(eArgInt, true);
  EXPECT_TRUE(log.Has("Can't add mandatory argument after optional argument (argument added as optional).",
                      LOG_LEVEL_ERROR));
  EXPECT_EQ(syntax.GetMandatoryCount(), 1);
  EXPECT_EQ(syntax.GetArgumentKinds().size(), 3u);

  // Each doc attaches to the next undocumented argument. A fourth doc finds none, so it only logs
  // a warning and the doc count stays at 3.
  for (int i = 0; i < 3; ++i)
    syntax.AddArgumentDoc("a", "b");
  EXPECT_FALSE(log.Has("Can't add doc, no undocumented arguments present"));
  syntax.AddArgumentDoc("a", "b");
  EXPECT_TRUE(log.Has("Can't add doc, no undocumented arguments present", LOG_LEVEL_WARNING));
  EXPECT_EQ(syntax.GetArgumentDocs().size(), 3u);

  struct TCase
  {
    const char* shortName;
    const char* longName;
    std::string message;
  };
  // The length rule is pinned with its exact logged text: a short name of at most 3 characters and
  // a long name of at least 4. So "ab"/"abc" fails on the long name and "abcd"/"abcde" on the
  // short one.
  const std::string lengths =
      "TArgSyntax::AddFlag Der Kurzname darf max. 3 Zeichen, der Langname muss mind. 4 Zeichen lang sein.";
  ASSERT_TRUE(syntax.AddFlag("r", "reset", eArgBool, false));
  for (const TCase& c :
       {TCase{"", "reset", "TArgSyntax::AddFlag You must specify both short and long name for the flag."},
        TCase{"x", "", "TArgSyntax::AddFlag You must specify both short and long name for the flag."},
        TCase{"reset", "r", lengths}, TCase{"abcd", "abcde", lengths}, TCase{"ab", "abc", lengths},
        TCase{"r", "restart", "The flag \"restart\" already exists."}})
  {
    log.Clear();
    // A refused flag is not recorded, so after all these cases the order still lists only "r".
    EXPECT_FALSE(syntax.AddFlag(c.shortName, c.longName, eArgBool, false)) << c.shortName;
    EXPECT_TRUE(log.Has(c.message, LOG_LEVEL_ERROR)) << c.shortName;
  }
  EXPECT_EQ(syntax.GetFlagOrder(), std::vector<wxString>{"r"});

  // Docs through either name reach the one record; an unknown name is
  // logged and changes nothing.
  syntax.SetFlagDoc("reset", "one", "two", "three");
  const TArgFlag* flag = syntax.FindFlagByShortName("r");
  ASSERT_NE(flag, nullptr);
  // The usage text joins the short and long names with a slash.
  EXPECT_EQ(flag->usage, "r/reset");
  EXPECT_EQ(flag->docs[2], "three");
  log.Clear();
  syntax.SetFlagDoc("zz", "x", "y", "z");
  syntax.SetFlagDoc("nothing", "x", "y", "z");
  // Each unknown name logs one error, giving two errors in total.
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_ERROR).size(), 2u);

  wxString name = "r";
  // ResolveShortName rewrites the given name in place to the long name.
  EXPECT_TRUE(syntax.ResolveShortName(name));
  EXPECT_EQ(name, "reset");
  // Clear drops the flags as well as the mandatory count.
  syntax.Clear();
  EXPECT_EQ(syntax.FindFlagByLongName("reset"), nullptr);
  EXPECT_EQ(syntax.GetMandatoryCount(), 0);
}

TEST_F(CommandArgs, ValuesGiveDefaultsForOtherKindsAndPushTheirLuaForm)
{
  TArgValue value;
  EXPECT_TRUE(value.IsEmpty());
  value.SetInt(7);
  EXPECT_EQ(value.AsInt(), 7);
  // Reading a value as another kind gives a default instead of converting it: false, an x of -1,
  // or an empty string.
  EXPECT_FALSE(value.AsBool());
  EXPECT_EQ(value.AsPoint().x, -1);
  EXPECT_TRUE(value.AsString().empty());
  // A second SetIntList replaces the first list rather than appending to it, so only {3} remains.
  value.SetIntList({1, 2});
  value.SetIntList({3});
  EXPECT_EQ(value.AsIntList(), TIntList{3});
  EXPECT_EQ(value.AsInt(), 0);

  lua_State* state = GetLuaState();
  lua_settop(state, 0);
  value.PushToLua(state);
  value.SetString(wxString::FromUTF8("\xc3\xa4"));
  value.PushToLua(state);
  value.Clear();
  // The cleared value pushes nothing, which is why only two stack values follow three pushes.
  value.PushToLua(state);
  ASSERT_EQ(lua_gettop(state), 2);
  // The int list was pushed as a table, and its first element holds the 3.
  lua_rawgeti(state, 1, 1);
  EXPECT_EQ(lua_tointeger(state, -1), 3);
  // The UTF-8 bytes of the string come back unchanged from Lua.
  EXPECT_STREQ(lua_tostring(state, 2), "\xc3\xa4");
  lua_settop(state, 0);
}
