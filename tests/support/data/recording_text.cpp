/*
 * The running flag is read before the base Stop runs.
 */
#include "support/data/recording_text.h"

#include "data/field_ids.h"

void TRecordingText::Stop()
{
  stops.push_back(GetBool(ActiveTextRunning));
  TSText::Stop();
}
