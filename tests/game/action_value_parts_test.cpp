// The flow, value, script and savegame parts: value comparisons, the value
// arithmetic with its overflow and division cases, jumps, pauses on the
// fake clock, the cutscene's end in skip mode, saving from an action and
// the script global "currentAction".
#include "game/action_test_game.h"
#include "scripting/lua_host.h"
#include "support/test_paths.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <filesystem>

namespace
{

// Builds numbered Values rows in the scene and runs an action's parts directly on its entry, so
// each test decides when the parts execute.
class ValueParts : public ActionTest
{
protected:
  // A Values row holding the number.
  TBrindlemarObject Value(int number)
  {
    // The counter gives each row a fresh name: v1, v2 and so on.
    TBrindlemarObject row = game.Create(eValues, "v" + std::to_string(++fValues), game.Scene(), SceneValues);
    row.SetInt(ValueInt, number, eSetIfChanged);
    return row;
  }
  // The part of the action at the index.
  static TBrindlemarObject PartAt(const TBrindlemarObject& action, size_t index)
  {
    TBrindlemarObjectList parts;
    action.GetLinkList(ActionPartList, 0, parts);
    // An index out of range fails the test yet returns an empty object, so the list is never read
    // past its end.
    EXPECT_LT(index, parts.size());
    return index < parts.size() ? parts[index] : TBrindlemarObject();
  }
  TGAction* Run(const TBrindlemarObject& action)
  {
    TGAction* entry = StartAction(action);
    // One pass of this entry's parts, without stepping the other running entries.
    entry->ExecuteActionParts();
    return entry;
  }
  bool Ran(const std::string& marker) const
  {
    // A marker counts as run when an entry of that name is in the running list.
    const std::vector<std::string> names = Running();
    return std::find(names.begin(), names.end(), marker) != names.end();
  }

private:
  int fValues = 0;
};

TEST_F(ValueParts, IfValueComparesSignedAndAnyOtherKindIsTrue)
{
  // Kinds by the cases: 0 equal, 1 not equal, 2 less or equal, 3 less, 4 greater or equal, 5
  // greater; -5 less than 2 holds, so the comparison is signed, and kinds 7 and -1 always run the
  // branch.
  struct TCase
  {
    int a;
    int kind;
    int b;
    bool executed;
  } cases[] = {
      {3, 0, 3, true},  {3, 0, 4, false}, {3, 1, 4, true},  {3, 1, 3, false}, {3, 2, 3, true},
      {4, 2, 3, false}, {-5, 3, 2, true}, {3, 3, 3, false}, {3, 4, 3, true},  {2, 4, 3, false},
      {4, 5, 3, true},  {3, 5, 3, false}, {-9, 7, 0, true}, {0, -1, 5, true},
  };
  for (const TCase& c : cases)
  {
    // Int A is the kind, int B the number compared against, link A the value row.
    TBrindlemarObject action = Action("if", {{eCmdIfValue, c.kind, c.b, Value(c.a)}, Mark("then"), EndIf()});
    Run(action);
    EXPECT_EQ(Ran("then"), c.executed) << c.a << " kind " << c.kind << " " << c.b;
    ClearRunningActions();
  }
}

TEST_F(ValueParts, SetValueComputesInSixtyFourBitsAndWrapsAndKeepsTheValueOnDivisionByZero)
{
  // Operations by the cases: 0 sets, 1 adds, 2 subtracts, 3 multiplies, 4 divides toward zero, so
  // -7 / 2 gives -3.
  struct TCase
  {
    int start;
    int kind;
    int operand;
    int expected;
  } cases[] = {
      {5, 0, 9, 9},
      {5, 1, 9, 14},
      {5, 2, 9, -4},
      {5, 3, 9, 45},
      {-7, 4, 2, -3}, // toward zero
      {INT_MAX, 1, 1, INT_MIN},
      {INT_MIN, 2, 1, INT_MAX},
      {65536, 3, 65537, 65536},
      {INT_MIN, 4, -1, INT_MIN},
      {5, 4, 0, 5}, // division by zero: unchanged
      {5, 9, 3, 5}, // no such operation
  };
  // 65536 x 65537 is 2^32 + 65536, which wraps to 65536; INT_MIN / -1 is 2^31 in 64 bits and wraps
  // to INT_MIN.
  for (const TCase& c : cases)
  {
    TBrindlemarObject target = Value(c.start);
    Run(Action("set", {{eCmdSetValue, c.kind, c.operand, target}}));
    EXPECT_EQ(target.GetInt(ValueInt), c.expected) << c.start << " kind " << c.kind << " " << c.operand;
    ClearRunningActions();
  }

  // The operand from a Values row of link B.
  TBrindlemarObject target = Value(10);
  TBrindlemarObject action = Action("set", {{eCmdSetValue, 1, 1000, target}});
  // A value row in link B replaces int B: 10 + (-4) gives 6, not 1010.
  PartAt(action, 0).SetLink(ActionPartLinkB, Value(-4), false);
  Run(action);
  EXPECT_EQ(target.GetInt(ValueInt), 6);
}

TEST_F(ValueParts, SetValueWithoutAValueWarnsAndRandomWithAReversedRangeKeepsTheValue)
{
  // No value row in link A: the part logs that the empty value cannot be set.
  TBrindlemarObject empty = Action("calc", {{eCmdSetValue, 0, 3}});
  Run(empty);
  EXPECT_TRUE(log.Has("Value '' in 'Set value' action part of action 'calc' (data id: " +
                      std::to_string(empty.GetObjectId()) + ") cannot be set because it is empty"));

  TBrindlemarObject reversed = Value(42);
  TBrindlemarObject ranged = Value(42);
  // A range from 9 down to 3 leaves 42 untouched; 3 to 5 gives a number within both ends.
  Run(Action("dice", {{eCmdSetRandomValue, 9, 3, reversed}, {eCmdSetRandomValue, 3, 5, ranged}}));
  EXPECT_EQ(reversed.GetInt(ValueInt), 42);
  EXPECT_GE(ranged.GetInt(ValueInt), 3);
  EXPECT_LE(ranged.GetInt(ValueInt), 5);
}

TEST_F(ValueParts, JumpGoesAbsoluteOrRelativeAndOutsideTheListEndsTheAction)
{
  // Parts: the counter step (0), the jump (1) and the markers two (2) and three (3). A relative
  // step counts from the jump: +1 reaches two, +2 reaches three. Absolute numbers count from 1, so
  // 4 is three, while 0, 5 and a relative -3 leave the list and end the action at index -1.
  struct TCase
  {
    int absolute;
    int step;
    bool two;
    bool three;
    int index; // after the run
  } cases[] = {
      {0, 1, true, true, 4},    {0, 2, false, true, 4},   {1, 4, false, true, 4},
      {1, 0, false, false, -1}, {1, 5, false, false, -1}, {0, -3, false, false, -1},
  };
  for (const TCase& c : cases)
  {
    TBrindlemarObject counter = Value(0);
    TGAction* entry = Run(Action("jump", {{eCmdSetValue, 1, 1, counter},
                                          {eCmdJumpToActionPart, c.absolute, c.step},
                                          Mark("two"),
                                          Mark("three")}));
    const std::string name = std::to_string(c.absolute) + " " + std::to_string(c.step);
    EXPECT_EQ(Ran("two"), c.two) << name;
    EXPECT_EQ(Ran("three"), c.three) << name;
    EXPECT_TRUE(entry->IsFinished()) << name;
    // The counter is 1 in every case, since no jump in the table goes back to the first part.
    EXPECT_EQ(counter.GetInt(ValueInt), 1) << name;
    if (c.index < 0)
    {
      EXPECT_EQ(entry->GetInt(ActiveActionPartIndex), -1) << name;
    }
    ClearRunningActions();
  }

  // Absolute part 1 starts the list again: the counter stops the loop.
  TBrindlemarObject counter = Value(0);
  TBrindlemarObject limit = Value(3);
  // Each pass adds 1 and jumps back to part 1 while the counter is below the limit: after 1 and 2
  // it loops, at 3 it falls through to done.
  TBrindlemarObject loop = Action("loop", {{eCmdSetValue, 1, 1, counter},
                                           {eCmdIfValue, 3, 0, counter},
                                           {eCmdJumpToActionPart, 1, 1},
                                           EndIf(),
                                           Mark("done")});
  // Link B gives IF_VALUE its limit of 3 in place of int B 0.
  PartAt(loop, 1).SetLink(ActionPartLinkB, limit, false);
  Run(loop);
  EXPECT_EQ(counter.GetInt(ValueInt), 3);
  EXPECT_TRUE(Ran("done"));
}

TEST_F(ValueParts, PauseWaitsMoreThanItsDurationInItsUnit)
{
  // Units by the cases: 0 milliseconds, 1 seconds, 2 minutes; a value row of 3 in link A replaces
  // the amount 9, so the pause is 3000 ms.
  struct TCase
  {
    int amount;
    int unit;
    int valueRow; // -1: none
    int64_t ms;
  } cases[] = {
      {2, 1, -1, 2000}, {5, 0, -1, 5}, {0, 0, -1, 0}, {9, 1, 3, 3000}, {1, 2, -1, 60000},
  };
  for (const TCase& c : cases)
  {
    TBrindlemarObject action = Action("wait", {{eCmdPause, c.amount, c.unit}, Mark("after")});
    if (c.valueRow >= 0)
      PartAt(action, 0).SetLink(ActionPartLinkA, Value(c.valueRow), false);
    TGAction* entry = Run(action);
    const std::string name = std::to_string(c.amount) + " unit " + std::to_string(c.unit);
    ASSERT_FALSE(Ran("after")) << name << ": the first frame starts the pause";
    // Exactly the duration leaves the pause waiting; one more millisecond ends it.
    game.Clock().Advance(c.ms);
    entry->ExecuteActionParts();
    EXPECT_FALSE(Ran("after")) << name << ": exactly the duration is not more";
    game.Clock().Advance(1);
    entry->ExecuteActionParts();
    EXPECT_TRUE(Ran("after")) << name;
    ClearRunningActions();
  }

  // 36000 minutes overflow 32 bits: the pause still waits.
  TGAction* entry = Run(Action("long", {{eCmdPause, 36000, 2}, Mark("after")}));
  // 36000 minutes are 2,160,000,000 ms, beyond INT_MAX; an hour later the pause still holds, so
  // the long duration does not end it early.
  game.Clock().Advance(3600000);
  entry->ExecuteActionParts();
  EXPECT_FALSE(Ran("after"));

  // Nothing waits in skip mode.
  ClearRunningActions();
  TSkipContext context;
  TGAction* skipped = StartAction(Action("skipped", {PauseSeconds(5), Mark("after")}));
  // Skip mode passes the five-second pause at once and runs the marker.
  skipped->ExecuteActionParts(ACTION_RUN_SKIP, &context);
  EXPECT_TRUE(Ran("after"));
}

TEST_F(ValueParts, ACutsceneEndInSkipModeStopsTheSkipBeforeTheNextPartOrEndsTheAction)
{
  const TBrindlemarObject gameRow = game.GameObject();
  for (bool last : {false, true})
  {
    // Two shapes: the cutscene end followed by a marker, or the cutscene end as the last part.
    std::vector<TPartSpec> parts = {{eCmdCutscene, 0}, Mark("inside"), {eCmdCutscene, 1}};
    if (!last)
      parts.push_back(Mark("after"));
    TSkipContext context;
    TGAction* entry = StartAction(Action("scene", parts));
    // The skip stops at the cutscene end and resets the cutscene's game state: interaction
    // enabled, interfaces shown, no cutscene action.
    entry->ExecuteActionParts(ACTION_RUN_SKIP, &context);
    EXPECT_TRUE(Ran("inside"));
    EXPECT_FALSE(gameRow.GetBool(GameInteractionDisabled));
    EXPECT_FALSE(gameRow.GetBool(GameInterfacesHidden));
    EXPECT_TRUE(gameRow.GetLink(GameCutsceneAction).IsInvalid());
    EXPECT_EQ(entry->IsFinished(), last);
    if (!last)
    {
      // Index 3 is the marker after the cutscene end, left for the next call.
      EXPECT_EQ(entry->GetInt(ActiveActionPartIndex), 3);
      EXPECT_FALSE(Ran("after")) << "the rest runs with the next frame";
      entry->ExecuteActionParts();
      EXPECT_TRUE(Ran("after"));
    }
    ClearRunningActions();
  }
}

TEST_F(ValueParts, ABookmarkSavedByTheLastPartLeavesTheActionOutAndTheActionGoesOn)
{
  TTempDir folder;
  game.Control().SetSavegameFolder(wxString::FromUTF8(folder.Path()));
  for (bool last : {true, false})
  {
    // Int B 4 gives the file bookmark04.dat.
    std::vector<TPartSpec> parts = {{eCmdLoadSaveAutosave, 1, 4, {}, 1}};
    if (!last)
      parts.push_back(Mark("after"));
    TGAction* entry = StartAction(Action("save", parts));
    entry->ExecuteActionParts();
    EXPECT_TRUE(std::filesystem::exists(folder.File("bookmark04.dat")));
    // When the save is the last part the action has finished and is left out of the savegame.
    EXPECT_EQ(entry->IsNotSaved(), last) << "a finished action is left out";
    EXPECT_TRUE(entry->IsFinished()) << "the running action went on to its end";
    EXPECT_EQ(Ran("after"), !last);
    // Removed so the next round's check needs a newly written file.
    std::filesystem::remove(folder.File("bookmark04.dat"));
    ClearRunningActions();
  }

  // Bookmarks outside 0..99 save nothing.
  TGAction* entry = Run(Action("far", {{eCmdLoadSaveAutosave, 1, 100}, Mark("after")}));
  // Bookmark 100 lies outside 0..99: no file is written, yet the run goes on to the marker.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_TRUE(Ran("after"));
}

TEST_F(ValueParts, AScriptSeesItsActionAsCurrentActionAndAnEmptyObjectAfterwards)
{
  // The script host runs on the test game and is closed at the end of the test.
  StartLuaHost(&game.Game());
  TBrindlemarObject script = game.Create(eScripts, "probe", game.GameObject(), GameScripts);
  script.SetString(ScriptText, "seenId = currentAction:getId()<br/>seenName = currentAction:getName()",
                   eSetIfChanged);
  // The script stores the id and the name of currentAction in globals that are read back below.
  TGAction* entry = Run(Action("probe", {{eCmdExecuteScript, 0, 0, script}}));

  lua_State* state = GetLuaState();
  lua_getglobal(state, "seenId");
  EXPECT_EQ(lua_tointeger(state, -1), entry->GetObjectId());
  lua_getglobal(state, "seenName");
  EXPECT_STREQ(lua_tostring(state, -1), "probe");
  lua_pop(state, 2);
  // After the part has run, currentAction is an empty object rather than the action.
  RunLuaString("afterEmpty = currentAction:isEmpty()");
  lua_getglobal(state, "afterEmpty");
  EXPECT_TRUE(lua_toboolean(state, -1));
  lua_pop(state, 1);
  // No script run failed, so the checks above read values the script itself set.
  EXPECT_FALSE(log.HasSubstring("Failed to run string"));
  CloseLuaHost();
}

} // namespace
