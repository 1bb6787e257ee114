// The listener interface of the data model. Run-time objects register on
// the data objects they show and are told, synchronously and after the new
// value was stored, whenever a field of that object is set with
// notification. Every listener hears every notified field of its object and
// picks the ones it needs.
#pragma once

class TBrindlemarObject;

// The only change kind the data model sends.
constexpr int CHANGE_KIND_FIELD = 1;

class TEventHandlerInterface
{
public:
  virtual ~TEventHandlerInterface() = default;

  // kind: the change kind (always 1). object: null for value changes; for a
  // link field a handle of the link's previous target, which is empty when
  // that object does not exist (any more).
  virtual void OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object) = 0;
};
