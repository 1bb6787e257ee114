// The type group of one table or of the game object: its field descriptions
// for the data version being read and the current version, the layout of a
// row's data block and legacy block, the table's own start values, and the
// global field index that turns a field id into its description.
//
// A build for a file is Reset (version read, current version), then AddField
// for every field the schema knows in schema order, then the callbacks. The
// builder of all type groups calls PrepareFieldIndex once before the builds.
#pragma once

#include "data/field_description.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

class TBrindlemarObject;

// The data version this program writes.
constexpr int CURRENT_DATA_VERSION = 157;
// The field index has one entry per field id 0 to 748.
constexpr int FIELD_INDEX_SIZE = 749;

// Sets a row's values: the defaults of a new row or the run-time state of a
// row read from project data.
using TRowCallback = std::function<void(TBrindlemarObject& row)>;
// Builds a display name for a row; stored for the schema, called by nobody.
using TNameCallback = std::function<void(wxString& name, const TBrindlemarObject& row)>;

// One value slot of a block as a build laid it out.
struct TSlotLayout
{
  int32_t fieldId;
  int32_t valueType;
  int32_t offset;
};

// The slots of one block as one build laid them out, ordered by field id. A
// data group keeps the layout its blocks were made with, so that it frees them
// correctly even after the type group was rebuilt for another data version.
struct TBlockLayout
{
  int32_t size = 0;
  std::vector<TSlotLayout> slots;
  // Indexed by field id: offset * 32 + value type of the field's slot, or -1
  // when the block has no slot for the id.
  std::vector<int32_t> codes;

  static int32_t Code(int offset, int valueType) { return offset * 32 + valueType; }
  // The offset of the slot of a field id and type, or -1.
  int32_t Offset(int fieldId, int valueType) const
  {
    if (fieldId < 0 || size_t(fieldId) >= codes.size())
      return -1;
    const int32_t code = codes[size_t(fieldId)];
    return code >= 0 && (code & 31) == valueType ? code >> 5 : -1;
  }
};

class TTypeGroup
{
public:
  TTypeGroup(int rowTag, int tableId, int appliesTo, int projectFrom, int projectTo, int saveGameFrom,
             int saveGameTo);
  // Applies to both kinds of data, savegame range [-1, -1).
  TTypeGroup(int rowTag, int tableId, int projectFrom, int projectTo);
  ~TTypeGroup();
  TTypeGroup(const TTypeGroup&) = delete;
  TTypeGroup& operator=(const TTypeGroup&) = delete;

  // Starts a build: deletes all field descriptions, both sizes 0, stores the
  // two versions, clears the permuted flag and the selection.
  void Reset(int versionBeingRead, int currentVersion);
  // Adds a copy of the description when the version being read or the current
  // version lies in the field's effective range: into the data block when the
  // current version has the field, else into the legacy block. Writes the
  // field's index entry. Returns whether the field was added. A field id
  // outside the field index is refused with an error.
  bool AddField(const TFieldDescription& field);

  void SetDefaultsCallback(TRowCallback callback) { fDefaults = std::move(callback); }
  void SetStateInitializer(TRowCallback callback) { fStateInitializer = std::move(callback); }
  void SetNameCallback(TNameCallback callback) { fNameCallback = std::move(callback); }
  const TNameCallback& GetNameCallback() const { return fNameCallback; }
  // Calls the defaults callback with a new row, when one is set.
  void ApplyDefaults(TBrindlemarObject& row) const;
  // Calls the state initialiser with a row read from a file, when one is set.
  void InitStateValues(TBrindlemarObject& row) const;

  // The description of a field of this type group. A field id that is not a
  // field of this build of this table logs "Tried to access invalid field.
  // Field %s (id: %d) does not exist in table %s (id: %d)." and gives a shared
  // empty description (field id -1, value type -1).
  const TFieldDescription& GetField(int fieldId) const;
  // The value type of a field; -1 (with the warning above) for an unknown one.
  int GetFieldType(int fieldId) const;
  // The description of a field of this type group, or null; logs nothing.
  const TFieldDescription* FindField(int fieldId) const
  {
    if (fieldId < 0 || fieldId >= sFieldIndexSize)
      return nullptr;
    const TFieldIndexEntry& entry = sFieldIndex[fieldId];
    if (!entry.present || entry.tableId != fTableId || entry.field->fTypeGroup != this)
      return nullptr;
    return entry.field;
  }

