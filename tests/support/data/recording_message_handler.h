// A message handler for tests: it records every request it receives and
// answers none, as the master control does for the loading progress.
#pragma once

#include "files/signal_slot.h"

#include <vector>

class TRecordingMessageHandler : public TSignalSlot
{
public:
  void HandleSignal(const TMessage& request, TMessage& reply) override;

  const std::vector<TMessage>& GetRequests() const { return fRequests; }
  void Clear() { fRequests.clear(); }

private:
  std::vector<TMessage> fRequests;
};
