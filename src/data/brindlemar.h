// The container of all game data of one loaded game: the tables, the game
// object, the names of the tables, the link records that let a deleted row
// lose every plain link that points at it, and the parent records that give
// loaded rows their parents. Abstract: the concrete game container declares
// the tables and builds their type groups.
#pragma once

#include "data/brindlemar_object.h"
#include "data/object_id.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

class TLink;
class TSignalSlot;
class TTable;
class TTypeGroup;
class TXMLWriter;

// The row source holds in its field a plain link to target.
struct TLinkRecord
{
  TObjectId source;
  TObjectId target;
  int32_t fieldId = -1;

  bool operator==(const TLinkRecord&) const = default;
};

// Target table id, target object id, source table id, source object id,
// field id, each ascending.
bool operator<(const TLinkRecord& a, const TLinkRecord& b);

// Read from the data: child belongs to parent's link-list field.
struct TParentRecord
{
  TObjectId parent;
  TObjectId child;
  int32_t fieldId = -1;
};

class TBrindlemar
{
public:
  TBrindlemar(TTypeGroup* gameTypeGroup, int dataVersion);
  virtual ~TBrindlemar();
  TBrindlemar(const TBrindlemar&) = delete;
  TBrindlemar& operator=(const TBrindlemar&) = delete;

  // Builds the type groups of every table and of the game object for a data
  // version.
  virtual void CreateTypeGroups(int version) = 0;
  virtual bool PostLoad() { return true; }

  int GetDataVersion() const { return fDataVersion; }
  int GetProjectT53() const { return fProjectT53; }
  int GetProjectT54() const { return fProjectT54; }
  void SetProjectT53(int value) { fProjectT53 = value; }
  void SetProjectT54(int value) { fProjectT54 = value; }
  TTypeGroup* GetGameTypeGroup() const { return fGameTypeGroup; }

  // Tables.
  void PrepareTables(int count);
  // Registers a table; a second table under one id logs
  // "TBrindlemar::AddTable: table '%s' (id: %d) already exists" and keeps the
  // first.
  bool AddTable(int xmlTag, int tableId, const wxString& enumName, const wxString& singularName,
                const wxString& pluralName, TTypeGroup* typeGroup, int activeObjectField);
  // The registered table of the id; false (and null) for any other id.
  bool GetTable(int tableId, TTable*& table) const;
  TTable* GetTable(int tableId) const;
  // The number of rows; -1 for an invalid id.
  int GetObjectCount(int tableId) const;
  // The registered tables in registration order.
  const std::vector<TTable*>& GetTablesInDocumentOrder() const { return fDocumentOrder; }
  std::vector<TTable*>& GetTablesInDocumentOrder() { return fDocumentOrder; }
  int GetTableCount() const { return int(fTables.size()); }

  // "Game" gives -1; a plural name its table id; any other -2 (and "Invalid
  // table name (plural): %s" when report is set).
  int GetTableIdByPluralName(const wxString& name, bool report) const;
  // The id of the table with the XML tag; -2 (and "Invalid table
  // description: %d" when report is set).
  int GetTableIdByTag(int tag, bool report) const;
  // -1 gives "eGame" or "Game"; an unknown id an empty text (and "Invalid
  // identifier: %d" when report is set).
  wxString GetTableEnumName(int tableId, bool report) const;
  wxString GetTableSingularName(int tableId, bool report) const;
  wxString GetTablePluralName(int tableId, bool report) const;

