// One of the 36 tables of a game: it owns the registered object of every
// row, keeps the rows in ascending object-id order for lookups by id, keeps
// an index by name that is built on the first lookup by name, hands out
// object ids, creates and removes rows, moves rows among their siblings and
// finds the run-time row that belongs to an object.
#pragma once

#include "data/object_id.h"

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include <wx/string.h>

class TBrindlemar;
class TBrindlemarObject;
class TBrindlemarObjectList;
class TTypeGroup;

class TTable
{
public:
  // activeObjectField: for the run-time tables the link field through which
  // a row points at the object it belongs to; -1 for every other table.
  TTable(TBrindlemar* owner, int xmlTag, int tableId, const wxString& enumName, TTypeGroup* typeGroup,
         int activeObjectField);
  ~TTable();
  TTable(const TTable&) = delete;
  TTable& operator=(const TTable&) = delete;

  int GetTableId() const { return fTableId; }
  int GetXMLTag() const { return fXMLTag; }
  const wxString& GetEnumName() const { return fEnumName; }
  TTypeGroup* GetTypeGroup() const { return fTypeGroup; }
  int GetActiveObjectField() const { return fActiveObjectField; }
  int GetObjectCount() const { return int(fRows.size()); }
  // The table is stored in savegame data only.
  bool IsSaveGameOnly() const;
  // The registered object of the row at a position of the id order.
  TBrindlemarObject& GetRow(size_t position) const { return *fRows[position]; }

  int GetNextObjectId() const { return fNextObjectId; }
  // The next object id becomes id + 1 when the id is at least the next id.
  int ReserveObjectId(int objectId);
  int GetCounter52() const { return fCounter52; }
  void SetCounter52(int value) { fCounter52 = value; }

  // The registered object of the row with the object id (the table id of
  // the argument is not looked at), or null.
  TBrindlemarObject* FindById(const TObjectId& id) const;
  // The row's position in the id order, or -1.
  int FindPositionById(const TObjectId& id) const;
  // Attaches the handle to the row; a missing row logs "Error: can't find
  // object <id> in table <tag name>" unless quiet.
  bool FindOrReport(const TObjectId& id, TBrindlemarObject& found, bool quiet) const;
  // A row of exactly that name (case-sensitive), through the name index.
  bool FindByName(const wxString& name, TBrindlemarObject& found);
  // The position in the name index of the row with the name and object id.
  bool FindNamePosition(const wxString& name, int objectId, int& position);
  // The run-time row whose active-object field links to the object.
  bool GetActiveObject(const TObjectId& object, TBrindlemarObject& found) const;
  // Every row in id order, or by index when sorted.
  bool GetAllObjects(TBrindlemarObjectList& list, bool sorted) const;

  // A new row under the parent's field: index one more than the largest
  // index in the parent's link list (or the object id), the table's next
  // object id, the owned link from the parent, the defaults when asked.
  TBrindlemarObject& CreateObject(TBrindlemarObject& created, const TBrindlemarObject& parent,
                                  int parentFieldId, bool applyDefaults);
  // A new run-time row linked to the owner through the active-object field.
  TBrindlemarObject& CreateSaveGameObject(TBrindlemarObject& created, const TBrindlemarObject& owner);
  // A row for the reader: object id -1, index = the number of rows before it.
  TBrindlemarObject& AppendObject();
  // Removes a row of this table (found by object id) and empties the handle.
  // The row's owned objects are not touched.
  bool Remove(TBrindlemarObject& row);
  // Removes every row; the counters start again.
  void Clear();
  void ClearIfSaveGameOnly();
  // Moves a renamed row to its new place in the name index.
  void UpdateNameIndex(const TBrindlemarObject& row, int hint);

  bool MoveUp(const TBrindlemarObject& row);
  bool MoveDown(const TBrindlemarObject& row);
  bool MoveToFirst(const TBrindlemarObject& row);
  bool MoveToLast(const TBrindlemarObject& row);

  void CreateLegacyBlocks();
  void FreeLegacyBlocks();

  bool IsNameIndexBuilt() const { return fNameIndexBuilt; }

private:
  void BuildNameIndex();
  void AddPendingRow(TBrindlemarObject* row);
  void MergePendingRows();
  // First position in the name index whose name is not less than the name.
  size_t NameLowerBound(const wxString& name, size_t from) const;
  // The siblings of a row ordered by index and the row's position among
  // them; false when the row is not among them.
  bool GetSiblings(const TBrindlemarObject& row, TBrindlemarObjectList& siblings, size_t& position) const;

  int32_t fTableId;
  int32_t fXMLTag;
  wxString fEnumName;
  TTypeGroup* fTypeGroup;
  std::vector<std::unique_ptr<TBrindlemarObject>> fRows;
  std::vector<TBrindlemarObject*> fNameIndex;
  std::vector<TBrindlemarObject*> fPendingRows;
  // The same rows, to tell a pending row at once.
  std::unordered_set<const TBrindlemarObject*> fPendingSet;
  bool fNameIndexBuilt = false;
  int32_t fActiveObjectField;
  int32_t fNextObjectId = 0;
  int32_t fCounter52 = -1;
  TBrindlemar* fOwner;
};
