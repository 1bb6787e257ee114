/*
 * Gives handles to the rows of the game data container and the list that holds them. A row has one
 * registered handle, built with the container and a type group, which owns the row's data group;
 * every other handle is a copy that Assign attaches to the front of that handle's doubly linked
 * copy list and that shares the same data group pointer. Getters and setters go through
 * ValidDataGroup and return a default, 0 or false when it yields no data group. When the
 * registered handle goes away, TearDown empties every copy, removes the plain links and link
 * records that point at the row when the container is not clearing and the row has an id, and
 * deletes the data group.
 */
#include "data/brindlemar_object.h"

#include "data/brindlemar.h"
#include "data/event_handler_interface.h"
#include "data/table.h"
#include "data/type_group.h"

#include <algorithm>

namespace
{

// Picks the accessor for the slot at compile time from the list type; a type not named here falls
// through to the float list. The list is copied into out and its size returned; with no data group
// out is left as it was and 0 comes back.
template <typename TList> int CopyList(const TBrindlemarObject& object, int fieldId, int type, TList& out)
{
  TDataGroup* group = object.ValidDataGroup();
  if (group == nullptr)
    return 0;
  void* slot = group->GetValue(fieldId, type);
  TList* list = nullptr;
  if constexpr (std::is_same_v<TList, TRectList>)
    list = &ValueAsRectList(slot);
  else if constexpr (std::is_same_v<TList, TSpriteList>)
    list = &ValueAsSpriteList(slot);
  else if constexpr (std::is_same_v<TList, TPointList>)
    list = &ValueAsPointList(slot);
  else if constexpr (std::is_same_v<TList, TIntList>)
    list = &ValueAsIntList(slot);
  else if constexpr (std::is_same_v<TList, TPathList>)
    list = &ValueAsPathList(slot);
  else
    list = &ValueAsFloatList(slot);
  out = *list;
  return int(out.size());
}

} // namespace

// A handle that stands for any row: it has no data group, and it equals only another any handle.
TBrindlemarObject::TBrindlemarObject(bool any)
  : fAny(any)
{
}

TBrindlemarObject::TBrindlemarObject(int objectId, int index, int tableId, TBrindlemar* container,
                                     TTypeGroup* typeGroup)
  : fId(objectId, tableId)
  , fIndex(index)
  , fContainer(container)
{
  // This handle owns the new data group and deletes it in TearDown; copies only borrow the
  // pointer.
  fDataGroup = new TDataGroup(container, typeGroup, this);
  fDataGroup->SetHasObjectId(objectId != -1);
}

TBrindlemarObject::TBrindlemarObject(const TBrindlemarObject& other)
{
  Assign(&other);
}

TBrindlemarObject::TBrindlemarObject(const TBrindlemarObject* other)
{
  Assign(other);
}

TBrindlemarObject::~TBrindlemarObject()
{
  // A copy only leaves its copy list; a registered handle takes its whole row with it, so every
  // copy of it becomes empty.
  Detach(true);
}

TBrindlemarObject& TBrindlemarObject::operator=(const TBrindlemarObject& other)
{
  return Assign(&other);
}

TBrindlemarObject& TBrindlemarObject::Assign(const TBrindlemarObject* other)
{
  if (other == nullptr)
  {
    Detach(true);
    return *this;
  }
  const TBrindlemarObject* source = other->Resolve();
  // A registered object is never torn down by an assignment of its own row.
  if (source == this || (fRegistered != nullptr && fRegistered == source))
    return *this;
  const bool any = other->IsAny();
  const bool invalid = other->IsInvalid();
  Detach(true);
  if (any)
  {
    fAny = true;
    return *this;
  }
  if (invalid)
    return *this;
  // The const_cast is needed because attaching writes the source's fFirstCopy.
  AttachTo(const_cast<TBrindlemarObject*>(source));
  return *this;
}

