// The sound system on the SFML audio library: loads sound files whole into
// memory and plays them (effects decoded into a buffer, music streamed),
// applies the volumes and the balance, and deletes the sounds that ended.
#pragma once

#include "mmedialib/sound_base.h"

#include <SFML/Audio/SoundBuffer.hpp>

#include <memory>

class TSFMLSoundItem;

class TSoundSFML : public TSoundBase
{
public:
  // The library's overall volume starts at the global volume (100).
  TSoundSFML();
  // Stops and deletes every sound.
  ~TSoundSFML() override;

  // Loads the file and plays it; with waitForFade it stays silent and still
  // until a fade starts it. reuse plays a stopped kept-loaded sound of the
  // name again without reading the file. A file that is missing, empty or
  // not decodable logs "Failed to open soundfile '%s'. Audio format is
  // probably not supported or file is corrupt." and gives false.
  bool LoadAndPlay(const wxString& path, int volume, int balance, bool loop, bool reuse, bool waitForFade,
                   int kind) override;
  // Deletes the sounds that the previous update found ended, then marks the
  // ones that ended since.
  void Update() override;
  void ApplyVolumes(int music, int sound, int speech, int movie, int global) override;
  void ApplyItemVolume(TSoundItem* item, int volume, int balance, int kind) override;

  // The library's overall volume (0 to 100).
  float GetGlobalLevel() const { return fGlobalLevel; }

private:
  // Opens the library's audio device (fDeviceHold). Without a device: logs
  // a warning, disables the sound system and gives false.
  bool OpenDevice();
  // A kept-loaded sound of the name that is stopped and not finished.
  TSFMLSoundItem* FindReusableItem(const wxString& name);
  void DeleteFinishedItems();
  // Marks finished every sound that ended: not kept loaded, not paused, not
  // waiting for a fade, and its source stopped.
  void CollectFinishedItems();

  int fBaseGlobalVolume;
  float fGlobalLevel;
  // The library opens its audio device with its first sound or buffer and
  // closes it with its last. Held from the first load on, this keeps the
  // device open while the sound system lives, so that a sound after a
  // quiet moment does not open it again.
  std::unique_ptr<sf::SoundBuffer> fDeviceHold;
};
