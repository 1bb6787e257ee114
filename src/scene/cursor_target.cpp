/*
 * Implements the cursor target on top of the game object that the game control holds. Each method
 * reads or writes link, bool and int fields of that object, and events reach managed objects
 * through HandleInteraction. GameObject gives an empty handle when there is no game control or
 * game data, and the writing methods then return early. StoreInteraction copies the live
 * interaction into the stored fields, and OnCharacterArrived replays it through
 * RunStoredInteraction.
 */
#include "scene/cursor_target.h"

#include "app/cursor_control.h"
#include "app/game_control.h"
#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_button.h"
#include "data/tt_object.h"
#include "game/character.h"
#include "scene/interaction_event.h"
#include "scene/managed_object.h"
#include "scene/scene.h"

namespace
{

// Button kinds (Buttons field 297) the cursor target tells apart.
constexpr int BUTTON_KIND_ITEM_SLOT = 0;

// Target kinds of a command (Buttons field 336).
enum TCommandTargetKind
{
  TARGET_OBJECTS_AND_CHARACTERS = 0,
  TARGET_CHARACTERS = 1,
  TARGET_OBJECTS = 2,
};

// The game object of the running game; empty without one.
TBrindlemarObject GameObject()
{
  TGameControl* control = GetGameControl();
  if (control == nullptr || control->GetGameData() == nullptr)
    return TBrindlemarObject();
  return control->GetGameData()->GetGameObject();
}

// Sets a link field to the target, or clears it for an empty target.
void SetOrClearLink(TBrindlemarObject& object, int fieldId, const TBrindlemarObject& target, bool notify)
{
  if (target.IsInvalid())
    object.ClearLink(fieldId, notify);
  else
    object.SetLink(fieldId, target, notify);
}

// Field 687 names the object's data object, or nothing (notified either
// way).
void RecordObjectUnderCursor(const TManagedObject* object)
{
  // A null object clears field 687. An object without a data object also clears it, through
  // SetOrClearLink.
  TBrindlemarObject game = GameObject();
  if (game.IsInvalid())
    return;
  if (object != nullptr)
    SetOrClearLink(game, GameObjectUnderCursor, *object, true);
  else
    game.ClearLink(GameObjectUnderCursor, true);
}

TCursorControl* CursorControl()
{
  TGameControl* control = GetGameControl();
  return control != nullptr ? control->GetCursorControl() : nullptr;
}

} // namespace

TGCharacter* TCursorTarget::GetActingCharacter() const
{
  TGameControl* control = GetGameControl();
  if (control == nullptr)
    return nullptr;
  TGCharacter* character = control->GetCurrentCharacter();
  const TBrindlemarObject& scene = control->GetScene();
  // A current character standing in another scene gives null, so events are then built without an
  // acting character.
  if (character == nullptr || scene.IsInvalid() || !(character->GetLink(CharacterCurrentScene) == scene))
    return nullptr;
  return character;
}

TBrindlemarObject TCursorTarget::GetActiveCommand() const
{
  return GameObject().GetLink(GameActiveCommand);
}

// ---- Delivering interactions ----

void TCursorTarget::SendInteraction(int kind)
{
  // The event carries the live fields 610, 686 and 730, not the stored ones.
  if (fObjectUnderCursor == nullptr)
    return;
  const TBrindlemarObject game = GameObject();
  const TInteractionEvent event(kind, game.GetLink(GameActiveCommand), game.GetLink(GameUsedItem),
                                game.GetBool(GameItemInUse), GetActingCharacter());
  fObjectUnderCursor->HandleInteraction(event);
}

void TCursorTarget::StoreInteraction(int kind)
{
  TBrindlemarObject game = GameObject();
  if (game.IsInvalid())
    return;
  SetOrClearLink(game, GameStoredCommand, game.GetLink(GameActiveCommand), true);
  SetOrClearLink(game, GameStoredItem, game.GetLink(GameUsedItem), true);
  game.SetBool(GameStoredItemInUse, game.GetBool(GameItemInUse), eSetIfChangedQuietly);
  game.SetInt(GameStoredEventKind, kind, eSetIfChangedQuietly);
}

void TCursorTarget::RunStoredInteraction(TManagedObject* object)
{
  if (object == nullptr)
    return;
  const TBrindlemarObject game = GameObject();
  // Built from the stored fields rather than the live ones, so a change to the active command or
  // item after StoreInteraction does not alter the replay.
  const TInteractionEvent event(game.GetInt(GameStoredEventKind), game.GetLink(GameStoredCommand),
                                game.GetLink(GameStoredItem), game.GetBool(GameStoredItemInUse),
                                GetActingCharacter());
  object->HandleInteraction(event);
}