void TBrindlemarObject::AttachTo(TBrindlemarObject* registered)
{
  fRegistered = registered;
  fPrevCopy = nullptr;
  // New copies go to the front of the list, so attaching costs the same however many copies the
  // row already has.
  fNextCopy = registered->fFirstCopy;
  if (fNextCopy != nullptr)
    fNextCopy->fPrevCopy = this;
  registered->fFirstCopy = this;
  fId = registered->fId;
  fIndex = registered->fIndex;
  fParent = registered->fParent;
  fParentField = registered->fParentField;
  fContainer = registered->fContainer;
  fAny = registered->fAny;
  // The row fields are copied at attach time, and the data group pointer is shared, so values set
  // through any copy are seen through all of them.
  fDataGroup = registered->fDataGroup;
}

void TBrindlemarObject::Detach(bool removeFromReferences)
{
  if (fRegistered != nullptr)
  {
    // TearDown passes false because it drops the whole list at once and resets fFirstCopy itself,
    // so unlinking each copy would be wasted work.
    if (removeFromReferences)
    {
      if (fPrevCopy != nullptr)
        fPrevCopy->fNextCopy = fNextCopy;
      else
        fRegistered->fFirstCopy = fNextCopy;
      if (fNextCopy != nullptr)
        fNextCopy->fPrevCopy = fPrevCopy;
    }
    fRegistered = nullptr;
    fPrevCopy = nullptr;
    fNextCopy = nullptr;
    // The data group is only forgotten here, not deleted, since the registered handle owns it.
    fDataGroup = nullptr;
    fId = TObjectId();
    fIndex = -1;
    fParent = TObjectId();
    fParentField = -1;
    fContainer = nullptr;
    fAny = false;
    return;
  }
  if (fDataGroup != nullptr)
  {
    TearDown();
    return;
  }
  // A handle with neither a registered row nor a data group is empty or any; only its any flag
  // needs resetting.
  fAny = false;
}

void TBrindlemarObject::TearDown()
{
  // Every copy becomes an empty handle.
  for (TBrindlemarObject* copy = fFirstCopy; copy != nullptr;)
  {
    // The next copy is read first because Detach sets fNextCopy to null.
    TBrindlemarObject* next = copy->fNextCopy;
    copy->Detach(false);
    copy = next;
  }
  fFirstCopy = nullptr;

  // Plain links of other rows that point at this row are removed.
  if (fContainer != nullptr && !fContainer->IsClearing() && fId.objectId != -1)
  {
    std::vector<TLinkRecord> records;
    fContainer->GetLinksTo(fId, records);
    for (const TLinkRecord& record : records)
    {
      TBrindlemarObject source;
      // Links from this row to itself are skipped: its data group is deleted below anyway.
      if (record.source != fId && fContainer->GetObject(record.source, source, false))
        source.ValidDataGroup()->RemovePlainLinkTo(record.fieldId, fId);
    }
    // All at once, also records whose source is gone or that no link backs:
    // no record may name a deleted row.
    fContainer->RemoveLinksTo(fId);
  }

  delete fDataGroup;
  fDataGroup = nullptr;
  fId = TObjectId();
  fIndex = -1;
  fParent = TObjectId();
  fParentField = -1;
  fContainer = nullptr;
  fAny = false;
}

size_t TBrindlemarObject::GetCopyCount() const
{
  // Walks the copy list, so the cost grows with the number of copies.
  size_t count = 0;
  for (const TBrindlemarObject* copy = fFirstCopy; copy != nullptr; copy = copy->fNextCopy)
    ++count;
  return count;
}

bool TBrindlemarObject::operator==(const TBrindlemarObject& other) const
{
  const bool any = IsAny();
  const bool otherAny = other.IsAny();
  // Any equals only any and empty equals only empty, so two empty handles compare equal while an
  // any handle and an empty one do not; only two real rows are compared by id.
  if (any || otherAny)
    return any && otherAny;
  const bool invalid = IsInvalid();
  const bool otherInvalid = other.IsInvalid();
  if (invalid || otherInvalid)
    return invalid && otherInvalid;
  return GetId() == other.GetId();
}

TTypeGroup* TBrindlemarObject::GetTypeGroup() const
{
  TDataGroup* group = GetDataGroup();
  return group != nullptr ? group->GetTypeGroup() : nullptr;
}

