// What happened while one interaction was matched against an object's
// actions; filled step by step by TManagedObject::HandleInteraction and read
// by AfterInteraction.
#pragma once

struct TInteractionResult
{
  // The execution type of the last action that matched.
  int matchedType = -1;
  // An action was started.
  bool started = false;
  // An action matched, but the character must walk to the object first.
  bool deferred = false;
  // The acting character stands at the object, or the object acts in place.
  bool atObject = false;
  // A left click at the object: when nothing starts, the character comments.
  bool commentIfUnhandled = false;
  // A left click with the used item held as the cursor.
  bool itemDropped = false;
  // The game's active command changed while the event was handled.
  bool commandChanged = false;
  // The match came through an action whose item is "any".
  bool anyItem = false;
  // The event is a cursor-enters or cursor-leaves event.
  bool enterOrLeave = false;
};
