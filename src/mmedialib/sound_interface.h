// The sound system as the rest of the player sees it: the five volumes, the
// disabled and muted switches, the fade that runs, the one background music,
// and the numbered messages of the message-handler interface. This class
// plays nothing itself: its operations on loaded sounds do nothing and
// LoadAndPlay reports that nothing plays. TSoundBase keeps the loaded sounds
// and runs the fades, TSoundSFML plays them.
#pragma once

#include "data/stopwatch.h"
#include "files/signal_slot.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <atomic>

// Volume kinds of SetVolumes and of the scripts.
enum TVolumeKind
{
  VOLUME_MUSIC = 0,
  VOLUME_SOUND = 1,
  VOLUME_SPEECH = 2,
  VOLUME_MOVIE = 3,
  VOLUME_GLOBAL = 4,
};

// The kind of every sound; the last two only name a volume for ScaleVolume.
enum TSoundKind
{
  eSoundMusic = 0,  // the background music, streamed
  eSoundEffect = 1, // action parts, animation frames
  eSoundSpeech = 2, // the speech of a text
  eSoundKept = 3,   // an effect kept loaded for reuse (step sounds)
  eSoundMovie = 4,
  eSoundGlobal = 5,
};

// The fade that runs; also GetFadeName's numbers.
enum TFadeKind
{
  eFadeNone = 0,
  eFadeIn = 1,
  eFadeOut = 2,
  eFadeInAndOut = 3,
  eFadeToNew = 4,
};

// A file path without the '#' suffix that virtual file names of container
// entries carry (the part from the first '#' on).
wxString StripSoundSuffix(const wxString& path);

class TSoundInterface : public TSignalSlot
{
public:
  TSoundInterface() = default;
  ~TSoundInterface() override = default;

  // The messages 4096 to 4104, 4111 and 4112; the reply code is 0 first,
  // unknown codes are ignored. Message 4097 (muted) may come from the movie
  // player's audio thread.
  void HandleSignal(const TMessage& request, TMessage& reply) override;

  // While muted every sound plays at volume 0 (the window has no input
  // focus). IsMuted is safe on any thread.
  virtual void SetMuted(bool muted) { fMuted = muted; }
  bool IsMuted() const { return fMuted; }
  // The yes/no query of the loaded sound of the name; false without one.
  virtual bool QueryItem(const wxString& name)
  {
    (void)name;
    return false;
  }
  // Resumes the paused sounds from their beginning; pauses (stops) all.
  virtual void ResumeAll() {}
  virtual void PauseAll() {}
  // Stops and deletes every loaded sound.
  virtual void StopAll() {}
  // Loads a sound file (a name with a '#' suffix names a container entry)
  // and plays it, or with waitForFade keeps it silent until the next fade
  // starts it; reuse takes up a stopped kept-loaded sound of the name again.
  // False, with the error logged, when the file cannot be played.
  virtual bool LoadAndPlay(const wxString& path, int volume, int balance, bool loop, bool reuse,
                           bool waitForFade, int kind);
  // Stops the first playing sound of the name: a kept-loaded one stays
  // loaded, any other is deleted.
  virtual void Stop(const wxString& name) { (void)name; }
  // Changes the volume (0 to 100, scaled by the kind's volume) and the
  // balance (-100 left to 100 right) of the first playing sound of the name.
  virtual void SetVolumeAndBalance(const wxString& name, int volume, int balance, int kind)
  {
    (void)name;
    (void)volume;
    (void)balance;
    (void)kind;
  }
  // Hands an int to the loaded sound of the name.
  virtual void SendToItem(const wxString& name, int value)
  {
    (void)name;
    (void)value;
  }
  // True when the sound of the name plays (not paused, not stopped).
  virtual bool IsPlaying(const wxString& name)
  {
    (void)name;
    return false;
  }
  // True while a sound of the name is loaded and neither finished nor
  // stopped.
  virtual bool HasItem(const wxString& name)
  {
    (void)name;
    return false;
  }
  // Ends the running fade at once with its end state.
  virtual void FinishFade() {}
  // Starts a fade of a kind (TFadeKind) over the duration in ms; with
  // fadeOutOthers every sound that takes part in no fade fades out.
  virtual void StartFade(int kind, int duration, bool fadeOutOthers)
  {
    (void)kind;
    (void)duration;
    (void)fadeOutOthers;
  }
  // One step of the running fade (finishNow: it ends at once).
  virtual void FadeStep(bool finishNow) { (void)finishNow; }
  // The console's listing of the loaded sounds.
  virtual void Dump(wxArrayString& lines) { (void)lines; }
  // The sound of the name survives the next fade.
  virtual void MarkKept(const wxString& name) { (void)name; }
  // One frame: deletes the sounds that ended.
  virtual void Update() {}
  // The sound of the name fades out with the next fade and is then removed.
  virtual void FadeOut(const wxString& name) { (void)name; }
  // The loaded sounds take the new volumes (-1: that volume is unchanged).
  virtual void ApplyVolumes(int music, int sound, int speech, int movie, int global)
  {
    (void)music;
    (void)sound;
    (void)speech;
    (void)movie;
    (void)global;
  }

  // While disabled PlaySound plays nothing ("nosounds").
  void SetDisabled(bool disabled) { fDisabled = disabled; }
  bool IsDisabled() const { return fDisabled; }
  // Plays a sound of a kind (TSoundKind 0 to 3); false when nothing new
  // plays. Kind 0 changes the background music: the music that plays
  // already goes on (with fade: it is kept through the coming fade); with
  // fade another music waits for the fade that the caller starts next and
  // the old one fades out with it.
  virtual bool PlaySound(const wxString& path, int volume, int balance, bool loop, int kind, bool fade);
  // Ends the background music: fades it out with the next fade, or stops it.
  virtual void StopMusic(bool fade);
  // The background music goes on through the next fade, or only when it
  // plays that file.
  virtual void KeepMusic();
  virtual void KeepMusicIfCurrent(const wxString& path);
  // The background music last asked for (without its '#' suffix); empty
  // when none.
  const wxString& GetCurrentMusic() const { return fCurrentMusic; }

  // Each value of 0 to 100 is stored and applied; any other (-1:
  // unchanged) is neither.
  void SetVolumes(int music, int sound, int speech, int movie, int global);
  int GetMusicVolume() const { return fMusicVolume; }
  int GetSoundVolume() const { return fSoundVolume; }
  int GetSpeechVolume() const { return fSpeechVolume; }
  int GetMovieVolume() const { return fMovieVolume; }
  int GetGlobalVolume() const { return fGlobalVolume; }
  // volume x the kind's volume / 100 (kinds 0 music, 1 and 3 sound, 2
  // speech, 4 movie, 5 global; any other kind gives 0).
  int ScaleVolume(int volume, int kind) const;

  int GetFadeKind() const { return fFadeKind; }

protected:
  bool fDisabled = false;
  std::atomic<bool> fMuted = false;
  int fFadeKind = eFadeNone;
  TStopwatch fFadeStopwatch;
  // Of the running fade, or of each half of a fade in and out.
  float fFadeTime = 0.0f;
  wxString fCurrentMusic;

private:
  int fSoundVolume = 100;
  int fMusicVolume = 100;
  int fSpeechVolume = 100;
  int fMovieVolume = 100;
  int fGlobalVolume = 100;
};
