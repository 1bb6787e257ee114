// The message record: a request to a message handler (master control, sound
// interface, font manager) and the handler's reply, without the sender
// knowing the handler's class.
#pragma once

#include <wx/filename.h>
#include <wx/string.h>

// Message codes in use.
enum TMessageCode
{
  MSG_LOADING_PROGRESS = 256,
  MSG_SOUND_IS_PLAYING = 4096,
  MSG_SOUND_GET_MUTED = 4097,
  MSG_SOUND_SET_MUTED = 4098,
  MSG_SOUND_GET_DISABLED = 4099,
  MSG_SOUND_GET_VOLUME_FIRST = 4100,
  MSG_SOUND_GET_SPEECH_VOLUME = 4101,
  MSG_SOUND_GET_VOLUME_LAST = 4103,
  MSG_SOUND_PLAY = 4104,
  MSG_SOUND_STOP = 4111,
  MSG_SOUND_FADE = 4112,
  MSG_UPDATE = 4113,
  MSG_PAINT_INTERFACES = 8193,
  MSG_PAINT_FRAME = 8194,
  MSG_DRAW_TEXT = 8195,
  MSG_DRAW_TEXT_LINES = 8196,
};

struct TMessage
{
  int code = 0;
  wxString text;
  wxFileName path;
  int int0 = -1;
  int int1 = -1;
  int int2 = -1;
  int int3 = -1;
};
