/*
 * Checks how scene objects and items turn an interaction event into action types, match and start
 * an action, and then send or turn the character, reset the used item and command, or ask for
 * take-over. Rows are built through TObjectTestGame, wrapped in a TGObject or TGItem, and driven
 * through ClassifyInteraction, GetActions and FindMatchingAction or the whole of
 * HandleInteraction. The character's interaction position is set to the object's point to stand at
 * it and elsewhere to stand away, and the game's running-actions list shows which action started.
 * TProbeObject lets a test count take-over requests and run code while actions are gathered. Fades
 * and invalid outlines are checked on bare managed objects and plain scene objects.
 */
#include "scene/managed_object.h"

#include "object_test_game.h"
#include "platform/log.h"
#include "scene/g_item.h"
#include "scene/g_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// A scene object that records whether it was asked to take an interaction
// over, and may change the game's active command while its actions are
// read (as an action part would while the interaction is handled).
class TProbeObject : public TGObject
{
public:
  using TGObject::TGObject;

  // Counts each request and answers with takesOver, so a test can check both whether and how often
  // it was asked.
  bool TakeOverInteraction(const TInteractionEvent&) override
  {
    ++takeOverCalls;
    return takesOver;
  }
  // The base list is gathered first, then the hook runs. The "changed" reset case uses this to
  // change the game's active command in the middle of an interaction.
  void GetActions(TBrindlemarObjectList& actions) const override
  {
    TGObject::GetActions(actions);
    if (whileMatching)
      whileMatching();
  }

  int takeOverCalls = 0;
  bool takesOver = false;
  std::function<void()> whileMatching;
};

class ManagedObject : public testing::Test
{
protected:
  // look is the command the reset rule falls back to in the reset test below, and key is marked as
  // an item so it can be held or chosen.
  ManagedObject()
  {
    look = game.Command("Look", true);
    use = game.Command("Use");
    key = game.Create(eObjects, "key");
    key.SetBool(ObjectIsItem, true, eSetIfChanged);
  }

  // An event of the kind; item: 0 none, 1 held as the cursor, 2 chosen.
  TInteractionEvent Event(int kind, const TBrindlemarObject& command, int item, TGCharacter* character)
  {
    // Item 1 passes key with the held-as-cursor flag set, item 2 passes key with it clear, and
    // item 0 passes an invalid row.
    return TInteractionEvent(kind, command, item == 0 ? TBrindlemarObject() : key, item == 1, character);
  }

  TObjectTestGame game;
  TBrindlemarObject look;
  TBrindlemarObject use;
  TBrindlemarObject key;
};

