// The action parts that move items between characters and the cursor: giving
// and taking one item, emptying a character's items, handing all of them to
// another character, and choosing the used item. They act the same in
// normal and skip mode. A part whose character is empty only touches the
// cursor target.
#include "app/game_control.h"
#include "data/brindlemar.h"
#include "data/field_ids.h"
#include "data/tt_character.h"
#include "game/action_part_handlers.h"
#include "game/character.h"
#include "game/g_action.h"
#include "scene/cursor_target.h"

namespace
{

// Link L of the part, or the game's current character when it is empty.
TBrindlemarObject LinkOrCurrentCharacter(const TActionRun& run, int linkField)
{
  TBrindlemarObject character = run.Part().GetLink(linkField);
  if (character.IsInvalid())
  {
    if (TBrindlemar* data = run.action.GetContainer())
      character = data->GetGameObject().GetLink(GameCurrentCharacter);
  }
  return character;
}

// The row of the run-time character of link L, or of the current character
// when link L names none in play; empty without either.
TBrindlemarObject CharacterOf(const TActionRun& run, int linkField)
{
  TGameControl* control = GetGameControl();
  const TGCharacter* character =
      control != nullptr ? control->FindCharacterOrCurrent(run.Part().GetLink(linkField)) : nullptr;
  return character != nullptr ? TBrindlemarObject(*character) : TBrindlemarObject();
}

} // namespace

void RunAddRemoveItem(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject item = part.GetLink(ActionPartLinkA);
  TBrindlemarObject character = LinkOrCurrentCharacter(run, ActionPartLinkB);
  if (part.GetInt(ActionPartIntA) == 0)
  {
    if (!character.IsInvalid())
      TTCharacter(character).AddItem(item, part.GetInt(ActionPartIntB) != 0);
    return;
  }
  // An item that is the used item (perhaps held as the cursor) is released
  // first.
  if (TGameControl* control = GetGameControl())
    control->GetCursorTarget().ReleaseItem(item);
  if (!character.IsInvalid())
    TTCharacter(character).RemoveItem(item);
}

void RunRemoveAllItems(TActionRun& run)
{
  TBrindlemarObject character = LinkOrCurrentCharacter(run, ActionPartLinkA);
  if (TGameControl* control = GetGameControl())
    control->GetCursorTarget().DropUsedItem(false);
  if (!character.IsInvalid() && character.GetListSize(CharacterItems) != 0)
    character.SetLinkList(CharacterItems, TBrindlemarObjectList(), true);
}

void RunAddItemsOfCharacter(TActionRun& run)
{
  GiveAllItems(CharacterOf(run, ActionPartLinkA), CharacterOf(run, ActionPartLinkB));
}

void RunSetUsedItem(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  if (TGameControl* control = GetGameControl())
    control->GetCursorTarget().SetUsedItem(part.GetLink(ActionPartLinkA), part.GetInt(ActionPartIntA) == 1);
}
