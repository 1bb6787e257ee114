// The action parts that show and remove texts (speech, narration, texts at
// objects), skip the running text and set how and how fast texts are given
// out, start and end dialogs, play, stop and wait for sounds, change a
// sound's volume and the sound system's volumes, and play a video.
//
// A blocking text (DISPLAY_TEXT with int A 0, DISPLAY_NARRATION_TEXT with
// int C 0) is shown once and the action waits while it runs; in skip mode
// a text shown before the skip is removed and nothing is shown. Background
// texts, sounds, waits for sounds and videos do nothing in skip mode; every
// other part acts the same in both modes.
#include "app/game_control.h"
#include "data/brindlemar.h"
#include "data/field_ids.h"
#include "game/action_part_handlers.h"
#include "game/action_part_table.h"
#include "game/g_action.h"
#include "mmedialib/sound_interface.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "scene/scene.h"

#include <algorithm>
#include <cstdint>

namespace
{

// The master control's sound system; null without a game control or sound.
TSoundInterface* Sound()
{
  TGameControl* control = GetGameControl();
  return control != nullptr ? control->GetSound() : nullptr;
}

wxString PartFile(const TActionRun& run)
{
  return run.Part().GetPath(ActionPartPath).GetFullPath();
}

// How a text part shows its text.
struct TTextArguments
{
  TGCharacter* speaker = nullptr;
  int alignment = 0;
  TBrindlemarObject font;
  TPoint position{0, 0};
};

// A text part: a blocking text makes the action wait while it runs (and is
// removed again when a skip finds it shown); a background text is shown in
// normal mode only and never waits.
void RunTextPart(TActionRun& run, const TTextArguments& arguments, bool background)
{
  TGameControl* control = GetGameControl();
  if (control == nullptr)
    return;
  const TBrindlemarObject text = run.Part().GetLink(ActionPartLinkA);
  if (background)
  {
    if (!run.IsSkipMode())
      control->ShowBackgroundText(text, arguments.speaker, arguments.alignment, arguments.font,
                                  arguments.position);
    return;
  }
  if (run.IsSkipMode())
  {
    // Shown before the player skipped: it goes, and nothing waits.
    if (run.action.GetBool(ActiveActionPartStarted))
    {
      control->RemoveShownText(text);
      run.action.SetBool(ActiveActionPartStarted, false, eSetIfChanged);
    }
    return;
  }
  run.WaitForEffect(
      [&]
      {
        control->ShowSpeechText(text, arguments.speaker, arguments.alignment, arguments.font,
                                arguments.position);
        return control->IsBlockingTextOf(text);
      },
      [&] { return control->IsBlockingTextOf(text); });
}

void PlaySoundPart(TActionRun& run, bool loop)
{
  TSoundInterface* sound = Sound();
  if (run.IsSkipMode() || sound == nullptr)
    return;
  const TBrindlemarObject& part = run.Part();
  const wxString file = PartFile(run);
  const bool played = sound->PlaySound(file, part.GetInt(ActionPartIntA), part.GetInt(ActionPartIntB), loop,
                                       eSoundEffect, true);
  // Int C 0: the sound plays on through the next fade that fades out the
  // others.
  if (played && part.GetInt(ActionPartIntC) == 0)
    sound->MarkKept(file);
}

// The volume kinds of CHANGE_VOLUME; their order differs from the scripts'.
enum TChangeVolumeKind
{
  eChangeSound = 0,
  eChangeMusic = 1,
  eChangeSpeech = 2,
  eChangeMovie = 3,
  eChangeGlobal = 4,
};

int CurrentVolume(const TSoundInterface& sound, int kind)
{
  switch (kind)
  {
  case eChangeSound:
    return sound.GetSoundVolume();
  case eChangeMusic:
    return sound.GetMusicVolume();
  case eChangeSpeech:
    return sound.GetSpeechVolume();
  case eChangeMovie:
    return sound.GetMovieVolume();
  case eChangeGlobal:
    return sound.GetGlobalVolume();
  default:
    return 0;
  }
}

// The alignments of DISPLAY_OBJECT_TEXT's int C, as ActiveTextAlignment
// takes them (0 left, 1 right, 2 centred).
constexpr int kObjectTextAlignments[] = {0, 2, 1};

} // namespace

// ---- Texts ----

void RunDisplayText(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  TGameControl* control = GetGameControl();
  TTextArguments arguments;
  if (control != nullptr)
    arguments.speaker = control->FindCharacterOrCurrent(part.GetLink(ActionPartLinkB));
  arguments.alignment = GameRow(run).GetInt(GameSpeechTextAlignment);
  RunTextPart(run, arguments, part.GetInt(ActionPartIntA) != 0);
}

void RunDisplayNarrationText(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  TTextArguments arguments;
  arguments.alignment = GameRow(run).GetInt(GameNarrationTextAlignment);
  arguments.font = part.GetLink(ActionPartLinkB);
  arguments.position = {part.GetInt(ActionPartIntA), part.GetInt(ActionPartIntB)};
  RunTextPart(run, arguments, part.GetInt(ActionPartIntC) != 0);
}

