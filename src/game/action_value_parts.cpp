// The action parts that test and set values and conditions of the game data,
// choose the language, run scripts and load, save and manage savegames.
//
// Every part here acts the same in normal and skip mode. An if-part whose
// condition is false opens a skipped block (the skip depth grows by one); a
// true condition changes nothing.
#include "app/game_control.h"
#include "data/brindlemar.h"
#include "data/current_language.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_condition.h"
#include "data/tt_value.h"
#include "game/action_part_handlers.h"
#include "game/action_part_table.h"
#include "game/character.h"
#include "game/g_action.h"
#include "platform/log.h"
#include "scene/cursor_target.h"
#include "scene/scene.h"
#include "scripting/lua_host.h"
#include "scripting/lua_object.h"
#include "scripting/lua_stack_guard.h"

#include <lua.h>

#include <cstdint>

namespace
{

void SkipBlockUnless(TActionRun& run, bool condition)
{
  if (!condition)
    run.action.SetInt(ActiveActionSkipDepth, run.action.GetInt(ActiveActionSkipDepth) + 1, eSetIfChanged);
}

// The bookmarks a savegame part may name.
constexpr int kLastBookmark = 99;

bool IsBookmark(int number)
{
  return number >= 0 && number <= kLastBookmark;
}

// Sets the script global "currentAction" to an object for the handle.
void SetCurrentActionGlobal(const TBrindlemarObject& handle)
{
  lua_State* state = GetLuaState();
  if (state == nullptr)
    return;
  TLuaStackGuard guard(state);
  PushLuaObject(state, handle);
  lua_setglobal(state, "currentAction");
}

// Runs the script text with "currentAction" naming the running action's
// row meanwhile; a line break written as "<br/>" becomes a line feed.
void RunScriptForAction(TActionRun& run, wxString script)
{
  SetCurrentActionGlobal(run.action);
  script.Replace("<br/>", "\n");
  RunLuaString(script);
  SetCurrentActionGlobal(TBrindlemarObject());
}

// Saves with the action's part index moved past this part while the save
// runs: the loaded game continues after it, and an action for which that
// is the end of its list is marked finished, which leaves it out of the
// savegame. The index is put back afterwards.
void SaveContinuingAfterPart(TActionRun& run, TGameControl& control, int number)
{
  TGAction& action = run.action;
  const int index = action.GetInt(ActiveActionPartIndex);
  const size_t next = run.cursor + 1;
  action.SetInt(ActiveActionPartIndex, int(next), eSetIfChanged);
  if (next >= run.parts.size())
    action.SetFinished();
  control.SaveGame(number);
  action.SetInt(ActiveActionPartIndex, index, eSetIfChanged);
}

} // namespace

// ---- Conditions ----

void RunIfCurrentCharacter(TActionRun& run)
{
  SkipBlockUnless(run, run.Part().GetLink(ActionPartLinkA) == GameRow(run).GetLink(GameCurrentCharacter));
}

void RunIfCharacterInScene(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  TGameControl* control = GetGameControl();
  TBrindlemarObject character;
  if (const TGCharacter* found =
          control != nullptr ? control->FindCharacterOrCurrent(part.GetLink(ActionPartLinkA)) : nullptr)
    character = *found;
  TBrindlemarObject scene = part.GetLink(ActionPartLinkB);
  if (scene.IsInvalid() && control != nullptr)
    scene = control->GetScene();
  SkipBlockUnless(run, !character.IsInvalid() && character.GetLink(CharacterCurrentScene) == scene);
}

void RunIfLanguage(TActionRun& run)
{
  const TBrindlemarObject language = run.Part().GetLink(ActionPartLinkA);
  SkipBlockUnless(run, !language.IsInvalid() && language.GetObjectId() == GetCurrentLanguage());
}

void RunIfActiveCommand(TActionRun& run)
{
  SkipBlockUnless(run, run.Part().GetLink(ActionPartLinkA) == GameRow(run).GetLink(GameActiveCommand));
}

void RunIfCurrentObject(TActionRun& run)
{
  TGameControl* control = GetGameControl();
  const TBrindlemarObject object =
      control != nullptr ? control->GetCursorTarget().GetObject() : TBrindlemarObject();
  const bool isObject = !object.IsInvalid() && object.GetTableId() == eObjects;
  bool condition = true;
  switch (run.Part().GetInt(ActionPartIntA))
  {
  case 0:
    condition = !object.IsInvalid();
    break;
  case 1:
    condition = object.IsInvalid();
    break;
  case 2:
    condition = isObject && !object.GetBool(ObjectIsItem);
    break;
  case 3:
    condition = isObject && object.GetBool(ObjectIsItem);
    break;
  case 4:
    condition = !object.IsInvalid() && object.GetTableId() == eCharacters;
    break;
  default:
    break;
  }
  SkipBlockUnless(run, condition);
}

