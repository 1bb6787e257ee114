// The sample game's hall shows fireflies: its particle effect, loaded from
// the sample game's project file the way a scene change loads it, draws its
// first frame in the box its particles rise from, in the game's pixels.
#include "scene/g_particle_system.h"

#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/xml/project_file_parser.h"
#include "support/graphics/gl_window.h"
#include "support/graphics/ogl_test_support.h"
#include "support/test_paths.h"
#include "support/test_skip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// The game is 640 x 480 pixels, shown in the 1024 x 768 test window.
constexpr int GAME_W = 640;
constexpr int GAME_H = 480;
constexpr float SCALE = float(kTestWindowWidth) / float(GAME_W);

} // namespace

TEST(SampleGameParticles, TheHallsFirstFrameShowsItsFirefliesAtTheirSource)
{
  REQUIRE_GL_WINDOW();
  TOglTestSettings settings;
  settings.renderWidth = GAME_W;
  settings.renderHeight = GAME_H;
  settings.swap = false;
  std::unique_ptr<TGraphicsOGL> renderer = MakeTestRenderer(settings);
  ASSERT_TRUE(renderer);

  TWorkingFolder folder;
  TBrindlemarGame game;
  ASSERT_TRUE(
      game.LoadGame(wxFileName(SourcePath("games/sample/sample.bmd")), "", eLoadScopeAll, true, nullptr));
  ASSERT_EQ(game.GetGameObject().GetPoint(GameSize), (TPoint{GAME_W, GAME_H}));
  TBrindlemarObject hall;
  ASSERT_TRUE(game.FindObjectByName("Hall", eScenes, hall));
  const TBrindlemarObject effect = hall.GetLink(SceneParticles);
  ASSERT_FALSE(effect.IsInvalid());

  // As the scene change does: load, then the game's size as view size.
  TGParticleSystem system;
  ASSERT_TRUE(system.Load(effect, wxString()));
  ASSERT_EQ(system.GetEmitterCount(), 1);
  ASSERT_NE(system.GetPicture(0)->GetTexture(), nullptr);
  ASSERT_GT(system.GetEmitter(0)->GetCount(), 20);
  system.SetViewSize(GAME_W, GAME_H);

  renderer->BeginFrame();
  renderer->FillRect({0, 0, GAME_W, GAME_H}, 0, 1.0f);
  EXPECT_TRUE(system.Draw());
  renderer->EndFrame();

  // The fireflies come from the box x 460..580, y 340..380 and rise at most
  // 0.72 pixels a step for at most 60 steps, swaying by up to 20 degrees;
  // each is at most 5 pixels across its centre.
  const std::vector<uint8_t> rgb = ReadWindowRGB(0, 0, kTestWindowWidth, kTestWindowHeight);
  int lit = 0;
  float x0 = GAME_W, y0 = GAME_H, x1 = -1, y1 = -1;
  for (int y = 0; y < kTestWindowHeight; ++y)
    for (int x = 0; x < kTestWindowWidth; ++x)
    {
      const uint8_t* p = &rgb[(size_t(y) * kTestWindowWidth + size_t(x)) * 3];
      if (std::max({p[0], p[1], p[2]}) < 16)
        continue;
      ++lit;
      x0 = std::min(x0, float(x) / SCALE);
      y0 = std::min(y0, float(y) / SCALE);
      x1 = std::max(x1, float(x + 1) / SCALE);
      y1 = std::max(y1, float(y + 1) / SCALE);
    }
  ASSERT_GT(lit, 0);
  EXPECT_GT(lit, 100);
  EXPECT_GE(x0, 460.0f - 20.0f);
  EXPECT_LE(x1, 580.0f + 20.0f);
  EXPECT_GE(y0, 340.0f - 45.0f - 6.0f);
  EXPECT_LE(y1, 380.0f + 6.0f);
}