TBrindlemarObject TBrindlemarObject::GetParent() const
{
  TBrindlemarObject parent;
  // An empty handle comes back when this handle is empty, has no parent id or no container, or
  // when the container does not find the parent.
  if (IsInvalid() || GetParentId().IsEmpty() || GetContainer() == nullptr)
    return parent;
  GetContainer()->GetObject(GetParentId(), parent, false);
  return parent;
}

void TBrindlemarObject::SetParent(const TBrindlemarObject& parent, int fieldId)
{
  // Parent id and field are written on the object Resolve returns; a valid parent also gets an
  // owned link to this row in that field, set without notifying listeners.
  TBrindlemarObject* registered = Resolve();
  registered->fParent = parent.GetId();
  registered->fParentField = fieldId;
  if (!parent.IsInvalid())
    parent.ValidDataGroup()->SetOwnedLink(fieldId, registered->fId, false);
}

void TBrindlemarObject::SetObjectId(int objectId)
{
  TBrindlemarObject* registered = Resolve();
  registered->fId.objectId = objectId;
  if (registered->fDataGroup != nullptr)
    registered->fDataGroup->SetHasObjectId(objectId != -1);
}

// Unlike SetParent this only records the parent and field and leaves the parent's links as they
// are.
void TBrindlemarObject::SetParentId(const TObjectId& parent, int fieldId)
{
  TBrindlemarObject* registered = Resolve();
  registered->fParent = parent;
  registered->fParentField = fieldId;
}

const wxString& TBrindlemarObject::GetName() const
{
  // Function-local statics let the getters return a reference even for a handle without a data
  // group.
  static const wxString empty;
  TDataGroup* group = ValidDataGroup();
  return group == nullptr ? empty : group->GetName();
}

bool TBrindlemarObject::SetName(const wxString& name)
{
  TDataGroup* group = ValidDataGroup();
  if (group == nullptr)
    return false;
  TTable* table = nullptr;
  int position = -1;
  if (GetContainer() != nullptr && GetContainer()->GetTable(GetTableId(), table))
  {
    // The position of the old name is looked up before the rename, since afterwards the index can
    // no longer be searched by it; -1 is passed on when it is not found.
    if (!table->FindNamePosition(group->GetName(), GetObjectId(), position))
      position = -1;
  }
  // On a failed rename the name index is left as it was.
  if (!group->SetName(name))
    return false;
  if (table != nullptr)
    table->UpdateNameIndex(*this, position);
  return true;
}

wxString TBrindlemarObject::GetNamePath(int depth) const
{
  // Example: with depth 2, a row "Door" whose parent is "Hall" and grandparent "Castle" gives
  // "Castle: Hall: Door"; the walk stops early at a missing parent or one whose table id is -1.
  wxString path = GetName();
  TBrindlemarObject current(*this);
  for (int level = 0; level < depth; ++level)
  {
    TBrindlemarObject parent = current.GetParent();
    if (parent.IsInvalid() || parent.GetTableId() == -1)
      break;
    path = parent.GetName() + ": " + path;
    current = parent;
  }
  return path;
}

int TBrindlemarObject::GetFieldType(int fieldId) const
{
  TDataGroup* group = ValidDataGroup();
  return group == nullptr ? -1 : group->GetTypeGroup()->GetFieldType(fieldId);
}

bool TBrindlemarObject::IsNotSaved() const
{
  TDataGroup* group = ValidDataGroup();
  return group != nullptr && group->IsHidden();
}

void TBrindlemarObject::SetNotSaved(bool notSaved)
{
  if (TDataGroup* group = ValidDataGroup())
    group->SetHidden(notSaved);
}

void TBrindlemarObject::Delete()
{
  if (IsInvalid() || GetContainer() == nullptr)
    return;
  // A copy on the stack: the deletion may destroy this very handle.
  TBrindlemarObject row(*this);
  row.GetContainer()->DeleteObject(row);
}

bool TBrindlemarObject::Move(int mode)
{
  if (IsInvalid() || GetContainer() == nullptr)
    return false;
  return GetContainer()->MoveObject(*this, mode);
}

