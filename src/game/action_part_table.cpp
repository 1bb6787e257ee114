// The dispatch table of the action parts: every command id of the game's
// vocabulary with its handler and flags, in id order. A null handler marks a
// part whose handler is not built yet.
#include "game/action_part_table.h"

#include "app/game_control.h"
#include "data/brindlemar.h"
#include "data/brindlemar_object.h"
#include "data/field_ids.h"
#include "game/action_part_handlers.h"
#include "game/g_action.h"
#include "scene/scene.h"

#include <array>

namespace
{

// Flag for the if-command rows; the interpreter uses it to count the nesting of skipped blocks, so
// an IF inside a skipped block does not end at the first END_IF.
constexpr uint8_t kIf = PART_OPENS_IF;
// Flag for the rows that are dropped while a scene change runs; each of the six rows that carry it
// also has a display name, which names the part in the warning.
constexpr uint8_t kRefused = PART_NOT_DURING_SCENE_CHANGE;

// Rows in ascending command id. The two legacy ids (96 and 97) reuse the name and handler of
// SEND_CHARACTER_TO_POSITION and SEND_CHARACTER_TO_OBJECT, so two rows can share a name; look up
// by id, not by name. Every row here has a handler, and only the refused rows have a display name.
constexpr TActionPartKind kKinds[] = {
    {eCmdElse, "ELSE", RunElse, 0, nullptr},
    {eCmdEndIf, "END_IF", RunEndIf, 0, nullptr},
    {eCmdChangeScene, "CHANGE_SCENE", RunChangeScene, kRefused, "Change scene"},
    {eCmdChangeCharacter, "CHANGE_CHARACTER", RunChangeCharacter, kRefused, "Change character"},
    {eCmdStartDialog, "START_DIALOG", RunStartDialog, 0, nullptr},
    {eCmdEndDialog, "END_DIALOG", RunEndDialog, 0, nullptr},
    {eCmdStopCurrentAction, "STOP_CURRENT_ACTION", RunStopCurrentAction, 0, nullptr},
    {eCmdStartStopAnimation, "START_STOP_ANIMATION", RunStartStopAnimation, 0, nullptr},
    {eCmdWaitForAnimation, "WAIT_FOR_ANIMATION", RunWaitForAnimation, 0, nullptr},
    {eCmdDisplayText, "DISPLAY_TEXT", RunDisplayText, 0, nullptr},
    {eCmdPlaySound, "PLAY_SOUND", RunPlaySound, 0, nullptr},
    {eCmdPause, "PAUSE", RunPause, 0, nullptr},
    {eCmdSendCharacterToObject, "SEND_CHARACTER_TO_OBJECT", RunSendCharacterToObject, 0, nullptr},
    {eCmdWaitForCharacter, "WAIT_FOR_CHARACTER", RunWaitForCharacter, 0, nullptr},
    {eCmdSetActiveCommand, "SET_ACTIVE_COMMAND", RunSetActiveCommand, 0, nullptr},
    {eCmdShowScene, "SHOW_SCENE", RunShowScene, kRefused, "Show scene"},
    {eCmdSendCharacterToPosition, "SEND_CHARACTER_TO_POSITION", RunSendCharacterToPosition, 0, nullptr},
    {eCmdScrollToObject, "SCROLL_TO_OBJECT", RunScrollToObject, 0, nullptr},
    {eCmdScrollToPosition, "SCROLL_TO_POSITION", RunScrollToPosition, 0, nullptr},
    {eCmdPlaceCharacterAtObject, "PLACE_CHARACTER_AT_OBJECT", RunPlaceCharacterAtObject, 0, nullptr},
    {eCmdChangeOutfit, "CHANGE_OUTFIT", RunChangeOutfit, 0, nullptr},
    {eCmdSetCharacterCommentSet, "SET_CHARACTER_COMMENT_SET", RunSetCharacterCommentSet, 0, nullptr},
    {eCmdSetLanguage, "SET_LANGUAGE", RunSetLanguage, 0, nullptr},
    {eCmdShowCharacter, "SHOW_CHARACTER", RunShowCharacter, kRefused, "Show character"},
    {eCmdQuitGame, "QUIT_GAME", RunQuitGame, 0, nullptr},
    {eCmdShowHideInterface, "SHOW_HIDE_INTERFACE", RunShowHideInterface, 0, nullptr},
    {eCmdSetCharacterDirection, "SET_CHARACTER_DIRECTION", RunSetCharacterDirection, 0, nullptr},
    {eCmdChangeSceneMusic, "CHANGE_SCENE_MUSIC", RunChangeSceneMusic, 0, nullptr},
    {eCmdSetScrollCharacter, "SET_SCROLL_CHARACTER", RunSetScrollCharacter, 0, nullptr},
    {eCmdPlayVideo, "PLAY_VIDEO", RunPlayVideo, 0, nullptr},
    {eCmdIfValue, "IF_VALUE", RunIfValue, kIf, nullptr},
    {eCmdSetValue, "SET_VALUE", RunSetValue, 0, nullptr},
    {eCmdDisplayNarrationText, "DISPLAY_NARRATION_TEXT", RunDisplayNarrationText, 0, nullptr},
    {eCmdPlaySoundLooped, "PLAY_SOUND_LOOPED", RunPlaySoundLooped, 0, nullptr},
    {eCmdStopSound, "STOP_SOUND", RunStopSound, 0, nullptr},
    {eCmdSetSoundVolume, "SET_SOUND_VOLUME", RunSetSoundVolume, 0, nullptr},
    {eCmdJumpToActionPart, "JUMP_TO_ACTION_PART", RunJumpToActionPart, 0, nullptr},
    {eCmdIfCurrentCharacter, "IF_CURRENT_CHARACTER", RunIfCurrentCharacter, kIf, nullptr},
    {eCmdRemoveAllItems, "REMOVE_ALL_ITEMS", RunRemoveAllItems, 0, nullptr},
    {eCmdAddItemsOfCharacter, "ADD_ITEMS_OF_CHARACTER", RunAddItemsOfCharacter, 0, nullptr},
    {eCmdSetCharacterSpeed, "SET_CHARACTER_SPEED", RunSetCharacterSpeed, 0, nullptr},
    {eCmdSetRandomValue, "SET_RANDOM_VALUE", RunSetRandomValue, 0, nullptr},
    {eCmdIfCharacterInScene, "IF_CHARACTER_IN_SCENE", RunIfCharacterInScene, kIf, nullptr},
    {eCmdFollowCharacter, "FOLLOW_CHARACTER", RunFollowCharacter, 0, nullptr},
    {eCmdStopFollowing, "STOP_FOLLOWING", RunStopFollowing, 0, nullptr},
    {eCmdStopCharacter, "STOP_CHARACTER", RunStopCharacter, 0, nullptr},
    {eCmdSetStepSound, "SET_STEP_SOUND", RunSetStepSound, 0, nullptr},
    {eCmdSetCharacterFont, "SET_CHARACTER_FONT", RunSetCharacterFont, 0, nullptr},
    {eCmdSetInterface, "SET_INTERFACE", RunSetInterface, 0, nullptr},
    {eCmdIfLanguage, "IF_LANGUAGE", RunIfLanguage, kIf, nullptr},
    {eCmdSetCursor, "SET_CURSOR", RunSetCursor, 0, nullptr},
    {eCmdIfActiveCommand, "IF_ACTIVE_COMMAND", RunIfActiveCommand, kIf, nullptr},
    {eCmdSendCharacterToPositionLegacy, "SEND_CHARACTER_TO_POSITION", RunSendCharacterToPosition, 0, nullptr},
    {eCmdSendCharacterToObjectLegacy, "SEND_CHARACTER_TO_OBJECT", RunSendCharacterToObject, 0, nullptr},
    {eCmdShowHideCharacter, "SHOW_HIDE_CHARACTER", RunShowHideCharacter, 0, nullptr},
    {eCmdSaveObjectUnderCursor, "SAVE_OBJECT_UNDER_CURSOR", RunSaveObjectUnderCursor, 0, nullptr},
    {eCmdRestoreObjectUnderCursor, "RESTORE_OBJECT_UNDER_CURSOR", RunRestoreObjectUnderCursor, 0, nullptr},
    {eCmdIfCurrentObject, "IF_CURRENT_OBJECT", RunIfCurrentObject, kIf, nullptr},
    {eCmdSetButtonActive, "SET_BUTTON_ACTIVE", RunSetButtonActive, 0, nullptr},
    {eCmdClearSavedObject, "CLEAR_SAVED_OBJECT", RunClearSavedObject, 0, nullptr},
    {eCmdSkipText, "SKIP_TEXT", RunSkipText, 0, nullptr},
    {eCmdSetSceneChangeFade, "SET_SCENE_CHANGE_FADE", RunSetSceneChangeFade, 0, nullptr},
    {eCmdSetObjectVisibility, "SET_OBJECT_VISIBILITY", RunSetObjectVisibility, 0, nullptr},
    {eCmdFadeInterface, "FADE_INTERFACE", RunFadeInterface, 0, nullptr},
    {eCmdSetSceneLightmap, "SET_SCENE_LIGHTMAP", RunSetSceneLightmap, 0, nullptr},
    {eCmdSetSceneBrightness, "SET_SCENE_BRIGHTNESS", RunSetSceneBrightness, 0, nullptr},
    {eCmdSetCharacterVisibility, "SET_CHARACTER_VISIBILITY", RunSetCharacterVisibility, 0, nullptr},
    {eCmdSetUsedItem, "SET_USED_ITEM", RunSetUsedItem, 0, nullptr},
    {eCmdSendCharacterToObjectAndWait, "SEND_CHARACTER_TO_OBJECT_AND_WAIT", RunSendCharacterToObjectAndWait,
     0, nullptr},
    {eCmdDeleteSavegame, "DELETE_SAVEGAME", RunDeleteSavegame, 0, nullptr},
    {eCmdIfSavegameExists, "IF_SAVEGAME_EXISTS", RunIfSavegameExists, kIf, nullptr},
    {eCmdSetCharacterAnimationIndex, "SET_CHARACTER_ANIMATION_INDEX", RunSetCharacterAnimationIndex, 0,
     nullptr},
    {eCmdWaitForSound, "WAIT_FOR_SOUND", RunWaitForSound, 0, nullptr},
    {eCmdSetSceneAreaHorizontal, "SET_SCENE_AREA_HORIZONTAL", RunSetSceneAreaHorizontal, 0, nullptr},
    {eCmdSetSceneAreaVertical, "SET_SCENE_AREA_VERTICAL", RunSetSceneAreaVertical, 0, nullptr},
    {eCmdKeepSceneGraphics, "KEEP_SCENE_GRAPHICS", RunKeepSceneGraphics, 0, nullptr},
    {eCmdSetTextOutputMode, "SET_TEXT_OUTPUT_MODE", RunSetTextOutputMode, 0, nullptr},
    {eCmdSetCharacterPosition, "SET_CHARACTER_POSITION", RunSetCharacterPosition, 0, nullptr},
    {eCmdSetWaySystem, "SET_WAY_SYSTEM", RunSetWaySystem, 0, nullptr},
    {eCmdSetAnimationFirstFrame, "SET_ANIMATION_FIRST_FRAME", RunSetAnimationFirstFrame, 0, nullptr},
    {eCmdSetAnimationLastFrame, "SET_ANIMATION_LAST_FRAME", RunSetAnimationLastFrame, 0, nullptr},
    {eCmdSetTextSpeed, "SET_TEXT_SPEED", RunSetTextSpeed, 0, nullptr},
    {eCmdExecuteScript, "EXECUTE_SCRIPT", RunExecuteScript, 0, nullptr},
    {eCmdExecuteScriptText, "EXECUTE_SCRIPT_TEXT", RunExecuteScriptText, 0, nullptr},
    {eCmdSetCondition, "SET_CONDITION", RunSetCondition, 0, nullptr},
    {eCmdIfCondition, "IF_CONDITION", RunIfCondition, kIf, nullptr},
    {eCmdDisableInteraction, "DISABLE_INTERACTION", RunDisableInteraction, 0, nullptr},
    {eCmdHideInterfaces, "HIDE_INTERFACES", RunHideInterfaces, 0, nullptr},
    {eCmdShakeScreen, "SHAKE_SCREEN", RunShakeScreen, 0, nullptr},
    {eCmdCutscene, "CUTSCENE", RunCutscene, 0, nullptr},
    {eCmdLoadSaveAutosave, "LOAD_SAVE_AUTOSAVE", RunLoadSaveAutosave, kRefused, "Load/Save autosave"},
    {eCmdLoadSaveGame, "LOAD_SAVE_GAME", RunLoadSaveGame, kRefused, "Load/Save game"},
    {eCmdChangeVolume, "CHANGE_VOLUME", RunChangeVolume, 0, nullptr},
    {eCmdStartStopAction, "START_STOP_ACTION", RunStartStopAction, 0, nullptr},
    {eCmdPreloadUnloadAnimation, "PRELOAD_UNLOAD_ANIMATION", RunPreloadUnloadAnimation, 0, nullptr},
    {eCmdAddRemoveItem, "ADD_REMOVE_ITEM", RunAddRemoveItem, 0, nullptr},
    {eCmdScrollSavegames, "SCROLL_SAVEGAMES", RunScrollSavegames, 0, nullptr},
    {eCmdSetAnimationPosition, "SET_ANIMATION_POSITION", RunSetAnimationPosition, 0, nullptr},
    {eCmdFadeObjectMarkers, "FADE_OBJECT_MARKERS", RunFadeObjectMarkers, 0, nullptr},
    {eCmdPreloadUnloadCharacter, "PRELOAD_UNLOAD_CHARACTER", RunPreloadUnloadCharacter, 0, nullptr},
    {eCmdDisplayObjectText, "DISPLAY_OBJECT_TEXT", RunDisplayObjectText, 0, nullptr},
    {eCmdHideObjectText, "HIDE_OBJECT_TEXT", RunHideObjectText, 0, nullptr},
};

// Every command id lies below this.
constexpr int kCommandLimit = eCmdHideObjectText + 1;

} // namespace

