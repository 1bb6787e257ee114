// The scene object that is created: a TGObject that listens to its row and
// to every value condition its visibility condition depends on, so that a
// script, an action part or the console changing the row or a value shows,
// hides, fades or re-scrolls the object at once.
#pragma once

#include "data/event_handler_interface.h"
#include "scene/condition_watch.h"
#include "scene/g_object.h"

class THObject : public TGObject, public TEventHandlerInterface
{
public:
  explicit THObject(const TBrindlemarObject& row);
  // Removes the listener from the row and from every watched condition.
  ~THObject() override;

  // 600 and 601: fades; 169: the condition is watched anew; 194 (a watched
  // value): shown or hidden by the condition; 538, 539: parallax (negative
  // factors stored back as 0).
  void OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object) override;

  // The value conditions the visibility condition depends on (field 169),
  // each listened to; a cyclic reference is logged and that branch left.
  void UnwatchConditions() { fConditionWatch.Clear(); }
  const TBrindlemarObjectList& GetWatchedConditions() const { return fConditionWatch.GetWatched(); }

private:
  void WatchOwnCondition();
  void UpdateVisibility();

  TConditionWatch fConditionWatch{this};
};
