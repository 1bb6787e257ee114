// Bitmap fonts: characters from the alphabet and the rectangles, 8-bit
// advances, kerning items, measuring, line breaking, alignments and drawing
// through the recording renderer.
#include "graphics/font.h"

#include "data/field_ids.h"
#include "data/type_group.h"
#include "graphics/paint_control.h"
#include "platform/log.h"
#include "support/graphics/font_fixtures.h"
#include "support/graphics/recording_graphics.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

// Converts test text from UTF-8 to the wxString the font takes; U converts back, so answers
// compare as std::string.
wxString W(const std::string& text)
{
  return wxString::FromUTF8(text);
}

std::string U(const wxString& text)
{
  return std::string(text.utf8_str().data());
}

// Every test builds font rows in fGame over the same written picture and draws into a recording
// renderer of 640 x 480.
class FontTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Type groups for the current data version are created first, so MakeFontRow can add font rows
    // to fGame.
    fGame.CreateTypeGroups(CURRENT_DATA_VERSION);
    // One 512 x 16 picture serves every row made in a test.
    ASSERT_TRUE(WriteFontPicture(fPicture, 512, 16));
    TRect viewport;
    ASSERT_TRUE(fRenderer.Init(640, 480, 640, 480, viewport));
  }

  TBrindlemarObject Row(const TFontSpec& spec) { return MakeFontRow(fGame, spec, fPicture); }

  TTempDir fDir;
  // fDir is declared before fPicture, so it already exists when the picture's path is taken from
  // it.
  std::string fPicture = fDir.File("font.png");
  TRecordingGraphics fRenderer;
  TBrindlemarGame fGame;
};

// One example: a font, a query on it and the answer as text, and the lines
// logged while the font is built ("{id}" stands for the row's id).
struct TFontCase
{
  const char* example;
  TFontSpec spec;
  // "chars": the codes of the records; "kern XY ...": the spacing before Y
  // after X; "size TEXT": width,height; "lsize A|B": the size of the lines;
  // "wrap@M TEXT": the lines in brackets; "draw@A,X TEXT": DrawText at
  // (X, 0) with alignment A; "lines@A,X W1,W2": DrawLines of lines "A"
  // with those widths. Drawings answer with DrawnCharacters.
  std::string query;
  std::string expected;
  // Each expected line is the log level's number, a space and the text; the default empty list
  // means nothing is logged.
  std::vector<std::string> log{};
};

// Five characters 10 pixels wide with kerning items.
TFontSpec Kerned(const std::string& kerning, int characterSpacing = 1)
{
  // Kerning items subtract: "AV=2" answers -2 for V after A, while a pair with no item answers the
  // character spacing, 1 by default; with spacing 0 and "AV=2", the letters of AVA draw at 0, 8
  // and 18.
  return {.alphabet = "ABVTo",
          .widths = {10, 10, 10, 10, 10},
          .characterSpacing = characterSpacing,
          .kerning = kerning};
}

