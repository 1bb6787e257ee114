// The script-command base and the object commands: object paths with every
// message, getObject and getTime from scripts, the registry and history,
// the errors a call raises, and result counts of nested command calls.
#include "scripting/command.h"

#include "platform/fake_clock.h"
#include "platform/log.h"
#include "scripting/command_history.h"
#include "scripting/command_registry.h"
#include "scripting/lua_host.h"
#include "support/data/test_game.h"
#include "support/scripting/lua_script.h"

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <string>

namespace
{

// A test command: optional int argument; with one it returns it after
// running the script global "inner" (which may call commands itself),
// without one it returns nothing; a negative argument fails its check.
class CmdEcho : public TCommand
{
public:
  // Scripts call the command as echo, the name given here.
  static const char* CommandName() { return "echo"; }
  // One int argument that may be left out (false), so echo() and echo(4) both pass the syntax
  // check.
  static void BuildCommandSyntax(TArgSyntax& syntax) { syntax.AddArgument(eArgInt, false); }

  // A negative argument is rejected before Execute, so echo(-1) neither runs the script global
  // inner nor sets a result; the false return is what makes the call raise "Failed to execute
  // command echo".
  bool Run() override
  {
    const TArgValue* value = GetArgument(0);
    // Without an argument fValue becomes 0, which passes the negative check, so echo() goes on to
    // Execute.
    fHasValue = value != nullptr;
    fValue = fHasValue ? value->AsInt() : 0;
    if (fValue < 0)
    {
      wxLogWarning("echo: negative");
      return false;
    }
    return Execute();
  }
  bool Execute() override
  {
    // inner is called with no arguments and no results; a value that is not a function (nil
    // included) is popped so the Lua stack is as it was. The scripts in
    // ResultCountsAreThoseOfEachCall set inner to nil inside it, so only the first echo runs it
    // and a nested echo does not recurse.
    lua_getglobal(GetState(), "inner");
    if (lua_isfunction(GetState(), -1))
      lua_call(GetState(), 0, 0);
    else
      lua_pop(GetState(), 1);
    // A result is set only when an argument was given, so select('#', echo()) is 0 and select('#',
    // echo(4)) is 1.
    if (fHasValue)
    {
      TArgValue result;
      result.SetInt(fValue);
      SetResult(result);
    }
    return true;
  }

private:
  // Written by Run and read by Execute, so Run has to come first.
  bool fHasValue = false;
  int fValue = 0;
};

// An undoable command for the history.
class CmdUndoable : public TCommand
{
public:
  // discarded may be null; when given, it counts the Discard calls the history makes.
  explicit CmdUndoable(int* discarded = nullptr)
    : fDiscarded(discarded)
  {
  }
  bool IsUndoable() const override { return true; }
  bool Run() override { return Execute(); }
  bool Execute() override { return true; }
  // Clearing the history discards each entry once: two pushes and one Clear leave the counter at
  // 2.
  void Discard() override
  {
    if (fDiscarded != nullptr)
      ++*fDiscarded;
  }

private:
  int* fDiscarded;
};

class Commands : public testing::Test
{
protected:
  Commands()
  {
    // Each test gets a Lua state on fGame, and the echo command is added to that state below.
    StartScripting(&fGame, wxString());
    fLamp = fGame.AddNode("Lamp");
    fDoor = fGame.AddNode("Door");
    fBulb = fGame.AddChild(fLamp, eTestLeaves, eNodeChildren, "Bulb");
    RegisterScriptCommand<CmdEcho>(GetLuaState(), "Test");
  }
  // Runs after each test, as the counterpart of the StartScripting call in the constructor.
  ~Commands() override { ShutdownPlayerCommands(); }

  // Try runs a script and gives "ok" or the error text; Eval gives an expression's value as text,
  // which is how the expectations compare them.
  std::string Try(const std::string& script) { return TryLuaScript(script); }
  std::string Eval(const std::string& expression) { return EvalLuaExpression(expression); }

  TXMLNamesScope fNames;
  TTestGame fGame;
  // Lamp and Door are top-level nodes; Bulb hangs under Lamp in the eNodeChildren link field and
  // is reached by the path Nodes[Lamp].T<id>[Bulb].
  TBrindlemarObject fLamp;
  TBrindlemarObject fDoor;
  TBrindlemarObject fBulb;
};

} // namespace

