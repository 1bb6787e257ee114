// The running actions: every action of the game that is running, built on a
// row of ActiveActions that keeps its whole state (current part, skip depth,
// pause), in one list owned by the process. An action is started once (a
// second start returns the running entry), stepped once per frame and
// deleted, with its row, by the first removal after it has finished.
//
// No kind of action part runs yet: a step passes over the action's parts
// (the part index moves behind the last one) and the action finishes.
#pragma once

#include "data/event_handler_interface.h"
#include "data/stopwatch.h"
#include "data/ts_action.h"

#include <vector>

class TGAction : public TSAction
{
public:
  // Takes the row and the definition (an Actions row); the row gets the
  // definition's name.
  TGAction(const TBrindlemarObject& row, const TBrindlemarObject& definition);
  // Deletes the row from the game data.
  ~TGAction() override;

  // Runs the action's parts from the stored part index until one waits or
  // the list ends; then the action has finished.
  virtual void ExecuteActionParts();

  const TBrindlemarObject& GetDefinition() const { return fDefinition; }
  bool IsFinished() const { return fFinished; }
  // Paused while a menu is shown over the playable scene: the parts wait.
  bool IsPaused() const { return fPaused; }
  void SetPaused(bool paused) { fPaused = paused; }
  void SetFinished() { fFinished = true; }

protected:
  bool fFinished = false;
  bool fPaused = false;

private:
  TBrindlemarObject fDefinition;
};

// The running action that is created: it listens to its row (nothing in
// the row calls for a reaction).
class THAction : public TGAction, public TEventHandlerInterface
{
public:
  THAction(const TBrindlemarObject& row, const TBrindlemarObject& definition);
  ~THAction() override;

  void OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object) override;
};

// The list, front to back in start order. Entries are owned by the list.
std::vector<TGAction*>& GetRunningActions();

// Starts the action (an Actions row): a new ActiveActions row and running
// action appended to the list; the running entry when the action runs
// already and has not finished; null for an invalid handle.
TGAction* StartAction(const TBrindlemarObject& definition);
// One step of every unfinished entry, front to back.
void StepRunningActions();
// Deletes the finished entries.
void RemoveFinishedActions();
// Deletes every entry.
void ClearRunningActions();
// The menu pause stopwatch of the process: restarted when a menu replaces
// the playable scene; what pauses meanwhile goes on shifted by its elapsed
// time.
TStopwatch& GetMenuStopwatch();
// A menu replaces the playable scene: every unfinished entry pauses.
void StopActionsForMenu();
// Back to a playable scene: every paused entry goes on.
void ContinueActionsAfterMenu();
