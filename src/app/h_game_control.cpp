/*
 * Applies notifying writes of the game object's fields to the control's scene, cursor, player
 * state, interfaces and screen shake. The control listens for field changes on the game object
 * between RegisterFieldObserver and UnregisterFieldObserver; both do nothing without game data or
 * a valid game object. OnFieldChanged ignores the object it is passed and rereads the changed
 * field from the game object.
 */
#include "app/h_game_control.h"

#include "app/cursor_control.h"
#include "app/player.h"
#include "data/brindlemar_game.h"
#include "data/current_language.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "game/character.h"

THGameControl::~THGameControl()
{
  UnregisterFieldObserver();
}

void THGameControl::RegisterFieldObserver()
{
  if (GetGameData() == nullptr)
    return;
  TBrindlemarObject game = GetGameData()->GetGameObject();
  if (!game.IsInvalid())
    game.AddEventHandler(this, CHANGE_KIND_FIELD);
}

void THGameControl::UnregisterFieldObserver()
{
  if (GetGameData() == nullptr)
    return;
  TBrindlemarObject game = GetGameData()->GetGameObject();
  if (!game.IsInvalid())
    game.RemoveEventHandler(this);
}

TBrindlemarGame* THGameControl::ReleaseGameData()
{
  UnregisterFieldObserver();
  return TGameControl::ReleaseGameData();
}

// Fields without a case here are ignored.
void THGameControl::OnFieldChanged(int, int fieldId, TBrindlemarObject*)
{
  if (GetGameData() == nullptr)
    return;
  TBrindlemarObject game = GetGameData()->GetGameObject();
  switch (fieldId)
  {
  case GameScrollSpeed:
    // The field holds thousandths: a value of 250 gives a scroll speed of 0.25.
    fScrollSpeed = float(game.GetInt(GameScrollSpeed)) / 1000.0f;
    break;
  case GameCurrentLanguage:
    SetCurrentLanguage(game.GetLink(GameCurrentLanguage));
    break;
  case GameLongPressTime:
    GetPlayerState().longPressTime = game.GetInt(GameLongPressTime);
    break;
  case GameCurrentCharacter:
    SetCurrentCharacter(game.GetLink(GameCurrentCharacter), true, TBrindlemarObject());
    break;
  case GameCurrentScene:
    GetScene().ShowScene(game.GetLink(GameCurrentScene), true);
    break;
  case GameScrollPosition:
  {
    const TPoint position = game.GetPoint(GameScrollPosition);
    GetScene().SetScrollX(float(position.x));
    GetScene().SetScrollY(float(position.y));
    break;
  }
  case GameScrollTarget:
    // Set quietly, so the flag itself sends no change notice, then the scene is made not
    // scrollable.
    game.SetBool(GameScrollToTarget, true, eSetIfChangedQuietly);
    GetScene().SetScrollable(false);
    break;
  case GameCurrentText:
  case GameInteractionDisabled:
    // Both fields are reread whichever one changed, so the cursor shows only while no text is
    // current and interaction is enabled; during a scene change the visibility is left as it is.
    if (!GetScene().IsChangingScene() && GetCursorControl() != nullptr)
      GetCursorControl()->SetVisible(game.GetLink(GameCurrentText).IsInvalid() &&
                                     !game.GetBool(GameInteractionDisabled));
    break;
  case GameInterfacesHidden:
    ArrangeInterfaces(false, nullptr);
    break;
  case GameSavedObject:
    GetCursorTarget().RestoreSavedObject();
    break;
  case GameActiveCommand:
  {
    const TBrindlemarObject command = game.GetLink(GameActiveCommand);
    TBrindlemarObject panel = command.GetParent();
    // The panel's link is written only when it differs, which keeps an unchanged command from
    // sending another change notice.
    if (!command.IsInvalid() && !panel.IsInvalid() && !(panel.GetLink(InterfaceActiveCommand) == command))
      panel.SetLink(InterfaceActiveCommand, command, true);
    // The cursor is chosen again for every command, an empty one included:
    // no cursor is bound to it, so none is current then.
    if (GetCursorControl() != nullptr)
      GetCursorControl()->SelectCursorKeepState(command.GetObjectId(), false);
    // The used item survives only while an item is in use and the new command has ButtonBool567
    // set.
    if (!game.GetBool(GameItemInUse) || !command.GetBool(ButtonBool567))
      GetCursorTarget().ClearUsedItem();
    break;
  }
  case GameScrollCharacter:
  {
    const TBrindlemarObject character = game.GetLink(GameScrollCharacter);
    SetScrollCharacter(FindCharacterOrCurrent(character));
    CheckScrollToCharacter(character);
    break;
  }
  case GameScreenShaking:
  case GameShakeStrength:
  case GameShakeSpeed:
    // Any of the three fields re-evaluates the shake: a strength or speed change while shaking
    // starts it again with the new values, and turning shaking off stops it.
    if (game.GetBool(GameScreenShaking))
      StartShake(game.GetInt(GameShakeStrength), game.GetInt(GameShakeSpeed));
    else
      StopShake();
    break;
  default:
    break;
  }
}
