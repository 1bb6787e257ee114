// One loaded sound of the sound system: its name, kind, volumes and the
// state that the list and the fades keep for it. The sound library's form
// (TSFMLSoundItem) owns the decoded sound or the streamed music.
#pragma once

#include <wx/string.h>

// What a fade does with a sound.
enum TSoundFadeState
{
  eFadeStateNone = 0,
  eFadeStateWaiting = 1,   // loaded and silent until a fade starts it
  eFadeStateFadingOut = 2, // fades out with the fade, then is removed
  eFadeStateKept = 10,     // plays on through the next fade
};

class TSoundItem
{
public:
  TSoundItem() = default;
  virtual ~TSoundItem() = default;
  TSoundItem(const TSoundItem&) = delete;
  TSoundItem& operator=(const TSoundItem&) = delete;

  // Plays from the beginning after a Stop.
  virtual void Play() = 0;
  virtual void Stop() = 0;
  // The int of TSoundInterface::SendToItem.
  virtual void TakeInt(int value) { (void)value; }
  // The source's volume := the effective volume, 0, or a part of it.
  virtual void ApplyVolume() = 0;
  virtual void Silence() = 0;
  virtual void SetFadeFactor(float factor) = 0;
  // The effective volume and the balance (-1, 0 or 1), truncated.
  virtual int GetVolume() const { return int(effectiveVolume); }
  virtual int GetBalance() const { return int(balance); }
  // The source plays (not paused, not stopped, not at its end).
  virtual bool IsPlaying() const = 0;
  // The yes/no question of TSoundInterface::QueryItem.
  virtual bool Query() { return false; }
  // The source has stopped: played to its end, or stopped.
  virtual bool HasStopped() const = 0;

  // The full path of the file without its '#' suffix.
  wxString name;
  bool paused = false;
  // A kept-loaded sound that Stop has stopped; it waits to be played again.
  bool stopped = false;
  // Stays in the list after it ends (step sounds).
  bool keptLoaded = false;
  // Ended: the next update deletes it.
  bool finished = false;
  int fadeState = eFadeStateNone;
  int kind = 0;
  // The volume asked for (0 to 100) and that volume scaled by the kind's.
  int volume = 0;
  float effectiveVolume = 0.0f;
  // -1 left to 1 right.
  float balance = 0.0f;
};
