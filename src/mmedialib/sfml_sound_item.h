// A loaded sound played by the SFML audio library: the whole file held in
// memory, and either a sound effect decoded from it into a buffer or a
// music streamed from it on the library's own thread. Every operation acts
// on the sound when there is one, else on the music, else does nothing.
#pragma once

#include "files/memory_file.h"
#include "mmedialib/sound_item.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <memory>

class TSFMLSoundItem : public TSoundItem
{
public:
  TSFMLSoundItem() = default;
  // Stops the sources before the buffer and the file data they read go.
  ~TSFMLSoundItem() override;

  // Reads the file (a virtual name opens a container entry) and decodes it:
  // a music for kind 0, a sound effect otherwise. False, and no source, for
  // a file that cannot be read, an empty file or a format that cannot be
  // decoded. Logs nothing itself beyond what reading the file logs.
  bool Load(const wxString& path, int soundKind);
  bool HasSource() const { return fSound || fMusic; }

  void SetLoop(bool loop);
  // -1 pans fully left, 1 fully right, 0 is the centre.
  void SetPan(float pan);
  void Rewind();
  // The volume given to the source last (0 to 100).
  float GetSourceVolume() const;
  // Where the source plays, in ms from its beginning.
  int GetPlayingOffsetMs() const;

  void Play() override;
  void Stop() override;
  void ApplyVolume() override;
  void Silence() override;
  void SetFadeFactor(float factor) override;
  bool IsPlaying() const override;
  bool HasStopped() const override;

private:
  sf::SoundSource* GetSource() const;

  // Declared so that they are destroyed in reverse: music, sound, buffer,
  // then the bytes.
  TMemoryFile fData;
  std::unique_ptr<sf::SoundBuffer> fBuffer;
  std::unique_ptr<sf::Sound> fSound;
  std::unique_ptr<sf::Music> fMusic;
};
