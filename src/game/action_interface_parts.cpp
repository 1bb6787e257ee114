// The action parts that steer the player's side of the game: the interface
// panels (shown, hidden, faded, exchanged by class), the active command, the
// cursor and the look of buttons, the saved object under the cursor, the
// switches for input and interfaces, and the animations that actions start,
// stop, wait for, preload and move.
//
// Most of these parts only write fields; the listeners of the game object,
// the panels, the characters and the animation entries react. Interfaces are
// found by their class (InterfaceClassLink), so that a game can exchange the
// panel of a class without the actions naming it. In skip mode (a cutscene
// skip) nothing waits, no animation starts and nothing is preloaded; every
// other part acts as in normal mode.
#include "app/cursor_control.h"
#include "app/game_control.h"
#include "data/brindlemar.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/action_part_handlers.h"
#include "game/action_part_table.h"
#include "game/active_animations.h"
#include "game/character.h"
#include "game/g_action.h"
#include "game/running_actions.h"
#include "game/trace_flags.h"
#include "platform/log.h"
#include "scene/interface.h"
#include "scene/managed_object.h"
#include "scene/scene.h"

#include <cstdint>

namespace
{

// The class's name for the warnings; "Empty" for no class.
wxString ClassName(const TBrindlemarObject& interfaceClass)
{
  if (interfaceClass.IsInvalid())
    return "Empty";
  return interfaceClass.GetString(InterfaceClassName);
}

// The first panel of the list whose class is the class; null when none.
template <class TPanels>
THInterface* FindPanelOfClass(const TPanels& panels, const TBrindlemarObject& interfaceClass)
{
  for (auto* panel : panels)
  {
    auto* interface = static_cast<THInterface*>(panel);
    if (interface->GetLink(InterfaceClassLink) == interfaceClass)
      return interface;
  }
  return nullptr;
}

// The ActiveAnimations row of the animation (an Animations row): empty
// while the animation does not run.
TBrindlemarObject ActiveEntry(const TActionRun& run, const TBrindlemarObject& animation)
{
  TBrindlemarObject entry;
  TBrindlemar* data = run.action.GetContainer();
  if (data != nullptr && !animation.IsInvalid())
    data->GetActiveObject(entry, eActiveAnimations, animation);
  return entry;
}

// Field field of the running animation of link A := int A.
void SetFrameLimit(TActionRun& run, int field)
{
  const TBrindlemarObject& part = run.Part();
  TBrindlemarObject entry = ActiveEntry(run, part.GetLink(ActionPartLinkA));
  if (!entry.IsInvalid())
    entry.SetInt(field, part.GetInt(ActionPartIntA), eSetIfChanged);
}

// Coordinates from the game data wrap around in 32 bits instead of
// overflowing.
int WrapAdd(int a, int b)
{
  return int(uint32_t(a) + uint32_t(b));
}
int WrapSubtract(int a, int b)
{
  return int(uint32_t(a) - uint32_t(b));
}

} // namespace

void RunSetActiveCommand(TActionRun& run)
{
  GameRow(run).SetLinkIfChanged(GameActiveCommand, run.Part().GetLink(ActionPartLinkA));
}

void RunShowHideInterface(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject interfaceClass = part.GetLink(ActionPartLinkA);
  TGameControl* control = GetGameControl();
  TGCharacter* character = control != nullptr ? control->GetCurrentCharacter() : nullptr;
  THInterface* panel =
      character != nullptr ? FindPanelOfClass(character->GetInterfaces(), interfaceClass) : nullptr;
  if (panel == nullptr)
  {
    if (IsActionTraceOn())
    {
      const TBrindlemarObject& definition = run.action.GetDefinition();
      const TBrindlemarObject characterRow =
          character != nullptr ? TBrindlemarObject(*character) : TBrindlemarObject();
      wxLogWarning(
          "Could not find interface with class '%s' for action part SHOW_HIDE_INTERFACE in action '%s' "
          "(data id: %d). Current character is '%s' (id: %d).",
          ClassName(interfaceClass), definition.GetName(), definition.GetObjectId(), characterRow.GetName(),
          characterRow.GetObjectId());
    }
    return;
  }
  switch (part.GetInt(ActionPartIntA))
  {
  case 0:
    panel->SetBool(InterfaceShown, true, eSetIfChanged);
    break;
  case 1:
    panel->SetBool(InterfaceShown, false, eSetIfChanged);
    break;
  case 2:
    panel->SetBool(InterfaceShown, !panel->GetBool(InterfaceShown), eSetIfChanged);
    break;
  default:
    break;
  }
}

