// The running-action list: starting once, stopping by definition and by
// row, stepping entries appended during a pass, removal with the rows, the
// menu pause with savegames, loading, the cutscene skip and the console
// listing.
#include "game/action_test_game.h"
#include "game/g_animation.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Plain ActionTest, used for the tests of the list itself.
class RunningActions : public ActionTest
{
};

TEST_F(RunningActions, AStartWhileRunningReturnsTheEntryAndAfterItFinishedMakesASecond)
{
  // Tracing makes the list log why a start adds nothing.
  TraceFlags() = TRACE_ACTIONS;
  TBrindlemarObject intro = Action("intro");
  TGAction* first = StartAction(intro);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetName(), "intro");
  EXPECT_EQ(StartAction(intro), first);
  EXPECT_TRUE(log.Has("Action not added because it is already running: \"intro\" (data id: " +
                      std::to_string(intro.GetObjectId()) + ")"));
  // A repeated start adds no row.
  EXPECT_EQ(ActiveRows(), 1);

  StepRunningActions(); // no parts: it ends
  ASSERT_TRUE(first->IsFinished());
  // Once the first entry has finished, the same definition makes a new entry with its own row.
  TGAction* second = StartAction(intro);
  EXPECT_NE(second, first) << "a finished entry does not count";
  // The finished entry's row still counts until the finished entries are removed.
  EXPECT_EQ(ActiveRows(), 2);

  RemoveFinishedActions();
  ASSERT_EQ(GetRunningActions(), std::vector<TGAction*>{second});
  EXPECT_EQ(ActiveRows(), 1) << "the finished entry's row went with it";

  EXPECT_EQ(StartAction(TBrindlemarObject()), nullptr);
  // An empty handle is refused and logged with data id -1.
  EXPECT_TRUE(log.Has("Action not added because it is empty: \"\" (data id: -1)"));
}

TEST_F(RunningActions, StopActionMatchesTheFirstUnfinishedEntryByDefinitionOrRow)
{
  TraceFlags() = TRACE_ACTIONS;
  TBrindlemarObject walk = Action("walk", {PauseSeconds(5)});
  TGAction* done = StartAction(walk);
  // The finished entry comes first in the list, so a match has to skip it to reach the running
  // one.
  done->SetFinished();
  TGAction* running = StartAction(walk);
  ASSERT_NE(done, running);
  const TBrindlemarObject row = *running;

  // A handle stops the entry only when the flag says what it is: the definition with byDefinition
  // true, the entry's row with false.
  struct TCase
  {
    TBrindlemarObject handle;
    bool byDefinition;
    bool stops;
  } cases[] = {
      {walk, false, false}, // the definition is no row
      {row, true, false},   // the row is no definition
      {walk, true, true},
      {row, false, true},
  };
  for (const TCase& c : cases)
  {
    // Each case starts from a running, unpaused entry; a stop marks it both finished and paused.
    running->SetPaused(false);
    running->SetFinished(false);
    log.Clear();
    StopAction(c.handle, c.byDefinition);
    EXPECT_EQ(running->IsFinished(), c.stops) << c.handle.GetName() << " by definition " << c.byDefinition;
    EXPECT_EQ(running->IsPaused(), c.stops);
    // The stop message names the entry's row as active id and the definition as data id.
    const std::string stopped = "Action stopped: \"walk\" (active id: " + std::to_string(row.GetObjectId()) +
                                ", data id: " + std::to_string(walk.GetObjectId()) + ")";
    EXPECT_EQ(log.Has(stopped), c.stops);
    EXPECT_EQ(log.HasSubstring("Action was not stopped because it is not running"), !c.stops);
  }
}

