/*
 * Fills a container with rows of every schema table and gives every field of every row a value
 * derived from its field id and row number. Rows are created first, some owned by the game object
 * through its own link list into their table, so that link fields filled afterwards find targets
 * in the tables. Then each table's rows and the game object are filled, and the run-time state
 * values are initialised last.
 */
#include "support/data/sample_game.h"

#include "data/brindlemar.h"
#include "data/brindlemar_object.h"
#include "data/data_group.h"
#include "data/schema.h"
#include "data/table.h"
#include "data/type_group.h"

#include <wx/filename.h>

namespace
{

wxString Text(int id, int row)
{
  // The text holds XML markup characters, quotes, a tab, a newline and non-ASCII UTF-8 bytes, and
  // ends in "id/row", so Text(12, 3) ends in "12/3" and each field of each row differs.
  wxString text = wxString::FromUTF8("name <&> \"q\" 'a'\tcol\nline \xC3\xA9\xE2\x82\xAC ");
  return text << id << "/" << row;
}

TSprite Sprite(int id, int row, int kind)
{
  // Sprite(7, 2, 1) gets "pictures/sprite 7.png", pause 20, colour 0x00AA33 + 7 with kind 1 and
  // position (7, -2).
  TSprite sprite(wxFileName(wxString::Format("pictures/sprite %d.png", id)));
  sprite.SetName(Text(id, row));
  sprite.SetPause(row * 10);
  sprite.SetTransparency(kind, 0x00AA33 + id);
  sprite.SetPosition({id % 50, -row});
  return sprite;
}

// A link-list or link field that holds owned links is the parent field of
// child rows: it is left as the defaults made it.
bool HoldsOwnedLinks(TDataGroup& group, const TFieldDescription& field)
{
  void* slot = group.GetValueSlot(field);
  // A field with no slot also counts as holding owned links, so FillRow leaves it alone.
  if (slot == nullptr)
    return true;
  if (field.GetValueType() == eValueLink)
    return ValueAsLink(slot).IsOwned();
  for (const TLink& link : ValueAsLinkList(slot))
    if (link.IsOwned())
      return true;
  return false;
}

// A row to link to: of the field's link table, or of any table that
// project data hold (so that the target is there after loading).
TObjectId SomeTarget(TBrindlemar& game, int tableId, int seed)
{
  // With a link table only that table is tried, breaking after one step; without one, tables are
  // tried from seed % TABLE_COUNT onward until a stored, non-empty one is found. The row is picked
  // by seed modulo the count: seed 13 in a table of 4 rows gives row 1.
  for (int step = 0; step < TABLE_COUNT; ++step)
  {
    const int candidate = tableId >= 0 ? tableId : (seed + step) % TABLE_COUNT;
    TTable* table = game.GetTable(candidate);
    const bool stored = table != nullptr && table->GetTypeGroup()->IsInFile(false, CURRENT_DATA_VERSION);
    if (stored && table->GetObjectCount() > 0)
      return table->GetRow(size_t(seed) % size_t(table->GetObjectCount())).GetId();
    if (tableId >= 0)
      break;
  }
  // When no table qualifies, the link points at the game object.
  return GAME_OBJECT_ID;
}

void FillRow(TBrindlemar& game, TBrindlemarObject& row, int rowNumber)
{
  TDataGroup* group = row.GetDataGroup();
  TTypeGroup* typeGroup = group->GetTypeGroup();
  for (const auto& owned : typeGroup->GetFields())
  {
    const TFieldDescription& field = *owned;
    const int id = field.GetFieldId();
    void* slot = group->GetValueSlot(field);
    if (slot == nullptr)
      continue;
    // Seed mixes field and row so neighbouring fields and rows differ: field 10 in row 3 gives
    // seed 13, so a bool there is false.
    const int seed = id + rowNumber;
    switch (field.GetValueType())
    {
    case eValueBool:
      ValueAsBool(slot) = seed % 2 == 0;
      break;
    case eValueInt:
      // Field 10 in row 3 gives 70 + 3 - 50 = 23.
      ValueAsInt(slot) = id * 7 + rowNumber - 50;
      break;
    case eValueString:
      ValueAsString(slot) = Text(id, rowNumber);
      break;
    case eValuePath:
      ValueAsPath(slot) = wxFileName(wxString::Format("folder/sub dir/file %d.png", seed));
      break;
    case eValueFloat:
      // Values are multiples of 0.25 from -1.5 up: id 20 gives 3 * 0.25 - 1.5 = -0.75.
      ValueAsFloat(slot) = float(id % 17) * 0.25f - 1.5f;
      break;
    case eValueRectList:
      ValueAsRectList(slot) = {{1, 2, 3, 4}, {-5, 6, 20, 2}};
      break;
    case eValueSpriteList:
      ValueAsSpriteList(slot) = {Sprite(id, rowNumber, 1), Sprite(id + 1, rowNumber, 2)};
      break;
    case eValuePointList:
      ValueAsPointList(slot) = {{id, rowNumber}, {-1, -2}};
      break;
    case eValueStringList:
      // Every third seed leaves the list empty; the others hold a text and an empty string, so
      // both empty lists and empty entries are written.
      if (seed % 3 == 0)
        ValueAsStringList(slot).clear();
      else
        ValueAsStringList(slot) = {Text(id, rowNumber), wxString()};
      break;
    case eValueIntList:
      ValueAsIntList(slot) = {id, -rowNumber, 0};
      break;
    case eValuePathList:
      ValueAsPathList(slot) = {wxFileName("a/b.png"), wxFileName(wxString::Format("c&d/%d.ogg", id))};
      break;
    case eValueFloatList:
      ValueAsFloatList(slot) = {0.5f, -0.125f, float(id)};
      break;
    case eValuePoint:
      ValueAsPoint(slot) = {id, -rowNumber};
      break;
    case eValueRect:
      ValueAsRect(slot) = {id, rowNumber, 10, 3};
      break;
    case eValueSprite:
      // For non-negative seeds the transparency kind runs from -1 to 2.
      ValueAsSprite(slot) = Sprite(id, rowNumber, (seed % 4) - 1);
      break;
    case eValueLink:
      // Owned-link fields are parent fields of child rows, so their links stay as created.
      if (HoldsOwnedLinks(*group, field))
        break;
      // Every fifth seed gets the any-link instead of a target.
      if (seed % 5 == 0)
        group->SetLinkAny(id, false);
      else
        group->SetLink(id, SomeTarget(game, field.GetLinkTable(), seed), false);
      break;
    case eValueLinkList:
      if (HoldsOwnedLinks(*group, field))
        break;
      // The list is cleared, then gets two targets from seeds s and s + 1, then a TLink(true)
      // appended straight to the slot.
      group->ClearLinkList(id);
      group->SetLink(id, SomeTarget(game, field.GetLinkTable(), seed), false);
      group->SetLink(id, SomeTarget(game, field.GetLinkTable(), seed + 1), false);
      ValueAsLinkList(slot).push_back(TLink(true));
      break;
    default:
      break;
    }
  }
  // The name is set last, from the type group's row tag and the row number.
  row.SetName(Text(typeGroup->GetRowTag(), rowNumber));
}

} // namespace

