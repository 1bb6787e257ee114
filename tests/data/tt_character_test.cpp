/*
 * Tests the character view TTCharacter: adding and removing items in the hero's item link list,
 * scrolling an inventory interface when an item is added with scrolling, and the console listing
 * of all characters. The fixture creates one hero under the game object for each test. Its helpers
 * create item rows, read the hero's item names back in link order, attach inventory interfaces
 * with given button types, page size and scroll position, and fill the inventory so that only the
 * last addition may scroll.
 */
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_character.h"
#include "support/data/test_game.h"
#include "support/data/view_game.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

class CharacterTest : public ::testing::Test
{
protected:
  // Every test starts from a fresh fViews game, so the hero is the only character unless a test
  // adds another.
  CharacterTest() { fHero = fViews.Create(eCharacters, "Hero", fViews.GameObject(), GameCharacters); }

  TBrindlemarObject Item(const std::string& name)
  {
    return fViews.Create(eObjects, name, fViews.GameObject(), GameObjects);
  }

  std::vector<std::string> Items()
  {
    TBrindlemarObjectList items;
    // Items are read in their stored link order, so the comparisons check order as well as
    // content.
    fHero.GetLinkList(CharacterItems, 0, items);
    std::vector<std::string> names;
    for (const TBrindlemarObject& item : items)
      names.push_back(item.GetName().utf8_string());
    return names;
  }

  // An inventory interface of the hero with the given button types.
  TBrindlemarObject Inventory(const std::vector<int>& buttonTypes, int perPage, int first)
  {
    // Each call adds one more interface to the hero's interface list, so the order of the
    // Inventory calls fixes the order in which the scroll test expects the interfaces to be
    // searched.
    TBrindlemarObject panel = fViews.Create(eInterfaces, "Inventory", fViews.GameObject(), GameInterfaces);
    for (int type : buttonTypes)
      fViews.Create(eButtons, "slot", panel, InterfaceButtons).SetInt(ButtonType, type, 1);
    panel.SetInt(InterfaceItemsPerPage, perPage, 1);
    panel.SetInt(InterfaceScrollPosition, first, 1);
    fHero.SetLink(CharacterInterfaces, panel, false);
    return panel;
  }

  // Gives the hero count items without scrolling, then one more with it.
  void Fill(int count)
  {
    // The first count items are added with the scroll flag off, so any scroll change comes only
    // from adding "new".
    for (int i = 0; i < count; ++i)
      TTCharacter(fHero).AddItem(Item("item" + std::to_string(i)), false);
    TTCharacter(fHero).AddItem(Item("new"), true);
  }

  TViewGame fViews;
  TBrindlemarObject fHero;
};

} // namespace

TEST_F(CharacterTest, AddAndRemoveItems)
{
  const TBrindlemarObject key = Item("key");
  const TBrindlemarObject coin = Item("coin");
  const TBrindlemarObject rope = Item("rope");
  TTCharacter hero(fHero);
  TRecordingListener listener;
  fHero.AddEventHandler(&listener, 1);

  EXPECT_TRUE(hero.AddItem(key, false));
  // A duplicate add returns false and raises no event, so the listener still holds the one call
  // from the first add.
  EXPECT_FALSE(hero.AddItem(key, true));
  EXPECT_EQ(Items(), (std::vector<std::string>{"key"}));
  EXPECT_EQ(listener.calls.size(), 1u);

  TBrindlemarObjectList more;
  more.Add(coin);
  more.Add(key);
  more.Add(rope);
  more.Add(coin);
  // Items already held and repeats within the list are skipped, so the key and the second coin are
  // dropped and the order of first appearance is kept.
  hero.AddItems(more);
  EXPECT_EQ(Items(), (std::vector<std::string>{"key", "coin", "rope"}));

  EXPECT_TRUE(hero.RemoveItem(coin));
  EXPECT_FALSE(hero.RemoveItem(coin));
  EXPECT_EQ(Items(), (std::vector<std::string>{"key", "rope"}));
  // The handler is removed before the listener on the stack goes away.
  fHero.RemoveEventHandler(&listener);
}