  // Objects.
  TBrindlemarObject GetGameObject() const;
  // The game object for its id, else the table's row; a missing row is
  // reported only when report is set, an invalid table id gives false
  // silently.
  bool GetObject(const TObjectId& id, TBrindlemarObject& found, bool report) const;
  bool FindObjectByName(const wxString& name, int tableId, TBrindlemarObject& found) const;
  bool GetObjects(int tableId, TBrindlemarObjectList& list, bool byIndex) const;
  TBrindlemarObject& CreateObject(TBrindlemarObject& created, int tableId, const TBrindlemarObject& parent,
                                  int parentFieldId);
  TBrindlemarObject& CreateSaveGameObject(TBrindlemarObject& created, int tableId,
                                          const TBrindlemarObject& owner);
  TBrindlemarObject& GetActiveObject(TBrindlemarObject& found, int tableId,
                                     const TBrindlemarObject& owner) const;
  void ClearSaveGameTable(int tableId);
  void ClearSaveGameTables();
  // Moves a row that has a parent among its siblings (TMoveMode).
  bool MoveObject(const TBrindlemarObject& object, int mode);
  // Deletes a row with everything it owns, through its parent when it has
  // one. Refused for invalid handles, the game object and while clearing.
  bool DeleteObject(const TBrindlemarObject& object);
  // Deletes the objects the row owns, then removes the row from its table.
  bool RemoveObjectTree(const TBrindlemarObject& object);
  // DeleteObject on the target of an owned link that exists.
  bool DeleteOwnedTarget(const TLink& link);
  // Told the id of each row a deletion removes from its table, in the order
  // the rows go (for tests and tools that follow deletions); none by default.
  void SetRemovalObserver(std::function<void(const TObjectId&)> observer)
  {
    fRemovalObserver = std::move(observer);
  }
  // A deep copy under the parent's field, the top copy at the end of the
  // parent's list.
  TBrindlemarObject& CopyObject(TBrindlemarObject& created, const TBrindlemarObject& source,
                                const TBrindlemarObject& parent, int parentFieldId);
  TBrindlemarObject& CopyObjectTree(TBrindlemarObject& created, const TBrindlemarObject& source,
                                    const TBrindlemarObject& parent, int parentFieldId, bool keepIndex);

  // Link and parent records.
  // Appends (keepSorted unset, or no records yet) or inserts the record at
  // its sorted place. Equal records are kept: one per link.
  void AddLinkRecord(const TObjectId& source, const TObjectId& target, int fieldId, bool keepSorted);
  // Erases an equal record; false when there is none.
  bool RemoveLinkRecord(const TObjectId& source, const TObjectId& target, int fieldId);
  // Appends a copy of every record whose target is the id.
  void GetLinksTo(const TObjectId& target, std::vector<TLinkRecord>& records) const;
  // Erases every record whose target is the id (a row being deleted).
  void RemoveLinksTo(const TObjectId& target);
  // Sorts all records.
  void SortLinks();
  // Erases one record equal to each of removed (where there is one) and
  // adds the records of added, in one pass over all records, which end
  // sorted: for many plain links changed at once, which single erases and
  // inserts would each move the record list for
  // (data/brindlemar_link_records.cpp).
  void ReplaceLinkRecords(std::vector<TLinkRecord> removed, std::vector<TLinkRecord> added);
  const std::vector<TLinkRecord>& GetLinkRecords() const { return fLinkRecords; }
  void AddParentRecord(const TObjectId& parent, const TObjectId& child, int fieldId);
  // Gives every recorded child its parent and field, then drops the records.
  void SetupParents();

  // Empties the tables and the game object's project fields.
  void Clear();
  // Creates the game object when there is none, then Clear.
  bool Reset();
  bool IsClearing() const { return fClearing; }
  void CreateLegacyBlocks();
  void FreeLegacyBlocks();

  // Loading and saving (data/brindlemar_io.cpp). Load reads project data
  // (root T100) or savegame data (root T33) of a load scope from a plain or
  // virtual file; false without a message when the file cannot be opened,
  // which leaves the container untouched.
  bool Load(const wxFileName& path, const wxString& password, bool saveGame, int loadScope, int* dataVersion,
            TSignalSlot* messageHandler);
  // Writes the root, the game object and every table in document order.
  bool Save(TXMLWriter& writer);
  // Save in savegame mode, then the writer's finish step.
  bool WriteSaveGame(TXMLWriter& writer);
  // Sorts the document order by the fixed table order and permutes the
  // field order of every table's type group once per build.
  void ApplyFieldOrder();
  // Fills in the savegame fields that versions after the one read added.
  bool UpdateSaveGameVersion(int version);