void BuildSampleGame(TBrindlemar& game, int rowsPerTable)
{
  TBrindlemarObject gameObject = game.GetGameObject();
  // Rows first, so that links find targets in every table; some are owned
  // by the game object through a link list of its own into their table.
  for (const TSchemaTable& schema : GetSchemaTables())
  {
    // Schema entries with a negative table id are skipped.
    if (schema.fTableId < 0)
      continue;
    int parentField = -1;
    for (const TSchemaField& field : GetSchemaTableFields(eGame))
    {
      // The game's first current-generation link list into this table becomes the parent field;
      // tables without one get only top-level rows.
      if (field.fType == eValueLinkList && field.fLinkTable == schema.fTableId &&
          field.fGeneration == eCurrentField)
      {
        parentField = field.fId;
        break;
      }
    }
    for (int i = 0; i < rowsPerTable; ++i)
    {
      TBrindlemarObject row;
      // Even rows are owned by the game object and odd rows stand alone, so with 3 rows per table
      // two are owned and one is top-level.
      if (parentField >= 0 && i % 2 == 0)
        game.CreateObject(row, schema.fTableId, gameObject, parentField);
      else
        game.CreateObject(row, schema.fTableId, TBrindlemarObject(), -1);
    }
  }
  // Filling waits until every table has its rows, so SomeTarget can pick from any table.
  for (TTable* table : game.GetTablesInDocumentOrder())
  {
    for (int i = 0; i < table->GetObjectCount(); ++i)
      FillRow(game, table->GetRow(size_t(i)), i);
  }
  // The game object is filled as row 0, then its name is cleared.
  FillRow(game, *gameObject.Resolve(), 0);
  gameObject.GetDataGroup()->SetName(wxString());
  // The run-time state a loaded game starts with (the reader sets it after
  // every row of project data).
  for (TTable* table : game.GetTablesInDocumentOrder())
  {
    for (int i = 0; i < table->GetObjectCount(); ++i)
      table->GetTypeGroup()->InitStateValues(table->GetRow(size_t(i)));
  }
  game.GetGameTypeGroup()->InitStateValues(gameObject);
}
