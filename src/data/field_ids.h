// The ids of the fields of the game object and of the 36 tables, named after
// the fields. Made from the field rows of data/schema_fields.inc, so that an
// id and its name cannot drift apart; the comments there say what the
// fields hold.
#pragma once

enum TFieldId : int
{
#define SCHEMA_FIELD(table, id, name, ...) name = id,
#include "data/schema_fields.inc"
#undef SCHEMA_FIELD
};