void RunIfSavegameExists(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  int number = 0;
  switch (part.GetInt(ActionPartIntA))
  {
  case 0:
    number = -1; // the slot selected in the menu
    break;
  case 1:
    number = -2; // the slot under the mouse
    break;
  case 2:
    number = -3; // any savegame file
    break;
  case 3:
    number = part.GetInt(ActionPartIntB);
    break;
  default:
    return;
  }
  TGameControl* control = GetGameControl();
  SkipBlockUnless(run, control != nullptr && control->SavegameExists(number));
}

void RunIfCondition(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const bool value = TTCondition(part.GetLink(ActionPartLinkA)).Evaluate();
  SkipBlockUnless(run, value == (part.GetInt(ActionPartIntA) == 0));
}

// ---- Values, conditions and the language ----

void RunSetValue(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  TBrindlemarObject value = part.GetLink(ActionPartLinkA);
  if (value.IsInvalid())
  {
    wxLogWarning(
        "Value '%s' in 'Set value' action part of action '%s' (data id: %d) cannot be set because it is "
        "empty",
        value.GetName(), run.action.GetDefinition().GetName(), run.action.GetDataId());
    return;
  }
  // Computed in 64 bits and stored wrapped to 32 bits, so an overflow
  // gives the two's-complement result instead of undefined behaviour.
  const int64_t a = value.GetInt(ValueInt);
  const int64_t b = ValueOrInt(part, ActionPartLinkB, ActionPartIntB);
  int64_t result = 0;
  switch (part.GetInt(ActionPartIntA))
  {
  case 0:
    result = b;
    break;
  case 1:
    result = a + b;
    break;
  case 2:
    result = a - b;
    break;
  case 3:
    result = a * b;
    break;
  case 4:
    // A division by zero leaves the value as it is.
    if (b == 0)
      return;
    result = a / b;
    break;
  default:
    return;
  }
  value.SetInt(ValueInt, int32_t(uint32_t(uint64_t(result))), eSetIfChanged);
}

void RunSetRandomValue(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject value = part.GetLink(ActionPartLinkA);
  // A maximum below the minimum leaves the value as it is (SetRandom).
  if (!value.IsInvalid())
    TTValue(value).SetRandom(part.GetInt(ActionPartIntA), part.GetInt(ActionPartIntB));
}

void RunSetCondition(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  TTCondition(part.GetLink(ActionPartLinkA)).SetValue(part.GetInt(ActionPartIntA) == 0);
}

void RunSetLanguage(TActionRun& run)
{
  GameRow(run).SetLinkIfChanged(GameCurrentLanguage, run.Part().GetLink(ActionPartLinkA));
}

// ---- Scripts ----

void RunExecuteScript(TActionRun& run)
{
  const TBrindlemarObject script = run.Part().GetLink(ActionPartLinkA);
  if (!script.IsInvalid())
    RunScriptForAction(run, script.GetString(ScriptText));
}

void RunExecuteScriptText(TActionRun& run)
{
  RunScriptForAction(run, run.Part().GetString(ActionPartScriptText));
}

// ---- Savegames ----

void RunLoadSaveAutosave(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const int bookmark = part.GetInt(ActionPartIntB);
  TGameControl* control = GetGameControl();
  TGAction& action = run.action;
  if (part.GetInt(ActionPartIntA) == 0)
  {
    run.stop = true;
    action.SetFinished();
    if (IsBookmark(bookmark) && control != nullptr)
      control->LoadGameByNumber(bookmark);
    return;
  }
  if (!IsBookmark(bookmark) || control == nullptr)
    return;
  if (part.GetInt(ActionPartIntC) != 0)
    SaveContinuingAfterPart(run, *control, bookmark);
  else
  {
    action.SetFinished();
    control->SaveGame(bookmark);
  }
  // The running game goes on with the action in both cases.
  action.SetFinished(false);
}

void RunLoadSaveGame(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  TGameControl* control = GetGameControl();
  TGAction& action = run.action;
  if (part.GetInt(ActionPartIntA) == 0)
  {
    action.SetFinished();
    run.stop = true;
    if (control != nullptr)
      control->LoadGameByNumber(-1);
    return;
  }
  if (control == nullptr)
    return;
  if (part.GetInt(ActionPartIntB) != 0)
    SaveContinuingAfterPart(run, *control, -1);
  else
  {
    // The action ends after this part.
    action.SetFinished();
    control->SaveGame(-1);
  }
}

void RunDeleteSavegame(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  if (TGameControl* control = GetGameControl())
    control->DeleteSavegame(part.GetInt(ActionPartIntA) == 0 ? -1 : part.GetInt(ActionPartIntB));
}

void RunScrollSavegames(TActionRun& run)
{
  if (TGameControl* control = GetGameControl())
    control->GetScene().ScrollSavegames(run.Part().GetInt(ActionPartIntA) != 0);
}
