// The ActiveActions view.
#include "data/ts_action.h"

#include "data/schema_type_groups.h"
#include "data/table_ids.h"

// Every ActiveActions view shares the single type group of table 25.
TTypeGroup* TSAction::GetTypeGroup()
{
  return GetSchemaTypeGroup(eActiveActions);
}