void TCursorTarget::OnCharacterArrived(const TBrindlemarObject& character,
                                       const TBrindlemarObject& destination)
{
  TGCharacter* acting = GetActingCharacter();
  // Arrivals of other characters are ignored. So is any arrival while the current character is not
  // in the shown scene.
  if (acting == nullptr || !(*acting == character))
    return;
  // GetGameControl needs no check here: a non-null acting character can only come from an existing
  // control. RunStoredInteraction ignores a null result from FindObject.
  RunStoredInteraction(GetGameControl()->GetScene().FindObject(destination));
}

// ---- The object under the cursor and the saved object ----

void TCursorTarget::SetObjectUnderCursor(TManagedObject* object)
{
  if (object == fObjectUnderCursor)
    return;
  // The acting character is taken once, before either event, so the leave and enter events name
  // the same character.
  TGCharacter* acting = GetActingCharacter();
  if (fObjectUnderCursor != nullptr)
    fObjectUnderCursor->HandleInteraction(TInteractionEvent(INTERACTION_CURSOR_LEAVES, TBrindlemarObject(),
                                                            TBrindlemarObject(), false, acting));
  if (object != nullptr)
    object->HandleInteraction(TInteractionEvent(INTERACTION_CURSOR_ENTERS, TBrindlemarObject(),
                                                TBrindlemarObject(), false, acting));
  // An enter event may have changed the scene; the object is recorded
  // all the same, and the scene's activation resets the interaction.
  fObjectUnderCursor = object;
  RecordObjectUnderCursor(object);
}

void TCursorTarget::Clear()
{
  fObjectUnderCursor = nullptr;
  RecordObjectUnderCursor(nullptr);
}

void TCursorTarget::ForgetObject(const TBrindlemarObject& object)
{
  // Data objects are compared, not pointers, because the caller passes the data object of the
  // managed object being deleted.
  if (fObjectUnderCursor != nullptr && *fObjectUnderCursor == object)
  {
    fObjectUnderCursor = nullptr;
    RecordObjectUnderCursor(nullptr);
  }
  // The saved object may be the same managed object (an item a panel
  // deletes): it must not stay behind as a dangling reference. Field 486
  // goes with it, silently as SaveObject writes it.
  if (fSavedObject != nullptr && *fSavedObject == object)
  {
    fSavedObject = nullptr;
    TBrindlemarObject game = GameObject();
    if (!game.IsInvalid())
      game.ClearLink(GameSavedObject, false);
  }
}

bool TCursorTarget::IsEmpty() const
{
  // An object whose data object is invalid counts as empty even though the pointer is set.
  return fObjectUnderCursor == nullptr || fObjectUnderCursor->IsInvalid();
}

bool TCursorTarget::HasActiveTarget() const
{
  if (fObjectUnderCursor == nullptr)
    return false;
  // Only item slots lack the active look. Other buttons and scene objects have it.
  return !(fObjectUnderCursor->GetTableId() == eButtons &&
           fObjectUnderCursor->GetInt(ButtonType) == BUTTON_KIND_ITEM_SLOT);
}

bool TCursorTarget::IsWalkClick() const
{
  if (fObjectUnderCursor == nullptr || !fObjectUnderCursor->AllowsWalkTo())
    return false;
  const TBrindlemarObject game = GameObject();
  // An item held as the cursor (730) prevents a walk click whatever the command is.
  return TTButton(game.GetLink(GameActiveCommand)).IsDefaultCommand() && !game.GetBool(GameItemInUse);
}

TBrindlemarObject TCursorTarget::GetObject() const
{
  if (fObjectUnderCursor == nullptr)
    return TBrindlemarObject();
  return *fObjectUnderCursor;
}

void TCursorTarget::SaveObject()
{
  // A null object under the cursor makes the saved object null and clears field 486 through
  // SetOrClearLink.
  fSavedObject = fObjectUnderCursor;
  TBrindlemarObject game = GameObject();
  if (!game.IsInvalid())
    SetOrClearLink(game, GameSavedObject, GetObject(), false);
}

void TCursorTarget::RestoreSavedObject()
{
  // The pointer is reset first, so an empty field 486, a missing control or a failed lookup leaves
  // no stale pointer.
  fSavedObject = nullptr;
  TGameControl* control = GetGameControl();
  const TBrindlemarObject saved = GameObject().GetLink(GameSavedObject);
  if (control != nullptr && !saved.IsInvalid())
    fSavedObject = control->FindManagedObject(saved);
}

void TCursorTarget::RestoreObjectUnderCursor()
{
  // No leave event is sent when the saved object is the one under the cursor, since it stays. The
  // saved object is kept, and a null saved object makes the click go nowhere.
  if (fObjectUnderCursor != nullptr && (fSavedObject == nullptr || !(*fSavedObject == *fObjectUnderCursor)))
    fObjectUnderCursor->HandleInteraction(TInteractionEvent(
        INTERACTION_CURSOR_LEAVES, TBrindlemarObject(), TBrindlemarObject(), false, GetActingCharacter()));
  fObjectUnderCursor = fSavedObject;
  RecordObjectUnderCursor(fObjectUnderCursor);
  SendInteraction(INTERACTION_LEFT_CLICK);
}

