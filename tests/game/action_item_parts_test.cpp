// The item parts: giving and taking one item (the used item released before
// the removal), emptying a character's items, handing all items to another
// character and choosing the used item.
#include "game/action_test_game.h"
#include "support/data/test_game.h"

#include <string>
#include <vector>

namespace
{

// Fixture for the item parts. The scene is shown, hero and guard are added with hero current, and
// key, coin and lamp are object rows the tests hand out.
class ItemParts : public ActionTest
{
protected:
  ItemParts()
  {
    game.Control().GetScene().ShowScene(game.Scene(), false);
    hero = AddCharacter("hero");
    guard = AddCharacter("guard");
    // The scene argument is an empty row here; only the current-character link matters to the item
    // parts.
    game.Control().SetCurrentCharacter(*hero, false, TBrindlemarObject());
    key = game.Object("key");
    coin = game.Object("coin");
    lamp = game.Object("lamp");
  }

  // Unlike the interface fixture's helper, the character is neither initialized nor placed. The
  // game control's list owns it.
  TGCharacter* AddCharacter(const std::string& name)
  {
    TBrindlemarObject row = game.Create(eCharacters, name, game.GameObject(), GameCharacters);
    TGCharacter* character = new THCharacter(row, game.Scene());
    game.Control().GetCharacters().push_back(character);
    return character;
  }
  static void Give(TGCharacter* character, const std::vector<TBrindlemarObject>& items)
  {
    TBrindlemarObjectList list;
    for (const TBrindlemarObject& item : items)
      list.Add(item);
    // Replaces the whole item list, so each call sets the exact starting items.
    character->SetLinkList(CharacterItems, list, false);
  }
  // The names of the character's items, in list order.
  static std::vector<std::string> Items(const TGCharacter* character)
  {
    TBrindlemarObjectList items;
    character->GetLinkList(CharacterItems, 0, items);
    std::vector<std::string> names;
    for (const TBrindlemarObject& item : items)
      names.push_back(item.GetName().utf8_string());
    return names;
  }
  // Runs an action of the one part with link B (when given) once.
  TGAction* RunPart(const TPartSpec& spec, const TBrindlemarObject& linkB = {})
  {
    TBrindlemarObject action = Action("items", {spec});
    // Link B is written onto the already built first part. With linkB left invalid, the part keeps
    // the link B that Action gave it.
    if (!linkB.IsInvalid())
    {
      TBrindlemarObjectList parts;
      action.GetLinkList(ActionPartList, 0, parts);
      parts[0].SetLink(ActionPartLinkB, linkB, false);
    }
    TGAction* entry = StartAction(action);
    // Runs the parts once with the default arguments, in normal mode.
    entry->ExecuteActionParts();
    return entry;
  }
  TCursorTarget& Target() { return game.Control().GetCursorTarget(); }
  TBrindlemarObject GameRow() { return game.GameObject(); }

  TGCharacter* hero = nullptr;
  TGCharacter* guard = nullptr;
  TBrindlemarObject key;
  TBrindlemarObject coin;
  TBrindlemarObject lamp;
};

TEST_F(ItemParts, RemovingTheUsedItemReleasesItFromTheCursorBeforeTheRemoval)
{
  Give(hero, {key, coin});
  // Key is the used item and held as the cursor (true), as the GameItemInUse checks below confirm.
  Target().SetUsedItem(key, true);
  std::vector<int> order;
  TRecordingListener gameListener;
  // Both listeners append to one vector, so it records the order of notifications across the game
  // row and the hero.
  gameListener.action = [&](int fieldId) { order.push_back(fieldId); };
  TRecordingListener heroListener;
  heroListener.action = [&](int fieldId) { order.push_back(fieldId); };
  TBrindlemarObject game_ = GameRow();
  game_.AddEventHandler(&gameListener, 1);
  hero->AddEventHandler(&heroListener, 1);

  // Another item leaves the held one alone.
  RunPart({eCmdAddRemoveItem, 1, 0, coin});
  EXPECT_EQ(GameRow().GetLink(GameUsedItem), key);
  EXPECT_TRUE(GameRow().GetBool(GameItemInUse));
  EXPECT_EQ(Items(hero), (std::vector<std::string>{"key"}));

  order.clear();
  RunPart({eCmdAddRemoveItem, 1, 0, key});
  game_.RemoveEventHandler(&gameListener);
  hero->RemoveEventHandler(&heroListener);
  EXPECT_TRUE(GameRow().GetLink(GameUsedItem).IsInvalid());
  EXPECT_FALSE(GameRow().GetBool(GameItemInUse));
  EXPECT_TRUE(Items(hero).empty());
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), GameUsedItem);
  // The first notification is the release of the used item and the last is the hero's item list.
  // The cursor lets go of the key before the key leaves the hero.
  EXPECT_EQ(order.back(), CharacterItems) << "the item leaves the character last";
}

