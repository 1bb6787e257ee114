// The running action and the action-part interpreter.
//
// A run goes from the stored part index until a part makes the action wait
// (stop flag, the index stays on it), the list ends (finished) or more than
// 10000 parts ran (finished, with a warning). If-blocks are handled here:
// a false if-command sets the skip depth to 1, and while the depth is above
// 0 no part runs; the parts only count the nesting (every if-command opens
// a level, END_IF closes one, ELSE ends the skip only at depth 1).
//
// Part handlers may start further actions and run other actions' parts
// (scene changes, skip mode); the executing flag keeps a second, nested
// run of the same action from starting.
#include "game/g_action.h"

#include "app/game_control.h"
#include "data/brindlemar.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "game/action_part_table.h"
#include "game/active_animations.h"
#include "game/running_actions.h"
#include "game/trace_flags.h"
#include "mmedialib/sound_interface.h"
#include "platform/log.h"
#include "scene/scene.h"

#include <algorithm>
#include <bitset>

namespace
{

// Parts one run may execute without a wait; the next one ends the action.
constexpr int kPartLimit = 10000;

bool IsChangingScene()
{
  TGameControl* control = GetGameControl();
  return control != nullptr && control->GetScene().IsChangingScene();
}

// Sets a flag for the life of the scope.
class TFlagScope
{
public:
  explicit TFlagScope(bool& flag)
    : fFlag(flag)
  {
    fFlag = true;
  }
  ~TFlagScope() { fFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& fFlag;
};

// A part whose handler is not built yet says so once per command id.
void ReportMissingHandler(const TActionPartKind& kind)
{
  static std::bitset<256> reported;
  const size_t bit = size_t(kind.command) % reported.size();
  if (reported.test(bit))
    return;
  reported.set(bit);
  wxLogWarning("Action part %s (command %d) is not supported yet and was skipped.", kind.name, kind.command);
}

} // namespace

void TSkipContext::AddMusicScene(const TBrindlemarObject& scene)
{
  if (!HasMusicScene(scene))
    musicScenes.push_back(scene);
}

bool TSkipContext::HasMusicScene(const TBrindlemarObject& scene) const
{
  return std::find(musicScenes.begin(), musicScenes.end(), scene) != musicScenes.end();
}

TGAction::TGAction(const TBrindlemarObject& row, const TBrindlemarObject& definition)
  : TSAction(row)
  , fDefinition(definition)
{
  SetName(definition.GetName());
}

TGAction::~TGAction()
{
  Delete();
}

void TGAction::ExecuteActionParts(uint8_t mode, TSkipContext* context)
{
  TBrindlemarObjectList parts;
  fDefinition.GetSortedLinkList(ActionPartList, parts);

  if (mode != ACTION_RUN_NORMAL && GetInt(ActiveActionPartIndex) >= 0)
    CleanUpSkippedParts(parts, context);

  if (fPaused || fFinished || fExecuting)
    return;
  fExecuting = true;

  TActionRun run{*this, parts};
  run.mode = mode;
  run.context = context;
  const int index = GetInt(ActiveActionPartIndex);
  if (index < 0)
  {
    SetInt(ActiveActionPartIndex, 0, eSetIfChanged);
    run.cursor = 0;
  }
  else
  {
    // A stored index at or beyond the end (a savegame of other game data)
    // leaves nothing to run: the action ends.
    run.cursor = std::min(size_t(index), parts.size());
  }

  RunParts(run);
  if (run.leaveNow)
    return;

  if (run.cursor >= parts.size())
    fFinished = true;
  if (fFinished)
    ReleaseCutscene();
  if (run.resumeSounds)
    if (TGameControl* control = GetGameControl(); control != nullptr && control->GetSound() != nullptr)
      control->GetSound()->ResumeAll();
  fExecuting = false;
}

void TGAction::RunParts(TActionRun& run)
{
  int executed = 0;
  while (run.cursor < run.parts.size())
  {
    const TBrindlemarObject& part = run.Part();
    const int command = part.GetInt(ActionPartCommand);
    const int depth = GetInt(ActiveActionSkipDepth);
    const TActionPartKind* kind = FindActionPartKind(command);

    if (depth > 0)
    {
      // Inside a skipped if-block: only the nesting counts.
      if (kind != nullptr && (kind->flags & PART_OPENS_IF) != 0)
        SetInt(ActiveActionSkipDepth, depth + 1, eSetIfChanged);
      else if (command == eCmdEndIf)
        SetInt(ActiveActionSkipDepth, depth > 1 ? depth - 1 : 0, eSetIfChanged);
      else if (command == eCmdElse && depth == 1)
        SetInt(ActiveActionSkipDepth, 0, eSetIfChanged);
    }
    else if (kind != nullptr)
    {
      if ((kind->flags & PART_NOT_DURING_SCENE_CHANGE) != 0 && IsChangingScene())
      {
        if (IsActionTraceOn())
          wxLogWarning("'%s' action part of action '%s' (data id: %d) was not executed because scene is "
                       "currently faded.",
                       kind->displayName, fDefinition.GetName(), GetDataId());
      }
      else if (kind->handler != nullptr)
        kind->handler(run);
      else
        ReportMissingHandler(*kind);
      if (run.leaveNow)
        return;
    }

    if (executed++ >= kPartLimit)
    {
      wxLogWarning("Action \"%s\" (active id: %d, data id: %d) has executed more than 10000 action parts "
                   "without a pause. Action is probably in an endless loop. Execution of action is stopped.",
                   GetName(), GetActiveId(), GetDataId());
      fFinished = true;
      return;
    }
    if (run.stop)
      return;
    if (run.jumped)
    {
      run.jumped = false;
      continue;
    }
    SetInt(ActiveActionPartIndex, int(run.cursor) + 1, eSetIfChanged);
    ++run.cursor;
  }
}

void TGAction::CleanUpSkippedParts(const TBrindlemarObjectList& parts, TSkipContext* context)
{
  // The action is marked before the clean-up runs into the actions it
  // started: two actions that start each other are cleaned up once each.
  if (fCleaningUp)
    return;
  if (context != nullptr)
  {
    if (std::find(context->cleanedUp.begin(), context->cleanedUp.end(), this) != context->cleanedUp.end())
      return;
    context->cleanedUp.push_back(this);
  }
  TFlagScope cleaningUp(fCleaningUp);

  size_t start = 0;
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].GetInt(ActionPartCommand) == eCmdCutscene && parts[i].GetInt(ActionPartIntA) == 0)
    {
      start = i;
      break;
    }

  TGameControl* control = GetGameControl();
  TSoundInterface* sound = control != nullptr ? control->GetSound() : nullptr;
  const size_t end = std::min(size_t(GetInt(ActiveActionPartIndex)), parts.size());
  for (size_t i = start; i < end; ++i)
  {
    const TBrindlemarObject& part = parts[i];
    const int command = part.GetInt(ActionPartCommand);
    const int intA = part.GetInt(ActionPartIntA);
    switch (command)
    {
    case eCmdStartStopAnimation:
      if (intA == 0)
        HideAnimationForAllOwners(part.GetLink(ActionPartLinkA));
      break;
    case eCmdDisplayText:
    case eCmdDisplayNarrationText:
      if (control != nullptr && (command == eCmdDisplayText ? intA : part.GetInt(ActionPartIntC)) == 1)
        control->RemoveShownText(part.GetLink(ActionPartLinkA));
      break;
    case eCmdPlaySound:
      if (sound != nullptr)
      {
        const wxString file = part.GetPath(ActionPartPath).GetFullPath();
        if (sound->IsPlaying(file))
          sound->Stop(file);
      }
      break;
    case eCmdStartStopAction:
      if (intA == 0)
      {
        const TBrindlemarObject started = part.GetLink(ActionPartLinkA);
        // By index: the run may append entries.
        std::vector<TGAction*>& actions = GetRunningActions();
        for (size_t a = 0; a < actions.size(); ++a)
          if (actions[a]->GetDefinition() == started)
          {
            actions[a]->ExecuteActionParts(ACTION_RUN_SKIP, context);
            break;
          }
      }
      break;
    default:
      // Command 61 has no handler and names no effect to end: it takes no
      // part in the clean-up.
      break;
    }
  }
}

