// Measuring and wrapping 10,000 characters of text with a bitmap font
// against the same two passes over an array of advances indexed by the
// character code (the smallest possible glyph lookup, without kerning).
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/type_group.h"
#include "graphics/font.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>

namespace
{

constexpr int TEXT_LENGTH = 10000;
constexpr int WRAP_WIDTH = 400;
// Added between neighbouring glyphs of a line but never before a line's first glyph, so glyphs
// overlap by one pixel.
constexpr int CHARACTER_SPACING = -1;

// A character's position here is its rect index in the font row and the input to CharWidth.
const char* const ALPHABET = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?'-";

// Words of 1 to 9 letters with spaces, a line feed now and then.
wxString MakeText()
{
  // The fixed seed gives both benchmarks the same text on every run.
  std::mt19937 random(7);
  const std::string letters = ALPHABET;
  wxString text;
  while (int(text.length()) < TEXT_LENGTH)
  {
    const int word = 1 + int(random() % 9);
    for (int i = 0; i < word; ++i)
      text += wxChar(letters[random() % letters.size()]);
    // One word ending in twelve, on average, is followed by a line feed.
    text += random() % 12 == 0 ? wxT('\n') : wxT(' ');
  }
  // Cuts the text to exactly TEXT_LENGTH characters, which may split the last word.
  return text.Left(TEXT_LENGTH);
}

int CharWidth(size_t index)
{
  // Widths cycle from 6 to 12 over the alphabet positions. 'a' (index 0) gets 6, 'g' (index 6)
  // gets 12 and 'h' (index 7) gets 6 again.
  return 6 + int(index % 7);
}

TBrindlemarObject MakeFontRow(TBrindlemarGame& game)
{
  TBrindlemarObject row;
  game.CreateObject(row, eFonts, game.GetGameObject(), GameFonts);
  TRectList rects;
  for (size_t i = 0; ALPHABET[i] != 0; ++i)
    rects.push_back({int(i) * 16, 0, CharWidth(i), 14});
  row.SetRectList(FontCharacterRects, rects, eSetAlways);
  row.SetString(FontAlphabet, ALPHABET, eSetAlways);
  row.SetInt(FontCharacterSpacing, CHARACTER_SPACING, eSetAlways);
  row.SetInt(FontSpaceWidth, 8, eSetAlways);
  row.SetString(FontKerning, "AV=2|To=1|Te=1|LT=2|f=1", eSetAlways);
  return row;
}

// The baseline: advances in an array indexed by the character code, the
// same measuring and greedy wrapping.
struct TArrayFont
{
  std::array<int8_t, 256> advances{};

  TArrayFont()
  {
    // Characters outside ALPHABET, including the line feed, get width 6.
    advances.fill(int8_t(CharWidth(0)));
    for (size_t i = 0; ALPHABET[i] != 0; ++i)
      advances[size_t(uint8_t(ALPHABET[i]))] = int8_t(CharWidth(i));
    // This is the same 8 that the font row stores as FontSpaceWidth.
    advances[' '] = 8;
  }

  int Advance(wxChar c) const { return advances[size_t(c) & 0xFF]; }

  // Returns the widest line, where each line break starts a new line. For example, "ab" measures 6
  // + (-1 + 7) = 12.
  int Measure(const wxString& text) const
  {
    int widest = 0, line = 0;
    bool first = true;
    for (wxChar c : text)
    {
      if (c == wxT('\n') || c == wxT('\r'))
      {
        widest = std::max(widest, line);
        line = 0;
        first = true;
        continue;
      }
      line += (first ? 0 : CHARACTER_SPACING) + Advance(c);
      first = false;
    }
    return std::max(widest, line);
  }

  // Greedy wrapping: remembers the last space on the current line. Once the width reaches maxWidth
  // and a space has been seen, the line ends before that space and scanning resumes after it.
  // Until a space appears, a word keeps growing past maxWidth. Line feeds end lines, and the
  // remainder becomes the last line.
  void Wrap(const wxString& text, wxArrayString& lines, int maxWidth) const
  {
    const size_t length = text.length();
    size_t start = 0, space = wxString::npos, i = 0;
    int width = 0;
    bool first = true;
    while (i < length)
    {
      const wxChar c = text[i];
      width += (first ? 0 : CHARACTER_SPACING) + Advance(c);
      first = false;
      if (width < maxWidth || space == wxString::npos)
      {
        if (c == wxT('\n') || c == wxT('\r'))
        {
          lines.Add(text.Mid(start, i - start));
          start = i + 1;
          width = 0;
          first = true;
          space = wxString::npos;
        }
        else if (c == wxT(' '))
          space = i;
        ++i;
      }
      else
      {
        // The space itself belongs to neither line.
        lines.Add(text.Mid(start, space - start));
        start = i = space + 1;
        width = 0;
        first = true;
        space = wxString::npos;
      }
    }
    lines.Add(text.Mid(start));
  }
};

} // namespace

static void BM_FontMeasureWrap(benchmark::State& state)
{
  TBrindlemarGame game;
  game.CreateTypeGroups(CURRENT_DATA_VERSION);
  const TCFont font(MakeFontRow(game));
  const wxString text = MakeText();
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(font.GetTextSize(text));
    wxArrayString lines;
    font.WrapLine(text, lines, WRAP_WIDTH);
    benchmark::DoNotOptimize(lines.size());
  }
  // Items are characters, so the reported rate is characters per second.
  state.SetItemsProcessed(state.iterations() * TEXT_LENGTH);
}
BENCHMARK(BM_FontMeasureWrap);

static void BM_FontMeasureWrap_Baseline(benchmark::State& state)
{
  const TArrayFont font;
  const wxString text = MakeText();
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(font.Measure(text));
    wxArrayString lines;
    font.Wrap(text, lines, WRAP_WIDTH);
    benchmark::DoNotOptimize(lines.size());
  }
  state.SetItemsProcessed(state.iterations() * TEXT_LENGTH);
}
BENCHMARK(BM_FontMeasureWrap_Baseline);