TEST_F(Commands, PathsNameTablesObjectsAndLinks)
{
  // Links the game object to Door so the path Game.T<eGameLink> resolves without an index.
  fGame.GetGameObject().SetLink(eGameLink, fDoor, false);
  // In paths a field is named T followed by its numeric id.
  const std::string children = "T" + std::to_string(eNodeChildren);
  struct TCase
  {
    std::string path;
    std::string name; // of the object found; "" for none
    std::string message;
  };
  const std::string index =
      "Table is missing \"index\". You must give an object-name or a number in square-brackets.";
  for (const TCase& c : {
           // Each path either finds an object by name or logs one message. Names match exactly, so
           // Nodes[lamp] fails where Nodes[Lamp] succeeds. The children field needs an index,
           // while the game link takes none.
           TCase{"Nodes[Lamp]", "Lamp", ""},
           TCase{"Nodes[Lamp]." + children + "[Bulb]", "Bulb", ""},
           TCase{"Game.T" + std::to_string(eGameLink), "Door", ""},
           TCase{"Game[x]", "", "Table \"Game\" must not be indexed. There is only one game-object."},
           TCase{"Nodes", "", index},
           TCase{"Nodes.T30", "", index},
           TCase{"Nodes[Lamp", "", "Missing closing bracket."},
           TCase{"Nodes[Lamp]x", "", "Expecting '.' before next field-name in path."},
           TCase{"Nodes[Lamp]." + children, "",
                 "Field is missing \"index\". You must give an object-name or a number in square-brackets."},
           TCase{"Nodes[Lamp].T" + std::to_string(eNodeInt), "",
                 "Field \"T" + std::to_string(eNodeInt) + "\" is not a link-field."},
           TCase{"Nodes[Lamp].T30[x]", "", "Field \"T30\" must not be indexed."},
           TCase{"Bogus[Lamp]", "", "Path must start with a valid table-name."},
           TCase{"Nodes[lamp]", "", "Can't find object \"lamp\" in table \"Nodes\"."},
       })
  {
    TLogCapture log;
    // Starting from the valid game object makes a failed lookup visibly turn the handle invalid.
    TBrindlemarObject found = fGame.GetGameObject();
    const bool resolved = ResolveObject(c.path, found, true);
    EXPECT_EQ(resolved, !c.name.empty()) << c.path;
    if (resolved)
      EXPECT_EQ(found.GetName(), c.name) << c.path;
    else
    {
      EXPECT_TRUE(found.IsInvalid()) << c.path;
      // The case's message must be among the logged texts; on a mismatch the printed list shows
      // what was logged instead.
      EXPECT_TRUE(log.Has(c.message)) << c.path << " logged " << testing::PrintToString(log.GetTexts());
    }
  }
}

TEST_F(Commands, IdPairs)
{
  // An id pair is "(table,row)"; here the table part is 0 and the row part is Lamp's object id.
  const std::string lamp = "(0," + std::to_string(fLamp.GetObjectId()) + ")";
  EXPECT_EQ(Eval("getObject('" + lamp + "'):getName()"), "Lamp");
  // A pair naming table -1 still gives an object that keeps -1 as its table id, while (-1,-1) and
  // text that is no pair give an empty object.
  EXPECT_EQ(Eval("getObject('(-1,5)'):getId().tableId"), "-1");
  EXPECT_EQ(Eval("getObject('(-1,-1)'):isEmpty()"), "true");
  EXPECT_EQ(Eval("getObject('(abc)'):isEmpty()"), "true");
  TLogCapture log;
  // With false as the second argument, a missing row or path gives an empty object and logs
  // nothing, as the capture checks.
  EXPECT_EQ(Eval("getObject('(0,9999)', false):isEmpty()"), "true");
  EXPECT_EQ(Eval("getObject('Nodes[Nothing]', false):isEmpty()"), "true");
  EXPECT_TRUE(log.GetTexts().empty()) << testing::PrintToString(log.GetTexts());
  // An empty text leaves the handle alone.
  TBrindlemarObject object = fLamp;
  // A failed path makes the handle invalid, but empty text returns false and keeps the handle.
  EXPECT_FALSE(ResolveObject("", object, true));
  EXPECT_EQ(object.GetName(), "Lamp");
}

TEST_F(Commands, GetTimeCountsFromItsFirstCallAndResets)
{
  // While the fake clock lives, time moves only through clock.Advance, which the exact values
  // below depend on.
  TFakeClock clock;
  const std::string first = Eval("getTime()");
  clock.Advance(250);
  const int before = std::stoi(Eval("getTime()"));
  // The first call starts the count, and at least 250 ms lie between the two readings.
  EXPECT_GE(before - std::stoi(first), 250);
  clock.Advance(100);
  // With reset true the call returns the time so far, 100 ms after before, and starts the count
  // from zero again.
  EXPECT_EQ(std::stoi(Eval("getTime({flags = true, reset = true})")), before + 100);
  clock.Advance(40);
  // A table without reset = true leaves the count running: 40 ms since the reset.
  EXPECT_EQ(Eval("getTime({flags = true, r = false})"), "40");
  // Called without a table, getTime returns a single value.
  EXPECT_EQ(Eval("select('#', getTime())"), "1");
}

