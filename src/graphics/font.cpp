// The bitmap font: characters and kerning from the Fonts row, measuring,
// line breaking and drawing.
#include "graphics/font.h"

#include "data/field_ids.h"
#include "files/data_file.h"
#include "files/file.h"

#include <wx/log.h>

#include <algorithm>
#include <limits>

namespace
{

constexpr wxChar CR = wxT('\r');
constexpr wxChar LF = wxT('\n');
constexpr wxChar SPACE = wxT(' ');
// Characters are drawn untinted.
constexpr int WHITE = -1;

bool IsLineBreak(wxChar c)
{
  return c == CR || c == LF;
}

// A line break made of CR LF or LF CR counts once.
bool IsBreakPair(wxChar first, wxChar second)
{
  return (first == CR && second == LF) || (first == LF && second == CR);
}

// Splits at the separator: empty items between two separators count, a
// trailing separator adds none (an empty text gives one empty item).
std::vector<wxString> SplitItems(const wxString& text, wxChar separator)
{
  // Example: "a||b" gives a, an empty item and b; "a|" gives a; "|" gives one empty item.
  std::vector<wxString> items;
  wxString item;
  for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
  {
    if (wxChar(*it) == separator)
    {
      items.push_back(item);
      item.clear();
    }
    else
      item += *it;
  }
  // The last item is kept unless the text is non-empty and ends in the separator, which has
  // already pushed it.
  if (!item.empty() || text.empty() || wxChar(text.Last()) != separator)
    items.push_back(item);
  return items;
}

// A decimal integer: an optional sign and at least one digit, nothing else,
// within the 32-bit range.
bool ParseDecimal(const wxString& text, int& value)
{
  size_t i = 0;
  bool negative = false;
  if (i < text.length() && (text[i] == wxT('-') || text[i] == wxT('+')))
  {
    negative = text[i] == wxT('-');
    ++i;
  }
  if (i == text.length())
    return false;
  int64_t result = 0;
  for (; i < text.length(); ++i)
  {
    const wxChar c = text[i];
    if (c < wxT('0') || c > wxT('9'))
      return false;
    result = result * 10 + (c - wxT('0'));
    // The bound is checked per digit so that long digit strings cannot overflow the 64-bit sum; it
    // admits 2147483648 so that -2147483648 parses.
    if (result > int64_t(std::numeric_limits<int32_t>::max()) + 1)
      return false;
  }
  if (negative)
    result = -result;
  if (result > std::numeric_limits<int32_t>::max())
    return false;
  value = int(result);
  return true;
}

uint64_t PairKey(wxChar previous, wxChar c)
{
  // The previous character goes into the upper 32 bits, so "AV" and "VA" get distinct keys.
  return (uint64_t(uint32_t(previous)) << 32) | uint32_t(c);
}

} // namespace

TCFont::TCFont(const TBrindlemarObject& row)
  : TBrindlemarObject(row)
{
  fPicture.Assign(GetSprite(FontSprite));
  ReadCharacters();
  ReadKerning();
}

TCFont::~TCFont() = default;

