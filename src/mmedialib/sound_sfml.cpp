#include "mmedialib/sound_sfml.h"

#include "mmedialib/sfml_sound_item.h"
#include "platform/audio_library_log.h"

#include <SFML/Audio/Listener.hpp>
#include <SFML/System/Err.hpp>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <sstream>

using TLockHolder = std::lock_guard<std::recursive_mutex>;

TSoundSFML::TSoundSFML()
  : fBaseGlobalVolume(GetGlobalVolume())
  , fGlobalLevel(float(GetGlobalVolume() * fBaseGlobalVolume / 100))
{
  // Before the first sound opens the device: without a sound device the
  // audio library would print an error line for every try.
  QuietAudioLibraryLog();
}

TSoundSFML::~TSoundSFML()
{
  StopAll();
  fDeviceHold.reset();
}

bool TSoundSFML::OpenDevice()
{
  // The library reports a device it cannot open only on its error stream,
  // and then fails every later call (a streamed music retries them without
  // pause). Without a device the sound system turns itself off, as with
  // sounds disabled, and the game goes on silently.
  std::ostringstream errors;
  std::streambuf* previous = sf::err().rdbuf(errors.rdbuf());
  fDeviceHold = std::make_unique<sf::SoundBuffer>();
  sf::err().rdbuf(previous);
  if (errors.str().find("Failed to open the audio device") == std::string::npos)
    return true;
  wxLogWarning("No sound device could be opened. The game runs without sound.");
  SetDisabled(true);
  return false;
}

TSFMLSoundItem* TSoundSFML::FindReusableItem(const wxString& name)
{
  TLockHolder hold(fLock);
  for (const auto& item : fItems)
    if (item->stopped && !item->finished && item->name == name)
      return static_cast<TSFMLSoundItem*>(item.get());
  return nullptr;
}

bool TSoundSFML::LoadAndPlay(const wxString& path, int volume, int balance, bool loop, bool reuse,
                             bool waitForFade, int kind)
{
  TLockHolder hold(fLock);
  if (!fDeviceHold && !OpenDevice())
    return false;
  const wxString name = StripSoundSuffix(wxFileName(path).GetFullPath());
  TSFMLSoundItem* item = reuse ? FindReusableItem(name) : nullptr;
  std::unique_ptr<TSFMLSoundItem> created;
  if (item == nullptr)
  {
    created = std::make_unique<TSFMLSoundItem>();
    item = created.get();
  }
  item->paused = false;
  item->stopped = false;
  item->finished = false;
  item->keptLoaded = reuse;
  item->name = name;
  item->kind = kind;

  // A file that cannot be read has been named by the reader already; the
  // sound system reports every sound it cannot play all the same.
  if (created && !created->Load(path, kind))
  {
    wxLogError("Failed to open soundfile '%s'. Audio format is probably not supported or file is corrupt.",
               name);
    return false;
  }
  if (!item->HasSource())
    return false;

  item->SetLoop(loop);
  item->SetPan(0.0f);
  ApplyItemVolume(item, volume, balance, kind);
  item->Rewind();
  if (waitForFade)
  {
    item->fadeState = eFadeStateWaiting;
    item->Silence();
  }
  else
  {
    item->fadeState = eFadeStateNone;
    if (fMuted)
      item->Silence();
    else
      item->ApplyVolume();
    item->Play();
  }
  if (created)
    fItems.push_back(std::move(created));
  return true;
}

void TSoundSFML::ApplyItemVolume(TSoundItem* item, int volume, int balance, int kind)
{
  if (item == nullptr)
    return;
  TLockHolder hold(fLock);
  volume = std::clamp(volume, 0, 100);
  balance = std::clamp(balance, -100, 100);
  item->volume = volume;
  item->effectiveVolume = float(ScaleVolume(volume, kind));
  item->balance = float(balance) / 100.0f;
  auto* sfmlItem = static_cast<TSFMLSoundItem*>(item);
  if (fMuted)
    sfmlItem->Silence();
  else
    sfmlItem->ApplyVolume();
  sfmlItem->SetPan(item->balance);
}

void TSoundSFML::ApplyVolumes(int music, int sound, int speech, int movie, int global)
{
  (void)movie; // read by the movie player when a movie starts
  TLockHolder hold(fLock);
  for (const auto& item : fItems)
  {
    int groupVolume = -1;
    if (item->kind == eSoundMusic)
      groupVolume = music;
    else if (item->kind == eSoundEffect || item->kind == eSoundKept)
      groupVolume = sound;
    else if (item->kind == eSoundSpeech)
      groupVolume = speech;
    if (groupVolume == -1)
      continue;
    item->effectiveVolume = float(groupVolume * item->volume / 100);
    if (!fMuted)
      item->ApplyVolume();
  }
  if (global != -1)
    fGlobalLevel = float(global * fBaseGlobalVolume / 100);
  if (!fMuted)
    sf::Listener::setGlobalVolume(fGlobalLevel);
}

void TSoundSFML::Update()
{
  TLockHolder hold(fLock);
  DeleteFinishedItems();
  CollectFinishedItems();
}

void TSoundSFML::DeleteFinishedItems()
{
  TLockHolder hold(fLock);
  std::erase_if(fItems, [](const auto& item) { return item->finished; });
}

void TSoundSFML::CollectFinishedItems()
{
  TLockHolder hold(fLock);
  for (const auto& item : fItems)
    if (!item->keptLoaded && !item->paused && item->fadeState != eFadeStateWaiting && item->HasStopped())
      item->finished = true;
}