  // Loading a game (data/brindlemar_load_game.cpp). LoadGame reads project
  // data (with change directory the file's folder becomes the current
  // directory; the file is always opened by its full name relative to it),
  // brings older data versions up to the current one and completes the
  // load; false when the read fails (nothing else happens then), when the
  // data are older than version 99 or when the game has no first character.
  bool LoadGame(const wxFileName& fileName, const wxString& password, int loadScope, bool changeDirectory,
                TSignalSlot* messageHandler);
  // Reads savegame data (scope 2) and fills in what older versions lack.
  bool LoadSaveGameData(const wxFileName& fileName, const wxString& password);
  // Rewrites project data of the version read into the meaning of the
  // current version (data/brindlemar_upgrade.cpp), then completes the load
  // for every version; fullScope: the load had load scope 2. False for
  // versions below 99 (logged, nothing changed) and when the completion
  // fails.
  bool UpdateVersion(int version, bool fullScope);

protected:
  // For a derived container that empties itself in steps of its own.
  void SetClearing(bool clearing) { fClearing = clearing; }

private:
  struct TNames
  {
    wxString enumName;
    wxString singularName;
    wxString pluralName;
  };

  // A row on the work list of a deletion (data/brindlemar.cpp).
  struct TTreeRemoval;

  const TNames* GetNames(int tableId, bool report) const;
  bool IsBeingDeleted(const TObjectId& id) const;
  // DeleteObject up to the removal of the row's tree: refuses (false), or
  // takes the row's link from its parent and tells whether the tree goes;
  // result is what DeleteObject reports unless reportsTable is set, when it
  // reports the table's removal of the row.
  // A scan that starts the deletion may tell where the first link to the
  // row stands in the list of the parent being scanned.
  bool BeginDeletion(const TBrindlemarObject& row, bool& result, bool& reportsTable,
                     const TTreeRemoval* scan = nullptr);
  // An equal record exists (searched in the sorted records only).
  bool HasSortedLinkRecord(const TLinkRecord& record) const;
  // Removes the row's tree from the leaves up, with a work list instead of
  // recursion; the row is valid, not being deleted and has a table.
  bool RemoveTrees(const TBrindlemarObject& row);
  // Puts the deletion of an owned link's target on the work list, as
  // DeleteOwnedTarget would start it; false when it ended at once (with
  // result).
  bool BeginOwnedTarget(std::vector<std::unique_ptr<TTreeRemoval>>& work, const TLink& link, bool& result,
                        const TTreeRemoval* scan = nullptr);
  // A deletion started from a link-list scan ended with result.
  void ContinueScan(TTreeRemoval& removal, bool result);

  int32_t fDataVersion;
  int32_t fProjectT53 = -1;
  int32_t fProjectT54 = -1;
  std::vector<TParentRecord> fParentRecords;
  std::vector<TLinkRecord> fLinkRecords;
  int32_t fSortedCount = -1;
  bool fClearing = false;
  std::vector<std::unique_ptr<TTable>> fTables;
  std::vector<TTable*> fDocumentOrder;
  std::unique_ptr<TBrindlemarObject> fGameObject;
  TTypeGroup* fGameTypeGroup;
  std::map<wxString, int> fPluralNames;
  std::vector<std::unique_ptr<TNames>> fNames;
  // The rows being deleted and the sources being copied, so that owned links
  // that form a cycle end the deletion or the recursion; the rows a copy
  // created.
  std::unordered_set<TObjectId, TObjectIdHash> fDeleting;
  std::vector<TObjectId> fCopying;
  std::vector<TObjectId> fCopied;
  std::function<void(const TObjectId&)> fRemovalObserver;
};

// Frees the process-wide tables of the data model at shut-down: the XML
// names and the field index of the type groups.
void ReleaseDataModelTables();
