/*
 * Holds the field values of one data object in raw blocks laid out by its type group, and routes
 * every value and link change through type checks, link-record upkeep and listener notification.
 * The constructor builds a data block from the type group's data layout and a legacy block from
 * its legacy layout, putting a default value in each slot; the destructor destroys each slot with
 * the layout it was made with. Link operations call out to listeners and to the container's
 * deletion of owned rows, and either may destroy this group. So each such operation keeps a
 * TLifeGuard on the stack and stops as soon as the guard reports the group gone.
 */
#include "data/data_group.h"

#include "data/brindlemar.h"
#include "data/brindlemar_object.h"
#include "data/event_handler_interface.h"
#include "data/table.h"
#include "files/xml_names.h"
#include "platform/log.h"

#include <algorithm>

namespace
{

// Shared by the constructor and Reset, so a new group and a reset group start with the same name.
const wxString UNNAMED = "Unnamed";

// A block of size bytes, 8-byte aligned and zeroed.
std::unique_ptr<uint64_t[]> AllocateBlock(int32_t size)
{
  // Rounds up to whole 8-byte words: size 13 gives (13 + 7) / 8 = 2 words, or 16 bytes.
  // make_unique of an array value-initialises, so every byte is zero before the default values are
  // placed.
  return std::make_unique<uint64_t[]>((size_t(size) + 7) / 8);
}

} // namespace

// The guard lives on the stack of the operation that calls out and takes
// itself off the data group's list when that operation ends.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
TDataGroup::TLifeGuard::TLifeGuard(TDataGroup& group)
  : fGroup(&group)
  , fOuter(group.fGuards)
{
  // Pushes this guard onto the group's list and keeps the previous head in fOuter, so nested
  // operations each get their own guard.
  group.fGuards = this;
}
#pragma GCC diagnostic pop

TDataGroup::TLifeGuard::~TLifeGuard()
{
  // Guards are destroyed in reverse order of construction, so this guard is the head when it
  // leaves and pops back to the outer one. Once the group is destroyed its fields are gone and
  // must not be written.
  if (!fDestroyed)
    fGroup->fGuards = fOuter;
}

TDataGroup::TDataGroup(TBrindlemar* container, TTypeGroup* typeGroup, TBrindlemarObject* owner)
  : fName(UNNAMED)
  , fOwner(owner)
  , fTypeGroup(typeGroup)
  , fContainer(container)
{
  // Held as a shared pointer for the group's whole life, so the destructor destroys the slots with
  // the layout they were made with.
  fDataLayout = typeGroup->GetDataLayout();
  // With a size of zero, fData stays null and fSlotCodeCount stays 0. GetValue's fast path then
  // never matches, and GetValueSlot gives null for every data field.
  if (fDataLayout->size > 0)
  {
    fDataStorage = AllocateBlock(fDataLayout->size);
    fData = reinterpret_cast<unsigned char*>(fDataStorage.get());
    // Cached as a raw pointer and count for the inline GetValue; they point into fDataLayout,
    // which this group keeps alive.
    fSlotCodes = fDataLayout->codes.data();
    fSlotCodeCount = unsigned(fDataLayout->codes.size());
    for (const TSlotLayout& slot : fDataLayout->slots)
      SetDefaultValue(slot.valueType, fData + slot.offset);
  }
  // Called even when the legacy layout is empty; CreateLegacyBlock then leaves fLegacy null.
  CreateLegacyBlock();
}

TDataGroup::~TDataGroup()
{
  // Each guard still on the stack is marked, so its operation sees Alive() false and returns
  // without touching this group. The guards are not unlinked here, because their destructors check
  // fDestroyed.
  for (TLifeGuard* guard = fGuards; guard != nullptr; guard = guard->fOuter)
    guard->fDestroyed = true;
  // Each slot value is destroyed by its layout type before fDataStorage's destructor frees the
  // bytes.
  if (fData != nullptr)
    for (const TSlotLayout& slot : fDataLayout->slots)
      DestroyValue(slot.valueType, fData + slot.offset, this);
  FreeLegacyBlock();
}

