#include "mmedialib/sound_interface.h"

void TSoundInterface::HandleSignal(const TMessage& request, TMessage& reply)
{
  reply.code = 0;
  switch (request.code)
  {
  case MSG_SOUND_IS_PLAYING:
    reply.code = request.code;
    reply.int0 = IsPlaying(request.path.GetFullPath()) ? 1 : 0;
    break;
  case MSG_SOUND_GET_MUTED:
    reply.code = request.code;
    reply.int0 = fMuted ? 1 : 0;
    break;
  case MSG_SOUND_SET_MUTED:
    SetMuted(request.int0 != 0);
    break;
  case MSG_SOUND_GET_DISABLED:
    reply.code = request.code;
    reply.int0 = fDisabled ? 1 : 0;
    break;
  case 4100:
    reply.code = request.code;
    reply.int0 = fMusicVolume;
    break;
  case 4101:
    reply.code = request.code;
    reply.int0 = fSpeechVolume;
    break;
  case 4102:
    reply.code = request.code;
    reply.int0 = fMovieVolume;
    break;
  case 4103:
    reply.code = request.code;
    reply.int0 = fGlobalVolume;
    break;
  case MSG_SOUND_PLAY:
    PlaySound(request.path.GetFullPath(), request.int0, request.int1, request.int2 != 0, request.int3, true);
    break;
  case MSG_SOUND_STOP:
    Stop(request.path.GetFullPath());
    break;
  default:
    break;
  }
}

void TSoundInterface::Stop(const wxString&)
{
}

bool TSoundInterface::IsPlaying(const wxString&)
{
  return false;
}

bool TSoundInterface::PlaySound(const wxString&, int, int, bool, int, bool)
{
  return false;
}

void TSoundInterface::SetVolumes(int music, int sound, int speech, int movie, int global)
{
  auto store = [](int value, int& volume)
  {
    if (unsigned(value) <= 100)
      volume = value;
  };
  store(music, fMusicVolume);
  store(sound, fSoundVolume);
  store(speech, fSpeechVolume);
  store(movie, fMovieVolume);
  store(global, fGlobalVolume);
}

int TSoundInterface::ScaleVolume(int volume, int kind) const
{
  switch (kind)
  {
  case 0:
    return volume * fMusicVolume / 100;
  case 1:
  case 3:
    return volume * fSoundVolume / 100;
  case 2:
    return volume * fSpeechVolume / 100;
  case 4:
    return volume * fMovieVolume / 100;
  case 5:
    return volume * fGlobalVolume / 100;
  default:
    return 0;
  }
}
