// Particle systems drawn by the OpenGL renderer under a real GL context:
// where a particle lands on screen, the blend function of each blend mode,
// the frame aspect taken from the texture page, streaks, the cross-fade of
// layout 3, and layout 3 on a driver without multitexturing (a child process
// whose Mesa hides it), which stops the system's drawing.
#include "graphics/graphics_ogl.h"

#include "graphics/particle_system.h"
#include "graphics/picture_io.h"
#include "graphics/sprite_texture.h"
#include "support/graphics/gl_window.h"
#include "support/graphics/ogl_test_support.h"
#include "support/graphics/picture_fixtures.h"
#include "support/test_paths.h"
#include "support/test_skip.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int W = kTestWindowWidth;
constexpr int H = kTestWindowHeight;
constexpr float UNITS_PER_PIXEL = 4.0f / float(H);

// An emitter of one particle that stays where it is emitted: at the pixel
// (x, y), half size halfSize pixels, of one colour (0xBBGGRR), living for
// ever.
std::unique_ptr<TParticleEmitter> StillEmitter(int layout, int blendMode, float x, float y, float halfSize,
                                               uint32_t color)
{
  auto emitter = std::make_unique<TParticleEmitter>();
  emitter->Init(1, layout);
  emitter->SetPointSource({x, y, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f);
  emitter->fEmissionRate = 1.0f;
  emitter->fSpeedMinimum = emitter->fSpeedMaximum = 0.0f;
  emitter->fSizeMinimum = emitter->fSizeMaximum = halfSize * UNITS_PER_PIXEL;
  emitter->fLifeMinimum = emitter->fLifeMaximum = 100000;
  emitter->fColorA = emitter->fColorB = color;
  emitter->fColorCurveCount = 0;
  emitter->fBlendMode = blendMode;
  emitter->fForceVector = {0.0f, 0.0f, 0.0f};
  return emitter;
}

// The bounding box of the window pixels that differ from the background.
struct TBox
{
  int x0 = W, y0 = H, x1 = -1, y1 = -1;
  bool Empty() const { return x1 < x0; }
  float CenterX() const { return float(x0 + x1 + 1) / 2.0f; }
  float CenterY() const { return float(y0 + y1 + 1) / 2.0f; }
};

TBox LitBox(int background = 0)
{
  const std::vector<uint8_t> rgb = ReadWindowRGB(0, 0, W, H);
  TBox box;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
    {
      const uint8_t* p = &rgb[(size_t(y) * W + x) * 3];
      if ((p[0] | p[1] << 8 | p[2] << 16) != background)
      {
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x);
        box.y1 = std::max(box.y1, y);
      }
    }
  return box;
}

int Channel(int color, int shift)
{
  return (color >> shift) & 0xFF;
}

class OglParticles : public ::testing::Test
{
protected:
  void SetUp() override
  {
    REQUIRE_GL_WINDOW();
    TOglTestSettings settings;
    settings.swap = false;
    fRenderer = MakeTestRenderer(settings);
    ASSERT_TRUE(fRenderer);
  }

  // A sprite sheet of two 32 x 16 frames side by side, loaded as a particle
  // texture (exact tiles: one page of the picture's size).
  std::unique_ptr<TPictureIO> SheetPicture(const std::string& left, const std::string& right)
  {
    const std::string path = fTemp.File("sheet.png");
    const std::string command = "convert -size 32x16 xc:'" + left + "' \\( -size 32x16 xc:'" + right +
                                "' \\) +append PNG32:" + ShellQuote(path);
    if (!RunShell(command))
      return nullptr;
    auto picture = std::make_unique<TPictureIO>();
    if (!picture->LoadSprite(wxFileName(path)) || !picture->GetTexture())
      return nullptr;
    return picture;
  }

  // Draws the system over a background of one colour and ends the frame
  // (the picture stays in the back buffer); returns the system's result.
  bool DrawFrame(TParticleSystem& system, int background = 0)
  {
    system.SetViewSize(W, H);
    fRenderer->BeginFrame();
    fRenderer->FillRect({0, 0, W, H}, background, 1.0f);
    const bool drawn = fRenderer->DrawParticleSystem(&system, false);
    fRenderer->EndFrame();
    return drawn;
  }