void RunFadeInterface(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject interfaceClass = part.GetLink(ActionPartLinkA);
  TGameControl* control = GetGameControl();
  THInterface* panel =
      control != nullptr ? FindPanelOfClass(control->GetShownInterfaces(), interfaceClass) : nullptr;
  if (panel == nullptr)
  {
    if (IsActionTraceOn())
    {
      const TBrindlemarObject& definition = run.action.GetDefinition();
      wxLogWarning("Could not find interface with class '%s' for action part FADE_INTERFACE in action '%s' "
                   "(data id: %d). ",
                   ClassName(interfaceClass), definition.GetName(), definition.GetObjectId());
    }
    return;
  }
  // The duration is in place before the target starts the fade.
  panel->SetInt(InterfaceFadeDuration, part.GetInt(ActionPartIntB), eSetIfChangedQuietly);
  panel->SetInt(InterfaceFadeTarget, part.GetInt(ActionPartIntA), eSetIfChanged);
}

void RunSetInterface(TActionRun& run)
{
  TGameControl* control = GetGameControl();
  TGCharacter* character = control != nullptr ? control->GetCurrentCharacter() : nullptr;
  if (character == nullptr)
    return;
  TBrindlemarObject replacement = run.Part().GetLink(ActionPartLinkA);
  const TBrindlemarObject interfaceClass =
      replacement.IsInvalid() ? TBrindlemarObject() : replacement.GetLink(InterfaceClassLink);

  TBrindlemarObjectList before;
  character->GetLinkList(CharacterInterfaces, 0, before);
  TBrindlemarObjectList after;
  int scrollPosition = -1;
  for (const TBrindlemarObject& interface : before)
  {
    if (interface.GetLink(InterfaceClassLink) == interfaceClass)
      scrollPosition = interface.GetInt(InterfaceScrollPosition);
    else
      after.Add(interface);
  }
  if (!replacement.IsInvalid())
    after.Add(replacement);

  // Setter mode 1: the character rebuilds its panels only for a new list.
  bool same = before.size() == after.size();
  for (size_t i = 0; same && i < before.size(); ++i)
    same = before[i] == after[i];
  if (!same)
    character->SetLinkList(CharacterInterfaces, after, true);
  if (replacement.IsInvalid())
    return;

  // The new panel already shows the character's items (the character gives
  // them to a panel that joins his list) when it takes the scroll position
  // over: a panel brings its scroll position into its item list, so a panel
  // without items yet would drop the position.
  if (scrollPosition >= 0)
    replacement.SetInt(InterfaceScrollPosition, scrollPosition, eSetIfChanged);
}

void RunSetCursor(TActionRun& run)
{
  TGameControl* control = GetGameControl();
  TCursorControl* cursor = control != nullptr ? control->GetCursorControl() : nullptr;
  if (cursor == nullptr)
    return;
  const TBrindlemarObject chosen = run.Part().GetLink(ActionPartLinkA);
  if (!chosen.IsInvalid())
  {
    cursor->SelectCursorKeepState(chosen.GetObjectId(), true);
    return;
  }
  THScene& scene = control->GetScene();
  if (scene.IsMenuShown())
  {
    cursor->SelectCursorKeepState(scene.GetLink(SceneMenuCursor).GetObjectId(), true);
    return;
  }
  const TBrindlemarObject command = GameRow(run).GetLink(GameActiveCommand);
  if (!command.IsInvalid())
    cursor->SelectCursorKeepState(command.GetObjectId(), false);
}

void RunSetButtonActive(TActionRun& run)
{
  TGameControl* control = GetGameControl();
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject button = part.GetLink(ActionPartLinkA);
  TManagedObject* object =
      control != nullptr && !button.IsInvalid() ? control->FindManagedObject(button) : nullptr;
  if (object == nullptr)
    return;
  if (part.GetInt(ActionPartIntA) != 0)
  {
    object->SetActive(true);
    return;
  }
  // The active command of a panel is never shown inactive.
  const TBrindlemarObject panel = button.GetParent();
  if (!panel.IsInvalid() && panel.GetTableId() == eInterfaces &&
      panel.GetLink(InterfaceActiveCommand) == button)
    return;
  object->SetActive(false);
}

void RunSaveObjectUnderCursor(TActionRun&)
{
  if (TGameControl* control = GetGameControl())
    control->GetCursorTarget().SaveObject();
}

