#include "scene/cursor_target.h"

#include "app/cursor_control.h"
#include "app/game_control.h"
#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"

void TCursorTarget::RestoreSavedObject()
{
  fSavedObject = nullptr;
  TGameControl* control = GetGameControl();
  if (control == nullptr || control->GetGameData() == nullptr)
    return;
  const TBrindlemarObject saved = control->GetGameData()->GetGameObject().GetLink(GameSavedObject);
  if (!saved.IsInvalid())
    fSavedObject = control->FindManagedObject(saved);
}

void TCursorTarget::StoreInteraction(int kind)
{
  TGameControl* control = GetGameControl();
  if (control == nullptr || control->GetGameData() == nullptr)
    return;
  TBrindlemarObject game = control->GetGameData()->GetGameObject();
  const TBrindlemarObject command = game.GetLink(GameActiveCommand);
  const TBrindlemarObject item = game.GetLink(GameUsedItem);
  if (command.IsInvalid())
    game.ClearLink(GameStoredCommand, true);
  else
    game.SetLink(GameStoredCommand, command, true);
  if (item.IsInvalid())
    game.ClearLink(GameStoredItem, true);
  else
    game.SetLink(GameStoredItem, item, true);
  game.SetBool(GameStoredItemInUse, game.GetBool(GameItemInUse), eSetIfChangedQuietly);
  game.SetInt(GameStoredEventKind, kind, eSetIfChangedQuietly);
}

void TCursorTarget::DropUsedItem(bool keep)
{
  TGameControl* control = GetGameControl();
  if (control == nullptr || control->GetGameData() == nullptr)
    return;
  TBrindlemarObject game = control->GetGameData()->GetGameObject();
  const bool held = game.GetBool(GameItemInUse);
  if (!keep || held)
    game.ClearLink(GameUsedItem, true);
  if (held)
  {
    if (control->GetCursorControl() != nullptr)
      control->GetCursorControl()->DropHeldItem();
    game.SetBool(GameItemInUse, false, eSetIfChanged);
  }
}

void TCursorTarget::ClearUsedItem()
{
  TGameControl* control = GetGameControl();
  if (control == nullptr || control->GetGameData() == nullptr)
    return;
  TBrindlemarObject game = control->GetGameData()->GetGameObject();
  game.ClearLink(GameUsedItem, true);
  if (control->GetCursorControl() != nullptr)
    control->GetCursorControl()->DropHeldItem();
  game.SetBool(GameItemInUse, false, eSetIfChanged);
}
