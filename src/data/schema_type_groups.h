// The type groups of the game object and of the 36 tables: one static
// instance each, shared by every game data container of the process, and the
// build that fills them from the schema records for a data version.
#pragma once

class TTypeGroup;

// The type group of a table id, -1 being the game object; null for any other
// id. The instances live from their first use to the end of the process.
TTypeGroup* GetSchemaTypeGroup(int tableId);

// Builds every type group for data of the version being read: prepares the
// field index, then for the game object and each table in registration order
// resets the type group with the two versions, adds the fields the schema
// declares in their order and sets the table's defaults callback and state
// initialiser.
void BuildSchemaTypeGroups(int versionBeingRead, int currentVersion);
