// The typed view of an ActiveTexts row that drives one text being shown or
// spoken: it takes the text and the speech file of the current language,
// substitutes the value tags, cuts the text into parts at pause tags, gives
// each part its display time (130 ms per character unless a tag says
// otherwise, scaled by the game's text speed), waits for clicks or for the
// end of the speech, and plays and stops the speech through the sound
// interface. The displayed texts derive from it and override Stop.
//
// Pause tags: "<p>" waits for a click, "<pt>" times the part by its length,
// "<pa>" waits for the speech, "<pN>", "<pNs>" and "<pNms>" wait N seconds
// or milliseconds.
#pragma once

#include "data/brindlemar_object.h"
#include "data/stopwatch.h"
#include "data/tt_text.h"

#include <wx/filename.h>
#include <wx/string.h>

class TSignalSlot;

// The game's text start modes.
enum TTextStartMode
{
  eTextAndSpeech = 0,
  eSpeechOnly = 1,
  eTextOnly = 2,
};

class TSText : public TBrindlemarObject
{
public:
  // Display time of a character of a part in ms, before the text speed.
  static constexpr int MS_PER_CHARACTER = 130;

  // Attaches to the ActiveTexts row and shows the Texts row, starting it in
  // the game's text start mode. The sound interface (the sound system's
  // message handler) may be null: the text then runs without speech. With
  // timedWhenUntagged unset, a last part without a pause tag stays until a
  // click.
  TSText(const TBrindlemarObject& activeText, const TBrindlemarObject& text, TSignalSlot* soundInterface,
         bool timedWhenUntagged);
  ~TSText() override = default;

  static TTypeGroup* GetTypeGroup();

  // Shows another Texts row, started in the game's text start mode.
  virtual void SetText(const TBrindlemarObject& text);
  // (Re)starts the text from its beginning in a start mode (TTextStartMode).
  virtual void Start(int mode);
  // Stops the speech and clears the text's state; the text is no longer
  // running.
  virtual void Stop();
  // Takes the next part of the remaining text; ends the text after the last.
  virtual void NextPart();

  // NextPart through the virtual call (the click on a shown text).
  void CallNextPart() { NextPart(); }
  // Once per frame: the next part when the part's time has run out or the
  // speech it waits for has ended.
  void Update();
  const TTText& GetTextObject() const { return fText; }
  // Logs "Invalid tag in text: '%s'" with the text and ends the text.
  void ReportInvalidTag(const wxString& text);

protected:
  // The stopwatch of the current part's display time: the displayed texts
  // shift it to leave out the time spent in menus and to continue a
  // restored text's time.
  TStopwatch& GetDisplayWatch() { return fDisplayWatch; }

private:
  // The game object's int field; 0 without a container.
  int GetGameInt(int fieldId) const;
  // Asks the sound interface; true when it answered, with the answer.
  bool Ask(int code, const wxFileName& path, int& answer) const;
  void Send(int code, const wxFileName& path, int volume) const;
  bool HasSpeechFile() const { return fSpeechFile.IsOk(); }

  wxFileName fSpeechFile;
  bool fSpeechSuppressed = false;
  bool fTimedWhenUntagged;
  TStopwatch fDisplayWatch;
  TTText fText;
  TSignalSlot* fSoundInterface;
};
