// The game control's input: mouse moves find the panel and the object under
// the cursor, clicks skip texts, choose dialog lines, start the game's
// click actions, walk the current character or become interactions of the
// cursor target, and keys go to the console, skip cutscenes or start the
// actions bound to them.
//
// Input is gated: while the cursor is hidden (a blocking text runs or the
// interaction is disabled) a click only skips the text; while a cutscene
// runs only Escape does something, unless the game lets texts be skipped
// then.
#include "app/game_control.h"

#include "app/cursor_control.h"
#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/tt_interface.h"
#include "game/character.h"
#include "game/running_actions.h"
#include "scene/interface.h"
#include "scene/text.h"

#include <algorithm>
#include <cstdint>

namespace
{

// The key code of Escape.
constexpr int KEY_ESCAPE = 27;

// Right-click kinds (game field 304).
enum TRightClickKind
{
  RIGHT_CLICK_DEFAULT_COMMAND = 1,
  RIGHT_CLICK_NEXT_COMMAND = 2,
  RIGHT_CLICK_ACTION_ONLY = 3,
  RIGHT_CLICK_ACTION_THEN_CLICK = 4,
};

// Kinds of the double-click, long-press and hold actions (game fields 378,
// 380, 385, 562): 3 the action replaces the click, 4 the action runs and
// the click goes on.
constexpr int CLICK_ACTION_ONLY = 3;
constexpr int CLICK_ACTION_THEN_CLICK = 4;

// Values of GameBlockInteraction and the character animation kinds they
// block.
constexpr int BLOCK_PART_ANIMATIONS = 1;
constexpr int BLOCK_PART_AND_IDLE_ANIMATIONS = 2;
constexpr int ANIMATION_KIND_PART = 4;
constexpr int ANIMATION_KIND_IDLE = 5;

// The key a binding is looked up by: the Unicode character as a signed
// 16-bit value when there is one, else the key code.
int KeyOf(int unicode, int symbol)
{
  return unicode != 0 ? int(int16_t(unicode)) : symbol;
}

} // namespace

void TGameControl::OnMouseMove(const TPoint& position)
{
  if (TCursorControl* cursor = GetCursorControl(); cursor != nullptr)
  {
    cursor->SetPosition(position);
    if (!cursor->IsVisible())
      return;
  }
  if (!fDialog.IsInvalid())
  {
    fDialog.UpdateHover(position);
    return;
  }
  fLastMouse = position;
  std::unique_ptr<std::vector<TBrindlemarObject>> old = std::move(fEnteredInterfaces);
  fEnteredInterfaces = std::make_unique<std::vector<TBrindlemarObject>>();
  if (fGameData == nullptr)
    return;
  const TBrindlemarObject game = fGameData->GetGameObject();

  if (!game.GetBool(GameInterfacesHidden) &&
      (!game.GetBool(GameHideInterfacesInMenus) || !fScene.GetBool(SceneIsMenu)))
  {
    // A copy: an enter event may start an action, and the panels must not
    // change under the walk.
    const std::vector<TPaintControl*> shown = GetShownInterfaces();
    for (TPaintControl* control : shown)
    {
      auto* panel = static_cast<THInterface*>(control);
      if (!panel->HitTest(position))
        continue;
      const bool first = fEnteredInterfaces->empty();
      fEnteredInterfaces->push_back(*panel);
      if (first)
        GetCursorTarget().SetObjectUnderCursor(panel->FindObjectAt(position));
    }
  }
  if (fEnteredInterfaces->empty())
    GetCursorTarget().SetObjectUnderCursor(fScene.FindObjectAt(position));

  for (const TBrindlemarObject& panel : *old)
    if (std::find(fEnteredInterfaces->begin(), fEnteredInterfaces->end(), panel) == fEnteredInterfaces->end())
      StartAction(panel.GetLink(InterfaceLink388));
}

void TGameControl::OnMouseUp(const TPoint& position, int buttonKind)
{
  if (TCursorControl* cursor = GetCursorControl(); cursor != nullptr && !cursor->IsVisible())
  {
    SkipText();
    return;
  }
  if (!fDialog.IsInvalid())
  {
    fDialog.ChoosePart();
    return;
  }
  if (fGameData == nullptr)
    return;
  const TBrindlemarObject game = fGameData->GetGameObject();

  // Clicks wait while the current character plays an animation an action
  // part started (and, with 2, a random idle animation).
  const int block = game.GetInt(GameBlockInteraction);
  const int animationKind =
      fCurrentCharacter != nullptr ? fCurrentCharacter->GetInt(CharacterAnimationKind) : -1;
  if ((block == BLOCK_PART_AND_IDLE_ANIMATIONS &&
       (animationKind == ANIMATION_KIND_PART || animationKind == ANIMATION_KIND_IDLE)) ||
      (block == BLOCK_PART_ANIMATIONS && animationKind == ANIMATION_KIND_PART))
    return;

  switch (buttonKind)
  {
  case MOUSE_BUTTON_LEFT:
    if (game.GetInt(GameLeftClickActionKind) == CLICK_ACTION_THEN_CLICK)
      StartAction(game.GetLink(GameLeftClickAction));
    break;
  case MOUSE_BUTTON_RIGHT:
    if (GetCursorControl() != nullptr && GetCursorControl()->HasHeldItem())
    {
      GetCursorTarget().DropUsedItem(true);
      return;
    }
    if (HandleRightClick())
      return;
    break;
  case MOUSE_BUTTON_DOUBLE_CLICK:
  {
    const int kind = game.GetInt(GameDoubleClickKind);
    if (kind == CLICK_ACTION_ONLY || kind == CLICK_ACTION_THEN_CLICK)
      StartAction(game.GetLink(GameDoubleClickAction));
    if (kind == CLICK_ACTION_ONLY)
      return;
    break;
  }
  case MOUSE_BUTTON_HOLD:
  {
    const int kind = game.GetInt(GameLongPressKind);
    const TBrindlemarObject action = game.GetLink(GameLongPressAction);
    if ((kind == CLICK_ACTION_ONLY || kind == CLICK_ACTION_THEN_CLICK) && !action.IsInvalid())
      StartAction(action);
    if (kind == CLICK_ACTION_ONLY)
      return;
    break;
  }
  default:
    break;
  }

  if (fScene.IsMenuShown() && buttonKind != MOUSE_BUTTON_RIGHT)
    fScene.SelectSavegameAt(position);

  TCursorTarget& target = GetCursorTarget();
  const bool noPanel = fEnteredInterfaces->empty();
  // The character walks only within the scene that is shown.
  const auto walkThere = [&]()
  {
    if (IsInShownScene(fCurrentCharacter))
      fCurrentCharacter->SetPoint(CharacterDestination, fScene.ScreenToContent(position), eSetIfChanged);
  };
  if (target.IsEmpty() && noPanel)
    walkThere();
  if (noPanel && target.IsWalkClick())
    walkThere();
  else
    target.SendInteraction(InteractionKindFromMouseKind(buttonKind));
}

