// The typed view of a Characters row: the character's inventory (its item
// list and the scrolling of its inventory interfaces) and the console
// listing of all characters.
#pragma once

#include "data/brindlemar_object.h"

#include <wx/arrstr.h>

class TTCharacter : public TBrindlemarObject
{
public:
  explicit TTCharacter(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();

  // Appends the item unless the character carries it already (false then).
  // With scroll set, the first of the character's interfaces that has item
  // slots scrolls page by page until the new item is visible.
  bool AddItem(const TBrindlemarObject& item, bool scroll);
  // Appends every item of the list that the character does not carry yet,
  // in list order; no scrolling.
  void AddItems(const TBrindlemarObjectList& items);
  // Removes the first equal entry; false when the item was not there.
  bool RemoveItem(const TBrindlemarObject& item);

  // Appends the console listing of every character, sorted by name.
  static void ListAll(wxArrayString& lines, const TBrindlemar& container);

private:
  // Scrolls the first interface with item slots so that the items up to
  // itemCount are visible.
  void ScrollToItem(int itemCount);
};
