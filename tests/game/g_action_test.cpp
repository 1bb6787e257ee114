// The action-part interpreter: if/else blocks, the part limit, waiting parts
// that go on in the same call, parts refused during a scene change, the
// release of an unterminated cutscene, stored indices beyond the list, and
// the dispatch table.
#include "game/action_test_game.h"

#include <set>
#include <string>
#include <vector>

namespace
{

// Fixture over ActionTest with two ways to run one action named "run": RunOnce empties the list
// first, requires the action to finish and returns only the markers, while RunNew keeps earlier
// entries and hands back the action so a test can check a part that is still waiting.
class Interpreter : public ActionTest
{
protected:
  // Runs the action once and returns the markers it started.
  std::vector<std::string> RunOnce(const std::vector<TPartSpec>& parts)
  {
    // Emptying the list first makes Running() hold just this action and what it starts; leftovers
    // from an earlier case would otherwise show up as extra markers.
    ClearRunningActions();
    TGAction* action = StartAction(Action("run", parts));
    action->ExecuteActionParts();
    EXPECT_TRUE(action->IsFinished());
    std::vector<std::string> marks = Running();
    // Running() lists the action "run" itself first, so dropping that entry leaves the markers in
    // the order the parts started them.
    marks.erase(marks.begin());
    return marks;
  }

