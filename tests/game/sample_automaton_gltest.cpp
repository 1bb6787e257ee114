// The sample game's Automaton, a character whose outfit is a 3D model: the
// model file of games/sample/models, played by an outfit animation as the
// game plays it ("wave", at the glTF rate of 1000 ticks a second) and drawn
// at the character's position in the game's 640 x 480 pixels, from the plain
// file, from a packed container and as the sample's project file sets it up.
#include "game/active_animations.h"
#include "game/g_animation.h"

#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_animation.h"
#include "data/xml/project_file_parser.h"
#include "files/container_registry.h"
#include "graphics/graphics_ogl.h"
#include "graphics/model_cache.h"
#include "graphics/model_instance.h"
#include "platform/fake_clock.h"
#include "platform/log.h"
#include "support/files/container_fixtures.h"
#include "support/graphics/gl_window.h"
#include "support/graphics/ogl_test_support.h"
#include "support/test_paths.h"
#include "support/test_skip.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The game is 640 x 480 pixels, shown in the 1024 x 768 test window.
constexpr int GAME_W = 640;
constexpr int GAME_H = 480;
constexpr float SCALE = float(kTestWindowWidth) / float(GAME_W);
constexpr int BACKGROUND = 0x404040;
constexpr int EDGE = 4;
// Where the character stands.
constexpr TPoint FEET{320, 400};
// The model scale of the sample's outfit "Clockwork", in percent.
constexpr int MODEL_SCALE = 20;

const std::string MODEL = "games/sample/models/automaton.gltf";

// The window's pixels after one frame, with the figure's box in game pixels.
struct TFrame
{
  std::vector<uint8_t> rgb;
  float x0 = GAME_W, y0 = GAME_H, x1 = -1, y1 = -1;

  // A pixel of another colour than the background (the window's edges,
  // where the game's pixels are scaled up, blend and are not looked at).
  bool IsFigure(int x, int y) const
  {
    const uint8_t* p = &rgb[(size_t(y) * kTestWindowWidth + size_t(x)) * 3];
    return p[0] != 0x40 || p[1] != 0x40 || p[2] != 0x40;
  }
  // Window pixels that differ from the other frame, left and right of x (game
  // pixels).
  void CountDifferences(const TFrame& other, float x, int& left, int& right) const
  {
    left = right = 0;
    for (int wy = 0; wy < kTestWindowHeight; ++wy)
      for (int wx = 0; wx < kTestWindowWidth; ++wx)
      {
        const size_t i = (size_t(wy) * kTestWindowWidth + size_t(wx)) * 3;
        if (!std::equal(&rgb[i], &rgb[i] + 3, &other.rgb[i]))
          (float(wx) / SCALE < x ? left : right) += 1;
      }
  }
};

class SampleAutomaton : public testing::Test
{
protected:
  void SetUp() override
  {
    REQUIRE_GL_WINDOW();
    TContainerRegistry::Get().Clear();
    TOglTestSettings settings;
    settings.renderWidth = GAME_W;
    settings.renderHeight = GAME_H;
    settings.swap = false;
    fGraphics = MakeTestRenderer(settings);
    ASSERT_TRUE(fGraphics);
  }

  void TearDown() override
  {
    ClearRunningAnimations();
    fGraphics.reset();
    ResetTestGLState();
    TContainerRegistry::Get().Clear();
  }

  // The outfit of the model file with the sample's settings (the others are
  // the table's defaults: outline and shadow on) and its standing animation
  // facing the viewer, which plays the model animation of the index.
  TBrindlemarObject StandingAnimation(const wxString& modelFile, int modelAnimation)
  {
    TBrindlemarObject outfit;
    fGame.CreateObject(outfit, eOutfits, TBrindlemarObject(), -1);
    outfit.SetPath(OutfitModelFile, wxFileName(modelFile), eSetAlways);
    outfit.SetInt(OutfitModelScale, MODEL_SCALE, eSetAlways);
    TBrindlemarObject animation;
    fGame.CreateObject(animation, eAnimations, outfit, OutfitStandingAnimations);
    animation.SetInt(AnimationDirection, 270, eSetAlways);
    animation.SetInt(AnimationModelAnimation, modelAnimation, eSetAlways);
    animation.SetInt(AnimationModelFps, 1000, eSetAlways);
    return animation;
  }

  // Shows the animation as a character does, started at the clock's start.
  TGAnimation* Show(const TBrindlemarObject& definition)
  {
    fClock.Set(fStart);
    return ShowAnimation(definition, nullptr, false, 100);
  }