void TCFont::ReadCharacters()
{
  TRectList rects;
  GetRectList(FontCharacterRects, rects);
  const wxString alphabet = GetString(FontAlphabet);

  size_t i = 0;
  // Pairs run to the shorter of the alphabet and the rectangle list; extra entries on either side
  // are dropped.
  for (wxString::const_iterator it = alphabet.begin(); it != alphabet.end() && i < rects.size(); ++it, ++i)
  {
    const TRect& rect = rects[i];
    fChars.push_back({wxChar(*it), rect, static_cast<int8_t>(rect.width)});
  }
  if (alphabet.length() != rects.size())
    wxLogInfo("Font \"%s\" (Id: %d): Number of font characters does not match with alphabet. Alphabet has %d "
              "characters, but there are %d characters in the font picture.",
              GetName(), GetObjectId(), int(alphabet.length()), int(rects.size()));

  if (fChars.empty())
  {
    wxLogInfo("Font '%s' (id: %d) does not have a single character.", GetName(), GetObjectId());
    // Without characters the height is 0, so every line step is FontLineSpacing alone.
    fCharHeight = 0;
  }
  else
    fCharHeight = fChars.front().rect.height;

  // The space is appended after the picture's characters, so an alphabet that contains a space
  // keeps its own record, which the index below finds first.
  fChars.push_back({SPACE, TRect{}, static_cast<int8_t>(GetInt(FontSpaceWidth))});

  // Index the first record of each code.
  fLatinIndex.fill(-1);
  // Only the first record of a code is indexed: the table skips later ones and emplace keeps an
  // existing map entry.
  for (size_t n = 0; n < fChars.size(); ++n)
  {
    const uint32_t code = uint32_t(fChars[n].code);
    if (code < fLatinIndex.size())
    {
      if (fLatinIndex[code] < 0)
        fLatinIndex[code] = int32_t(n);
    }
    else
      fOtherIndex.emplace(fChars[n].code, int32_t(n));
  }
  // Codes never seen become 0, so GetChar returns fChars[0]; fChars is never empty, because the
  // space was appended above.
  for (int32_t& index : fLatinIndex)
    index = std::max(index, 0);
}

void TCFont::ReadKerning()
{
  const wxString kerning = GetString(FontKerning);
  if (kerning.empty())
    return;
  // FontKerning holds items such as "AV=2|T=1", split at '|' and then at '='.
  for (const wxString& item : SplitItems(kerning, wxT('|')))
  {
    const std::vector<wxString> parts = SplitItems(item, wxT('='));
    // An item without exactly one '=' discards all kerning read so far, earlier good items
    // included, and ends reading.
    if (parts.size() != 2)
    {
      wxLogWarning("Invalid kerning for font '%s' (id: %d). Kerning is ignored.", GetName(), GetObjectId());
      fPairKerning.clear();
      fSingleKerning.clear();
      fKerningFirst.reset();
      return;
    }
    const wxString& key = parts[0];
    int value = 0;
    // A key of other than one or two characters, or a value that is not a decimal integer, skips
    // only this item.
    if ((key.length() != 1 && key.length() != 2) || !ParseDecimal(parts[1], value))
    {
      wxLogWarning("Invalid kerning value in font '%s' (id: %d) for '%s'.", GetName(), GetObjectId(), item);
      continue;
    }
    // A later item with the same key overwrites an earlier one.
    if (key.length() == 1)
      fSingleKerning[key[0]] = value;
    else
      fPairKerning[PairKey(key[0], key[1])] = value;
    if (uint32_t(key[0]) < fKerningFirst.size())
      fKerningFirst.set(uint32_t(key[0]));
  }
}

const TFontChar& TCFont::GetOtherChar(wxChar code) const
{
  auto it = fOtherIndex.find(code);
  return fChars[it == fOtherIndex.end() ? 0 : size_t(it->second)];
}

int TCFont::LookUpKerning(wxChar c, wxChar previous, int spacing) const
{
  // A pair entry wins over a single one; the value is negated and replaces the spacing: with
  // "AV=3" the gap between A and V is -3.
  if (!fPairKerning.empty())
  {
    auto pair = fPairKerning.find(PairKey(previous, c));
    if (pair != fPairKerning.end())
      return -pair->second;
  }
  if (!fSingleKerning.empty())
  {
    auto single = fSingleKerning.find(previous);
    if (single != fSingleKerning.end())
      return -single->second;
  }
  return spacing;
}

int TCFont::GetKerning(wxChar c, wxChar previous) const
{
  // Reads the spacing on each call; the loops below read it once and call Kerning.
  return Kerning(c, previous, GetInt(FontCharacterSpacing));
}

int TCFont::GetLineHeight() const
{
  return fCharHeight + GetInt(FontLineSpacing);
}

