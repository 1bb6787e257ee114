/*
 * Helps the upgrade tests build and write projects of an older data version. BeginOldProject
 * rebuilds the type groups for the version, AddRow creates rows without the table's defaults, and
 * WriteProjectAtVersion writes the game object and every table that has a type group, under a root
 * tagged with the version. DescribeRows turns rows into sorted texts that name link targets by
 * table and name path instead of ids, so two models loaded apart can be compared.
 */
#include "support/data/old_project.h"

#include "data/brindlemar.h"
#include "data/data_group.h"
#include "data/data_xml.h"
#include "data/field_ids.h"
#include "data/table.h"
#include "data/table_ids.h"
#include "data/type_group.h"
#include "files/xml_writer.h"

#include <wx/filefn.h>

#include <algorithm>

namespace
{

// The buffer is copied by its length, so the text needs no terminating zero.
std::string Text(const TXMLWriter& writer)
{
  const TMemoryBuffer& buffer = writer.GetTextBuffer();
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

std::string Utf8(const wxString& text)
{
  return std::string(text.utf8_str().data());
}

// A row by its table and name path.
std::string Describe(const TBrindlemar& game, const TBrindlemarObject& row)
{
  // Rows read "*" for any, "-" for none, "Game" for the game object, else as table name, target
  // name and name path in angle brackets.
  if (row.IsAny())
    return "*";
  if (row.IsInvalid())
    return "-";
  if (row.GetTableId() == eGame)
    return "Game";
  return Utf8(game.GetTableSingularName(row.GetTableId(), false)) + ":" + TargetName(row) + "<" +
         Utf8(row.GetNamePath(16)) + ">";
}

std::string DescribeLink(const TBrindlemar& game, const TLink& link)
{
  std::string text = link.IsOwned() ? "owned " : "";
  if (link.IsAny())
    return text + "*";
  TBrindlemarObject target;
  // A target id that no longer resolves reads "missing" and a link without a target reads "-", so
  // dangling links show in the text instead of failing.
  if (!link.HasTarget() || !game.GetObject(link.GetTarget(), target, false))
    return text + (link.HasTarget() ? "missing" : "-");
  return text + Describe(game, target);
}

std::string DescribeRow(const TBrindlemar& game, const TBrindlemarObject& row)
{
  std::string text = Utf8(row.GetName()) + " @" + Describe(game, row.GetParent()) + "." +
                     std::to_string(row.GetParentField()) + " #" + std::to_string(row.GetIndex());
  TDataGroup* group = row.GetDataGroup();
  TXMLStringWriter values;
  for (const auto& owned : row.GetTypeGroup()->GetFields())
  {
    const TFieldDescription& field = *owned;
    void* slot = group->GetValueSlot(field);
    // Fields this row has no slot for, and legacy fields, are left out of the description.
    if (slot == nullptr || field.IsLegacy())
      continue;
    const int id = field.GetFieldId();
    switch (field.GetValueType())
    {
    case eValueLink:
      text += " T" + std::to_string(id) + "=" + DescribeLink(game, ValueAsLink(slot));
      break;
    case eValueLinkList:
      text += " T" + std::to_string(id) + "=[";
      for (const TLink& link : ValueAsLinkList(slot))
        text += DescribeLink(game, link) + ",";
      text += "]";
      break;
    default:
      // Non-link values go through the project file's own attribute and element writers into one
      // string writer, whose text is appended after all the link fields.
      WriteValueAttribute(values, id, field.GetValueType(), slot);
      WriteValueElement(values, id, field.GetValueType(), slot);
      break;
    }
  }
  return text + Text(values);
}

} // namespace

void BeginOldProject(TBrindlemar& game, int version)
{
  game.Clear();
  game.CreateTypeGroups(version);
  game.CreateLegacyBlocks();
}

std::string WriteProjectAtVersion(TBrindlemar& game, int version)
{
  TXMLStringWriter writer;
  writer.BeginElement(100);
  writer.WriteIntAttribute(53, game.GetProjectT53());
  writer.WriteIntAttribute(54, game.GetProjectT54());
  writer.SetVersions(version, version);
  writer.WriteIntAttribute(17, version);
  writer.EndStartTag(true);
  game.GetGameTypeGroup()->SelectFields(false, false, false);
  WriteDataGroupXML(*game.GetGameObject().GetDataGroup(), writer);
  for (TTable* table : game.GetTablesInDocumentOrder())
  {
    // Tables without a type group are not written at all.
    if (table->GetTypeGroup() == nullptr)
      continue;
    table->GetTypeGroup()->SelectFields(false, false, false);
    WriteTableXML(*table, writer);
  }
  writer.EndElement(100);
  return Text(writer);
}

TBrindlemarObject AddRow(TBrindlemar& game, int tableId, const wxString& name,
                         const TBrindlemarObject& parent, int parentField)
{
  TBrindlemarObject row;
  game.GetTable(tableId)->CreateObject(row, parent, parentField, false);
  row.SetName(name);
  return row;
}

std::vector<std::string> DescribeRows(const TBrindlemar& game, int tableId)
{
  std::vector<std::string> rows;
  // For the game table the single game object is described on its own.
  if (tableId == eGame)
  {
    rows.push_back(DescribeRow(game, game.GetGameObject()));
    return rows;
  }
  TBrindlemarObjectList list;
  game.GetObjects(tableId, list, false);
  for (const TBrindlemarObject& row : list)
    rows.push_back(DescribeRow(game, row));
  // Sorting removes the dependence on creation order, so two models with the same rows give equal
  // vectors.
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::string TargetName(const TBrindlemarObject& target)
{
  if (target.IsAny())
    return "*";
  if (target.IsInvalid())
    return "";
  // Interface classes are named by their class-name field rather than the row name.
  if (target.GetTableId() == eInterfaceClasses)
    return "class:" + Utf8(target.GetString(InterfaceClassName));
  return Utf8(target.GetName());
}

// The directory is captured at construction and set back by the destructor, however the scope
// ends.
TWorkingDirectoryScope::TWorkingDirectoryScope()
  : fDirectory(wxGetCwd())
{
}

TWorkingDirectoryScope::~TWorkingDirectoryScope()
{
  wxSetWorkingDirectory(fDirectory);
}
