// The ISO 639-2 language list the movie player chooses its audio and
// subtitle streams by: a stream's "language" tag is a three- or two-letter
// code, the game names the wanted language by its English name ("German",
// "Dutch; Flemish").
#pragma once

#include <wx/string.h>

// The English name of the last list entry one of whose codes (bibliographic,
// ISO 639-1 or terminology) equals the code exactly; empty when none does.
wxString LanguageNameFromCode(const char* code);

// The number of entries in the list.
int GetLanguageCount();
