// The cursor target: enter and leave order, the action text, the target
// filter, the used item, the saved object, and the stored interaction from
// the click to the character's arrival, also across a savegame.
#include "scene/cursor_target.h"

#include "data/event_handler_interface.h"
#include "files/xml_writer.h"
#include "support/app/input_test_game.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Notes the ids of the game fields whose change is notified.
class TFieldNotes : public TEventHandlerInterface
{
public:
  // Registers for field changes on the game row in the constructor and unregisters in the
  // destructor, so an instance records only changes made within its own scope.
  explicit TFieldNotes(TBrindlemarObject game)
    : fGame(game)
  {
    fGame.AddEventHandler(this, CHANGE_KIND_FIELD);
  }
  ~TFieldNotes() override { fGame.RemoveEventHandler(this); }

  // The kind and object are ignored; only the order of field ids is kept.
  void OnFieldChanged(int, int fieldId, TBrindlemarObject*) override { fields.push_back(fieldId); }

  std::vector<int> fields;

private:
  TBrindlemarObject fGame;
};

class CursorTarget : public testing::Test
{
protected:
  TInputTestGame game;
  // Both are references into the test game. Each note reads "<name> <event kind> <command> <item>
  // <held> <character>", with "-" for none.
  TCursorTarget& target = game.Target();
  std::vector<std::string>& notes = game.Notes();
};

} // namespace

TEST_F(CursorTarget, LeaveComesBeforeEnterAndMovingWithinAnObjectSendsNothing)
{
  TNotingObject& a = game.Object("A");
  TNotingObject& b = game.Object("B");
  // The command and the used item stay out of enter and leave events.
  game.SetGameLink(GameActiveCommand, game.Command("use"));
  game.SetGameLink(GameUsedItem, game.Item("key"));

  // Entering sends kind 5 and leaving kind 6. Moving from A to B sends A's leave before B's enter.
  target.SetObjectUnderCursor(&a);
  // Setting the same object again sends nothing.
  target.SetObjectUnderCursor(&a);
  target.SetObjectUnderCursor(&b);
  EXPECT_EQ(notes, (std::vector<std::string>{"A 5 - - - hero", "A 6 - - - hero", "B 5 - - - hero"}));
  EXPECT_TRUE(game.GameObject().GetLink(GameObjectUnderCursor) == b);
  EXPECT_TRUE(target.GetObject() == b);

  // Off every object: B leaves and field 687 is cleared, with listeners
  // told.
  notes.clear();
  // Made only now, so it records nothing but the clearing below.
  TFieldNotes fields(game.GameObject());
  target.SetObjectUnderCursor(nullptr);
  EXPECT_EQ(notes, std::vector<std::string>{"B 6 - - - hero"});
  EXPECT_TRUE(game.GameObject().GetLink(GameObjectUnderCursor).IsInvalid());
  EXPECT_EQ(fields.fields, std::vector<int>{GameObjectUnderCursor});
  EXPECT_TRUE(target.IsEmpty());

  // A current character outside the shown scene does not act.
  TBrindlemarObject elsewhere = game.Create(eScenes, "garden", game.GameObject(), GameScenes);
  // The hero is placed in a scene other than the shown one, which leaves the character column "-".
  game.Hero()->PlaceInScene(elsewhere, {0, 0}, -1);
  target.SetObjectUnderCursor(&a);
  EXPECT_EQ(notes.back(), "A 5 - - - -");
}

TEST_F(CursorTarget, TheActionTextReadsCommandItemJoinWordAndObject)
{
  struct TCase
  {
    std::string command; // shown name of the active command; "" none
    std::string join;
    bool item;
    bool held;
    bool saved; // the saved object is "gate"
    bool menu;
    std::string expected;
  };
  // A missing join word leaves two spaces between the item and the object. A held item reduces the
  // text to the object alone, the saved "gate" replaces the object under the cursor, and a menu
  // scene gives no text.
  const TCase cases[] = {
      {"Use", "with", true, false, false, false, "Use key with door"},
      {"Use", "", true, false, false, false, "Use key  door"},
      {"Look at", "", false, false, false, false, "Look at door"},
      {"", "", false, false, false, false, "door"},
      {"Use", "with", true, true, false, false, "door"},
      {"Use", "with", true, false, true, false, "Use key with gate"},
      {"Use", "with", true, false, false, true, ""},
  };
  TNotingObject& door = game.Object("door");
  TNotingObject& gate = game.Object("gate");
  const TBrindlemarObject key = game.Item("key item", "key");
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.expected);
    // Showing the scene resets the interaction: the state comes after it.
    TBrindlemarObject scene = game.Scene();
    scene.SetBool(SceneIsMenu, c.menu, eSetIfChangedQuietly);
    game.Control().GetScene().ShowScene(scene, false);
    game.SetGameLink(GameActiveCommand,
                     c.command.empty() ? TBrindlemarObject() : game.Command("cmd", c.command, c.join));
    game.SetGameLink(GameUsedItem, c.item ? key : TBrindlemarObject());
    game.GameObject().SetBool(GameItemInUse, c.held, eSetIfChangedQuietly);
    target.SetObjectUnderCursor(&gate);
    // Saves gate. Unless the case keeps it, saving again with nothing under the cursor clears the
    // saved object.
    target.SaveObject();
    if (!c.saved)
    {
      target.SetObjectUnderCursor(nullptr);
      target.SaveObject();
    }
    target.SetObjectUnderCursor(&door);
    EXPECT_EQ(target.BuildActionText().utf8_string(), c.expected);
  }
}

