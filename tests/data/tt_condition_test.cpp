/*
 * Tests condition evaluation through TTCondition: value conditions, combined conditions with
 * combination kinds and three negation flags, missing operands, cyclic references, SetValue and
 * the console listing. Fixture helpers create value rows and combined rows with optional operand
 * links. A log capture checks that a cycle is reported once per evaluation as a warning that names
 * the whole chain, and that acyclic evaluation logs nothing.
 */
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_condition.h"
#include "platform/log.h"
#include "support/data/test_game.h"
#include "support/data/view_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class ConditionTest : public ::testing::Test
{
protected:
  TBrindlemarObject Value(const std::string& name, bool value)
  {
    // Conditions are created without a parent row.
    TBrindlemarObject row = fViews.Create(eConditions, name);
    row.SetBool(ConditionIsValue, true, 1);
    row.SetBool(ConditionValue, value, 1);
    return row;
  }

  // A combined condition; empty handles leave an operand out.
  TBrindlemarObject Combined(const std::string& name, const TBrindlemarObject& first,
                             const TBrindlemarObject& second, int combination = 0)
  {
    TBrindlemarObject row = fViews.Create(eConditions, name);
    row.SetBool(ConditionIsValue, false, 1);
    row.SetInt(ConditionCombination, combination, 1);
    // An invalid handle leaves the operand link unset, which is how the tests build conditions
    // with missing operands.
    if (!first.IsInvalid())
      row.SetLink(ConditionFirstOperand, first, false);
    if (!second.IsInvalid())
      row.SetLink(ConditionSecondOperand, second, false);
    return row;
  }

  static void Negate(TBrindlemarObject& row, bool result, bool first, bool second)
  {
    row.SetBool(ConditionNegateResult, result, 1);
    row.SetBool(ConditionNegateFirst, first, 1);
    row.SetBool(ConditionNegateSecond, second, 1);
  }

  TViewGame fViews;
  // Captures log output during each test, so warnings can be compared as exact text.
  TLogCapture fLog;
};

// Builds the exact expected warning; the chain names each condition on the cycle joined by " - ",
// starting and ending with the condition where evaluation began.
std::string Warning(const std::string& first, int firstId, const std::string& chain)
{
  return "Tried to evaluate condition '" + first + "' (id: " + std::to_string(firstId) +
         ") which has a cyclic reference: " + chain;
}

std::string Named(const TBrindlemarObject& row)
{
  // Formats one chain entry as the quoted name followed by the object id, for example 'Loop' (id:
  // 5).
  return "'" + row.GetName().utf8_string() + "' (id: " + std::to_string(row.GetObjectId()) + ")";
}

} // namespace

TEST_F(ConditionTest, ValueConditionAndEmptyViews)
{
  const TBrindlemarObject on = Value("on", true);
  EXPECT_TRUE(TTCondition(on).Evaluate());
  EXPECT_FALSE(TTCondition(Value("off", false)).Evaluate());
  // An empty view evaluates to true.
  EXPECT_TRUE(TTCondition(TBrindlemarObject()).Evaluate());

  // A deleted condition is no row any more.
  TTCondition view(Value("gone", false));
  fViews.Game().DeleteObject(view);
  // The view still holds the deleted handle, and it evaluates like an empty view.
  EXPECT_TRUE(view.Evaluate());
}

