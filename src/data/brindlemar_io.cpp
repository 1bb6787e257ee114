// Loading and saving of the game data container: reading project and
// savegame data through the project-data reader, writing the game state
// through the XML writer, the fixed order of tables and fields in written
// data, and the fields that savegame data of older versions lack.
#include "data/brindlemar.h"

#include "data/brindlemar_object.h"
#include "data/data_group.h"
#include "data/data_xml.h"
#include "data/field_ids.h"
#include "data/stopwatch.h"
#include "data/table.h"
#include "data/table_ids.h"
#include "data/type_group.h"
#include "data/xml/project_file_parser.h"
#include "files/data_file.h"
#include "files/file.h"
#include "files/xml_names.h"
#include "files/xml_writer.h"

#include <wx/log.h>

#include <algorithm>
#include <array>

namespace
{

constexpr int kProjectRoot = 100;
constexpr int kSaveGameRoot = 33;

// The order of the tables in written data while the field order is
// scrambled: every table id and the game object's -1, each once.
constexpr std::array<int32_t, 37> kTableOrder = {
    eGame,
    eValues,
    eScriptVariables,
    eScenes,
    eCharacters,
    eOutfits,
    eAnimations,
    eAnimationFrames,
    eObjects,
    eActions,
    eActionParts,
    eConditions,
    eDialogs,
    eDialogParts,
    eInterfaces,
    eButtons,
    eInterfaceClasses,
    eFonts,
    eTexts,
    eTextLanguages,
    eLanguages,
    eSprites,
    eCursors,
    eCommentSets,
    eCommentSetEntries,
    eParticles,
    eParticleContainers,
    eWaySystems,
    eScripts,
    eActionAreas,
    eAreaActions,
    eModels,
    eActiveTexts,
    eActiveActions,
    eActiveAnimations,
    eLoadings,
    ePoints,
};

// A table's place in the fixed order; tables the order lacks come first.
int TablePlace(int tableId)
{
  const auto it = std::find(kTableOrder.begin(), kTableOrder.end(), tableId);
  return it == kTableOrder.end() ? -1 : int(it - kTableOrder.begin());
}

// Every row of a table, in the table's order.
TBrindlemarObjectList Rows(const TBrindlemar& container, int tableId)
{
  TBrindlemarObjectList rows;
  container.GetObjects(tableId, rows, false);
  return rows;
}

} // namespace

bool TBrindlemar::Load(const wxFileName& path, const wxString& password, bool saveGame, int loadScope,
                       int* dataVersion, TSignalSlot* messageHandler)
{
  TStopwatch stopwatch;
  // The file is opened before anything is cleared: a savegame that cannot
  // be opened leaves the running game as it is.
  TBmdFile file;
  if (!OpenDataFile(file, path.GetFullPath()))
    return false;
  if (loadScope == eLoadScopeStart || loadScope == eLoadScopeAll)
  {
    // Parent records kept from a first step belong to rows being cleared.
    fParentRecords.clear();
    if (saveGame)
      ClearSaveGameTables();
    else
      Clear();
  }
  file.SetSaveGameMode(saveGame);

  // Records added while reading are appended unsorted after these.
  if (fSortedCount != -1)
    SortLinks();
  fSortedCount = int32_t(fLinkRecords.size());

  TProjectFileParser parser(*this);
  const bool read = parser.Parse(file, password, saveGame ? kSaveGameRoot : kProjectRoot, loadScope,
                                 dataVersion, messageHandler, GetTableCount());
  if (!read)
  {
    wxLogError("Failed to load bmd file %s", file.GetFileName().GetFullPath());
    // What was read stays, with its parents set and its records sorted, so
    // that the container stays sound and no record outlives the read.
    SetupParents();
    SortLinks();
    return false;
  }
  wxLogInfo("Serialization finished. Needed time: %ld ms", long(stopwatch.Elapsed()));
  stopwatch.Restart();
  // The first step of a start (scope 0) reads the game object, whose owned
  // rows arrive with the second step: their parent records wait for it.
  std::vector<TParentRecord> waiting;
  if (loadScope == eLoadScopeStart)
  {
    for (const TParentRecord& record : fParentRecords)
    {
      const TTable* table = record.child == GAME_OBJECT_ID ? nullptr : GetTable(record.child.tableId);
      if (table != nullptr && table->FindById(record.child) == nullptr)
        waiting.push_back(record);
    }
  }
  SetupParents();
  fParentRecords = std::move(waiting);
  wxLogInfo("SetupParents finished. Needed time: %ld ms", long(stopwatch.Elapsed()));
  stopwatch.Restart();
  SortLinks();
  wxLogInfo("SortLinks finished. Needed time: %ld ms", long(stopwatch.Elapsed()));
  return true;
}

