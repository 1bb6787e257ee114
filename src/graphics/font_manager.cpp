// The font manager: the game's fonts, the current font and the draw-text
// messages.
#include "graphics/font_manager.h"

#include "data/brindlemar_object.h"

TFontManager::TFontManager() = default;

TFontManager::~TFontManager() = default;

void TFontManager::LoadFonts(const TBrindlemarObjectList& rows)
{
  // Fonts are appended in row order, which the indexes of GetFont and SelectFontByIndex follow; a
  // second call keeps the fonts already loaded.
  for (const TBrindlemarObject& row : rows)
    fFonts.push_back(std::make_unique<TCFont>(row));
}

TCFont* TFontManager::GetFont(int index) const
{
  // An index out of range gives null.
  return index >= 0 && index < GetFontCount() ? fFonts[size_t(index)].get() : nullptr;
}

void TFontManager::SelectFont(const TBrindlemarObject& row)
{
  // Cleared first, so a row that matches no font leaves no current font, and then every draw and
  // measure does nothing.
  fCurrent = nullptr;
  for (const auto& font : fFonts)
  {
    if (*font == row)
    {
      fCurrent = font.get();
      return;
    }
  }
}

void TFontManager::SelectFontByIndex(int& index)
{
  const int count = GetFontCount();
  if (count == 0)
  {
    fCurrent = nullptr;
    return;
  }
  // The corrected index is written back: with 3 fonts, -5 becomes 2 and 7 becomes 1.
  if (index < 0)
    index = count - 1;
  else if (index >= count)
    index %= count;
  fCurrent = fFonts[size_t(index)].get();
}

TTextSize TFontManager::GetTextSize(const wxString& text) const
{
  return fCurrent ? fCurrent->GetTextSize(text) : TTextSize{};
}

TTextSize TFontManager::GetLinesSize(const wxArrayString& lines) const
{
  return fCurrent ? fCurrent->GetLinesSize(lines) : TTextSize{};
}

int TFontManager::GetLineHeight() const
{
  return fCurrent ? fCurrent->GetLineHeight() : 0;
}

void TFontManager::DrawText(const wxString& text, int alignment, const TPoint& position, float alpha)
{
  if (fCurrent && !text.empty())
    fCurrent->DrawText(text, alignment, position, alpha);
}

void TFontManager::DrawLines(const wxArrayString& lines, const std::vector<int>& widths, int alignment,
                             const TPoint& position, float alpha)
{
  if (fCurrent)
    fCurrent->DrawLines(lines, widths, alignment, position, alpha);
}

void TFontManager::WrapText(const wxString& text, wxArrayString& lines) const
{
  if (fCurrent)
    fCurrent->WrapText(text, lines);
}

void TFontManager::WrapLines(wxArrayString& lines, int maxWidth) const
{
  if (!fCurrent)
    return;
  // Only lines that break are replaced; i skips the inserted pieces, so they are not wrapped
  // again.
  for (size_t i = 0; i < lines.size();)
  {
    wxArrayString broken;
    fCurrent->WrapLine(lines[i], broken, maxWidth);
    if (broken.size() < 2)
    {
      ++i;
      continue;
    }
    lines.RemoveAt(i);
    for (size_t n = 0; n < broken.size(); ++n)
      lines.Insert(broken[n], i + n);
    i += broken.size();
  }
}

void TFontManager::HandleMessage(const TMessage& request, TMessage& reply)
{
  // Unknown codes answer 0; handled ones echo their code.
  reply.code = 0;
  // int0 and int1 carry the anchor point; both messages draw centred on it at full alpha.
  const TPoint position{request.int0, request.int1};
  switch (request.code)
  {
  case MSG_DRAW_TEXT:
    DrawText(request.text, eAlignCenter, position, 1.0f);
    reply.code = MSG_DRAW_TEXT;
    break;
  case MSG_DRAW_TEXT_LINES:
  {
    // Runs of line feeds count as one; leading and trailing ones give no
    // line.
    wxArrayString lines;
    std::vector<int> widths;
    wxString line;
    // The iterator reaches end() inside the loop, so the last line is flushed before the loop
    // breaks.
    for (wxString::const_iterator it = request.text.begin();; ++it)
    {
      if (it == request.text.end() || wxChar(*it) == wxT('\n'))
      {
        if (!line.empty())
        {
          lines.Add(line);
          // Widths are measured with the current font, which DrawLines then uses for alignment.
          widths.push_back(GetTextSize(line).width);
          line.clear();
        }
        if (it == request.text.end())
          break;
      }
      else
        line += *it;
    }
    DrawLines(lines, widths, eAlignCenter, position, 1.0f);
    reply.code = MSG_DRAW_TEXT_LINES;
    break;
  }
  default:
    break;
  }
}