TEST_F(CursorTarget, TheTargetFilterFollowsTheActiveCommand)
{
  struct TCase
  {
    bool command;
    int targetKind;
    bool includesCurrent;
    bool objects;
    bool characters;
    bool excludesHero;
  };
  // The filter comes in with objects false, characters false and no
  // excluded character: a kind the command does not know leaves it so.
  const TCase cases[] = {
      {false, 0, false, true, false, false}, {true, 0, false, true, true, true},
      {true, 0, true, true, true, false},    {true, 1, false, false, true, true},
      {true, 1, true, false, true, false},   {true, 2, false, true, false, false},
      {true, 7, false, false, false, false},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.targetKind) + (c.command ? " command" : " none") +
                 (c.includesCurrent ? " includes" : ""));
    TBrindlemarObject command;
    if (c.command)
    {
      command = game.Command("aim");
      command.SetInt(ButtonTargetKind, c.targetKind, eSetIfChangedQuietly);
      command.SetBool(ButtonIncludesCurrentCharacter, c.includesCurrent, eSetIfChangedQuietly);
    }
    game.SetGameLink(GameActiveCommand, command);
    TTargetFilter filter;
    filter.objects = false;
    filter.characters = false;
    target.BuildTargetFilter(filter);
    EXPECT_EQ(filter.objects, c.objects);
    EXPECT_EQ(filter.characters, c.characters);
    EXPECT_EQ(filter.excludedCharacter == *game.Hero(), c.excludesHero);
    EXPECT_EQ(filter.excludedCharacter.IsInvalid(), !c.excludesHero);
  }
  // A default filter allows objects and characters and excludes nobody.
  const TTargetFilter fresh;
  EXPECT_TRUE(fresh.objects);
  EXPECT_TRUE(fresh.characters);
  EXPECT_TRUE(fresh.excludedCharacter.IsInvalid());
}

TEST_F(CursorTarget, UsedItemOperations)
{
  const TBrindlemarObject key = game.Item("key");
  const TBrindlemarObject coin = game.Item("coin");
  TBrindlemarObject state = game.GameObject();
  // Reads the link from the game row on each call, since the target's methods change it there.
  const auto used = [&]() { return state.GetLink(GameUsedItem); };

  // Held: the in-use flag is set and the cursor carries the item.
  target.SetUsedItem(key, true);
  EXPECT_TRUE(used() == key);
  EXPECT_TRUE(state.GetBool(GameItemInUse));
  EXPECT_TRUE(game.Cursor().GetHeldItem() == key);

  // Keep set: an item only chosen stays; a held one goes.
  target.SetUsedItem(key, false);
  EXPECT_FALSE(state.GetBool(GameItemInUse));
  EXPECT_FALSE(game.Cursor().HasHeldItem());
  target.DropUsedItem(true);
  EXPECT_TRUE(used() == key);
  target.SetUsedItem(key, true);
  target.DropUsedItem(true);
  EXPECT_TRUE(used().IsInvalid());
  EXPECT_FALSE(state.GetBool(GameItemInUse));
  EXPECT_FALSE(game.Cursor().HasHeldItem());
  // Without keep, even a merely chosen item is cleared.
  target.SetUsedItem(key, false);
  target.DropUsedItem(false);
  EXPECT_TRUE(used().IsInvalid());

  // Held needs an item.
  target.SetUsedItem(TBrindlemarObject(), true);
  EXPECT_FALSE(state.GetBool(GameItemInUse));

  // Releasing another item changes nothing; releasing the used one drops
  // it.
  target.SetUsedItem(key, true);
  target.ReleaseItem(coin);
  EXPECT_TRUE(used() == key);
  EXPECT_TRUE(game.Cursor().HasHeldItem());
  target.ReleaseItem(key);
  EXPECT_TRUE(used().IsInvalid());
  EXPECT_FALSE(state.GetBool(GameItemInUse));
  EXPECT_FALSE(game.Cursor().HasHeldItem());

  target.SetUsedItem(coin, true);
  // Clearing drops the item, the in-use flag and the cursor's held item together.
  target.ClearUsedItem();
  EXPECT_TRUE(used().IsInvalid());
  EXPECT_FALSE(state.GetBool(GameItemInUse));
  EXPECT_FALSE(game.Cursor().HasHeldItem());
}

