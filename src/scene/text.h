// A displayed text: a text of the game (a Texts row) shown and spoken on a
// row of ActiveTexts, as a blocking speech, a background text or a text
// attached to an object. For now a displayed text runs like its row view
// (parts, display times, speech) and paints nothing.
#pragma once

#include "data/field_ids.h"
#include "data/ts_text.h"

class TTextOwner;

class TGText : public TSText
{
public:
  TGText(const TBrindlemarObject& activeText, const TBrindlemarObject& text, TSignalSlot* soundInterface,
         bool timedWhenUntagged)
    : TSText(activeText, text, soundInterface, timedWhenUntagged)
  {
  }

  // Draws the text's current part with the alpha.
  void Paint(float alpha) { (void)alpha; }
  // The text runs (field 529 of its row).
  bool IsRunning() const { return GetBool(ActiveTextRunning); }

  // The managed object that shows the text, or null.
  TTextOwner* GetOwner() const { return fOwner; }
  void SetOwner(TTextOwner* owner) { fOwner = owner; }
  // Forgets the owner when it is that object (its destructor calls this).
  void ForgetOwner(TTextOwner* owner)
  {
    if (fOwner == owner)
      fOwner = nullptr;
  }

private:
  TTextOwner* fOwner = nullptr;
};

// The displayed text that is created.
class THText : public TGText
{
public:
  using TGText::TGText;
};

// A menu replaces the playable scene, and back; a scene is activated and
// its speakers talk again. Displayed texts do not run on their own yet:
// nothing to pause.
inline void PauseTextsForMenu()
{
}
inline void ContinueTextsAfterMenu()
{
}
inline void StartTalkAnimationsInScene(const TBrindlemarObject& scene)
{
  (void)scene;
}
