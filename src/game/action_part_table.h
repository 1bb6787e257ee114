// The vocabulary of action parts: the command ids and the dispatch table the
// interpreter walks, one row per command id with its handler and flags.
//
// A command id that has no row does nothing when it runs (it still counts
// toward the part limit). A row whose handler is null names a part whose
// handler is not built yet: running it logs that once and goes on.
#pragma once

#include <cstdint>
#include <span>

struct TActionRun;
class TBrindlemarObject;
class THScene;

// The command ids (field ActionPartCommand).
enum TActionPartCommand : int
{
  eCmdElse = 5,
  eCmdEndIf = 6,
  eCmdChangeScene = 10,
  eCmdChangeCharacter = 12,
  eCmdStartDialog = 13,
  eCmdEndDialog = 14,
  eCmdStopCurrentAction = 16,
  eCmdStartStopAnimation = 19,
  eCmdWaitForAnimation = 22,
  eCmdDisplayText = 23,
  eCmdPlaySound = 24,
  eCmdPause = 30,
  eCmdSendCharacterToObject = 31,
  eCmdWaitForCharacter = 32,
  eCmdSetActiveCommand = 45,
  eCmdShowScene = 46,
  eCmdSendCharacterToPosition = 47,
  eCmdScrollToObject = 48,
  eCmdScrollToPosition = 49,
  eCmdPlaceCharacterAtObject = 50,
  eCmdChangeOutfit = 51,
  eCmdSetCharacterCommentSet = 52,
  eCmdSetLanguage = 53,
  eCmdShowCharacter = 54,
  eCmdQuitGame = 55,
  eCmdShowHideInterface = 56,
  eCmdSetCharacterDirection = 58,
  eCmdChangeSceneMusic = 59,
  eCmdSetScrollCharacter = 60,
  eCmdPlayVideo = 66,
  eCmdIfValue = 69,
  eCmdSetValue = 70,
  eCmdDisplayNarrationText = 71,
  eCmdPlaySoundLooped = 72,
  eCmdStopSound = 73,
  eCmdSetSoundVolume = 77,
  eCmdJumpToActionPart = 78,
  eCmdIfCurrentCharacter = 79,
  eCmdRemoveAllItems = 80,
  eCmdAddItemsOfCharacter = 81,
  eCmdSetCharacterSpeed = 82,
  eCmdSetRandomValue = 83,
  eCmdIfCharacterInScene = 84,
  eCmdFollowCharacter = 85,
  eCmdStopFollowing = 86,
  eCmdStopCharacter = 87,
  eCmdSetStepSound = 88,
  eCmdSetCharacterFont = 89,
  eCmdSetInterface = 90,
  eCmdIfLanguage = 92,
  eCmdSetCursor = 94,
  eCmdIfActiveCommand = 95,
  eCmdSendCharacterToPositionLegacy = 96,
  eCmdSendCharacterToObjectLegacy = 97,
  eCmdShowHideCharacter = 98,
  eCmdSaveObjectUnderCursor = 99,
  eCmdRestoreObjectUnderCursor = 100,
  eCmdIfCurrentObject = 103,
  eCmdSetButtonActive = 105,
  eCmdClearSavedObject = 106,
  eCmdSkipText = 107,
  eCmdSetSceneChangeFade = 110,
  eCmdSetObjectVisibility = 111,
  eCmdFadeInterface = 112,
  eCmdSetSceneLightmap = 114,
  eCmdSetSceneBrightness = 115,
  eCmdSetCharacterVisibility = 116,
  eCmdSetUsedItem = 117,
  eCmdSendCharacterToObjectAndWait = 119,
  eCmdDeleteSavegame = 121,
  eCmdIfSavegameExists = 123,
  eCmdSetCharacterAnimationIndex = 124,
  eCmdWaitForSound = 125,
  eCmdSetSceneAreaHorizontal = 126,
  eCmdSetSceneAreaVertical = 127,
  eCmdKeepSceneGraphics = 130,
  eCmdSetTextOutputMode = 131,
  eCmdSetCharacterPosition = 132,
  eCmdSetWaySystem = 133,
  eCmdSetAnimationFirstFrame = 134,
  eCmdSetAnimationLastFrame = 135,
  eCmdSetTextSpeed = 136,
  eCmdExecuteScript = 137,
  eCmdExecuteScriptText = 138,
  eCmdSetCondition = 139,
  eCmdIfCondition = 140,
  eCmdDisableInteraction = 141,
  eCmdHideInterfaces = 142,
  eCmdShakeScreen = 143,
  eCmdCutscene = 144,
  eCmdLoadSaveAutosave = 145,
  eCmdLoadSaveGame = 146,
  eCmdChangeVolume = 147,
  eCmdStartStopAction = 148,
  eCmdPreloadUnloadAnimation = 149,
  eCmdAddRemoveItem = 150,
  eCmdScrollSavegames = 151,
  eCmdSetAnimationPosition = 152,
  eCmdFadeObjectMarkers = 153,
  eCmdPreloadUnloadCharacter = 154,
  eCmdDisplayObjectText = 155,
  eCmdHideObjectText = 156,
};

// Flags of a row of the dispatch table.
enum TActionPartFlag : uint8_t
{
  // An if-command: opens an if-block (skipped blocks count their nesting).
  PART_OPENS_IF = 1,
  // Refused while a scene change runs (the part is dropped with a warning).
  PART_NOT_DURING_SCENE_CHANGE = 2,
};

using TActionPartHandler = void (*)(TActionRun& run);

struct TActionPartKind
{
  int command;
  // The name in capitals ("CHANGE_SCENE").
  const char* name;
  // Null: not built yet.
  TActionPartHandler handler;
  uint8_t flags;
  // The name a refused part is reported by ("Change scene"); null for the
  // parts that are never refused.
  const char* displayName;
};

// Every row, by command id.
std::span<const TActionPartKind> GetActionPartKinds();
// The row of the command id; null for an id without one.
const TActionPartKind* FindActionPartKind(int command);

// ---- Operands shared by the handlers ----

// value-or-int (L, I): the integer (ValueInt) of the Values row that link
// field L names, else the part's int field I.
int ValueOrInt(const TBrindlemarObject& part, int linkField, int intField);

// The game row of the running action's data; empty without data.
TBrindlemarObject GameRow(const TActionRun& run);

// The shown scene object; null without a game control.
THScene* ShownScene();
