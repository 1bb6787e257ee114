// The Values view: random values and the console listing.
#include "data/tt_value.h"

#include "data/brindlemar.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/schema_type_groups.h"
#include "data/table_ids.h"
#include "platform/random.h"

#include <cstdint>

TTypeGroup* TTValue::GetTypeGroup()
{
  return GetSchemaTypeGroup(eValues);
}

void TTValue::SetRandom(int min, int max)
{
  if (max < min)
    return;
  const int64_t range = int64_t(max) - int64_t(min) + 1;
  const int64_t value = int64_t(min) + int64_t(PlatformRand()) % range;
  SetInt(ValueInt, int32_t(value), eSetIfChanged);
}

void TTValue::ListAll(wxArrayString& lines, const TBrindlemar& container)
{
  TBrindlemarObjectList values;
  container.GetObjects(eValues, values, false);
  if (values.empty())
  {
    lines.Add("This Game Has No Values");
    return;
  }
  values.Sort(CompareObjectsByName);
  lines.Add("All Values:");
  for (const TBrindlemarObject& value : values)
    lines.Add(wxString::Format("Value: \"%s\" (Id: %d), Value: %d", value.GetName(), value.GetObjectId(),
                               value.GetInt(ValueInt)));
}