TEST_F(ManagedObject, ClassifyInteractionByKindMenuAndItem)
{
  struct TCase
  {
    int kind;
    bool menu;
    int item; // 0 none, 1 held, 2 chosen
    bool defaultCommand;
    bool atObject;
    std::vector<int> types;
    bool comment;
    bool dropped;
    bool enterOrLeave;
  };
  // A plain click gives {7, 10, 18}. A held item gives {7, 3, 25, 20, 26} and marks it dropped. A
  // chosen item gives {7, 11, 21, 19, 22}, cut to {7} in a menu scene. With no item, at the
  // object, the default command clears the comment flag, which other commands keep. Kinds 5 and 6
  // set enterOrLeave, and kind 9 gives no types.
  const TCase cases[] = {
      {1, false, 0, false, false, {7, 10, 18}, false, false, false},
      {1, false, 0, false, true, {7, 10, 18}, true, false, false},
      {1, false, 0, true, true, {7, 10, 18}, false, false, false},
      {1, false, 1, true, true, {7, 3, 25, 20, 26}, true, true, false},
      {1, false, 1, false, false, {7, 3, 25, 20, 26}, false, true, false},
      {1, false, 2, false, true, {7, 11, 21, 19, 22}, true, false, false},
      {1, true, 2, false, true, {7}, false, false, false},
      {2, false, 0, false, true, {0}, false, false, false},
      {2, true, 0, false, true, {16}, false, false, false},
      {3, false, 0, false, true, {12}, false, false, false},
      {3, true, 0, false, true, {13}, false, false, false},
      {4, false, 0, false, true, {14}, false, false, false},
      {4, true, 0, false, true, {15}, false, false, false},
      {5, false, 0, false, true, {1}, false, false, true},
      {6, true, 0, false, true, {2}, false, false, true},
      {9, false, 0, false, true, {}, false, false, false},
  };
  const TBrindlemarObject playable = game.ShowScene(false);
  TGObject object(game.Object("door", {100, 50}));
  auto hero = game.Character({0, 50});
  for (const TCase& c : cases)
  {
    game.ShowScene(c.menu);
    // The door stands at (100, 50), so this position means being at it, and (0, 50) means being
    // away.
    hero->SetInteractionPosition(c.atObject ? TPoint{100, 50} : TPoint{0, 50});
    TInteractionResult result;
    // All flags start true and the types hold a stray 99, so each case shows what the call clears
    // and that it replaces the list rather than appending.
    result.commentIfUnhandled = result.itemDropped = result.enterOrLeave = true;
    std::vector<int> types{99};
    object.ClassifyInteraction(Event(c.kind, c.defaultCommand ? look : use, c.item, hero.get()), types,
                               result);
    const std::string label = "kind " + std::to_string(c.kind) + (c.menu ? " menu" : "") + " item " +
                              std::to_string(c.item) + (c.atObject ? " at" : " away");
    EXPECT_EQ(types, c.types) << label;
    EXPECT_EQ(result.atObject, c.atObject) << label;
    EXPECT_EQ(result.commentIfUnhandled, c.comment) << label;
    EXPECT_EQ(result.itemDropped, c.dropped) << label;
    EXPECT_EQ(result.enterOrLeave, c.enterOrLeave) << label;
  }

  // Without a character nobody stands at a scene object; an item acts in
  // place and is always at itself.
  game.ShowScene(false);
  TInteractionResult result;
  std::vector<int> types;
  object.ClassifyInteraction(Event(1, use, 0, nullptr), types, result);
  EXPECT_FALSE(result.atObject);
  // The item object is built from key's own row.
  TGItem item(key, false);
  item.ClassifyInteraction(Event(1, use, 0, nullptr), types, result);
  EXPECT_TRUE(result.atObject);
  EXPECT_TRUE(result.commentIfUnhandled);
}