  // Neither clears the list nor expects the action to finish, so a pause or a second run can be
  // observed afterwards.
  TGAction* RunNew(const std::vector<TPartSpec>& parts)
  {
    TGAction* action = StartAction(Action("run", parts));
    action->ExecuteActionParts();
    return action;
  }
};

TEST_F(Interpreter, IfBlocksRunTheirBranchAndSkipNestedBlocksWhole)
{
  using TMarks = std::vector<std::string>;
  // One case per layout of if/else parts, with the markers the run must start.
  struct TCase
  {
    const char* name;
    std::vector<TPartSpec> parts;
    TMarks marks;
  } cases[] = {
      {"false if: the else-branch",
       {IfFalse(), Mark("then"), Else(), Mark("else"), EndIf(), Mark("end")},
       {"else", "end"}},
      {"true if: else after the then-branch is skipped",
       {IfTrue(), Mark("then"), Else(), Mark("else"), EndIf(), Mark("end")},
       {"then", "end"}},
      {"an inner block of a skipped one is skipped whole",
       {IfFalse(), IfTrue(), Mark("inner then"), Else(), Mark("inner else"), EndIf(), Else(), Mark("else"),
        EndIf(), Mark("end")},
       {"else", "end"}},
      {"an inner false block of an executed one",
       {IfTrue(), IfFalse(), Mark("inner"), EndIf(), Mark("then"), Else(), Mark("else"), EndIf()},
       {"then"}},
      {"END_IF at depth 0 does nothing", {EndIf(), Mark("after"), EndIf()}, {"after"}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(RunOnce(c.parts), c.marks) << c.name;

  // Every if-command opens a level inside a skipped block: its ELSE does not
  // end the skip.
  for (int opener : {eCmdIfValue, eCmdIfCurrentCharacter, eCmdIfCharacterInScene, eCmdIfLanguage,
                     eCmdIfActiveCommand, eCmdIfCurrentObject, eCmdIfSavegameExists, eCmdIfCondition})
    EXPECT_EQ(RunOnce({IfFalse(),
                       {opener},
                       Mark("inner then"),
                       Else(),
                       Mark("inner else"),
                       EndIf(),
                       Else(),
                       Mark("else"),
                       EndIf()}),
              TMarks{"else"})
        << "opener " << opener;
}

// A part that jumps to part 0 loops without ever waiting, so only the part limit ends the action.
TEST_F(Interpreter, TheTenThousandAndFirstPartWithoutAWaitEndsTheAction)
{
  // A jump to itself never waits.
  TGAction* loop = RunNew({{eCmdJumpToActionPart, 0, 0}});
  EXPECT_TRUE(loop->IsFinished());
  const std::string warning =
      "Action \"run\" (active id: " + std::to_string(loop->GetObjectId()) +
      ", data id: " + std::to_string(loop->GetDataId()) +
      ") has executed more than 10000 action parts without a pause. Action is probably "
      "in an endless loop. Execution of action is stopped.";
  // The limit warning must be logged even though tracing is off in this test.
  EXPECT_TRUE(log.Has(warning, LOG_LEVEL_WARNING)) << "logged without the trace";

  log.Clear();
  ClearRunningActions();
  // 10000 no-op parts, made without a parent: a part under its action
  // takes its index from a walk over the action's list.
  TBrindlemarObject definition = Action("full");
  TBrindlemarObjectList parts;
  // Exactly 10000 parts, each run once, reach the limit without going over it, so the action ends
  // normally and nothing is logged.
  for (int i = 0; i < 10000; ++i)
  {
    TBrindlemarObject part;
    game.Game().CreateObject(part, eActionParts, {}, -1);
    parts.Add(part);
  }
  definition.SetLinkList(ActionPartList, parts, false);
  TGAction* full = StartAction(definition);
  full->ExecuteActionParts();
  EXPECT_TRUE(full->IsFinished());
  // 10000 is one past the last index 9999: the action stopped because the list ran out, not
  // because of the limit.
  EXPECT_EQ(full->GetInt(ActiveActionPartIndex), 10000);
  EXPECT_FALSE(log.HasSubstring("more than 10000"));
}

// Part 0 is a no-op and part 1 pauses 2 s, so the first call stops at index 1.
TEST_F(Interpreter, AWaitingPartGoesOnInTheSameCallOnTheFrameItsEffectEnds)
{
  TGAction* action = RunNew({{0}, PauseSeconds(2), Mark("after")});
  EXPECT_EQ(action->GetInt(ActiveActionPartIndex), 1) << "the index stays on the waiting part";
  // After 1000 + 1000 ms the pause still waits, so a pause of 2 s needs more than 2000 ms; the
  // extra 1 ms makes 2001 ms, and one ExecuteActionParts call then ends the pause and goes on to
  // "after".
  for (int ms : {1000, 1000})
  {
    game.Clock().Advance(ms);
    StepRunningActions();
    ASSERT_EQ(Running(), std::vector<std::string>{"run"}) << "still waiting";
  }
  game.Clock().Advance(1);
  action->ExecuteActionParts();
  EXPECT_EQ(Running(), (std::vector<std::string>{"run", "after"}));
  EXPECT_TRUE(action->IsFinished());
}

// WaitForEffect decides from the action row's started flag whether to start the effect or only
// poll it, so the wait survives separate runs.
TEST_F(Interpreter, TheStartedFlagKeepsAnEffectsWaitAcrossFrames)
{
  TGAction* action = StartAction(Action("say"));
  TBrindlemarObjectList parts;
  int starts = 0;
  bool running = true;
  // Each call builds a fresh TActionRun, so the only thing carried from one call to the next is
  // the flag on the action's row.
  auto step = [&](uint8_t mode)
  {
    TActionRun run{*action, parts};
    run.mode = mode;
    // The start callback counts how often it runs; the running callback reports the effect's state
    // as the test sets it.
    run.WaitForEffect([&] { return ++starts, true; }, [&] { return running; });
    return run.stop;
  };
  EXPECT_TRUE(step(ACTION_RUN_NORMAL));
  EXPECT_TRUE(action->GetBool(ActiveActionPartStarted));
  EXPECT_TRUE(step(ACTION_RUN_NORMAL)) << "still running: waits, not started again";
  EXPECT_EQ(starts, 1);
  running = false;
  // Once the effect has ended the run no longer stops, and the flag is cleared for the next
  // waiting part.
  EXPECT_FALSE(step(ACTION_RUN_NORMAL)) << "ended: goes on";
  EXPECT_FALSE(action->GetBool(ActiveActionPartStarted));

  running = true;
  // In skip mode nothing waits, and the flag stays unset even though the effect would still be
  // running.
  EXPECT_FALSE(step(ACTION_RUN_SKIP)) << "skip mode never waits";
  EXPECT_FALSE(action->GetBool(ActiveActionPartStarted));
}

TEST_F(Interpreter, SceneChangingPartsAreDroppedDuringASceneChange)
{
  const std::vector<std::pair<int, std::string>> refused = {
      {eCmdChangeScene, "Change scene"},
      {eCmdChangeCharacter, "Change character"},
      {eCmdShowScene, "Show scene"},
      {eCmdShowCharacter, "Show character"},
      {eCmdLoadSaveAutosave, "Load/Save autosave"},
      {eCmdLoadSaveGame, "Load/Save game"},
  };
  // While the scene is changing, every part flagged as not allowed during a scene change is
  // dropped.
  game.Control().GetScene().SetChangingScene(true);
  for (const auto& [command, display] : refused)
  {
    for (bool trace : {false, true})
    {
      // Each command runs once without and once with action tracing; the warning is expected only
      // with tracing.
      TraceFlags() = trace ? TRACE_ACTIONS : 0;
      log.Clear();
      // The dropped part does not stop the action: the marker after it still starts.
      EXPECT_EQ(RunOnce({{command}, Mark("next")}), std::vector<std::string>{"next"}) << display;
      // RunOnce emptied the list, so entry 0 is this "run" action and its data id belongs in the
      // warning.
      const std::string warning = "'" + display + "' action part of action 'run' (data id: " +
                                  std::to_string(GetRunningActions()[0]->GetDataId()) +
                                  ") was not executed because scene is currently faded.";
      EXPECT_EQ(log.Has(warning, LOG_LEVEL_WARNING), trace) << display;
    }
  }
  game.Control().GetScene().SetChangingScene(false);
}

// A cutscene opened by argument 0 and never closed must give back interaction and interfaces when
// the action finishes.
TEST_F(Interpreter, AnActionEndingInItsCutsceneGivesInputAndInterfacesBack)
{
  for (bool trace : {false, true})
  {
    TraceFlags() = trace ? TRACE_ACTIONS : 0;
    log.Clear();
    ClearRunningActions();
    TGAction* action = RunNew({{eCmdCutscene, 0}});
    ASSERT_TRUE(action->IsFinished());
    TBrindlemarObject gameRow = game.GameObject();
    EXPECT_TRUE(gameRow.GetLink(GameCutsceneAction).IsInvalid());
    EXPECT_FALSE(gameRow.GetBool(GameInteractionDisabled));
    EXPECT_FALSE(gameRow.GetBool(GameInterfacesHidden));
    const std::string message =
        "A cutscene was started in action \"run\" (data id: " + std::to_string(action->GetDataId()) +
        ") but was not terminated";
    // The same message is a warning with tracing on and only info without it.
    EXPECT_TRUE(log.Has(message, trace ? LOG_LEVEL_WARNING : LOG_LEVEL_INFO));
  }

  // A cutscene that is ended keeps nothing to release.
  log.Clear();
  ClearRunningActions();
  // Argument 1 closes the cutscene before the action ends, so nothing is left to release or
  // report.
  RunNew({{eCmdCutscene, 0}, {eCmdCutscene, 1}});
  EXPECT_FALSE(log.HasSubstring("was not terminated"));
}

TEST_F(Interpreter, AStoredIndexBeyondTheListEndsTheAction)
{
  TGAction* action = StartAction(Action("old", {Mark("first"), Mark("second")}));
  // Index 7 points past the two parts, as an index loaded for a shorter list would.
  action->SetInt(ActiveActionPartIndex, 7, eSetIfChangedQuietly);
  StepRunningActions();
  EXPECT_TRUE(action->IsFinished());
  EXPECT_EQ(Running(), std::vector<std::string>{"old"}) << "no part ran";
}

// An action stopped by its definition and one that is paused both stay listed, but neither starts
// its marker.
TEST_F(Interpreter, AStoppedOrPausedActionRunsNoPart)
{
  TGAction* stopped = StartAction(Action("stopped", {Mark("a")}));
  StopAction(stopped->GetDefinition(), true);
  TGAction* paused = StartAction(Action("paused", {Mark("b")}));
  paused->SetPaused(true);
  StepRunningActions();
  EXPECT_EQ(Running(), (std::vector<std::string>{"stopped", "paused"}));
  // -1 shows the paused action never began a part.
  EXPECT_EQ(paused->GetInt(ActiveActionPartIndex), -1);
}

// The dispatch table must be sorted by strictly rising command id, findable entry by entry, and
// give a display name exactly to the parts refused during a scene change.
TEST_F(Interpreter, TheDispatchTableHasEveryCommandOnceInIdOrder)
{
  const auto kinds = GetActionPartKinds();
  EXPECT_EQ(kinds.size(), 102u);
  std::set<int> ids;
  int previous = 0;
  for (const TActionPartKind& kind : kinds)
  {
    EXPECT_GT(kind.command, previous) << kind.name;
    previous = kind.command;
    // The lookup must return the table's own entry, not a copy of it.
    EXPECT_EQ(FindActionPartKind(kind.command), &kind);
    EXPECT_EQ(kind.displayName != nullptr, (kind.flags & PART_NOT_DURING_SCENE_CHANGE) != 0) << kind.name;
  }
  // Ids below, between and beyond the table's commands must all find nothing.
  for (int unknown : {-1, 0, 4, 7, 61, 157, 100000})
    EXPECT_EQ(FindActionPartKind(unknown), nullptr) << unknown;
}

} // namespace
