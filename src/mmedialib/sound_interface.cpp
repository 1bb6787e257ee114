// The sound system's messages, volumes and background-music rules; the
// loaded sounds themselves are TSoundBase's.
#include "mmedialib/sound_interface.h"

#include <wx/filename.h>

wxString StripSoundSuffix(const wxString& path)
{
  const int hash = path.Find('#');
  return hash == wxNOT_FOUND ? path : path.Left(size_t(hash));
}

namespace
{

// The full path of a file, without its '#' suffix.
wxString SoundName(const wxString& path)
{
  return StripSoundSuffix(wxFileName(path).GetFullPath());
}

// The volume questions: 4100 music, 4101 speech, 4102 movie, 4103 global.
// No message asks for the sound volume.
constexpr int kAskMusicVolume = MSG_SOUND_GET_VOLUME_FIRST;
constexpr int kAskSpeechVolume = MSG_SOUND_GET_SPEECH_VOLUME;
constexpr int kAskMovieVolume = 4102;
constexpr int kAskGlobalVolume = MSG_SOUND_GET_VOLUME_LAST;

} // namespace

void TSoundInterface::HandleSignal(const TMessage& request, TMessage& reply)
{
  reply.code = 0;
  auto answer = [&](int value)
  {
    reply.code = request.code;
    reply.int0 = value;
  };
  switch (request.code)
  {
  case MSG_SOUND_IS_PLAYING:
    answer(IsPlaying(request.path.GetFullPath()) ? 1 : 0);
    break;
  case MSG_SOUND_GET_MUTED:
    answer(fMuted ? 1 : 0);
    break;
  case MSG_SOUND_SET_MUTED:
    SetMuted(request.int0 != 0);
    break;
  case MSG_SOUND_GET_DISABLED:
    answer(fDisabled ? 1 : 0);
    break;
  case kAskMusicVolume:
    answer(fMusicVolume);
    break;
  case kAskSpeechVolume:
    answer(fSpeechVolume);
    break;
  case kAskMovieVolume:
    answer(fMovieVolume);
    break;
  case kAskGlobalVolume:
    answer(fGlobalVolume);
    break;
  case MSG_SOUND_PLAY:
    PlaySound(request.path.GetFullPath(), request.int0, request.int1, request.int2 != 0, request.int3, true);
    break;
  case MSG_SOUND_STOP:
    Stop(request.path.GetFullPath());
    break;
  case MSG_SOUND_FADE:
    FadeStep(request.int0 != 0);
    break;
  default:
    break;
  }
}

bool TSoundInterface::LoadAndPlay(const wxString&, int, int, bool, bool, bool, int)
{
  return false;
}

bool TSoundInterface::PlaySound(const wxString& path, int volume, int balance, bool loop, int kind, bool fade)
{
  if (fDisabled)
    return false;
  if (kind != eSoundMusic)
    return LoadAndPlay(path, volume, balance, loop, kind == eSoundKept, false, kind);

  // The music counts as the same only while it is still loaded: after a
  // stop of all sounds, or when it failed to load, it starts again.
  const wxString name = SoundName(path);
  if (!fCurrentMusic.empty() && name == fCurrentMusic && HasItem(fCurrentMusic))
  {
    if (fade)
      MarkKept(fCurrentMusic);
    return false;
  }
  if (fade && !fCurrentMusic.empty())
    FadeOut(fCurrentMusic);
  fCurrentMusic = name;
  return LoadAndPlay(path, volume, balance, true, false, fade, eSoundMusic);
}

void TSoundInterface::StopMusic(bool fade)
{
  if (fCurrentMusic.empty())
    return;
  if (fade)
    FadeOut(fCurrentMusic);
  else
    Stop(fCurrentMusic);
  fCurrentMusic.clear();
}

void TSoundInterface::KeepMusic()
{
  if (!fCurrentMusic.empty())
    MarkKept(fCurrentMusic);
}

void TSoundInterface::KeepMusicIfCurrent(const wxString& path)
{
  if (!fCurrentMusic.empty() && SoundName(path) == fCurrentMusic)
    MarkKept(fCurrentMusic);
}

void TSoundInterface::SetVolumes(int music, int sound, int speech, int movie, int global)
{
  // A value that is not stored is not applied either: it goes on as -1.
  auto store = [](int& value, int& volume)
  {
    if (unsigned(value) <= 100)
      volume = value;
    else
      value = -1;
  };
  store(music, fMusicVolume);
  store(sound, fSoundVolume);
  store(speech, fSpeechVolume);
  store(movie, fMovieVolume);
  store(global, fGlobalVolume);
  ApplyVolumes(music, sound, speech, movie, global);
}

int TSoundInterface::ScaleVolume(int volume, int kind) const
{
  switch (kind)
  {
  case eSoundMusic:
    return volume * fMusicVolume / 100;
  case eSoundEffect:
  case eSoundKept:
    return volume * fSoundVolume / 100;
  case eSoundSpeech:
    return volume * fSpeechVolume / 100;
  case eSoundMovie:
    return volume * fMovieVolume / 100;
  case eSoundGlobal:
    return volume * fGlobalVolume / 100;
  default:
    return 0;
  }
}