// The whole table in id order, for callers that walk every row rather than look one up.
std::span<const TActionPartKind> GetActionPartKinds()
{
  // The span views the static array, so the rows and any pointers into it stay valid for the life
  // of the program.
  return kKinds;
}

// Looks up a row by id in constant time through an index built on the first call.
const TActionPartKind* FindActionPartKind(int command)
{
  // A function-local static, built once on the first call (thread-safe since C++11), with one slot
  // per id from 0 to eCmdHideObjectText, so 157 slots.
  static const std::array<const TActionPartKind*, kCommandLimit> byCommand = []
  {
    // The empty braces make every slot null, so an id without a row, such as 7 or 11, gives null.
    std::array<const TActionPartKind*, kCommandLimit> index{};
    // Each row fills the slot of its own id. Every id in the table is at most eCmdHideObjectText,
    // so no write goes past the array. A row with a larger id would need kCommandLimit raised. If
    // two rows had the same id, the later one would win.
    for (const TActionPartKind& kind : kKinds)
      index[size_t(kind.command)] = &kind;
    return index;
  }();
  // Ids outside the index give null instead of reading past the array. For example, -1 and 157
  // give null, while 156 gives the HIDE_OBJECT_TEXT row.
  if (command < 0 || command >= kCommandLimit)
    return nullptr;
  // Can still be null for an id in range that has no row, such as 8.
  return byCommand[size_t(command)];
}