std::vector<TFontCase> FontCases()
{
  // The shared beginning of both mismatch warnings; its trailing space runs into the sentence that
  // gives the two counts.
  const std::string mismatch =
      "Font \"Sans\" (Id: {id}): Number of font characters does not match with alphabet. ";
  // In the 8-bit cases an advance of 200 wraps to 200 - 256 = -56, so a character after one drawn
  // at x 100 lands at 44; lines are 12 pixels high with 3 between, so two lines measure 12 + 3 +
  // 12 = 27 and three 42.
  return {
      {"alphabet ABC with two rectangles",
       {.alphabet = "ABC", .widths = {10, 10}},
       "chars",
       "AB ",
       {"5 " + mismatch + "Alphabet has 3 characters, but there are 2 characters in the font picture."}},
      {"more rectangles than characters",
       {.alphabet = "AB", .widths = {10, 10, 10}},
       "chars",
       "AB ",
       {"5 " + mismatch + "Alphabet has 2 characters, but there are 3 characters in the font picture."}},
      {"no character: height 0, the space's advance",
       {.alphabet = "", .widths = {}},
       "size AB",
       "20,0",
       {"5 Font 'Sans' (id: {id}) does not have a single character."}},
      {"no character draws nothing",
       {.alphabet = "", .widths = {}},
       "draw@0,0 AB",
       "",
       {"5 Font 'Sans' (id: {id}) does not have a single character."}},
      {"a 200-pixel character advances by -56",
       {.alphabet = "WA", .widths = {200, 10}},
       "draw@0,100 WA",
       "W@100,0 A@44,0"},
      {"the space's advance in 8 bits", {.spaceWidth = 200}, "draw@0,100  A", "A@44,0"},
      {"kerning pairs, else the character spacing", Kerned("AV=2|To=1"), "kern AV To AB", "-2 -1 1"},
      {"a one-character item applies after that character", Kerned("A=3"), "kern AV AB Ao BA", "-3 -3 -3 1"},
      {"the pair wins over the single character", Kerned("A=3|AV=1"), "kern AV AB", "-1 -3"},
      {"an empty item empties the map",
       Kerned("AV=2||To=1"),
       "kern AV To",
       "1 1",
       {"2 Invalid kerning for font 'Sans' (id: {id}). Kerning is ignored."}},
      {"a malformed item stops reading",
       Kerned("To=1|AV|AB=4"),
       "kern To AB",
       "1 1",
       {"2 Invalid kerning for font 'Sans' (id: {id}). Kerning is ignored."}},
      {"bad values are skipped, later items replace, a trailing separator adds none",
       Kerned("AV=x|ABC=1|=2|To=1|AV=2|AV=-5|"),
       "kern AV To",
       "5 -1",
       {"2 Invalid kerning value in font 'Sans' (id: {id}) for 'AV=x'.",
        "2 Invalid kerning value in font 'Sans' (id: {id}) for 'ABC=1'.",
        "2 Invalid kerning value in font 'Sans' (id: {id}) for '=2'."}},
      {"kerning moves drawn characters", Kerned("AV=2", 0), "draw@0,0 AVA", "A@0,0 V@8,0 A@18,0"},
      {"kerning counts in measuring", Kerned("AV=2", 0), "size AVA", "28,12"},
      {"CR LF is one line break", {.alphabet = "ABD", .widths = {10, 10, 10}}, "size AB\r\nD", "20,27"},
      {"LF CR is one line break", {.alphabet = "ABD", .widths = {10, 10, 10}}, "size AB\n\rD", "20,27"},
      {"LF LF measures three lines", {.alphabet = "ABD", .widths = {10, 10, 10}}, "size AB\n\nD", "20,42"},
      {"LF LF wraps into two lines",
       {.alphabet = "ABD", .widths = {10, 10, 10}},
       "wrap@-1 AB\n\nD",
       "[AB][D]"},
      {"LF LF LF wraps into three",
       {.alphabet = "ABD", .widths = {10, 10, 10}},
       "wrap@-1 AB\n\n\nD",
       "[AB][][D]"},
      {"wrapping at the width of five characters",
       {.alphabet = "ab", .widths = {10, 10}},
       "wrap@50 aaa bbb",
       "[aaa][bbb]"},
      {"wrapping breaks at the last space",
       {.alphabet = "ab", .widths = {10, 10}},
       "wrap@35 ab ab ab",
       "[ab][ab][ab]"},
      {"a word wider than the limit stays whole",
       {.alphabet = "ab", .widths = {10, 10}},
       "wrap@15 aaaa b",
       "[aaaa][b]"},
      {"an empty text wraps into one empty line", {}, "wrap@-1 ", "[]"},
      {"an empty text measures the character height", {}, "size ", "0,12"},
      {"lines: the widest, heights with the line spacing", {}, "lsize AB|ABC|A", "30,42"},
      {"alignment 2 of lines 10, 30 and 20 at 100", {}, "lines@2,100 10,30,20", "A@95,0 A@85,15 A@90,30"},
      {"alignment 5 centres lines in the block from x",
       {},
       "lines@5,100 10,30,20",
       "A@110,0 A@100,15 A@105,30"},
      {"drawn text: each line centred on its own width",
       {},
       "draw@2,100 AB\nABC",
       "A@90,0 B@100,0 A@85,15 B@95,15 C@105,15"},
      {"drawn text: right-aligned", {}, "draw@1,100 AB\r\nA", "A@80,0 B@90,0 A@90,15"},
      {"drawn text: the block centred, lines left",
       {},
       "draw@3,100 AB\nABCA",
       "A@80,0 B@90,0 A@80,15 B@90,15 "
       "C@100,15 A@110,15"},
      {"drawn text: the block centred, lines right",
       {},
       "draw@4,100 AB\nABCA",
       "A@100,0 B@110,0 A@80,15 "
       "B@90,15 C@100,15 A@110,15"},
      {"characters not in the font draw as the first", {}, "draw@0,0 AZ", "A@0,0 A@10,0"},
      {"the space moves the pen and draws nothing", {}, "draw@0,0 A B", "A@0,0 B@20,0"},
  };
}

