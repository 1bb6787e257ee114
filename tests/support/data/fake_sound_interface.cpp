/*
 * Fakes the sound system's message handler: every request is stored in order, play and stop
 * requests change the set of playing paths, and the three question codes are answered from the
 * public settings. Describe turns the stored requests back into text lines for comparison.
 */
#include "support/data/fake_sound_interface.h"

#include <wx/string.h>

namespace
{

// Paths are taken in Unix form, so the playing set and the Describe lines use forward slashes on
// every platform.
std::string PathText(const TMessage& message)
{
  return message.path.GetFullPath(wxPATH_UNIX).utf8_string();
}

} // namespace

void TFakeSoundInterface::HandleSignal(const TMessage& request, TMessage& reply)
{
  // Zero marks an unanswered request; only an answered question sets the reply code to the
  // request's own code.
  reply.code = 0;
  fRequests.push_back(request);
  switch (request.code)
  {
  case MSG_SOUND_IS_PLAYING:
  case MSG_SOUND_GET_DISABLED:
  case MSG_SOUND_GET_SPEECH_VOLUME:
    if (!answers)
      return;
    reply.code = request.code;
    if (request.code == MSG_SOUND_IS_PLAYING)
      reply.int0 = IsPlaying(PathText(request)) ? 1 : 0;
    else if (request.code == MSG_SOUND_GET_DISABLED)
      reply.int0 = disabled ? 1 : 0;
    else
      reply.int0 = speechVolume;
    return;
  case MSG_SOUND_PLAY:
    // A play while disabled is still recorded, but starts nothing, so IsPlaying stays false for
    // that path.
    if (!disabled)
      fPlaying.insert(PathText(request));
    return;
  case MSG_SOUND_STOP:
    fPlaying.erase(PathText(request));
    return;
  default:
    return;
  }
}

std::vector<std::string> TFakeSoundInterface::Describe(bool skipQuestions) const
{
  std::vector<std::string> lines;
  for (const TMessage& request : fRequests)
  {
    const bool question = request.code == MSG_SOUND_IS_PLAYING || request.code == MSG_SOUND_GET_DISABLED ||
                          request.code == MSG_SOUND_GET_SPEECH_VOLUME;
    if (skipQuestions && question)
      continue;
    std::string line = std::to_string(request.code);
    const std::string path = PathText(request);
    if (!path.empty())
      line += " " + path;
    if (request.code == MSG_SOUND_PLAY)
      line += " " + std::to_string(request.int0) + " " + std::to_string(request.int1) + " " +
              std::to_string(request.int2) + " " + std::to_string(request.int3);
    lines.push_back(line);
  }
  return lines;
}
