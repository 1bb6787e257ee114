/*
 * Handles the value slots of a row's blocks by type code. Bool, int, float, point and rect values
 * sit inline in their slot; every other type known here stores a pointer to a heap object there. A
 * held slot must first be filled by SetDefaultValue. After that, ResetValue, ValuesDiffer,
 * AssignValue, ValueAddress and ListSize work on the object it points to, and DestroyValue frees
 * it and nulls the pointer. The NullSlot functions give logged static values for callers that met
 * a null slot.
 */
#include "data/value.h"

#include "data/data_group.h"
#include "platform/log.h"

#include <algorithm>

namespace
{

// Gives the pointer stored in a held slot by reference, so callers can both read it and replace
// it.
template <typename T> T*& Held(void* slot)
{
  return *static_cast<T**>(slot);
}

template <typename T> const T& HeldValue(const void* slot)
{
  // Dereferences twice, so the slot must hold a non-null pointer.
  return **static_cast<T* const*>(slot);
}

template <typename T> bool ListsDiffer(const void* slot, const void* value)
{
  const T& a = HeldValue<T>(slot);
  const T& b = *static_cast<const T*>(value);
  // The sizes are compared first, so std::equal never reads past the end of b; element order
  // matters.
  return !(a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()));
}

bool PathsDiffer(const wxFileName& a, const wxFileName& b)
{
  return !a.SameAs(b);
}

bool LinkListsDiffer(const TLinkList& a, const TLinkList& b)
{
  // Order does not matter. Lists of equal size where every link of a is found in b count as equal,
  // so {L1, L2} equals {L2, L1}.
  if (a.size() != b.size())
    return true;
  for (const TLink& link : a)
    if (std::find(b.begin(), b.end(), link) == b.end())
      return true;
  return false;
}

template <typename T> void Assign(void* slot, const void* value)
{
  *Held<T>(slot) = *static_cast<const T*>(value);
}

template <typename T> T& Fallback(const char* message, const T& fresh)
{
  // There is one static per type T. Each call logs, then overwrites the static with fresh, so a
  // value written through an earlier returned reference does not survive the next call.
  static T value;
  wxLogMessage("%s", message);
  value = fresh;
  return value;
}

} // namespace

int GetValueAlignment(int type)
{
  switch (type)
  {
  case eValueBool:
    return 1;
  case eValueInt:
  case eValueFloat:
  case eValuePoint:
  case eValueRect:
    return 4;
  default:
    // Held types are stored as a pointer, so their slot takes pointer alignment. Unknown types get
    // 1.
    return IsHeldValue(type) ? int(alignof(void*)) : 1;
  }
}

bool IsHeldValue(int type)
{
  switch (type)
  {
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
    return true;
  default:
    return false;
  }
}

// Initialises a fresh slot. Inline types get their default value; held types get a newly allocated
// empty object whose pointer is stored in the slot, to be released by DestroyValue.
void SetDefaultValue(int type, void* slot)
{
  if (slot == nullptr)
    return;
  switch (type)
  {
  case eValueBool:
    *static_cast<bool*>(slot) = false;
    break;
  // New ints and floats start at -1, while new points and rects start at zero.
  case eValueInt:
    *static_cast<int32_t*>(slot) = -1;
    break;
  case eValueFloat:
    *static_cast<float*>(slot) = -1.0f;
    break;
  case eValuePoint:
    *static_cast<TPoint*>(slot) = TPoint{0, 0};
    break;
  case eValueRect:
    *static_cast<TRect*>(slot) = TRect{0, 0, 0, 0};
    break;
  // The slot's previous content is overwritten without being freed, so this call belongs to a slot
  // that holds no object yet.
  case eValueString:
    Held<wxString>(slot) = new wxString;
    break;
  case eValuePath:
    Held<wxFileName>(slot) = new wxFileName;
    break;
  case eValueRectList:
    Held<TRectList>(slot) = new TRectList;
    break;
  case eValueSpriteList:
    Held<TSpriteList>(slot) = new TSpriteList;
    break;
  case eValuePointList:
    Held<TPointList>(slot) = new TPointList;
    break;
  case eValueStringList:
    Held<TStringList>(slot) = new TStringList;
    break;
  case eValueIntList:
    Held<TIntList>(slot) = new TIntList;
    break;
  case eValuePathList:
    Held<TPathList>(slot) = new TPathList;
    break;
  case eValueFloatList:
    Held<TFloatList>(slot) = new TFloatList;
    break;
  case eValueSprite:
    Held<TSprite>(slot) = new TSprite;
    break;
  case eValueLink:
    Held<TLink>(slot) = new TLink;
    break;
  case eValueLinkList:
    Held<TLinkList>(slot) = new TLinkList;
    break;
  default:
    break;
  }
}

