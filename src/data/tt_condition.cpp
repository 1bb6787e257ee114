// The Conditions view: recursive evaluation with cycle detection, setting a
// value condition, and the console listing.
#include "data/tt_condition.h"

#include "data/brindlemar.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/schema_type_groups.h"
#include "data/table_ids.h"

#include <wx/log.h>

namespace
{

// Formats one entry of the cycle warning as the name in quotes followed by its id.
wxString Describe(const TBrindlemarObject& condition)
{
  return wxString::Format("'%s' (id: %d)", condition.GetName(), condition.GetObjectId());
}

} // namespace

TTypeGroup* TTCondition::GetTypeGroup()
{
  return GetSchemaTypeGroup(eConditions);
}

bool TTCondition::Evaluate() const
{
  TBrindlemarObjectList path;
  // Each top-level call starts with a fresh empty path, so cycle detection begins anew for every
  // evaluation.
  return EvaluatePath(path);
}

bool TTCondition::EvaluatePath(TBrindlemarObjectList& path) const
{
  if (IsInvalid())
    return true;
  // Value conditions return before the cycle check and never enter the path. Only combined
  // conditions can therefore form a reported cycle.
  if (GetBool(ConditionIsValue))
    return GetBool(ConditionValue);

  for (const TBrindlemarObject& open : path)
  {
    if (open == *this)
    {
      // Example: A refers to B and B back to A. This gives path [A, B] and the chain 'A' (id: 1) -
      // 'B' (id: 2) - 'A' (id: 1).
      wxString chain;
      for (const TBrindlemarObject& link : path)
        chain += Describe(link) + " - ";
      chain += Describe(*this);
      wxLogWarning("Tried to evaluate condition '%s' (id: %d) which has a cyclic reference: %s",
                   path[0].GetName(), path[0].GetObjectId(), chain);
      // Returning false lets the enclosing condition still combine this operand with its other
      // one.
      return false;
    }
  }

  const TTCondition first(GetLink(ConditionFirstOperand));
  const TTCondition second(GetLink(ConditionSecondOperand));
  // The condition is pushed before both operands and popped after them, so the path holds only
  // ancestors. A condition shared by both operands is not mistaken for a cycle.
  path.Add(*this);
  const bool firstResult = first.EvaluatePath(path);
  const bool secondResult = second.EvaluatePath(path);
  path.RemoveLast();

  const bool a = GetBool(ConditionNegateFirst) ? !firstResult : firstResult;
  const bool b = GetBool(ConditionNegateSecond) ? !secondResult : secondResult;
  bool result = a;
  // Combination 0 means and, 1 means or. Any other value leaves the possibly negated first operand
  // as the result.
  switch (GetInt(ConditionCombination))
  {
  case 0:
    result = a && b;
    break;
  case 1:
    result = a || b;
    break;
  default:
    break;
  }
  // A missing operand overrides the combination. When both are missing the second check wins: the
  // first operand's empty view is true, so the result is true, or false when it is negated.
  if (first.IsInvalid())
    result = b;
  if (second.IsInvalid())
    result = a;
  return GetBool(ConditionNegateResult) ? !result : result;
}

bool TTCondition::SetValue(bool value)
{
  // Combined conditions and unchanged values are refused before writing, so a true return reports
  // a real change.
  if (IsInvalid() || !GetBool(ConditionIsValue) || GetBool(ConditionValue) == value)
    return false;
  return SetBool(ConditionValue, value, eSetIfChanged);
}

void TTCondition::ListAll(wxArrayString& lines, const TBrindlemar& container)
{
  TBrindlemarObjectList conditions;
  container.GetObjects(eConditions, conditions, false);
  if (conditions.empty())
  {
    lines.Add("This Game Has No Conditions");
    return;
  }
  conditions.Sort(CompareObjectsByName);
  lines.Add("All Conditions:");
  for (const TBrindlemarObject& condition : conditions)
    lines.Add(wxString::Format("Condition: \"%s\" (Id: %d), Value: %s", condition.GetName(),
                               condition.GetObjectId(),
                               condition.GetBool(ConditionValue) ? "True" : "False"));
}