  TTempDir fTemp;
  std::unique_ptr<TGraphicsOGL> fRenderer;
};

TEST_F(OglParticles, AParticleLandsOnItsPixelShiftedByTheOffset)
{
  struct TCase
  {
    float offsetX, offsetY;
    float expectedX, expectedY;
  };
  for (const TCase& c : {TCase{0, 0, 300, 200}, TCase{40, 30, 260, 230}})
  {
    TParticleSystem system;
    system.AddEmitter(StillEmitter(1, 1, 300.0f, 200.0f, 8.0f, 0xFFFFFF));
    system.SetViewSize(W, H);
    system.Update();
    system.SetOffset(c.offsetX, c.offsetY);
    ASSERT_TRUE(DrawFrame(system));
    const TBox box = LitBox();
    ASSERT_FALSE(box.Empty());
    EXPECT_NEAR(box.CenterX(), c.expectedX, 1.0f);
    EXPECT_NEAR(box.CenterY(), c.expectedY, 1.0f);
    EXPECT_NEAR(box.x1 - box.x0 + 1, 16, 1);
    EXPECT_NEAR(box.y1 - box.y0 + 1, 16, 1);
    // Back to the 2D projection, with everything else's blend function.
    EXPECT_EQ(fRenderer->GetCurrentProjection(), TGraphicsOGL::PROJECTION_2D);
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);
  }
}

TEST_F(OglParticles, BlendModesSetTheirBlendFunctions)
{
  const int background = 0x404040;
  const int color = 0x206080;
  auto screen = [](int src, int dst) { return int(src * (1.0f - dst / 255.0f) + dst + 0.5f); };
  struct TCase
  {
    int mode;
    GLint source, destination;
    int expected;
  };
  const TCase cases[] = {
      {0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, color},
      {1, GL_ONE, GL_ONE, 0x60A0C0},
      {2, GL_ONE_MINUS_DST_COLOR, GL_ONE,
       screen(0x80, 0x40) | screen(0x60, 0x40) << 8 | screen(0x20, 0x40) << 16},
      // Any other value blends as mode 0.
      {7, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, color},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.mode);
    auto emitter = StillEmitter(1, c.mode, 500.0f, 400.0f, 10.0f, uint32_t(color));
    bool textured = true;
    ASSERT_TRUE(fRenderer->ApplyEmitterState(emitter.get(), nullptr, textured));
    EXPECT_FALSE(textured);
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, c.source);
    EXPECT_EQ(destination, c.destination);
    fRenderer->ResetTextureUnits();

    TParticleSystem system;
    system.AddEmitter(std::move(emitter));
    system.SetViewSize(W, H);
    system.Update();
    ASSERT_TRUE(DrawFrame(system, background));
    const int drawn = WindowColor(500, 400);
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(Channel(drawn, shift), Channel(c.expected, shift), 2) << std::hex << drawn;
    EXPECT_EQ(WindowColor(100, 100), background);
  }
}

TEST_F(OglParticles, QuadsShowTheirFrameWithTheFrameAspectOfThePage)
{
  auto picture = SheetPicture("red", "lime");
  ASSERT_TRUE(picture);
  // Frame 0 only; frames of 32 x 16 make quads twice as wide as high.
  auto emitter = StillEmitter(1, 0, 400.0f, 300.0f, 20.0f, 0xFFFFFF);
  emitter->fColumns = 2;
  emitter->fLastFrame = 0;
  TParticleSystem system;
  system.AddEmitter(std::move(emitter), std::move(picture));
  system.SetViewSize(W, H);
  system.Update();
  ASSERT_TRUE(DrawFrame(system));
  EXPECT_FLOAT_EQ(system.GetEmitter(0)->fFrameAspect, 2.0f);
  const TBox box = LitBox();
  ASSERT_FALSE(box.Empty());
  EXPECT_NEAR(box.x1 - box.x0 + 1, 40, 1);
  EXPECT_NEAR(box.y1 - box.y0 + 1, 20, 1);
  EXPECT_EQ(WindowColor(400, 300), 0x0000FF);

  // Texturing is back on for everything else: a picture drawn next shows.
  GLboolean texturing = GL_FALSE;
  glGetBooleanv(GL_TEXTURE_2D, &texturing);
  EXPECT_TRUE(texturing);
}

