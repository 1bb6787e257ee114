// The schema of the game data as data: one record per table (and one for the
// game object) and one per field, read from data/schema_tables.inc and
// data/schema_fields.inc. The type groups of every data version and the
// defaults of new rows are built from these records.
#pragma once

#include "data/field_description.h"
#include "data/table_ids.h"
#include "data/type_group.h"
#include "data/value_type.h"

#include <span>

// Whether the current data version has a field, or only older data do.
enum TFieldGeneration
{
  eCurrentField = 0,
  eLegacyField = 1,
};

constexpr int NO_LINK_TABLE = -2;

// The oldest project data version that can be read.
constexpr int OLDEST_DATA_VERSION = 99;

enum TSchemaDefaultKind
{
  eNoDefault = 0,
  eDefaultValue,    // a plain value of the field's type
  eDefaultFill,     // a list of fCount times the float fFloat
  eDefaultKeys,     // an int list of fCount entries: 1 first and last, 0 between
  eDefaultSpecial,  // made by the table's callback; fText says what it is
};

// The start value that a callback gives a field. Which member holds the value
// follows from the field's type: bool and int in fInt, float in fFloat, point
// in fInt and fInt2, string and path in fText.
struct TSchemaDefault
{
  TSchemaDefaultKind fKind = eNoDefault;
  int fInt = 0;
  int fInt2 = 0;
  float fFloat = 0.0f;
  const char* fText = nullptr;
  int fCount = 0;
};

struct TSchemaField
{
  int fTableId;
  int fId;
  const char* fName;
  TValueType fType;
  int fLinkTable;  // NO_LINK_TABLE when the links may point anywhere
  TAppliesTo fData;
  int fProjectFrom, fProjectTo;
  int fSavegameFrom, fSavegameTo;
  TFieldGeneration fGeneration;
  TSchemaDefault fNewDefault;    // set by the defaults callback of a new row
  TSchemaDefault fStateDefault;  // set by the state initialiser after reading project data
};

struct TSchemaTable
{
  int fTableId;  // -1 for the game object
  const char* fPluralName;
  const char* fSingularName;
  int fXMLTag;  // id of the table element; -1 for the game object
  int fRowTag;  // id of a row element
  TAppliesTo fData;
  int fProjectFrom, fProjectTo;
  int fSavegameFrom, fSavegameTo;
  int fActiveObjectField;  // -1 but for the three run-time tables
  int fDefaultsMode;       // setter mode of the defaults callback; -1 none
  int fStateMode;          // setter mode of the state initialiser; -1 none

  bool HasDefaults() const { return fDefaultsMode >= 0; }
  bool HasStateInitializer() const { return fStateMode >= 0; }
};

// The game object first, then the 36 tables in registration order.
std::span<const TSchemaTable> GetSchemaTables();
// The record of a table id (-1 the game object); null for any other id.
const TSchemaTable* FindSchemaTable(int tableId);

// Every field, table by table in the order of GetSchemaTables, each table's
// fields in declaration order.
std::span<const TSchemaField> GetSchemaFields();
// The fields of one table (-1 the game object) in declaration order; empty
// for an unknown table id.
std::span<const TSchemaField> GetSchemaTableFields(int tableId);
// The record of a field id; null when no field has it.
const TSchemaField* FindSchemaField(int fieldId);
