/*
 * Implements the table. fRows owns each row's registered object in ascending object-id order, and
 * FindPositionById's binary search depends on that order. fNameIndex points at the same rows
 * sorted by name and is built on the first FindByName. After it is built, new rows wait in
 * fPendingRows and fPendingSet until the next FindByName merges them in, and UpdateNameIndex and
 * Remove keep the index in step with renames and deletions. The create methods take ids from
 * fNextObjectId, and the Move methods reorder siblings by exchanging their index values.
 */
#include "data/table.h"

#include "data/brindlemar.h"
#include "data/brindlemar_object.h"
#include "data/type_group.h"
#include "files/xml_names.h"
#include "platform/log.h"

#include <algorithm>

namespace
{

// Case-sensitive order from wxString::compare; the stable sorts that use it keep rows of equal
// name in their earlier order.
bool NameLess(const TBrindlemarObject* a, const TBrindlemarObject* b)
{
  return a->GetName().compare(b->GetName()) < 0;
}

} // namespace

TTable::TTable(TBrindlemar* owner, int xmlTag, int tableId, const wxString& enumName, TTypeGroup* typeGroup,
               int activeObjectField)
  : fTableId(tableId)
  , fXMLTag(xmlTag)
  , fEnumName(enumName)
  , fTypeGroup(typeGroup)
  , fActiveObjectField(activeObjectField)
  , fOwner(owner)
{
}

TTable::~TTable()
{
  Clear();
}

bool TTable::IsSaveGameOnly() const
{
  // A table without a type group is not savegame-only.
  return fTypeGroup != nullptr && fTypeGroup->GetAppliesTo() == eAppliesToSaveGame;
}

int TTable::ReserveObjectId(int objectId)
{
  // Example: with next id 5, reserving 7 makes it 8 and reserving 3 leaves it at 5; the given id
  // is returned either way.
  if (objectId >= fNextObjectId)
    fNextObjectId = objectId + 1;
  return objectId;
}

int TTable::FindPositionById(const TObjectId& id) const
{
  // Binary search over the id order; only the object id of the argument is used.
  auto it = std::lower_bound(fRows.begin(), fRows.end(), id.objectId,
                             [](const std::unique_ptr<TBrindlemarObject>& row, int objectId)
                             { return row->GetObjectId() < objectId; });
  // lower_bound yields the first row whose id is not below the one sought, so a different id there
  // means there is no such row.
  if (it == fRows.end() || (*it)->GetObjectId() != id.objectId)
    return -1;
  return int(it - fRows.begin());
}

TBrindlemarObject* TTable::FindById(const TObjectId& id) const
{
  const int position = FindPositionById(id);
  return position < 0 ? nullptr : fRows[size_t(position)].get();
}

bool TTable::FindOrReport(const TObjectId& id, TBrindlemarObject& found, bool quiet) const
{
  if (TBrindlemarObject* row = FindById(id))
  {
    found.Assign(row);
    return true;
  }
  if (!quiet)
    wxLogWarning("%s", "Error: can't find object " + LongToString(id.objectId) + " in table " +
                           GetXMLName(fXMLTag));
  return false;
}

void TTable::BuildNameIndex()
{
  // The rows are taken in id order, so after the stable sort rows of equal name stay in ascending
  // id order. The pending lists are emptied because every row is now in the index.
  fNameIndex.clear();
  fNameIndex.reserve(fRows.size());
  for (const auto& row : fRows)
    fNameIndex.push_back(row.get());
  std::stable_sort(fNameIndex.begin(), fNameIndex.end(), NameLess);
  fPendingRows.clear();
  fPendingSet.clear();
  fNameIndexBuilt = true;
}

void TTable::AddPendingRow(TBrindlemarObject* row)
{
  fPendingRows.push_back(row);
  // The set holds the same rows as the vector, so UpdateNameIndex can tell at once whether a row
  // is still waiting.
  fPendingSet.insert(row);
}

void TTable::MergePendingRows()
{
  if (fPendingRows.empty())
    return;
  fPendingSet.clear();
  std::stable_sort(fPendingRows.begin(), fPendingRows.end(), NameLess);
  if (fNameIndex.empty())
  {
    // With an empty index, the sorted pending rows become the index as they are.
    fNameIndex.swap(fPendingRows);
    fPendingRows.clear();
    return;
  }
  // One pass: every pending row goes before the rows of an equal name.
  std::vector<TBrindlemarObject*> merged;
  merged.reserve(fNameIndex.size() + fPendingRows.size());
  std::merge(fPendingRows.begin(), fPendingRows.end(), fNameIndex.begin(), fNameIndex.end(),
             std::back_inserter(merged), NameLess);
  fNameIndex.swap(merged);
  fPendingRows.clear();
}