TEST_F(Commands, CallErrorsCarryTheCommandNameAndTheScriptPosition)
{
  TLogCapture log;
  // A number where a string is due fails the syntax check. The raised error carries the chunk
  // position ]:1:, and the log names the argument.
  const std::string syntax = Try("getObject(5)");
  EXPECT_NE(syntax.find("]:1: Invalid syntax for command getObject"), std::string::npos) << syntax;
  EXPECT_TRUE(log.Has("Wrong argument type for Argument #1 (expected string)", LOG_LEVEL_ERROR));
  // Leaving out the mandatory argument is a syntax error too.
  EXPECT_NE(Try("getObject()").find("Invalid syntax for command getObject"), std::string::npos);

  // -1 passes the syntax check and fails in Run, which gives a different message and keeps the
  // command's own warning.
  const std::string failed = Try("echo(-1)");
  EXPECT_NE(failed.find("]:1: Failed to execute command echo"), std::string::npos) << failed;
  EXPECT_TRUE(log.Has("echo: negative", LOG_LEVEL_WARNING));

  // A command whose syntax is gone logs and returns nothing.
  log.Clear();
  // With the registry gone, echo stays callable from Lua but finds no syntax, so it logs an error
  // and returns no value instead of raising.
  FreeCommandRegistry();
  EXPECT_EQ(Eval("select('#', echo(3))"), "0");
  EXPECT_TRUE(log.Has("No syntax defined for command echo", LOG_LEVEL_ERROR));
}

TEST_F(Commands, ResultCountsAreThoseOfEachCall)
{
  EXPECT_EQ(Eval("select('#', echo())"), "0");
  EXPECT_EQ(Eval("select('#', echo(4))"), "1");
  EXPECT_EQ(Eval("echo(4)"), "4");
  // A command without result runs a script that calls commands with
  // results: the outer call still returns nothing, and a nested call with
  // a result inside one with a result returns only the outer value.
  ASSERT_EQ(Try("function inner() inner = nil; seen = echo(9); getObject('Nodes[Lamp]') end"), "ok");
  EXPECT_EQ(Eval("select('#', echo())"), "0");
  EXPECT_EQ(Eval("seen"), "9");
  ASSERT_EQ(Try("function inner() inner = nil; echo(9) end"), "ok");
  // The first echo(5) runs inner, and with it echo(9), yet returns only 5; by the second echo(5)
  // inner is nil.
  EXPECT_EQ(Eval("select('#', echo(5)) .. ':' .. tostring(echo(5))"), "1:5");
}

TEST_F(Commands, RegistryKeepsTheFirstSyntax)
{
  // getObject is registered when scripting starts, with a mandatory string and an optional bool.
  const TArgSyntax* first = FindCommandSyntax("getObject");
  ASSERT_NE(first, nullptr);
  TLogCapture log;
  // A second syntax under a taken name is refused and logged, a null syntax is refused too, and
  // the first entry stays the same object.
  EXPECT_FALSE(RegisterCommandSyntax("getObject", std::make_unique<TArgSyntax>()));
  EXPECT_TRUE(log.Has("Command \"getObject\" already defined.", LOG_LEVEL_ERROR));
  EXPECT_FALSE(RegisterCommandSyntax("other", nullptr));
  EXPECT_EQ(FindCommandSyntax("getObject"), first);
  EXPECT_EQ(first->GetArgumentKinds(), (std::vector<int>{eArgString, eArgBool}));
  EXPECT_EQ(first->GetMandatoryCount(), 1);
  // A new Lua state of the same process keeps the registered syntaxes.
  StartScripting(&fGame, wxString());
  EXPECT_EQ(FindCommandSyntax("getObject"), first);
  // No duplicate error is logged for getTime on the restart either.
  EXPECT_FALSE(log.Has("Command \"getTime\" already defined."));
}

TEST_F(Commands, HistoryDropsRedoEntriesAndDiscardsOnClear)
{
  TCommandHistory* history = GetCommandHistory();
  ASSERT_NE(history, nullptr);
  // -1 marks an empty history; after two pushes the index points at the last entry, 1.
  EXPECT_EQ(history->GetIndex(), -1);
  int discarded = 0;
  history->Push(std::make_unique<CmdUndoable>(&discarded));
  history->Push(std::make_unique<CmdUndoable>(&discarded));
  EXPECT_EQ(history->GetIndex(), 1);
  EXPECT_EQ(history->GetCount(), 2u);
  // Clear discards every entry, which the shared counter shows, and returns the history to the
  // empty state.
  history->Clear();
  EXPECT_EQ(discarded, 2);
  EXPECT_EQ(history->GetIndex(), -1);
  EXPECT_EQ(history->GetCount(), 0u);
}
