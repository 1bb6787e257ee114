// The ActionParts view.
#include "data/tt_action_part.h"

#include "data/schema_type_groups.h"
#include "data/table_ids.h"

#include <algorithm>
#include <iterator>

namespace
{

// IsPassThroughCommand scans this unsorted array linearly. Any command number not listed,
// including unknown or negative values, counts as not conditional.
constexpr int kPassThroughCommands[] = {69, 79, 84, 92, 95, 103, 123, 140};

} // namespace

TTypeGroup* TTActionPart::GetTypeGroup()
{
  return GetSchemaTypeGroup(eActionParts);
}

bool TTActionPart::IsPassThroughCommand(int command)
{
  return std::find(std::begin(kPassThroughCommands), std::end(kPassThroughCommands), command) !=
         std::end(kPassThroughCommands);
}
