// Outfit animations of a 3D model under a real OpenGL context: each entry
// drives an instance of the model cache, the model is loaded once for the
// outfit, the entry's model animation is applied when it starts, drawing
// renders the model into its render picture, and the last entry to go
// unloads the model. The model is the skinned glTF column that the graphics
// tests' script writes.
#include "game/active_animations.h"
#include "game/g_animation.h"

#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "graphics/graphics_ogl.h"
#include "graphics/model_cache.h"
#include "graphics/model_instance.h"
#include "platform/fake_clock.h"
#include "support/graphics/gl_window.h"
#include "support/graphics/ogl_test_support.h"
#include "support/test_paths.h"
#include "support/test_skip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{

class ModelAnimation : public testing::Test
{
protected:
  void SetUp() override
  {
    REQUIRE_GL_WINDOW();
    const std::string command =
        "python3 '" + SourcePath("tests/graphics/make_skinned_gltf.py") + "' '" + fTemp.Path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    TOglTestSettings settings;
    settings.swap = false;
    fGraphics = MakeTestRenderer(settings);
    ASSERT_TRUE(fGraphics);
    fGame.CreateObject(fOutfit, eOutfits, TBrindlemarObject(), -1);
    fOutfit.SetPath(OutfitModelFile, wxFileName(wxString::FromUTF8(fTemp.File("column.gltf"))), eSetAlways);
    fOutfit.SetBool(OutfitModelShadow, false, eSetAlways);
    fOutfit.SetBool(OutfitModelContour, false, eSetAlways);
  }

  void TearDown() override
  {
    ClearRunningAnimations();
    fGraphics.reset();
    ResetTestGLState();
  }

  // An outfit animation playing the model's animation of the index.
  TBrindlemarObject Animation(const std::string& name, int modelAnimation)
  {
    TBrindlemarObject animation;
    fGame.CreateObject(animation, eAnimations, fOutfit, OutfitLinkList269);
    animation.SetName(wxString::FromUTF8(name));
    animation.SetInt(AnimationModelAnimation, modelAnimation, eSetAlways);
    animation.SetInt(AnimationModelFps, 1000, eSetAlways);
    animation.SetInt(AnimationLoops, 0, eSetAlways);
    return animation;
  }

  TFakeClock fClock;
  TTempDir fTemp;
  std::unique_ptr<TGraphicsOGL> fGraphics;
  TBrindlemarGame fGame;
  TBrindlemarObject fOutfit;
};

} // namespace

TEST_F(ModelAnimation, EntriesShareTheOutfitsModelThroughInstancesUntilTheLastGoes)
{
  TModelCache* cache = GetModelCache();
  ASSERT_NE(cache, nullptr);
  const wxString name = fOutfit.GetPath(OutfitModelFile).GetFullPath();

  const TBrindlemarObject bend = Animation("bend", 0);
  TGAnimation* bending = ShowAnimation(bend, nullptr, false, 100);
  ASSERT_NE(bending, nullptr) << "a model animation needs no frame sprites";
  ASSERT_TRUE(bending->HasModel());
  EXPECT_TRUE(cache->Contains(name));
  EXPECT_TRUE(bending->GetFramePictures().empty());
  EXPECT_EQ(bending->GetModelInstance()->GetAnimationName(), "bend");
  EXPECT_EQ(bending->GetModelInstance()->GetFramesPerSecond(), 1000.0);
  EXPECT_TRUE(bending->GetModelInstance()->IsAnimationApplied());

  const TBrindlemarObject twist = Animation("twist", 1);
  TGAnimation* twisting = ShowAnimation(twist, nullptr, false, 100);
  ASSERT_NE(twisting, nullptr);
  EXPECT_EQ(cache->GetCount(), 1) << "one model for the outfit";
  EXPECT_TRUE(twisting->GetModelInstance()->IsAnimationApplied()) << "the started one is applied";
  EXPECT_FALSE(bending->GetModelInstance()->IsAnimationApplied());

  // Model animations are not stepped by frames: they play until removed.
  fClock.Advance(5000);
  UpdateRunningAnimations();
  EXPECT_TRUE(IsAnimationActive(twist));
  EXPECT_EQ(twisting->GetInt(ActiveAnimationFrame), -1);
  EXPECT_FALSE(twisting->HasValidFrame());

  EXPECT_EQ(twisting->GetCurrentPicture(), nullptr);
  twisting->Draw(1.0f, -1, 270);
  EXPECT_EQ(twisting->GetCurrentPicture(), twisting->GetModelInstance()->GetRenderPicture())
      << "drawing renders the model into its picture";

  HideAnimationForAllOwners(bend);
  EXPECT_TRUE(cache->Contains(name));
  HideAnimationForAllOwners(twist);
  EXPECT_FALSE(cache->Contains(name)) << "the last instance unloads the model";
}