// Reset differs from the defaults: points and rects become -1 in every coordinate rather than
// zero.
void ResetValue(int type, void* slot)
{
  if (slot == nullptr)
    return;
  switch (type)
  {
  case eValueBool:
    *static_cast<bool*>(slot) = false;
    break;
  case eValueInt:
    *static_cast<int32_t*>(slot) = -1;
    break;
  case eValueFloat:
    *static_cast<float*>(slot) = -1.0f;
    break;
  case eValuePoint:
    *static_cast<TPoint*>(slot) = TPoint{-1, -1};
    break;
  case eValueRect:
    *static_cast<TRect*>(slot) = TRect{-1, -1, -1, -1};
    break;
  // Held values are cleared in place, and the pointer stays, so the slot must have been set up by
  // SetDefaultValue first.
  case eValueString:
    Held<wxString>(slot)->clear();
    break;
  case eValuePath:
    Held<wxFileName>(slot)->Clear();
    break;
  case eValueRectList:
    Held<TRectList>(slot)->clear();
    break;
  case eValueSpriteList:
    Held<TSpriteList>(slot)->clear();
    break;
  case eValuePointList:
    Held<TPointList>(slot)->clear();
    break;
  case eValueStringList:
    Held<TStringList>(slot)->clear();
    break;
  case eValueIntList:
    Held<TIntList>(slot)->clear();
    break;
  case eValuePathList:
    Held<TPathList>(slot)->clear();
    break;
  case eValueFloatList:
    Held<TFloatList>(slot)->clear();
    break;
  // Sprites and links use their own Reset rather than being cleared.
  case eValueSprite:
    Held<TSprite>(slot)->Reset();
    break;
  case eValueLink:
    Held<TLink>(slot)->Reset();
    break;
  case eValueLinkList:
    Held<TLinkList>(slot)->clear();
    break;
  default:
    break;
  }
}

void DestroyValue(int type, void* slot, TDataGroup* owner)
{
  // Inline types and slots whose pointer is already null return at once, so a second call on the
  // same slot does nothing.
  if (slot == nullptr || !IsHeldValue(type) || Held<void>(slot) == nullptr)
    return;
  switch (type)
  {
  case eValueString:
    delete Held<wxString>(slot);
    break;
  case eValuePath:
    delete Held<wxFileName>(slot);
    break;
  case eValueRectList:
    delete Held<TRectList>(slot);
    break;
  case eValueSpriteList:
    delete Held<TSpriteList>(slot);
    break;
  case eValuePointList:
    delete Held<TPointList>(slot);
    break;
  case eValueStringList:
    delete Held<TStringList>(slot);
    break;
  case eValueIntList:
    delete Held<TIntList>(slot);
    break;
  case eValuePathList:
    delete Held<TPathList>(slot);
    break;
  case eValueFloatList:
    delete Held<TFloatList>(slot);
    break;
  case eValueSprite:
    delete Held<TSprite>(slot);
    break;
  case eValueLink:
    // For links, the owning data group drops its link records before the link is deleted; with no
    // owner that step is skipped.
    if (owner != nullptr)
      owner->DropLinkRecord(*Held<TLink>(slot));
    delete Held<TLink>(slot);
    break;
  case eValueLinkList:
    if (owner != nullptr)
      for (const TLink& link : *Held<TLinkList>(slot))
        owner->DropLinkRecord(link);
    delete Held<TLinkList>(slot);
    break;
  default:
    break;
  }
  // Nulling the pointer makes later DestroyValue calls no-ops and makes ValueAddress return null
  // for this slot.
  Held<void>(slot) = nullptr;
}

