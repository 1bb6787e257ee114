// The stepping renderer and the tracing message handlers.
#include "support/graphics/transition_doubles.h"

// Keeps a reference to the clock, so the clock must outlive this renderer.
TSteppingGraphics::TSteppingGraphics(TFakeClock& clock, int stepMs)
  : fClock(clock)
  , fStep(stepMs)
{
}

void TSteppingGraphics::SetRenderTarget(bool framebufferActive, const TRect& viewport)
{
  fFramebufferActive = framebufferActive;
  fViewport = viewport;
}

void TSteppingGraphics::EndFrame()
{
  TRecordingGraphics::EndFrame();
  // The frame is recorded before the clock moves, so code that reads the clock after EndFrame sees
  // the step: with stepMs 16, three frames advance it by 48 ms.
  fClock.Advance(fStep);
}

std::vector<std::string> TSteppingGraphics::Trace() const
{
  const std::vector<std::string> calls = Texts();
  std::vector<std::string> trace;
  size_t note = 0;
  // Runs one index past the last call so that notes made after the final call, stored at index
  // calls.size(), still come out.
  for (size_t i = 0; i <= calls.size(); ++i)
  {
    // Note stored the call count at its time, so a note goes in front of the call that came after
    // it; several notes at one index keep their order.
    for (; note < fNotes.size() && fNotes[note].first == i; ++note)
      trace.push_back(fNotes[note].second);
    if (i < calls.size() && Calls()[i].name.find("PageTexture") == std::string::npos)
      trace.push_back(calls[i]);
  }
  return trace;
}

void TSteppingGraphics::ClearTrace()
{
  ClearCalls();
  fNotes.clear();
}

void TTracingSlot::HandleSignal(const TMessage& request, TMessage& reply)
{
  // Code 0 in the reply is the only answer given.
  reply.code = 0;
  fRenderer.Note(fName + "(" + std::to_string(request.code) + "," + std::to_string(request.int0) + ")");
}
