// Interface buttons: visibility by condition, the button animation, the
// condition watch (cycles, values used twice, a new condition) and the
// scroll buttons.
#include "scene/h_button.h"

#include "data/tt_condition.h"
#include "game/g_animation.h"
#include "interface_test_game.h"
#include "platform/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Counts the changes of watched values that reach the button.
class TCountingButton : public TGActionArea
{
public:
  using TGActionArea::TGActionArea;

  // Counts only ConditionValue changes and then passes every change on, so the base button still
  // reacts to it.
  void OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object) override
  {
    if (fieldId == ConditionValue)
      ++valueChanges;
    TGActionArea::OnFieldChanged(kind, fieldId, object);
  }

  // Changes of ConditionValue seen since the button was built.
  int valueChanges = 0;
};

class Button : public testing::Test
{
protected:
  // Makes a button row at (10, 10), 40 by 40, of kind 4 unless given; the scroll test uses kinds
  // 0, 1 and 2 for the item slot and the back and forward buttons.
  TBrindlemarObject Row(const std::string& name, int kind = 4)
  {
    return game.Button(name, kind, {10, 10, 40, 40});
  }

  TInterfaceTestGame game;
};

} // namespace

TEST_F(Button, IsShownWhenItsNegateFlagDiffersFromItsCondition)
{
  struct TCase
  {
    int condition; // -1 none, else its value
    bool negate;
    bool shown;
  };
  // With no condition, the negate flag alone decides. With a condition, the button shows when the
  // condition's value differs from the flag: value 1 with no negate shows, and value 0 with negate
  // shows.
  const TCase cases[] = {{-1, false, true}, {-1, true, false}, {1, false, true},
                         {0, false, false}, {0, true, true},   {1, true, false}};
  for (const TCase& c : cases)
  {
    TBrindlemarObject row = Row("button");
    if (c.condition >= 0)
      row.SetLink(ButtonCondition, game.ValueCondition("value", c.condition == 1), false);
    row.SetBool(ButtonNegateCondition, c.negate, eSetIfChanged);
    TGActionArea button(row, nullptr);
    EXPECT_EQ(button.IsVisible(), c.shown) << c.condition << " " << c.negate;
    // Whatever the visibility, every case starts on the inactive picture and acts in place.
    EXPECT_EQ(button.GetCurrentPicture(), &button.GetInactivePicture());
    EXPECT_TRUE(button.ActsInPlace());
  }
}

TEST_F(Button, ShowingStartsTheButtonAnimationAndHidingGivesItUp)
{
  TBrindlemarObject row = Row("lamp");
  TBrindlemarObject animation = game.Create(eAnimations, "glow");
  animation.SetSpriteList(AnimationSprites, {game.Sprite(8, 8).GetSprite(SpriteValue)}, eSetIfChanged);
  row.SetLink(ButtonAnimation, animation, false);
  TGActionArea button(row, nullptr);
  // A button built from a row with an animation starts that animation at once.
  ASSERT_NE(button.GetCurrentAnimation(), nullptr);
  EXPECT_TRUE(button.GetCurrentAnimation()->GetDefinition() == animation);

  // Hiding stops the animation and drops it, so it is no longer active anywhere.
  button.SetVisible(false);
  EXPECT_EQ(button.GetCurrentAnimation(), nullptr);
  EXPECT_FALSE(IsAnimationActive(animation));
  button.SetVisible(true);
  EXPECT_NE(button.GetCurrentAnimation(), nullptr);
  // Nothing to refresh while the animation runs.
  TGAnimation* running = button.GetCurrentAnimation();
  // Refreshing keeps the running instance instead of starting a new one.
  button.RefreshAnimation();
  EXPECT_EQ(button.GetCurrentAnimation(), running);
}

TEST_F(Button, ACyclicConditionIsReportedAndTheOtherBranchIsStillWatched)
{
  // outer = inner and a; inner = outer and b.
  TBrindlemarObject a = game.ValueCondition("a", true);
  TBrindlemarObject b = game.ValueCondition("b", true);
  TBrindlemarObject outer = game.Combined("outer");
  TBrindlemarObject inner = game.Combined("inner");
  outer.SetLink(ConditionFirstOperand, inner, false);
  outer.SetLink(ConditionSecondOperand, a, false);
  inner.SetLink(ConditionFirstOperand, outer, false);
  inner.SetLink(ConditionSecondOperand, b, false);
  TBrindlemarObject row = Row("guarded");
  row.SetLink(ButtonCondition, outer, false);

  TLogCapture log;
  // Building the button walks the condition tree, logs the cycle as a warning and goes on with the
  // second operands.
  TCountingButton button(row, nullptr);
  const std::string expected =
      wxString::Format("Condition 'outer' (id: %d) has a cyclic reference: "
                       "'outer' (id: %d) - 'inner' (id: %d) - 'outer' (id: %d)",
                       outer.GetObjectId(), outer.GetObjectId(), inner.GetObjectId(), outer.GetObjectId())
          .ToStdString();
  EXPECT_TRUE(log.Has(expected, wxLOG_Warning)) << expected;

  const TBrindlemarObjectList& watched = button.GetWatchedConditions();
  // Only value conditions are watched, not combined ones. The walk goes outer, then inner, meets
  // outer again, takes inner's second operand b and then outer's second operand a, hence b before
  // a.
  ASSERT_EQ(watched.size(), 2u);
  EXPECT_TRUE(watched[0] == b);
  EXPECT_TRUE(watched[1] == a);
  TTCondition(a).SetValue(false);
  TTCondition(b).SetValue(false);
  // Each watched value's change reaches the button once.
  EXPECT_EQ(button.valueChanges, 2);
}