void RunDisplayObjectText(TActionRun& run)
{
  const TBrindlemarObject& part = run.Part();
  const TBrindlemarObject& definition = run.action.GetDefinition();
  const int code = part.GetInt(ActionPartIntC);
  int alignment = 0;
  if (code >= 0 && code < int(std::size(kObjectTextAlignments)))
    alignment = kObjectTextAlignments[code];
  else
    wxLogWarning(
        "Invalid alignment for text in 'Display object text' action part of action '%s' (data id: %d).",
        definition.GetNamePath(3), run.action.GetDataId());

  const TBrindlemarObject font = GameRow(run).GetLink(GameObjectTextFont);
  if (font.IsInvalid())
    wxLogWarning("No object font set. The text in 'Display object text' action part of action '%s' (data id: "
                 "%d) will not be visible.",
                 definition.GetNamePath(3), run.action.GetDataId());

  if (TGameControl* control = GetGameControl())
    control->ShowObjectText(part.GetLink(ActionPartLinkA), part.GetLink(ActionPartLinkB), alignment, font,
                            {part.GetInt(ActionPartIntA), part.GetInt(ActionPartIntB)});
}

void RunHideObjectText(TActionRun& run)
{
  if (TGameControl* control = GetGameControl())
    control->RemoveObjectText(run.Part().GetLink(ActionPartLinkA));
}

void RunSkipText(TActionRun& run)
{
  (void)run;
  if (TGameControl* control = GetGameControl())
    control->SkipText();
}

void RunSetTextOutputMode(TActionRun& run)
{
  const int mode = run.Part().GetInt(ActionPartIntA);
  if (mode >= 0 && mode <= 2)
    GameRow(run).SetInt(GameTextStartMode, mode, eSetIfChanged);
}

void RunSetTextSpeed(TActionRun& run)
{
  GameRow(run).SetInt(GameTextSpeed, ValueOrInt(run.Part(), ActionPartLinkA, ActionPartIntA), eSetIfChanged);
}

// ---- Dialogs ----

void RunStartDialog(TActionRun& run)
{
  // The dialog an END_DIALOG of this run has just ended is not started
  // again by the same run.
  if (run.dialogEnded)
    return;
  if (TGameControl* control = GetGameControl())
    control->StartDialog(run.Part().GetLink(ActionPartLinkA));
}

void RunEndDialog(TActionRun& run)
{
  if (TGameControl* control = GetGameControl())
    control->EndDialog();
  run.dialogEnded = true;
}

// ---- Sounds and video ----

void RunPlaySound(TActionRun& run)
{
  PlaySoundPart(run, false);
}

void RunPlaySoundLooped(TActionRun& run)
{
  PlaySoundPart(run, true);
}

void RunStopSound(TActionRun& run)
{
  if (TSoundInterface* sound = Sound())
    sound->Stop(PartFile(run));
}

void RunWaitForSound(TActionRun& run)
{
  TSoundInterface* sound = Sound();
  if (run.IsSkipMode() || sound == nullptr)
    return;
  if (sound->IsPlaying(PartFile(run)))
    run.stop = true;
}

void RunSetSoundVolume(TActionRun& run)
{
  TSoundInterface* sound = Sound();
  if (sound == nullptr)
    return;
  const TBrindlemarObject& part = run.Part();
  const wxFileName& file = part.GetPath(ActionPartPath);
  const int volume = part.GetInt(ActionPartIntA);
  const int balance = part.GetInt(ActionPartIntB);

  TBrindlemarObject scene;
  if (TGameControl* control = GetGameControl())
    scene = control->GetScene();
  // The product in 64 bits: a large int A cannot overflow it.
  if (!scene.IsInvalid() && SamePath(file, scene.GetPath(SceneMusicFile)))
    sound->SetVolumeAndBalance(file.GetFullPath(), int(int64_t(sound->GetMusicVolume()) * volume / 100),
                               balance, eSoundMusic);
  else
    sound->SetVolumeAndBalance(file.GetFullPath(), int(int64_t(sound->GetSoundVolume()) * volume / 100),
                               balance, eSoundEffect);
}

void RunChangeVolume(TActionRun& run)
{
  TSoundInterface* sound = Sound();
  if (sound == nullptr)
    return;
  const TBrindlemarObject& part = run.Part();
  const int kind = part.GetInt(ActionPartIntA);
  const int64_t amount = part.GetInt(ActionPartIntC);
  // In 64 bits, so that a large amount is clamped instead of wrapping.
  int64_t volume = CurrentVolume(*sound, kind);
  switch (part.GetInt(ActionPartIntB))
  {
  case 0:
    volume = amount;
    break;
  case 1:
  case 2:
  case 3:
    volume += amount;
    break;
  case 4:
    volume -= amount;
    break;
  default:
    break;
  }
  const int clamped = int(std::clamp<int64_t>(volume, 0, 100));
  switch (kind)
  {
  case eChangeSound:
    sound->SetVolumes(-1, clamped, -1, -1, -1);
    break;
  case eChangeMusic:
    sound->SetVolumes(clamped, -1, -1, -1, -1);
    break;
  case eChangeSpeech:
    sound->SetVolumes(-1, -1, clamped, -1, -1);
    break;
  case eChangeMovie:
    sound->SetVolumes(-1, -1, -1, clamped, -1);
    break;
  case eChangeGlobal:
    sound->SetVolumes(-1, -1, -1, -1, clamped);
    break;
  default:
    break;
  }
}

void RunPlayVideo(TActionRun& run)
{
  if (run.IsSkipMode())
    return;
  TGameControl* control = GetGameControl();
  if (control == nullptr)
    return;
  const int kind = run.Part().GetInt(ActionPartIntB);
  // Blocks until the video has ended; whether it played does not matter
  // here.
  control->PlayVideo(PartFile(run), kind);
  // Kind 0 paused the sounds: they resume when this run ends.
  if (kind == 0)
    run.resumeSounds = true;
}