void TBrindlemarObject::CopyValuesFrom(const TBrindlemarObject& other, bool withName,
                                       const std::vector<int>* fields)
{
  TDataGroup* group = ValidDataGroup();
  TDataGroup* source = other.ValidDataGroup();
  if (group == nullptr || source == nullptr)
    return;
  group->CopyValues(*source, false, fields);
  // Going through SetName keeps the table's name index in step with the copied name.
  if (withName)
    SetName(other.GetName());
}

const wxString& TBrindlemarObject::GetString(int fieldId) const
{
  static const wxString empty;
  TDataGroup* group = ValidDataGroup();
  return group == nullptr ? empty : ValueAsString(group->GetValue(fieldId, eValueString));
}

const wxFileName& TBrindlemarObject::GetPath(int fieldId) const
{
  static const wxFileName empty;
  TDataGroup* group = ValidDataGroup();
  return group == nullptr ? empty : ValueAsPath(group->GetValue(fieldId, eValuePath));
}

const TPoint& TBrindlemarObject::GetPoint(int fieldId) const
{
  // A handle without a data group reads as the point (0, 0), not (-1, -1).
  static const TPoint empty{0, 0};
  TDataGroup* group = ValidDataGroup();
  return group == nullptr ? empty : ValueAsPoint(group->GetValue(fieldId, eValuePoint));
}

const TRect& TBrindlemarObject::GetRect(int fieldId) const
{
  static const TRect empty{0, 0, 0, 0};
  TDataGroup* group = ValidDataGroup();
  return group == nullptr ? empty : ValueAsRect(group->GetValue(fieldId, eValueRect));
}

const TSprite& TBrindlemarObject::GetSprite(int fieldId) const
{
  static const TSprite empty;
  TDataGroup* group = ValidDataGroup();
  return group == nullptr ? empty : ValueAsSprite(group->GetValue(fieldId, eValueSprite));
}

void* TBrindlemarObject::GetValue(int fieldId, int type) const
{
  TDataGroup* group = ValidDataGroup();
  return group == nullptr ? nullptr : ValueAddress(type, group->GetValue(fieldId, type));
}

int TBrindlemarObject::GetRectList(int fieldId, TRectList& list) const
{
  return CopyList(*this, fieldId, eValueRectList, list);
}

int TBrindlemarObject::GetSpriteList(int fieldId, TSpriteList& list) const
{
  return CopyList(*this, fieldId, eValueSpriteList, list);
}

int TBrindlemarObject::GetPointList(int fieldId, TPointList& list) const
{
  return CopyList(*this, fieldId, eValuePointList, list);
}

int TBrindlemarObject::GetIntList(int fieldId, TIntList& list) const
{
  return CopyList(*this, fieldId, eValueIntList, list);
}

int TBrindlemarObject::GetPathList(int fieldId, TPathList& list) const
{
  return CopyList(*this, fieldId, eValuePathList, list);
}

int TBrindlemarObject::GetFloatList(int fieldId, TFloatList& list) const
{
  return CopyList(*this, fieldId, eValueFloatList, list);
}

int TBrindlemarObject::GetListSize(int fieldId) const
{
  TDataGroup* group = ValidDataGroup();
  if (group == nullptr)
    return 0;
  const TFieldDescription& field = group->GetTypeGroup()->GetField(fieldId);
  const int type = field.GetValueType();
  // Relies on the list value types lying between eValueRectList and eValueFloatList in their
  // enumeration; a link list is also accepted, and any other type gives 0.
  if ((type < eValueRectList || type > eValueFloatList) && type != eValueLinkList)
    return 0;
  return int(ListSize(type, group->GetValueSlot(field)));
}

bool TBrindlemarObject::SetValue(int fieldId, const void* value, int type, int mode)
{
  TDataGroup* group = ValidDataGroup();
  return group != nullptr && group->SetValue(fieldId, value, type, mode);
}

TBrindlemarObject TBrindlemarObject::GetLink(int fieldId) const
{
  TBrindlemarObject target;
  TDataGroup* group = ValidDataGroup();
  if (group == nullptr)
    return target;
  const TLink& link = ValueAsLink(group->GetValue(fieldId, eValueLink));
  // An any link gives an any handle; a link without a target, or whose target the container does
  // not find, gives an empty one.
  if (link.IsAny())
    return TBrindlemarObject(true);
  if (link.HasTarget() && GetContainer() != nullptr)
    GetContainer()->GetObject(link.GetTarget(), target, false);
  return target;
}