TTextSize TCFont::Measure(const wxString& text, std::vector<int>* lineWidths) const
{
  const int spacing = GetInt(FontCharacterSpacing);
  const int lineStep = GetInt(FontLineSpacing) + fCharHeight;
  // Height starts at one character height and each break adds character height plus
  // FontLineSpacing, so a two-line text is twice the height plus the spacing.
  TTextSize size{0, fCharHeight};
  int line = 0;
  bool hasPrevious = false;
  wxChar previous = 0;
  const wxString::const_iterator end = text.end();
  for (wxString::const_iterator it = text.begin(); it != end; ++it)
  {
    const wxChar c = *it;
    if (IsLineBreak(c))
    {
      wxString::const_iterator next = it + 1;
      // A CR LF or LF CR pair is consumed as one break; CR CR or LF LF are two breaks and add an
      // empty line.
      if (next != end && IsBreakPair(c, *next))
        it = next;
      size.width = std::max(size.width, line);
      if (lineWidths)
        lineWidths->push_back(line);
      size.height += lineStep;
      line = 0;
      hasPrevious = false;
      continue;
    }
    if (hasPrevious)
      line += Kerning(c, previous, spacing);
    // A character the font lacks advances like the font's first character.
    line += GetChar(c).advance;
    previous = c;
    hasPrevious = true;
  }
  size.width = std::max(size.width, line);
  // The last line is always pushed, so lineWidths gets one entry per break plus one; DrawText
  // relies on this count.
  if (lineWidths)
    lineWidths->push_back(line);
  return size;
}

TTextSize TCFont::GetTextSize(const wxString& text) const
{
  return Measure(text, nullptr);
}

TTextSize TCFont::GetLinesSize(const wxArrayString& lines) const
{
  TTextSize size;
  const int lineSpacing = GetInt(FontLineSpacing);
  for (size_t i = 0; i < lines.size(); ++i)
  {
    const TTextSize line = GetTextSize(lines[i]);
    size.width = std::max(size.width, line.width);
    // Line spacing goes only between array entries; an entry with its own line breaks already
    // includes its inner spacing in line.height.
    size.height += line.height + (i > 0 ? lineSpacing : 0);
  }
  return size;
}

void TCFont::WrapLine(const wxString& text, wxArrayString& lines, int maxWidth) const
{
  const int spacing = GetInt(FontCharacterSpacing);
  const size_t length = text.length();
  int width = 0;
  size_t start = 0;
  size_t lastSpace = wxString::npos;
  bool hasPrevious = false;
  wxChar previous = 0;
  size_t i = 0;
  while (i < length)
  {
    const wxChar c = text[i];
    if (hasPrevious)
      width += Kerning(c, previous, spacing);
    width += GetChar(c).advance;
    previous = c;
    hasPrevious = true;
    // Width includes the current character, so reaching exactly maxWidth counts as too wide; with
    // no space yet on this line the character stays, so a long word is kept whole.
    if (width < maxWidth || maxWidth == -1 || lastSpace == wxString::npos)
    {
      // A break ends the line without the break character; its advance was added but is reset
      // along with width.
      if (IsLineBreak(c))
      {
        lines.Add(text.Mid(start, i - start));
        // Unlike Measure, any two break characters in a row count as one break, LF LF included.
        if (i + 1 < length && IsLineBreak(text[i + 1]))
          ++i;
        start = i + 1;
        width = 0;
        hasPrevious = false;
        lastSpace = wxString::npos;
      }
      else if (c == SPACE)
        lastSpace = i;
      ++i;
    }
    else
    {
      // Too wide: break at the last space and measure again after it.
      lines.Add(text.Mid(start, lastSpace - start));
      start = i = lastSpace + 1;
      width = 0;
      hasPrevious = false;
      lastSpace = wxString::npos;
    }
  }
  // The rest is always added, so an empty text yields one empty line.
  lines.Add(text.Mid(start));
}

void TCFont::WrapText(const wxString& text, wxArrayString& lines) const
{
  WrapLine(text, lines, GetBool(FontWrap) ? GetInt(FontWrapWidth) : -1);
}

int TCFont::GetAlignedX(int alignment, int x, int lineWidth, int blockWidth)
{
  // Halving shifts toward minus infinity.
  switch (alignment)
  {
  case eAlignLeft:
    return x;
  case eAlignRight:
    return x - lineWidth;
  case eAlignCenter:
    return x - (lineWidth >> 1);
  case eAlignBlockLeft:
    // Every line starts at the same x, half the widest line left of x.
    return x - (blockWidth >> 1);
  case eAlignBlockRight:
    return x + (blockWidth >> 1) - lineWidth;
  case eAlignBlockCentered:
    return x + ((blockWidth - lineWidth) >> 1);
  default:
    return 0;
  }
}