// ---- The used item ----

void TCursorTarget::SetUsedItem(const TBrindlemarObject& item, bool held)
{
  TBrindlemarObject game = GameObject();
  if (game.IsInvalid())
    return;
  SetOrClearLink(game, GameUsedItem, item, true);
  // The flag follows held only for a real item: held together with an empty item gives false.
  game.SetBool(GameItemInUse, held && !item.IsInvalid(), eSetAlways);
  if (TCursorControl* cursor = CursorControl(); cursor != nullptr)
  {
    if (held)
      cursor->SetHeldItem(item);
    else
      cursor->DropHeldItem();
  }
}

void TCursorTarget::ClearUsedItem()
{
  TBrindlemarObject game = GameObject();
  if (game.IsInvalid())
    return;
  game.ClearLink(GameUsedItem, true);
  if (TCursorControl* cursor = CursorControl(); cursor != nullptr)
    cursor->DropHeldItem();
  game.SetBool(GameItemInUse, false, eSetAlways);
}

void TCursorTarget::DropUsedItem(bool keep)
{
  TBrindlemarObject game = GameObject();
  if (game.IsInvalid())
    return;
  const bool held = game.GetBool(GameItemInUse);
  // Cases. keep = false: 686 is cleared. keep = true with 730 set: 686 is cleared and the item
  // dropped. keep = true without 730: nothing changes.
  if (!keep || held)
    game.ClearLink(GameUsedItem, true);
  if (held)
  {
    if (TCursorControl* cursor = CursorControl(); cursor != nullptr)
      cursor->DropHeldItem();
    game.SetBool(GameItemInUse, false, eSetAlways);
  }
}

void TCursorTarget::ReleaseItem(const TBrindlemarObject& item)
{
  TBrindlemarObject game = GameObject();
  // Any item other than the used item leaves every field and the cursor as they are.
  if (game.IsInvalid() || !(game.GetLink(GameUsedItem) == item))
    return;
  game.ClearLink(GameUsedItem, true);
  if (game.GetBool(GameItemInUse))
  {
    if (TCursorControl* cursor = CursorControl(); cursor != nullptr)
      cursor->DropHeldItem();
    game.SetBool(GameItemInUse, false, eSetAlways);
  }
}

// ---- Texts and filters ----

wxString TCursorTarget::BuildActionText() const
{
  TGameControl* control = GetGameControl();
  // There is no text without a game control or while the scene shows a menu.
  if (control == nullptr || control->GetScene().IsMenuShown())
    return wxString();
  const TBrindlemarObject game = GameObject();
  wxString text;
  // While an item is held as the cursor, the command, item and join words are left out, so only
  // the object's name remains. With an empty command name no space is added before the item.
  if (!game.GetBool(GameItemInUse))
  {
    const TTButton command(game.GetLink(GameActiveCommand));
    text = command.GetName();
    if (!text.empty())
      text += " ";
    const TTObject item(game.GetLink(GameUsedItem));
    if (!item.IsInvalid())
      text += item.GetDisplayName() + " " + command.GetJoinText() + " ";
  }
  // A saved object whose data object is invalid falls through to the object under the cursor.
  if (fSavedObject != nullptr && !fSavedObject->IsInvalid())
    text += fSavedObject->GetDisplayName();
  else if (fObjectUnderCursor != nullptr)
    text += fObjectUnderCursor->GetDisplayName();
  return text;
}

void TCursorTarget::BuildTargetFilter(TTargetFilter& filter) const
{
  const TBrindlemarObject command = GetActiveCommand();
  if (command.IsInvalid())
  {
    filter.objects = true;
    filter.characters = false;
    return;
  }
  const int kind = command.GetInt(ButtonTargetKind);
  switch (kind)
  {
  case TARGET_OBJECTS_AND_CHARACTERS:
    filter.objects = true;
    filter.characters = true;
    break;
  case TARGET_CHARACTERS:
    filter.objects = false;
    filter.characters = true;
    break;
  case TARGET_OBJECTS:
    filter.objects = true;
    filter.characters = false;
    break;
  // Unknown kinds return before any field is written, so the filter keeps everything it came with.
  default:
    return;
  }
  // Objects-only commands never touch excludedCharacter. For the other two kinds,
  // GetCurrentCharacter is used rather than GetActingCharacter, so the current character is
  // excluded even when it is outside the shown scene. The field becomes empty when there is no
  // current character.
  if ((kind == TARGET_OBJECTS_AND_CHARACTERS || kind == TARGET_CHARACTERS) &&
      !command.GetBool(ButtonIncludesCurrentCharacter))
  {
    TGameControl* control = GetGameControl();
    TGCharacter* current = control != nullptr ? control->GetCurrentCharacter() : nullptr;
    filter.excludedCharacter = current != nullptr ? TBrindlemarObject(*current) : TBrindlemarObject();
  }
}
