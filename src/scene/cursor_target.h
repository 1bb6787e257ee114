// The cursor target: turns the mouse into interactions. It keeps the
// managed object under the cursor, the object remembered across a savegame
// (game field 486) and the used item. For now it keeps the object under the
// cursor and the saved object and clears the used item; building and
// sending interactions come with the interaction handling of the scenes.
#pragma once

#include "data/brindlemar_object.h"

class TManagedObject;

// Which kinds of object the active command may target; read by the hit
// tests of managed objects and the scene's search for the object under the
// cursor.
struct TTargetFilter
{
  // Scene objects and interface objects may be hit.
  bool objects = true;
  // Characters may be hit.
  bool characters = true;
  // A character that may not be hit (empty when none).
  TBrindlemarObject excludedCharacter;
};

class TCursorTarget
{
public:
  // True when there is an object under the cursor (the cursor then shows
  // its active look).
  bool HasActiveTarget() const { return fObjectUnderCursor != nullptr; }
  TManagedObject* GetObjectUnderCursor() const { return fObjectUnderCursor; }
  void SetObjectUnderCursor(TManagedObject* object) { fObjectUnderCursor = object; }
  // Forgets the object under the cursor.
  void Clear() { fObjectUnderCursor = nullptr; }

  // After a savegame was loaded or game field 486 changed: the saved object
  // becomes the managed object the game control finds for the field (null
  // when it is empty or nothing is found).
  void RestoreSavedObject();
  TManagedObject* GetSavedObject() const { return fSavedObject; }

  // Drops the used item: game field 686 cleared (notified), the item held
  // as the cursor dropped, game field 730 false (notified).
  void ClearUsedItem();

  // Keeps the interaction for the character's arrival: game fields 483 :=
  // active command, 484 := used item (both notified), 485 := item in use
  // and 615 := the kind (both silently).
  void StoreInteraction(int kind);
  // Clears the used item (686, notified) when keep is false or the item is
  // held as the cursor (730); a held item is dropped and 730 becomes false
  // (notified). So keep = true clears only an item held as the cursor.
  void DropUsedItem(bool keep);

private:
  TManagedObject* fObjectUnderCursor = nullptr;
  TManagedObject* fSavedObject = nullptr;
};
