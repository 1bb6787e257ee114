// Interface panels: the item window (which slot shows which item, for the
// hit test, FindSlotOfItem and painting alike), the scroll position clamps,
// the active command, fades, hit tests and the paint order.
#include "scene/interface.h"

#include "data/tt_condition.h"
#include "interface_test_game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The panel's screen position. Every slot centre and hit-test point below is offset by it, so slot
// 0's centre (30, 30) lands at (130, 430).
constexpr TPoint kScreen{100, 400};

class Interface : public testing::Test
{
protected:
  // Every panel in this fixture has a 300 x 60 background and one item per page on the shared
  // game's interface row.
  Interface()
  {
    game.Background(300, 60);
    game.Interface().SetInt(InterfaceItemsPerPage, 1, eSetIfChanged);
  }

  // Builds a panel over the shared interface row and places it at kScreen. Each test adds its
  // buttons before calling this.
  std::unique_ptr<THInterface> Panel()
  {
    auto panel = std::make_unique<THInterface>(game.Interface());
    panel->SetScreenPosition(kScreen);
    return panel;
  }

  // Slot k: a 40 x 40 square at (10 + 50 k, 10).
  static TRect SlotRect(int k) { return {10 + 50 * k, 10, 40, 40}; }
  // The slot rectangle's centre (10 + 20 + 50 k, 10 + 20), moved by kScreen. For k = 2 that is
  // (100 + 130, 400 + 30) = (230, 430).
  static TPoint SlotCentre(int k) { return {kScreen.x + 30 + 50 * k, kScreen.y + 30}; }

  // The shared game. Tests that need a differently built row make their own TInterfaceTestGame
  // instead.
  TInterfaceTestGame game;
};

