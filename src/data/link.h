// The value of a link field and the element of a link list: a target object,
// the field through which the link is held, and two flags: owned (the link
// from a parent to its child; removing it deletes the child) and any (the
// wildcard that stands for every object).
#pragma once

#include "data/object_id.h"

#include <cstdint>

class TLink
{
public:
  enum TFlags : uint8_t
  {
    eOwned = 1,
    eAny = 2,
  };

  // The null link: target {-1, -1}, field id -1, no flags.
  TLink() = default;
  // The null link, marked any when the flag is set.
  explicit TLink(bool any)
    : fFlags(any ? eAny : 0)
  {
  }
  TLink(const TObjectId& target, int fieldId, bool owned)
    : fTarget(target)
    , fFieldId(fieldId)
    , fFlags(owned ? eOwned : 0)
  {
  }

  void Set(int objectId, int tableId, int fieldId, bool owned, bool any);
  // Back to the null link.
  void Reset() { *this = TLink(); }

  const TObjectId& GetTarget() const { return fTarget; }
  int GetFieldId() const { return fFieldId; }
  uint8_t GetFlags() const { return fFlags; }
  bool IsOwned() const { return (fFlags & eOwned) != 0; }
  bool IsAny() const { return (fFlags & eAny) != 0; }
  // The target is not {-1, -1}.
  bool HasTarget() const { return !fTarget.IsEmpty(); }

  // Any-links equal exactly the any-links; other links are equal when
  // neither is an any-link and target, field id and owned flag are equal.
  bool operator==(const TLink& other) const;

private:
  TObjectId fTarget;
  int32_t fFieldId = -1;
  uint8_t fFlags = 0;
};
