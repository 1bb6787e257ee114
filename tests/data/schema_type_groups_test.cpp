#include "data/brindlemar_game.h"
#include "data/schema.h"
#include "data/schema_type_groups.h"
#include "data/type_group.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace
{

const char* TypeName(int type)
{
  static const char* const names[] = {"bool",     "int",       "string",      "path",       "float",
                                      "none",     "rect-list", "sprite-list", "point-list", "string-list",
                                      "int-list", "path-list", "float-list",  "point",      "rect",
                                      "sprite",   "link",      "link-list"};
  return type >= 0 && type < VALUE_TYPE_COUNT ? names[type] : "?";
}

std::string TableName(int tableId)
{
  const TSchemaTable* table = FindSchemaTable(tableId);
  return table != nullptr ? table->fPluralName : "-";
}

const char* KindName(int appliesTo)
{
  return appliesTo == eAppliesToProject ? "project" : appliesTo == eAppliesToSaveGame ? "savegame" : "both";
}

// One line per field the schema declares for a table, in declaration order:
// its place in the type group's field list, id, name, type, link table, kind
// of data, both ranges, and whether the build holds it in the data block
// (present in the file or not), in the legacy block, or not at all.
std::string DumpTypeGroups(TBrindlemarGame& game, int version)
{
  game.CreateTypeGroups(version);
  std::ostringstream out;
  out << "version " << version << "\n";
  for (const TSchemaTable& table : GetSchemaTables())
  {
    const TTypeGroup& group = *GetSchemaTypeGroup(table.fTableId);
    out << "table " << table.fPluralName << " (" << table.fTableId << ") row tag " << group.GetRowTag()
        << ", " << KindName(group.GetAppliesTo()) << ", P[" << group.GetProjectFrom() << ","
        << group.GetProjectTo() << ") S[" << group.GetSaveGameFrom() << "," << group.GetSaveGameTo() << "), "
        << group.GetFields().size() << " fields\n";
    for (const TSchemaField& field : GetSchemaTableFields(table.fTableId))
    {
      const TFieldDescription* description = group.FindField(field.fId);
      std::string position = "-";
      std::string state = "absent";
      if (description != nullptr)
      {
        for (size_t i = 0; i < group.GetFields().size(); ++i)
          if (group.GetFields()[i].get() == description)
            position = std::to_string(i);
        state = description->IsLegacy()          ? "legacy"
                : description->IsPresentInFile() ? "data"
                                                 : "data, not in file";
        EXPECT_EQ(description->GetValueType(), field.fType);
        EXPECT_EQ(description->GetLinkTable(), field.fLinkTable);
      }
      out << "  " << position << " " << field.fId << " " << field.fName << " " << TypeName(field.fType) << " "
          << TableName(field.fLinkTable) << " " << KindName(field.fData) << " P[" << field.fProjectFrom << ","
          << field.fProjectTo << ") S[" << field.fSavegameFrom << "," << field.fSavegameTo << ") " << state
          << "\n";
    }
  }
  return out.str();
}

} // namespace

// The type groups of five data versions against a listing checked by hand
// against the schema tables.
TEST(SchemaTypeGroups, DumpMatchesTheExpectedListing)
{
  TBrindlemarGame game;
  std::string actual;
  for (int version : {99, 123, 129, 143, 157})
    actual += DumpTypeGroups(game, version);
  game.CreateTypeGroups(CURRENT_DATA_VERSION);

  if (const char* path = std::getenv("BRD_TYPE_GROUP_DUMP"))
    WriteFileBytes(path, actual);
  const std::string expected = ReadFileBytes(SourcePath("tests/data/schema_type_groups.txt"));
  if (actual == expected)
    return;
  std::istringstream a(actual), e(expected);
  std::string la, le;
  int line = 1;
  while (std::getline(a, la) && std::getline(e, le) && la == le)
    ++line;
  ADD_FAILURE() << "first difference at line " << line << ":\n  actual:   " << la << "\n  expected: " << le
                << "\n(set BRD_TYPE_GROUP_DUMP to a file name to write the whole listing)";
}
