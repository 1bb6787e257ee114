// The game logic of one running action: an action of the game (an Actions
// row and its list of action parts) run on a row of ActiveActions, and the
// action-part interpreter that runs its parts.
//
// The row holds the whole state that outlives a frame (current part index,
// skip depth of if-blocks, the started flag of a waiting part, the pause),
// so a savegame taken between two frames resumes exactly; the object adds
// only what a savegame does not keep: the paused, finished and executing
// flags, the pause timer and the definition.
#pragma once

#include "data/brindlemar_object.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/stopwatch.h"
#include "data/ts_action.h"

#include <cstdint>
#include <vector>

class TGAction;

// The modes of TGAction::ExecuteActionParts: any value but 0 is skip mode.
enum TActionRunMode : uint8_t
{
  ACTION_RUN_NORMAL = 0,
  ACTION_RUN_SKIP = 1,
};

// What a cutscene skip hands to the interpreter: the character and scene
// that are current at the end of the skip (skipped parts record them here
// instead of changing them), and the scenes whose background music a
// skipped part set (each at most once).
struct TSkipContext
{
  TBrindlemarObject character;
  TBrindlemarObject scene;
  std::vector<TBrindlemarObject> musicScenes;
  // The actions whose skip clean-up has run in this skip; an action is
  // marked before its clean-up runs into the actions it started, so that
  // actions starting each other are cleaned up once each.
  std::vector<const TGAction*> cleanedUp;

  // Adds the scene to the music list unless it is there.
  void AddMusicScene(const TBrindlemarObject& scene);
  bool HasMusicScene(const TBrindlemarObject& scene) const;
};

// The state of one run of the interpreter, handed to the part handlers.
struct TActionRun
{
  TGAction& action;
  // The action's parts, by index, and the cursor on them.
  const TBrindlemarObjectList& parts;
  size_t cursor = 0;
  uint8_t mode = ACTION_RUN_NORMAL;
  // Null in normal mode; may be null in skip mode too.
  TSkipContext* context = nullptr;

  // Set by a part that makes the action wait or ends it: the run stops
  // after the part without moving the index.
  bool stop = false;
  // Set by a part that moved the cursor (and the index) itself.
  bool jumped = false;
  // Set by END_DIALOG: a later START_DIALOG of the run does nothing.
  bool dialogEnded = false;
  // Set by PLAY_VIDEO: the paused sounds resume when the run ends.
  bool resumeSounds = false;
  // Set by QUIT_GAME: the interpreter returns at once, without ending the
  // run (the action stays marked executing).
  bool leaveNow = false;

  bool IsSkipMode() const { return mode != ACTION_RUN_NORMAL; }
  // The part under the cursor.
  const TBrindlemarObject& Part() const { return parts[cursor]; }

  // The wait of a part that starts an effect and waits for its end (a
  // spoken text, a walk, an animation), kept in ActiveActionPartStarted:
  // the first execution calls start() and waits, unless start() reports
  // that nothing started; every later execution waits while isRunning()
  // holds; when the effect has ended the flag is cleared and the run goes
  // on with the next part in the same call. Nothing waits in skip mode.
  template <class TStart, class TIsRunning> void WaitForEffect(TStart start, TIsRunning isRunning);
};

class TGAction : public TSAction
{
public:
  // Takes the row and the definition (an Actions row); the row gets the
  // definition's name. Not paused, not finished, not executing.
  TGAction(const TBrindlemarObject& row, const TBrindlemarObject& definition);
  // Deletes the row from the game data.
  ~TGAction() override;
  TGAction(const TGAction&) = delete;
  TGAction& operator=(const TGAction&) = delete;

  // One run in normal mode: the per-frame step of the running-action list.
  virtual void ExecuteActionParts() { ExecuteActionParts(ACTION_RUN_NORMAL, nullptr); }
  // Runs the parts from the stored part index until a part makes the action
  // wait, the list ends (the action has finished) or the 10000th part in a
  // row ran without a wait (the next one ends the action with a warning).
  // Nothing while the action is paused, finished or already running. Skip
  // mode (a cutscene skip, with its context) first ends what the cutscene's
  // executed parts left running, and no part waits.
  void ExecuteActionParts(uint8_t mode, TSkipContext* context);

  // Resumes an entry paused for a menu; a running pause goes on as if the
  // time in the menu had not passed.
  void Continue();
  // Before a savegame is written: a finished action is left out; a pause
  // that runs stores its elapsed time (without the time in a menu).
  void PrepareSave();

  const TBrindlemarObject& GetDefinition() const { return fDefinition; }
  bool IsFinished() const { return fFinished; }
  void SetFinished() { fFinished = true; }
  void SetFinished(bool finished) { fFinished = finished; }
  // Paused while a menu is shown over the playable scene, and by StopAction.
  bool IsPaused() const { return fPaused; }
  void SetPaused(bool paused) { fPaused = paused; }
  bool IsExecuting() const { return fExecuting; }
  // The timer of a PAUSE part (ActiveActionPauseRunning tells whether it
  // counts).
  TStopwatch& GetPauseTimer() { return fPauseTimer; }
  const TStopwatch& GetPauseTimer() const { return fPauseTimer; }

  // "'%s' (active id: %d, data id: %d)"-style arguments: row id and
  // definition id.
  int GetActiveId() const { return GetObjectId(); }
  int GetDataId() const { return fDefinition.GetObjectId(); }

private:
  // Skip mode: ends what the parts of the cutscene before the current one
  // left running (animations, background texts, sounds, started actions).
  void CleanUpSkippedParts(const TBrindlemarObjectList& parts, TSkipContext* context);
  // Step 5 of the run: the loop over the parts.
  void RunParts(TActionRun& run);
  // An action that ends while it owns the cutscene gives input and
  // interfaces back.
  void ReleaseCutscene();

  bool fPaused = false;
  bool fFinished = false;
  bool fExecuting = false;
  // Set while the skip clean-up of the action runs.
  bool fCleaningUp = false;
  TStopwatch fPauseTimer;
  TBrindlemarObject fDefinition;
};

template <class TStart, class TIsRunning> void TActionRun::WaitForEffect(TStart start, TIsRunning isRunning)
{
  if (!action.GetBool(ActiveActionPartStarted))
  {
    if (!start() || IsSkipMode())
      return;
    action.SetBool(ActiveActionPartStarted, true, eSetIfChanged);
    stop = true;
    return;
  }
  if (isRunning() && !IsSkipMode())
  {
    stop = true;
    return;
  }
  action.SetBool(ActiveActionPartStarted, false, eSetIfChanged);
}