TEST_F(ManagedObject, FindMatchingActionByCommandItemAndPosition)
{
  game.ShowScene(false);
  // A kind 5 command linked to use through ButtonCommands. An action keyed to it matches a use
  // event, as the "combined command" case shows.
  TBrindlemarObject combined = game.Command("UseOrTake", false, 5);
  combined.SetLink(ButtonCommands, use, false);
  TBrindlemarObject other = game.Command("Push");

  struct TAction
  {
    int type;
    int item; // 0 none, 1 the key, 2 any
    TBrindlemarObject command;
  };
  struct TCase
  {
    const char* label;
    std::vector<TAction> actions;
    int item; // 0 none, 1 held, 2 chosen
    bool atObject;
    bool started;
    bool deferred;
    int matchedType;
    bool anyItem;
    std::string running;
  };
  // Type 6 needs the character at the object: away, it is deferred rather than started, while type
  // 17 starts from anywhere. Under held items, type 3 defers away and type 20 starts. An any-item
  // action matched under type 21 or 25 sets anyItem, but one matched under 6 does not. An action
  // for another command or a missing item gives matchedType -1.
  const TCase cases[] = {
      {"command at the object", {{6, 0, use}}, 0, true, true, false, 6, false, "action1"},
      {"command away", {{6, 0, use}}, 0, false, false, true, 6, false, ""},
      {"immediate command away", {{17, 0, use}}, 0, false, true, false, 17, false, "action1"},
      {"another command", {{6, 0, other}, {17, 0, other}}, 0, true, false, false, -1, false, ""},
      {"combined command", {{6, 0, combined}}, 0, true, true, false, 6, false, "action1"},
      {"item action needs the item", {{6, 1, use}}, 0, true, false, false, -1, false, ""},
      {"any item away, specific further down",
       {{6, 2, use}, {21, 1, use}},
       2,
       false,
       false,
       true,
       21,
       false,
       ""},
      {"any item away alone", {{6, 2, use}}, 2, false, false, false, 6, false, ""},
      {"any item at the object", {{6, 2, use}}, 2, true, true, false, 6, false, "action1"},
      {"any item of type 21", {{21, 2, use}}, 2, true, true, false, 21, true, "action1"},
      {"dropped item of type 25, any", {{25, 2, {}}}, 1, true, true, false, 25, true, "action1"},
      {"dropped item of type 3", {{3, 1, {}}}, 1, false, false, true, 3, false, ""},
      {"dropped item, immediate type 20", {{20, 1, {}}}, 1, false, true, false, 20, false, "action1"},
      {"the first action in list order wins", {{6, 0, use}, {7, 0, {}}}, 0, false, false, true, 6, false, ""},
  };
  auto hero = game.Character({0, 50});
  int number = 0;
  for (const TCase& c : cases)
  {
    ClearRunningActions();
    // A fresh object per case, so action names restart at action1 and earlier cases' actions are
    // not searched.
    TBrindlemarObject row = game.Object("object" + std::to_string(++number), {100, 50});
    // Actions are named action1, action2, ... per object.
    int index = 0;
    for (const TAction& a : c.actions)
    {
      TBrindlemarObject action =
          game.Action(row, a.type, a.item == 1 ? key : TBrindlemarObject(), a.command, a.item == 2);
      action.SetName(wxString::Format("action%d", ++index));
    }
    TGObject object(row);
    hero->SetInteractionPosition(c.atObject ? TPoint{100, 50} : TPoint{0, 50});
    const TInteractionEvent event = Event(1, use, c.item, hero.get());
    TInteractionResult result;
    std::vector<int> types;
    // Types come from ClassifyInteraction and the list from GetActions; FindMatchingAction takes
    // both, so the calls run in this order.
    object.ClassifyInteraction(event, types, result);
    TBrindlemarObjectList actions;
    object.GetActions(actions);
    object.FindMatchingAction(actions, types, event, result);
    EXPECT_EQ(result.started, c.started) << c.label;
    EXPECT_EQ(result.deferred, c.deferred) << c.label;
    EXPECT_EQ(result.matchedType, c.matchedType) << c.label;
    EXPECT_EQ(result.anyItem, c.anyItem) << c.label;
    EXPECT_EQ(game.RunningActions(),
              c.running.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.running})
        << c.label;
  }
}

TEST_F(ManagedObject, TheCharacterTurnsToTheObjectOnlyForAMatch)
{
  game.ShowScene(false);
  // Game flag 582 enables the turn; with it off, below, the direction stays 90 even though the
  // action runs.
  game.GameObject().SetBool(GameBool582, true, eSetIfChanged);
  auto hero = game.Character({0, 50});
  TBrindlemarObject other = game.Command("Push");
  TBrindlemarObject row = game.Object("door", {100, 80});
  game.Action(row, 17, {}, other);
  TGObject object(row);

  hero->SetInt(CharacterDirection, 90, eSetIfChanged);
  // The door's only action is for Push, so a use event matches nothing and the character keeps
  // facing 90.
  object.HandleInteraction(Event(1, use, 0, hero.get()));
  EXPECT_EQ(hero->GetInt(CharacterDirection), 90) << "no action matched";
  EXPECT_TRUE(game.RunningActions().empty());

  object.HandleInteraction(Event(1, other, 0, hero.get()));
  EXPECT_EQ(hero->GetInt(CharacterDirection), 344) << "(100, 30): right and a little down the screen";
  EXPECT_EQ(game.RunningActions().size(), 1u);

  game.GameObject().SetBool(GameBool582, false, eSetIfChanged);
  hero->SetInt(CharacterDirection, 90, eSetIfChanged);
  object.HandleInteraction(Event(1, other, 0, hero.get()));
  EXPECT_EQ(hero->GetInt(CharacterDirection), 90);
}

