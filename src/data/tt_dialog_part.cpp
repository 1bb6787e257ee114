// The DialogParts view: the outline name.
#include "data/tt_dialog_part.h"

#include "data/field_ids.h"
#include "data/schema_type_groups.h"
#include "data/table_ids.h"
#include "data/tt_text.h"

namespace
{

// Texts longer than this are cut in an outline name.
constexpr size_t OUTLINE_TEXT_LIMIT = 80;
// 77 characters plus the three dots keep a cut text at exactly the 80-character limit.
constexpr size_t OUTLINE_TEXT_CUT = 77;

} // namespace

TTypeGroup* TTDialogPart::GetTypeGroup()
{
  return GetSchemaTypeGroup(eDialogParts);
}

wxString TTDialogPart::BuildOutlineName() const
{
  wxString name;
  TBrindlemarObject current(*this);
  TBrindlemarObject parent = GetParent();
  // Walks up the parents. A dialog part on the way becomes the current part, and a dialog prefixes
  // the 1-based index of the current part in its sorted part list.
  for (int depth = 0; depth < MAX_OUTLINE_DEPTH && !parent.IsInvalid(); ++depth)
  {
    const int table = parent.GetTableId();
    if (table == eDialogParts)
    {
      current = parent;
    }
    else if (table == eDialogs)
    {
      TBrindlemarObjectList parts;
      parent.GetSortedLinkList(DialogPartList, parts);
      for (size_t i = 0; i < parts.size(); ++i)
      {
        if (parts[i] == current)
        {
          // Prepended because the walk goes outward, so the outermost number comes first. Inner
          // index 2 under outer index 1 gives "1.2.".
          name = wxString::Format("%d.", int(i + 1)) + name;
          break;
        }
      }
    }
    else
    {
      // A parent from any other table ends the walk, keeping the numbers gathered so far.
      break;
    }
    parent = parent.GetParent();
  }

  // The blank is added even when no dialog was found on the way up; the name then starts with it.
  name += " ";
  wxString text = TTText(GetLink(DialogPartText)).GetText();
  if (text.length() > OUTLINE_TEXT_LIMIT)
    text = text.Left(OUTLINE_TEXT_CUT) + "...";
  return name + text;
}