TEST_F(Interface, TheItemWindowShowsTheItemsFromTheScrollPositionInTheVisibleSlots)
{
  struct TCase
  {
    std::string name;
    int items;
    int position;
    int hiddenSlot;         // hidden by its condition; -1 none
    bool backCondition;     // the scroll-back button's condition
    std::vector<int> shown; // per slot: the item shown, -1 empty, -2 hidden
    bool back, forward;
  };
  // Reading the cases: at position 2, the six items fill slots 0..3 with items 2..5. Back shows
  // because the position is past 0 and its condition holds, and forward hides because item 5 is
  // the last. With two items, slots 2 and 3 stay empty and neither button shows. A hidden slot
  // takes no item, so at position 0 with slot 1 hidden, items 0, 1 and 2 go to slots 0, 2 and 3.
  const std::vector<TCase> cases = {
      {"6 items at 2", 6, 2, -1, true, {2, 3, 4, 5}, true, false},
      {"back condition false", 6, 2, -1, false, {2, 3, 4, 5}, false, false},
      {"2 items", 2, 0, -1, true, {0, 1, -1, -1}, false, false},
      {"6 items at 0", 6, 0, -1, true, {0, 1, 2, 3}, false, true},
      {"a hidden slot shifts the items", 6, 0, 1, true, {0, -2, 1, 2}, false, true},
      {"a hidden slot at 1", 6, 1, 2, true, {1, 2, -2, 3}, true, true},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A fresh game per case keeps earlier cases' slot buttons and conditions off this interface
    // row.
    TInterfaceTestGame fresh;
    fresh.Background(300, 60);
    std::vector<TBrindlemarObject> slots;
    for (int k = 0; k < 4; ++k)
    {
      TBrindlemarObject slot = fresh.Button("slot" + std::to_string(k), 0, SlotRect(k));
      if (k == c.hiddenSlot)
        slot.SetLink(ButtonCondition, fresh.ValueCondition("never", false), false);
      slots.push_back(slot);
    }
    // Kind 1 is the button GetScrollBackButton returns and kind 2 the one GetScrollForwardButton
    // returns. Both sit right of the four slots, at x 220 and 250.
    TBrindlemarObject back = fresh.Button("back", 1, {220, 10, 20, 40});
    back.SetLink(ButtonCondition, fresh.ValueCondition("back allowed", c.backCondition), false);
    fresh.Button("forward", 2, {250, 10, 20, 40});
    // The position is written before the panel exists; the assertion after SetItems checks that
    // SetItems kept it.
    fresh.Interface().SetInt(InterfaceScrollPosition, c.position, eSetIfChanged);
    auto panel = std::make_unique<THInterface>(fresh.Interface());
    panel->SetScreenPosition(kScreen);
    const TBrindlemarObjectList items = fresh.Items(c.items);
    panel->SetItems(items);
    ASSERT_EQ(panel->GetInt(InterfaceScrollPosition), c.position);

    EXPECT_EQ(panel->GetScrollBackButton()->IsVisible(), c.back);
    EXPECT_EQ(panel->GetScrollForwardButton()->IsVisible(), c.forward);
    // Empty slots count as visible and only condition-hidden ones do not, so the 2-item case
    // expects 4.
    int visibleSlots = 0;
    for (int shown : c.shown)
      visibleSlots += shown != -2;
    EXPECT_EQ(panel->GetVisibleItemSlots(), visibleSlots);

    // The scene is made current and old calls are cleared, so draws holds only this Paint's
    // texture draws.
    fresh.Control().GetScene().MakeCurrent();
    fresh.Graphics().ClearCalls();
    panel->Paint();
    std::vector<TGraphicsCall> draws = fresh.Graphics().Calls("DrawTextureSet");
    for (int k = 0; k < 4; ++k)
    {
      SCOPED_TRACE("slot " + std::to_string(k));
      // At a slot's centre the hit is nothing for a hidden slot, the slot button for an empty
      // slot, and otherwise the item, which lies over its slot.
      TManagedObject* hit = panel->FindObjectAt(SlotCentre(k));
      const int shown = c.shown[size_t(k)];
      if (shown == -2)
      {
        EXPECT_EQ(hit, nullptr);
        continue;
      }
      if (shown == -1)
      {
        EXPECT_EQ(hit, panel->GetItemSlots()[size_t(k)]);
        continue;
      }
      TGItem* item = panel->GetItem(size_t(shown));
      EXPECT_EQ(hit, item);
      // FindSlotOfItem maps the item's row back to the same slot the hit test and painting used.
      EXPECT_EQ(panel->FindSlotOfItem(items[size_t(shown)]), panel->GetItemSlots()[size_t(k)]);
      // The item's 10 x 10 picture is drawn centred in the slot.
      const TRect expected{SlotCentre(k).x - 5, SlotCentre(k).y - 5, 10, 10};
      // Slot 0's centre (130, 430) gives an expected picture rect of (125, 425, 10, 10).
      bool drawn = false;
      for (const TGraphicsCall& draw : draws)
        drawn = drawn || draw.rect == expected;
      EXPECT_TRUE(drawn);
    }
    // Items outside the window are hidden and have no slot.
    for (int i = 0; i < c.items; ++i)
    {
      bool inWindow = false;
      for (int shown : c.shown)
        inWindow = inWindow || shown == i;
      EXPECT_EQ(panel->GetItem(size_t(i))->IsVisible(), inWindow) << "item " << i;
      if (!inWindow)
      {
        EXPECT_EQ(panel->FindSlotOfItem(items[size_t(i)]), nullptr) << "item " << i;
      }
    }
    // Only the items in the window are drawn: 10 x 10 pictures.
    int itemDraws = 0;
    // Only item pictures are 10 wide. Slots are 40 or 39, the scroll buttons 20 or 19 and the
    // background 300, so this counts item draws alone.
    for (const TGraphicsCall& draw : draws)
      itemDraws += draw.rect.width == 10;
    int shownItems = 0;
    for (int shown : c.shown)
      shownItems += shown >= 0;
    EXPECT_EQ(itemDraws, shownItems);
  }
}

