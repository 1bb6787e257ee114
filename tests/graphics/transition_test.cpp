// Screen transitions with the fake clock: every frame takes 500 ms of a
// 1000 ms transition, so each kind runs two steps, the second at half the
// duration. The trace holds the renderer's calls and the messages to the
// game control ("Game") and the sound system ("Sound") in order.
#include "graphics/graphics_interface.h"
#include "graphics/transition.h"

#include "graphics/sprite_texture.h"
#include "support/graphics/transition_doubles.h"

#include <gtest/gtest.h>

#include <cctype>

namespace
{

using TLines = std::vector<std::string>;

const std::string B = "BeginFrame()";
const std::string E = "EndFrame()";
const std::string UPDATE = "Game(4113,0)";
const std::string PAINT = "Game(8194,0)";
const std::string PANELS = "Game(8193,0)";
const std::string FADE = "Sound(4112,0)";
const TLines END{"Sound(4112,1)", "FreeTextureSet(#1)", "FreeTextureSet(#2)"};

TLines operator+(TLines a, const TLines& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string Black(const std::string& rect, const std::string& alpha = "1")
{
  return "FillRect(" + rect + ",0x000000," + alpha + ")";
}

// A picture of the full screen into the destination.
std::string Picture(int serial, const std::string& destination, const std::string& alpha = "1")
{
  return "DrawTextureSet(#" + std::to_string(serial) + ",(0,0,1024,768)," + destination + "," + alpha +
         ",0xffffff)";
}

std::string Mask(const std::string& square)
{
  return "DrawTextureSet(#3,(0,0,256,256)," + square + ",1,0xffffff)";
}

const std::string MASK_MADE = "CreateTextureSet(#3,256,256,4,1024,1,1)";
const std::string MASK_FREED = "FreeTextureSet(#3)";
const std::string FULL = "(0,0,1024,768)";

class TransitionTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TRect viewport;
    ASSERT_TRUE(fRenderer.Init(1024, 768, 1024, 768, viewport));
  }

  // Two captured pictures, #1 and #2, then the trace starts.
  void MakePictures()
  {
    const std::vector<uint8_t> pixels(4 * 4 * 3, 0x80);
    ASSERT_TRUE(fRenderer.CreateTextureSet(fOld, pixels.data(), 4, 4, 3, 12, false));
    ASSERT_TRUE(fRenderer.CreateTextureSet(fNew, pixels.data(), 4, 4, 3, 12, false));
    fFirstSerial = fRenderer.Serial(fOld);
    fRenderer.ClearTrace();
  }

  // The trace with the textures numbered from the old picture on: #1 the
  // old, #2 the new picture, #3 the next texture made.
  TLines Trace() const
  {
    TLines trace = fRenderer.Trace();
    for (std::string& line : trace)
    {
      for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1))
      {
        size_t end = at + 1;
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
          ++end;
        const int serial = std::stoi(line.substr(at + 1, end - at - 1));
        line.replace(at + 1, end - at - 1, std::to_string(serial - fFirstSerial + 1));
      }
    }
    return trace;
  }

  TLines Run(int kind, int duration = 1000)
  {
    MakePictures();
    fRenderer.DoTransition(kind, duration, fOld, fNew, &fSound, &fGame);
    EXPECT_EQ(fRenderer.LiveTextureCount(), 0) << "kind " << kind;
    return Trace();
  }

  TFakeClock fClock;
  TSteppingGraphics fRenderer{fClock, 500};
  TTracingSlot fGame{"Game", fRenderer};
  TTracingSlot fSound{"Sound", fRenderer};
  TSpriteTexture* fOld = nullptr;
  TSpriteTexture* fNew = nullptr;
  int fFirstSerial = 1;
};

} // namespace

