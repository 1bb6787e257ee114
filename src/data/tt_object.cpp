// The Objects view.
#include "data/tt_object.h"

#include "data/field_ids.h"
#include "data/schema_type_groups.h"
#include "data/table_ids.h"
#include "data/tt_text.h"

TTypeGroup* TTObject::GetTypeGroup()
{
  return GetSchemaTypeGroup(eObjects);
}

wxString TTObject::GetDisplayName() const
{
  if (IsInvalid())
    return wxString();
  const wxString text = TTText(GetLink(ObjectNameText)).GetText();
  // Only an empty string triggers the fallback to the row name; a text of blanks is shown as it
  // is.
  return text.empty() ? GetName() : text;
}