// Resolves an operand that a Values row can override. The part's link wins when it names a row;
// otherwise the part's own int is used.
int ValueOrInt(const TBrindlemarObject& part, int linkField, int intField)
{
  // The link is read from the part row itself, not from the run, so callers pass the part they are
  // executing.
  const TBrindlemarObject value = part.GetLink(linkField);
  // With an empty link the int field is used as written. For example, link B empty and int B 7
  // gives 7.
  if (value.IsInvalid())
    return part.GetInt(intField);
  // With a link, the int field is ignored. For example, link B naming a Values row whose ValueInt
  // is 3 gives 3, whatever int B holds.
  return value.GetInt(ValueInt);
}

// Gives the game row that holds the game-wide fields the handlers read and set, such as the
// current character, the scroll target and the shake settings.
TBrindlemarObject GameRow(const TActionRun& run)
{
  // The row is found through the running action's data, not through the game control, so it works
  // even without a game control.
  TBrindlemar* data = run.action.GetContainer();
  // Without data the caller gets an empty row rather than a null pointer; handlers such as
  // LinkOrCurrentCharacter then read an empty link from it.
  return data != nullptr ? data->GetGameObject() : TBrindlemarObject();
}

// Gives the scene object owned by the game control. The handlers check for null before they call
// it.
THScene* ShownScene()
{
  // Looked up on each call, so the result follows the current game control rather than one cached
  // earlier.
  TGameControl* control = GetGameControl();
  // Returns the address of the control's scene, so the pointer is only as valid as the control
  // that holds it; without a game control the result is null.
  return control != nullptr ? &control->GetScene() : nullptr;
}
