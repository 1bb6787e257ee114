// The handlers of the action parts, one function per command, grouped by
// the file that defines them. The dispatch table (action_part_table.cpp)
// names them; each gets the run state with the running action, the part
// under the cursor, the mode and the skip context.
#pragma once

struct TActionRun;

// ---- Control flow (action_flow_parts.cpp) ----

// ELSE met while executing: the parts up to the matching END_IF are skipped.
void RunElse(TActionRun& run);
// END_IF met while executing: nothing (the interpreter closes skipped
// blocks itself).
void RunEndIf(TActionRun& run);
// IF_VALUE: skips its block unless the integer of the Values row of link A
// compares as int A asks with value-or-int (link B, int B).
void RunIfValue(TActionRun& run);
// STOP_CURRENT_ACTION: the action ends after this part.
void RunStopCurrentAction(TActionRun& run);
// PAUSE: waits value-or-int (link A, int A) ms, s (int B 1) or min (int B
// 2) on the action's pause timer; nothing in skip mode.
void RunPause(TActionRun& run);
// JUMP_TO_ACTION_PART: goes on with another part of the list (absolute or
// relative); a target outside the list ends the action.
void RunJumpToActionPart(TActionRun& run);
// QUIT_GAME: asks the master control to quit and leaves the run at once.
void RunQuitGame(TActionRun& run);
// CUTSCENE: int A 0 begins a cutscene owned by the action (input and
// interfaces off), any other int A ends it; in skip mode the end stops the
// skipped run behind it.
void RunCutscene(TActionRun& run);
// START_STOP_ACTION: int A 0 starts the action of link A (in skip mode it
// runs at once, skipped too), any other int A stops it.
void RunStartStopAction(TActionRun& run);

// ---- Characters and items (action_item_parts.cpp) ----

// ADD_REMOVE_ITEM: int A 0 adds the item of link A to the character of link
// B (the current character when empty), scrolled into view with int B;
// any other int A releases it as the used item and removes it.
void RunAddRemoveItem(TActionRun& run);
