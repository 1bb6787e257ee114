// A running game for the animation tests: the scene test game (game
// control, fake clock, recording renderer) with helpers that make animation
// definitions of n frames and read an entry's frame index. Frame pictures
// name files that do not exist: playback needs only their count, their
// positions and their pauses.
#pragma once

#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/active_animations.h"
#include "game/g_animation.h"
#include "game/trace_flags.h"
#include "platform/log.h"
#include "platform/random.h"
#include "scene/object_test_game.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct TAnimationSpec
{
  int frames = 3;
  int frameTime = 100;
  int loops = 1;
  int replayMode = 0;
  bool randomPause = false;
};

class AnimationTest : public testing::Test
{
protected:
  AnimationTest()
  {
    SetLogLevel(LOG_LEVEL_INFO);
    PlatformSRand(1);
  }
  ~AnimationTest() override
  {
    ClearRunningAnimations();
    SetAnimationStartedHandler(wxString());
    SetAnimationStoppedHandler(wxString());
    TraceFlags() = 0;
  }

  // An object of the scene that the animations belong to.
  TBrindlemarObject Owner()
  {
    if (fOwner.IsInvalid())
      fOwner = fGame.Object("lamp");
    return fOwner;
  }

  // An animation of the parent (the test object by default) with frames
  // at (10 * i, 5 * i).
  TBrindlemarObject Definition(const std::string& name, const TAnimationSpec& spec = {},
                               TBrindlemarObject parent = {}, int listField = ObjectAnimations)
  {
    if (parent.IsInvalid())
      parent = Owner();
    TBrindlemarObject row = fGame.Create(eAnimations, name, parent, listField);
    TSpriteList sprites;
    for (int i = 0; i < spec.frames; ++i)
    {
      TSprite sprite;
      sprite.SetPath(wxFileName("/nonexistent/" + name + std::to_string(i) + ".png"));
      sprite.SetPosition({10 * i, 5 * i});
      sprites.push_back(sprite);
    }
    row.SetSpriteList(AnimationSprites, sprites, eSetIfChangedQuietly);
    row.SetInt(AnimationFrameTime, spec.frameTime, eSetIfChangedQuietly);
    row.SetInt(AnimationLoops, spec.loops, eSetIfChangedQuietly);
    row.SetInt(AnimationReplayMode, spec.replayMode, eSetIfChangedQuietly);
    row.SetBool(AnimationRandomPause, spec.randomPause, eSetIfChangedQuietly);
    return row;
  }

  // A new ActiveAnimations row for the definition.
  TBrindlemarObject Row(const TBrindlemarObject& definition)
  {
    TBrindlemarObject row;
    fGame.Game().CreateSaveGameObject(row, eActiveAnimations, definition);
    return row;
  }

  // Gives the definition's frames the sample game's pictures, in order.
  static void UsePictures(TBrindlemarObject& definition, const std::vector<std::string>& names)
  {
    TSpriteList sprites;
    definition.GetSpriteList(AnimationSprites, sprites);
    for (size_t i = 0; i < sprites.size() && i < names.size(); ++i)
      sprites[i].SetPath(wxFileName(wxString::FromUTF8(SourcePath("games/sample/pictures/" + names[i]))));
    definition.SetSpriteList(AnimationSprites, sprites, eSetIfChangedQuietly);
  }

  static int Frame(const TBrindlemarObject& entry) { return entry.GetInt(ActiveAnimationFrame); }

  void Advance(int ms) { fGame.Clock().Advance(ms); }

  TObjectTestGame fGame;
  TBrindlemarObject fOwner;
};
