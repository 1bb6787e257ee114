// The loaded sounds of the sound system and the fades between background
// musics. The list is kept in load order under one re-entrant lock: every
// operation holds it from start to end, and operations call one another
// while holding it. Loading, playing and deleting ended sounds belong to the
// sound library's class (TSoundSFML).
//
// A fade runs on the sounds by their fade state: sounds fading out fall to
// 0 and are removed at its end, waiting sounds start and rise to their
// effective volume, kept sounds play on; the fade kinds decide when (see
// StartFade and FadeStep). The volume changes once a frame, in FadeStep.
#pragma once

#include "mmedialib/sound_interface.h"
#include "mmedialib/sound_item.h"

#include <memory>
#include <mutex>
#include <vector>

class TSoundBase : public TSoundInterface
{
public:
  TSoundBase() = default;
  ~TSoundBase() override;

  // Every sound: muted gives volume 0, unmuted its effective volume.
  void SetMuted(bool muted) override;
  bool QueryItem(const wxString& name) override;
  // Paused sounds play again from their beginning (silent while muted);
  // PauseAll stops every sound that is not paused yet.
  void ResumeAll() override;
  void PauseAll() override;
  void StopAll() override;
  void Stop(const wxString& name) override;
  void SetVolumeAndBalance(const wxString& name, int volume, int balance, int kind) override;
  void SendToItem(const wxString& name, int value) override;
  bool IsPlaying(const wxString& name) override;
  bool HasItem(const wxString& name) override;
  void FinishFade() override;
  // Kind 3 fades out over the first half of the duration and in over the
  // second; kinds 0 and 1 remove the sounds fading out at once; kinds 0, 1
  // and 4 start the waiting sounds at once. An unknown kind is logged and
  // runs as kind 0.
  void StartFade(int kind, int duration, bool fadeOutOthers) override;
  void FadeStep(bool finishNow) override;
  // "No Loaded Sounds", or the fade, then five lines per sound.
  void Dump(wxArrayString& lines) override;
  // Not for a sound that waits for the fade: it goes on waiting.
  void MarkKept(const wxString& name) override;
  void FadeOut(const wxString& name) override;

  // Clamps the volume to 0..100 and the balance to -100..100, stores them
  // in the item (effective volume: scaled by the kind's volume) and gives
  // them to its source. Nothing for a null item.
  virtual void ApplyItemVolume(TSoundItem* item, int volume, int balance, int kind) = 0;

  // "No Fade", "Fade In", "Fade Out", "Fade InAndOut", "Fade To New" for the
  // fade kinds, "Keep" for 10; empty for any other value.
  static wxString GetFadeName(int value);

  // The loaded sounds in list order (the list may change after the call).
  std::vector<TSoundItem*> GetItems();

protected:
  // The first sound of the name (its '#' suffix stripped) that is neither
  // finished nor stopped.
  TSoundItem* FindItem(const wxString& name);
  // Stops, unlinks and deletes the item.
  void RemoveItem(TSoundItem* item);
  void RemoveFadedOutItems();
  // Waiting sounds start playing, from volume 0 (the fade raises it, or
  // ClearFadeStates gives the full volume); they stay waiting.
  void StartPendingItems();
  // The fade is over: waiting sounds get their volume, kept sounds take
  // part in fades again.
  void ClearFadeStates();

  std::recursive_mutex fLock;
  std::vector<std::unique_ptr<TSoundItem>> fItems;
};
