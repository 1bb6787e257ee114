// The action parts that change the current character, send characters
// walking and wait for them, place them, change their outfit, direction,
// speed, visibility, fonts, comment set and step sound, make them follow
// each other and preload or unload their animations.
//
// Most parts only write fields of the character's row and let the
// character's field listener react (a new destination starts a walk, a new
// position puts it there). In skip mode (a cutscene skip) the sending parts
// put the character at its goal at once instead of walking it, nothing
// waits, CHANGE_CHARACTER only records the character in the skip context and
// no animation is preloaded; every other part acts the same in both modes.
#include "app/game_control.h"
#include "data/brindlemar.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/action_part_handlers.h"
#include "game/action_part_table.h"
#include "game/character.h"
#include "game/g_action.h"
#include "game/trace_flags.h"
#include "platform/log.h"
#include "scene/scene.h"

namespace
{

// Link L of the part, or the current character's row when it is empty.
TBrindlemarObject LinkOrCurrentCharacter(const TActionRun& run, int linkField)
{
  TBrindlemarObject character = run.Part().GetLink(linkField);
  if (character.IsInvalid())
    character = GameRow(run).GetLink(GameCurrentCharacter);
  return character;
}

// The run-time character of link L, or the current character when link L
// names none in play; null without a game control or a current character.
TGCharacter* CharacterOf(const TActionRun& run, int linkField)
{
  TGameControl* control = GetGameControl();
  return control != nullptr ? control->FindCharacterOrCurrent(run.Part().GetLink(linkField)) : nullptr;
}

// The row of CharacterOf, or an empty handle.
TBrindlemarObject CharacterRowOf(const TActionRun& run, int linkField)
{
  const TGCharacter* character = CharacterOf(run, linkField);
  return character != nullptr ? TBrindlemarObject(*character) : TBrindlemarObject();
}

// The sending parts: the character of link A goes to the goal, walking in
// normal mode and put there at once in skip mode. With wait the action waits
// until the character stands; a walk already started (the part's started
// flag, kept in savegames) is only waited for, not sent again.
void SendCharacter(TActionRun& run, const TPoint& goal, bool wait)
{
  TGCharacter* character = CharacterOf(run, ActionPartLinkA);
  if (character == nullptr)
  {
    // Nothing to wait for; the next part must not find the flag set.
    run.action.SetBool(ActiveActionPartStarted, false, eSetIfChanged);
    return;
  }
  const auto send = [&]
  {
    if (run.IsSkipMode())
      character->SetPoint(CharacterPosition, goal, eSetIfChanged);
    else
      character->SetPoint(CharacterDestination, goal, eSetIfChanged);
    return character->IsWalking();
  };
  if (!wait)
  {
    send();
    return;
  }
  run.WaitForEffect(send, [&] { return character->IsWalking(); });
}

void SendCharacterToObject(TActionRun& run, bool wait)
{
  const TBrindlemarObject object = run.Part().GetLink(ActionPartLinkB);
  if (object.IsInvalid())
  {
    wxLogWarning("An action part of action '%s' (data id: %d) sends a character to no object.",
                 run.action.GetDefinition().GetName(), run.action.GetDataId());
    run.action.SetBool(ActiveActionPartStarted, false, eSetIfChanged);
    return;
  }
  SendCharacter(run, object.GetPoint(ObjectCharacterPosition), wait);
}

} // namespace

// ---- The current character ----

void RunChangeCharacter(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject character = part.GetLink(ActionPartLinkA);
  if (run.IsSkipMode())
  {
    if (run.context != nullptr)
    {
      run.context->character = character;
      run.context->scene = CharacterRowOf(run, ActionPartLinkA).GetLink(CharacterCurrentScene);
    }
    return;
  }
  TGameControl* control = GetGameControl();
  // While a text or a dialog blocks input the change is dropped, not
  // delayed.
  if (control == nullptr || !control->IsInputFree())
    return;
  control->SetCurrentCharacter(character, part.GetInt(ActionPartIntA) != 0, TBrindlemarObject());
}

// ---- Walking and waiting ----

void RunSendCharacterToObject(TActionRun& run)
{
  SendCharacterToObject(run, run.Part().GetInt(ActionPartIntA) != 0);
}

