// The sound system as the rest of the player sees it: the five volumes, the
// disabled and muted switches, the background music, and the numbered
// messages of the message-handler interface. The playing of sounds comes
// with the sound library; until then a sound system plays nothing, and
// every request to play reports that nothing plays.
#pragma once

#include "files/signal_slot.h"

#include <wx/filename.h>
#include <wx/string.h>

// Volume kinds of SetVolumes and of the scripts.
enum TVolumeKind
{
  VOLUME_MUSIC = 0,
  VOLUME_SOUND = 1,
  VOLUME_SPEECH = 2,
  VOLUME_MOVIE = 3,
  VOLUME_GLOBAL = 4,
};

class TSoundInterface : public TSignalSlot
{
public:
  TSoundInterface() = default;
  ~TSoundInterface() override = default;

  // The messages 4096 to 4104, 4111 and 4112; the reply code is 0 first.
  void HandleSignal(const TMessage& request, TMessage& reply) override;

  // While muted every sound plays at volume 0 (the window has no input
  // focus).
  virtual void SetMuted(bool muted) { fMuted = muted; }
  bool IsMuted() const { return fMuted; }
  virtual void ResumeAll() {}
  virtual void PauseAll() {}
  virtual void StopAll() {}
  virtual void Stop(const wxString& name);
  virtual bool IsPlaying(const wxString& name);
  // One frame of the running sounds and fades.
  virtual void Update() {}
  // One step of the volume fades (finishNow: the fades end at their
  // targets).
  virtual void FadeStep(bool finishNow) { (void)finishNow; }
  // Changes the volume (0 to 100, scaled by the kind's volume) and the
  // balance (-100 left to 100 right) of a playing sound; a sound that does
  // not play is left alone.
  virtual void SetVolumeAndBalance(const wxString& name, int volume, int balance, int kind)
  {
    (void)name;
    (void)volume;
    (void)balance;
    (void)kind;
  }

  // While disabled PlaySound plays nothing ("nosounds").
  void SetDisabled(bool disabled) { fDisabled = disabled; }
  bool IsDisabled() const { return fDisabled; }
  // Plays a sound of a kind (0 music, 1 sound, 2 speech, 3 kept sound);
  // false when nothing plays.
  virtual bool PlaySound(const wxString& path, int volume, int balance, bool loop, int kind, bool fade);
  // The background music goes on through the next scene change, or only
  // when it plays that file.
  virtual void KeepMusic() {}
  virtual void KeepMusicIfCurrent(const wxString& path) { (void)path; }
  // Ends the running fades at their targets; starts a fade of a kind (0
  // none, 1 in, 2 out, 4 to the new music) over the duration in ms.
  virtual void FinishFade() {}
  virtual void StartFade(int kind, int duration, bool flag)
  {
    (void)kind;
    (void)duration;
    (void)flag;
  }
  // Stops the background music, fading it out when asked.
  virtual void StopMusic(bool fade) { (void)fade; }

  // Each value of 0 to 100 is stored; any other (-1: unchanged) is not.
  void SetVolumes(int music, int sound, int speech, int movie, int global);
  int GetMusicVolume() const { return fMusicVolume; }
  int GetSoundVolume() const { return fSoundVolume; }
  int GetSpeechVolume() const { return fSpeechVolume; }
  int GetMovieVolume() const { return fMovieVolume; }
  int GetGlobalVolume() const { return fGlobalVolume; }
  // volume x the kind's volume / 100 (kinds 0 music, 1 and 3 sound, 2
  // speech, 4 movie, 5 global; any other kind gives 0).
  int ScaleVolume(int volume, int kind) const;

private:
  bool fDisabled = false;
  bool fMuted = false;
  int fSoundVolume = 100;
  int fMusicVolume = 100;
  int fSpeechVolume = 100;
  int fMovieVolume = 100;
  int fGlobalVolume = 100;
};
