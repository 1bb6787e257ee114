// A particle effect loaded from game data and drawn by the OpenGL renderer
// on its first frame, before any step of painting: its particles show at
// their source, a point or a box, in the pixels of the game.
#include "scene/g_particle_system.h"

#include "particle_test_game.h"
#include "support/graphics/gl_window.h"
#include "support/graphics/ogl_test_support.h"
#include "support/graphics/picture_fixtures.h"
#include "support/test_paths.h"
#include "support/test_skip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int W = kTestWindowWidth;
constexpr int H = kTestWindowHeight;
// Half the size of a particle, in pixels.
constexpr float HALF_SIZE = 6.0f;

// The bounding box of the window pixels that are not black.
struct TBox
{
  int x0 = W, y0 = H, x1 = -1, y1 = -1;
  bool Empty() const { return x1 < x0; }
  float CenterX() const { return float(x0 + x1 + 1) / 2.0f; }
  float CenterY() const { return float(y0 + y1 + 1) / 2.0f; }
};

TBox LitBox()
{
  const std::vector<uint8_t> rgb = ReadWindowRGB(0, 0, W, H);
  TBox box;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
    {
      const uint8_t* p = &rgb[(size_t(y) * W + size_t(x)) * 3];
      if ((p[0] | p[1] | p[2]) != 0)
      {
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x);
        box.y1 = std::max(box.y1, y);
      }
    }
  return box;
}

class OglParticleEffect : public ::testing::Test
{
protected:
  void SetUp() override
  {
    REQUIRE_GL_WINDOW();
    if (!HasProgram("convert"))
      BRD_SKIP_TEST("ImageMagick's convert is missing");
    TOglTestSettings settings;
    settings.swap = false;
    fRenderer = MakeTestRenderer(settings);
    ASSERT_TRUE(fRenderer);
    fTexture = fTemp.File("spark.png");
    ASSERT_TRUE(RunShell("convert -size 16x16 xc:white PNG32:" + ShellQuote(fTexture)));
  }

  // A Particles row of still white particles of the texture, additive, that
  // live for the whole test; a warm-up of one second.
  TBrindlemarObject AddStillEmitter(int capacity)
  {
    TBrindlemarObject container = fGame.AddContainer(1);
    TBrindlemarObject row = fGame.AddParticles(container);
    row.SetPath(ParticlePicture, wxFileName(wxString::FromUTF8(fTexture)), eSetIfChanged);
    row.SetInt(ParticleBlendMode, 1, eSetIfChanged);
    row.SetInt(ParticleCapacity, capacity, eSetIfChanged);
    row.SetFloat(ParticleEmissionRate, float(capacity), eSetIfChanged);
    row.SetFloat(ParticleSpeedMin, 0.0f, eSetIfChanged);
    row.SetFloat(ParticleSpeedMax, 0.0f, eSetIfChanged);
    const float size = HALF_SIZE * 4.0f / float(H);
    row.SetFloat(ParticleSizeMin, size, eSetIfChanged);
    row.SetFloat(ParticleSizeMax, size, eSetIfChanged);
    row.SetInt(ParticleLifeMin, 10000, eSetIfChanged);
    row.SetInt(ParticleLifeMax, 10000, eSetIfChanged);
    row.SetInt(ParticleColorA, 0xFFFFFF, eSetIfChanged);
    row.SetInt(ParticleColorB, 0xFFFFFF, eSetIfChanged);
    row.SetInt(ParticleColorCurveCount, 0, eSetIfChanged);
    return container;
  }

  // Loads the effect as a scene does (the game's size as view size) and
  // draws its first frame over black.
  void DrawFirstFrame(const TBrindlemarObject& container, TGParticleSystem& system)
  {
    ASSERT_TRUE(system.Load(container, wxString()));
    ASSERT_EQ(system.GetEmitterCount(), 1);
    ASSERT_NE(system.GetPicture(0)->GetTexture(), nullptr);
    system.SetViewSize(W, H);
    fRenderer->BeginFrame();
    fRenderer->FillRect({0, 0, W, H}, 0, 1.0f);
    EXPECT_TRUE(system.Draw());
    fRenderer->EndFrame();
  }

  TTempDir fTemp;
  std::string fTexture;
  std::unique_ptr<TGraphicsOGL> fRenderer;
  TParticleTestGame fGame{W, H};
};

} // namespace

TEST_F(OglParticleEffect, PointSourceParticlesShowAtTheirSource)
{
  TBrindlemarObject container = AddStillEmitter(1);
  TBrindlemarObjectList rows;
  container.GetLinkList(ParticleContainerParticles, 1, rows);
  rows[0].SetInt(ParticleSourceKind, 1, eSetIfChanged);
  rows[0].SetInt(ParticleSourceX, 300, eSetIfChanged);
  rows[0].SetInt(ParticleSourceY, 200, eSetIfChanged);

  TGParticleSystem system;
  DrawFirstFrame(container, system);
  const TBox box = LitBox();
  ASSERT_FALSE(box.Empty());
  EXPECT_NEAR(box.CenterX(), 300.0f, 1.0f);
  EXPECT_NEAR(box.CenterY(), 200.0f, 1.0f);
  EXPECT_NEAR(box.x1 - box.x0 + 1, 2 * HALF_SIZE, 1);
  EXPECT_NEAR(box.y1 - box.y0 + 1, 2 * HALF_SIZE, 1);
}

TEST_F(OglParticleEffect, BoxSourceParticlesShowInsideTheirBox)
{
  TBrindlemarObject container = AddStillEmitter(200);
  TBrindlemarObjectList rows;
  container.GetLinkList(ParticleContainerParticles, 1, rows);
  rows[0].SetInt(ParticleSourceKind, 2, eSetIfChanged);
  rows[0].SetInt(ParticleSourceX, 500, eSetIfChanged);
  rows[0].SetInt(ParticleSourceY, 400, eSetIfChanged);
  rows[0].SetInt(ParticleBoxWidth, 200, eSetIfChanged);
  rows[0].SetInt(ParticleBoxHeight, 100, eSetIfChanged);
  rows[0].SetInt(ParticleBoxDepth, 0, eSetIfChanged);

  TGParticleSystem system;
  DrawFirstFrame(container, system);
  // 200 particles spread over the box x 400..600, y 350..450; each reaches
  // half its size beyond its centre.
  const TBox box = LitBox();
  ASSERT_FALSE(box.Empty());
  const int margin = int(HALF_SIZE) + 1;
  EXPECT_GE(box.x0, 400 - margin);
  EXPECT_LE(box.x1, 600 + margin);
  EXPECT_GE(box.y0, 350 - margin);
  EXPECT_LE(box.y1, 450 + margin);
  EXPECT_GT(box.x1 - box.x0, 150);
  EXPECT_GT(box.y1 - box.y0, 70);
}
