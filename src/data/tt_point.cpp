// The Points view.
#include "data/tt_point.h"

#include "data/schema_type_groups.h"
#include "data/table_ids.h"

// Looks up the Points table's type group in the schema by its table id.
TTypeGroup* TTPoint::GetTypeGroup()
{
  return GetSchemaTypeGroup(ePoints);
}