TEST_F(RunningActions, AnActionStartedByAPartRunsItsFirstPartsInTheSamePass)
{
  TBrindlemarObject second = Action("second", {{0}, {0}});
  // The part starts "second", whose two no-op parts run in the same pass that started it.
  StartAction(Action("first", {{eCmdStartStopAction, 0, 0, second}}));
  StepRunningActions();
  ASSERT_EQ(Running(), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(GetRunningActions()[1]->IsFinished());
  // Index 2 is one past the last of the two parts.
  EXPECT_EQ(GetRunningActions()[1]->GetInt(ActiveActionPartIndex), 2);

  RemoveFinishedActions();
  EXPECT_TRUE(GetRunningActions().empty());
  EXPECT_EQ(ActiveRows(), 0);
}

// A pause of 10 s has counted 4 s when a menu opens for 30 s.
class MenuPause : public ActionTest
{
protected:
  // The 10 s pause starts on the first step and counts 4 s; then the menu stopwatch is restarted,
  // the actions are stopped for the menu and 30 s pass in it.
  void SetUp() override
  {
    action = StartAction(Action("wait", {PauseSeconds(10), Mark("after")}));
    StepRunningActions(); // the pause starts
    game.Clock().Advance(4000);
    StepRunningActions();
    GetMenuStopwatch().Restart();
    StopActionsForMenu();
    game.Clock().Advance(30000);
    StepRunningActions();
    ASSERT_EQ(Running(), std::vector<std::string>{"wait"}) << "nothing runs in the menu";
  }

  // Steps after the ms and tells whether the part behind the pause ran.
  bool RanAfter(int ms)
  {
    game.Clock().Advance(ms);
    StepRunningActions();
    return Running().size() == 2;
  }

  TGAction* action = nullptr;
};

TEST_F(MenuPause, ThePauseWaitsTheRestAfterTheMenu)
{
  ContinueActionsAfterMenu();
  // 4 s before the menu plus 6 s after it make exactly 10 s, which does not yet end the pause; the
  // 30 s in the menu do not count.
  EXPECT_FALSE(RanAfter(6000)) << "10 s have passed, not more";
  // One more millisecond, 10001 ms in all, ends it.
  EXPECT_TRUE(RanAfter(1));
  EXPECT_TRUE(action->IsFinished());
}

TEST_F(MenuPause, ASavegameKeepsTheCountedTimeInAndOutsideTheMenu)
{
  PrepareRunningActionsForSave();
  // Saved in the menu, the elapsed time is the 4000 ms counted before it, without the 30 s.
  EXPECT_EQ(action->GetInt(ActiveActionPauseElapsed), 4000) << "saved in the menu";
  EXPECT_FALSE(action->IsNotSaved());

  // The same save after the menu, 1 s later: the menu stopwatch still runs
  // but counts no more.
  ContinueActionsAfterMenu();
  game.Clock().Advance(1000);
  PrepareRunningActionsForSave();
  // One second after the menu the same save gives 4000 + 1000 = 5000 ms.
  EXPECT_EQ(action->GetInt(ActiveActionPauseElapsed), 5000) << "saved outside a menu";
}

TEST_F(MenuPause, ALoadedPauseWaitsTheRestOfItsSavedTime)
{
  PrepareRunningActionsForSave();
  const TBrindlemarObject definition = action->GetDefinition();
  // The part index and elapsed time that the savegame rows below take over.
  const int index = action->GetInt(ActiveActionPartIndex);
  const int elapsed = action->GetInt(ActiveActionPauseElapsed);
  ClearRunningActions();

  // The rows a savegame brings: the saved action's and one without its
  // definition; the entries of the state before the load finish.
  TGAction* previous = StartAction(Action("previous", {PauseSeconds(1)}));
  TBrindlemarObject(*previous).Delete(); // the load replaced the tables
  TBrindlemarObject saved;
  // A savegame row of the pausing action, resuming at the saved part with the pause running and
  // 4000 ms counted.
  game.Game().CreateSaveGameObject(saved, eActiveActions, definition);
  saved.SetName("wait");
  saved.SetInt(ActiveActionPartIndex, index, eSetIfChangedQuietly);
  saved.SetBool(ActiveActionPauseRunning, true, eSetIfChangedQuietly);
  saved.SetInt(ActiveActionPauseElapsed, elapsed, eSetIfChangedQuietly);
  TBrindlemarObject orphan;
  game.Game().CreateSaveGameObject(orphan, eActiveActions, definition);
  orphan.SetName("orphan");
  // Without its definition this row cannot be loaded and is only reported.
  orphan.ClearLink(ActiveActionDefinition, false);
  TraceFlags() = TRACE_ACTIONS;

  LoadRunningActions();
  GetMenuStopwatch().Restart();
  // Loading finishes the entry that was running before.
  EXPECT_TRUE(previous->IsFinished());
  EXPECT_TRUE(log.Has("Failed to load action: \"orphan\" (active id: " +
                      std::to_string(orphan.GetObjectId()) + "). Could not find original action."));
  // The finished "previous" stays listed until finished entries are removed; the orphan gets no
  // entry.
  ASSERT_EQ(Running(), (std::vector<std::string>{"previous", "wait"}));
  RemoveFinishedActions();
  // 4000 ms saved plus 6000 ms is exactly 10 s, still waiting; 1 ms more ends the pause.
  EXPECT_FALSE(RanAfter(6000));
  EXPECT_TRUE(RanAfter(1));
}

// Damaged pause times in a savegame: the least int (whose negation does not
// fit) counts as a pause started far in the future, the greatest as one long
// over.
TEST_F(MenuPause, ALoadedPauseTimeAtTheEndsOfTheRangeWaitsOrEnds)
{
  const TBrindlemarObject definition = action->GetDefinition();
  const int index = action->GetInt(ActiveActionPartIndex);
  ClearRunningActions();
  // Each pair gives a saved elapsed time and whether the pause is over on the first step.
  for (const auto& [elapsed, ends] : {std::pair{INT_MIN, false}, std::pair{INT_MAX, true}})
  {
    SCOPED_TRACE(elapsed);
    TBrindlemarObject saved;
    game.Game().CreateSaveGameObject(saved, eActiveActions, definition);
    saved.SetInt(ActiveActionPartIndex, index, eSetIfChangedQuietly);
    saved.SetBool(ActiveActionPauseRunning, true, eSetIfChangedQuietly);
    saved.SetInt(ActiveActionPauseElapsed, elapsed, eSetIfChangedQuietly);
    LoadRunningActions();
    RemoveFinishedActions();
    ASSERT_EQ(Running(), std::vector<std::string>{"wait"});
    // With no time passed, INT_MIN keeps the pause waiting and INT_MAX ends it at once.
    EXPECT_EQ(RanAfter(0), ends);
    ClearRunningActions();
  }
}

TEST_F(RunningActions, TheConsoleListsEveryEntryWithItsCurrentPart)
{
  wxArrayString lines;
  PrintRunningActions(lines);
  // An empty list prints a single line.
  EXPECT_EQ(std::vector<wxString>(lines.begin(), lines.end()), std::vector<wxString>{"No actions running"});

  TBrindlemarObject walk = Action("walk", {{0}, PauseSeconds(3)});
  TGAction* action = StartAction(walk);
  TGAction* fresh = StartAction(Action("fresh", {{0}}));
  StepRunningActions();
  // Index -1 is printed as no current part, numbered 0.
  fresh->SetInt(ActiveActionPartIndex, -1, eSetIfChangedQuietly);
  TBrindlemarObjectList parts;
  // The sorted list gives the name and id of part 1, printed as nr 2/2: the number is the index
  // plus one.
  walk.GetSortedLinkList(ActionPartList, parts);
  lines.Clear();
  PrintRunningActions(lines);
  const std::vector<wxString> expected = {
      "Running Actions:",
      wxString::Format("Action \"walk\" (active id: %d, data id: %d)", action->GetObjectId(),
                       walk.GetObjectId()),
      wxString::Format("Current action part: \"%s\" (id: %d, nr: 2/2)", parts[1].GetName(),
                       parts[1].GetObjectId()),
      "",
      wxString::Format("Action \"fresh\" (active id: %d, data id: %d)", fresh->GetObjectId(),
                       fresh->GetDataId()),
      "Current action part: none (nr: 0/1)",
      "",
  };
  EXPECT_EQ(std::vector<wxString>(lines.begin(), lines.end()), expected);

  EXPECT_EQ(FindRunningActionByName("walk"), *action);
  EXPECT_EQ(FindRunningActionByActiveId(fresh->GetObjectId()), *fresh);
  // Names must match in full; a prefix finds nothing.
  EXPECT_TRUE(FindRunningActionByName("wal").IsInvalid());
  TBrindlemarObjectList rows;
  rows.Add(walk);
  CollectRunningActions(rows);
  // The walk entry's row is the first of the two rows.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], *action);
}

TEST_F(RunningActions, AnAnimationStartsOnceKeptInSavegamesAndStops)
{
  TBrindlemarObject door = game.Object("door");
  TBrindlemarObject wave = game.Create(eAnimations, "wave", door, ObjectAnimations);
  // One frame in the sprite list lets the animation start.
  wave.SetSpriteList(AnimationSprites, TSpriteList(1), eSetIfChangedQuietly); // an animation has frames
  TGAnimation* animation = StartAnimation(wave, false);
  ASSERT_NE(animation, nullptr);
  EXPECT_TRUE(animation->GetBool(ActiveAnimationKeepInSavegame));
  EXPECT_TRUE(IsAnimationRunning(wave));
  // A second start of a running animation returns nothing.
  EXPECT_EQ(StartAnimation(wave, false), nullptr) << "it runs already";
  StopAnimation(wave);
  EXPECT_FALSE(IsAnimationRunning(wave));
  EXPECT_FALSE(IsAnimationRunning(door)) << "an object is no animation";
  // An empty handle starts nothing.
  EXPECT_EQ(StartAnimation(TBrindlemarObject(), false), nullptr);
}

// ---- The cutscene skip ----

class CutsceneSkip : public ActionTest
{
protected:
  // The action that holds the cutscene, or an invalid handle when none does.
  TBrindlemarObject CutsceneAction() { return game.GameObject().GetLink(GameCutsceneAction); }
  // An animation of the door, with a frame.
  TBrindlemarObject DoorAnimation(const std::string& name)
  {
    TBrindlemarObject animation = game.Create(eAnimations, name, game.Object("door"), ObjectAnimations);
    animation.SetSpriteList(AnimationSprites, TSpriteList(1), eSetIfChangedQuietly);
    return animation;
  }
};

TEST_F(CutsceneSkip, TheSkippedPartsRunUpToTheCutscenesEndAndTheRestRunsNextFrame)
{
  TGAction* action = StartAction(Action("intro", {{eCmdCutscene, 0},
                                                  PauseSeconds(10),
                                                  Mark("skipped"),
                                                  {eCmdCutscene, 1},
                                                  PauseSeconds(10),
                                                  Mark("after")}));
  // The first step opens the cutscene, which disables interaction, and starts the 10 s pause.
  StepRunningActions();
  ASSERT_EQ(CutsceneAction(), *action);
  EXPECT_TRUE(game.GameObject().GetBool(GameInteractionDisabled));

  SkipCutscene();
  EXPECT_TRUE(CutsceneAction().IsInvalid());
  EXPECT_FALSE(game.GameObject().GetBool(GameInteractionDisabled));
  EXPECT_FALSE(game.GameObject().GetBool(GameInterfacesHidden));
  // The skip ran the parts up to the cutscene's end without waiting, so "skipped" started at once.
  EXPECT_EQ(Running(), (std::vector<std::string>{"intro", "skipped"})) << "the pause did not wait";
  // Index 4 is the pause after the cutscene; it is not started during the skip but on the next
  // step.
  EXPECT_EQ(action->GetInt(ActiveActionPartIndex), 4);
  EXPECT_FALSE(action->IsFinished());

  StepRunningActions();
  EXPECT_TRUE(action->GetBool(ActiveActionPauseRunning)) << "the pause after the cutscene waits";
}

TEST_F(CutsceneSkip, TheSkipEndsAnimationsThatTheCutscenesPartsLeftRunning)
{
  const TBrindlemarObject wave = DoorAnimation("wave");
  const TBrindlemarObject blink = DoorAnimation("blink");
  StartAction(Action("intro", {{eCmdCutscene, 0},
                               {eCmdStartStopAnimation, 0, 0, wave},
                               PauseSeconds(10),
                               {eCmdStartStopAnimation, 0, 0, blink},
                               {eCmdCutscene, 1}}));
  StepRunningActions();
  // What the parts before the pause started, and one a later part starts.
  StartAnimation(wave, false);
  StartAnimation(blink, false);

  SkipCutscene();
  // wave belongs to a part before the pause the skip began at and is stopped; blink's part lies
  // after that pause and its animation is left running.
  EXPECT_FALSE(IsAnimationRunning(wave));
  EXPECT_TRUE(IsAnimationRunning(blink)) << "the skipped part after the pause is not cleaned up";
}

// The cutscene is skipped 6 s into a pause of 20 s; the pause of 10 s after
// the cutscene waits its own 10 s.
TEST_F(CutsceneSkip, ASkippedPauseIsOverAndTheNextPauseCountsFromItsStart)
{
  TGAction* action = StartAction(Action(
      "intro", {{eCmdCutscene, 0}, PauseSeconds(20), {eCmdCutscene, 1}, PauseSeconds(10), Mark("after")}));
  // The 20 s pause starts and has counted 6 s when the skip comes.
  StepRunningActions();
  game.Clock().Advance(6000);
  StepRunningActions();
  ASSERT_TRUE(action->GetBool(ActiveActionPauseRunning));

  SkipCutscene();
  EXPECT_FALSE(action->GetBool(ActiveActionPauseRunning));
  // Index 3 is the second pause, not yet started.
  EXPECT_EQ(action->GetInt(ActiveActionPartIndex), 3);
  StepRunningActions(); // the second pause starts
  EXPECT_TRUE(action->GetBool(ActiveActionPauseRunning));
  game.Clock().Advance(9000);
  StepRunningActions();
  EXPECT_EQ(Running(), std::vector<std::string>{"intro"}) << "9 s of 10 s";
  // 9000 + 1001 = 10001 ms passes the second pause's 10 s.
  game.Clock().Advance(1001);
  StepRunningActions();
  EXPECT_EQ(Running(), (std::vector<std::string>{"intro", "after"}));
}

// The cutscene is skipped while it waits for an animation; a waiting part
// after the cutscene starts its own effect.
TEST_F(CutsceneSkip, ASkippedWaitForAnAnimationEndsItAndTheNextWaitingPartStarts)
{
  const TBrindlemarObject wave = DoorAnimation("wave");
  const TBrindlemarObject blink = DoorAnimation("blink");
  // The trailing 1 makes each animation part wait for its animation.
  TGAction* action = StartAction(Action("intro", {{eCmdCutscene, 0},
                                                  {eCmdStartStopAnimation, 0, 0, wave, 1},
                                                  {eCmdCutscene, 1},
                                                  {eCmdStartStopAnimation, 0, 0, blink, 1},
                                                  Mark("after")}));
  StepRunningActions();
  ASSERT_TRUE(IsAnimationRunning(wave));
  // The first animation part has started and waits.
  ASSERT_TRUE(action->GetBool(ActiveActionPartStarted));

  SkipCutscene();
  EXPECT_FALSE(action->GetBool(ActiveActionPartStarted));
  EXPECT_FALSE(IsAnimationRunning(wave)) << "the animation waited for ends with the skip";
  // The next step starts the part after the cutscene, which waits for blink in turn.
  StepRunningActions();
  EXPECT_TRUE(IsAnimationRunning(blink)) << "the part after the cutscene starts its animation";
  EXPECT_TRUE(action->GetBool(ActiveActionPartStarted));
  EXPECT_EQ(Running(), std::vector<std::string>{"intro"}) << "and waits for it";
}

TEST_F(CutsceneSkip, ActionsThatStartEachOtherAreCleanedUpOnce)
{
  TBrindlemarObject a = Action("a");
  TBrindlemarObject b = Action("b", {{eCmdStartStopAction, 0, 0, a}, PauseSeconds(10)});
  // a opens the cutscene and starts b, whose first part starts a again, so each one's parts start
  // the other.
  AddParts(a, {{eCmdCutscene, 0}, {eCmdStartStopAction, 0, 0, b}, PauseSeconds(10)});
  StartAction(a);
  StepRunningActions();
  ASSERT_EQ(Running(), (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(CutsceneAction(), *GetRunningActions()[0]);

  // The skip must visit each action once, not follow the starts back and forth between them.
  SkipCutscene(); // returns
  EXPECT_TRUE(CutsceneAction().IsInvalid());
}

TEST_F(CutsceneSkip, ACutsceneWithoutARunningActionIsOnlyReleased)
{
  // A row of a savegame whose action could not be loaded.
  TBrindlemarObject row;
  // A row with a definition but no entry in the running list.
  game.Game().CreateSaveGameObject(row, eActiveActions, Action("gone"));
  TBrindlemarObject gameRow = game.GameObject();
  gameRow.SetLink(GameCutsceneAction, row, false);
  gameRow.SetBool(GameInteractionDisabled, true, eSetIfChangedQuietly);
  SkipCutscene();
  EXPECT_TRUE(CutsceneAction().IsInvalid());
  // Only the cutscene link is cleared; the disabled interaction stays as it was.
  EXPECT_TRUE(gameRow.GetBool(GameInteractionDisabled)) << "nothing else changes";
}

} // namespace
