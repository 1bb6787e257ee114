// The value conditions that a visibility condition depends on, listened to
// on behalf of one object: a value condition is watched itself, a combined
// condition through its two operands. A condition met again on its own
// path is a cyclic reference: it is reported and that branch is not
// followed further, while the other branches still are.
#pragma once

#include "data/brindlemar_object.h"

class TEventHandlerInterface;

class TConditionWatch
{
public:
  explicit TConditionWatch(TEventHandlerInterface* listener)
    : fListener(listener)
  {
  }
  ~TConditionWatch() { Clear(); }
  TConditionWatch(const TConditionWatch&) = delete;
  TConditionWatch& operator=(const TConditionWatch&) = delete;

  // Listens to every value condition the condition depends on (nothing for
  // an empty condition).
  void Watch(const TBrindlemarObject& condition);
  // Stops listening to all of them.
  void Clear();
  const TBrindlemarObjectList& GetWatched() const { return fWatched; }

private:
  void Watch(const TBrindlemarObject& condition, TBrindlemarObjectList& path);

  TEventHandlerInterface* fListener;
  TBrindlemarObjectList fWatched;
};