// Both operands as value conditions: every combination of values,
// combination kinds and negations.
TEST_F(ConditionTest, TruthTable)
{
  const TBrindlemarObject t = Value("t", true);
  const TBrindlemarObject f = Value("f", false);
  // Kind 0 acts as "and" and kind 1 as "or". In these cases, kind 7 yields the first operand after
  // its negation. Example: first false, second true, kind 7 gives false, but with the first
  // operand negated it gives true.
  struct
  {
    bool first, second;
    int combination;
    bool negateResult, negateFirst, negateSecond;
    bool expected;
  } cases[] = {
      {true, true, 0, false, false, false, true},    {true, false, 0, false, false, false, false},
      {false, true, 0, false, false, false, false},  {false, false, 0, false, false, false, false},
      {true, false, 1, false, false, false, true},   {false, true, 1, false, false, false, true},
      {false, false, 1, false, false, false, false}, {true, false, 0, false, false, true, true},
      {false, true, 0, false, true, false, true},    {false, false, 0, false, true, true, true},
      {true, true, 0, true, false, false, false},    {false, false, 1, true, false, false, true},
      {false, false, 1, true, true, false, false},   {true, false, 7, false, false, false, true},
      {false, true, 7, false, false, false, false},  {false, true, 7, false, true, false, true},
  };
  for (const auto& c : cases)
  {
    TBrindlemarObject row = Combined("c", c.first ? t : f, c.second ? t : f, c.combination);
    Negate(row, c.negateResult, c.negateFirst, c.negateSecond);
    EXPECT_EQ(TTCondition(row).Evaluate(), c.expected)
        << c.first << " " << c.second << " kind " << c.combination << " negations " << c.negateResult
        << c.negateFirst << c.negateSecond;
  }
  // Well-formed conditions log nothing.
  EXPECT_TRUE(fLog.GetTexts().empty());
}

TEST_F(ConditionTest, EmptyOperands)
{
  const TBrindlemarObject none;
  const TBrindlemarObject f = Value("f", false);
  const TBrindlemarObject t = Value("t", true);
  struct
  {
    bool hasFirst, firstValue, hasSecond, secondValue;
    int combination;
    bool negateResult, negateFirst, negateSecond;
    bool expected;
  } cases[] = {
      // No operands: true; negated result false; a negated (empty) first
      // operand decides as well.
      {false, false, false, false, 0, false, false, false, true},
      {false, false, false, false, 0, true, false, false, false},
      {false, false, false, false, 0, false, true, false, false},
      // Only the first operand, false: false for "and" and "or", true negated.
      {true, false, false, false, 0, false, false, false, false},
      {true, false, false, false, 1, false, false, false, false},
      {true, false, false, false, 0, false, true, false, true},
      // Only the second operand decides alone, with its own negation.
      {false, false, true, false, 1, false, false, false, false},
      {false, false, true, false, 0, false, false, true, true},
      {false, false, true, true, 0, false, true, false, true},
  };
  for (const auto& c : cases)
  {
    TBrindlemarObject row = Combined("c", c.hasFirst ? (c.firstValue ? t : f) : none,
                                     c.hasSecond ? (c.secondValue ? t : f) : none, c.combination);
    Negate(row, c.negateResult, c.negateFirst, c.negateSecond);
    EXPECT_EQ(TTCondition(row).Evaluate(), c.expected)
        << c.hasFirst << c.firstValue << " " << c.hasSecond << c.secondValue << " kind " << c.combination
        << " negations " << c.negateResult << c.negateFirst << c.negateSecond;
  }
}

TEST_F(ConditionTest, SelfReferenceLogsTheChainOnce)
{
  TBrindlemarObject self = Combined("Loop", TBrindlemarObject(), TBrindlemarObject());
  // The condition is linked to itself through its first operand, so the chain names it twice.
  self.SetLink(ConditionFirstOperand, self, false);
  const std::string expected = Warning("Loop", self.GetObjectId(), Named(self) + " - " + Named(self));

  struct
  {
    bool negateResult, negateFirst, result;
  } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, false}};
  for (const auto& c : cases)
  {
    // The log is cleared in each case, so every evaluation must log exactly one warning.
    fLog.Clear();
    Negate(self, c.negateResult, c.negateFirst, false);
    EXPECT_EQ(TTCondition(self).Evaluate(), c.result);
    EXPECT_EQ(fLog.GetTexts(LOG_LEVEL_WARNING), std::vector<std::string>{expected});
  }
}

