// Base of objects that take numbered requests through one operation.
#pragma once

#include "files/message.h"

class TSignalSlot
{
public:
  virtual ~TSignalSlot() = default;

  // The handler sets reply.code to 0 first; when it answers it sets
  // reply.code to request.code and puts the answer into reply.int0.
  virtual void HandleSignal(const TMessage& request, TMessage& reply) = 0;
};