void TGAction::ReleaseCutscene()
{
  TBrindlemar* data = GetContainer();
  if (data == nullptr)
    return;
  TBrindlemarObject game = data->GetGameObject();
  const TBrindlemarObject owner = game.GetLink(GameCutsceneAction);
  if (owner.IsInvalid() || !(owner == *this))
    return;
  game.SetBool(GameInteractionDisabled, false, eSetIfChanged);
  game.SetBool(GameInterfacesHidden, false, eSetIfChanged);
  game.ClearLink(GameCutsceneAction, true);
  if (IsActionTraceOn())
    wxLogWarning("A cutscene was started in action \"%s\" (data id: %d) but was not terminated",
                 fDefinition.GetNamePath(3), GetDataId());
  else
    wxLogInfo("A cutscene was started in action \"%s\" (data id: %d) but was not terminated",
              fDefinition.GetNamePath(3), GetDataId());
}

void TGAction::Continue()
{
  if (!fPaused || fFinished)
    return;
  fPaused = false;
  if (IsActionTraceOn())
    wxLogInfo("\"%s\" (active id: %d, data id: %d)", fDefinition.GetName(), GetActiveId(), GetDataId());
  if (GetBool(ActiveActionPauseRunning))
  {
    fPauseTimer.Shift(GetMenuStopwatch().Elapsed());
    if (fPauseTimer.Elapsed() < 0)
      fPauseTimer.Restart();
  }
}

void TGAction::PrepareSave()
{
  if (fFinished && !IsInvalid())
  {
    SetNotSaved(true);
    return;
  }
  if (GetBool(ActiveActionPauseRunning))
  {
    // A pause counts outside menus only: in a menu (paused) the time since
    // the menu opened does not count.
    TStopwatch timer = fPauseTimer;
    if (fPaused)
      timer.Shift(GetMenuStopwatch().Elapsed());
    SetInt(ActiveActionPauseElapsed, std::max(timer.Elapsed(), 0), eSetIfChanged);
  }
  SetNotSaved(false);
}