// Fixture order matters here: the cursor target is pointed at item 0 so that replacing the list
// shows it being let go.
TEST_F(Interface, SetItemsKeepsItemObjectsAndBringsThePositionIntoTheList)
{
  for (int k = 0; k < 3; ++k)
    game.Button("slot" + std::to_string(k), 0, SlotRect(k));
  auto panel = Panel();
  const TBrindlemarObjectList items = game.Items(5);

  TBrindlemarObjectList first;
  first.Add(items[0]);
  first.Add(items[1]);
  panel->SetItems(first);
  TGItem* kept = panel->GetItem(1);
  game.Control().GetCursorTarget().SetObjectUnderCursor(panel->GetItem(0));

  // A new item is faded at once to the panel's opacity; item 1 is kept,
  // item 0 is deleted and the cursor target lets go of it.
  panel->StartFade(40, 0);
  TBrindlemarObjectList second;
  second.Add(items[1]);
  second.Add(items[2]);
  panel->SetItems(second);
  EXPECT_EQ(panel->GetItem(0), kept);
  // StartFade(40, 0) set the panel to opacity 40 with no duration. The newly made item object
  // matches it at once: 40 / 100 = 0.4.
  EXPECT_FLOAT_EQ(panel->GetItem(1)->GetAlpha(), 0.4f);
  EXPECT_EQ(game.Control().GetCursorTarget().GetObjectUnderCursor(), nullptr);

  struct TCase
  {
    int perPage, count, position, expected;
  };
  // Each case is {per page, item count, written position, expected}. With 3 per page and 5 items,
  // 6 becomes 3 and 5 becomes 2. With 1 per page, 4 stays 4 as it is inside the list. A negative
  // position, an empty list and 9 with one item all give 0.
  const TCase cases[] = {
      {3, 5, 6, 3}, {3, 5, 5, 2}, {1, 5, 4, 4}, {2, 5, -3, 0}, {3, 0, 2, 0}, {5, 1, 9, 0},
  };
  for (const TCase& c : cases)
  {
    TBrindlemarObjectList list;
    for (int i = 0; i < c.count; ++i)
      list.Add(items[size_t(i)]);
    game.Interface().SetInt(InterfaceItemsPerPage, c.perPage, eSetIfChanged);
    // The position is written quietly here, while the next test writes it with eSetAlways.
    game.Interface().SetInt(InterfaceScrollPosition, c.position, eSetIfChangedQuietly);
    panel->SetItems(list);
    EXPECT_EQ(game.Interface().GetInt(InterfaceScrollPosition), c.expected)
        << c.perPage << " per page, " << c.count << " items at " << c.position;
  }

  panel->SetItems(items);
  // After a full list, DeleteItems leaves the panel with no item objects.
  panel->DeleteItems();
  EXPECT_EQ(panel->GetItemCount(), 0u);
}

// A write to the scroll position field is clamped to 0 .. count - 1: with 6 items, -1 stores 0 and
// 10 stores 5, and with no items any value stores 0.
TEST_F(Interface, TheScrollPositionFieldIsClampedIntoTheItems)
{
  for (int k = 0; k < 2; ++k)
    game.Button("slot" + std::to_string(k), 0, SlotRect(k));
  auto panel = Panel();
  const TBrindlemarObjectList items = game.Items(6);

  struct TCase
  {
    int count, written, stored;
  };
  const TCase cases[] = {{6, -1, 0}, {6, 10, 5}, {6, 3, 3}, {0, 4, 0}};
  for (const TCase& c : cases)
  {
    TBrindlemarObjectList list;
    for (int i = 0; i < c.count; ++i)
      list.Add(items[size_t(i)]);
    panel->SetItems(list);
    game.Interface().SetInt(InterfaceScrollPosition, c.written, eSetAlways);
    EXPECT_EQ(game.Interface().GetInt(InterfaceScrollPosition), c.stored) << c.written;
    // The window follows: the item at the position is shown.
    if (c.count > 0)
    {
      // With one item per page, the stored position's item is shown and the one before it is not.
      EXPECT_TRUE(panel->GetItem(size_t(c.stored))->IsVisible());
      if (c.stored > 0)
      {
        EXPECT_FALSE(panel->GetItem(size_t(c.stored - 1))->IsVisible());
      }
    }
  }
}

