// Screen transitions on the OpenGL renderer (Xvfb): a push between two
// captured screens and an iris over the live game, each stopped at half
// its duration by a game control that takes 500 ms of the fake clock per
// frame; the last frame is read back in game pixels.
#include "graphics/graphics_ogl.h"
#include "graphics/transition.h"

#include "files/signal_slot.h"
#include "graphics/picture_io.h"
#include "platform/fake_clock.h"
#include "support/graphics/gl_window.h"
#include "support/graphics/ogl_test_support.h"

#include <gtest/gtest.h>

namespace
{

constexpr int TRANSITION_RED = 0x0000FF;
constexpr int TRANSITION_GREEN = 0x00FF00;
constexpr int TRANSITION_BLUE = 0xFF0000;
constexpr int BLACK = 0;

// The game control: each frame it is asked for takes 500 ms; painting the
// frame fills the screen green (the live game).
class TSlowGame : public TSignalSlot
{
public:
  TSlowGame(TFakeClock& clock, TGraphicsInterface& renderer)
    : fClock(clock)
    , fRenderer(renderer)
  {
  }

  void HandleSignal(const TMessage& request, TMessage& reply) override
  {
    reply.code = 0;
    if (request.code == MSG_PAINT_FRAME)
      fRenderer.FillRect({0, 0, fRenderer.GetRenderWidth(), fRenderer.GetRenderHeight()}, TRANSITION_GREEN,
                         1.0f);
    if (request.code == MSG_PAINT_FRAME || request.code == MSG_PAINT_INTERFACES)
      fClock.Advance(500);
  }

private:
  TFakeClock& fClock;
  TGraphicsInterface& fRenderer;
};

class OglTransition : public ::testing::Test
{
protected:
  void SetUp() override { REQUIRE_GL_WINDOW(); }

  static TSpriteTexture* CaptureFilled(TGraphicsOGL& renderer, int color)
  {
    renderer.BeginFrame();
    renderer.FillRect({0, 0, renderer.GetRenderWidth(), renderer.GetRenderHeight()}, color, 1.0f);
    renderer.EndFrame();
    TSpriteTexture* texture = nullptr;
    EXPECT_TRUE(renderer.CaptureScreenToTextureSet(texture));
    return texture;
  }

  static int Color(const TPictureMEM& frame, int x, int y) { return frame.GetPixelColor({x, y}, 1.0f); }
};

} // namespace

TEST_F(OglTransition, PushAndIrisAtHalfTheDuration)
{
  // The game's size is the window's: frames are drawn straight into it.
  TOglTestSettings settings;
  settings.swap = false;
  auto renderer = MakeTestRenderer(settings);
  ASSERT_TRUE(renderer);
  ASSERT_FALSE(renderer->IsFramebufferActive());
  TFakeClock clock;
  TSlowGame game(clock, *renderer);

  // Push to the left: the old screen's right half on the left, the new
  // screen's left half on the right.
  TSpriteTexture* before = CaptureFilled(*renderer, TRANSITION_RED);
  TSpriteTexture* after = CaptureFilled(*renderer, TRANSITION_BLUE);
  renderer->DoTransition(eTransitionPushLeft, 1000, before, after, nullptr, &game);
  TPictureIO frame;
  ASSERT_TRUE(renderer->CaptureScreenTo(frame));
  EXPECT_EQ(Color(frame, 10, 384), TRANSITION_RED);
  EXPECT_EQ(Color(frame, 505, 10), TRANSITION_RED);
  EXPECT_EQ(Color(frame, 518, 760), TRANSITION_BLUE);
  EXPECT_EQ(Color(frame, 1013, 384), TRANSITION_BLUE);
  // Both pictures were freed: their pages are free again.
  for (int i = 0; i < renderer->GetTexturePageCount(); ++i)
    EXPECT_TRUE(renderer->GetTexturePage(i)->IsFree()) << "page " << i;

  // The iris opens over the live game: a disc of about 307 pixels' radius
  // around (512, 384) at half the duration, black around it.
  renderer->DoTransition(eTransitionIrisOpen, 1000, nullptr, nullptr, nullptr, &game);
  ASSERT_TRUE(renderer->CaptureScreenTo(frame));
  EXPECT_EQ(Color(frame, 512, 384), TRANSITION_GREEN);
  EXPECT_EQ(Color(frame, 512, 100), TRANSITION_GREEN);
  EXPECT_EQ(Color(frame, 250, 384), TRANSITION_GREEN);
  EXPECT_EQ(Color(frame, 512, 60), BLACK);
  EXPECT_EQ(Color(frame, 215, 87), BLACK);
  EXPECT_EQ(Color(frame, 0, 0), BLACK);
  EXPECT_EQ(Color(frame, 1023, 767), BLACK);
  EXPECT_EQ(Color(frame, 900, 384), BLACK);
}

TEST_F(OglTransition, PushThroughTheOffScreenFramebuffer)
{
  // A 640 x 360 game in the window: frames go through the framebuffer,
  // rendered into a texture or blitted, and each capture right after a
  // frame reads that frame.
  for (bool withTexture : {true, false})
  {
    SCOPED_TRACE(withTexture);
    TOglTestSettings settings;
    settings.renderWidth = 640;
    settings.renderHeight = 360;
    settings.framebufferWithTexture = withTexture;
    settings.swap = false;
    auto renderer = MakeTestRenderer(settings);
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(renderer->IsFramebufferActive());
    TFakeClock clock;
    TSlowGame game(clock, *renderer);
    for (int round = 0; round < 5; ++round)
    {
      TSpriteTexture* before = CaptureFilled(*renderer, TRANSITION_RED);
      TSpriteTexture* after = CaptureFilled(*renderer, TRANSITION_BLUE);
      renderer->DoTransition(eTransitionPushLeft, 1000, before, after, nullptr, &game);
      TPictureIO frame;
      ASSERT_TRUE(renderer->CaptureScreenTo(frame));
      ASSERT_EQ(frame.GetWidth(), 640);
      EXPECT_EQ(Color(frame, 10, 180), TRANSITION_RED);
      EXPECT_EQ(Color(frame, 310, 10), TRANSITION_RED);
      EXPECT_EQ(Color(frame, 330, 350), TRANSITION_BLUE);
      EXPECT_EQ(Color(frame, 630, 180), TRANSITION_BLUE);
    }
  }
}