void TDataGroup::CreateLegacyBlock()
{
  // Recreating replaces an earlier block, whose values are destroyed first.
  FreeLegacyBlock();
  std::shared_ptr<const TBlockLayout> layout = fTypeGroup->GetLegacyLayout();
  // An empty layout leaves both fLegacy and fLegacyLayout unset, which FreeLegacyBlock and
  // GetValueSlot treat as having no legacy block.
  if (layout->size <= 0)
    return;
  fLegacyLayout = std::move(layout);
  fLegacyStorage = AllocateBlock(fLegacyLayout->size);
  fLegacy = reinterpret_cast<unsigned char*>(fLegacyStorage.get());
  for (const TSlotLayout& slot : fLegacyLayout->slots)
    SetDefaultValue(slot.valueType, fLegacy + slot.offset);
}

void TDataGroup::FreeLegacyBlock()
{
  if (fLegacy == nullptr)
    return;
  // The layout the block was made with, whatever the type group holds now.
  for (const TSlotLayout& slot : fLegacyLayout->slots)
    DestroyValue(slot.valueType, fLegacy + slot.offset, this);
  fLegacy = nullptr;
  fLegacyStorage.reset();
  fLegacyLayout.reset();
}

void* TDataGroup::GetValueSlot(const TFieldDescription& field)
{
  // The slot as this data group's blocks were laid out: a description from
  // another build never reaches a slot of another type.
  if (field.IsLegacy())
  {
    if (fLegacy == nullptr)
      return nullptr;
    const int32_t offset = fLegacyLayout->Offset(field.GetFieldId(), field.GetValueType());
    return offset < 0 ? nullptr : fLegacy + offset;
  }
  if (fData == nullptr)
    return nullptr;
  const int32_t offset = fDataLayout->Offset(field.GetFieldId(), field.GetValueType());
  return offset < 0 ? nullptr : fData + offset;
}

void* TDataGroup::GetValueChecked(int fieldId, int type)
{
  // Reached when GetValue's inline fast path misses: a legacy field, an id outside the data
  // block's codes, or a type mismatch. A mismatch against the description logs the field's XML
  // name and gives null.
  const TFieldDescription& field = fTypeGroup->GetField(fieldId);
  if (field.GetValueType() != type)
  {
    wxLogWarning("TDataGroup::GetValue: Cannot find field in object: %s", GetXMLName(fieldId));
    return nullptr;
  }
  void* slot = GetValueSlot(field);
  // A matching field with no slot logs a different warning and still gives null.
  if (slot == nullptr)
    wxLogWarning("TDataGroup::GetValue: empty field");
  return slot;
}

bool TDataGroup::SetValue(int fieldId, const void* value, int type, int mode)
{
  const TFieldDescription& field = fTypeGroup->GetField(fieldId);
  if (field.GetValueType() != type)
    return false;
  void* slot = GetValueSlot(field);
  if (slot == nullptr)
    return false;
  // With eSetAlways the value is assigned and the listeners are told even when nothing changed.
  // The two if-changed modes return true without touching the slot when ValuesDiffer finds the
  // values equal.
  if ((mode == eSetIfChanged || mode == eSetIfChangedQuietly) && !ValuesDiffer(type, slot, value))
    return true;
  AssignValue(type, slot, value);
  if (mode != eSetIfChangedQuietly)
    NotifyListeners(fieldId, CHANGE_KIND_FIELD, nullptr);
  return true;
}

bool TDataGroup::SetName(const wxString& name)
{
  if (fName == name)
    return false;
  fName = name;
  return true;
}

void TDataGroup::SetHeader(int objectId, int index, int extraInt, const wxString& name)
{
  // A group without an owner has nowhere to put the object id and index, but still takes the extra
  // int and the name.
  if (fOwner != nullptr)
  {
    fOwner->SetObjectId(objectId);
    fOwner->SetIndex(index);
  }
  fExtraInt = extraInt;
  fName = name;
}

TObjectId TDataGroup::OwnerId() const
{
  return fOwner != nullptr ? fOwner->GetId() : TObjectId();
}

void TDataGroup::AddLinkRecord(const TLink& link)
{
  // Only plain links with a target get a record (NeedsLinkRecord). A group outside a container
  // keeps none.
  if (fContainer != nullptr && NeedsLinkRecord(link))
    fContainer->AddLinkRecord(OwnerId(), link.GetTarget(), link.GetFieldId(), true);
}

void TDataGroup::DropLinkRecord(const TLink& link)
{
  if (fContainer != nullptr && !fContainer->IsClearing() && NeedsLinkRecord(link))
    fContainer->RemoveLinkRecord(OwnerId(), link.GetTarget(), link.GetFieldId());
}