size_t TTable::NameLowerBound(const wxString& name, size_t from) const
{
  // from is clamped to the index size, so a start past the end returns the size.
  auto it = std::lower_bound(
      fNameIndex.begin() + std::ptrdiff_t(std::min(from, fNameIndex.size())), fNameIndex.end(), name,
      [](const TBrindlemarObject* row, const wxString& key) { return row->GetName().compare(key) < 0; });
  return size_t(it - fNameIndex.begin());
}

// A binary search for an equal name: its position, or -1.
static int SearchName(const std::vector<TBrindlemarObject*>& index, const wxString& name)
{
  // Any entry of an equal name may be returned, not necessarily the first of a run;
  // FindNamePosition walks back to find that one.
  int lower = 0;
  int upper = int(index.size()) - 1;
  while (lower <= upper)
  {
    const int middle = lower + (upper - lower) / 2;
    const int order = index[size_t(middle)]->GetName().compare(name);
    if (order == 0)
      return middle;
    if (order < 0)
      lower = middle + 1;
    else
      upper = middle - 1;
  }
  return -1;
}

bool TTable::FindByName(const wxString& name, TBrindlemarObject& found)
{
  // The index is built only here, so rows created before the first lookup by name need no index
  // work.
  if (!fNameIndexBuilt)
    BuildNameIndex();
  // Pending rows must be merged before the search, or a newly created row would not be found by
  // name.
  MergePendingRows();
  const int position = SearchName(fNameIndex, name);
  if (position < 0)
    return false;
  found.Assign(fNameIndex[size_t(position)]);
  return true;
}

bool TTable::FindNamePosition(const wxString& name, int objectId, int& position)
{
  // Neither pending rows nor an unbuilt index are handled here; the index is searched as it
  // stands.
  int at = SearchName(fNameIndex, name);
  if (at < 0)
    return false;
  // Walks back to the first entry of the name, then forward through the run comparing object ids,
  // since several rows may share a name.
  while (at > 0 && fNameIndex[size_t(at) - 1]->GetName() == name)
    --at;
  for (; size_t(at) < fNameIndex.size() && fNameIndex[size_t(at)]->GetName() == name; ++at)
  {
    if (fNameIndex[size_t(at)]->GetObjectId() == objectId)
    {
      position = at;
      return true;
    }
  }
  return false;
}

void TTable::UpdateNameIndex(const TBrindlemarObject& row, int hint)
{
  // Before the index exists there is nothing to keep in step; BuildNameIndex will sort by the
  // current names.
  if (!fNameIndexBuilt)
    return;
  // The handle is resolved to the registered row, because the index holds pointers to registered
  // rows.
  TBrindlemarObject* registered = const_cast<TBrindlemarObject*>(row.Resolve());
  // A pending row gets its place from the merge with its current name, so it is not moved here.
  if (fPendingSet.count(registered) != 0)
    return;
  // Only the row this table owns under that id is moved; any other object is ignored.
  if (FindById(registered->GetId()) != registered)
    return;
  // When the hint points at this row, the linear search for the old entry is not needed. Without
  // the hint, that entry cannot be found by the changed name.
  if (hint >= 0 && size_t(hint) < fNameIndex.size() && fNameIndex[size_t(hint)] == registered)
  {
    fNameIndex.erase(fNameIndex.begin() + hint);
  }
  else
  {
    auto it = std::find(fNameIndex.begin(), fNameIndex.end(), registered);
    if (it != fNameIndex.end())
      fNameIndex.erase(it);
  }
  // The row goes before any rows that already have the same new name, at their lower bound.
  if (fNameIndex.empty())
    fNameIndex.push_back(registered);
  else
    fNameIndex.insert(fNameIndex.begin() + std::ptrdiff_t(NameLowerBound(registered->GetName(), 0)),
                      registered);
}

bool TTable::GetActiveObject(const TObjectId& object, TBrindlemarObject& found) const
{
  if (fActiveObjectField == -1)
  {
    wxLogWarning("TTable::GetActiveObject: table %s (id: %d) does not store active objects",
                 GetXMLName(fXMLTag), fXMLTag);
    return false;
  }
  // A linear scan of every row; the first row whose link field points at the object is returned.
  for (const auto& row : fRows)
  {
    TDataGroup* group = row->GetDataGroup();
    const TFieldDescription* field = fTypeGroup->FindField(fActiveObjectField);
    // Rows without a data group, and a field that is missing or not a link, are skipped instead of
    // ending the search.
    if (group == nullptr || field == nullptr || field->GetValueType() != eValueLink)
      continue;
    void* slot = group->GetValueSlot(*field);
    if (slot != nullptr && ValueAsLink(slot).GetTarget() == object)
    {
      found.Assign(row.get());
      return true;
    }
  }
  return false;
}

