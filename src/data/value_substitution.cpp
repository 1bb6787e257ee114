// Value tags in texts.
#include "data/value_substitution.h"

#include "data/brindlemar.h"
#include "data/field_ids.h"
#include "data/table_ids.h"

namespace
{

// The shortest typed tag, "<vi=" plus at least ">" and one more character.
constexpr size_t SHORTEST_TYPED_TAG = 6;

} // namespace

bool SubstituteTextValues(wxString& text, const TBrindlemar& container)
{
  // Every pass looks for the first tag from the start of the text. The text
  // before the tag just replaced holds no tag, but its last character may
  // form one with the replacement: the next search starts one before it.
  size_t from = 0;
  for (int pass = 0;; ++pass)
  {
    const size_t start = text.find("<v", from);
    if (start == wxString::npos)
      return true;
    if (pass >= MAX_VALUE_SUBSTITUTIONS)
      return false;
    const size_t end = text.find('>', start);
    if (end == wxString::npos)
      return false;

    bool stringTag = false;
    size_t nameStart;
    if (text[start + 2] == '=')
    {
      nameStart = start + 3;
    }
    else
    {
      if (text.length() - start < SHORTEST_TYPED_TAG)
        return false;
      const wxUniChar kind = text[start + 2];
      if ((kind != 'i' && kind != 's') || text[start + 3] != '=')
        return false;
      stringTag = kind == 's';
      nameStart = start + 4;
    }

    const wxString name = text.substr(nameStart, end - nameStart);
    wxString replacement;
    TBrindlemarObject value;
    if (!container.FindObjectByName(name, eValues, value))
      replacement = "'?'";
    else if (stringTag)
      replacement = value.GetString(ValueString);
    else
      replacement = wxString::Format("%d", value.GetInt(ValueInt));

    if (text.length() - (end + 1 - start) + replacement.length() > MAX_SUBSTITUTED_TEXT_LENGTH)
      return false;
    text.replace(start, end + 1 - start, replacement);
    from = start == 0 ? 0 : start - 1;
  }
}