TEST_F(ManagedObject, DoubleClickAndHoldFallBackToTheLeftClickActions)
{
  game.ShowScene(false);
  auto hero = game.Character({100, 50});
  // With only a type 7 action, both a double click and a hold-release run it.
  for (int kind : {INTERACTION_DOUBLE_CLICK, INTERACTION_HOLD_RELEASE})
  {
    ClearRunningActions();
    TBrindlemarObject row = game.Object("lever");
    game.Action(row, 7).SetName("click");
    TGObject object(row);
    object.HandleInteraction(Event(kind, use, 0, hero.get()));
    EXPECT_EQ(game.RunningActions(), std::vector<std::string>{"click"}) << kind;
  }

  // An action of its own wins; a deferred one stops the fallback, and the
  // character is sent to the object.
  ClearRunningActions();
  TBrindlemarObject row = game.Object("chest");
  game.Action(row, 7).SetName("click");
  // A type 12 action is the double click's own, and it runs instead of the type 7 fallback.
  game.Action(row, 12).SetName("double");
  TGObject chest(row);
  chest.HandleInteraction(Event(INTERACTION_DOUBLE_CLICK, use, 0, hero.get()));
  EXPECT_EQ(game.RunningActions(), std::vector<std::string>{"double"});

  ClearRunningActions();
  // Away from the chest, the double-click action is deferred. Nothing runs, no fallback happens,
  // and the character is sent to the chest with the event kind stored in the game row.
  hero->SetInteractionPosition({0, 0});
  chest.HandleInteraction(Event(INTERACTION_DOUBLE_CLICK, use, 0, hero.get()));
  EXPECT_TRUE(game.RunningActions().empty());
  EXPECT_EQ(hero->GetLink(CharacterDestinationObject), row);
  EXPECT_EQ(game.GameObject().GetInt(GameStoredEventKind), INTERACTION_DOUBLE_CLICK);
}

TEST_F(ManagedObject, TheUsedItemsOwnActionsNameTheTargetAsTheirItem)
{
  game.ShowScene(false);
  auto hero = game.Character({100, 50});
  TBrindlemarObject row = game.Object("lock");
  game.Action(row, 6, {}, use).SetName("plain use");
  TGObject lock(row);
  // Actions on key itself, each naming its target row in the item slot: type 27 for a drop and
  // type 23 with the use command.
  game.Action(key, 27, row).SetName("key dropped on lock");
  game.Action(key, 23, row, use).SetName("use key with lock");
  game.Action(key, 23, game.Object("elsewhere"), use).SetName("use key with something else");

  lock.HandleInteraction(Event(1, {}, 1, hero.get()));
  EXPECT_EQ(game.RunningActions(), std::vector<std::string>{"key dropped on lock"});

  ClearRunningActions();
  // The chosen key with use picks key's type 23 action for this lock. The lock's own plain use and
  // key's action aimed elsewhere do not run.
  lock.HandleInteraction(Event(1, use, 2, hero.get()));
  EXPECT_EQ(game.RunningActions(), std::vector<std::string>{"use key with lock"});

  // Items (not searching item actions when they are targets of buttons) and
  // objects alike: nothing of the item's is searched without an item.
  ClearRunningActions();
  // With look and no item, the lock has no look action and key's actions are not searched, so
  // nothing runs.
  lock.HandleInteraction(Event(1, look, 0, hero.get()));
  EXPECT_TRUE(game.RunningActions().empty());
}

