// A game data container for the tests of the typed views: a new game whose
// one language is the current text language, with helpers that create rows
// and give their texts a content in a language.
#pragma once

#include "data/brindlemar_game.h"

#include <string>

class TViewGame
{
public:
  // Builds the type groups of the current version and makes the game's
  // language the current one.
  TViewGame();
  // Leaves no current language behind.
  ~TViewGame();
  TViewGame(const TViewGame&) = delete;
  TViewGame& operator=(const TViewGame&) = delete;

  TBrindlemarGame& Game() { return fGame; }
  TBrindlemarObject GameObject() const { return fGame.GetGameObject(); }
  // The language of the new game.
  const TBrindlemarObject& Language() const { return fLanguage; }
  // A second Languages row; texts created after it get a row for it too.
  TBrindlemarObject AddLanguage();

  // A new row with the table's defaults, named, under the parent's field
  // (no parent by default).
  TBrindlemarObject Create(int tableId, const std::string& name,
                           const TBrindlemarObject& parent = TBrindlemarObject(), int parentField = -1);
  // Sets the text (and optionally the speech file) of a Texts row in a
  // language (the game's language by default); false when the text has no
  // row for it.
  bool SetText(const TBrindlemarObject& text, const std::string& content, const std::string& speech = "",
               const TBrindlemarObject* language = nullptr);
  // SetText on the Texts row that a field of the row links to.
  bool SetTextOf(const TBrindlemarObject& row, int textField, const std::string& content,
                 const std::string& speech = "");
  // A Values row with an integer and a string.
  TBrindlemarObject AddValue(const std::string& name, int number, const std::string& text = "");

private:
  TBrindlemarGame fGame;
  TBrindlemarObject fLanguage;
};
