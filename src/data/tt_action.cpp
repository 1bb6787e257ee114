// The Actions view.
#include "data/tt_action.h"

#include "data/schema_type_groups.h"
#include "data/table_ids.h"

#include <algorithm>
#include <iterator>

namespace
{

// The array is unsorted and scanned in full by IsDirectExecutionType. Adding or removing a number
// here is the only change the classification needs, and any value not listed, including negative
// ones, is false.
constexpr int kDirectExecutionTypes[] = {1, 2, 7, 13, 15, 16, 18, 19, 20, 22, 24, 26, 28};

} // namespace

TTypeGroup* TTAction::GetTypeGroup()
{
  return GetSchemaTypeGroup(eActions);
}

bool TTAction::IsDirectExecutionType(int executionType)
{
  return std::find(std::begin(kDirectExecutionTypes), std::end(kDirectExecutionTypes), executionType) !=
         std::end(kDirectExecutionTypes);
}