TEST_F(Interface, TheActiveCommandIsTheDefaultOrTheFirstCommandAndFollowsField607)
{
  // Kind 3 marks a command button. look is made the interface's default command before the panel
  // is built.
  TBrindlemarObject walk = game.Button("walk", 3, SlotRect(0));
  TBrindlemarObject look = game.Button("look", 3, SlotRect(1));
  game.Interface().SetLink(InterfaceDefaultCommand, look, false);
  auto panel = Panel();
  EXPECT_TRUE(game.Interface().GetLink(InterfaceActiveCommand) == look);
  TGCommand* walkButton = static_cast<TGCommand*>(panel->FindManagedObject(walk));
  TGCommand* lookButton = static_cast<TGCommand*>(panel->FindManagedObject(look));
  EXPECT_EQ(panel->GetActiveCommandButton(), lookButton);
  // Command buttons show their active or inactive picture objects by identity, so the active
  // command's current picture is its active picture.
  EXPECT_EQ(lookButton->GetCurrentPicture(), &lookButton->GetActivePicture());
  EXPECT_EQ(walkButton->GetCurrentPicture(), &walkButton->GetInactivePicture());
  // Set-up does not store the command for the game.
  EXPECT_TRUE(game.GameObject().GetLink(GameActiveCommand).IsInvalid());

  // Field 607 marks the command and stores it as the game's.
  game.Interface().SetLink(InterfaceActiveCommand, walk, true);
  EXPECT_EQ(panel->GetActiveCommandButton(), walkButton);
  EXPECT_EQ(walkButton->GetCurrentPicture(), &walkButton->GetActivePicture());
  EXPECT_EQ(lookButton->GetCurrentPicture(), &lookButton->GetInactivePicture());
  EXPECT_TRUE(game.GameObject().GetLink(GameActiveCommand) == walk);

  // Without a default command: the first command button by index.
  TInterfaceTestGame fresh;
  fresh.Button("slot", 0, SlotRect(0));
  // A kind 6 button counts as a command and, being first by index among commands, is chosen over
  // look. The kind 0 slot before it is passed over.
  TBrindlemarObject combined = fresh.Button("walk", 6, SlotRect(1));
  fresh.Button("look", 3, SlotRect(2));
  THInterface other(fresh.Interface());
  EXPECT_TRUE(fresh.Interface().GetLink(InterfaceActiveCommand) == combined);
  ASSERT_NE(other.GetActiveCommandButton(), nullptr);
  // The button object is compared as the row it was built from.
  EXPECT_TRUE(*static_cast<TBrindlemarObject*>(other.GetActiveCommandButton()) == combined);
}

TEST_F(Interface, AHiddenActiveCommandGivesWayToTheNextCommand)
{
  TBrindlemarObject walk = game.Button("walk", 3, SlotRect(0));
  TBrindlemarObject condition = game.ValueCondition("can walk", true);
  // walk's visibility depends on a value condition that starts true.
  walk.SetLink(ButtonCondition, condition, false);
  TBrindlemarObject look = game.Button("look", 3, SlotRect(1));
  game.Interface().SetLink(InterfaceDefaultCommand, walk, false);
  auto panel = Panel();
  ASSERT_TRUE(game.Interface().GetLink(InterfaceActiveCommand) == walk);

  // Turning the condition false hides walk; the active command then moves on to look, in the panel
  // and in the game row alike.
  TTCondition(condition).SetValue(false);
  EXPECT_FALSE(panel->FindManagedObject(walk)->IsVisible());
  EXPECT_TRUE(game.Interface().GetLink(InterfaceActiveCommand) == look);
  EXPECT_EQ(panel->GetActiveCommandButton(), panel->FindManagedObject(look));
  EXPECT_TRUE(game.GameObject().GetLink(GameActiveCommand) == look);
}

TEST_F(Interface, ACommandClickMakesItActiveBeforeItsActionsRun)
{
  TBrindlemarObject walk = game.Button("walk", 3, SlotRect(0));
  TBrindlemarObject look = game.Button("look", 3, SlotRect(1));
  game.Interface().SetLink(InterfaceDefaultCommand, walk, false);
  // look gets a type 7 action. The click below must run it.
  game.Action(look, 7, {}, {}, false, ButtonActions);
  auto panel = Panel();

  TManagedObject* button = panel->FindObjectAt(SlotCentre(1));
  ASSERT_EQ(button, panel->FindManagedObject(look));
  // A cursor-enters event changes nothing; a left click does.
  button->HandleInteraction(
      TInteractionEvent(INTERACTION_CURSOR_ENTERS, TBrindlemarObject(), {}, false, nullptr));
  EXPECT_TRUE(game.Interface().GetLink(InterfaceActiveCommand) == walk);
  // The event carries walk as its command, yet the clicked button, look, becomes active and is
  // stored as the game's command.
  button->HandleInteraction(TInteractionEvent(INTERACTION_LEFT_CLICK, walk, {}, false, nullptr));
  EXPECT_TRUE(game.Interface().GetLink(InterfaceActiveCommand) == look);
  EXPECT_TRUE(game.GameObject().GetLink(GameActiveCommand) == look);
  EXPECT_EQ(panel->GetActiveCommandButton(), button);
  EXPECT_EQ(game.RunningActions(), std::vector<std::string>{"action1"});
}

