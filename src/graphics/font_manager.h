// The bitmap fonts of the loaded game and the one current font, through
// which the scenes, dialogs, displayed texts, savegame slots, the debug
// console and the movie subtitles measure, break and draw text. Users select
// a font before they use it, since another user may have changed the
// current font in between. The manager also takes the draw-text messages of
// the movie player.
#pragma once

#include "files/signal_slot.h"
#include "graphics/font.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class TBrindlemarObjectList;

class TFontManager : public TSignalSlot
{
public:
  // No fonts, none current.
  TFontManager();
  ~TFontManager() override;

  TFontManager(const TFontManager&) = delete;
  TFontManager& operator=(const TFontManager&) = delete;

  // Builds one font per Fonts row, in order, and appends them; the current
  // font stays.
  void LoadFonts(const TBrindlemarObjectList& rows);
  int GetFontCount() const { return int(fFonts.size()); }
  TCFont* GetFont(int index) const;
  TCFont* GetCurrentFont() const { return fCurrent; }

  // The first font of the row becomes current; none when no font matches.
  void SelectFont(const TBrindlemarObject& row);
  // The font at the index becomes current: a negative index selects the
  // last font, an index past the end wraps around (index mod count); the
  // index used is written back. With no fonts, none is current.
  void SelectFontByIndex(int& index);

  // Every operation below uses the current font; without one it does
  // nothing or returns zero values.
  TTextSize GetTextSize(const wxString& text) const;
  TTextSize GetLinesSize(const wxArrayString& lines) const;
  // Character height plus FontLineSpacing.
  int GetLineHeight() const;
  // Nothing for an empty text.
  void DrawText(const wxString& text, int alignment, const TPoint& position, float alpha);
  void DrawLines(const wxArrayString& lines, const std::vector<int>& widths, int alignment,
                 const TPoint& position, float alpha);
  // With the font's own wrap setting and width.
  void WrapText(const wxString& text, wxArrayString& lines) const;
  // Breaks every line at the width; a line that yields several lines is
  // replaced in place by them.
  void WrapLines(wxArrayString& lines, int maxWidth) const;

  // 8195: draws the text centred at (int0, int1); 8196: draws the text's
  // lines (split at line feeds, empty lines dropped) centred at (int0,
  // int1). Both with alpha 1 and answered with their own code; any other
  // code is answered with 0.
  void HandleMessage(const TMessage& request, TMessage& reply);
  void HandleSignal(const TMessage& request, TMessage& reply) override { HandleMessage(request, reply); }

private:
  std::vector<std::unique_ptr<TCFont>> fFonts;
  TCFont* fCurrent = nullptr;
};
