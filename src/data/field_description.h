// The description of one field of a table or of the game object: its id, value
// type, link table, the data versions and kinds of data that hold it, and
// where a type group placed its value slot. Type groups own these.
#pragma once

#include <cstdint>

// The kinds of data a field or a table belongs to.
enum TAppliesTo
{
  eAppliesToProject = 0,
  eAppliesToSaveGame = 1,
  eAppliesToBoth = 2,
};

// A data version lies in [from, to) where -1 for from means "from the first
// version on" and -1 for to means "no end".
inline bool VersionInRange(int version, int from, int to)
{
  return version >= from && (version < to || to == -1);
}

class TFieldDescription
{
public:
  // A project field: link table -2, savegame range [-1, -1), applies to
  // project data.
  TFieldDescription(int fieldId, int valueType, int projectFrom, int projectTo);
  // A project link or link-list field whose links point into linkTable.
  TFieldDescription(int fieldId, int valueType, int linkTable, int projectFrom, int projectTo);
  // Any field: link table -2.
  TFieldDescription(int fieldId, int valueType, int appliesTo, int projectFrom, int projectTo,
                    int saveGameFrom, int saveGameTo);
  TFieldDescription(const TFieldDescription&) = default;
  TFieldDescription& operator=(const TFieldDescription&) = default;

  int GetFieldId() const { return fFieldId; }
  int GetLinkTable() const { return fLinkTable; }
  int GetValueType() const { return fValueType; }
  int GetProjectFrom() const { return fProjectFrom; }
  int GetProjectTo() const { return fProjectTo; }
  int GetSaveGameFrom() const { return fSaveGameFrom; }
  int GetSaveGameTo() const { return fSaveGameTo; }
  int GetAppliesTo() const { return fAppliesTo; }
  int GetSlotOffset() const { return fSlotOffset; }

  // The slot lies in the legacy block (only the version being read has the
  // field).
  bool IsLegacy() const { return fInLegacyBlock; }
  // The version being read has the field.
  bool IsPresentInFile() const { return fPresentInFile; }
  // Savegame mode: applies-to 1 or 2; project mode: 0 or 2.
  bool AppliesTo(bool saveGame) const;

  // The range used to decide whether a build knows the field: the project
  // range for project fields, the savegame range for savegame fields, and
  // for fields of both kinds the combination of the two (-1 when either end
  // is -1, otherwise the larger of the two).
  void GetEffectiveRange(int& from, int& to) const;

private:
  friend class TTypeGroup;

  int32_t fFieldId;
  int32_t fLinkTable = -2;
  int32_t fValueType;
  int32_t fProjectFrom;
  int32_t fProjectTo;
  int32_t fSaveGameFrom = -1;
  int32_t fSaveGameTo = -1;
  int32_t fAppliesTo = eAppliesToProject;
  int32_t fSlotOffset = 0;
  // The type group that holds this description (set when it is added).
  const class TTypeGroup* fTypeGroup = nullptr;
  bool fInLegacyBlock = false;
  bool fPresentInFile = false;
};