// The fade runs from full opacity to 0 over 1000 ms; at 500 ms the panel, each button, the item
// and the background draw all sit at 0.5.
TEST_F(Interface, AFadeReachesHalfWayAtHalfTimeForThePanelItsButtonsAndItems)
{
  game.Button("slot", 0, SlotRect(0));
  game.Button("use", 3, SlotRect(1));
  auto panel = Panel();
  panel->SetItems(game.Items(1));
  game.Control().GetScene().MakeCurrent();

  panel->StartFade(0, 1000);
  game.Clock().Advance(500);
  game.Graphics().ClearCalls();
  panel->Paint();
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 0.5f);
  for (THButton* button : panel->GetAllButtons())
    EXPECT_FLOAT_EQ(button->GetAlpha(), 0.5f) << button->GetName();
  EXPECT_FLOAT_EQ(panel->GetItem(0)->GetAlpha(), 0.5f);
  const std::vector<TGraphicsCall> draws = game.Graphics().Calls("DrawTextureSet");
  ASSERT_FALSE(draws.empty());
  // The background is the first texture drawn in a paint.
  EXPECT_FLOAT_EQ(draws.front().alpha, 0.5f) << "the background";

  // 1100 ms in total passes the 1000 ms fade, and the alpha stops at 0 rather than going below it.
  game.Clock().Advance(600);
  panel->Paint();
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 0.0f);
  EXPECT_FLOAT_EQ(panel->GetItem(0)->GetAlpha(), 0.0f);

  // Field 603 sets the opacity at once; 604 fades over 605.
  game.Interface().SetInt(InterfaceVisibility, 80, eSetAlways);
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 0.8f);
  // The duration is written quietly before the target; writing the target starts the fade.
  game.Interface().SetInt(InterfaceFadeDuration, 200, eSetIfChangedQuietly);
  game.Interface().SetInt(InterfaceFadeTarget, 30, eSetAlways);
  game.Clock().Advance(100);
  panel->UpdateFade();
  // From 0.8 toward 0.3 over 200 ms, 100 ms in: 0.8 + (0.3 - 0.8) x 0.5 = 0.55.
  EXPECT_NEAR(panel->GetAlpha(), 0.55f, 1e-6);
  EXPECT_FLOAT_EQ(panel->GetFadeTarget(), 0.3f);
}

// The background covers x 100..399 and y 400..459. (400, 420) is one pixel to the right, (150,
// 460) one below and (99, 420) one to the left.
TEST_F(Interface, HitTestsUseTheBackgroundAndTheOutline)
{
  auto panel = Panel();
  struct TCase
  {
    TPoint point;
    bool hit;
  };
  // The background is 300 x 60 at the screen position.
  for (const TCase& c : {TCase{{100, 400}, true}, TCase{{399, 459}, true}, TCase{{400, 420}, false},
                         TCase{{150, 460}, false}, TCase{{99, 420}, false}})
    EXPECT_EQ(panel->HitTest(c.point), c.hit) << c.point.x << "," << c.point.y;

  // An outline limits the hit to its inside (here a triangle).
  TInterfaceTestGame fresh;
  fresh.Background(300, 60);
  // A triangle with corners (0, 0), (200, 0) and (0, 50). At x = 190 its inside reaches only y =
  // 50 x (1 - 190 / 200) = 2.5, so (190, 40) misses while (10, 10) hits.
  fresh.Interface().SetPointList(InterfacePolygon, {{0, 0}, {200, 0}, {0, 50}}, eSetIfChanged);
  THInterface outlined(fresh.Interface());
  EXPECT_TRUE(outlined.HitTest({10, 10}));
  EXPECT_FALSE(outlined.HitTest({190, 40}));

  // Hiding the row removes the panel from both HitTest and FindObjectAt.
  fresh.Interface().SetBool(InterfaceShown, false, eSetAlways);
  EXPECT_FALSE(outlined.HitTest({10, 10}));
  EXPECT_EQ(outlined.FindObjectAt({10, 10}), nullptr);
}