void TDataGroup::DeleteRemovedTarget(TBrindlemar* container, const TObjectId& target)
{
  // An empty target means the removed link was not owned, so there is nothing to delete. A row
  // that no longer exists is looked up without a message and left alone.
  if (container == nullptr || target.IsEmpty())
    return;
  TBrindlemarObject object;
  if (container->GetObject(target, object, false))
    container->RemoveObjectTree(object);
}

bool TDataGroup::StoreLink(int fieldId, const TObjectId& target, bool owned, bool notify)
{
  const TFieldDescription& field = fTypeGroup->GetField(fieldId);
  const int type = field.GetValueType();
  if (type != eValueLink && type != eValueLinkList)
    return false;
  void* slot = GetValueSlot(field);
  if (slot == nullptr)
    return false;
  const TLink link(target, fieldId, owned);

  if (type == eValueLinkList)
  {
    // Duplicate targets are appended again; only the empty target is refused.
    if (target.IsEmpty())
      return false;
    ValueAsLinkList(slot).push_back(link);
    AddLinkRecord(link);
    return true;
  }

  // Must exist before the first call-out, RemoveLink below, which may notify listeners and delete
  // rows.
  TLifeGuard guard(*this);
  TLink& current = ValueAsLink(slot);
  // An equal link changes no record and tells nobody.
  if (current == link)
    return true;
  // Copied because current is overwritten below, and the listeners are told this first target, not
  // one that passed through the loop.
  const TObjectId previous = current.GetTarget();
  // An owned target goes with its link (telling the listeners); a listener
  // may have stored another owned link meanwhile, which goes the same way.
  bool deleted = false;
  // For example, if the field owns A and B is being stored, RemoveLink empties the field and
  // deletes A's tree. If a listener then stored an owned link to C, the loop also removes C. The
  // loop ends when current holds no owned target, or holds the requested link.
  while (current.IsOwned() && current.HasTarget())
  {
    RemoveLink(fieldId, current.GetTarget(), notify);
    // current refers into this group's slot and must not be read once the group is gone.
    if (!guard.Alive())
      return true;
    deleted = true;
    if (current == link)
      return true;
  }
  // The new target may have gone with the old one (the same row, or one it
  // owned): no link may point at a deleted row.
  TLink stored = link;
  TBrindlemarObject newTarget;
  // Checked only after a deletion. For example, if B was owned by the removed A, B is no longer
  // found, so the field is stored empty and unowned instead of pointing at B.
  if (deleted && stored.HasTarget() && fContainer != nullptr &&
      !fContainer->GetObject(stored.GetTarget(), newTarget, false))
    stored = TLink(TObjectId(), fieldId, false);
  // current now holds the old plain link or nothing. Its record is dropped before the overwrite so
  // the container's records match the fields.
  DropLinkRecord(current);
  current = stored;
  AddLinkRecord(stored);
  if (notify)
    NotifyListeners(fieldId, CHANGE_KIND_FIELD, &previous);
  return true;
}

bool TDataGroup::SetLinkAny(int fieldId, bool notify)
{
  const TFieldDescription& field = fTypeGroup->GetField(fieldId);
  if (field.GetValueType() != eValueLink || GetValueSlot(field) == nullptr)
    return false;
  TLifeGuard guard(*this);
  // Clearing goes through StoreLink so that an owned target is deleted as usual, but with
  // StoreLink's own notification suppressed.
  StoreLink(fieldId, TObjectId(), false, false);
  if (!guard.Alive())
    return true;
  TLink& current = ValueAsLink(GetValueSlot(field));
  // An any-link field already in place changes nothing and tells nobody.
  if (!current.IsAny())
  {
    const TObjectId previous = current.GetTarget();
    DropLinkRecord(current);
    // Any-links carry no record, so no AddLinkRecord follows.
    current = TLink(true);
    if (notify)
      NotifyListeners(fieldId, CHANGE_KIND_FIELD, &previous);
  }
  return true;
}

bool TDataGroup::RemoveLink(int fieldId, const TObjectId& target, bool notify)
{
  // The container outlives this data group, which a listener may destroy.
  TBrindlemar* container = fContainer;
  TObjectId removedTarget;
  // After TakeLink returns, only the local container pointer is used; neither this object nor its
  // fields are read again.
  if (!TakeLink(fieldId, target, notify, removedTarget))
    return false;
  DeleteRemovedTarget(container, removedTarget);
  return true;
}