TEST_F(CharacterTest, AddingAnItemScrollsTheFirstInventoryWithSlots)
{
  // Example: with 4 slots, a page size of 3 and 4 items already held, the new item has index 4 and
  // lies outside window 0 to 3, so the position steps once to 3. With 2 slots, a page size of 1
  // and 9 items, the tenth item (index 9) needs first + 2 > 9, so first is 8.
  struct
  {
    int slots, perPage, first, itemsBefore, expectedFirst;
  } cases[] = {
      {4, 3, 0, 4, 3},       // the fifth item: window 3 to 6
      {4, -3, 0, 4, 3},      // a negative page size steps as well
      {4, 0, 0, 4, 0},       // no page size: no scrolling
      {4, 3, 0, 3, 0},       // the fourth item is visible already
      {2, 1, 0, 9, 8},       // page by page up to the tenth item
      {4, 2, 6, 4, 6},       // scrolled past the end stays
      {1, 1, INT_MIN, 1, 1}, // a far-off position scrolls at once
  };
  for (const auto& c : cases)
  {
    // The fixture is shared by all cases, so links from the previous case are cleared first.
    fHero.SetLinkList(CharacterInterfaces, TBrindlemarObjectList(), false);
    fHero.SetLinkList(CharacterItems, TBrindlemarObjectList(), false);
    // An interface without item slots comes first and is skipped.
    const TBrindlemarObject verbs = Inventory({3, 6}, 1, 0);
    const TBrindlemarObject panel = Inventory(std::vector<int>(size_t(c.slots), 0), c.perPage, c.first);
    // A later inventory with slots must stay unscrolled, which shows that only the first matching
    // interface is changed.
    const TBrindlemarObject later = Inventory({0}, 1, 0);
    Fill(c.itemsBefore);
    EXPECT_EQ(panel.GetInt(InterfaceScrollPosition), c.expectedFirst)
        << c.slots << " slots, " << c.perPage << " per page, first " << c.first << ", " << c.itemsBefore;
    EXPECT_EQ(verbs.GetInt(InterfaceScrollPosition), 0);
    EXPECT_EQ(later.GetInt(InterfaceScrollPosition), 0);
  }
}

TEST_F(CharacterTest, ConsoleListing)
{
  const TBrindlemarObject forest = fViews.Create(eScenes, "Forest", fViews.GameObject(), GameScenes);
  fHero.SetLink(CharacterCurrentScene, forest, false);
  // Lines are listed in name order, so Ann comes before Hero even though she is created later.
  fHero.SetInt(CharacterVisibility, 80, 1);
  TBrindlemarObject ann = fViews.Create(eCharacters, "Ann", fViews.GameObject(), GameCharacters);
  ann.SetBool(CharacterActive, false, 1);
  ann.SetInt(CharacterVisibility, 100, 1);

  wxArrayString lines;
  // Ann has no current scene, so her line shows an empty name and id -1.
  TTCharacter::ListAll(lines, fViews.Game());
  const std::vector<wxString> expected = {
      "All Characters:",
      wxString::Format("Character: \"Ann\" (Id: %d), Current Scene: \"\" (Id: -1)", ann.GetObjectId()),
      "Active: False, Visibility: 100%",
      "",
      wxString::Format("Character: \"Hero\" (Id: %d), Current Scene: \"Forest\" (Id: %d)",
                       fHero.GetObjectId(), forest.GetObjectId()),
      wxString::Format("Active: %s, Visibility: 80%%", fHero.GetBool(CharacterActive) ? "True" : "False"),
      "",
  };
  EXPECT_EQ(std::vector<wxString>(lines.begin(), lines.end()), expected);

  TViewGame empty;
  lines.clear();
  // A game without characters gives a single line and no heading.
  TTCharacter::ListAll(lines, empty.Game());
  EXPECT_EQ(std::vector<wxString>(lines.begin(), lines.end()),
            std::vector<wxString>{"This Game Has No Characters"});
}
