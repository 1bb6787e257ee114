// The Dialogs view.
#include "data/tt_dialog.h"

#include "data/schema_type_groups.h"
#include "data/table_ids.h"

// Looks up the Dialogs table's type group in the schema by its table id.
TTypeGroup* TTDialog::GetTypeGroup()
{
  return GetSchemaTypeGroup(eDialogs);
}