bool TDataGroup::TakeLink(int fieldId, const TObjectId& target, bool notify, TObjectId& removedTarget,
                          size_t at)
{
  // Cleared first, so every false return leaves the out-parameter empty.
  removedTarget = TObjectId();
  if (target.IsEmpty())
    return false;
  const TFieldDescription& field = fTypeGroup->GetField(fieldId);
  const int type = field.GetValueType();
  if (type != eValueLink && type != eValueLinkList)
    return false;
  void* slot = GetValueSlot(field);
  if (slot == nullptr)
    return false;

  if (type == eValueLink)
  {
    TLink& current = ValueAsLink(slot);
    const TLink held = current;
    // The single link is emptied whatever it held; the given target only has to be non-empty.
    current.Reset();
    // The record is that of the link the field held, whatever the caller
    // passed.
    if (held.IsOwned())
      removedTarget = held.GetTarget();
    else
      DropLinkRecord(held);
    // Listeners are told after the field is emptied and its record dropped. An owned target still
    // exists at this point and is deleted later by RemoveLink or the caller.
    if (notify)
    {
      const TObjectId previous = held.GetTarget();
      NotifyListeners(fieldId, CHANGE_KIND_FIELD, &previous);
    }
  }
  else
  {
    TLinkList& list = ValueAsLinkList(slot);
    // If at is 2 and list[2] links to the target, that entry is erased directly. With the default
    // SIZE_MAX, a position out of range, or another target at that position, the first link to the
    // target is searched for. Only one entry is removed.
    auto it = at < list.size() && list[at].GetTarget() == target
                  ? list.begin() + std::ptrdiff_t(at)
                  : std::find_if(list.begin(), list.end(),
                                 [&](const TLink& link) { return link.GetTarget() == target; });
    if (it == list.end())
      return false;
    const TLink held = *it;
    list.erase(it);
    if (held.IsOwned())
      removedTarget = held.GetTarget();
    else
      DropLinkRecord(held);
  }
  return true;
}

void TDataGroup::RemovePlainLinkTo(int fieldId, const TObjectId& target)
{
  // FindField, not GetField: an id this type group lacks is ignored.
  const TFieldDescription* field = fTypeGroup->FindField(fieldId);
  if (field == nullptr)
    return;
  void* slot = GetValueSlot(*field);
  if (slot == nullptr)
    return;
  auto isPlainLinkToTarget = [&](const TLink& link)
  { return NeedsLinkRecord(link) && link.GetTarget() == target; };
  if (field->GetValueType() == eValueLink)
  {
    TLink& link = ValueAsLink(slot);
    if (isPlainLinkToTarget(link))
      link.Reset();
  }
  else if (field->GetValueType() == eValueLinkList)
  {
    TLinkList& list = ValueAsLinkList(slot);
    auto it = std::find_if(list.begin(), list.end(), isPlainLinkToTarget);
    if (it != list.end())
      list.erase(it);
  }
}

void TDataGroup::ClearLinkList(int fieldId)
{
  const TFieldDescription& field = fTypeGroup->GetField(fieldId);
  if (field.GetValueType() != eValueLinkList)
    return;
  TLifeGuard guard(*this);
  // The slot and list are read again each round, because removing an owned front link deletes rows
  // and calls out. For the list [plain A, owned B], A is erased and its record dropped; then
  // RemoveLink takes out B, which is now first, and deletes it; the empty list ends the loop.
  for (;;)
  {
    void* slot = GetValueSlot(field);
    if (slot == nullptr)
      return;
    TLinkList& list = ValueAsLinkList(slot);
    if (list.empty())
      return;
    const TLink front = list.front();
    if (front.IsOwned() && front.HasTarget())
    {
      RemoveLink(fieldId, front.GetTarget(), false);
      if (!guard.Alive())
        return;
    }
    else
    {
      list.erase(list.begin());
      DropLinkRecord(front);
    }
  }
}

bool TDataGroup::GetLinkedObjects(int fieldId, TBrindlemarObjectList& list)
{
  list.Clear();
  const TLinkList& links = ValueAsLinkList(GetValue(fieldId, eValueLinkList));
  if (fContainer != nullptr)
  {
    for (const TLink& link : links)
    {
      TBrindlemarObject object;
      // Targets missing from the container are skipped without a message, so the result may be
      // shorter than the link list.
      if (fContainer->GetObject(link.GetTarget(), object, false))
        list.Add(object);
    }
  }
  // Sorted by the rows' index, not by link order.
  list.Sort(CompareObjectsByIndex);
  return true;
}