std::string Replace(std::string text, const std::string& what, const std::string& with)
{
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // is not replaced again.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

} // namespace

TEST_F(FontTest, Examples)
{
  // Each example runs in turn under its own trace name, so a failure names its case.
  for (const TFontCase& example : FontCases())
  {
    SCOPED_TRACE(example.example);
    TLogCapture log;
    SetLogLevel(LOG_LEVEL_INFO);
    const TBrindlemarObject row = Row(example.spec);
    // The font is built while the log is captured, since its complaints about the alphabet and the
    // kerning are written as it is constructed.
    TCFont font(row);
    std::vector<std::string> logged;
    for (const TLogCapture::TLine& line : log.GetLines())
      logged.push_back(std::to_string(line.level) + " " + line.text);
    std::vector<std::string> expectedLog;
    // The row's id is known only once the row exists, so the placeholder is filled in here.
    for (const std::string& line : example.log)
      expectedLog.push_back(Replace(line, "{id}", std::to_string(row.GetObjectId())));
    EXPECT_EQ(logged, expectedLog);

    // A query splits at its first space into command and argument; after '@' come up to two
    // integers, missing ones staying 0: "draw@2,100" gives alignment 2 at x 100, "wrap@50" a width
    // of 50.
    const size_t space = example.query.find(' ');
    const std::string command = example.query.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : example.query.substr(space + 1);
    const size_t at = command.find('@');
    const std::string name = command.substr(0, at);
    int first = 0, second = 0;
    if (at != std::string::npos)
      std::sscanf(command.c_str() + at + 1, "%d,%d", &first, &second);

    std::string answer;
    // Cleared so DrawnCharacters sees only this query's drawing.
    fRenderer.ClearCalls();
    if (name == "chars")
    {
      wxString codes;
      // Each record's code is appended, so "AB " means records for A, B and the space.
      for (const TFontChar& record : font.GetChars())
        codes += record.code;
      answer = U(codes);
    }
    else if (name == "kern")
    {
      std::istringstream pairs(argument);
      std::string pair;
      // GetKerning takes the following character first and the preceding one second: for "AV" it
      // is asked for V after A.
      while (pairs >> pair)
        answer += (answer.empty() ? "" : " ") + std::to_string(font.GetKerning(W(pair)[1], W(pair)[0]));
    }
    else if (name == "size" || name == "lsize")
    {
      TTextSize size;
      if (name == "size")
        size = font.GetTextSize(W(argument));
      else
      {
        wxArrayString lines;
        std::istringstream parts(argument);
        for (std::string line; std::getline(parts, line, '|');)
          lines.Add(W(line));
        size = font.GetLinesSize(lines);
      }
      answer = std::to_string(size.width) + "," + std::to_string(size.height);
    }
    else if (name == "wrap")
    {
      wxArrayString lines;
      // first is the width limit from the command, -1 in the line-break cases.
      font.WrapLine(W(argument), lines, first);
      for (const wxString& line : lines)
        answer += "[" + U(line) + "]";
    }
    else if (name == "draw")
    {
      // first is the alignment and second the x at which the text starts, y being 0.
      font.DrawText(W(argument), first, {second, 0}, 1.0f);
      answer = DrawnCharacters(fRenderer, example.spec);
    }
    else if (name == "lines")
    {
      wxArrayString lines;
      std::vector<int> widths;
      std::istringstream parts(argument);
      // Every line is "A", but its width is the given number rather than a measured one, so
      // alignment is tried with widths the text does not have.
      for (std::string width; std::getline(parts, width, ',');)
      {
        lines.Add("A");
        widths.push_back(std::stoi(width));
      }
      font.DrawLines(lines, widths, first, {second, 0}, 1.0f);
      answer = DrawnCharacters(fRenderer, example.spec);
    }
    else
      FAIL() << "unknown query " << example.query;
    EXPECT_EQ(answer, example.expected) << example.query;
  }
}

