// The current text language of the running game: the object id of one row
// of the Languages table. Every text view reads its text in this language.
// The start-up sets it once the game data is loaded and the player's
// language is chosen; until then no text has a language and reads empty.
#pragma once

class TBrindlemarObject;

// Makes the row the current language when the handle names a row of the
// Languages table; any other handle (invalid, another table) is ignored and
// the current language stays.
void SetCurrentLanguage(const TBrindlemarObject& language);
// The object id of the current language; -1 while none is set.
int GetCurrentLanguage();
// Back to no language (-1). Tests start from it; the game never needs it.
void ResetCurrentLanguage();