bool TBrindlemar::Save(TXMLWriter& writer)
{
  const bool saveGame = writer.IsSaveGameMode();
  const int root = saveGame ? kSaveGameRoot : kProjectRoot;
  writer.BeginElement(root);
  if (!saveGame)
  {
    writer.WriteIntAttribute(53, fProjectT53);
    writer.WriteIntAttribute(54, fProjectT54);
  }
  CreateTypeGroups(fDataVersion);
  if (GetFieldOrderPermutation())
    ApplyFieldOrder();
  writer.SetVersions(fDataVersion, fDataVersion);
  writer.WriteIntAttribute(17, fDataVersion);
  writer.EndStartTag(true);

  if (!fGameObject || fGameObject->IsInvalid() || fGameTypeGroup == nullptr)
    return false;
  fGameTypeGroup->SelectFields(saveGame, false, true);
  if (!WriteDataGroupXML(*fGameObject->GetDataGroup(), writer))
    return false;
  for (TTable* table : fDocumentOrder)
  {
    TTypeGroup* typeGroup = table->GetTypeGroup();
    if (typeGroup == nullptr)
      continue;
    typeGroup->SelectFields(saveGame, false, true);
    WriteTableXML(*table, writer);
  }
  writer.EndElement(root);
  return !writer.HasFailed();
}

bool TBrindlemar::WriteSaveGame(TXMLWriter& writer)
{
  writer.SetSaveGameMode(true);
  if (!Save(writer))
    return false;
  return writer.Finish();
}

void TBrindlemar::ApplyFieldOrder()
{
  std::stable_sort(fDocumentOrder.begin(), fDocumentOrder.end(),
                   [](const TTable* a, const TTable* b)
                   { return TablePlace(a->GetTableId()) < TablePlace(b->GetTableId()); });
  for (const std::unique_ptr<TTable>& table : fTables)
  {
    if (table && table->GetTypeGroup() != nullptr)
      table->GetTypeGroup()->PermuteFields(table->GetXMLTag());
  }
}

bool TBrindlemar::UpdateSaveGameVersion(int version)
{
  if (version < 42)
  {
    // These two fields are read on the rows of Animations, which do not
    // have them; the data model reports each of them.
    for (TBrindlemarObject& row : Rows(*this, eAnimations))
    {
      row.SetBool(541, row.GetBool(AnimationBackwards), eSetIfChangedQuietly);
      row.SetInt(542, 0, eSetIfChangedQuietly);
    }
  }
  if (version < 47)
  {
    for (TBrindlemarObject& row : Rows(*this, eCharacters))
    {
      for (int field : {551, 552, 553, 554})
        row.SetInt(field, 100, eSetIfChangedQuietly);
      row.SetInt(555, 0, eSetIfChangedQuietly);
    }
    GetGameObject().SetInt(556, 100, eSetIfChanged);
  }
  if (version < 50)
    GetGameObject().SetBool(GameFollowCharacter, true, eSetIfChangedQuietly);
  if (version < 59)
    GetGameObject().SetInt(GameTextStartMode, 0, eSetIfChangedQuietly);
  if (version < 125)
  {
    for (TBrindlemarObject& row : Rows(*this, eActiveTexts))
      row.SetLink(ActiveTextOwner, row.GetLink(ActiveTextOldOwner), false);
  }
  if (version < 133)
  {
    for (TBrindlemarObject& row : Rows(*this, eActiveAnimations))
      row.SetBool(ActiveAnimationKeepInSavegame, true, eSetIfChangedQuietly);
  }
  if (version < 155)
  {
    for (TBrindlemarObject& row : Rows(*this, eActiveTexts))
      row.SetInt(ActiveTextAlignment, 0, eSetIfChangedQuietly);
  }
  return true;
}