TEST_F(OglParticles, StreaksRunFromThePreviousToTheCurrentPosition)
{
  auto emitter = StillEmitter(2, 1, 200.0f, 100.0f, 1.0f, 0xFFFFFF);
  emitter->SetPointSource({200.0f, 100.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f);
  emitter->fSpeedMinimum = emitter->fSpeedMaximum = 40.0f * UNITS_PER_PIXEL;
  emitter->fDamping = 1.0f;
  TParticleSystem system;
  system.AddEmitter(std::move(emitter));
  system.SetViewSize(W, H);
  system.Update(); // emitted at (200, 100)
  system.Update(); // moved 40 pixels to the right
  ASSERT_TRUE(DrawFrame(system));
  const TBox box = LitBox();
  ASSERT_FALSE(box.Empty());
  EXPECT_NEAR(box.x0, 200, 1);
  EXPECT_NEAR(box.x1, 240, 1);
  EXPECT_NEAR(box.CenterY(), 100, 1);
}

TEST_F(OglParticles, EmittersWithoutParticlesOrLayoutZeroDrawNothing)
{
  TParticleSystem system;
  system.AddEmitter(StillEmitter(0, 1, 300.0f, 300.0f, 8.0f, 0xFFFFFF));
  auto empty = StillEmitter(1, 1, 300.0f, 300.0f, 8.0f, 0xFFFFFF);
  empty->fEmissionRate = 0.0f;
  system.AddEmitter(std::move(empty));
  system.SetViewSize(W, H);
  system.Update();
  ASSERT_EQ(system.GetEmitter(0)->GetCount(), 1);
  ASSERT_EQ(system.GetEmitter(1)->GetCount(), 0);
  EXPECT_TRUE(DrawFrame(system));
  EXPECT_TRUE(LitBox().Empty());
}

TEST_F(OglParticles, ATextureWithoutTilesDrawsAsNone)
{
  // Damaged data: a texture that has no page. Its frame aspect would be 0
  // (quads of infinite height); the emitter keeps its aspect and draws
  // untextured, and layout 3 fails as without texture.
  TSpriteTexture empty(32, 16);
  auto emitter = StillEmitter(1, 1, 300.0f, 200.0f, 8.0f, 0xFFFFFF);
  emitter->fUnitsPerPixel = UNITS_PER_PIXEL;
  emitter->Update();
  fRenderer->BeginFrame();
  fRenderer->FillRect({0, 0, W, H}, 0, 1.0f);
  EXPECT_TRUE(fRenderer->DrawParticleEmitter(emitter.get(), &empty, false, 0, 0, W, H));
  fRenderer->EndFrame();
  EXPECT_EQ(emitter->fFrameAspect, 1.0f);
  const TBox box = LitBox();
  EXPECT_NEAR(box.y1 - box.y0 + 1, 16, 1);

  auto blended = StillEmitter(3, 0, 300.0f, 200.0f, 8.0f, 0xFFFFFF);
  blended->fUnitsPerPixel = UNITS_PER_PIXEL;
  blended->Update();
  EXPECT_FALSE(fRenderer->DrawParticleEmitter(blended.get(), &empty, false, 0, 0, W, H));
}

// Layout 3 followed by a white layout-1 emitter: the result of the system.
struct TCrossFadeResult
{
  bool drawn = false;
  int fadedColor = 0;
  int secondColor = 0;
};

TCrossFadeResult DrawCrossFade(TGraphicsOGL& renderer, std::unique_ptr<TPictureIO> picture)
{
  // Frame 0 opaque red, frame 1 transparent: a quarter of the way from one
  // to the next the blend byte is 63, and the particle keeps 192 / 255 of
  // the first frame's alpha.
  auto emitter = StillEmitter(3, 0, 300.0f, 300.0f, 20.0f, 0xFFFFFF);
  emitter->fColumns = 2;
  std::fill(std::begin(emitter->fFrameCurve), std::end(emitter->fFrameCurve), 0.25f);
  TParticleSystem system;
  system.AddEmitter(std::move(emitter), std::move(picture));
  system.AddEmitter(StillEmitter(1, 1, 600.0f, 300.0f, 8.0f, 0xFFFFFF));
  system.SetViewSize(W, H);
  system.Update();
  renderer.BeginFrame();
  renderer.FillRect({0, 0, W, H}, 0, 1.0f);
  TCrossFadeResult result;
  result.drawn = renderer.DrawParticleSystem(&system, false);
  renderer.EndFrame();
  result.fadedColor = WindowColor(300, 300);
  result.secondColor = WindowColor(600, 300);
  return result;
}

TEST_F(OglParticles, LayoutThreeCrossFadesNeighbouringFrames)
{
  ASSERT_TRUE(GLEW_ARB_multitexture);
  auto picture = SheetPicture("red", "rgba(255,0,0,0)");
  ASSERT_TRUE(picture);
  const TCrossFadeResult result = DrawCrossFade(*fRenderer, std::move(picture));
  EXPECT_TRUE(result.drawn);
  EXPECT_NEAR(Channel(result.fadedColor, 0), 192, 3) << std::hex << result.fadedColor;
  EXPECT_EQ(Channel(result.fadedColor, 8), 0);
  EXPECT_EQ(result.secondColor, 0xFFFFFF);
  // Unit 1 is off again and unit 0 modulates.
  glActiveTexture(GL_TEXTURE1);
  GLboolean unitOne = GL_TRUE;
  glGetBooleanv(GL_TEXTURE_2D, &unitOne);
  glActiveTexture(GL_TEXTURE0);
  EXPECT_FALSE(unitOne);

  // Without a picture layout 3 fails, and the emitters after it are skipped.
  const TCrossFadeResult untextured = DrawCrossFade(*fRenderer, nullptr);
  EXPECT_FALSE(untextured.drawn);
  EXPECT_EQ(untextured.secondColor, 0);
  EXPECT_EQ(fRenderer->GetCurrentProjection(), TGraphicsOGL::PROJECTION_2D);
}

// ---- Without multitexturing, in a child process ----

class OglParticlesChild : public OglParticles
{
protected:
  void SetUp() override
  {
    if (!IsTestChild())
      GTEST_SKIP() << "runs in a child process of OglParticlesWithoutMultitexturing";
    OglParticles::SetUp();
  }
};

TEST_F(OglParticlesChild, DISABLED_LayoutThreeFails)
{
  ASSERT_FALSE(GLEW_ARB_multitexture) << "the driver still offers multitexturing";
  auto picture = SheetPicture("red", "rgba(255,0,0,0)");
  ASSERT_TRUE(picture);
  const TCrossFadeResult result = DrawCrossFade(*fRenderer, std::move(picture));
  EXPECT_FALSE(result.drawn);
  EXPECT_EQ(result.secondColor, 0);
  EXPECT_EQ(fRenderer->GetCurrentProjection(), TGraphicsOGL::PROJECTION_2D);

  // The other layouts still draw, and an untextured emitter leaves
  // texturing on for everything else.
  TParticleSystem system;
  system.AddEmitter(StillEmitter(1, 1, 300.0f, 200.0f, 8.0f, 0xFFFFFF));
  system.SetViewSize(W, H);
  system.Update();
  EXPECT_TRUE(DrawFrame(system));
  EXPECT_EQ(WindowColor(300, 200), 0xFFFFFF);
  GLboolean texturing = GL_FALSE;
  glGetBooleanv(GL_TEXTURE_2D, &texturing);
  EXPECT_TRUE(texturing);
}

TEST(OglParticlesWithoutMultitexturing, LayoutThreeFailsAndStopsTheSystem)
{
  if (std::getenv("DISPLAY") == nullptr)
    BRD_SKIP_TEST("DISPLAY is not set");
  // Mesa hides multitexturing only by the year of the extension, below
  // OpenGL 3.
  std::string output;
  EXPECT_TRUE(RunTestInChild("OglParticlesChild.DISABLED_LayoutThreeFails",
                             {{"MESA_GL_VERSION_OVERRIDE", "2.1"}, {"MESA_EXTENSION_MAX_YEAR", "1997"}},
                             output))
      << output;
}

} // namespace