TEST_F(ItemParts, AddingGoesToLinkBOrTheCurrentCharacterOnce)
{
  // intA 0 adds to the current character. The second part, with intB 1, adds key again and the
  // hero still has one key; the third goes to link B, the guard.
  RunPart({eCmdAddRemoveItem, 0, 0, key});
  RunPart({eCmdAddRemoveItem, 0, 1, key});
  RunPart({eCmdAddRemoveItem, 0, 0, coin}, *guard);
  EXPECT_EQ(Items(hero), (std::vector<std::string>{"key"}));
  EXPECT_EQ(Items(guard), (std::vector<std::string>{"coin"}));

  // Removing with link B takes coin from the guard only. The hero's key stays.
  RunPart({eCmdAddRemoveItem, 1, 0, coin}, *guard);
  EXPECT_TRUE(Items(guard).empty());
  EXPECT_EQ(Items(hero), (std::vector<std::string>{"key"}));
}

TEST_F(ItemParts, RemoveAllItemsDropsTheUsedItemAndEmptiesTheCharacter)
{
  struct TCase
  {
    bool clearCurrent;
    TGCharacter* linked;
    bool heroEmptied;
    bool guardEmptied;
  } cases[] = {
      {false, nullptr, true, false},
      {false, guard, false, true},
      {true, nullptr, false, false}, // no character: only the cursor
  };
  for (const TCase& c : cases)
  {
    Give(hero, {key, coin});
    Give(guard, {lamp});
    Target().SetUsedItem(coin, false); // used, not held: dropped too
    if (c.clearCurrent)
      GameRow().ClearLink(GameCurrentCharacter, false);
    RunPart(
        {eCmdRemoveAllItems, 0, 0, c.linked != nullptr ? TBrindlemarObject(*c.linked) : TBrindlemarObject()});
    EXPECT_TRUE(GameRow().GetLink(GameUsedItem).IsInvalid());
    EXPECT_EQ(Items(hero).empty(), c.heroEmptied);
    EXPECT_EQ(Items(guard).empty(), c.guardEmptied);
    // Restores the hero as current, because the third case cleared that link.
    GameRow().SetLink(GameCurrentCharacter, *hero, false);
    ClearRunningActions();
  }
}

TEST_F(ItemParts, AllItemsGoToTheReceiverAndAGiverKeepsItsItemsGivingToItself)
{
  Give(guard, {lamp, key, coin});
  Give(hero, {key});
  // Link B empty: the current character, who takes the items it lacks in
  // the order of their index.
  RunPart({eCmdAddItemsOfCharacter, 0, 0, *guard});
  EXPECT_EQ(Items(hero), (std::vector<std::string>{"key", "coin", "lamp"}));
  EXPECT_TRUE(Items(guard).empty());

  // Both links empty: the hero gives to the hero.
  RunPart({eCmdAddItemsOfCharacter});
  EXPECT_EQ(Items(hero), (std::vector<std::string>{"key", "coin", "lamp"}));
}

TEST_F(ItemParts, SetUsedItemHoldsItAsTheCursorOnlyForIntAOne)
{
  // Every intA sets key as the used item. Only intA 1 also holds it as the cursor.
  for (int intA : {1, 0, 2})
  {
    RunPart({eCmdSetUsedItem, intA, 0, key});
    EXPECT_EQ(GameRow().GetLink(GameUsedItem), key);
    EXPECT_EQ(GameRow().GetBool(GameItemInUse), intA == 1) << intA;
    ClearRunningActions();
  }
}

} // namespace
