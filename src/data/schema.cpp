// The schema records, expanded from the table and field rows.
#include "data/schema.h"

#include "data/field_ids.h"

#include <array>

namespace
{

// These macros fill the default columns of the field rows included below, and each one sets only
// the members its field type reads. DEFAULT_BOOL stores 1 or 0 in fInt, and DEFAULT_FILL keeps the
// count in fCount and the float in fFloat.
#define NO_DEFAULT TSchemaDefault{}
#define DEFAULT_BOOL(v) TSchemaDefault{eDefaultValue, (v) ? 1 : 0, 0, 0.0f, nullptr, 0}
#define DEFAULT_INT(v) TSchemaDefault{eDefaultValue, (v), 0, 0.0f, nullptr, 0}
#define DEFAULT_FLOAT(v) TSchemaDefault{eDefaultValue, 0, 0, (v), nullptr, 0}
#define DEFAULT_POINT(x, y) TSchemaDefault{eDefaultValue, (x), (y), 0.0f, nullptr, 0}
#define DEFAULT_STRING(s) TSchemaDefault{eDefaultValue, 0, 0, 0.0f, (s), 0}
#define DEFAULT_PATH(s) TSchemaDefault{eDefaultValue, 0, 0, 0.0f, (s), 0}
#define DEFAULT_FILL(n, v) TSchemaDefault{eDefaultFill, 0, 0, (v), nullptr, (n)}
#define DEFAULT_KEYS(n) TSchemaDefault{eDefaultKeys, 0, 0, 0.0f, nullptr, (n)}
#define DEFAULT_SPECIAL(text) TSchemaDefault{eDefaultSpecial, 0, 0, 0.0f, (text), 0}

// Each SCHEMA_TABLE row of the included file becomes one brace-initialised record, kept in file
// order.
constexpr TSchemaTable kTables[] = {
#define SCHEMA_TABLE(id, plural, singular, xmlTag, rowTag, data, pFrom, pTo, sFrom, sTo, active, defaultsMode, \
                     stateMode)                                                                               \
  {id, plural, singular, xmlTag, rowTag, data, pFrom, pTo, sFrom, sTo, active, defaultsMode, stateMode},
#include "data/schema_tables.inc"
#undef SCHEMA_TABLE
};

// The field's name becomes its text through #name, so the record's name always matches the
// enumerator in field_ids.h.
constexpr TSchemaField kFields[] = {
#define SCHEMA_FIELD(table, id, name, type, link, data, pFrom, pTo, sFrom, sTo, generation, newDefault,     \
                     stateDefault)                                                                          \
  {table, id, #name, type, link, data, pFrom, pTo, sFrom, sTo, generation, newDefault, stateDefault},
#include "data/schema_fields.inc"
#undef SCHEMA_FIELD
};

constexpr int TABLE_RECORD_COUNT = static_cast<int>(std::size(kTables));
// There is one record per table plus one for the game object, so a missing or extra table row
// stops the build.
static_assert(TABLE_RECORD_COUNT == TABLE_COUNT + 1);

// The fields of each table lie together in kFields; the spans are found once.
struct TFieldIndex
{
  std::array<std::span<const TSchemaField>, TABLE_COUNT + 1> fByTable;  // index: table id + 1
  std::array<const TSchemaField*, FIELD_INDEX_SIZE> fById{};

  // Groups consecutive runs of equal table id, so it relies on each table's fields lying together.
  // For example, ids -1, -1, 0, 0, 0 give fByTable[0] a span of 2 and fByTable[1] a span of 3. A
  // table without fields keeps an empty span.
  TFieldIndex()
  {
    size_t i = 0;
    const size_t n = std::size(kFields);
    while (i < n)
    {
      size_t j = i;
      while (j < n && kFields[j].fTableId == kFields[i].fTableId)
        ++j;
      // The offset of 1 puts the game object, table -1, at index 0.
      fByTable[kFields[i].fTableId + 1] = std::span<const TSchemaField>(kFields + i, j - i);
      i = j;
    }
    // Ids that no field uses stay null, and a repeated id keeps the last field with it.
    for (const TSchemaField& field : kFields)
      fById[field.fId] = &field;
  }
};

const TFieldIndex& GetFieldIndex()
{
  // The index is built on the first call only and shared by every later lookup.
  static const TFieldIndex index;
  return index;
}

} // namespace

std::span<const TSchemaTable> GetSchemaTables()
{
  return kTables;
}

// A linear search over the few table records.
const TSchemaTable* FindSchemaTable(int tableId)
{
  for (const TSchemaTable& table : kTables)
    if (table.fTableId == tableId)
      return &table;
  return nullptr;
}

std::span<const TSchemaField> GetSchemaFields()
{
  return kFields;
}

std::span<const TSchemaField> GetSchemaTableFields(int tableId)
{
  // The range check keeps the index inside fByTable, where -1 is the game object.
  if (tableId < -1 || tableId >= TABLE_COUNT)
    return {};
  return GetFieldIndex().fByTable[tableId + 1];
}

const TSchemaField* FindSchemaField(int fieldId)
{
  // Out-of-range ids return null without touching fById.
  if (fieldId < 0 || fieldId >= FIELD_INDEX_SIZE)
    return nullptr;
  return GetFieldIndex().fById[fieldId];
}
