// The TextLanguages view.
#include "data/tt_text_language.h"

#include "data/schema_type_groups.h"
#include "data/table_ids.h"

TTypeGroup* TTTextLanguage::GetTypeGroup()
{
  return GetSchemaTypeGroup(eTextLanguages);
}
