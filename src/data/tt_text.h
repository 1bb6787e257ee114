// The typed view of a Texts row: a text of the game with one TextLanguages
// row per language. Reads give the text of the current language
// (data/current_language.h) and are empty when the text has no row for it,
// or before any language is set.
#pragma once

#include "data/brindlemar_object.h"
#include "data/tt_text_language.h"

#include <wx/filename.h>
#include <wx/string.h>

class TTText : public TBrindlemarObject
{
public:
  explicit TTText(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();

  // The first row of the text's language list (in list order) that links to
  // the current language; an empty view when there is none.
  TTTextLanguage GetTextLanguage() const;
  // The text in the current language; empty when there is none.
  wxString GetText() const;
  // The text and the speech file in the current language; both empty when
  // there is none.
  void GetTextAndSpeech(wxString& text, wxFileName& speechFile) const;
};