// The reset rule (game field 244) after an interaction: which of the used
// item and the interface's active command are reset.
TEST_F(ManagedObject, TheResetRuleAfterAnInteraction)
{
  game.ShowScene(false);
  auto hero = game.Character({100, 50});
  struct TCase
  {
    int rule;
    const char* scenario; // "started", "comment", "away", "changed"
    int item;             // 1 held, 2 chosen
    bool commandReset;
    bool itemCleared;
  };
  // Rule 0 resets the command and clears the item after a start or a comment. Rule 1 never resets
  // the command and clears a chosen item, but not a held one, after a start. Rule 2 resets the
  // command only after a start. Standing away, or a command changed mid-interaction, leaves both
  // as they were.
  const TCase cases[] = {
      {0, "started", 2, true, true},   {1, "started", 2, false, true},  {2, "started", 2, true, true},
      {0, "comment", 2, true, true},   {1, "comment", 2, false, true},  {2, "comment", 2, false, true},
      {0, "away", 2, false, false},    {2, "changed", 2, false, false}, {0, "started", 1, true, true},
      {1, "started", 1, false, false},
  };
  TBrindlemarObject other = game.Command("Push");
  for (const TCase& c : cases)
  {
    const std::string scenario = c.scenario;
    const std::string label = std::to_string(c.rule) + " " + scenario + " item " + std::to_string(c.item);
    TBrindlemarObject gameObject = game.GameObject();
    gameObject.SetInt(GameUsedItemReset, c.rule, eSetIfChanged);
    gameObject.SetLink(GameActiveCommand, use, false);
    gameObject.SetLink(GameUsedItem, key, false);
    // A held item is marked in use in the game row; a chosen one is not.
    gameObject.SetBool(GameItemInUse, c.item == 1, eSetIfChanged);
    game.Interface().SetLink(InterfaceActiveCommand, use, false);

    TBrindlemarObject row = game.Object("target");
    // Type 3 for a held key and type 6 for a chosen one, matching the types ClassifyInteraction
    // gives each. The comment and away scenarios have no action.
    if (scenario == "started" || scenario == "changed")
      game.Action(row, c.item == 1 ? 3 : 6, key, use);
    TProbeObject object(row);
    if (scenario == "changed")
      object.whileMatching = [&] { game.GameObject().SetLink(GameActiveCommand, other, true); };
    hero->SetInteractionPosition(scenario == "away" ? TPoint{0, 0} : TPoint{100, 50});
    object.HandleInteraction(Event(1, use, c.item, hero.get()));

    EXPECT_EQ(game.Interface().GetLink(InterfaceActiveCommand), c.commandReset ? look : use) << label;
    EXPECT_EQ(gameObject.GetLink(GameUsedItem).IsInvalid(), c.itemCleared) << label;
    if (c.item == 1)
    {
      EXPECT_EQ(gameObject.GetBool(GameItemInUse), !c.itemCleared) << label;
    }
  }
}

// Before the character comments on an unhandled click, an object may take
// the item over (a character given an item); it is asked only for a
// command that hands items over (field 612 = 2) or an item dropped on it.
TEST_F(ManagedObject, TakeOverIsAskedBeforeTheCommentOnlyWhenItemsChangeHands)
{
  game.ShowScene(false);
  auto hero = game.Character({100, 50});
  TBrindlemarObject give = game.Command("Give");
  // Field 612 set to 2 marks Give as a command that hands items over.
  give.SetInt(ButtonInt612, 2, eSetIfChanged);
  struct TCase
  {
    const char* label;
    TBrindlemarObject command;
    int item;
    bool atObject;
    int asked;
  };
  const TCase cases[] = {
      {"give with an item", give, 2, true, 1},
      {"give without an item", give, 0, true, 0},
      {"use with an item", use, 2, true, 0},
      {"item dropped", look, 1, true, 1},
      {"give away from the object", give, 2, false, 0},
  };
  for (const TCase& c : cases)
  {
    game.GameObject().SetInt(GameUsedItemReset, 1, eSetIfChanged);
    // A new probe each case restarts takeOverCalls at 0, and takesOver lets it claim the item if
    // asked.
    TProbeObject object(game.Object("stranger"));
    object.takesOver = true;
    hero->SetInteractionPosition(c.atObject ? TPoint{100, 50} : TPoint{0, 0});
    // The destination is cleared first, so the check below sees only this case's walk.
    hero->ClearLink(CharacterDestinationObject, false);
    object.HandleInteraction(Event(1, c.command, c.item, hero.get()));
    EXPECT_EQ(object.takeOverCalls, c.asked) << c.label;
    // Away from the object the character walks there instead.
    EXPECT_EQ(hero->GetLink(CharacterDestinationObject).IsInvalid(), c.atObject) << c.label;
  }
}

