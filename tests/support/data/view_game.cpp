/*
 * Wraps a fresh game for the typed-view tests. The constructor builds the type groups, takes the
 * first Languages row as the game's language and makes it the current text language, and the
 * destructor clears the current language again. Create makes named rows under a parent. SetText
 * finds a text's row for a language by its language link and fills in the text and the speech
 * path.
 */
#include "support/data/view_game.h"

#include "data/current_language.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/type_group.h"

TViewGame::TViewGame()
{
  fGame.CreateTypeGroups(CURRENT_DATA_VERSION);
  TBrindlemarObjectList languages;
  // If the game has no Languages row, fLanguage stays a default object, and that object is what
  // becomes current.
  fGame.GetObjects(eLanguages, languages, false);
  if (!languages.empty())
    fLanguage = languages[0];
  ResetCurrentLanguage();
  SetCurrentLanguage(fLanguage);
}

TViewGame::~TViewGame()
{
  ResetCurrentLanguage();
}

TBrindlemarObject TViewGame::AddLanguage()
{
  return Create(eLanguages, "Second", fGame.GetGameObject(), GameLanguages);
}

TBrindlemarObject TViewGame::Create(int tableId, const std::string& name, const TBrindlemarObject& parent,
                                    int parentField)
{
  TBrindlemarObject row;
  fGame.CreateObject(row, tableId, parent, parentField);
  if (!name.empty())
    row.SetName(wxString::FromUTF8(name));
  return row;
}

bool TViewGame::SetText(const TBrindlemarObject& text, const std::string& content, const std::string& speech,
                        const TBrindlemarObject* language)
{
  const TBrindlemarObject& wanted = language != nullptr ? *language : fLanguage;
  TBrindlemarObjectList rows;
  text.GetLinkList(TextLanguageList, 0, rows);
  for (TBrindlemarObject& row : rows)
  {
    // Only the first row linked to the wanted language is written; when no row matches, nothing
    // changes and false is returned.
    if (row.GetLink(TextLanguageLanguage) == wanted)
    {
      row.SetString(TextLanguageText, wxString::FromUTF8(content), 1);
      row.SetPath(TextLanguageSpeechFile, wxFileName(wxString::FromUTF8(speech)), 1);
      return true;
    }
  }
  return false;
}

bool TViewGame::SetTextOf(const TBrindlemarObject& row, int textField, const std::string& content,
                          const std::string& speech)
{
  return SetText(row.GetLink(textField), content, speech);
}

TBrindlemarObject TViewGame::AddValue(const std::string& name, int number, const std::string& text)
{
  // Made with no parent, using Create's default parent and field -1.
  TBrindlemarObject value = Create(eValues, name);
  value.SetInt(ValueInt, number, 1);
  value.SetString(ValueString, wxString::FromUTF8(text), 1);
  return value;
}