void RunSendCharacterToObjectAndWait(TActionRun& run)
{
  SendCharacterToObject(run, true);
}

void RunSendCharacterToPosition(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  SendCharacter(run, {part.GetInt(ActionPartIntA), part.GetInt(ActionPartIntB)},
                part.GetInt(ActionPartIntC) != 0);
}

void RunWaitForCharacter(TActionRun& run)
{
  if (run.IsSkipMode())
    return;
  if (const TGCharacter* character = CharacterOf(run, ActionPartLinkA);
      character != nullptr && character->IsWalking())
    run.stop = true;
}

void RunStopCharacter(TActionRun& run)
{
  if (TGCharacter* character = CharacterOf(run, ActionPartLinkA))
    character->StopWalking(true);
}

// ---- Placing ----

void RunPlaceCharacterAtObject(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject object = part.GetLink(ActionPartLinkB);
  int direction = part.GetInt(ActionPartIntA);
  if (direction == -1)
    direction = object.GetInt(ObjectCharacterDirection);
  if (THScene* scene = ShownScene())
    scene->SetCharacterToObject(LinkOrCurrentCharacter(run, ActionPartLinkA), object, direction);
}

void RunSetCharacterPosition(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  THScene* shown = ShownScene();
  if (shown == nullptr)
    return;
  TBrindlemarObject scene = part.GetLink(ActionPartLinkB);
  if (scene.IsInvalid())
    scene = *shown;
  shown->SetCharacterToScene(LinkOrCurrentCharacter(run, ActionPartLinkA), scene,
                             {part.GetInt(ActionPartIntA), part.GetInt(ActionPartIntB)});
}

// ---- Appearance ----

void RunChangeOutfit(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject outfit = part.GetLink(ActionPartLinkA);
  if (outfit.IsInvalid())
    return;
  TBrindlemarObject owner = outfit.GetParent();
  if (owner.IsInvalid() || owner.GetTableId() != eCharacters)
  {
    wxLogWarning("Action part CHANGE_OUTFIT of action '%s' (data id: %d) names no outfit of a character.",
                 run.action.GetDefinition().GetName(), run.action.GetDataId());
    return;
  }
  TGameControl* control = GetGameControl();
  TGCharacter* character = control != nullptr ? control->FindCharacter(owner) : nullptr;
  // Keeping the old outfit's animations loaded makes switching back fast.
  const bool keepLoaded = part.GetInt(ActionPartIntA) != 0;
  if (character != nullptr && keepLoaded)
    character->SetUnloadOnOutfitSwitch(false);
  owner.SetLinkIfChanged(CharacterOutfit, outfit);
  if (character != nullptr)
    character->SetUnloadOnOutfitSwitch(true);
}

void RunSetCharacterDirection(TActionRun& run)
{
  TBrindlemarObject character = LinkOrCurrentCharacter(run, ActionPartLinkA);
  // A walking character keeps the direction of its walk.
  if (character.IsInvalid() || character.GetInt(CharacterWalkState) != WALK_STATE_STANDING)
    return;
  character.SetInt(CharacterDirection, run.Part().GetInt(ActionPartIntA), eSetIfChanged);
}

void RunSetCharacterSpeed(TActionRun& run)
{
  TBrindlemarObject outfit = LinkOrCurrentCharacter(run, ActionPartLinkA).GetLink(CharacterOutfit);
  if (!outfit.IsInvalid())
    outfit.SetInt(OutfitSpeed, run.Part().GetInt(ActionPartIntA), eSetIfChanged);
}

void RunSetStepSound(TActionRun& run)
{
  TBrindlemarObject character = LinkOrCurrentCharacter(run, ActionPartLinkA);
  if (!character.IsInvalid())
    character.SetPath(CharacterStepSound, run.Part().GetPath(ActionPartPath), eSetIfChanged);
}

void RunSetCharacterFont(TActionRun& run)
{
  TBrindlemarObject character = LinkOrCurrentCharacter(run, ActionPartLinkB);
  if (!character.IsInvalid())
    character.SetLinkIfChanged(CharacterTextFont, run.Part().GetLink(ActionPartLinkA));
}

