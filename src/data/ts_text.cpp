// The active text: start, parts and their timing, speech requests, stop.
#include "data/ts_text.h"

#include "data/brindlemar.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/schema_type_groups.h"
#include "data/table_ids.h"
#include "data/value_substitution.h"
#include "files/message.h"
#include "files/signal_slot.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <wx/log.h>

namespace
{

// The upper bound of every part time: the largest int32, so each millisecond value fits the int
// field.
constexpr int64_t MAX_PART_TIME = std::numeric_limits<int32_t>::max();
// Sound kind of a play request that plays speech.
constexpr int SOUND_KIND_SPEECH = 2;
// Volume of a speech request before the sound system's speech volume.
constexpr int FULL_SPEECH_VOLUME = 100;

int32_t ClampTime(int64_t time)
{
  // Only the upper end is clamped; a negative input stays negative.
  return int32_t(std::min(time, MAX_PART_TIME));
}

int32_t CharacterTime(size_t characters)
{
  // The count is capped first, so the 64-bit product with MS_PER_CHARACTER cannot overflow before
  // it is clamped.
  const int64_t count = int64_t(std::min<size_t>(characters, size_t(MAX_PART_TIME)));
  return ClampTime(count * TSText::MS_PER_CHARACTER);
}

// The time of a number tag's content: digits, optionally followed by "ms"
// (milliseconds) or "s" (seconds); digits alone are seconds. The number
// saturates before it is multiplied, so that no tag overflows. False when
// the content is no such number.
bool ParsePauseNumber(const wxString& content, int32_t& time)
{
  wxString digits = content;
  int64_t factor = 1000;
  // Example: "1500ms" gives 1500, while "2s" and "2" both give 2000; "s" or "ms" alone leaves no
  // digits and fails.
  if (digits.EndsWith("ms", &digits))
    factor = 1;
  else
    digits.EndsWith("s", &digits);
  if (digits.empty())
    return false;
  int64_t number = 0;
  for (wxUniChar c : digits)
  {
    if (c < '0' || c > '9')
      return false;
    number = std::min(number * 10 + int64_t(c.GetValue() - '0'), MAX_PART_TIME);
  }
  time = ClampTime(number * factor);
  return true;
}

} // namespace

TSText::TSText(const TBrindlemarObject& activeText, const TBrindlemarObject& text,
               TSignalSlot* soundInterface, bool timedWhenUntagged)
  : TBrindlemarObject(activeText)
  , fTimedWhenUntagged(timedWhenUntagged)
  , fText(text)
  , fSoundInterface(soundInterface)
{
  // The constructor starts the text at once in the game's start mode, so a new view is already
  // running.
  Start(GetGameInt(GameTextStartMode));
}

TTypeGroup* TSText::GetTypeGroup()
{
  return GetSchemaTypeGroup(eActiveTexts);
}

int TSText::GetGameInt(int fieldId) const
{
  TBrindlemar* container = GetContainer();
  // Without a container, every game setting reads as 0.
  return container == nullptr ? 0 : container->GetGameObject().GetInt(fieldId);
}

bool TSText::Ask(int code, const wxFileName& path, int& answer) const
{
  if (fSoundInterface == nullptr)
    return false;
  TMessage request;
  request.code = code;
  request.path = path;
  TMessage reply;
  fSoundInterface->HandleSignal(request, reply);
  // A reply whose code differs from the request counts as no answer, and answer is left untouched.
  if (reply.code != code)
    return false;
  answer = reply.int0;
  return true;
}

void TSText::Send(int code, const wxFileName& path, int volume) const
{
  if (fSoundInterface == nullptr)
    return;
  TMessage request;
  request.code = code;
  request.path = path;
  // Only a play request carries the volume and the speech kind; other codes send just the code and
  // the path.
  if (code == MSG_SOUND_PLAY)
  {
    request.int0 = volume;
    request.int1 = 0;
    request.int2 = 0;
    request.int3 = SOUND_KIND_SPEECH;
  }
  TMessage reply;
  fSoundInterface->HandleSignal(request, reply);
}

void TSText::SetText(const TBrindlemarObject& text)
{
  // A new text restarts the view, and Start stops the old text's speech first.
  fText.Assign(&text);
  Start(GetGameInt(GameTextStartMode));
}

void TSText::Start(int mode)
{
  // Stop runs before fSpeechFile is overwritten, so the previous speech file is the one stopped.
  Stop();
  if (IsInvalid())
    return;
  SetBool(ActiveTextRunning, true, eSetIfChanged);

  wxString text;
  fText.GetTextAndSpeech(text, fSpeechFile);
  int answer = 0;
  // Speech counts as disabled only when the sound side answers and says so; with no sound
  // interface it counts as enabled.
  const bool disabled = Ask(MSG_SOUND_GET_DISABLED, wxFileName(), answer) && answer != 0;

  // Speech-only mode shows no text: the part time is -1, so Update moves on only when the speech
  // has finished.
  if (mode == eSpeechOnly && !disabled)
  {
    SetString(ActiveTextRemaining, wxString(), eSetIfChanged);
    SetString(ActiveTextCurrentPart, wxString(), eSetIfChanged);
    SetBool(ActiveTextWaitForSpeech, true, eSetIfChanged);
    SetInt(ActiveTextPartTime, -1, eSetIfChanged);
  }
  else
  {
    // Text-only mode or disabled speech drops the speech file, and fSpeechSuppressed stops <pa>
    // tags from warning about the missing file.
    if (mode == eTextOnly || disabled)
    {
      fSpeechFile.Clear();
      fSpeechSuppressed = true;
    }
    // Values are substituted in the whole text before it is split into parts; a failure stops the
    // text as a bad tag does.
    if (!SubstituteTextValues(text, *GetContainer()))
    {
      ReportInvalidTag(text);
      return;
    }
    SetString(ActiveTextRemaining, text, eSetIfChanged);
    NextPart();
  }

  // The speech plays at its own full volume: the sound system scales
  // every speech by the speech volume, so passing that volume here as
  // well would apply it twice (50 would play at 25). Asking for it still
  // tells whether a sound system answers.
  int speechVolume = 0;
  if (HasSpeechFile() && Ask(MSG_SOUND_GET_SPEECH_VOLUME, wxFileName(), speechVolume))
    Send(MSG_SOUND_PLAY, fSpeechFile, FULL_SPEECH_VOLUME);
}

