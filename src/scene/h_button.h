// The interface button that listens: it hears its own row and every value
// condition that its visibility condition depends on, so that a value set
// by an action part, a script or the console shows or hides the buttons of
// its interface at once. The five button kinds derive from it.
//
// The condition watch registers the button on the value conditions only: a
// combined condition has no value of its own, so a change reaches the button
// as a change of field 194 of one of the value conditions below it.
#pragma once

#include "data/event_handler_interface.h"
#include "scene/condition_watch.h"
#include "scene/m_button.h"

class TGInterface;

class THButton : public TMButton, public TEventHandlerInterface
{
public:
  // The interface owns the button; the button listens to its row and
  // watches its condition (543).
  THButton(const TBrindlemarObject& row, TGInterface* owner);
  // Removes the listener from the row and from every watched condition.
  ~THButton() override;

  // 194 (a watched value changed): the owning interface refreshes, which
  // shows or hides every button by its condition and finds the object
  // under the cursor again; 543: the new condition is watched instead.
  void OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object) override;

  // The value conditions the button's condition depends on, each listened
  // to; a cyclic reference is logged and that branch left.
  void UnwatchConditions() { fConditionWatch.Clear(); }
  const TBrindlemarObjectList& GetWatchedConditions() const { return fConditionWatch.GetWatched(); }

  TGInterface* GetInterface() const { return fInterface; }

private:
  void WatchOwnCondition();

  TConditionWatch fConditionWatch{this};
  TGInterface* fInterface = nullptr;
};
