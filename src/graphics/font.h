// A bitmap font of the game: built from one row of the Fonts table, whose
// picture holds every character. The font measures texts, breaks them into
// lines for a width and draws them character by character as parts of its
// picture, so text goes through the same texture pages, scrolling and
// clipping as every other picture. Advances are 8-bit signed values, as the
// game's fonts were made against them.
#pragma once

#include "data/brindlemar_object.h"
#include "data/geometry.h"
#include "graphics/picture_io.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The size of a measured text in pixels.
struct TTextSize
{
  int width = 0;
  int height = 0;

  bool operator==(const TTextSize&) const = default;
};

// One character of a font: its code, its rectangle in the font picture and
// how far it moves the pen (the rectangle's width in 8 bits, so a character
// wider than 127 pixels advances by its width minus 256).
struct TFontChar
{
  wxChar code = 0;
  TRect rect;
  int8_t advance = 0;
};

// Alignments of TCFont::GetAlignedX, TCFont::DrawText and TCFont::DrawLines.
enum TTextAlignment
{
  eAlignLeft = 0,          // lines start at x
  eAlignRight = 1,         // lines end at x
  eAlignCenter = 2,        // each line centred on x
  eAlignBlockLeft = 3,     // block centred on x, lines left-aligned in it
  eAlignBlockRight = 4,    // block centred on x, lines right-aligned in it
  eAlignBlockCentered = 5, // block from x, lines centred in it
};

class TCFont : public TBrindlemarObject
{
public:
  // Builds the font from its Fonts row: the picture from FontSprite, one
  // character per pair of FontAlphabet and FontCharacterRects (a length
  // mismatch is logged; the pairs that exist are used), the space with
  // FontSpaceWidth, and the kerning items of FontKerning.
  explicit TCFont(const TBrindlemarObject& row);
  ~TCFont() override;

  TCFont(const TCFont&) = delete;
  TCFont& operator=(const TCFont&) = delete;

  // The first character with that code; for a code the font lacks, the
  // font's first character (the space when it has no character at all).
  const TFontChar& GetChar(wxChar code) const
  {
    const uint32_t value = uint32_t(code);
    return value < fLatinIndex.size() ? fChars[size_t(fLatinIndex[value])] : GetOtherChar(code);
  }
  // The spacing added before the character c that follows p: the negated
  // kerning value of the pair "pc", else of "p" alone, else
  // FontCharacterSpacing.
  int GetKerning(wxChar c, wxChar previous) const;

  // Width of the widest line and height of all lines; CR, LF, CR LF and
  // LF CR each end a line. An empty text measures (0, character height).
  TTextSize GetTextSize(const wxString& text) const;
  // Width of the widest line; height of the lines plus FontLineSpacing
  // between two lines.
  TTextSize GetLinesSize(const wxArrayString& lines) const;
  // Breaks the text into lines of at most maxWidth pixels (-1: no limit) at
  // spaces; two line-break characters in a row count as one break. A single
  // word wider than the limit stays on one line. The lines are appended.
  void WrapLine(const wxString& text, wxArrayString& lines, int maxWidth) const;
  // WrapLine with FontWrapWidth when FontWrap is set, else without limit.
  void WrapText(const wxString& text, wxArrayString& lines) const;

  // The x where a line of the width starts in a block whose widest line is
  // blockWidth (TTextAlignment; other alignments give 0).
  static int GetAlignedX(int alignment, int x, int lineWidth, int blockWidth);
  // Draws a text whose lines are separated by line breaks, in the content
  // coordinates of the current paint control.
  void DrawText(const wxString& text, int alignment, const TPoint& position, float alpha);
  // Draws lines that are already broken; widths holds each line's width.
  void DrawLines(const wxArrayString& lines, const std::vector<int>& widths, int alignment,
                 const TPoint& position, float alpha);

  int GetCharHeight() const { return fCharHeight; }
  // Character height plus FontLineSpacing.
  int GetLineHeight() const;
  const std::vector<TFontChar>& GetChars() const { return fChars; }
  TPictureIO& GetPicture() { return fPicture; }

private:
  const TFontChar& GetOtherChar(wxChar code) const;
  void ReadCharacters();
  void ReadKerning();
  // GetTextSize that also appends each line's width when asked.
  TTextSize Measure(const wxString& text, std::vector<int>* lineWidths) const;
  // GetKerning with the spacing read once by the caller; the lookup is
  // skipped when no kerning key begins with the previous character.
  int Kerning(wxChar c, wxChar previous, int spacing) const
  {
    if (uint32_t(previous) < fKerningFirst.size() && !fKerningFirst.test(uint32_t(previous)))
      return spacing;
    return LookUpKerning(c, previous, spacing);
  }
  int LookUpKerning(wxChar c, wxChar previous, int spacing) const;
  // Draws one character at the pen and moves the pen by its advance.
  void DrawChar(const TFontChar& record, TPoint& pen, float alpha);
  // Loads the picture before the first drawing and warns once, naming the
  // font and the file, when the picture is missing.
  void CheckPicture();

  TPictureIO fPicture;
  bool fPictureChecked = false;
  std::vector<TFontChar> fChars;
  int32_t fCharHeight = 0;
  // The kerning items by their key of two characters (previous character in
  // the upper half) and of one character.
  std::unordered_map<uint64_t, int> fPairKerning;
  std::unordered_map<wxChar, int> fSingleKerning;
  // The codes below 256 that begin a kerning key: after any other character
  // of that range the character spacing applies without a lookup.
  std::bitset<256> fKerningFirst;
  // The index into fChars of the first record of each code: a table for the
  // codes below 256, a hash map for the others. Codes not found give 0.
  std::array<int32_t, 256> fLatinIndex{};
  std::unordered_map<wxChar, int32_t> fOtherIndex;
};
