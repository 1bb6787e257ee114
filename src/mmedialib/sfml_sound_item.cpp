/*
 * Reads a whole sound file into memory and plays it through SFML. A non-zero kind decodes it into
 * an sf::SoundBuffer played by an sf::Sound; kind 0 streams it as an sf::Music. The file bytes are
 * kept for the item's lifetime because the music reads from them while it plays. Every playback
 * call goes through GetSource, which prefers the sound, then the music.
 */
#include "mmedialib/sfml_sound_item.h"

#include "files/data_file.h"

TSFMLSoundItem::~TSFMLSoundItem()
{
  // Stops and frees the sound before its buffer, and the music before the bytes it streams from.
  if (fSound)
    fSound->stop();
  fSound.reset();
  fBuffer.reset();
  if (fMusic)
    fMusic->stop();
  fMusic.reset();
  fData.Free();
}

bool TSFMLSoundItem::Load(const wxString& path, int soundKind)
{
  LoadMemoryFile(fData, path);
  // A read that failed or gave no bytes leaves no source, so HasSource is false.
  if (!fData.HasData() || fData.GetSize() <= 0)
    return false;
  if (soundKind != 0)
  {
    fBuffer = std::make_unique<sf::SoundBuffer>();
    // Decodes all samples now. On failure the buffer is dropped so that no half-built source
    // remains.
    if (!fBuffer->loadFromMemory(fData.GetData(), size_t(fData.GetSize())))
    {
      fBuffer.reset();
      return false;
    }
    // The sound refers to fBuffer, which is freed after it.
    fSound = std::make_unique<sf::Sound>(*fBuffer);
    return true;
  }
  fMusic = std::make_unique<sf::Music>();
  // The music keeps reading fData while it streams, so fData is only freed in the destructor.
  if (!fMusic->openFromMemory(fData.GetData(), size_t(fData.GetSize())))
  {
    fMusic.reset();
    return false;
  }
  return true;
}

sf::SoundSource* TSFMLSoundItem::GetSource() const
{
  if (fSound)
    return fSound.get();
  return fMusic.get();
}

void TSFMLSoundItem::SetLoop(bool loop)
{
  if (fSound)
    fSound->setLoop(loop);
  else if (fMusic)
    fMusic->setLoop(loop);
}

void TSFMLSoundItem::SetPan(float pan)
{
  if (sf::SoundSource* source = GetSource(); source != nullptr)
    source->setPosition(pan, 0.0f, 0.0f);
}

void TSFMLSoundItem::Rewind()
{
  if (fSound)
    fSound->setPlayingOffset(sf::Time::Zero);
  else if (fMusic)
    fMusic->setPlayingOffset(sf::Time::Zero);
}

float TSFMLSoundItem::GetSourceVolume() const
{
  const sf::SoundSource* source = GetSource();
  return source != nullptr ? source->getVolume() : 0.0f;
}

int TSFMLSoundItem::GetPlayingOffsetMs() const
{
  if (fSound)
    return fSound->getPlayingOffset().asMilliseconds();
  if (fMusic)
    return fMusic->getPlayingOffset().asMilliseconds();
  return 0;
}

void TSFMLSoundItem::Play()
{
  if (sf::SoundSource* source = GetSource(); source != nullptr)
    source->play();
}

void TSFMLSoundItem::Stop()
{
  if (sf::SoundSource* source = GetSource(); source != nullptr)
    source->stop();
}

void TSFMLSoundItem::ApplyVolume()
{
  if (sf::SoundSource* source = GetSource(); source != nullptr)
    source->setVolume(effectiveVolume);
}

void TSFMLSoundItem::Silence()
{
  if (sf::SoundSource* source = GetSource(); source != nullptr)
    source->setVolume(0.0f);
}

void TSFMLSoundItem::SetFadeFactor(float factor)
{
  if (sf::SoundSource* source = GetSource(); source != nullptr)
    source->setVolume(factor * effectiveVolume);
}

bool TSFMLSoundItem::IsPlaying() const
{
  const sf::SoundSource* source = GetSource();
  return source != nullptr && source->getStatus() == sf::SoundSource::Playing;
}

bool TSFMLSoundItem::HasStopped() const
{
  const sf::SoundSource* source = GetSource();
  // False when there is no source, as in IsPlaying.
  return source != nullptr && source->getStatus() == sf::SoundSource::Stopped;
}