bool TTable::GetAllObjects(TBrindlemarObjectList& list, bool sorted) const
{
  list.Clear();
  for (const auto& row : fRows)
    list.Add(*row);
  // Without sorting, the list keeps the id order of fRows.
  if (sorted)
    list.Sort(CompareObjectsByIndex);
  return true;
}

TBrindlemarObject& TTable::CreateObject(TBrindlemarObject& created, const TBrindlemarObject& parent,
                                        int parentFieldId, bool applyDefaults)
{
  // Example: a parent whose link list holds indices 0, 3 and 7 gives the new row index 8; under a
  // plain link field the index equals the new object id.
  int index = fNextObjectId;
  if (parent.GetFieldType(parentFieldId) == eValueLinkList)
    index = parent.GetMaxIndexInList(parentFieldId) + 1;
  auto registered = std::make_unique<TBrindlemarObject>(fNextObjectId, index, fTableId, fOwner, fTypeGroup);
  ++fNextObjectId;
  TBrindlemarObject* row = registered.get();
  fRows.push_back(std::move(registered));
  // Once the name index exists, the row joins the pending rows and enters the index at the next
  // FindByName.
  if (fNameIndexBuilt)
    AddPendingRow(row);
  // The row is in the table before it is linked: where the parent's link
  // owned another row, replacing it deletes that row and then checks that
  // the new target still exists.
  row->SetParent(parent, parentFieldId);
  // The callback works on a copy: it may create rows (and even delete this
  // one) without invalidating what we hold.
  TBrindlemarObject copy(row);
  if (applyDefaults)
    fTypeGroup->ApplyDefaults(copy);
  created = copy;
  return created;
}

TBrindlemarObject& TTable::CreateSaveGameObject(TBrindlemarObject& created, const TBrindlemarObject& owner)
{
  // A savegame row starts from a default-constructed parent and field -1, and the defaults are
  // applied.
  CreateObject(created, TBrindlemarObject(), -1, true);
  if (fActiveObjectField == -1)
  {
    wxLogWarning("TTable::CreateSaveGameObject: table %s (id: %d) does not store savegame objects",
                 GetXMLName(fXMLTag), fXMLTag);
  }
  else if (!owner.IsInvalid())
  {
    // Only a valid owner is linked; with an invalid owner the new row stays unlinked.
    created.SetLink(fActiveObjectField, owner, false);
  }
  return created;
}

TBrindlemarObject& TTable::AppendObject()
{
  // fNextObjectId is not advanced here; ReserveObjectId moves it past ids that are read later.
  auto registered = std::make_unique<TBrindlemarObject>(-1, int(fRows.size()), fTableId, fOwner, fTypeGroup);
  TBrindlemarObject* row = registered.get();
  fRows.push_back(std::move(registered));
  if (fNameIndexBuilt)
    AddPendingRow(row);
  return *row;
}

bool TTable::Remove(TBrindlemarObject& row)
{
  const TObjectId id = row.GetId();
  const TBrindlemarObject* registered = row.Resolve();
  if (fNameIndexBuilt)
  {
    int position = -1;
    // The name index is updated first: the entry is looked for by name and id, then among the
    // pending rows, then by id alone.
    if (FindNamePosition(row.GetName(), id.objectId, position))
    {
      fNameIndex.erase(fNameIndex.begin() + position);
    }
    else
    {
      auto byId = [&](const TBrindlemarObject* entry) { return entry->GetObjectId() == id.objectId; };
      auto pending = std::find_if(fPendingRows.begin(), fPendingRows.end(), byId);
      if (pending != fPendingRows.end())
      {
        fPendingSet.erase(*pending);
        fPendingRows.erase(pending);
      }
      else
      {
        // The name changed behind the index's back: find the entry by id.
        auto entry = std::find_if(fNameIndex.begin(), fNameIndex.end(), byId);
        if (entry != fNameIndex.end())
          fNameIndex.erase(entry);
      }
    }
  }
  // A row missing from the id order returns false, though any name-index entry for it has already
  // been removed.
  const int position = FindPositionById(id);
  if (position < 0)
    return false;
  // The owning pointer is moved out, so the row is destroyed only after it has left fRows.
  std::unique_ptr<TBrindlemarObject> removed = std::move(fRows[size_t(position)]);
  fRows.erase(fRows.begin() + position);
  const bool givenIsRegistered = removed.get() == &row;
  removed.reset();
  // If the argument was the registered row itself it is already destroyed and is not touched; only
  // a separate handle is emptied.
  if (!givenIsRegistered && registered != &row)
    row.Assign(nullptr);
  return true;
}