TEST(FontAlignment, StartOfALineForEveryAlignment)
{
  // Halving shifts toward minus infinity: -11 / 2 gives -6.
  struct TCase
  {
    int alignment, x, width, block, expected;
  };
  // From x 100, width 11 and block 31: alignment 1 gives 100 - 11 = 89, 2 gives 100 - 5 = 95, 3
  // gives 100 - 15 = 85, 4 gives 100 + 15 - 11 = 104, 5 gives 100 + 20 / 2 = 110 (109 for width
  // 12), and 6 and -1 give 0.
  const std::vector<TCase> cases{
      {0, 100, 11, 31, 100}, {1, 100, 11, 31, 89},  {2, 100, 11, 31, 95},  {2, 100, -11, 31, 106},
      {3, 100, 11, 31, 85},  {4, 100, 11, 31, 104}, {5, 100, 11, 31, 110}, {5, 100, 12, 31, 109},
      {6, 100, 11, 31, 0},   {-1, 100, 11, 31, 0},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TCFont::GetAlignedX(c.alignment, c.x, c.width, c.block), c.expected)
        << c.alignment << " " << c.width;
}

TEST_F(FontTest, DrawsThroughThePaintControlWithThePictureScale)
{
  // Half-size characters advance by their full width; the paint control's
  // scroll position moves the text and clips what leaves its view.
  TFontSpec spec;
  spec.scale = 50;
  TCFont font(Row(spec));
  TPaintControl control;
  // A 200 x 100 view onto 400 x 100 of content, placed at (50, 20) on the screen and scrolled 10
  // to the right.
  control.Reset(200, 100);
  control.SetContentSize(400, 100);
  control.SetScrollBounds({0, 0, 400, 100}, 400, 100);
  control.SetScreenPosition({50, 20});
  control.SetScrollX(10);
  // Made current so the font draws through this control.
  control.MakeCurrent();
  fRenderer.ClearCalls();
  // A starts at 0, which, scrolled by 10, falls left of the view and is clipped; B at 10 and C at
  // 20 land at 50 + 10 - 10 = 50 and at 60, drawn 5 x 6 from their 10 x 12 rectangles with the
  // alpha of 0.5.
  font.DrawText("ABC", 0, {0, 0}, 0.5f);
  EXPECT_EQ(fRenderer.Texts("DrawTextureSet"),
            (std::vector<std::string>{"DrawTextureSet(#1,(10,0,10,12),(50,20,5,6),0.5,0xffffff)",
                                      "DrawTextureSet(#1,(20,0,10,12),(60,20,5,6),0.5,0xffffff)"}));
}

TEST_F(FontTest, WrapTextFollowsTheFontsWrapSetting)
{
  TFontSpec spec;
  spec.alphabet = "ab";
  spec.widths = {10, 10};
  TBrindlemarObject row = Row(spec);
  TCFont font(row);
  wxArrayString lines;
  font.WrapText("ab ab ab", lines);
  // Without the wrap setting the text stays one line.
  EXPECT_EQ(lines.size(), 1u);
  // The font reads its row: a change of the setting applies at once.
  row.SetBool(FontWrap, true, eSetAlways);
  row.SetInt(FontWrapWidth, 35, eSetAlways);
  // Cleared so the count cannot include the lines of the first call.
  lines.clear();
  font.WrapText("ab ab ab", lines);
  EXPECT_EQ(lines.size(), 3u);
}

TEST_F(FontTest, AMissingPictureIsReportedOnceWithTheFontAndTheFile)
{
  // The texts stay invisible, but the log names the font and its file the
  // first time the font draws; a font whose picture loads says nothing.
  struct TCase
  {
    std::string picture;
    std::vector<std::string> warnings;
  };
  const std::string missing = fDir.File("missing.png");
  // Three rows: one with the written picture, one with a path to no file and one with an empty
  // path.
  const std::vector<TCase> cases{
      {fPicture, {}},
      {missing,
       {"Font 'Sans' (id: {id}): its picture '" + missing + "' is missing: its texts are not shown."}},
      {"", {"Font 'Sans' (id: {id}) has no picture: its texts are not shown."}},
  };
  for (const TCase& example : cases)
  {
    SCOPED_TRACE(example.picture);
    TLogCapture log;
    const TBrindlemarObject row = MakeFontRow(fGame, TFontSpec{}, example.picture);
    TCFont font(row);
    EXPECT_TRUE(log.GetTexts(LOG_LEVEL_WARNING).empty()) << "nothing is said before the font draws";
    // Drawing twice, through DrawText and DrawLines, still yields at most one warning, so the
    // report is made only once per font.
    font.DrawText("AB", 0, {0, 0}, 1.0f);
    wxArrayString lines;
    lines.Add("A");
    font.DrawLines(lines, {10}, 0, {0, 20}, 1.0f);
    std::vector<std::string> expected;
    for (const std::string& line : example.warnings)
      expected.push_back(Replace(line, "{id}", std::to_string(row.GetObjectId())));
    EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING), expected);
  }
}
