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

// ---- Conditions, values, scripts and savegames (action_value_parts.cpp) ----

// The if-parts: each skips its block unless its condition holds.
void RunIfCurrentCharacter(TActionRun& run);
void RunIfCharacterInScene(TActionRun& run);
void RunIfLanguage(TActionRun& run);
void RunIfActiveCommand(TActionRun& run);
void RunIfCurrentObject(TActionRun& run);
void RunIfSavegameExists(TActionRun& run);
void RunIfCondition(TActionRun& run);
// SET_VALUE: assigns, adds, subtracts, multiplies or divides (int A 0 to 4)
// the Values row of link A by value-or-int (link B, int B), wrapped to 32
// bits; a division by zero leaves the value unchanged.
void RunSetValue(TActionRun& run);
void RunSetRandomValue(TActionRun& run);
void RunSetCondition(TActionRun& run);
void RunSetLanguage(TActionRun& run);
// EXECUTE_SCRIPT and EXECUTE_SCRIPT_TEXT: run a Scripts row or the part's
// own text with the global "currentAction" naming the running action.
void RunExecuteScript(TActionRun& run);
void RunExecuteScriptText(TActionRun& run);
// LOAD_SAVE_AUTOSAVE (bookmarks 0 to 99) and LOAD_SAVE_GAME (the menu's
// selected slot): a load ends the action; a save leaves the action out of
// the savegame when the saved game would continue past its end.
void RunLoadSaveAutosave(TActionRun& run);
void RunLoadSaveGame(TActionRun& run);
void RunDeleteSavegame(TActionRun& run);
void RunScrollSavegames(TActionRun& run);

// ---- Scenes and the view (action_scene_parts.cpp) ----

// CHANGE_SCENE, SHOW_SCENE and SHOW_CHARACTER: show a scene (in skip mode
// only recorded in the skip context); the first two keep their own action
// running when the new scene is a menu.
void RunChangeScene(TActionRun& run);
void RunShowScene(TActionRun& run);
void RunShowCharacter(TActionRun& run);
void RunScrollToObject(TActionRun& run);
void RunScrollToPosition(TActionRun& run);
void RunSetScrollCharacter(TActionRun& run);
// SHAKE_SCREEN: int A 0 starts a shake of strength int B (above 0) and
// speed int C; any other int A ends it.
void RunShakeScreen(TActionRun& run);
void RunFadeObjectMarkers(TActionRun& run);
// CHANGE_SCENE_MUSIC: in skip mode the path is only stored and the scene
// remembered in the skip context.
void RunChangeSceneMusic(TActionRun& run);
void RunSetSceneChangeFade(TActionRun& run);
void RunSetSceneLightmap(TActionRun& run);
void RunSetSceneBrightness(TActionRun& run);
// SET_SCENE_AREA_*: the scene area from int A to int B inclusive on one axis.
void RunSetSceneAreaHorizontal(TActionRun& run);
void RunSetSceneAreaVertical(TActionRun& run);
void RunKeepSceneGraphics(TActionRun& run);
void RunSetWaySystem(TActionRun& run);
void RunSetObjectVisibility(TActionRun& run);

// ---- Characters and items (action_character_parts.cpp, action_item_parts.cpp) ----

// ---- Texts, dialogs, sound and video (action_text_sound_parts.cpp) ----

// ---- Interfaces, input and animations (action_interface_parts.cpp) ----