// Buttons are added command, slot, area, and drawn in the reverse order.
TEST_F(Interface, PaintDrawsTheBackgroundThenTheButtonsLastFirstWithTheItemAfterItsSlot)
{
  game.Button("command", 3, {10, 10, 40, 40});
  game.Button("slot", 0, {60, 10, 30, 20});
  game.Button("area", 4, {100, 10, 50, 44});
  auto panel = Panel();
  panel->SetItems(game.Items(1));
  game.Control().GetScene().MakeCurrent();
  game.Graphics().ClearCalls();
  panel->Paint();

  std::vector<TRect> drawn;
  for (const TGraphicsCall& draw : game.Graphics().Calls("DrawTextureSet"))
    drawn.push_back(draw.rect);
  // The command is the active one: its active picture is one pixel
  // smaller. The item sits at the slot's centre (75, 20).
  const std::vector<TRect> expected = {
      {100, 400, 300, 60}, {200, 410, 50, 44}, {160, 410, 30, 20}, {170, 415, 10, 10}, {110, 410, 39, 39}};
  // Background at kScreen. Then the area (100 + 100, 400 + 10) and the slot (160, 410). Then the
  // item centred on the slot's (175, 420), giving (170, 415). Last, the active command's 39 x 39
  // picture at (110, 410).
  EXPECT_EQ(drawn, expected);

  // A hidden panel paints nothing.
  game.Interface().SetBool(InterfaceShown, false, eSetAlways);
  game.Graphics().ClearCalls();
  panel->Paint();
  // The hidden panel skips its background, buttons and items alike.
  EXPECT_EQ(game.Graphics().Count("DrawTextureSet"), 0);
}

} // namespace

TEST_F(Interface, HidingAndResettingAfterALoad)
{
  TBrindlemarObject walk = game.Button("walk", 3, SlotRect(0));
  TBrindlemarObject look = game.Button("look", 3, SlotRect(1));
  game.Button("slot", 0, SlotRect(2));
  auto panel = Panel();
  panel->SetItems(game.Items(1));

  // HideAll hides every button and the item, yet leaves the row as it was.
  panel->HideAll();
  for (THButton* button : panel->GetAllButtons())
    EXPECT_FALSE(button->IsVisible()) << button->GetName();
  EXPECT_FALSE(panel->GetItem(0)->IsVisible());

  // A loaded savegame's row: hidden, then shown again by Reset with its
  // opacity at once, its fade running and its active command marked but
  // not stored for the game.
  game.Interface().SetBool(InterfaceShown, false, eSetAlways);
  EXPECT_FALSE(panel->IsVisible());
  game.Interface().SetBool(InterfaceShown, true, eSetIfChangedQuietly);
  game.Interface().SetInt(InterfaceVisibility, 40, eSetIfChangedQuietly);
  game.Interface().SetInt(InterfaceFadeTarget, 100, eSetIfChangedQuietly);
  game.Interface().SetInt(InterfaceFadeDuration, 1000, eSetIfChangedQuietly);
  game.Interface().SetLink(InterfaceActiveCommand, look, false);
  // Reset reads the row back. The quiet writes are all taken up: shown, opacity 0.4 at once, a
  // fade toward 1.0 over 1000 ms, and look as the active command.
  panel->Reset();
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_TRUE(panel->FindManagedObject(walk)->IsVisible());
  EXPECT_TRUE(panel->GetItem(0)->IsVisible());
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 0.4f);
  EXPECT_FLOAT_EQ(panel->GetFadeTarget(), 1.0f);
  EXPECT_EQ(panel->GetActiveCommandButton(), panel->FindManagedObject(look));
  // Marking look as active on Reset does not copy it into the game row.
  EXPECT_TRUE(game.GameObject().GetLink(GameActiveCommand).IsInvalid());
  game.Clock().Advance(500);
  panel->UpdateFade();
  // Half of the 1000 ms fade from 0.4 toward 1.0: 0.4 + 0.6 x 0.5 = 0.7.
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 0.7f);
}
