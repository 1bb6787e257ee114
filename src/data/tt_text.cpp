// The Texts view: lookup of the row of the current language.
#include "data/tt_text.h"

#include "data/current_language.h"
#include "data/field_ids.h"
#include "data/schema_type_groups.h"
#include "data/table_ids.h"

TTypeGroup* TTText::GetTypeGroup()
{
  return GetSchemaTypeGroup(eTexts);
}

TTTextLanguage TTText::GetTextLanguage() const
{
  const int language = GetCurrentLanguage();
  if (language == -1 || IsInvalid())
    return TTTextLanguage();
  TBrindlemarObjectList rows;
  GetLinkList(TextLanguageList, 0, rows);
  for (const TBrindlemarObject& row : rows)
  {
    const TBrindlemarObject linked = row.GetLink(TextLanguageLanguage);
    if (!linked.IsInvalid() && linked.GetTableId() == eLanguages && linked.GetObjectId() == language)
      return TTTextLanguage(row);
  }
  return TTTextLanguage();
}

wxString TTText::GetText() const
{
  const TTTextLanguage row = GetTextLanguage();
  if (row.IsInvalid())
    return wxString();
  return row.GetString(TextLanguageText);
}

void TTText::GetTextAndSpeech(wxString& text, wxFileName& speechFile) const
{
  const TTTextLanguage row = GetTextLanguage();
  if (row.IsInvalid())
  {
    text.clear();
    speechFile.Clear();
    return;
  }
  text = row.GetString(TextLanguageText);
  speechFile = row.GetPath(TextLanguageSpeechFile);
}
