// The cursor target: the small piece of state between the mouse and the
// game. It knows the managed object under the cursor, the object an action
// saved, the used item, and the interaction that waits for the character to
// arrive; it turns input into interaction events and delivers them, composes
// the action text shown at the cursor and tells the scene which kinds of
// object the active command may target.
//
// Most of the state lives in fields of the game object, so that a savegame
// keeps it: the active command (610), the used item (686) and whether it is
// held as the cursor (730), the object under the cursor (687), the saved
// object (486) and the stored interaction (483, 484, 485, 615). The two
// object pointers are plain references into the shown scene or the
// interface panels; the game control clears them when it resets the
// interaction, and panels forget the items they delete.
//
// Every operation takes null objects and empty handles: nothing is sent to
// a null object, and an empty handle clears a link field.
#pragma once

#include "data/brindlemar_object.h"
#include "scene/target_filter.h"

#include <wx/string.h>

class TGCharacter;
class TManagedObject;

class TCursorTarget
{
public:
  // The current character when it stands in the shown scene; null
  // otherwise (also without a game control).
  TGCharacter* GetActingCharacter() const;
  // Game field 610.
  TBrindlemarObject GetActiveCommand() const;

  // ---- Delivering interactions ----

  // The object under the cursor, if any, handles an event of the kind with
  // the active command, the used item, its held flag and the acting
  // character.
  void SendInteraction(int kind);
  // Keeps the interaction for the character's arrival: game fields 483 :=
  // active command, 484 := used item (both notified), 485 := item in use
  // and 615 := the kind (both silently).
  void StoreInteraction(int kind);
  // The object handles the stored interaction (fields 615, 483, 484, 485)
  // with the acting character; nothing for null.
  void RunStoredInteraction(TManagedObject* object);
  // A character (a Characters row) reached the destination object (an
  // Objects or Characters row): when it is the acting character, the shown
  // scene's object for the destination handles the stored interaction.
  void OnCharacterArrived(const TBrindlemarObject& character, const TBrindlemarObject& destination);

  // ---- The object under the cursor and the saved object ----

  // After every mouse move with the scene's or panel's hit: the old object
  // gets a leave event before the new one gets an enter event; nothing
  // happens for the same object. Field 687 follows (notified).
  void SetObjectUnderCursor(TManagedObject* object);
  TManagedObject* GetObjectUnderCursor() const { return fObjectUnderCursor; }
  // Forgets the object under the cursor; field 687 cleared (notified).
  void Clear();
  // A panel deletes the managed object of the data object: the object under
  // the cursor and the saved object let go of it when they name it.
  void ForgetObject(const TBrindlemarObject& object);
  // No object under the cursor, or one without a data object.
  bool IsEmpty() const;
  // An object is under the cursor and it is not an item slot (a Buttons
  // row of button kind 0): the cursor shows its active look.
  bool HasActiveTarget() const;
  // The object under the cursor lets the walk pass (AllowsWalkTo), the
  // active command is its interface's default command and no item is held
  // as the cursor: the click walks the character to the clicked point.
  bool IsWalkClick() const;
  // A copy of the data object of the object under the cursor; empty when
  // none.
  TBrindlemarObject GetObject() const;

  // The object under the cursor becomes the saved object; field 486 takes
  // its data object silently.
  void SaveObject();
  TManagedObject* GetSavedObject() const { return fSavedObject; }
  // After a savegame was loaded or field 486 changed: the saved object is
  // the managed object the game control finds for field 486 (null when it
  // is empty or nothing is found).
  void RestoreSavedObject();
  // The saved object becomes the object under the cursor again (leaving the
  // current one when it is another) and receives a left click.
  void RestoreObjectUnderCursor();

  // ---- The used item ----

  // Field 686 := the item, 730 := held and the item is not empty (both
  // notified); a held item becomes the cursor, otherwise a held item is
  // dropped.
  void SetUsedItem(const TBrindlemarObject& item, bool held);
  // Field 686 cleared (notified), the held item dropped, 730 := false
  // (notified).
  void ClearUsedItem();
  // Clears the used item (686, notified) when keep is false or the item is
  // held as the cursor (730); a held item is dropped and 730 becomes false
  // (notified). So keep = true clears only an item held as the cursor.
  void DropUsedItem(bool keep);
  // When the item is the used item: 686 cleared (notified) and a held item
  // dropped (730 := false, notified).
  void ReleaseItem(const TBrindlemarObject& item);

  // ---- Texts and filters ----

  // Command, item, join word and object: "Use key with door". Empty while
  // a menu is shown; only the object's name while an item is held as the
  // cursor; the saved object's name wins over the object under the cursor.
  wxString BuildActionText() const;
  // What the active command may target. Without an active command: objects
  // only. Otherwise by its target kind (Buttons field 336): 0 both, 1
  // characters only, 2 objects only, other kinds leave the filter as it
  // came; for 0 and 1 the current character is excluded unless the command
  // includes it (field 613).
  void BuildTargetFilter(TTargetFilter& filter) const;

private:
  TManagedObject* fObjectUnderCursor = nullptr;
  TManagedObject* fSavedObject = nullptr;
};