TEST_F(ConditionTest, MutualReferenceNamesBothConditions)
{
  TBrindlemarObject a = Combined("A", TBrindlemarObject(), TBrindlemarObject());
  TBrindlemarObject b = Combined("B", a, TBrindlemarObject());
  // A and B reference each other through their first operands; evaluating A gives false and logs
  // the chain A - B - A.
  a.SetLink(ConditionFirstOperand, b, false);
  EXPECT_FALSE(TTCondition(a).Evaluate());
  EXPECT_EQ(fLog.GetTexts(LOG_LEVEL_WARNING),
            std::vector<std::string>{
                Warning("A", a.GetObjectId(), Named(a) + " - " + Named(b) + " - " + Named(a))});
}

TEST_F(ConditionTest, CycleThroughTheSecondOperandIsFoundEvenWhenTheFirstDecides)
{
  TBrindlemarObject loop = Combined("Loop", Value("off", false), TBrindlemarObject(), 0);
  loop.SetLink(ConditionSecondOperand, loop, false);
  // The false first operand already decides the "and", yet the cycle through the second operand
  // must still be logged once.
  EXPECT_FALSE(TTCondition(loop).Evaluate());
  EXPECT_EQ(fLog.GetTexts(LOG_LEVEL_WARNING).size(), 1u);
}

TEST_F(ConditionTest, SameConditionSideBySideIsNoCycle)
{
  const TBrindlemarObject inner = Combined("Inner", Value("on", true), TBrindlemarObject());
  // The same inner condition is used in both operands; that is not a cycle, so nothing is logged.
  const TBrindlemarObject outer = Combined("Outer", inner, inner, 0);
  EXPECT_TRUE(TTCondition(outer).Evaluate());
  EXPECT_TRUE(fLog.GetTexts().empty());

  TBrindlemarObjectList path;
  path.Add(Value("unrelated", true));
  // The caller's path holds an unrelated row, and after evaluation it still holds only that row,
  // so evaluation leaves no entries of its own in the path.
  TTCondition(outer).EvaluatePath(path);
  EXPECT_EQ(path.size(), 1u);
}

TEST_F(ConditionTest, SetValue)
{
  TBrindlemarObject on = Value("on", true);
  TRecordingListener listener;
  on.AddEventHandler(&listener, 1);
  // Setting the value it already has returns false and raises no event.
  EXPECT_FALSE(TTCondition(on).SetValue(true));
  EXPECT_TRUE(listener.calls.empty());
  TTCondition view(on);
  EXPECT_TRUE(view.SetValue(false));
  EXPECT_FALSE(on.GetBool(ConditionValue));
  // A real change returns true and notifies exactly once, for the ConditionValue field.
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].fieldId, ConditionValue);
  on.RemoveEventHandler(&listener);

  TBrindlemarObject combined = Combined("both", on, on);
  combined.SetBool(ConditionValue, true, 1);
  // A combined condition refuses SetValue and keeps its stored value, and an empty view also
  // returns false.
  EXPECT_FALSE(TTCondition(combined).SetValue(false));
  EXPECT_TRUE(combined.GetBool(ConditionValue));
  EXPECT_FALSE(TTCondition(TBrindlemarObject()).SetValue(true));
}

TEST_F(ConditionTest, ConsoleListingShowsTheStoredValue)
{
  wxArrayString lines;
  // With no conditions, the listing is a single line.
  TTCondition::ListAll(lines, fViews.Game());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "This Game Has No Conditions");

  const TBrindlemarObject door = Value("door_open", true);
  const TBrindlemarObject both = Combined("both", door, door);
  lines.clear();
  TTCondition::ListAll(lines, fViews.Game());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "All Conditions:");
  // The listing shows the stored value in name order: "both" prints False from its unset stored
  // field even though its operands would evaluate to true.
  EXPECT_EQ(lines[1], wxString::Format("Condition: \"both\" (Id: %d), Value: False", both.GetObjectId()));
  EXPECT_EQ(lines[2], wxString::Format("Condition: \"door_open\" (Id: %d), Value: True", door.GetObjectId()));
}