void RunSetCharacterAnimationIndex(TActionRun& run)
{
  TBrindlemarObject character = LinkOrCurrentCharacter(run, ActionPartLinkA);
  if (!character.IsInvalid())
    character.SetInt(CharacterAnimationVariant, run.Part().GetInt(ActionPartIntA), eSetIfChanged);
}

void RunShowHideCharacter(TActionRun& run)
{
  TBrindlemarObject character = LinkOrCurrentCharacter(run, ActionPartLinkA);
  if (!character.IsInvalid())
    character.SetBool(CharacterActive, run.Part().GetInt(ActionPartIntA) != 1, eSetIfChanged);
}

void RunSetCharacterVisibility(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  TBrindlemarObject character = LinkOrCurrentCharacter(run, ActionPartLinkA);
  if (character.IsInvalid())
    return;
  const int visibility = ValueOrInt(part, ActionPartLinkB, ActionPartIntA);
  character.SetInt(CharacterFadeTime, part.GetInt(ActionPartIntB), eSetIfChangedQuietly);
  // The character's listener starts the fade.
  character.SetInt(CharacterTargetVisibility, visibility, eSetIfChanged);
}

// ---- Comments ----

void RunSetCharacterCommentSet(TActionRun& run)
{
  const TBrindlemarObject commentSet = run.Part().GetLink(ActionPartLinkA);
  if (commentSet.IsInvalid())
    return;
  TBrindlemarObject character = LinkOrCurrentCharacter(run, ActionPartLinkB);
  if (!character.IsInvalid())
    character.SetLinkIfChanged(CharacterCommentSet, commentSet);
}

// ---- Following ----

void RunFollowCharacter(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject other = LinkOrCurrentCharacter(run, ActionPartLinkA);
  const TBrindlemarObject current = GameRow(run).GetLink(GameCurrentCharacter);
  const bool currentFollows = part.GetInt(ActionPartIntA) == 1;
  TBrindlemarObject follower = currentFollows ? current : other;
  const TBrindlemarObject followed = currentFollows ? other : current;
  if (follower.IsInvalid() || followed.IsInvalid())
    return;
  // A character that followed itself would count as arrived in every frame
  // and start its arrival action again and again.
  if (follower == followed)
  {
    wxLogWarning("Action part FOLLOW_CHARACTER of action '%s' (data id: %d) was not executed because "
                 "character '%s' (id: %d) cannot follow itself.",
                 run.action.GetDefinition().GetName(), run.action.GetDataId(), follower.GetName(),
                 follower.GetObjectId());
    return;
  }
  // The distance and the arrival action are in place when the new target
  // starts the follow.
  follower.SetInt(CharacterFollowDistance, part.GetInt(ActionPartIntB), eSetIfChanged);
  follower.SetLinkIfChanged(CharacterArrivalAction, part.GetLink(ActionPartLinkB));
  follower.SetLinkIfChanged(CharacterFollowTarget, followed);
}

void RunStopFollowing(TActionRun& run)
{
  TBrindlemarObject character = CharacterRowOf(run, ActionPartLinkA);
  if (!character.IsInvalid())
    character.SetLinkIfChanged(CharacterFollowTarget, TBrindlemarObject());
}

// ---- Graphics ----

void RunPreloadUnloadCharacter(TActionRun& run)
{
  TGCharacter* character = CharacterOf(run, ActionPartLinkA);
  const THScene* shown = ShownScene();
  if (character == nullptr || shown == nullptr)
    return;
  // The animations of a character in the shown scene are in use.
  if (character->GetLink(CharacterCurrentScene) == *shown)
  {
    if (IsActionTraceOn())
      wxLogWarning("'Preload/Unload character' action part of action '%s' (data id: %d) was not executed "
                   "because character '%s' (id: %d) is on current scene.",
                   run.action.GetDefinition().GetName(), run.action.GetDataId(), character->GetName(),
                   character->GetObjectId());
    return;
  }
  if (run.Part().GetInt(ActionPartIntA) != 0)
    character->UnloadOutfitAnimations();
  else if (!run.IsSkipMode())
    character->PreloadOutfitAnimations();
}