  // Draws the animation as a character facing the viewer at FEET draws it,
  // at the time in milliseconds since the clock's start.
  TFrame Draw(TGAnimation& animation, int ms)
  {
    fClock.Set(fStart + ms);
    animation.SetPositionAndScale(FEET, 100);
    fGraphics->BeginFrame();
    fGraphics->FillRect({0, 0, GAME_W, GAME_H}, BACKGROUND, 1.0f);
    animation.Draw(1.0f, 0xFFFFFF, 270);
    fGraphics->EndFrame();
    TFrame frame;
    frame.rgb = ReadWindowRGB(0, 0, kTestWindowWidth, kTestWindowHeight);
    for (int y = EDGE; y < kTestWindowHeight - EDGE; ++y)
      for (int x = EDGE; x < kTestWindowWidth - EDGE; ++x)
        if (frame.IsFigure(x, y))
        {
          frame.x0 = std::min(frame.x0, float(x) / SCALE);
          frame.y0 = std::min(frame.y0, float(y) / SCALE);
          frame.x1 = std::max(frame.x1, float(x + 1) / SCALE);
          frame.y1 = std::max(frame.y1, float(y + 1) / SCALE);
        }
    return frame;
  }

  TFakeClock fClock;
  const int64_t fStart = fClock.Now();
  std::unique_ptr<TGraphicsOGL> fGraphics;
  TBrindlemarGame fGame;
};

} // namespace

TEST_F(SampleAutomaton, TheModelFileIsWhatItsScriptWrites)
{
  TTempDir temp;
  const std::string command =
      "python3 '" + SourcePath("games/sample/models/make_automaton") + "' '" + temp.Path() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(ReadFileBytes(temp.File("automaton.gltf")), ReadFileBytes(SourcePath(MODEL)))
      << "run games/sample/models/make_automaton after changing it";
}

TEST_F(SampleAutomaton, StandsOnItsPositionAndWavesAnArm)
{
  TGAnimation* wave = Show(StandingAnimation(wxString::FromUTF8(SourcePath(MODEL)), 0));
  ASSERT_NE(wave, nullptr);
  ASSERT_TRUE(wave->HasModel());
  EXPECT_EQ(wave->GetModelInstance()->GetAnimationName(), "wave");
  EXPECT_EQ(wave->GetModelInstance()->GetTimeMs(), 2400);

  // At rest: the figure's feet on its position, centred on it, taller than
  // the hero (64 pixels) and smaller than the floor it stands on.
  const TFrame rest = Draw(*wave, 0);
  EXPECT_NEAR(rest.y1, float(FEET.y), 3.0f);
  EXPECT_NEAR((rest.x0 + rest.x1) / 2.0f, float(FEET.x), 3.0f);
  EXPECT_GT(rest.y1 - rest.y0, 100.0f);
  EXPECT_LT(rest.y1 - rest.y0, 130.0f);
  EXPECT_LT(rest.x1 - rest.x0, 70.0f);

  // Half a second on, its left arm (the viewer's right) is raised out to
  // the side: the figure reaches further right and as high as its head, and
  // nothing left of its middle moved.
  const TFrame waving = Draw(*wave, 500);
  EXPECT_GT(waving.x1, rest.x1 + 10.0f);
  EXPECT_EQ(waving.x0, rest.x0);
  EXPECT_EQ(waving.y1, rest.y1) << "the feet stay where they are";
  int left = 0;
  int right = 0;
  waving.CountDifferences(rest, float(FEET.x), left, right);
  EXPECT_EQ(left, 0);
  EXPECT_GT(right, 1000);
  EXPECT_TRUE(waving.IsFigure(int((FEET.x + 30) * SCALE), int((FEET.y - 95) * SCALE)))
      << "the raised arm beside the head";
  EXPECT_FALSE(rest.IsFigure(int((FEET.x + 30) * SCALE), int((FEET.y - 95) * SCALE)));

  // A click finds the character in the rectangle the model narrows its
  // drawn picture to (a margin around the figure), not elsewhere in the
  // picture.
  const TRect drawn = wave->GetCurrentPicture()->GetDrawRect();
  const TRect hit = wave->GetModelInstance()->GetHitRect(drawn.x, drawn.y, drawn.width, drawn.height);
  EXPECT_LE(hit.x, int(rest.x0));
  EXPECT_GE(hit.x + hit.width, int(rest.x1));
  EXPECT_LE(hit.y, int(rest.y0)) << "its head";
  EXPECT_GE(hit.y + hit.height, int(rest.y1)) << "its feet";
  EXPECT_GT(hit.y, int(rest.y0) - 60);
  EXPECT_LT(hit.y + hit.height, int(rest.y1) + 30) << "not the floor in front of it";

  // The wave loops: one length later the figure is at rest again.
  EXPECT_EQ(Draw(*wave, 2400).rgb, rest.rgb);
}

