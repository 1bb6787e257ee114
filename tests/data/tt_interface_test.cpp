/*
 * Tests button queries of TTButton (command kind, default command, condition with negation) and
 * TTInterface::SelectNextCommand. That method moves the interface's active command to the next
 * usable command button in button order, wrapping past the last one. A usable button is a command
 * button whose condition holds. The fixture creates one interface, and its helper adds buttons
 * named b0, b1 and so on from type strings.
 */
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_button.h"
#include "data/tt_interface.h"
#include "support/data/view_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The button type value that the tests treat as a command button.
constexpr int COMMAND = 3;

class InterfaceTest : public ::testing::Test
{
protected:
  InterfaceTest() { fPanel = fViews.Create(eInterfaces, "Verbs", fViews.GameObject(), GameInterfaces); }

  // Buttons in index order; a "!" after the type makes the button's
  // condition false.
  std::vector<TBrindlemarObject> Buttons(const std::vector<std::string>& kinds)
  {
    std::vector<TBrindlemarObject> buttons;
    for (const std::string& kind : kinds)
    {
      TBrindlemarObject button =
          fViews.Create(eButtons, "b" + std::to_string(buttons.size()), fPanel, InterfaceButtons);
      // std::stoi stops at the "!", so "3!" still gives type 3.
      button.SetInt(ButtonType, std::stoi(kind), 1);
      if (kind.back() == '!')
        button.SetLink(ButtonCondition, fFalse, false);
      buttons.push_back(button);
    }
    return buttons;
  }

  TBrindlemarObject Condition(bool value)
  {
    TBrindlemarObject row = fViews.Create(eConditions, value ? "yes" : "no");
    row.SetBool(ConditionIsValue, true, 1);
    row.SetBool(ConditionValue, value, 1);
    return row;
  }

  std::string Active() { return fPanel.GetLink(InterfaceActiveCommand).GetName().utf8_string(); }

  TViewGame fViews;
  TBrindlemarObject fPanel;
  // This initializer calls Condition, which uses fViews, so it relies on fViews being declared and
  // therefore constructed before it.
  TBrindlemarObject fFalse = Condition(false);
};

} // namespace

TEST_F(InterfaceTest, ButtonKindsAndDefaultCommand)
{
  const std::vector<TBrindlemarObject> buttons = Buttons({"0", "3", "6", "1"});
  // Types 3 and 6 count as command buttons; types 0 and 1 do not.
  EXPECT_FALSE(TTButton(buttons[0]).IsCommandButton());
  EXPECT_TRUE(TTButton(buttons[1]).IsCommandButton());
  EXPECT_TRUE(TTButton(buttons[2]).IsCommandButton());
  EXPECT_FALSE(TTButton(buttons[3]).IsCommandButton());

  EXPECT_FALSE(TTButton(buttons[1]).IsDefaultCommand());
  fPanel.SetLink(InterfaceDefaultCommand, buttons[1], false);
  EXPECT_TRUE(TTButton(buttons[1]).IsDefaultCommand());
  EXPECT_FALSE(TTButton(buttons[2]).IsDefaultCommand());
  // An empty button view is never the default command.
  EXPECT_FALSE(TTButton().IsDefaultCommand());
}

TEST_F(InterfaceTest, ButtonConditionAndItsNegation)
{
  TBrindlemarObject button = Buttons({"3"})[0];
  // A button without a condition has its condition met, and the negation flag inverts the result
  // in both directions.
  EXPECT_TRUE(TTButton(button).IsConditionMet());
  button.SetBool(ButtonNegateCondition, true, 1);
  EXPECT_FALSE(TTButton(button).IsConditionMet());
  button.SetLink(ButtonCondition, fFalse, false);
  EXPECT_TRUE(TTButton(button).IsConditionMet());
  button.SetBool(ButtonNegateCondition, false, 1);
  EXPECT_FALSE(TTButton(button).IsConditionMet());
  button.SetLink(ButtonCondition, Condition(true), false);
  EXPECT_TRUE(TTButton(button).IsConditionMet());
}

TEST_F(InterfaceTest, SelectNextCommand)
{
  struct
  {
    std::vector<std::string> buttons;
    int active; // -1: no active command
    std::string expected;
  } cases[] = {
      {{"3", "1", "6", "3"}, 0, "b2"},                        // skips a plain button
      {{"3", "3!", "3"}, 0, "b2"},                            // skips a command whose condition fails
      {{"3", "1", "3"}, 2, "b0"},                             // wraps from the last button
      {{"1", "3", "3!", "3"}, 3, "b1"},                       // wraps to the first usable one
      {{"1", "3", "1"}, 1, "b1"},                             // the only usable command stays
      {{"3", "6!", "1"}, 0, "b0"},      {{"3", "3"}, -1, ""}, // no active command: nothing
  };
  for (const auto& c : cases)
  {
    // Buttons and the active command from the previous case are cleared first.
    fPanel.SetLinkList(InterfaceButtons, TBrindlemarObjectList(), false);
    fPanel.ClearLink(InterfaceActiveCommand, false);
    const std::vector<TBrindlemarObject> buttons = Buttons(c.buttons);
    if (c.active >= 0)
      fPanel.SetLink(InterfaceActiveCommand, buttons[size_t(c.active)], false);
    TTInterface(fPanel).SelectNextCommand();
    EXPECT_EQ(Active(), c.expected) << "from " << c.active;
  }
}

TEST_F(InterfaceTest, ActiveCommandOfAnotherInterfaceStays)
{
  const TBrindlemarObject other = fViews.Create(eInterfaces, "Other", fViews.GameObject(), GameInterfaces);
  TBrindlemarObject foreign = fViews.Create(eButtons, "foreign", other, InterfaceButtons);
  foreign.SetInt(ButtonType, COMMAND, 1);
  Buttons({"3", "3"});
  fPanel.SetLink(InterfaceActiveCommand, foreign, false);
  TTInterface(fPanel).SelectNextCommand();
  // When the active command belongs to another interface, selecting the next command leaves it as
  // it is.
  EXPECT_EQ(Active(), "foreign");
}