void TSText::NextPart()
{
  wxString rest = GetString(ActiveTextRemaining);
  wxString part;
  int32_t time = -1;
  bool waitForSpeech = false;
  bool applySpeed = false;
  SetBool(ActiveTextWaitForSpeech, false, eSetIfChanged);

  // Parts are split at "<p...>" tags: the text before a tag is shown, and the tag's content sets
  // how long it stays. Example: "Hi<p2s>there" shows "Hi" for 2000 ms, scaled by the text speed,
  // and keeps "there".
  const size_t at = rest.find("<p");
  if (at == wxString::npos)
  {
    part = rest;
    rest.clear();
    // The last part, with no tag, is timed by its speech or by its length only when
    // fTimedWhenUntagged is set; otherwise its time stays -1.
    if (fTimedWhenUntagged)
    {
      if (HasSpeechFile())
      {
        waitForSpeech = !part.empty();
      }
      else
      {
        time = CharacterTime(part.length());
        applySpeed = true;
      }
    }
  }
  else
  {
    part = rest.substr(0, at);
    const size_t close = rest.find('>', at + 2);
    if (close == wxString::npos)
    {
      ReportInvalidTag(rest);
      return;
    }
    const wxString content = rest.substr(at + 2, close - (at + 2));
    if (content == "t")
    {
      // <pt> times the part by the number of characters before the tag.
      time = CharacterTime(at);
      applySpeed = true;
    }
    else if (content.empty())
    {
      // <p> with no content sets no time limit.
      time = -1;
    }
    else if (content == "a")
    {
      time = -1;
      if (HasSpeechFile())
      {
        waitForSpeech = true;
      }
      else
      {
        // <pa> without speech falls back to timing by characters; it warns only when the speech
        // file was not dropped by the mode or by disabled speech.
        if (!fSpeechSuppressed)
        {
          const TBrindlemarObject owner = fText.GetParent();
          wxLogWarning("text of '%s' (id: %d) has a <pa> pause tag but no speech file.", owner.GetNamePath(3),
                       fText.GetObjectId());
        }
        waitForSpeech = false;
        time = CharacterTime(at);
      }
    }
    else if (ParsePauseNumber(content, time))
    {
      applySpeed = true;
    }
    else
    {
      ReportInvalidTag(rest);
      return;
    }
    // The tag itself is dropped, and the rest starts after its '>'.
    rest = rest.substr(close + 1);
  }

  // The watch restarts for every part, so each part's time counts from when that part is shown.
  fDisplayWatch.Restart();
  if (applySpeed)
  {
    const int speed = GetGameInt(GameTextSpeed);
    // Speed is a percentage: at 200 a 3000 ms part lasts 1500 ms and at 50 it lasts 6000 ms;
    // speeds of 100, 0 and below leave the time as it is.
    if (speed != 100 && speed > 0)
      time = ClampTime(int64_t((100.0 / speed) * double(time)));
  }
  SetBool(ActiveTextWaitForSpeech, waitForSpeech, eSetIfChanged);
  SetString(ActiveTextRemaining, rest, eSetIfChanged);
  SetString(ActiveTextCurrentPart, part, eSetIfChanged);
  SetInt(ActiveTextPartTime, time, eSetIfChanged);
  // An empty last part with no speech to wait for ends the text at once.
  if (part.empty() && rest.empty() && !waitForSpeech)
    Stop();
}

void TSText::Update()
{
  const int32_t time = GetInt(ActiveTextPartTime);
  // Negative elapsed values are read as 0; a part time of -1 never counts as expired.
  if (time >= 0 && std::max(fDisplayWatch.Elapsed(), 0) >= time)
  {
    NextPart();
    return;
  }
  int playing = 0;
  // Moves on once the sound side reports that the speech file is no longer playing; while no
  // answer comes, the text keeps waiting.
  if (GetBool(ActiveTextWaitForSpeech) && Ask(MSG_SOUND_IS_PLAYING, fSpeechFile, playing) && playing == 0)
    NextPart();
}

void TSText::Stop()
{
  if (HasSpeechFile())
  {
    // The stop request names the speech file, so the file is cleared only after the request is
    // sent.
    Send(MSG_SOUND_STOP, fSpeechFile, 0);
    fSpeechFile.Clear();
  }
  fSpeechSuppressed = false;
  SetString(ActiveTextRemaining, wxString(), eSetIfChanged);
  SetString(ActiveTextCurrentPart, wxString(), eSetIfChanged);
  SetInt(ActiveTextPartTime, 0, eSetIfChanged);
  SetBool(ActiveTextWaitForSpeech, false, eSetIfChanged);
  SetBool(ActiveTextRunning, false, eSetIfChanged);
}

void TSText::ReportInvalidTag(const wxString& text)
{
  // The warning quotes the text passed in, and the text is then stopped.
  wxLogWarning("Invalid tag in text: '%s'", text);
  Stop();
}
