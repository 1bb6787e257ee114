/*
 * Each request is recorded and the reply code stays zero.
 */
#include "support/data/recording_message_handler.h"

void TRecordingMessageHandler::HandleSignal(const TMessage& request, TMessage& reply)
{
  reply.code = 0;
  fRequests.push_back(request);
}