TEST_F(TransitionTest, EveryKindStepByStep)
{
  struct TCase
  {
    int kind;
    TLines trace;
  };
  const std::vector<TCase> cases{
      // Fade in: an empty frame, then the live game under black going from
      // opaque to clear.
      {1, TLines{B, E} + TLines{B, UPDATE, PAINT, Black(FULL), E} +
              TLines{B, UPDATE, PAINT, Black(FULL, "0.5"), E} + END},
      // Fade out: black coming up over the live game, then an empty frame.
      {2, TLines{B, UPDATE, PAINT, Black(FULL, "0"), E} + TLines{B, UPDATE, PAINT, Black(FULL, "0.5"), E} +
              TLines{B, E} + END},
      // Cross-fade: the new picture over the old one, the sound fade in step.
      {4, TLines{B, Picture(1, FULL), Picture(2, FULL, "0"), FADE, E} +
              TLines{B, Picture(1, FULL), Picture(2, FULL, "0.5"), FADE, E} + END},
      // Push to the left: at half the duration the old picture at -512, the
      // new one at 512, live panels on top.
      {5, TLines{B, Picture(1, "(0,0,1024,768)"), Picture(2, "(1024,0,1024,768)"), PANELS, FADE, E} +
              TLines{B, Picture(1, "(-512,0,1024,768)"), Picture(2, "(512,0,1024,768)"), PANELS, FADE, E} +
              END},
      {6, TLines{B, Picture(1, "(0,0,1024,768)"), Picture(2, "(-1024,0,1024,768)"), PANELS, FADE, E} +
              TLines{B, Picture(1, "(512,0,1024,768)"), Picture(2, "(-512,0,1024,768)"), PANELS, FADE, E} +
              END},
      // Iris closing: from the largest square, trunc(1024 x 1.2) = 1228
      // centred on (512, 384), which leaves no black, to 614 at half the
      // duration; then an empty frame.
      {8, TLines{MASK_MADE} + TLines{B, UPDATE, PAINT, Mask("(-102,-230,1228,1228)"), E} +
              TLines{B, UPDATE, PAINT, Mask("(205,77,614,614)"), Black("(0,0,1024,77)"),
                     Black("(0,690,1024,78)"), Black("(0,0,205,768)"), Black("(818,0,206,768)"), E} +
              TLines{B, E, MASK_FREED} + END},
      // Iris opening: from nothing (all black) to 614 at half the duration.
      {9, TLines{MASK_MADE} +
              TLines{B, UPDATE, PAINT, Mask("(512,384,0,0)"), Black("(0,0,1024,384)"),
                     Black("(0,383,1024,385)"), Black("(0,0,512,768)"), Black("(511,0,513,768)"), E} +
              TLines{B, UPDATE, PAINT, Mask("(205,77,614,614)"), Black("(0,0,1024,77)"),
                     Black("(0,690,1024,78)"), Black("(0,0,205,768)"), Black("(818,0,206,768)"), E} +
              TLines{MASK_FREED} + END},
      // Kinds 3 and 7 are composed by the scene change: passed directly they
      // draw nothing, but end the sound fade and free the pictures.
      {3, END},
      {7, END},
      {0, END},
      {10, END},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Run(c.kind), c.trace) << "kind " << c.kind;
}

TEST_F(TransitionTest, DurationBelowOneMillisecondRunsOneStep)
{
  // The scene change may pass half of a duration of 0 or 1 from the game
  // data; the effects divide by the duration.
  for (int duration : {0, -20, 1})
  {
    const TLines push =
        TLines{B, Picture(1, "(0,0,1024,768)"), Picture(2, "(1024,0,1024,768)"), PANELS, FADE, E} + END;
    EXPECT_EQ(Run(5, duration), push) << duration;
    const TLines fadeIn = TLines{B, E, B, UPDATE, PAINT, Black(FULL), E} + END;
    EXPECT_EQ(Run(1, duration), fadeIn) << duration;
  }
}

TEST_F(TransitionTest, StepsFollowTheClockUntilTheDurationHasPassed)
{
  // Frames of 300 ms: steps at 0, 300, 600 and 900 ms of 1000.
  fRenderer.SetStep(300);
  MakePictures();
  fRenderer.DoTransition(2, 1000, fOld, fNew, &fSound, &fGame);
  EXPECT_EQ(fRenderer.Texts("FillRect"),
            (TLines{Black(FULL, "0"), Black(FULL, "0.3"), Black(FULL, "0.6"), Black(FULL, "0.9")}));
  // Frames longer than the duration: one step.
  fRenderer.SetStep(5000);
  MakePictures();
  fRenderer.DoTransition(4, 1000, fOld, fNew, &fSound, &fGame);
  EXPECT_EQ(fRenderer.Count("BeginFrame"), 1);
}

