// A fixture for tests that run the sample game frame by frame on the fake
// clock: a copy of the game, a game control whose sound system records what
// it is asked, the recording renderer and the game's scripting.
#pragma once

#include "app/h_game_control.h"
#include "platform/fake_clock.h"
#include "support/app/sample_game_copy.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class TGCharacter;

class TSampleGameTest : public testing::Test
{
protected:
  struct TControl : THGameControl
  {
    TControl() { ReplaceSound(sound = new TRecordingSound()); }
    TRecordingSound* sound;
  };

  // Runs frames until the condition holds; false when it did not within
  // the game time.
  bool RunUntil(const std::function<bool()>& condition, int maxMs = 30000)
  {
    return RunSampleFramesUntil(control, clock, condition, maxMs);
  }

  TFakeClock clock;
  TRecordingGraphics graphics;
  TSampleGameCopy game;
  TControl control;
  // Made after the control and so ended before it.
  std::unique_ptr<TSampleScripting> scripting;
  TGCharacter* hero = nullptr;
};
