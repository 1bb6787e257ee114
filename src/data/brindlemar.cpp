#include "data/brindlemar.h"

#include "data/link.h"
#include "data/table.h"
#include "data/type_group.h"
#include "files/xml_names.h"
#include "platform/log.h"

#include <algorithm>
#include <tuple>

namespace
{

auto RecordKey(const TLinkRecord& record)
{
  return std::make_tuple(record.target.tableId, record.target.objectId, record.source.tableId,
                         record.source.objectId, record.fieldId);
}

bool TargetLess(const TLinkRecord& record, const TObjectId& target)
{
  return std::make_tuple(record.target.tableId, record.target.objectId) <
         std::make_tuple(target.tableId, target.objectId);
}

bool TargetGreater(const TObjectId& target, const TLinkRecord& record)
{
  return std::make_tuple(target.tableId, target.objectId) <
         std::make_tuple(record.target.tableId, record.target.objectId);
}

// Pushes an id for the lifetime of a scope.
class TIdScope
{
public:
  TIdScope(std::vector<TObjectId>& ids, const TObjectId& id)
    : fIds(ids)
  {
    fIds.push_back(id);
  }
  ~TIdScope() { fIds.pop_back(); }
  TIdScope(const TIdScope&) = delete;
  TIdScope& operator=(const TIdScope&) = delete;

private:
  std::vector<TObjectId>& fIds;
};

bool Contains(const std::vector<TObjectId>& ids, const TObjectId& id)
{
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

bool operator<(const TLinkRecord& a, const TLinkRecord& b)
{
  return RecordKey(a) < RecordKey(b);
}

TBrindlemar::TBrindlemar(TTypeGroup* gameTypeGroup, int dataVersion)
  : fDataVersion(dataVersion)
  , fGameTypeGroup(gameTypeGroup)
{
}

TBrindlemar::~TBrindlemar()
{
  Clear();
  fClearing = true;
  for (auto& table : fTables)
    table.reset();
  fTables.clear();
  fDocumentOrder.clear();
  fNames.clear();
  fGameObject.reset();
  fPluralNames.clear();
}

void TBrindlemar::PrepareTables(int count)
{
  fTables.resize(size_t(std::max(count, 0)));
  fNames.resize(size_t(std::max(count, 0)));
  fDocumentOrder.reserve(size_t(std::max(count, 0)));
}

bool TBrindlemar::AddTable(int xmlTag, int tableId, const wxString& enumName, const wxString& singularName,
                           const wxString& pluralName, TTypeGroup* typeGroup, int activeObjectField)
{
  if (tableId < 0 || size_t(tableId) >= fTables.size())
  {
    wxLogError("TBrindlemar::AddTable: table '%s' (id: %d) is outside the prepared tables", enumName,
               tableId);
    return false;
  }
  if (fTables[size_t(tableId)])
  {
    wxLogError("TBrindlemar::AddTable: table '%s' (id: %d) already exists", enumName, tableId);
    return false;
  }
  fTables[size_t(tableId)] =
      std::make_unique<TTable>(this, xmlTag, tableId, enumName, typeGroup, activeObjectField);
  fDocumentOrder.push_back(fTables[size_t(tableId)].get());
  fPluralNames[pluralName] = tableId;
  fNames[size_t(tableId)] = std::make_unique<TNames>(TNames{enumName, singularName, pluralName});
  return true;
}

bool TBrindlemar::GetTable(int tableId, TTable*& table) const
{
  table = GetTable(tableId);
  return table != nullptr;
}

TTable* TBrindlemar::GetTable(int tableId) const
{
  if (tableId < 0 || size_t(tableId) >= fTables.size())
    return nullptr;
  return fTables[size_t(tableId)].get();
}

int TBrindlemar::GetObjectCount(int tableId) const
{
  TTable* table = GetTable(tableId);
  return table == nullptr ? -1 : table->GetObjectCount();
}

int TBrindlemar::GetTableIdByPluralName(const wxString& name, bool report) const
{
  if (name == "Game")
    return -1;
  auto it = fPluralNames.find(name);
  if (it != fPluralNames.end())
    return it->second;
  if (report)
    wxLogWarning("Invalid table name (plural): %s", name);
  return -2;
}

int TBrindlemar::GetTableIdByTag(int tag, bool report) const
{
  for (const auto& table : fTables)
    if (table && table->GetXMLTag() == tag)
      return table->GetTableId();
  if (report)
    wxLogWarning("Invalid table description: %d", tag);
  return -2;
}

const TBrindlemar::TNames* TBrindlemar::GetNames(int tableId, bool report) const
{
  if (tableId >= 0 && size_t(tableId) < fNames.size() && fNames[size_t(tableId)])
    return fNames[size_t(tableId)].get();
  if (report)
    wxLogWarning("Invalid identifier: %d", tableId);
  return nullptr;
}

wxString TBrindlemar::GetTableEnumName(int tableId, bool report) const
{
  if (tableId == -1)
    return "eGame";
  const TNames* names = GetNames(tableId, report);
  return names == nullptr ? wxString() : names->enumName;
}

wxString TBrindlemar::GetTableSingularName(int tableId, bool report) const
{
  if (tableId == -1)
    return "Game";
  const TNames* names = GetNames(tableId, report);
  return names == nullptr ? wxString() : names->singularName;
}

wxString TBrindlemar::GetTablePluralName(int tableId, bool report) const
{
  if (tableId == -1)
    return "Game";
  const TNames* names = GetNames(tableId, report);
  return names == nullptr ? wxString() : names->pluralName;
}

TBrindlemarObject TBrindlemar::GetGameObject() const
{
  return fGameObject ? TBrindlemarObject(*fGameObject) : TBrindlemarObject();
}

bool TBrindlemar::GetObject(const TObjectId& id, TBrindlemarObject& found, bool report) const
{
  found.Assign(nullptr);
  if (id == GAME_OBJECT_ID && fGameObject)
  {
    found = *fGameObject;
    return true;
  }
  TTable* table = GetTable(id.tableId);
  if (table == nullptr)
    return false;
  return table->FindOrReport(id, found, !report);
}

bool TBrindlemar::FindObjectByName(const wxString& name, int tableId, TBrindlemarObject& found) const
{
  found.Assign(nullptr);
  TTable* table = GetTable(tableId);
  return table != nullptr && table->FindByName(name, found);
}

bool TBrindlemar::GetObjects(int tableId, TBrindlemarObjectList& list, bool byIndex) const
{
  TTable* table = GetTable(tableId);
  return table != nullptr && table->GetAllObjects(list, byIndex);
}

TBrindlemarObject& TBrindlemar::CreateObject(TBrindlemarObject& created, int tableId,
                                             const TBrindlemarObject& parent, int parentFieldId)
{
  created.Assign(nullptr);
  if (TTable* table = GetTable(tableId))
    table->CreateObject(created, parent, parentFieldId, true);
  return created;
}

TBrindlemarObject& TBrindlemar::CreateSaveGameObject(TBrindlemarObject& created, int tableId,
                                                     const TBrindlemarObject& owner)
{
  created.Assign(nullptr);
  if (TTable* table = GetTable(tableId))
    table->CreateSaveGameObject(created, owner);
  return created;
}

TBrindlemarObject& TBrindlemar::GetActiveObject(TBrindlemarObject& found, int tableId,
                                                const TBrindlemarObject& owner) const
{
  found.Assign(nullptr);
  if (TTable* table = GetTable(tableId))
    table->GetActiveObject(owner.GetId(), found);
  return found;
}

void TBrindlemar::ClearSaveGameTable(int tableId)
{
  if (TTable* table = GetTable(tableId))
    table->ClearIfSaveGameOnly();
}

void TBrindlemar::ClearSaveGameTables()
{
  for (TTable* table : fDocumentOrder)
    table->ClearIfSaveGameOnly();
}

bool TBrindlemar::MoveObject(const TBrindlemarObject& object, int mode)
{
  if (object.IsInvalid() || object.GetParent().IsInvalid())
    return false;
  TTable* table = GetTable(object.GetTableId());
  if (table == nullptr)
    return false;
  switch (mode)
  {
  case eMoveUp:
    return table->MoveUp(object);
  case eMoveDown:
    return table->MoveDown(object);
  case eMoveToFirst:
    return table->MoveToFirst(object);
  case eMoveToLast:
    return table->MoveToLast(object);
  default:
    return false;
  }
}

bool TBrindlemar::IsBeingDeleted(const TObjectId& id) const
{
  return fDeleting.count(id) != 0;
}

// Deleting works from the leaves up: every owned row goes through its parent
// before the row that owns it leaves its table. Owned trees may be as deep as
// the data make them (a chain of 10,000 rows each owning the next), so the
// rows being deleted wait on a work list, not on the stack: the last entry is
// the row whose fields are walked; a deletion it starts is pushed above it
// and, when done, hands its result back.
//
// A link-list field is scanned from its first link; when the deletion of an
// owned target succeeds (taking that link out of this very list), the scan
// starts again at the first link, and every target is tried once. A scan
// from the front passes over the links it has passed before (plain links
// and tried targets stay so), and a deletion only takes links out of the
// list: the links before "passed" are known to be passed over, so the scan
// resumes there instead of walking them again. The order is that of starting
// again at the front.
struct TBrindlemar::TTreeRemoval
{
  explicit TTreeRemoval(const TBrindlemarObject& object)
    : row(object)
    , id(object.GetId())
  {
  }

  TBrindlemarObject row;
  TObjectId id;
  // What the row's deletion reports to the row that started it: the table's
  // removal of the row, or the given result.
  bool reportsTable = true;
  bool result = false;
  // The field being walked; in a link list, the link looked at next, the
  // count of links at the front a scan passes over, the targets tried and
  // the length of the list when a deletion started from it.
  size_t field = 0;
  size_t next = 0;
  size_t passed = 0;
  std::unordered_set<TObjectId, TObjectIdHash> tried;
  size_t lengthBefore = 0;
  // A deletion started from the link list waits above this row.
  bool scanWaits = false;
};

namespace
{

TLinkList* ListSlot(TDataGroup* group, const TFieldDescription& field)
{
  void* slot = group->GetValueSlot(field);
  return slot == nullptr ? nullptr : &ValueAsLinkList(slot);
}

} // namespace

bool TBrindlemar::HasSortedLinkRecord(const TLinkRecord& record) const
{
  const size_t sorted = fSortedCount == -1 ? fLinkRecords.size() : size_t(fSortedCount);
  auto end = fLinkRecords.begin() + std::ptrdiff_t(sorted);
  auto at = std::lower_bound(fLinkRecords.begin(), end, record);
  return at != end && *at == record;
}

bool TBrindlemar::BeginDeletion(const TBrindlemarObject& row, bool& result, bool& reportsTable,
                                const TTreeRemoval* scan)
{
  result = false;
  reportsTable = false;
  if (row.IsInvalid() || fClearing || row.GetTableId() == -1 || IsBeingDeleted(row.GetId()))
    return false;
  TBrindlemarObject parent = row.GetParent();
  if (!parent.IsInvalid())
  {
    // The parent's owned link goes, and the row with it. A link field that
    // holds another row (a parent named by damaged data) is left alone: it
    // would be cleared whatever it holds. A parent that does not hold the
    // owned link (data from a file) must not keep the row alive.
    TDataGroup* parentGroup = parent.ValidDataGroup();
    const TFieldDescription* field = parentGroup->GetTypeGroup()->FindField(row.GetParentField());
    TObjectId ownedTarget;
    if (field != nullptr && field->GetValueType() == eValueLink)
    {
      void* slot = parentGroup->GetValueSlot(*field);
      if (slot != nullptr && ValueAsLink(slot).GetTarget() == row.GetId())
        result = parentGroup->TakeLink(row.GetParentField(), row.GetId(), false, ownedTarget);
    }
    else
    {
      // A scan of the parent's list tries the link at "next"; every link
      // before it is passed over: a plain link or an owned one to a target
      // tried before (not this row). Unless the parent holds a plain link
      // to the row in that list, the link at "next" is the first to it.
      size_t at = SIZE_MAX;
      if (scan != nullptr && scan->id == parent.GetId() && scan->passed == scan->next && fSortedCount == -1 &&
          parentGroup->GetTypeGroup()->GetFields()[scan->field]->GetFieldId() == row.GetParentField() &&
          !HasSortedLinkRecord({scan->id, row.GetId(), row.GetParentField()}))
        at = scan->next;
      result = parentGroup->TakeLink(row.GetParentField(), row.GetId(), false, ownedTarget, at);
    }
    // Without an owned link taken, the row's tree goes all the same and the
    // table's removal is the result.
    reportsTable = ownedTarget.IsEmpty();
    if (!row.IsInvalid() && !IsBeingDeleted(row.GetId()) && GetTable(row.GetTableId()) != nullptr)
      return true;
    reportsTable = false;
    return false;
  }
  if (GetTable(row.GetTableId()) == nullptr)
    return false;
  reportsTable = true;
  return true;
}

bool TBrindlemar::DeleteObject(const TBrindlemarObject& object)
{
  // A copy on the stack: it becomes empty when the row is gone.
  TBrindlemarObject row(object);
  bool result = false;
  bool reportsTable = false;
  if (!BeginDeletion(row, result, reportsTable))
    return result;
  const bool removed = RemoveTrees(row);
  return reportsTable ? removed : result;
}

bool TBrindlemar::DeleteOwnedTarget(const TLink& link)
{
  if (!link.IsOwned())
    return false;
  TBrindlemarObject target;
  if (!GetObject(link.GetTarget(), target, false))
    return false;
  return DeleteObject(target);
}

bool TBrindlemar::RemoveObjectTree(const TBrindlemarObject& object)
{
  TBrindlemarObject row(object);
  if (row.IsInvalid() || IsBeingDeleted(row.GetId()) || GetTable(row.GetTableId()) == nullptr)
    return false;
  return RemoveTrees(row);
}

bool TBrindlemar::BeginOwnedTarget(std::vector<std::unique_ptr<TTreeRemoval>>& work, const TLink& link,
                                   bool& result, const TTreeRemoval* scan)
{
  result = false;
  if (!link.IsOwned())
    return false;
  TBrindlemarObject target;
  if (!GetObject(link.GetTarget(), target, false))
    return false;
  bool reportsTable = false;
  if (!BeginDeletion(target, result, reportsTable, scan))
    return false;
  auto removal = std::make_unique<TTreeRemoval>(target);
  removal->reportsTable = reportsTable;
  removal->result = result;
  fDeleting.insert(removal->id);
  work.push_back(std::move(removal));
  return true;
}

void TBrindlemar::ContinueScan(TTreeRemoval& removal, bool result)
{
  TDataGroup* group = removal.row.ValidDataGroup();
  const TLinkList* links = ListSlot(group, *group->GetTypeGroup()->GetFields()[removal.field]);
  const size_t length = links == nullptr ? 0 : links->size();
  // Links taken out may have stood among those passed over: as many fewer
  // are known. A list that grew is walked again from the front.
  if (length > removal.lengthBefore)
    removal.passed = 0;
  else
    removal.passed -= std::min(removal.passed, removal.lengthBefore - length);
  if (result)
    removal.next = removal.passed;
  else
    ++removal.next;
}

bool TBrindlemar::RemoveTrees(const TBrindlemarObject& top)
{
  std::vector<std::unique_ptr<TTreeRemoval>> work;
  work.push_back(std::make_unique<TTreeRemoval>(top));
  fDeleting.insert(work.back()->id);
  for (;;)
  {
    TTreeRemoval& removal = *work.back();
    TDataGroup* group = removal.row.IsInvalid() ? nullptr : removal.row.ValidDataGroup();
    const auto* fields = group == nullptr ? nullptr : &group->GetTypeGroup()->GetFields();
    if (fields == nullptr || removal.field >= fields->size())
    {
      // Everything the row owns is gone: the row leaves its table.
      bool removed = false;
      if (TTable* table = GetTable(removal.id.tableId))
      {
        if (fRemovalObserver)
          fRemovalObserver(removal.id);
        removed = table->Remove(removal.row);
      }
      fDeleting.erase(removal.id);
      const bool result = removal.reportsTable ? removed : removal.result;
      work.pop_back();
      if (work.empty())
        return result;
      TTreeRemoval& waiting = *work.back();
      if (waiting.scanWaits)
      {
        waiting.scanWaits = false;
        ContinueScan(waiting, result);
      }
      continue;
    }

    const TFieldDescription& field = *(*fields)[removal.field];
    if (field.GetValueType() == eValueLink)
    {
      // The result does not matter: the walk goes on with the next field.
      ++removal.field;
      bool result = false;
      if (void* slot = group->GetValueSlot(field))
        BeginOwnedTarget(work, TLink(ValueAsLink(slot)), result);
      continue;
    }
    const TLinkList* links = field.GetValueType() == eValueLinkList ? ListSlot(group, field) : nullptr;
    auto passedOver = [&](const TLink& link)
    { return !link.IsOwned() || removal.tried.count(link.GetTarget()) != 0; };
    if (links != nullptr)
      while (removal.passed < removal.next && removal.passed < links->size() &&
             passedOver((*links)[removal.passed]))
        ++removal.passed;
    if (links == nullptr || removal.next >= links->size())
    {
      ++removal.field;
      removal.next = 0;
      removal.passed = 0;
      removal.tried.clear();
      continue;
    }
    const TLink link = (*links)[removal.next];
    if (passedOver(link))
    {
      ++removal.next;
      continue;
    }
    removal.tried.insert(link.GetTarget());
    removal.lengthBefore = links->size();
    bool result = false;
    if (BeginOwnedTarget(work, link, result, &removal))
      removal.scanWaits = true;
    else
      ContinueScan(removal, result);
  }
}

TBrindlemarObject& TBrindlemar::CopyObject(TBrindlemarObject& created, const TBrindlemarObject& source,
                                           const TBrindlemarObject& parent, int parentFieldId)
{
  return CopyObjectTree(created, source, parent, parentFieldId, false);
}

TBrindlemarObject& TBrindlemar::CopyObjectTree(TBrindlemarObject& created, const TBrindlemarObject& source,
                                               const TBrindlemarObject& parent, int parentFieldId,
                                               bool keepIndex)
{
  created.Assign(nullptr);
  TTable* table = GetTable(source.GetTableId());
  if (table == nullptr || source.IsInvalid())
    return created;
  // Owned links may form a cycle, and a copy placed inside its own source
  // tree would be found again as something to copy: neither a source being
  // copied nor a row this copy created is copied again.
  if (Contains(fCopying, source.GetId()) || Contains(fCopied, source.GetId()))
    return created;
  const bool outermost = fCopying.empty();
  {
    TIdScope copying(fCopying, source.GetId());
    TBrindlemarObjectList owned;
    source.GetOwnedObjects(owned);
    table->CreateObject(created, parent, parentFieldId, false);
    fCopied.push_back(created.GetId());
    if (keepIndex)
      created.SetIndex(source.GetIndex());
    created.CopyValuesFrom(source, true, nullptr);
    for (const TBrindlemarObject& child : owned)
    {
      TBrindlemarObject copy;
      CopyObjectTree(copy, child, created, child.GetParentField(), true);
    }
  }
  if (outermost)
    fCopied.clear();
  return created;
}

void TBrindlemar::AddLinkRecord(const TObjectId& source, const TObjectId& target, int fieldId,
                                bool keepSorted)
{
  const TLinkRecord record{source, target, fieldId};
  if (fLinkRecords.empty())
  {
    fLinkRecords.push_back(record);
    fSortedCount = keepSorted ? -1 : 0;
    return;
  }
  if (!keepSorted)
  {
    // Appended unsorted (while data is loaded); SortLinks sorts them.
    if (fSortedCount == -1)
      fSortedCount = int32_t(fLinkRecords.size());
    fLinkRecords.push_back(record);
    return;
  }
  // Every plain link has its own record, also the second of two equal links
  // in one list, so that deleting their target removes each of them.
  const size_t sorted = fSortedCount == -1 ? fLinkRecords.size() : size_t(fSortedCount);
  auto end = fLinkRecords.begin() + std::ptrdiff_t(sorted);
  fLinkRecords.insert(std::upper_bound(fLinkRecords.begin(), end, record), record);
  if (fSortedCount != -1)
    ++fSortedCount;
}

bool TBrindlemar::RemoveLinkRecord(const TObjectId& source, const TObjectId& target, int fieldId)
{
  const TLinkRecord record{source, target, fieldId};
  const size_t sorted = fSortedCount == -1 ? fLinkRecords.size() : size_t(fSortedCount);
  auto end = fLinkRecords.begin() + std::ptrdiff_t(sorted);
  auto at = std::lower_bound(fLinkRecords.begin(), end, record);
  if (at != end && *at == record)
  {
    fLinkRecords.erase(at);
    if (fSortedCount != -1)
      --fSortedCount;
    return true;
  }
  // Records appended unsorted while data is loaded.
  auto tail = std::find(fLinkRecords.begin() + std::ptrdiff_t(sorted), fLinkRecords.end(), record);
  if (tail == fLinkRecords.end())
    return false;
  fLinkRecords.erase(tail);
  return true;
}

void TBrindlemar::GetLinksTo(const TObjectId& target, std::vector<TLinkRecord>& records) const
{
  const size_t sorted = fSortedCount == -1 ? fLinkRecords.size() : size_t(fSortedCount);
  auto end = fLinkRecords.begin() + std::ptrdiff_t(sorted);
  auto first = std::lower_bound(fLinkRecords.begin(), end, target, TargetLess);
  auto last = std::upper_bound(first, end, target, TargetGreater);
  records.insert(records.end(), first, last);
  for (auto it = end; it != fLinkRecords.end(); ++it)
    if (it->target == target)
      records.push_back(*it);
}

void TBrindlemar::RemoveLinksTo(const TObjectId& target)
{
  const size_t sorted = fSortedCount == -1 ? fLinkRecords.size() : size_t(fSortedCount);
  auto end = fLinkRecords.begin() + std::ptrdiff_t(sorted);
  auto first = std::lower_bound(fLinkRecords.begin(), end, target, TargetLess);
  auto last = std::upper_bound(first, end, target, TargetGreater);
  const std::ptrdiff_t erased = last - first;
  fLinkRecords.erase(first, last);
  if (fSortedCount != -1)
    fSortedCount -= int32_t(erased);
  auto tail = fLinkRecords.begin() + std::ptrdiff_t(sorted - size_t(erased));
  fLinkRecords.erase(std::remove_if(tail, fLinkRecords.end(),
                                    [&](const TLinkRecord& record) { return record.target == target; }),
                     fLinkRecords.end());
}

void TBrindlemar::SortLinks()
{
  std::sort(fLinkRecords.begin(), fLinkRecords.end());
  fSortedCount = -1;
}

void TBrindlemar::AddParentRecord(const TObjectId& parent, const TObjectId& child, int fieldId)
{
  fParentRecords.push_back({parent, child, fieldId});
}

void TBrindlemar::SetupParents()
{
  for (const TParentRecord& record : fParentRecords)
  {
    TBrindlemarObject* child = nullptr;
    if (record.child == GAME_OBJECT_ID)
      child = fGameObject.get();
    else if (TTable* table = GetTable(record.child.tableId))
      child = table->FindById(record.child);
    if (child != nullptr)
      child->SetParentId(record.parent, record.fieldId);
  }
  fParentRecords.clear();
}

void TBrindlemar::Clear()
{
  fClearing = true;
  if (fGameObject && fGameTypeGroup != nullptr)
  {
    fGameTypeGroup->SelectFields(false, false, false);
    fGameObject->GetDataGroup()->Reset();
  }
  for (TTable* table : fDocumentOrder)
  {
    if (table->GetTypeGroup() == nullptr)
      continue;
    table->GetTypeGroup()->SelectFields(false, false, false);
    table->Clear();
  }
  fLinkRecords.clear();
  fSortedCount = -1;
  fClearing = false;
}

bool TBrindlemar::Reset()
{
  if (!fGameObject && fGameTypeGroup != nullptr)
    fGameObject = std::make_unique<TBrindlemarObject>(GAME_OBJECT_ID.objectId, 1, GAME_OBJECT_ID.tableId,
                                                      this, fGameTypeGroup);
  Clear();
  return true;
}

void TBrindlemar::CreateLegacyBlocks()
{
  if (fGameObject)
    fGameObject->GetDataGroup()->CreateLegacyBlock();
  for (TTable* table : fDocumentOrder)
    table->CreateLegacyBlocks();
}

void TBrindlemar::FreeLegacyBlocks()
{
  if (fGameObject)
    fGameObject->GetDataGroup()->FreeLegacyBlock();
  for (TTable* table : fDocumentOrder)
    table->FreeLegacyBlocks();
}

void ReleaseDataModelTables()
{
  ClearXMLNames();
  TTypeGroup::ReleaseFieldIndex();
}
