/*
 * Sets a link's parts and compares links, with every any-link forming one class that ignores
 * target, field id and owned flag.
 */
#include "data/link.h"

void TLink::Set(int objectId, int tableId, int fieldId, bool owned, bool any)
{
  fTarget = TObjectId(objectId, tableId);
  fFieldId = fieldId;
  fFlags = uint8_t((owned ? eOwned : 0) | (any ? eAny : 0));
}

bool TLink::operator==(const TLink& other) const
{
  if (IsAny())
    return other.IsAny();
  if (other.IsAny())
    return false;
  return fTarget == other.fTarget && fFieldId == other.fFieldId && IsOwned() == other.IsOwned();
}
