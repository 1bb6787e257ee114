// The ActiveAnimations view.
#include "data/ts_animation.h"

#include "data/schema_type_groups.h"
#include "data/table_ids.h"

// Every ActiveAnimations view shares the single type group of table 26.
TTypeGroup* TSAnimation::GetTypeGroup()
{
  return GetSchemaTypeGroup(eActiveAnimations);
}