TEST_F(SampleAutomaton, ShowsTheSameFromThePackedGame)
{
  const std::string bytes = ReadFileBytes(SourcePath(MODEL));
  TTempDir temp;
  const std::vector<std::string> names = ComposeContainer(
      temp.Path(), temp.File("sample.brd"),
      {{"automaton.gltf", bytes}, {"broken.gltf", bytes.substr(0, bytes.size() / 2)}}, "pw", 0);
  ASSERT_EQ(names.size(), 2u);
  ASSERT_TRUE(OpenMainContainer(wxFileName(wxString::FromUTF8(temp.File("sample.brd"))), "pw"));

  TGAnimation* plain = Show(StandingAnimation(wxString::FromUTF8(SourcePath(MODEL)), 0));
  ASSERT_NE(plain, nullptr);
  const TFrame expected = Draw(*plain, 500);
  ClearRunningAnimations();

  const wxString packedName = wxString::FromUTF8(names[0]);
  TGAnimation* packed = Show(StandingAnimation(packedName, 0));
  ASSERT_NE(packed, nullptr);
  ASSERT_TRUE(packed->HasModel()) << names[0];
  EXPECT_EQ(packed->GetModelInstance()->GetModelName(), packedName);
  EXPECT_EQ(Draw(*packed, 500).rgb, expected.rgb);
  ClearRunningAnimations();

  // A damaged model in the container is reported and shows nothing.
  TLogCapture log;
  TGAnimation* broken = Show(StandingAnimation(wxString::FromUTF8(names[1]), 0));
  EXPECT_TRUE(broken == nullptr || !broken->HasModel());
  EXPECT_TRUE(log.Has("Loading of model \"" + names[1] + "\" failed.", LOG_LEVEL_WARNING));
  ASSERT_NE(GetModelCache(), nullptr);
  EXPECT_FALSE(GetModelCache()->Contains(wxString::FromUTF8(names[1])));
}

TEST_F(SampleAutomaton, TheSampleGameDressesItInTheModel)
{
  TWorkingFolder folder;
  TBrindlemarGame game;
  ASSERT_TRUE(
      game.LoadGame(wxFileName(SourcePath("games/sample/sample.bmd")), "", eLoadScopeAll, true, nullptr));
  TBrindlemarObject automaton;
  ASSERT_TRUE(game.FindObjectByName("Automaton", eCharacters, automaton));
  const TBrindlemarObject outfit = automaton.GetLink(CharacterOutfit);
  ASSERT_FALSE(outfit.IsInvalid());
  EXPECT_EQ(outfit.GetPath(OutfitModelFile).GetFullPath(), "models/automaton.gltf");
  EXPECT_EQ(outfit.GetInt(OutfitModelScale), MODEL_SCALE);

  // Every standing animation plays the model's "wave" in real time; the one
  // facing the viewer draws it as the tests above do.
  TBrindlemarObjectList standing;
  outfit.GetLinkList(OutfitStandingAnimations, 0, standing);
  ASSERT_EQ(standing.size(), 4u);
  TBrindlemarObject front;
  for (const TBrindlemarObject& animation : standing)
  {
    EXPECT_TRUE(TTAnimation(animation).IsModelAnimation()) << animation.GetName();
    EXPECT_EQ(animation.GetInt(AnimationModelAnimation), 0) << animation.GetName();
    EXPECT_EQ(animation.GetInt(AnimationModelFps), 1000) << animation.GetName();
    if (animation.GetInt(AnimationDirection) == 270)
      front = animation;
  }
  ASSERT_FALSE(front.IsInvalid());
  TGAnimation* wave = Show(front);
  ASSERT_NE(wave, nullptr);
  ASSERT_TRUE(wave->HasModel());
  EXPECT_EQ(wave->GetModelInstance()->GetAnimationName(), "wave");
  const TFrame rest = Draw(*wave, 0);
  EXPECT_NEAR(rest.y1, float(FEET.y), 3.0f);
  EXPECT_GT(rest.y1 - rest.y0, 100.0f);
  EXPECT_LT(rest.y1 - rest.y0, 130.0f);
  EXPECT_GT(Draw(*wave, 500).x1, rest.x1 + 10.0f) << "the arm is raised";
}
