/*
 * Maps a stream's language code to an English name. The table is built from an include file
 * through the MOVIE_LANGUAGE macro, and every code field of each entry is compared.
 */
#include "mmedialib/movie_ffmpeg/movie_languages.h"

#include <cstring>

namespace
{

struct TLanguage
{
  const char* name;          // UTF-8
  const char* bibliographic; // three letters
  const char* alpha2;        // empty when the language has none
  const char* terminology;   // empty when it equals the bibliographic code
};

constexpr TLanguage kLanguages[] = {
#define MOVIE_LANGUAGE(name, bibliographic, alpha2, terminology) {name, bibliographic, alpha2, terminology},
#include "mmedialib/movie_ffmpeg/movie_languages.inc"
#undef MOVIE_LANGUAGE
};

bool SameCode(const char* listed, const char* code)
{
  // Empty table fields never match, so a missing ISO 639-1 or terminology code is ignored.
  return listed[0] != '\0' && std::strcmp(listed, code) == 0;
}

} // namespace

wxString LanguageNameFromCode(const char* code)
{
  if (code == nullptr || code[0] == '\0')
    return wxString();
  // The search runs from the last entry, so a later entry wins when codes repeat.
  for (int i = GetLanguageCount() - 1; i >= 0; --i)
  {
    const TLanguage& language = kLanguages[i];
    if (SameCode(language.bibliographic, code) || SameCode(language.alpha2, code) ||
        SameCode(language.terminology, code))
      return wxString::FromUTF8(language.name);
  }
  return wxString();
}

int GetLanguageCount()
{
  return int(sizeof kLanguages / sizeof kLanguages[0]);
}