void RunRestoreObjectUnderCursor(TActionRun&)
{
  if (TGameControl* control = GetGameControl())
    control->GetCursorTarget().RestoreObjectUnderCursor();
}

void RunClearSavedObject(TActionRun& run)
{
  // Quietly: the game control would otherwise look the saved object up
  // again and so drop the cursor target's saved object, which stays.
  GameRow(run).ClearLink(GameSavedObject, false);
}

void RunDisableInteraction(TActionRun& run)
{
  GameRow(run).SetBool(GameInteractionDisabled, run.Part().GetInt(ActionPartIntA) == 1, eSetIfChanged);
}

void RunHideInterfaces(TActionRun& run)
{
  GameRow(run).SetBool(GameInterfacesHidden, run.Part().GetInt(ActionPartIntA) == 1, eSetIfChanged);
}

void RunStartStopAnimation(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject animation = part.GetLink(ActionPartLinkA);
  if (part.GetInt(ActionPartIntA) == 0)
  {
    TGAction& action = run.action;
    if (run.IsSkipMode())
    {
      // Nothing starts. An animation this part started and waits for ends
      // with the skip, and the next waiting part must not find the flag
      // set.
      if (action.GetBool(ActiveActionPartStarted))
      {
        HideAnimationForAllOwners(animation);
        action.SetBool(ActiveActionPartStarted, false, eSetIfChanged);
      }
      return;
    }
    const bool wait = part.GetInt(ActionPartIntC) != 0;
    if (!(wait && action.GetBool(ActiveActionPartStarted)))
    {
      StartAnimation(animation, part.GetInt(ActionPartIntB) == 1);
      if (!wait)
        return;
      action.SetBool(ActiveActionPartStarted, true, eSetIfChanged);
    }
    // The action goes on in the first frame in which the animation has
    // stopped.
    if (IsAnimationRunning(animation))
      run.stop = true;
    else
      action.SetBool(ActiveActionPartStarted, false, eSetIfChanged);
    return;
  }
  if (animation.IsInvalid())
    return;
  if (animation.GetTableId() == eAnimations)
    StopAnimation(animation);
  else if (animation.GetTableId() == eCharacters)
  {
    TGameControl* control = GetGameControl();
    TGCharacter* character = control != nullptr ? control->FindCharacterOrCurrent(animation) : nullptr;
    if (character != nullptr && character->IsPlayingPartAnimation())
      character->StopCurrentAnimation(true);
  }
}

void RunWaitForAnimation(TActionRun& run)
{
  if (!run.IsSkipMode() && IsAnimationRunning(run.Part().GetLink(ActionPartLinkA)))
    run.stop = true;
}

void RunPreloadUnloadAnimation(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject animation = part.GetLink(ActionPartLinkA);
  if (part.GetInt(ActionPartIntA) != 0)
    UnloadAnimation(animation);
  else if (!run.IsSkipMode())
    PreloadAnimation(animation);
}

void RunSetAnimationFirstFrame(TActionRun& run)
{
  SetFrameLimit(run, ActiveAnimationFirstFrame);
}

void RunSetAnimationLastFrame(TActionRun& run)
{
  SetFrameLimit(run, ActiveAnimationLastFrame);
}

void RunSetAnimationPosition(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  TBrindlemarObject animation = part.GetLink(ActionPartLinkA);
  if (animation.IsInvalid())
  {
    // An action of an animation frame moves its own animation.
    const TBrindlemarObject frame = run.action.GetDefinition().GetParent();
    if (!frame.IsInvalid() && frame.GetTableId() == eAnimationFrames)
      animation = frame.GetParent();
  }
  TBrindlemarObject entry = ActiveEntry(run, animation);
  if (entry.IsInvalid())
    return;
  const TPoint offset{part.GetInt(ActionPartIntA), part.GetInt(ActionPartIntB)};
  TPoint position = entry.GetPoint(ActiveAnimationPosition);
  switch (part.GetInt(ActionPartIntC))
  {
  case 0:
    position = offset;
    break;
  case 1:
    position = {WrapAdd(position.x, offset.x), WrapAdd(position.y, offset.y)};
    break;
  case 2:
    position = {WrapSubtract(position.x, offset.x), WrapSubtract(position.y, offset.y)};
    break;
  default:
    break;
  }
  entry.SetPoint(ActiveAnimationPosition, position, eSetIfChanged);
}
