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
// 2) on the action's pause timer; in skip mode it does not wait and a pause
// under way ends.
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

// CHANGE_CHARACTER: the character of link A becomes current (its scene shown,
// with a transition when int A is not 0), only while input is free: while
// a text or a dialog blocks input the part is dropped. Skip mode records the
// character and its scene in the skip context.
void RunChangeCharacter(TActionRun& run);
// SEND_CHARACTER_TO_OBJECT (wait with int A) and its legacy id, and
// SEND_CHARACTER_TO_OBJECT_AND_WAIT: the character of link A walks to the
// character position of the object of link B. SEND_CHARACTER_TO_POSITION
// (and its legacy id): to (int A, int B), wait with int C. A waiting part
// keeps the action until the character stands; in skip mode the character
// is put at the goal at once and nothing waits.
void RunSendCharacterToObject(TActionRun& run);
void RunSendCharacterToObjectAndWait(TActionRun& run);
void RunSendCharacterToPosition(TActionRun& run);
// WAIT_FOR_CHARACTER: waits while the character of link A walks (not in
// skip mode). STOP_CHARACTER: it stops where it is.
void RunWaitForCharacter(TActionRun& run);
void RunStopCharacter(TActionRun& run);
// PLACE_CHARACTER_AT_OBJECT: link A or the current character stands at the
// object of link B, facing int A (-1: the object's character direction).
// SET_CHARACTER_POSITION: at (int A, int B) in the scene of link B (the
// shown scene when empty).
void RunPlaceCharacterAtObject(TActionRun& run);
void RunSetCharacterPosition(TActionRun& run);
// CHANGE_OUTFIT: the character owning the outfit of link A wears it; int A
// not 0 keeps the old outfit's animations loaded.
void RunChangeOutfit(TActionRun& run);
// SET_CHARACTER_DIRECTION: int A, only for a standing character.
void RunSetCharacterDirection(TActionRun& run);
// SET_CHARACTER_SPEED: the walking speed of the character's current outfit.
void RunSetCharacterSpeed(TActionRun& run);
void RunSetStepSound(TActionRun& run);
// SET_CHARACTER_FONT: the text font (link A) of link B or the current
// character.
void RunSetCharacterFont(TActionRun& run);
void RunSetCharacterAnimationIndex(TActionRun& run);
// SHOW_HIDE_CHARACTER: int A 1 hides, any other value shows.
void RunShowHideCharacter(TActionRun& run);
// SET_CHARACTER_VISIBILITY: a fade to value-or-int (link B, int A) percent
// over int B ms.
void RunSetCharacterVisibility(TActionRun& run);
// SET_CHARACTER_COMMENT_SET: the comment set of link A (nothing when empty)
// for link B or the current character.
void RunSetCharacterCommentSet(TActionRun& run);
// FOLLOW_CHARACTER: int A 1 makes the current character follow link A (or
// the current character), any other value makes that one follow the current
// character, within the distance int B and starting the action of link B
// on arrival; a character never follows itself. STOP_FOLLOWING: the
// character of link A follows nobody.
void RunFollowCharacter(TActionRun& run);
void RunStopFollowing(TActionRun& run);
// PRELOAD_UNLOAD_CHARACTER: int A 0 preloads the outfit animations of the
// character of link A (not in skip mode), any other value unloads them;
// refused for a character in the shown scene.
void RunPreloadUnloadCharacter(TActionRun& run);

// ADD_REMOVE_ITEM: int A 0 adds the item of link A to the character of link
// B (the current character when empty), scrolled into view with int B;
// any other int A releases it as the used item and removes it.
void RunAddRemoveItem(TActionRun& run);
// REMOVE_ALL_ITEMS: the used item is dropped and link A or the current
// character carries nothing.
void RunRemoveAllItems(TActionRun& run);
// ADD_ITEMS_OF_CHARACTER: the character of link A gives all its items to
// the character of link B.
void RunAddItemsOfCharacter(TActionRun& run);
// SET_USED_ITEM: the item of link A becomes the used item, held as the
// cursor when int A is 1.
void RunSetUsedItem(TActionRun& run);

// ---- Texts, dialogs, sound and video (action_text_sound_parts.cpp) ----

