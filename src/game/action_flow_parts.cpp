// The action parts that steer the running action itself: if-blocks, pauses,
// jumps, stops, cutscenes, quitting and starting or stopping other actions.
#include "app/game_control.h"
#include "data/brindlemar.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "game/action_part_handlers.h"
#include "game/action_part_table.h"
#include "game/g_action.h"
#include "game/running_actions.h"
#include "game/trace_flags.h"
#include "platform/log.h"

namespace
{

// A false condition skips the if-block: the depth grows by one.
void SkipBlockUnless(TActionRun& run, bool condition)
{
  if (!condition)
    run.action.SetInt(ActiveActionSkipDepth, run.action.GetInt(ActiveActionSkipDepth) + 1, eSetIfChanged);
}

} // namespace

void RunElse(TActionRun& run)
{
  run.action.SetInt(ActiveActionSkipDepth, run.action.GetInt(ActiveActionSkipDepth) + 1, eSetIfChanged);
}

void RunEndIf(TActionRun&)
{
}

// Int A picks the comparison of a with b: 0 equal, 1 unequal, 2 at most, 3 less, 4 at least, 5
// greater. For example, with a = 3, b = 5 and code 3, 3 < 5 holds and the block runs.
void RunIfValue(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  // An empty link reads as -1, the value of an empty handle.
  const int a = part.GetLink(ActionPartLinkA).GetInt(ValueInt);
  const int b = ValueOrInt(part, ActionPartLinkB, ActionPartIntB);
  bool condition = true;
  switch (part.GetInt(ActionPartIntA))
  {
  case 0:
    condition = a == b;
    break;
  case 1:
    condition = a != b;
    break;
  case 2:
    condition = a <= b;
    break;
  case 3:
    condition = a < b;
    break;
  case 4:
    condition = a >= b;
    break;
  case 5:
    condition = a > b;
    break;
  // Any other code keeps the condition true, so the block runs.
  default:
    break;
  }
  SkipBlockUnless(run, condition);
}

// Marking the action finished and stopping the run ends it in this frame.
void RunStopCurrentAction(TActionRun& run)
{
  TGAction& action = run.action;
  action.SetFinished();
  run.stop = true;
  if (IsActionTraceOn())
    wxLogInfo("Current action stopped: \"%s\" (active id: %d, data id: %d)", action.GetName(),
              action.GetActiveId(), action.GetDataId());
}

// Unit 1 multiplies the duration by 1000 and unit 2 by 60000, so 2 with unit 2 waits until more
// than 120000 has elapsed. The duration is held in 64 bits so the product cannot overflow.
void RunPause(TActionRun& run)
{
  TGAction& action = run.action;
  if (run.IsSkipMode())
  {
    // A skipped pause is over: the next pause of the action counts from
    // its own start.
    action.SetBool(ActiveActionPauseRunning, false, eSetIfChanged);
    action.SetInt(ActiveActionPauseElapsed, 0, eSetIfChanged);
    return;
  }
  // The first visit starts the timer and stops the run. Later visits find the flag set and compare
  // the elapsed time.
  if (!action.GetBool(ActiveActionPauseRunning))
  {
    action.SetBool(ActiveActionPauseRunning, true, eSetIfChanged);
    action.GetPauseTimer().Restart();
    run.stop = true;
    return;
  }
  const TBrindlemarObject& part = run.Part();
  int64_t duration = ValueOrInt(part, ActionPartLinkA, ActionPartIntA);
  const int unit = part.GetInt(ActionPartIntB);
  if (unit == 1)
    duration *= 1000;
  else if (unit == 2)
    duration *= 60000;
  if (action.GetPauseTimer().Elapsed() > duration)
    action.SetBool(ActiveActionPauseRunning, false, eSetIfChanged);
  else
    run.stop = true;
}

void RunJumpToActionPart(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const int64_t step = part.GetInt(ActionPartIntB);
  // A nonzero int A makes int B a one-based part number (step 1 gives index 0). Otherwise int B is
  // added to the cursor: at cursor 4, step -2 gives target 2.
  const int64_t target = part.GetInt(ActionPartIntA) != 0 ? step - 1 : int64_t(run.cursor) + step;
  run.jumped = true;
  if (target >= 0 && target < int64_t(run.parts.size()))
  {
    run.cursor = size_t(target);
    run.action.SetInt(ActiveActionPartIndex, int(target), eSetIfChanged);
    // A depth of 0 lets the target run whatever if-blocks were open.
    run.action.SetInt(ActiveActionSkipDepth, 0, eSetIfChanged);
    return;
  }
  // An out-of-range target moves the cursor past the last part and stops the run.
  run.action.SetInt(ActiveActionPartIndex, -1, eSetIfChanged);
  run.cursor = run.parts.size();
  run.stop = true;
}

void RunQuitGame(TActionRun& run)
{
  if (TGameControl* control = GetGameControl(); control != nullptr)
    control->RequestQuit();
  // The run is left even when there is no game control to ask to quit.
  run.leaveNow = true;
}

void RunCutscene(TActionRun& run)
{
  TBrindlemarObject game = GameRow(run);
  const TBrindlemarObject& part = run.Part();
  // Int A 0 begins the cutscene and records this action as its owner. Any other value ends it and
  // clears that link.
  if (part.GetInt(ActionPartIntA) == 0)
  {
    game.SetBool(GameInteractionDisabled, true, eSetIfChanged);
    game.SetBool(GameInterfacesHidden, true, eSetIfChanged);
    game.SetLink(GameCutsceneAction, run.action, true);
    return;
  }
  game.SetBool(GameInteractionDisabled, false, eSetIfChanged);
  game.SetBool(GameInterfacesHidden, false, eSetIfChanged);
  if (run.IsSkipMode())
  {
    // The skipped action goes on behind the cutscene with the next frame.
    const size_t next = run.cursor + 1;
    // The index of the part after this one is stored, and the run stops only when such a part
    // exists.
    run.action.SetInt(ActiveActionPartIndex, int(next), eSetIfChanged);
    if (next < run.parts.size())
      run.stop = true;
  }
  game.ClearLink(GameCutsceneAction, true);
}

void RunStartStopAction(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject action = part.GetLink(ActionPartLinkA);
  if (part.GetInt(ActionPartIntA) != 0)
  {
    StopAction(action, true);
    return;
  }
  TGAction* started = StartAction(action);
  // A started action catches up at once by running its parts in skip mode with the same skip
  // context.
  if (started != nullptr && run.IsSkipMode())
    started->ExecuteActionParts(ACTION_RUN_SKIP, run.context);
}
