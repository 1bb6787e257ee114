// The static type groups and their build from the schema records.
#include "data/schema_type_groups.h"

#include "data/field_description.h"
#include "data/schema.h"
#include "data/schema_defaults.h"
#include "data/type_group.h"

#include <array>
#include <memory>

namespace
{

// Creates one group per schema record at index table id + 1 on the first call. Every later call
// returns the same groups, which live until the program ends.
std::array<std::unique_ptr<TTypeGroup>, TABLE_COUNT + 1>& TypeGroups()
{
  static std::array<std::unique_ptr<TTypeGroup>, TABLE_COUNT + 1> groups = []
  {
    std::array<std::unique_ptr<TTypeGroup>, TABLE_COUNT + 1> made;
    for (const TSchemaTable& table : GetSchemaTables())
      made[size_t(table.fTableId + 1)] =
          std::make_unique<TTypeGroup>(table.fRowTag, table.fTableId, table.fData, table.fProjectFrom,
                                       table.fProjectTo, table.fSavegameFrom, table.fSavegameTo);
    return made;
  }();
  return groups;
}

// Fields that are not for project data only take the full form, whose link table stays -2. Project
// fields with a link table take the link form, and the rest take the short form.
TFieldDescription MakeDescription(const TSchemaField& field)
{
  if (field.fData != eAppliesToProject)
    return TFieldDescription(field.fId, field.fType, field.fData, field.fProjectFrom, field.fProjectTo,
                             field.fSavegameFrom, field.fSavegameTo);
  if (field.fLinkTable != NO_LINK_TABLE)
    return TFieldDescription(field.fId, field.fType, field.fLinkTable, field.fProjectFrom, field.fProjectTo);
  return TFieldDescription(field.fId, field.fType, field.fProjectFrom, field.fProjectTo);
}

} // namespace

// Ids outside -1 to TABLE_COUNT - 1 give null.
TTypeGroup* GetSchemaTypeGroup(int tableId)
{
  if (tableId < -1 || tableId >= TABLE_COUNT)
    return nullptr;
  return TypeGroups()[size_t(tableId + 1)].get();
}

// Reuses the same groups for each build. Each group is reset to the two versions and then refilled
// with its table's fields in declaration order, so the field index is prepared before any group is
// touched.
void BuildSchemaTypeGroups(int versionBeingRead, int currentVersion)
{
  TTypeGroup::PrepareFieldIndex();
  for (const TSchemaTable& table : GetSchemaTables())
  {
    TTypeGroup& group = *GetSchemaTypeGroup(table.fTableId);
    group.Reset(versionBeingRead, currentVersion);
    for (const TSchemaField& field : GetSchemaTableFields(table.fTableId))
      group.AddField(MakeDescription(field));
    // Both callbacks are empty functions when the table's schema record has no mode.
    group.SetDefaultsCallback(GetNewRowDefaults(table.fTableId));
    group.SetStateInitializer(GetRowStateInitializer(table.fTableId));
  }
}