// DISPLAY_TEXT (int A 0) and DISPLAY_NARRATION_TEXT (int C 0): a blocking
// text shown once; the action waits while it runs, and a skip removes it.
// With the other value a background text (normal mode only, no wait).
void RunDisplayText(TActionRun& run);
void RunDisplayNarrationText(TActionRun& run);
// DISPLAY_OBJECT_TEXT: the text of link A at the object of link B in the
// object-text font; int C 0 left, 1 centred, 2 right (others: left with a
// warning). HIDE_OBJECT_TEXT removes the text of the object of link A.
void RunDisplayObjectText(TActionRun& run);
void RunHideObjectText(TActionRun& run);
void RunSkipText(TActionRun& run);
void RunSetTextOutputMode(TActionRun& run);
void RunSetTextSpeed(TActionRun& run);
// START_DIALOG does nothing after an END_DIALOG of the same run.
void RunStartDialog(TActionRun& run);
void RunEndDialog(TActionRun& run);
// PLAY_SOUND and PLAY_SOUND_LOOPED (normal mode only): a sound effect of
// int A volume and int B balance; with int C 0 it plays on through the next
// fade that fades out the others.
void RunPlaySound(TActionRun& run);
void RunPlaySoundLooped(TActionRun& run);
void RunStopSound(TActionRun& run);
// WAIT_FOR_SOUND: the action waits while the sound plays (normal mode).
void RunWaitForSound(TActionRun& run);
// SET_SOUND_VOLUME: int A percent of the music volume for the shown
// scene's music, else of the sound volume, and balance int B.
void RunSetSoundVolume(TActionRun& run);
// CHANGE_VOLUME: volume int A (0 sound, 1 music, 2 speech, 3 movie,
// 4 global) set to (int B 0), raised by (1 to 3) or lowered by (4) int C,
// clamped to 0..100.
void RunChangeVolume(TActionRun& run);
// PLAY_VIDEO (normal mode): blocks while the video plays; with int B 0 the
// paused sounds resume when the run ends.
void RunPlayVideo(TActionRun& run);

// ---- Interfaces, input and animations (action_interface_parts.cpp) ----

// SET_ACTIVE_COMMAND: game field 610 := link A.
void RunSetActiveCommand(TActionRun& run);
// SHOW_HIDE_INTERFACE: the current character's first panel of the class of
// link A is shown (int A 0), hidden (1) or toggled (2).
void RunShowHideInterface(TActionRun& run);
// FADE_INTERFACE: the first shown panel of the class of link A fades to int
// A percent over int B ms.
void RunFadeInterface(TActionRun& run);
// SET_INTERFACE: interface link A replaces the current character's
// interfaces of its class and takes the scroll position of the last of
// them; an empty link A removes the interfaces without a class.
void RunSetInterface(TActionRun& run);
// SET_CURSOR: cursor link A, else the menu scene's cursor, else the active
// command's cursor, each in the cursor's current look.
void RunSetCursor(TActionRun& run);
// SET_BUTTON_ACTIVE: button link A looks active (int A not 0) or inactive;
// a panel's active command is never made to look inactive.
void RunSetButtonActive(TActionRun& run);
void RunSaveObjectUnderCursor(TActionRun& run);
void RunRestoreObjectUnderCursor(TActionRun& run);
// CLEAR_SAVED_OBJECT: game field 486 cleared; the cursor target keeps its
// saved object.
void RunClearSavedObject(TActionRun& run);
// DISABLE_INTERACTION and HIDE_INTERFACES: the game's flag := (int A = 1).
void RunDisableInteraction(TActionRun& run);
void RunHideInterfaces(TActionRun& run);
// START_STOP_ANIMATION: int A 0 starts animation link A (backwards with int
// B 1) and with int C waits while it runs; in skip mode nothing starts and
// an animation the part already waits for ends. Any other int A stops it,
// or a character's (link A) animation started by a part.
void RunStartStopAnimation(TActionRun& run);
// WAIT_FOR_ANIMATION: waits while animation link A runs (not in skip mode).
void RunWaitForAnimation(TActionRun& run);
// PRELOAD_UNLOAD_ANIMATION: int A 0 preloads (not in skip mode), any other
// unloads.
void RunPreloadUnloadAnimation(TActionRun& run);
// SET_ANIMATION_FIRST_FRAME and _LAST_FRAME: the running animation's played
// range; nothing while it does not run.
void RunSetAnimationFirstFrame(TActionRun& run);
void RunSetAnimationLastFrame(TActionRun& run);
// SET_ANIMATION_POSITION: the running animation of link A (empty: the
// animation whose frame owns the action) is placed at (int A, int B) (int
// C 0), moved by it (1) or back by it (2).
void RunSetAnimationPosition(TActionRun& run);
