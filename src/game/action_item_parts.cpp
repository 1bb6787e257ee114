// The action parts that move items between characters and the cursor.
#include "app/game_control.h"
#include "data/brindlemar.h"
#include "data/field_ids.h"
#include "data/tt_character.h"
#include "game/action_part_handlers.h"
#include "game/g_action.h"
#include "scene/cursor_target.h"

void RunAddRemoveItem(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject item = part.GetLink(ActionPartLinkA);
  TBrindlemarObject character = part.GetLink(ActionPartLinkB);
  if (character.IsInvalid())
  {
    if (TBrindlemar* data = run.action.GetContainer())
      character = data->GetGameObject().GetLink(GameCurrentCharacter);
  }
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
