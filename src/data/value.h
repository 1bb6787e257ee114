// The value slots of a data group's blocks: for each of the eighteen value
// types its slot width, its start value and its value after a reset, how two
// values compare, how a value is copied into a slot, and the typed accessors.
// Small values (bool, int, float, point, rect) lie in the slot; the others are
// held values: the slot is one pointer to a value object owned by the block.
//
// A slot address may be null (the field has no place in the object, or the
// caller looked up the wrong field): each accessor then logs "value for ...
// is NULL" at the message level and returns a shared fallback that it resets
// first.
#pragma once

#include "data/geometry.h"
#include "data/link.h"
#include "data/sprite.h"
#include "data/value_type.h"

#include <cstdint>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

class TDataGroup;

using TRectList = std::vector<TRect>;
using TSpriteList = std::vector<TSprite>;
using TPointList = std::vector<TPoint>;
using TStringList = std::vector<wxString>;
using TIntList = std::vector<int32_t>;
using TPathList = std::vector<wxFileName>;
using TFloatList = std::vector<float>;
using TLinkList = std::vector<TLink>;

// Slot width in bytes: 1 bool, 4 int and float, 8 point, 16 rect, one
// pointer for held values, 0 for type 5 and unknown codes.
constexpr int GetValueSize(int type)
{
  switch (type)
  {
  case eValueBool:
    return 1;
  case eValueInt:
  case eValueFloat:
    return 4;
  case eValuePoint:
    return int(sizeof(TPoint));
  case eValueRect:
    return int(sizeof(TRect));
  case eValueString:
  case eValuePath:
  case eValueRectList:
  case eValueSpriteList:
  case eValuePointList:
  case eValueStringList:
  case eValueIntList:
  case eValuePathList:
  case eValueFloatList:
  case eValueSprite:
  case eValueLink:
  case eValueLinkList:
    return int(sizeof(void*));
  default:
    return 0;
  }
}
// The alignment a slot of the type needs in a block (1 for width 0).
int GetValueAlignment(int type);
// True for the types whose slot holds a pointer to a value object.
bool IsHeldValue(int type);

// Puts the start value into a fresh slot, allocating the held value.
void SetDefaultValue(int type, void* slot);
// Puts the value after a reset into an existing slot; held values stay
// allocated and are emptied.
void ResetValue(int type, void* slot);
// Frees a held value. A link or link list first drops the link records of
// its plain links with a target, unless the owner's container is clearing.
// The owner may be null (no records then).
void DestroyValue(int type, void* slot, TDataGroup* owner);
// False when the slot's value equals the value object at `value` by the rules
// of the type (link lists: the same count and every link of the slot's list
// equal to some link of the given list), true otherwise.
bool ValuesDiffer(int type, const void* slot, const void* value);
// Copies the value object at `value` into the slot for types 0 to 15; links
// and link lists change only through the data group's link operations.
void AssignValue(int type, void* slot, const void* value);
// The address of the value of a non-null slot: the slot itself for inline
// types, the held object otherwise.
void* ValueAddress(int type, void* slot);

// The shared fallbacks of the accessors: log the null-slot message, reset
// the fallback and return it.
bool& NullSlotBool();
int32_t& NullSlotInt();
float& NullSlotFloat();
TPoint& NullSlotPoint();
TRect& NullSlotRect();
wxString& NullSlotString();
wxFileName& NullSlotPath();
TSprite& NullSlotSprite();
TLink& NullSlotLink();
TRectList& NullSlotRectList();
TSpriteList& NullSlotSpriteList();
TPointList& NullSlotPointList();
TStringList& NullSlotStringList();
TIntList& NullSlotIntList();
TPathList& NullSlotPathList();
TFloatList& NullSlotFloatList();
TLinkList& NullSlotLinkList();

inline bool& ValueAsBool(void* slot)
{
  return slot != nullptr ? *static_cast<bool*>(slot) : NullSlotBool();
}
inline int32_t& ValueAsInt(void* slot)
{
  return slot != nullptr ? *static_cast<int32_t*>(slot) : NullSlotInt();
}
inline float& ValueAsFloat(void* slot)
{
  return slot != nullptr ? *static_cast<float*>(slot) : NullSlotFloat();
}
inline TPoint& ValueAsPoint(void* slot)
{
  return slot != nullptr ? *static_cast<TPoint*>(slot) : NullSlotPoint();
}
inline TRect& ValueAsRect(void* slot)
{
  return slot != nullptr ? *static_cast<TRect*>(slot) : NullSlotRect();
}
inline wxString& ValueAsString(void* slot)
{
  return slot != nullptr ? **static_cast<wxString**>(slot) : NullSlotString();
}
inline wxFileName& ValueAsPath(void* slot)
{
  return slot != nullptr ? **static_cast<wxFileName**>(slot) : NullSlotPath();
}
inline TSprite& ValueAsSprite(void* slot)
{
  return slot != nullptr ? **static_cast<TSprite**>(slot) : NullSlotSprite();
}
inline TLink& ValueAsLink(void* slot)
{
  return slot != nullptr ? **static_cast<TLink**>(slot) : NullSlotLink();
}
inline TRectList& ValueAsRectList(void* slot)
{
  return slot != nullptr ? **static_cast<TRectList**>(slot) : NullSlotRectList();
}
inline TSpriteList& ValueAsSpriteList(void* slot)
{
  return slot != nullptr ? **static_cast<TSpriteList**>(slot) : NullSlotSpriteList();
}
inline TPointList& ValueAsPointList(void* slot)
{
  return slot != nullptr ? **static_cast<TPointList**>(slot) : NullSlotPointList();
}
inline TStringList& ValueAsStringList(void* slot)
{
  return slot != nullptr ? **static_cast<TStringList**>(slot) : NullSlotStringList();
}
inline TIntList& ValueAsIntList(void* slot)
{
  return slot != nullptr ? **static_cast<TIntList**>(slot) : NullSlotIntList();
}
inline TPathList& ValueAsPathList(void* slot)
{
  return slot != nullptr ? **static_cast<TPathList**>(slot) : NullSlotPathList();
}
inline TFloatList& ValueAsFloatList(void* slot)
{
  return slot != nullptr ? **static_cast<TFloatList**>(slot) : NullSlotFloatList();
}
inline TLinkList& ValueAsLinkList(void* slot)
{
  return slot != nullptr ? **static_cast<TLinkList**>(slot) : NullSlotLinkList();
}

// The number of elements of a list slot (types 6 to 12 and 17); 0 for a
// null slot and every other type.
size_t ListSize(int type, const void* slot);
