// Listening to the value conditions behind a visibility condition.
#include "scene/condition_watch.h"

#include "data/event_handler_interface.h"
#include "data/field_ids.h"

#include <wx/log.h>

void TConditionWatch::Watch(const TBrindlemarObject& condition)
{
  if (condition.IsInvalid())
    return;
  TBrindlemarObjectList path;
  Watch(condition, path);
}

void TConditionWatch::Watch(const TBrindlemarObject& condition, TBrindlemarObjectList& path)
{
  // A value condition is a leaf. The listener is attached through a non-const copy, and the
  // condition is recorded so that Clear can detach it. A value condition reached through two
  // branches is registered and recorded twice.
  if (condition.GetBool(ConditionIsValue))
  {
    TBrindlemarObject watched = condition;
    watched.AddEventHandler(fListener, CHANGE_KIND_FIELD);
    fWatched.Add(condition);
    return;
  }
  // path holds the combined conditions from the root down to the parent. Finding this condition
  // among them is a cycle, reported with the whole chain starting at path[0].
  for (const TBrindlemarObject& entry : path)
  {
    if (entry == condition)
    {
      wxString chain;
      for (const TBrindlemarObject& link : path)
        chain += wxString::Format("'%s' (id: %d) - ", link.GetName(), link.GetObjectId());
      chain += wxString::Format("'%s' (id: %d)", condition.GetName(), condition.GetObjectId());
      wxLogWarning("Condition '%s' (id: %d) has a cyclic reference: %s", path[0].GetName(),
                   path[0].GetObjectId(), chain);
      return;
    }
  }
  path.Add(condition);
  for (int operandField : {ConditionFirstOperand, ConditionSecondOperand})
  {
    const TBrindlemarObject operand = condition.GetLink(operandField);
    if (!operand.IsInvalid())
      Watch(operand, path);
  }
  // Popping on the way back keeps path limited to the current branch, so a condition shared by two
  // branches is not taken for a cycle.
  path.RemoveLast();
}

void TConditionWatch::Clear()
{
  for (TBrindlemarObject& condition : fWatched)
    condition.RemoveEventHandler(fListener);
  fWatched.Clear();
}