void TCFont::CheckPicture()
{
  // The check runs once per font; after a failure, later draws do not warn again.
  if (fPictureChecked)
    return;
  fPictureChecked = true;
  if (fPicture.EnsureLoaded(LOAD_MODE_TEXTURE))
    return;
  // A picture that opens but does not load reports itself; a missing one
  // would leave every text in this font invisible without a word.
  const wxString path = fPicture.GetPath().GetFullPath();
  TFile file;
  if (path.empty())
    wxLogWarning("Font '%s' (id: %d) has no picture: its texts are not shown.", GetName(), GetObjectId());
  else if (!OpenDataFile(file, path))
    wxLogWarning("Font '%s' (id: %d): its picture '%s' is missing: its texts are not shown.", GetName(),
                 GetObjectId(), path);
}

void TCFont::DrawChar(const TFontChar& record, TPoint& pen, float alpha)
{
  if (record.code != SPACE)
  {
    fPicture.SetPosition(pen);
    fPicture.DrawInRect(record.rect, alpha, WHITE);
  }
  pen.x += record.advance;
}

void TCFont::DrawText(const wxString& text, int alignment, const TPoint& position, float alpha)
{
  std::vector<int> widths;
  int block = 0;
  // Only non-left alignments need the line widths and the block width, which is the widest line.
  if (alignment != eAlignLeft)
    block = Measure(text, &widths).width;
  // With eAlignLeft widths stays empty and lineX never indexes it.
  auto lineX = [&](size_t line)
  { return alignment == eAlignLeft ? position.x : GetAlignedX(alignment, position.x, widths[line], block); };

  CheckPicture();
  const int spacing = GetInt(FontCharacterSpacing);
  const int lineStep = GetInt(FontLineSpacing) + fCharHeight;
  size_t line = 0;
  TPoint pen{lineX(0), position.y};
  bool hasPrevious = false;
  wxChar previous = 0;
  const wxString::const_iterator end = text.end();
  for (wxString::const_iterator it = text.begin(); it != end; ++it)
  {
    const wxChar c = *it;
    if (IsLineBreak(c))
    {
      wxString::const_iterator next = it + 1;
      if (next != end && IsBreakPair(c, *next))
        it = next;
      pen.y += lineStep;
      // Measure and this loop treat breaks alike, so the line index stays within widths.
      pen.x = lineX(++line);
      hasPrevious = false;
      continue;
    }
    const TFontChar& record = GetChar(c);
    // Kerning is added between the previous character's advance and this character.
    if (hasPrevious)
      pen.x += Kerning(c, previous, spacing);
    DrawChar(record, pen, alpha);
    previous = c;
    hasPrevious = true;
  }
}

void TCFont::DrawLines(const wxArrayString& lines, const std::vector<int>& widths, int alignment,
                       const TPoint& position, float alpha)
{
  CheckPicture();
  // The block width is the widest given width, 0 when none are given.
  const int block = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
  const int spacing = GetInt(FontCharacterSpacing);
  const int lineStep = GetInt(FontLineSpacing) + fCharHeight;
  TPoint pen = position;
  for (size_t n = 0; n < lines.size(); ++n)
  {
    // A line without a width counts as 0 wide.
    const int width = n < widths.size() ? widths[n] : 0;
    pen.x = GetAlignedX(alignment, position.x, width, block);
    bool hasPrevious = false;
    wxChar previous = 0;
    // Characters are drawn as they stand; break characters within a line are looked up like any
    // other.
    for (wxString::const_iterator it = lines[n].begin(); it != lines[n].end(); ++it)
    {
      const wxChar c = *it;
      const TFontChar& record = GetChar(c);
      if (hasPrevious)
        pen.x += Kerning(c, previous, spacing);
      DrawChar(record, pen, alpha);
      previous = c;
      hasPrevious = true;
    }
    pen.y += lineStep;
  }
}
