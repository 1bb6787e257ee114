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
  return Contains(fDeleting, id);
}

bool TBrindlemar::DeleteObject(const TBrindlemarObject& object)
{
  if (object.IsInvalid() || fClearing || object.GetTableId() == -1 || IsBeingDeleted(object.GetId()))
    return false;
  // A copy on the stack: it becomes empty when the row is gone.
  TBrindlemarObject row(object);
  TBrindlemarObject parent = row.GetParent();
  if (!parent.IsInvalid())
  {
    // The parent's owned link goes, and the row with it. A link field that
    // holds another row (a parent named by damaged data) is left alone: it
    // would be cleared whatever it holds.
    TDataGroup* parentGroup = parent.ValidDataGroup();
    const TFieldDescription* field = parentGroup->GetTypeGroup()->FindField(row.GetParentField());
    bool removed = false;
    if (field != nullptr && field->GetValueType() == eValueLink)
    {
      void* slot = parentGroup->GetValueSlot(*field);
      if (slot != nullptr && ValueAsLink(slot).GetTarget() == row.GetId())
        removed = parentGroup->RemoveLink(row.GetParentField(), row.GetId(), false);
    }
    else
    {
      removed = parentGroup->RemoveLink(row.GetParentField(), row.GetId(), false);
    }
    // A parent that does not hold the owned link (data from a file) must not
    // keep the row alive.
    if (!row.IsInvalid() && !IsBeingDeleted(row.GetId()))
      return RemoveObjectTree(row);
    return removed;
  }
  if (GetTable(row.GetTableId()) == nullptr)
    return false;
  return RemoveObjectTree(row);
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
  if (row.IsInvalid() || IsBeingDeleted(row.GetId()))
    return false;
  TTable* table = GetTable(row.GetTableId());
  if (table == nullptr)
    return false;
  // Owned links may form a cycle (data from files): a row being deleted is
  // not deleted again further down.
  TIdScope deleting(fDeleting, row.GetId());
  TDataGroup* group = row.ValidDataGroup();
  const TTypeGroup* typeGroup = group->GetTypeGroup();
  for (size_t f = 0; f < typeGroup->GetFields().size(); ++f)
  {
    const TFieldDescription& field = *typeGroup->GetFields()[f];
    if (field.GetValueType() == eValueLink)
    {
      if (void* slot = group->GetValueSlot(field))
        DeleteOwnedTarget(TLink(ValueAsLink(slot)));
    }
    else if (field.GetValueType() == eValueLinkList)
    {
      // Each deletion takes its link out of this list: start again at the
      // front after one, trying every target once.
      std::vector<TObjectId> tried;
      size_t i = 0;
      for (;;)
      {
        void* slot = group->GetValueSlot(field);
        if (slot == nullptr)
          break;
        const TLinkList& links = ValueAsLinkList(slot);
        if (i >= links.size())
          break;
        const TLink link = links[i];
        if (link.IsOwned() && !Contains(tried, link.GetTarget()))
        {
          tried.push_back(link.GetTarget());
          if (DeleteOwnedTarget(link))
          {
            i = 0;
            continue;
          }
        }
        ++i;
      }
    }
  }
  return table->Remove(row);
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