bool TBrindlemarObject::SetLink(int fieldId, const TBrindlemarObject& target, bool notify)
{
  TDataGroup* group = ValidDataGroup();
  return group != nullptr && group->SetLink(fieldId, target.GetId(), notify);
}

void TBrindlemarObject::SetLinkIfChanged(int fieldId, const TBrindlemarObject& target)
{
  // Uses operator==, so an empty target against an empty link, or any against any, changes
  // nothing; otherwise the change is made with notification.
  if (GetLink(fieldId) == target)
    return;
  if (target.IsInvalid())
    ClearLink(fieldId, true);
  else
    SetLink(fieldId, target, true);
}

void TBrindlemarObject::ClearLink(int fieldId, bool notify)
{
  if (TDataGroup* group = ValidDataGroup())
    group->ClearLink(fieldId, notify);
}

bool TBrindlemarObject::SetLinkAny(int fieldId, bool notify)
{
  TDataGroup* group = ValidDataGroup();
  return group != nullptr && group->SetLinkAny(fieldId, notify);
}

bool TBrindlemarObject::RemoveLink(int fieldId, const TObjectId& target, bool notify)
{
  TDataGroup* group = ValidDataGroup();
  return group != nullptr && group->RemoveLink(fieldId, target, notify);
}

bool TBrindlemarObject::SetLinkList(int fieldId, const TBrindlemarObjectList& list, bool notify)
{
  if (IsInvalid())
    return false;
  // The old targets that are deleted may take this row or the listed rows
  // with them: work on copies, which become empty when their row goes.
  TBrindlemarObject self(*this);
  const TBrindlemarObjectList targets(list);
  self.ValidDataGroup()->ClearLinkList(fieldId);
  // Each link is set without notification and the listeners are told once at the end; invalid
  // entries of the list are skipped.
  for (const TBrindlemarObject& target : targets)
  {
    if (self.IsInvalid())
      return false;
    if (!target.IsInvalid())
      self.ValidDataGroup()->SetLink(fieldId, target.GetId(), false);
  }
  if (self.IsInvalid())
    return false;
  if (notify)
    self.ValidDataGroup()->NotifyListeners(fieldId, CHANGE_KIND_FIELD, nullptr);
  return true;
}

bool TBrindlemarObject::GetLinkList(int fieldId, int sort, TBrindlemarObjectList& list) const
{
  TDataGroup* group = ValidDataGroup();
  if (group == nullptr)
    return false;
  // The list is cleared first, so the return value says whether any target was found in this call.
  list.Clear();
  const TLinkList& links = ValueAsLinkList(group->GetValue(fieldId, eValueLinkList));
  for (const TLink& link : links)
  {
    TBrindlemarObject target;
    if (GetContainer() != nullptr && GetContainer()->GetObject(link.GetTarget(), target, false))
      list.Add(target);
  }
  // Only 1 sorts, stably by index; any other value keeps the stored order of the links.
  if (sort == 1)
    list.Sort(CompareObjectsByIndex);
  return !list.empty();
}

bool TBrindlemarObject::GetSortedLinkList(int fieldId, TBrindlemarObjectList& list) const
{
  TDataGroup* group = ValidDataGroup();
  return group != nullptr && group->GetLinkedObjects(fieldId, list);
}

int TBrindlemarObject::GetMaxIndexInList(int fieldId) const
{
  TDataGroup* group = ValidDataGroup();
  if (group == nullptr)
    return 0;
  // Without a data group the result is 0, but a list that is empty or whose targets are all gone
  // gives -1.
  int largest = -1;
  const TLinkList& links = ValueAsLinkList(group->GetValue(fieldId, eValueLinkList));
  for (const TLink& link : links)
  {
    TBrindlemarObject target;
    if (GetContainer() != nullptr && GetContainer()->GetObject(link.GetTarget(), target, false))
      largest = std::max(largest, target.GetIndex());
  }
  return largest;
}