  const std::vector<std::unique_ptr<TFieldDescription>>& GetFields() const { return fFields; }
  const std::vector<const TFieldDescription*>& GetSelectedFields() const { return fSelection; }
  int GetDataSize() const { return fDataSize; }
  int GetLegacyDataSize() const { return fLegacySize; }
  int GetAppliesTo() const { return fAppliesTo; }
  int GetTableId() const { return fTableId; }
  int GetRowTag() const { return fRowTag; }
  int GetVersionBeingRead() const { return fVersionBeingRead; }
  int GetCurrentVersion() const { return fCurrentVersion; }
  int GetProjectFrom() const { return fProjectFrom; }
  int GetProjectTo() const { return fProjectTo; }
  int GetSaveGameFrom() const { return fSaveGameFrom; }
  int GetSaveGameTo() const { return fSaveGameTo; }
  bool IsPermuted() const { return fPermuted; }

  // Whether the table is stored in data of the given kind and version: it
  // applies to the kind and the version lies in that kind's range.
  bool IsInFile(bool saveGameMode, int version) const;

  // Rebuilds the selection: nothing when the table does not apply to the
  // mode; otherwise, in field-list order, every field that applies to the
  // mode, is present in the file, is a link or link list if linksOnly, and is
  // not a legacy field if withoutLegacy.
  void SelectFields(bool saveGameMode, bool linksOnly, bool withoutLegacy);

  // Reorders the field list once per build with the given seed (the order in
  // which fields are written); slot offsets do not change.
  void PermuteFields(int seed);

  // The slot layouts of the current build (shared with the data groups that
  // were made with them).
  std::shared_ptr<const TBlockLayout> GetDataLayout() const;
  std::shared_ptr<const TBlockLayout> GetLegacyLayout() const;

  // Creates the global field index on the first call (FIELD_INDEX_SIZE
  // entries) and clears every entry's present flag; called before every build
  // of the type groups.
  static void PrepareFieldIndex();
  // Frees the global field index (at shut-down).
  static void ReleaseFieldIndex();

private:
  // The entry of one field id: the table that has it, its position in that
  // type group's field list and its description. An entry names a
  // description only while its type group holds it (Reset and the
  // destructor withdraw their entries); a present entry always has one.
  struct TFieldIndexEntry
  {
    const TFieldDescription* field = nullptr;
    int32_t tableId = -1;
    int32_t position = -1;
    bool present = false;
  };

  std::shared_ptr<const TBlockLayout> BuildLayout(bool legacy, int32_t size) const;

  // Withdraws the entries that name this type group's descriptions.
  void WithdrawEntries();

  // Plain storage, so that type groups destroyed at exit never meet a
  // destroyed index.
  static TFieldIndexEntry* sFieldIndex;
  static int32_t sFieldIndexSize;

  std::vector<std::unique_ptr<TFieldDescription>> fFields;
  std::vector<const TFieldDescription*> fSelection;
  int32_t fDataSize = 0;
  int32_t fLegacySize = 0;
  int32_t fVersionBeingRead = CURRENT_DATA_VERSION;
  int32_t fCurrentVersion = CURRENT_DATA_VERSION;
  int32_t fTableId;
  int32_t fAppliesTo;
  int32_t fRowTag;
  int32_t fProjectFrom;
  int32_t fProjectTo;
  int32_t fSaveGameFrom;
  int32_t fSaveGameTo;
  TRowCallback fDefaults;
  TRowCallback fStateInitializer;
  TNameCallback fNameCallback;
  bool fPermuted = false;
  // Built on demand, dropped by every change of the field list.
  mutable std::shared_ptr<const TBlockLayout> fDataLayout;
  mutable std::shared_ptr<const TBlockLayout> fLegacyLayout;
};