bool ValuesDiffer(int type, const void* slot, const void* value)
{
  // A null slot or a null value counts as different.
  if (slot == nullptr || value == nullptr)
    return true;
  switch (type)
  {
  case eValueBool:
    return *static_cast<const bool*>(slot) != *static_cast<const bool*>(value);
  case eValueInt:
    return *static_cast<const int32_t*>(slot) != *static_cast<const int32_t*>(value);
  case eValueFloat:
    // Compared with ==, so NaN is never equal to itself and always reports a difference.
    return !(*static_cast<const float*>(slot) == *static_cast<const float*>(value));
  case eValuePoint:
    return !(*static_cast<const TPoint*>(slot) == *static_cast<const TPoint*>(value));
  case eValueRect:
    return !(*static_cast<const TRect*>(slot) == *static_cast<const TRect*>(value));
  case eValueString:
    // The arguments are not symmetric: slot is the address of a stored T pointer, while value is
    // the address of a T itself.
    return HeldValue<wxString>(slot) != *static_cast<const wxString*>(value);
  case eValuePath:
    return PathsDiffer(HeldValue<wxFileName>(slot), *static_cast<const wxFileName*>(value));
  case eValueRectList:
    return ListsDiffer<TRectList>(slot, value);
  case eValueSpriteList:
    return ListsDiffer<TSpriteList>(slot, value);
  case eValuePointList:
    return ListsDiffer<TPointList>(slot, value);
  case eValueStringList:
    return ListsDiffer<TStringList>(slot, value);
  case eValueIntList:
    return ListsDiffer<TIntList>(slot, value);
  // Paths are compared pairwise in order with SameAs, not as a plain list comparison.
  case eValuePathList:
  {
    const TPathList& a = HeldValue<TPathList>(slot);
    const TPathList& b = *static_cast<const TPathList*>(value);
    if (a.size() != b.size())
      return true;
    for (size_t i = 0; i < a.size(); ++i)
      if (PathsDiffer(a[i], b[i]))
        return true;
    return false;
  }
  case eValueFloatList:
    return ListsDiffer<TFloatList>(slot, value);
  case eValueSprite:
    return HeldValue<TSprite>(slot) != *static_cast<const TSprite*>(value);
  case eValueLink:
    return !(HeldValue<TLink>(slot) == *static_cast<const TLink*>(value));
  case eValueLinkList:
    return LinkListsDiffer(HeldValue<TLinkList>(slot), *static_cast<const TLinkList*>(value));
  default:
    // Unknown types always report a difference.
    return true;
  }
}

void AssignValue(int type, void* slot, const void* value)
{
  if (slot == nullptr || value == nullptr)
    return;
  switch (type)
  {
  case eValueBool:
    *static_cast<bool*>(slot) = *static_cast<const bool*>(value);
    break;
  case eValueInt:
    *static_cast<int32_t*>(slot) = *static_cast<const int32_t*>(value);
    break;
  case eValueFloat:
    *static_cast<float*>(slot) = *static_cast<const float*>(value);
    break;
  case eValuePoint:
    *static_cast<TPoint*>(slot) = *static_cast<const TPoint*>(value);
    break;
  case eValueRect:
    *static_cast<TRect*>(slot) = *static_cast<const TRect*>(value);
    break;
  // Held values are copied into the existing object, so the slot's pointer does not change.
  case eValueString:
    Assign<wxString>(slot, value);
    break;
  case eValuePath:
    Assign<wxFileName>(slot, value);
    break;
  case eValueRectList:
    Assign<TRectList>(slot, value);
    break;
  case eValueSpriteList:
    Assign<TSpriteList>(slot, value);
    break;
  case eValuePointList:
    Assign<TPointList>(slot, value);
    break;
  case eValueStringList:
    Assign<TStringList>(slot, value);
    break;
  case eValueIntList:
    Assign<TIntList>(slot, value);
    break;
  case eValuePathList:
    Assign<TPathList>(slot, value);
    break;
  case eValueFloatList:
    Assign<TFloatList>(slot, value);
    break;
  case eValueSprite:
    Assign<TSprite>(slot, value);
    break;
  default:
    // Links change only through the link operations of the data group.
    break;
  }
}