TEST_F(CursorTarget, ActiveTargetsAndWalkClicks)
{
  TNotingObject& floor = game.Object("floor");
  // The test treats walk as the default command, which a walk click needs.
  const TBrindlemarObject walk = game.Command("walk", "", "", true);
  const TBrindlemarObject look = game.Command("look");
  game.SetGameLink(GameActiveCommand, walk);
  EXPECT_FALSE(target.HasActiveTarget());
  EXPECT_FALSE(target.IsWalkClick());

  // Any object under the cursor is an active target.
  target.SetObjectUnderCursor(&floor);
  EXPECT_TRUE(target.HasActiveTarget());
  // A walk click needs the default command, an object that lets the walk pass and no held item;
  // each check below removes one of these.
  EXPECT_FALSE(target.IsWalkClick()) << "the object does not let the walk pass";
  floor.allowsWalk = true;
  EXPECT_TRUE(target.IsWalkClick());
  game.SetGameLink(GameActiveCommand, look);
  EXPECT_FALSE(target.IsWalkClick()) << "not the default command";
  game.SetGameLink(GameActiveCommand, walk);
  game.GameObject().SetBool(GameItemInUse, true, eSetIfChangedQuietly);
  EXPECT_FALSE(target.IsWalkClick()) << "an item is held";

  // An item slot (a button of kind 0) is no active target; another button
  // is.
  TBrindlemarObject slotRow = game.Create(eButtons, "slot", game.Interface(), InterfaceButtons);
  slotRow.SetInt(ButtonType, 0, eSetIfChangedQuietly);
  TNotingObject slot(slotRow, notes);
  target.SetObjectUnderCursor(&slot);
  EXPECT_FALSE(target.HasActiveTarget());
  // The type is read from the row each time: setting kind 3 makes the same slot an active target
  // without moving the cursor.
  slotRow.SetInt(ButtonType, 3, eSetIfChangedQuietly);
  EXPECT_TRUE(target.HasActiveTarget());
  // Clears while the local slot still exists, since the target holds its address as the object
  // under the cursor.
  target.Clear();
}

TEST_F(CursorTarget, TheSavedObjectComesBackUnderTheCursorWithALeftClick)
{
  TNotingObject& a = game.Object("A");
  TNotingObject& b = game.Object("B");
  const TBrindlemarObject use = game.Command("use");
  game.SetGameLink(GameActiveCommand, use);
  target.SetObjectUnderCursor(&a);
  // Saving stores the object under the cursor in the game's saved-object link.
  target.SaveObject();
  EXPECT_TRUE(game.GameObject().GetLink(GameSavedObject) == a);
  target.SetObjectUnderCursor(&b);
  notes.clear();
  // Restoring sends B's leave (6), puts A back under the cursor without an enter event and sends
  // it a left click (1) with the active command.
  target.RestoreObjectUnderCursor();
  EXPECT_EQ(notes, (std::vector<std::string>{"B 6 - - - hero", "A 1 use - - hero"}));
  EXPECT_EQ(target.GetObjectUnderCursor(), &a);
  EXPECT_TRUE(game.GameObject().GetLink(GameObjectUnderCursor) == a);

  // Already under the cursor: no leave, only the click.
  notes.clear();
  target.RestoreObjectUnderCursor();
  EXPECT_EQ(notes, std::vector<std::string>{"A 1 use - - hero"});
}

TEST_F(CursorTarget, AForgottenObjectLeavesNeitherTheCursorNorTheSavedObjectDangling)
{
  TNotingObject& a = game.Object("A");
  TNotingObject& b = game.Object("B");
  target.SetObjectUnderCursor(&a);
  target.SaveObject();

  // Forgetting an object that is neither under the cursor nor saved changes nothing.
  target.ForgetObject(b);
  EXPECT_EQ(target.GetObjectUnderCursor(), &a);
  EXPECT_EQ(target.GetSavedObject(), &a);

  // Forgetting A clears both pointers and both game links.
  target.ForgetObject(a);
  EXPECT_EQ(target.GetObjectUnderCursor(), nullptr);
  EXPECT_EQ(target.GetSavedObject(), nullptr);
  EXPECT_TRUE(game.GameObject().GetLink(GameObjectUnderCursor).IsInvalid());
  EXPECT_TRUE(game.GameObject().GetLink(GameSavedObject).IsInvalid());
  notes.clear();
  target.SetObjectUnderCursor(&b);
  EXPECT_EQ(notes, std::vector<std::string>{"B 5 - - - hero"}) << "no leave for the forgotten object";
  // With no active command, the action text is only the object's name.
  EXPECT_EQ(target.BuildActionText().utf8_string(), "B");
}

