// The movie player's pure helpers: the plain text of ASS subtitle events in
// both forms the decoders hand over, the language list behind the stream
// choice, and the SDL mix volume of a movie volume.
#include "mmedialib/movie_ffmpeg/movie_ass_text.h"
#include "mmedialib/movie_ffmpeg/movie_languages.h"
#include "mmedialib/movie_ffmpeg/movie_player.h"

#include <gtest/gtest.h>

TEST(MovieAssText, DialogueLinesAndEvents)
{
  const struct
  {
    const char* ass;
    std::optional<std::string> text;
  } cases[] = {
      // The full line: nine fields before the text; override blocks dropped,
      // \N a line feed.
      {"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\i1}Hello\\Nworld{\\i0}\r\n", "Hello\nworld"},
      // Commas inside the text belong to it; \h is a space, \n a line feed,
      // other escapes vanish with their backslash.
      {"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,a,b\\hc\\nd\\qe", "a,b c\nde"},
      // Nested override blocks; two dialogue lines joined by a line feed.
      {"Dialogue: 0,1,2,S,,0,0,0,,{a{b}c}one\nDialogue: 0,1,2,S,,0,0,0,,two\n", "one\ntwo"},
      // Too few fields.
      {"Dialogue: 0,1,2,Default,text", std::nullopt},
      // The prefix-less event of newer decoders: eight fields before the text.
      {"0,0,Default,,0,0,0,,Hallo {\\i1}Welt{\\i0}", "Hallo Welt"},
      {"3,0,Default,,0,0,0,,\xc3\x9c"
       "ber\\Nmorgen\r\n",
       "\xc3\x9c"
       "ber\nmorgen"},
      {"0,0,Default,text", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtractAssText(c.ass), c.text) << c.ass;
  EXPECT_EQ(ExtractAssText(nullptr), std::nullopt);
}

TEST(MovieLanguages, CodesNameTheirLanguage)
{
  const struct
  {
    const char* code;
    const char* name;
  } cases[] = {
      {"ger", "German"},         // bibliographic
      {"deu", "German"},         // terminology
      {"de", "German"},          // ISO 639-1
      {"dut", "Dutch; Flemish"}, // the name as the list has it
      {"eng", "English"},
      {"Ger", ""}, // codes compare exactly
      {"xx", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LanguageNameFromCode(c.code), wxString::FromUTF8(c.name)) << c.code;
  EXPECT_EQ(LanguageNameFromCode("nob"),
            wxString::FromUTF8("Bokm\xc3\xa5l, Norwegian; Norwegian Bokm\xc3\xa5l"));
  // The published list, as Debian's iso-codes carries it.
  EXPECT_GE(GetLanguageCount(), 485);
}

TEST(MovieMixVolume, ScalesToSdlVolume)
{
  const int cases[][2] = {{100, 128}, {50, 64}, {0, 0}, {99, 126}, {150, 128}, {-5, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(MovieMixVolume(c[0]), c[1]) << c[0];
}
