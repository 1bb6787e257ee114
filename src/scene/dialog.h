// The dialog display: the running dialog (a Dialogs row, empty when none)
// shown as the lines the current character may say. It lays the available
// dialog parts out in the character's dialog area and style, tells which
// line is under the mouse, scrolls with two arrows and paints itself over
// the scene. A chosen line becomes the game's dialog action (an Actions row
// under game field 481): the character says the line, the dialog's owner
// replies, the part's own action follows, and the dialog goes on or ends.
#pragma once

#include "data/geometry.h"
#include "data/tt_dialog.h"

#include <array>
#include <memory>
#include <vector>

#include <wx/string.h>

class TPictureIO;

class TGDialog : public TTDialog
{
public:
  TGDialog();
  ~TGDialog() override;

  TGDialog(const TGDialog&) = delete;
  TGDialog& operator=(const TGDialog&) = delete;

  // Shows the dialog (a Dialogs row): the current character's dialog style
  // (fonts, area, arrows, background, line spacing), then one line per
  // available part whose condition holds, cut before the first "<p",
  // wrapped to the area's width and laid out from the area's top. An area
  // whose y is -1 or whose height is 1 or less is the whole game. An empty
  // handle only clears.
  void Setup(const TBrindlemarObject& dialog);
  // No dialog: no lines, no line under the mouse, scrolled to the top.
  void Clear();

  // The mouse is at the screen point: the arrows it hovers and the first
  // visible line that holds it.
  void UpdateHover(const TPoint& point);
  // A click: scrolls by one line on a hovered arrow, otherwise chooses the
  // line under the mouse (ChoosePart of the text) and clears the display.
  void ChoosePart();
  // The background, the visible lines (the line under the mouse in the
  // active font unless an arrow is hovered) and the shown arrows.
  void Paint();
  // A line is under the mouse.
  bool HasPartUnderCursor() const { return fLineUnderCursor != -1; }
  // Up arrow while scrolled down; down arrow while the last line ends below
  // the area.
  void UpdateArrows();
  // The character that owns the shown dialog: the first Characters row up
  // the dialog's parent chain; an empty handle when there is none.
  void FindOwnerCharacter(TBrindlemarObject& owner) const;

  // ---- State, for the game control and tests ----
  const std::vector<wxString>& GetLineTexts() const { return fLineTexts; }
  const std::vector<TRect>& GetLineRects() const { return fLineRects; }
  const std::vector<TBrindlemarObject>& GetParts() const { return fParts; }
  int GetLineUnderCursor() const { return fLineUnderCursor; }
  const TRect& GetArea() const { return fArea; }
  int GetScrollOffset() const { return fScrollOffset; }
  bool IsUpArrowShown() const { return fUpArrowShown; }
  bool IsDownArrowShown() const { return fDownArrowShown; }
  bool IsUpArrowHovered() const { return fUpArrowHovered; }
  bool IsDownArrowHovered() const { return fDownArrowHovered; }
  // The line's rectangle lies vertically inside the area.
  bool IsLineVisible(size_t line) const;

  // Dialog parts deeper than this in a parent chain are not looked at, so
  // that a parent cycle in damaged data ends.
  static constexpr int MAX_PARENT_DEPTH = 256;

private:
  // Builds the dialog action for the part and starts it.
  void RunPart(const TBrindlemarObject& part);
  // Moves every line rectangle down by dy (up for a negative dy).
  void ShiftLines(int dy);
  // The four arrow pictures.
  std::array<TPictureIO*, 4> GetArrowPictures() const
  {
    return {fUpArrowHoverPicture.get(), fUpArrowPicture.get(), fDownArrowHoverPicture.get(),
            fDownArrowPicture.get()};
  }

  std::vector<wxString> fLineTexts;
  std::vector<TRect> fLineRects;
  std::vector<TBrindlemarObject> fParts;
  int fLineUnderCursor = -1;
  bool fUpArrowShown = false;
  bool fDownArrowShown = false;
  bool fUpArrowHovered = false;
  bool fDownArrowHovered = false;
  TBrindlemarObject fActiveFont;
  TBrindlemarObject fInactiveFont;
  TBrindlemarObject fCharacter;
  TRect fArea;
  std::unique_ptr<TPictureIO> fUpArrowHoverPicture;
  std::unique_ptr<TPictureIO> fUpArrowPicture;
  std::unique_ptr<TPictureIO> fDownArrowHoverPicture;
  std::unique_ptr<TPictureIO> fDownArrowPicture;
  std::unique_ptr<TPictureIO> fBackgroundPicture;
  int fScrollOffset = 0;
  int fLineSpacing = 0;
};
