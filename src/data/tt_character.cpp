// The Characters view: items, inventory scrolling and the console listing.
#include "data/tt_character.h"

#include "data/brindlemar.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/schema_type_groups.h"
#include "data/table_ids.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace
{

// Linear equality search. AddItem and AddItems use it to keep the item list free of duplicates, so
// AddItems costs list size times new items.
bool Contains(const TBrindlemarObjectList& list, const TBrindlemarObject& object)
{
  for (const TBrindlemarObject& entry : list)
    if (entry == object)
      return true;
  return false;
}

// Button type of an item slot.
constexpr int ITEM_SLOT_BUTTON = 0;

} // namespace

TTypeGroup* TTCharacter::GetTypeGroup()
{
  return GetSchemaTypeGroup(eCharacters);
}

bool TTCharacter::AddItem(const TBrindlemarObject& item, bool scroll)
{
  if (IsInvalid() || item.IsInvalid())
    return false;
  TBrindlemarObjectList items;
  // Reads the whole link list into a local copy, changes it and writes it back with one
  // SetLinkList.
  GetLinkList(CharacterItems, 0, items);
  if (Contains(items, item))
    return false;
  items.Add(item);
  SetLinkList(CharacterItems, items, true);
  if (scroll)
    ScrollToItem(int(items.size()));
  return true;
}

void TTCharacter::AddItems(const TBrindlemarObjectList& newItems)
{
  if (IsInvalid())
    return;
  TBrindlemarObjectList items;
  GetLinkList(CharacterItems, 0, items);
  // Stays false when the input is empty or holds only carried items, and then nothing is written
  // back.
  bool added = false;
  for (const TBrindlemarObject& item : newItems)
  {
    // Checks against the growing list, so an item that appears twice in newItems is added once.
    if (!Contains(items, item))
    {
      items.Add(item);
      added = true;
    }
  }
  if (added)
    SetLinkList(CharacterItems, items, true);
}

bool TTCharacter::RemoveItem(const TBrindlemarObject& item)
{
  if (IsInvalid())
    return false;
  TBrindlemarObjectList items;
  GetLinkList(CharacterItems, 0, items);
  // Stops at the first match. RemoveAt shifts the later entries down, and the list is written back
  // only when an entry was removed.
  for (size_t i = 0; i < items.size(); ++i)
  {
    if (items[i] == item)
    {
      items.RemoveAt(i);
      SetLinkList(CharacterItems, items, true);
      return true;
    }
  }
  return false;
}

void TTCharacter::ScrollToItem(int itemCount)
{
  TBrindlemarObjectList interfaces;
  GetLinkList(CharacterInterfaces, 0, interfaces);
  // Interfaces without item slots are skipped. The first one with slots ends the method whether or
  // not it scrolled, so later interfaces are never scrolled.
  for (TBrindlemarObject& panel : interfaces)
  {
    TBrindlemarObjectList buttons;
    panel.GetLinkList(InterfaceButtons, 0, buttons);
    int64_t slots = 0;
    for (const TBrindlemarObject& button : buttons)
      if (button.GetInt(ButtonType) == ITEM_SLOT_BUTTON)
        ++slots;
    if (slots == 0)
      continue;

    // A negative items-per-page value is used by its magnitude. A value of zero means no
    // scrolling, because no page step exists.
    const int64_t step = std::llabs(int64_t(panel.GetInt(InterfaceItemsPerPage)));
    int64_t first = panel.GetInt(InterfaceScrollPosition);
    // Scrolls only when the visible window ends before itemCount. With first 0 and 4 slots, 4
    // items need no scroll but 5 do.
    if (step > 0 && first + slots < itemCount)
    {
      // Whole pages until the window [first, first + slots) reaches the
      // last item; computed at once so that a far-off position from damaged
      // data costs no long loop.
      const int64_t pages = (itemCount - (first + slots) + step - 1) / step;
      // Worked case: first 0, 4 slots, step 4, itemCount 10 give pages (10 - 4 + 3) / 4 = 2 and
      // first 8, so items 9 to 12 show. The clamp keeps the int32_t cast from wrapping.
      first = std::min<int64_t>(first + pages * step, INT32_MAX);
      panel.SetInt(InterfaceScrollPosition, int32_t(first), eSetIfChanged);
    }
    return;
  }
}

void TTCharacter::ListAll(wxArrayString& lines, const TBrindlemar& container)
{
  TBrindlemarObjectList characters;
  container.GetObjects(eCharacters, characters, false);
  if (characters.empty())
  {
    lines.Add("This Game Has No Characters");
    return;
  }
  characters.Sort(CompareObjectsByName);
  lines.Add("All Characters:");
  for (const TBrindlemarObject& character : characters)
  {
    const TBrindlemarObject scene = character.GetLink(CharacterCurrentScene);
    lines.Add(wxString::Format("Character: \"%s\" (Id: %d), Current Scene: \"%s\" (Id: %d)",
                               character.GetName(), character.GetObjectId(), scene.GetName(),
                               scene.IsInvalid() ? -1 : scene.GetObjectId()));
    lines.Add(wxString::Format("Active: %s, Visibility: %d%%",
                               character.GetBool(CharacterActive) ? "True" : "False",
                               character.GetInt(CharacterVisibility)));
    // A blank line separates the entries of two characters.
    lines.Add(wxString());
  }
}