void TTable::Clear()
{
  // The counters return to their construction values: next id 0 and fCounter52 -1.
  fNextObjectId = 0;
  fCounter52 = -1;
  fNameIndex.clear();
  fPendingRows.clear();
  fPendingSet.clear();
  fNameIndexBuilt = false;
  // Out of the table first: the rows' teardown looks rows up.
  std::vector<std::unique_ptr<TBrindlemarObject>> rows;
  rows.swap(fRows);
  rows.clear();
}

void TTable::ClearIfSaveGameOnly()
{
  if (IsSaveGameOnly())
    Clear();
}

bool TTable::GetSiblings(const TBrindlemarObject& row, TBrindlemarObjectList& siblings,
                         size_t& position) const
{
  TBrindlemarObject parent = row.GetParent();
  if (parent.IsInvalid())
    return false;
  // A row owned through a link field has no siblings to move among.
  if (parent.GetFieldType(row.GetParentField()) != eValueLinkList)
    return false;
  parent.GetLinkList(row.GetParentField(), 1, siblings);
  for (size_t i = 0; i < siblings.size(); ++i)
  {
    // The row is matched by handle equality among the siblings.
    if (siblings[i] == row)
    {
      position = i;
      return true;
    }
  }
  return false;
}

bool TTable::MoveUp(const TBrindlemarObject& row)
{
  TBrindlemarObjectList siblings;
  size_t at = 0;
  if (!GetSiblings(row, siblings, at) || at == 0)
    return false;
  // Only the index values of the two neighbours are exchanged. Example: indices 2 and 5 at
  // positions 0 and 1; moving up the second gives it 2 and the first 5.
  const int index = siblings[at].GetIndex();
  siblings[at].SetIndex(siblings[at - 1].GetIndex());
  siblings[at - 1].SetIndex(index);
  return true;
}

bool TTable::MoveDown(const TBrindlemarObject& row)
{
  TBrindlemarObjectList siblings;
  size_t at = 0;
  if (!GetSiblings(row, siblings, at) || at + 1 >= siblings.size())
    return false;
  const int index = siblings[at].GetIndex();
  siblings[at].SetIndex(siblings[at + 1].GetIndex());
  siblings[at + 1].SetIndex(index);
  return true;
}

bool TTable::MoveToFirst(const TBrindlemarObject& row)
{
  TBrindlemarObjectList siblings;
  size_t at = 0;
  if (!GetSiblings(row, siblings, at) || at == 0)
    return false;
  // A rotation: the row takes the first index and each earlier sibling takes the next one.
  // Example: indices 1, 4, 6, 9 with the row at position 2; the row gets 1, the first two siblings
  // get 4 and 6, and 9 is unchanged.
  std::vector<int> indices;
  for (const TBrindlemarObject& sibling : siblings)
    indices.push_back(sibling.GetIndex());
  siblings[at].SetIndex(indices[0]);
  for (size_t k = 0; k < at; ++k)
    siblings[k].SetIndex(indices[k + 1]);
  return true;
}

bool TTable::MoveToLast(const TBrindlemarObject& row)
{
  TBrindlemarObjectList siblings;
  size_t at = 0;
  if (!GetSiblings(row, siblings, at) || at + 1 >= siblings.size())
    return false;
  // The mirror of MoveToFirst: the row takes the last index and each later sibling takes the one
  // before it.
  std::vector<int> indices;
  for (const TBrindlemarObject& sibling : siblings)
    indices.push_back(sibling.GetIndex());
  siblings[at].SetIndex(indices.back());
  for (size_t k = at + 1; k < siblings.size(); ++k)
    siblings[k].SetIndex(indices[k - 1]);
  return true;
}

void TTable::CreateLegacyBlocks()
{
  // Only tables whose type group is eAppliesToBoth get legacy blocks; FreeLegacyBlocks goes over
  // every row of any table.
  if (fTypeGroup == nullptr || fTypeGroup->GetAppliesTo() != eAppliesToBoth)
    return;
  for (const auto& row : fRows)
    row->GetDataGroup()->CreateLegacyBlock();
}

void TTable::FreeLegacyBlocks()
{
  for (const auto& row : fRows)
    row->GetDataGroup()->FreeLegacyBlock();
}