TEST_F(TransitionTest, PicturesComeFromTheCaptureArea)
{
  // Without the off-screen framebuffer a capture is the viewport's size.
  fRenderer.SetRenderTarget(false, {100, 20, 800, 600});
  MakePictures();
  fRenderer.DoTransition(4, 1000, fOld, fNew, nullptr, nullptr);
  EXPECT_EQ(Trace()[1], "DrawTextureSet(#1,(0,0,800,600),(0,0,1024,768),1,0xffffff)");
  fRenderer.SetRenderTarget(true, {100, 20, 800, 600});
  MakePictures();
  fRenderer.DoTransition(4, 1000, fOld, fNew, nullptr, nullptr);
  EXPECT_EQ(Trace()[1], "DrawTextureSet(#1,(0,0,1024,768),(0,0,1024,768),1,0xffffff)");
}

TEST_F(TransitionTest, WithoutHandlersOrPictures)
{
  // No sound system and no game control: nothing is sent, the pictures are
  // still freed.
  MakePictures();
  fRenderer.DoTransition(1, 1000, fOld, fNew, nullptr, nullptr);
  EXPECT_EQ(Trace(), (TLines{B, E, B, Black(FULL), E, B, Black(FULL, "0.5"), E, "FreeTextureSet(#1)",
                             "FreeTextureSet(#2)"}));
  // No pictures: the push draws nothing of them and frees nothing.
  fRenderer.ClearTrace();
  fRenderer.DoTransition(5, 1000, nullptr, nullptr, &fSound, &fGame);
  EXPECT_EQ(Trace(), (TLines{B, PANELS, FADE, E, B, PANELS, FADE, E, "Sound(4112,1)"}));
}

TEST_F(TransitionTest, IrisWithoutMaskTextureDrawsNothing)
{
  // The mask needs a page of its own, which cannot be made.
  MakePictures();
  fRenderer.FailPageTextures(1);
  fRenderer.DoTransition(9, 1000, fOld, fNew, &fSound, &fGame);
  const TLines expected = TLines{MASK_MADE, MASK_FREED} + END;
  EXPECT_EQ(Trace(), expected);
  EXPECT_EQ(fRenderer.LiveTextureCount(), 0);
}

TEST(IrisMask, BlackSquareWithATransparentDisc)
{
  const std::vector<uint8_t> mask = MakeIrisMask();
  ASSERT_EQ(mask.size(), size_t(256 * 256 * 4));
  auto alpha = [&](int column, int row) { return int(mask[(size_t(row) * 256 + size_t(column)) * 4 + 3]); };
  // The disc reaches 127 pixels from (127, 127), not including the rim.
  EXPECT_EQ(alpha(127, 127), 0);
  EXPECT_EQ(alpha(1, 127), 0);
  EXPECT_EQ(alpha(0, 127), 255);
  EXPECT_EQ(alpha(127, 0), 255);
  EXPECT_EQ(alpha(127, 253), 0);
  EXPECT_EQ(alpha(127, 254), 255);
  EXPECT_EQ(alpha(0, 0), 255);
  EXPECT_EQ(alpha(255, 255), 255);
  // dx = dy = 90 gives 16200, outside; dx = dy = 89 gives 15842, inside.
  EXPECT_EQ(alpha(37, 37), 255);
  EXPECT_EQ(alpha(38, 38), 0);
  int transparent = 0;
  for (size_t i = 0; i < mask.size(); i += 4)
  {
    EXPECT_EQ(mask[i] | mask[i + 1] | mask[i + 2], 0);
    transparent += mask[i + 3] == 0;
  }
  // The lattice points strictly inside a circle of radius 127.
  int inside = 0;
  for (int dx = -128; dx <= 127; ++dx)
    for (int dy = -128; dy <= 127; ++dy)
      inside += dx * dx + dy * dy < 127 * 127;
  EXPECT_EQ(transparent, inside);
}