TEST_F(CursorTarget, TheStoredInteractionIsWrittenThenDeliveredToTheArrivingCharacter)
{
  TNotingCharacter* ada = game.AddCharacter("ada");
  TNotingCharacter* bob = game.AddCharacter("bob");
  TNotingObject& door = game.Object("door");
  const TBrindlemarObject use = game.Command("use");
  const TBrindlemarObject key = game.Item("key");
  game.SetGameLink(GameActiveCommand, use);
  target.SetUsedItem(key, true);

  {
    TFieldNotes fields(game.GameObject());
    // Stores kind 2 together with the current command, the used item and its held flag.
    target.StoreInteraction(2);
    // Command and item are notified, the held flag and the kind silent.
    EXPECT_EQ(fields.fields, (std::vector<int>{GameStoredCommand, GameStoredItem}));
  }
  TBrindlemarObject state = game.GameObject();
  EXPECT_TRUE(state.GetLink(GameStoredCommand) == use);
  EXPECT_TRUE(state.GetLink(GameStoredItem) == key);
  EXPECT_TRUE(state.GetBool(GameStoredItemInUse));
  EXPECT_EQ(state.GetInt(GameStoredEventKind), 2);

  // The interaction was made later with other values; the stored one is
  // delivered.
  target.ClearUsedItem();
  game.SetGameLink(GameActiveCommand, TBrindlemarObject());
  notes.clear();
  // The stored values reach door, not the current ones; the call with nullptr adds no note.
  target.RunStoredInteraction(&door);
  target.RunStoredInteraction(nullptr);
  EXPECT_EQ(notes, std::vector<std::string>{"door 2 use key held hero"});

  // Only the acting character's arrival delivers it, to the shown scene's
  // object of the destination.
  notes.clear();
  // bob is not the current character, so his arrival delivers nothing.
  target.OnCharacterArrived(*bob, *ada);
  EXPECT_TRUE(notes.empty());
  target.OnCharacterArrived(*game.Hero(), *ada);
  // An item row as the destination has no object in the shown scene, so this call delivers
  // nothing.
  target.OnCharacterArrived(*game.Hero(), game.Item("nowhere"));
  EXPECT_EQ(notes, std::vector<std::string>{"ada 2 use key held hero"});

  // Empty handles are stored as cleared links.
  target.StoreInteraction(1);
  // The used item and the command were cleared above, so storing kind 1 writes empty links and a
  // false held flag.
  EXPECT_TRUE(state.GetLink(GameStoredCommand).IsInvalid());
  EXPECT_TRUE(state.GetLink(GameStoredItem).IsInvalid());
  EXPECT_FALSE(state.GetBool(GameStoredItemInUse));
}

TEST_F(CursorTarget, AStoredInteractionOutlivesASavegame)
{
  TNotingCharacter* ada = game.AddCharacter("ada");
  const TBrindlemarObject use = game.Command("use");
  const TBrindlemarObject key = game.Item("key");
  game.SetGameLink(GameActiveCommand, use);
  game.SetGameLink(GameUsedItem, key);
  target.StoreInteraction(3);

  TBrindlemarGame::RegisterXMLNames();
  TXMLStringWriter writer;
  ASSERT_TRUE(game.Game().WriteSaveGame(writer));
  TTempDir folder;
  const TMemoryBuffer& buffer = writer.GetTextBuffer();
  // The buffer is copied by its length, so the file holds exactly the written bytes.
  WriteFileBytes(folder.File("save.xml"),
                 std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength()));

  // After the save the character was sent elsewhere with another command.
  game.SetGameLink(GameActiveCommand, game.Command("look"));
  // Overwrites the stored interaction with kind 1 and "look"; the load below must bring the saved
  // one back.
  target.StoreInteraction(1);

  ASSERT_TRUE(game.Game().LoadSaveGameData(wxFileName(folder.File("save.xml")), ""));
  notes.clear();
  target.OnCharacterArrived(*game.Hero(), *ada);
  // The item was only linked and never held through SetUsedItem, so the held column reads "-".
  EXPECT_EQ(notes, std::vector<std::string>{"ada 3 use key - hero"});
}
