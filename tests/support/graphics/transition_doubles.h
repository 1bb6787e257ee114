// Doubles for screen-transition tests: a recording renderer whose frames
// take a fixed time on the fake clock, and message handlers (game control,
// sound system) whose messages are noted between the renderer's calls, so
// that a test reads one trace of everything a transition did, in order.
#pragma once

#include "files/signal_slot.h"
#include "platform/fake_clock.h"
#include "support/graphics/recording_graphics.h"

#include <string>
#include <utility>
#include <vector>

class TSteppingGraphics : public TRecordingGraphics
{
public:
  // Every EndFrame advances the clock by stepMs.
  TSteppingGraphics(TFakeClock& clock, int stepMs);

  void SetStep(int ms) { fStep = ms; }
  // Overrides what the render-target set-up decided.
  void SetRenderTarget(bool framebufferActive, const TRect& viewport);

  void EndFrame() override;

  // Notes a line after the calls recorded so far.
  void Note(const std::string& text) { fNotes.emplace_back(Calls().size(), text); }
  // The texts of the recorded calls with the notes at their places; the
  // page-texture calls are left out.
  std::vector<std::string> Trace() const;
  void ClearTrace();

private:
  TFakeClock& fClock;
  int fStep;
  std::vector<std::pair<size_t, std::string>> fNotes;
};

// Notes every request as "Name(code,int0)" in the renderer's trace and
// answers none.
class TTracingSlot : public TSignalSlot
{
public:
  TTracingSlot(const std::string& name, TSteppingGraphics& renderer)
    : fName(name)
    , fRenderer(renderer)
  {
  }
  void HandleSignal(const TMessage& request, TMessage& reply) override;

private:
  std::string fName;
  TSteppingGraphics& fRenderer;
};
