// The running actions: every action of the game that is running, built on a
// row of ActiveActions that keeps its whole state (current part, skip depth,
// pause), in one list owned by the process. An action is started once (a
// second start returns the running entry), stepped once per frame through
// the action-part interpreter, paused while a menu is shown and deleted,
// with its row, by the first removal after it has finished. A savegame
// keeps the rows; the list is rebuilt from them after a load.
//
// Part handlers may start actions while the list is being stepped: passes
// go by index, so the new entries are visited in the same pass, and entries
// are deleted only by RemoveFinishedActions and ClearRunningActions.
//
// Every informational and warning line of the list is written only while
// the action trace is on (trace_flags.h).
#pragma once

#include "data/stopwatch.h"
#include "game/g_action.h"
#include "game/h_action.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

class TGAnimation;

// The list, front to back in start order. Entries are owned by the list.
std::vector<TGAction*>& GetRunningActions();

// Starts the action (an Actions row): a new ActiveActions row and running
// action appended to the list; the running entry when the action runs
// already and has not finished; null for an empty handle. The new action
// runs its first parts at the next step (or when the caller runs it).
TGAction* StartAction(const TBrindlemarObject& definition);
// Marks the first unfinished entry whose definition (byDefinition) or row
// matches the handle paused and finished; a run in progress goes on to its
// end, later steps run nothing.
void StopAction(const TBrindlemarObject& handle, bool byDefinition);
// One run of every entry in list order, entries appended meanwhile
// included.
void StepRunningActions();
// Deletes the finished entries (and so their rows).
void RemoveFinishedActions();
// Marks every entry finished.
void FinishAllRunningActions();
// Deletes every entry.
void ClearRunningActions();

// The menu pause stopwatch of the process: restarted when a menu replaces
// the playable scene and after a savegame load; what pauses meanwhile goes
// on shifted by its elapsed time.
TStopwatch& GetMenuStopwatch();
// A menu replaces the playable scene: every unfinished entry pauses.
void StopActionsForMenu();
// Back to a playable scene: TGAction::Continue on every entry.
void ContinueActionsAfterMenu();

// Before a savegame is written: TGAction::PrepareSave on every entry.
void PrepareRunningActionsForSave();
// After a savegame replaced the game control's game data: the entries of
// the previous state finish, and one entry is built per ActiveActions row
// that names its action, continuing at its stored part with its stored
// pause time.
void LoadRunningActions();

// Look-ups of the debug console: the row of the first entry whose name
// equals the name exactly, or whose row has the object id; an empty handle
// when none.
TBrindlemarObject FindRunningActionByName(const wxString& name);
TBrindlemarObject FindRunningActionByActiveId(int objectId);
// Empties the list, then appends every entry's row.
void CollectRunningActions(TBrindlemarObjectList& list);
// The console listing: "No actions running", or "Running Actions:" and
// three lines per entry.
void PrintRunningActions(wxArrayString& lines);

// Escape during a cutscene: the action that owns the cutscene runs in skip
// mode up to the cutscene's end, then the walks finish, the scene and the
// character the skip ended with become current, and the cutscene is
// released (also when its action has already ended).
void SkipCutscene();

// ---- Animations on behalf of actions and scripts ----

// Starts the animation (an Animations row): an outfit animation is played
// by its character as an action-part animation, any other for the
// run-time object of its parent; the entry is kept in savegames. Null
// when the character already plays an action-part animation, when the
// animation runs already, or when nothing starts.
TGAnimation* StartAnimation(const TBrindlemarObject& definition, bool backwards);
// Stops the animation (an Animations row) for all its owners, or the
// character's action-part animation when it is this outfit animation.
void StopAnimation(const TBrindlemarObject& handle);
// An Animations row: whether it runs; a Characters row: whether the
// character plays an action-part animation; false otherwise.
bool IsAnimationRunning(const TBrindlemarObject& handle);
