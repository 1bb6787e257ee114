// A stand-in for the sound system's message handler in tests: it records
// every request in order and answers the questions of the active texts
// from its settings (sounds disabled, speech volume, which paths play).
// A play request makes its path play until the test stops it or a stop
// request comes.
#pragma once

#include "files/signal_slot.h"

#include <set>
#include <string>
#include <vector>

class TFakeSoundInterface : public TSignalSlot
{
public:
  void HandleSignal(const TMessage& request, TMessage& reply) override;

  // Settings of the answers.
  bool disabled = false;
  int speechVolume = 80;
  // When unset, the handler answers nothing (the reply code stays 0).
  bool answers = true;

  // The path as the requests carry it (full path, forward slashes).
  bool IsPlaying(const std::string& path) const { return fPlaying.count(path) != 0; }
  // Ends the playing of a path, as the end of a sound file would.
  void Finish(const std::string& path) { fPlaying.erase(path); }

  const std::vector<TMessage>& GetRequests() const { return fRequests; }
  // The requests as lines "code" or "code path" or, for a play request,
  // "4104 path volume balance loop kind", in order; with skipQuestions the
  // questions (4096, 4099, 4101) are left out.
  std::vector<std::string> Describe(bool skipQuestions = false) const;
  void Clear() { fRequests.clear(); }

private:
  std::vector<TMessage> fRequests;
  std::set<std::string> fPlaying;
};