bool TGameControl::HandleRightClick()
{
  if (fGameData == nullptr)
    return false;
  const TBrindlemarObject game = fGameData->GetGameObject();
  switch (game.GetInt(GameRightClickKind))
  {
  case RIGHT_CLICK_DEFAULT_COMMAND:
    if (!fScene.IsMenuShown())
    {
      TBrindlemarObject panel = game.GetLink(GameActiveCommand).GetParent();
      if (!panel.IsInvalid())
        panel.SetLinkIfChanged(InterfaceActiveCommand, panel.GetLink(InterfaceDefaultCommand));
    }
    return true;
  case RIGHT_CLICK_NEXT_COMMAND:
    if (!fScene.IsMenuShown())
    {
      const TBrindlemarObject panel = game.GetLink(GameActiveCommand).GetParent();
      if (!panel.IsInvalid())
        TTInterface(panel).SelectNextCommand();
    }
    return true;
  case RIGHT_CLICK_ACTION_ONLY:
    StartAction(game.GetLink(GameRightClickAction));
    return true;
  case RIGHT_CLICK_ACTION_THEN_CLICK:
    StartAction(game.GetLink(GameRightClickAction));
    return false;
  default:
    return false;
  }
}

void TGameControl::OnMouseHold(const TPoint&)
{
  if (GetCursorControl() != nullptr && !GetCursorControl()->IsVisible())
    return;
  if (fGameData == nullptr)
    return;
  const TBrindlemarObject game = fGameData->GetGameObject();
  if (game.GetInt(GameHoldActionKind) == CLICK_ACTION_THEN_CLICK)
    StartAction(game.GetLink(GameHoldAction));
}

void TGameControl::SkipText()
{
  if (fGameData == nullptr || fBlockingText == nullptr || !fBlockingText->IsRunning())
    return;
  const TBrindlemarObject game = fGameData->GetGameObject();
  if (game.GetBool(GameInteractionDisabled) && !game.GetBool(GameSkipTextsWhenDisabled))
    return;
  fBlockingText->NextPart();
  if (!fBlockingText->IsRunning())
    EndCurrentText();
}

void TGameControl::OnKey(int unicode, int symbol, int modifiers)
{
  if (fScene.IsChangingScene())
    return;
  if (fConsole.HandleKey(unicode, symbol, modifiers))
    return;
  if (fGameData == nullptr)
    return;
  const TBrindlemarObject game = fGameData->GetGameObject();

  bool blocked = game.GetBool(GameInteractionDisabled);
  if (!game.GetLink(GameCutsceneAction).IsInvalid())
  {
    if (symbol == KEY_ESCAPE)
    {
      SkipCutscene();
      return;
    }
    blocked = true;
  }
  if (!blocked)
  {
    RunKeyBinding(unicode, symbol, modifiers);
    return;
  }
  // While blocked, only a binding that skips texts or fades the markers
  // out may start, and only while a blocking text runs.
  if (!game.GetBool(GameSkipTextsWhenDisabled))
    return;
  const int key = KeyOf(unicode, symbol);
  const auto binding = std::find_if(fKeyBindings.begin(), fKeyBindings.end(),
                                    [key](const TKeyBinding& entry) { return entry.keyCode == key; });
  if (binding != fKeyBindings.end() && binding->usableWhileTexts && fBlockingText != nullptr &&
      fBlockingText->IsRunning())
    StartAction(binding->action);
}

void TGameControl::RunKeyBinding(int unicode, int symbol, int)
{
  const int key = KeyOf(unicode, symbol);
  // Of bindings with equal keys only the first is ever found.
  const auto binding = std::find_if(fKeyBindings.begin(), fKeyBindings.end(),
                                    [key](const TKeyBinding& entry) { return entry.keyCode == key; });
  if (binding == fKeyBindings.end())
    return;
  const bool textRuns = fBlockingText != nullptr && fBlockingText->IsRunning();
  const bool dialogAllows =
      fDialog.IsInvalid() ||
      (fGameData != nullptr && fGameData->GetGameObject().GetBool(GameKeysDuringDialogs));
  if (binding->usableWhileTexts || (dialogAllows && !textRuns))
    StartAction(binding->action);
}