bool TBrindlemarObject::FindInLinkList(const wxString& name, int fieldId, TBrindlemarObject& found) const
{
  TDataGroup* group = ValidDataGroup();
  if (group == nullptr)
    return false;
  const TLinkList& links = ValueAsLinkList(group->GetValue(fieldId, eValueLinkList));
  // The first target in stored order whose name equals name exactly wins; targets the container
  // cannot find are passed over.
  for (const TLink& link : links)
  {
    TBrindlemarObject target;
    if (GetContainer() != nullptr && GetContainer()->GetObject(link.GetTarget(), target, false) &&
        target.GetName() == name)
    {
      found = target;
      return true;
    }
  }
  return false;
}

void TBrindlemarObject::GetOwnedObjects(TBrindlemarObjectList& list) const
{
  // Appends to list without clearing it first.
  TDataGroup* group = ValidDataGroup();
  if (group == nullptr || GetContainer() == nullptr)
    return;
  for (const auto& field : group->GetTypeGroup()->GetFields())
  {
    const int type = field->GetValueType();
    if (type != eValueLink && type != eValueLinkList)
      continue;
    void* slot = group->GetValueSlot(*field);
    if (slot == nullptr)
      continue;
    TBrindlemarObject target;
    if (type == eValueLink)
    {
      const TLink& link = ValueAsLink(slot);
      if (link.IsOwned() && GetContainer()->GetObject(link.GetTarget(), target, false))
        list.Add(target);
      continue;
    }
    const TLinkList& links = ValueAsLinkList(slot);
    // A link list counts as owned or not by its first link alone; every found target of an owned
    // list is added.
    if (links.empty() || !links.front().IsOwned())
      continue;
    for (const TLink& link : links)
      if (GetContainer()->GetObject(link.GetTarget(), target, false))
        list.Add(target);
  }
}

void TBrindlemarObject::AddEventHandler(TEventHandlerInterface* listener, int kind)
{
  if (TDataGroup* group = ValidDataGroup())
    group->AddListener(listener, kind);
}

void TBrindlemarObject::RemoveEventHandler(TEventHandlerInterface* listener)
{
  if (TDataGroup* group = ValidDataGroup())
    group->RemoveListener(listener);
}

bool CompareObjectsByIndex(const TBrindlemarObject& a, const TBrindlemarObject& b)
{
  return a.GetIndex() < b.GetIndex();
}

bool CompareObjectsByName(const TBrindlemarObject& a, const TBrindlemarObject& b)
{
  // wxString::compare orders by character code, so the ordering is case-sensitive.
  return a.GetName().compare(b.GetName()) < 0;
}

TBrindlemarObjectList::TBrindlemarObjectList(const TBrindlemarObjectList& other)
{
  // Each item becomes a new heap copy attached to the same row, so the two lists never share
  // handles.
  for (const TBrindlemarObject& object : other)
    Add(object);
}

TBrindlemarObjectList& TBrindlemarObjectList::operator=(const TBrindlemarObjectList& other)
{
  if (this == &other)
    return *this;
  Clear();
  for (const TBrindlemarObject& object : other)
    Add(object);
  return *this;
}

TBrindlemarObjectList::~TBrindlemarObjectList()
{
  // Destroying each copy takes it out of its row's copy list.
  Clear();
}

void TBrindlemarObjectList::Add(const TBrindlemarObject& object)
{
  // Each handle lives in its own heap block because the copy list links handles by address; stored
  // by value, a handle would be relocated when the vector grows and the list would still point at
  // the old place.
  fItems.push_back(std::make_unique<TBrindlemarObject>(object));
}

void TBrindlemarObjectList::Clear()
{
  fItems.clear();
}

void TBrindlemarObjectList::RemoveLast()
{
  if (!fItems.empty())
    fItems.pop_back();
}

void TBrindlemarObjectList::RemoveAt(size_t position)
{
  // A position past the end is ignored.
  if (position < fItems.size())
    fItems.erase(fItems.begin() + std::ptrdiff_t(position));
}

void TBrindlemarObjectList::Sort(TCompare compare)
{
  // The stable sort keeps equal items, such as rows with the same index, in their current order.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [compare](const std::unique_ptr<TBrindlemarObject>& a,
                             const std::unique_ptr<TBrindlemarObject>& b) { return compare(*a, *b); });
}