TEST_F(Button, AValueUsedTwiceGivesOneRefreshPerChangeAndANewConditionIsWatchedInstead)
{
  TBrindlemarObject value = game.ValueCondition("open", true);
  TBrindlemarObject both = game.Combined("open and open");
  both.SetLink(ConditionFirstOperand, value, false);
  both.SetLink(ConditionSecondOperand, value, false);
  TBrindlemarObject row = Row("door");
  row.SetLink(ButtonCondition, both, false);
  TCountingButton button(row, nullptr);
  // The value is listed once per operand, so twice.
  EXPECT_EQ(button.GetWatchedConditions().size(), 2u);

  TTCondition(value).SetValue(false);
  // Although it is listed twice, one change of the value gives one refresh, not two.
  EXPECT_EQ(button.valueChanges, 1);

  // Field 543 changes: the old value is no longer heard, the new one is.
  TBrindlemarObject other = game.ValueCondition("lit", true);
  // Relinking the row's condition makes the button drop its old watches and watch only the new
  // value.
  row.SetLink(ButtonCondition, other, true);
  ASSERT_EQ(button.GetWatchedConditions().size(), 1u);
  TTCondition(value).SetValue(true);
  // A change of the old value no longer counts.
  EXPECT_EQ(button.valueChanges, 1);
  TTCondition(other).SetValue(false);
  EXPECT_EQ(button.valueChanges, 2);
}

TEST_F(Button, AWatchedValueShowsAndHidesTheButtonThroughItsInterface)
{
  game.Background(300, 60);
  TBrindlemarObject value = game.ValueCondition("has key", false);
  TBrindlemarObject row = Row("unlock");
  row.SetLink(ButtonCondition, value, false);
  // The panel builds its buttons from the interface row, so the button is looked up by that row.
  THInterface panel(game.Interface());
  TManagedObject* button = panel.FindManagedObject(row);
  ASSERT_NE(button, nullptr);
  // The condition starts false, so the button starts hidden.
  EXPECT_FALSE(button->IsVisible());
  TTCondition(value).SetValue(true);
  EXPECT_TRUE(button->IsVisible());
  // Once shown, the button is found at a point inside its rectangle (10, 10, 40, 40).
  EXPECT_EQ(panel.FindObjectAt({30, 30}), button);
}

TEST_F(Button, ScrollButtonsMoveTheItemWindowByItsItemsPerPageAndRunTheirActions)
{
  game.Background(300, 60);
  // Two items per page, so each forward click moves the scroll position by 2.
  game.Interface().SetInt(InterfaceItemsPerPage, 2, eSetIfChanged);
  game.Button("slot", 0, {10, 10, 40, 40});
  TBrindlemarObject back = game.Button("back", 1, {60, 10, 20, 40});
  TBrindlemarObject forward = game.Button("forward", 2, {90, 10, 20, 40});
  game.Action(forward, 7, {}, {}, false, ButtonActions);
  THInterface panel(game.Interface());
  // Six items occupy positions 0 to 5; at position 0 there is nothing behind, so the back button
  // starts hidden.
  panel.SetItems(game.Items(6));
  ASSERT_FALSE(panel.GetScrollBackButton()->IsVisible());
  ASSERT_TRUE(panel.GetScrollForwardButton()->IsVisible());

  const TInteractionEvent click(INTERACTION_LEFT_CLICK, TBrindlemarObject(), {}, false, nullptr);
  panel.FindManagedObject(forward)->HandleInteraction(click);
  // Two clicks move the position from 0 to 2 and then to 4, showing item 4 and the back button.
  panel.FindManagedObject(forward)->HandleInteraction(click);
  EXPECT_EQ(game.Interface().GetInt(InterfaceScrollPosition), 4);
  EXPECT_TRUE(panel.GetItem(4)->IsVisible());
  EXPECT_TRUE(panel.GetScrollBackButton()->IsVisible());
  // Besides scrolling, the forward button runs the action attached to it above.
  EXPECT_EQ(game.RunningActions(), std::vector<std::string>{"action1"});

  // Past the end the position is clamped to the last item; back from 1
  // to 0 and no further.
  panel.FindManagedObject(forward)->HandleInteraction(click);
  // 4 + 2 = 6 lies past the last item 5, so the position is clamped to 5 and the forward button
  // hides.
  EXPECT_EQ(game.Interface().GetInt(InterfaceScrollPosition), 5);
  EXPECT_FALSE(panel.GetScrollForwardButton()->IsVisible());
  // eSetAlways writes position 1 directly; one back click gives 1 - 2 = -1, which is clamped to 0.
  game.Interface().SetInt(InterfaceScrollPosition, 1, eSetAlways);
  panel.FindManagedObject(back)->HandleInteraction(click);
  EXPECT_EQ(game.Interface().GetInt(InterfaceScrollPosition), 0);
  EXPECT_FALSE(panel.GetScrollBackButton()->IsVisible());
}