void TDataGroup::CopyValues(const TDataGroup& source, bool copyOwnedLinks, const std::vector<int>* filter)
{
  // Noted before the overwrite, so the table's name index is updated at the end only when the name
  // really changed.
  const bool renamed = fName != source.fName;
  fName = source.fName;
  // GetValueSlot is non-const; the source's values are only read.
  TDataGroup& from = const_cast<TDataGroup&>(source);
  for (const auto& description : fTypeGroup->GetFields())
  {
    const TFieldDescription& field = *description;
    const int fieldId = field.GetFieldId();
    if (filter != nullptr && std::find(filter->begin(), filter->end(), fieldId) == filter->end())
      continue;
    void* slot = GetValueSlot(field);
    void* sourceSlot = from.GetValueSlot(field);
    // Copying a group onto itself meets the same slot for each field and skips it.
    if (slot == nullptr || sourceSlot == nullptr || slot == sourceSlot)
      continue;
    const int type = field.GetValueType();
    if (type == eValueLink)
    {
      const TLink& newLink = ValueAsLink(sourceSlot);
      // An owned link that is not copied leaves the destination's link untouched.
      if (!copyOwnedLinks && newLink.IsOwned())
        continue;
      TLink& current = ValueAsLink(slot);
      DropLinkRecord(current);
      current = newLink;
      AddLinkRecord(current);
    }
    else if (type == eValueLinkList)
    {
      const TLinkList& sourceList = ValueAsLinkList(sourceSlot);
      // A list counts as owned by its first entry. An empty source list is always copied, which
      // empties the destination.
      if (!copyOwnedLinks && !sourceList.empty() && sourceList.front().IsOwned())
        continue;
      TLinkList copy = sourceList;
      TLinkList& current = ValueAsLinkList(slot);
      // The old links' records are dropped before the list is replaced, and a record is added for
      // each copied link.
      for (const TLink& link : current)
        DropLinkRecord(link);
      current = std::move(copy);
      for (const TLink& link : current)
        AddLinkRecord(link);
    }
    else
    {
      // Every other type is assigned from the source's value address.
      AssignValue(type, slot, ValueAddress(type, sourceSlot));
    }
  }
  if (renamed)
    Reindex();
}

void TDataGroup::Reindex()
{
  // The table's name index must follow a name that changed behind its back.
  TTable* table = nullptr;
  if (fOwner != nullptr && fContainer != nullptr && fContainer->GetTable(fOwner->GetTableId(), table))
    table->UpdateNameIndex(*fOwner, -1);
}

void TDataGroup::Reset()
{
  fName = UNNAMED;
  // Only the selected fields are reset; the rest keep their values. Listeners are dropped without
  // being told.
  for (const TFieldDescription* field : fTypeGroup->GetSelectedFields())
    ResetValue(field->GetValueType(), GetValueSlot(*field));
  fListeners.clear();
}

void TDataGroup::AddListener(TEventHandlerInterface* listener, int kind)
{
  // Removing first keeps at most one registration per listener. Registering again changes its kind
  // and moves it to the end of the call order.
  RemoveListener(listener);
  fListeners.push_back({listener, kind});
}

void TDataGroup::RemoveListener(TEventHandlerInterface* listener)
{
  auto it = std::find_if(fListeners.begin(), fListeners.end(),
                         [&](const TListener& entry) { return entry.listener == listener; });
  if (it != fListeners.end())
    fListeners.erase(it);
}

bool TDataGroup::NotifyListeners(int fieldId, int kind, const TObjectId* target)
{
  TBrindlemarObject object;
  // Looked up without a message; a missing target leaves the handle default-constructed.
  if (target != nullptr && fContainer != nullptr)
    fContainer->GetObject(*target, object, false);
  TLifeGuard guard(*this);
  // Listeners may register, unregister or destroy this data group while
  // they are told: walk a copy and skip those no longer registered.
  const std::vector<TListener> listeners = fListeners;
  for (const TListener& entry : listeners)
  {
    if (entry.kind != kind)
      continue;
    // Matched on both listener and kind, so a listener that re-registered for another kind
    // meanwhile is skipped.
    auto registered = std::find_if(fListeners.begin(), fListeners.end(),
                                   [&](const TListener& other)
                                   { return other.listener == entry.listener && other.kind == entry.kind; });
    if (registered == fListeners.end())
      continue;
    entry.listener->OnFieldChanged(kind, fieldId, target != nullptr ? &object : nullptr);
    // The remaining listeners are not called once the group is gone.
    if (!guard.Alive())
      return false;
  }
  return true;
}