void* ValueAddress(int type, void* slot)
{
  if (slot == nullptr)
    return nullptr;
  // For held types this gives the object's address, which is null after DestroyValue. For inline
  // types it gives the slot itself, so callers can read both kinds alike.
  return IsHeldValue(type) ? Held<void>(slot) : slot;
}

size_t ListSize(int type, const void* slot)
{
  if (slot == nullptr)
    return 0;
  // Non-list types give 0, the same as an empty list.
  switch (type)
  {
  case eValueRectList:
    return HeldValue<TRectList>(slot).size();
  case eValueSpriteList:
    return HeldValue<TSpriteList>(slot).size();
  case eValuePointList:
    return HeldValue<TPointList>(slot).size();
  case eValueStringList:
    return HeldValue<TStringList>(slot).size();
  case eValueIntList:
    return HeldValue<TIntList>(slot).size();
  case eValuePathList:
    return HeldValue<TPathList>(slot).size();
  case eValueFloatList:
    return HeldValue<TFloatList>(slot).size();
  case eValueLinkList:
    return HeldValue<TLinkList>(slot).size();
  default:
    return 0;
  }
}

bool& NullSlotBool()
{
  return Fallback<bool>("value for bool is NULL", false);
}

int32_t& NullSlotInt()
{
  // The fallback int is 0, unlike the slot default of -1.
  return Fallback<int32_t>("value for int is NULL", 0);
}

float& NullSlotFloat()
{
  return Fallback<float>("value for float is NULL", 0.0f);
}

TPoint& NullSlotPoint()
{
  return Fallback<TPoint>("value for point is NULL", TPoint{0, 0});
}

TRect& NullSlotRect()
{
  return Fallback<TRect>("value for rect is NULL", TRect{0, 0, 0, 0});
}

wxString& NullSlotString()
{
  return Fallback<wxString>("value for string is NULL", wxString());
}

wxFileName& NullSlotPath()
{
  return Fallback<wxFileName>("value for path is NULL", wxFileName());
}

TSprite& NullSlotSprite()
{
  // The sprite has its own static, which is reset with Reset rather than assigned a fresh value.
  static TSprite sprite;
  wxLogMessage("value for sprite is NULL");
  sprite.Reset();
  return sprite;
}

TLink& NullSlotLink()
{
  return Fallback<TLink>("value for TLink is NULL", TLink());
}

// Defines NullSlotRectList through NullSlotLinkList; each list type gets its own static through
// Fallback.
#define BRD_NULL_LIST(Name, Type)                                                                            \
  Type& NullSlot##Name()                                                                                     \
  {                                                                                                          \
    return Fallback<Type>("value for list is NULL", Type());                                                 \
  }
BRD_NULL_LIST(RectList, TRectList)
BRD_NULL_LIST(SpriteList, TSpriteList)
BRD_NULL_LIST(PointList, TPointList)
BRD_NULL_LIST(StringList, TStringList)
BRD_NULL_LIST(IntList, TIntList)
BRD_NULL_LIST(PathList, TPathList)
BRD_NULL_LIST(FloatList, TFloatList)
BRD_NULL_LIST(LinkList, TLinkList)
#undef BRD_NULL_LIST
