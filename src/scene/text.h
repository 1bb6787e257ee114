// A displayed text: a text of the game (a Texts row) shown and spoken on a
// row of ActiveTexts, as a blocking speech, a background text or a text
// attached to an object. The row view (TSText) runs the parts, their display
// times and the speech; a displayed text adds what is on the screen: the
// font, the lines of the current part, the position over or beside the
// speaking character, the painting, the speaker's talk animation, the
// object that shows it, the pause while a menu is shown and the script
// events "textStarted" and "textStopped" with the hook "setTextPosition".
//
// Every displayed text, new or restored from a savegame, is in the
// displayed-text list from construction to destruction; the list owns
// nothing (the game control owns the texts). Menus pause the texts of the
// list and continue them with the menu time left out of their display time.
#pragma once

#include "data/event_handler_interface.h"
#include "data/field_ids.h"
#include "data/geometry.h"
#include "data/ts_text.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

class TFontManager;
class TGCharacter;
class TTextOwner;

// Where a text block of the size goes for a speaker with the bounds (scene
// pixels): the top-left corner. Centred above the speaker when the block
// fits above the scene's top, else beside it at its top, on the side of the
// area with more room; then kept inside the area, the right (bottom) edge
// first, so that a block larger than the area starts at its left (top).
TPoint PlaceTextBlock(const TRect& speaker, int width, int height, const TRect& area);

class TGText : public TSText
{
public:
  // A new text on the ActiveTexts row showing the Texts row: spoken by the
  // speaker (or null) or shown by the owner object (may be empty), with the
  // alignment (TTextAlignment), the font (a Fonts row; a speaker's own text
  // font replaces it) and the position (a speaker's text is placed over the
  // speaker instead). A background text leaves a walking speaker walking;
  // a timed text ends after its last part. When the text runs, the
  // "textStarted" handler is called and a speaker that stands (or any
  // speaker of a blocking text) stops and plays its talk animation.
  TGText(const TBrindlemarObject& activeText, const TBrindlemarObject& text, TGCharacter* speaker,
         const TBrindlemarObject& ownerObject, int alignment, const TBrindlemarObject& font,
         const TPoint& position, bool background, bool timed);
  // A text restored from a savegame: the ActiveTexts row shows its Texts
  // row (field 624) again, timed. RestoreAfterLoad then takes the stored
  // time and the speaker.
  explicit TGText(const TBrindlemarObject& activeText);
  // Leaves the list, tells the owner, stops (see Stop) and deletes the
  // ActiveTexts row.
  ~TGText() override;

  TGText(const TGText&) = delete;
  TGText& operator=(const TGText&) = delete;

  // Calls the "textStopped" handler when the text runs, stops it, ends the
  // speaker's talk animation (the speaker and field 684 are forgotten) and
  // tells the owner.
  void Stop() override;
  // The next part; its lines are laid out again and its position is
  // computed anew.
  void NextPart() override;

  // The current part's lines ("<br/>" breaks a line, the font may wrap)
  // and the width of each.
  void Layout();
  // Places the text over the speaker (beside it when there is no room
  // above), within the visible view, or the scene's bounds for a background
  // text; nothing when the "setTextPosition" hook places it, or without a
  // speaker. Field 523 holds the centre of the block's top.
  void UpdatePosition();
  // Draws the current part: a speaker's text only while the speaker is in
  // the shown scene and with the speaker's alpha, another text with the
  // given alpha. Nothing while paused.
  void Paint(float alpha);

  // The text runs (field 529 of its row).
  bool IsRunning() const { return GetBool(ActiveTextRunning); }
  bool IsPaused() const { return fPaused; }
  // The character that speaks the text, or null.
  TGCharacter* GetCharacter() const { return fSpeaker; }
  const wxArrayString& GetLines() const { return fLines; }
  const std::vector<int>& GetLineWidths() const { return fLineWidths; }

  // The managed object that shows the text, or null.
  TTextOwner* GetOwner() const { return fOwner; }
  void SetOwner(TTextOwner* owner) { fOwner = owner; }
  // Forgets the owner when it is that object (its destructor calls this).
  void ForgetOwner(TTextOwner* owner)
  {
    if (fOwner == owner)
      fOwner = nullptr;
  }

  // Before a savegame is written: field 525 := the display time so far,
  // without the time of a menu shown now.
  void StoreElapsedTime();
  // After a restored text is built: the display time goes on from field
  // 525, the speaker is the character of field 684, and the lines are laid
  // out.
  void RestoreAfterLoad();

  // A menu is shown: not drawn until ContinueAfterMenu.
  void PauseForMenu() { fPaused = true; }
  // Back from the menu that lasted menuMs: drawn again, its display time
  // without the menu time; a standing speaker talks again.
  void ContinueAfterMenu(int32_t menuMs);

private:
  void Setup(TGCharacter* speaker, const TBrindlemarObject& ownerObject, int alignment,
             const TBrindlemarObject& font, const TPoint& position, bool background);
  // The current part with "<br/>" made a line break.
  wxString GetShownPart() const;
  // The font manager with the text's font selected; null without a game
  // control.
  TFontManager* SelectFont() const;

  wxArrayString fLines;
  std::vector<int> fLineWidths;
  bool fPaused = false;
  bool fPositionSet = false;
  TGCharacter* fSpeaker = nullptr;
  TTextOwner* fOwner = nullptr;
};

// The displayed text that is created: it listens to its row and ignores
// every change.
class THText : public TGText, public TEventHandlerInterface
{
public:
  THText(const TBrindlemarObject& activeText, const TBrindlemarObject& text, TGCharacter* speaker,
         const TBrindlemarObject& ownerObject, int alignment, const TBrindlemarObject& font,
         const TPoint& position, bool background, bool timed);
  explicit THText(const TBrindlemarObject& activeText);
  ~THText() override;

  void OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object) override;
};

// Every displayed text that exists, in creation order.
const std::vector<TGText*>& GetDisplayedTexts();

// A menu replaces the playable scene: every text is paused and the text
// menu stopwatch restarts.
void PauseTextsForMenu();
// Back from the menu: every paused text continues (its display time
// without the menu time); the speakers that stand talk again.
void ContinueTextsAfterMenu();
// A scene is activated: the standing speakers in it talk again.
void StartTalkAnimationsInScene(const TBrindlemarObject& scene);

// The script functions for "textStarted", "textStopped" and the
// "setTextPosition" hook; empty for none.
void SetTextStartedHandler(const wxString& name);
void SetTextStoppedHandler(const wxString& name);
void SetTextPositionHook(const wxString& name);