TEST_F(ManagedObject, AMenuSceneSearchesOnlyImmediateTypesAndSkipsAfterInteraction)
{
  game.ShowScene(true);
  auto hero = game.Character({0, 0});
  TBrindlemarObject row = game.Object("start");
  game.Action(row, 6, {}, use).SetName("command");
  game.Action(row, 12).SetName("double");
  game.Action(row, 13).SetName("double now");
  TGObject object(row);
  // In a menu scene a double click runs only the type 13 action, not type 12.
  object.HandleInteraction(Event(INTERACTION_DOUBLE_CLICK, use, 0, hero.get()));
  EXPECT_EQ(game.RunningActions(), std::vector<std::string>{"double now"});
  ClearRunningActions();
  // A left click with use finds nothing, as the type 6 action is not searched in a menu scene.
  object.HandleInteraction(Event(1, use, 0, hero.get()));
  EXPECT_TRUE(game.RunningActions().empty());
  // AfterInteraction did not run: the character was not sent.
  EXPECT_TRUE(hero->GetLink(CharacterDestinationObject).IsInvalid());
}

TEST_F(ManagedObject, FadesClampAndAdvanceWithTheClock)
{
  TManagedObject object;
  // 150 is clamped to full opacity, and a zero duration sets it at once.
  object.FadeTo(150, 0);
  EXPECT_FLOAT_EQ(object.GetAlpha(), 1.0f);
  // -5 is clamped to 0. After 250 of 1000 ms, the alpha has gone from 1.0 to 0.75.
  object.FadeTo(-5, 1000);
  game.Clock().Advance(250);
  object.StepFade();
  EXPECT_FLOAT_EQ(object.GetAlpha(), 0.75f);
  game.Clock().Advance(750);
  object.StepFade();
  EXPECT_FLOAT_EQ(object.GetAlpha(), 0.0f);

  // A hidden object's fade does not advance when it is painted.
  object.FadeTo(100, 100);
  object.SetVisible(false);
  game.Clock().Advance(200);
  object.Paint();
  EXPECT_FLOAT_EQ(object.GetAlpha(), 0.0f);
  object.SetVisible(true);
  object.Paint();
  EXPECT_FLOAT_EQ(object.GetAlpha(), 1.0f);
}

TEST_F(ManagedObject, AnInvalidOutlineIsReportedAndKept)
{
  TBrindlemarObject row = game.Object("rope");
  // DIVIDING_POINT splits the outline into a triangle and a two-point part.
  row.SetPointList(ObjectPolygon, {{0, 0}, {20, 0}, {20, 20}, DIVIDING_POINT, {50, 50}, {60, 60}},
                   eSetIfChanged);
  TLogCapture log;
  TGObject object(row);
  EXPECT_TRUE(log.Has(
      "Illegal polygon border for object 'hall: rope' (id: " + std::to_string(row.GetObjectId()) + ")",
      LOG_LEVEL_WARNING))
      << (log.GetTexts().empty() ? "" : log.GetTexts()[0]);
  // The warning is logged, yet both parts are kept. Their bounds run from (0, 0) to (60, 60)
  // inclusive, so 61 x 61.
  EXPECT_EQ(object.GetPolygons().size(), 2u);
  EXPECT_EQ(object.GetPolygonBounds(), (TRect{0, 0, 61, 61}));
  object.SetVisible(true);
  // (15, 5) lies inside the triangle (0, 0), (20, 0), (20, 20), whose inside at x = 15 spans y
  // 0..15. Hiding the object removes the hit.
  EXPECT_TRUE(object.HitTest({15, 5}));
  object.SetVisible(false);
  EXPECT_FALSE(object.HitTest({15, 5}));
}

} // namespace
