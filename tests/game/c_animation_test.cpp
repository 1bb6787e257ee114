// Animation playback on the fake clock: frame times, passes and loops in
// every direction, the played range, random order, random pauses, sprite
// pauses and the draw position.
#include "game/c_animation.h"

#include "game/animation_test_game.h"
#include "graphics/picture_io.h"

#include <memory>
#include <set>

namespace
{

// Fixture for the playback tests: Start gives an animation already showing its opening frame, and
// Run records the frames a run shows on the fake clock.
class Playback : public AnimationTest
{
protected:
  std::unique_ptr<TCAnimation> Start(const TBrindlemarObject& definition, bool backwards = false,
                                     int16_t scale = 100)
  {
    auto animation = std::make_unique<TCAnimation>(Row(definition), definition);
    animation->Start(backwards, scale);
    // The opening frame is picked by this first Step, after Start.
    // AFirstFrameAfterTheLastShowsOnlyTheLast repeats these calls by hand so it can narrow the
    // range between them.
    animation->Step();
    return animation;
  }

  // The frame shown after each step of the frame time, until the run ends
  // or count frames were shown (the first one included).
  static std::vector<int> Run(TCAnimation& animation, int frameTime, int count, Playback& test)
  {
    std::vector<int> frames{Frame(animation)};
    // Collection stops at count frames or when the animation deactivates, and the deactivating
    // step adds no frame. Example: three frames looped twice with count 100 returns six entries.
    while (static_cast<int>(frames.size()) < count)
    {
      // Run is static, so the fixture is passed in to move its fake clock.
      test.Advance(frameTime);
      animation.Step();
      if (!animation.GetBool(ActiveAnimationActivate))
        break;
      frames.push_back(Frame(animation));
    }
    return frames;
  }
};

} // namespace

TEST_F(Playback, OneLoopShowsEachFrameForItsFrameTimeAtMostOnceThenEnds)
{
  auto animation = Start(Definition("wave", {.frames = 3, .frameTime = 100, .loops = 1}));
  EXPECT_EQ(Frame(*animation), 0);
  EXPECT_EQ(animation->GetCurrentPicture(), animation->GetFramePictures()[0]);

  // Trace with 100 ms frames: 99 ms keeps frame 0, one more ms shows frame 1, and a 1000 ms gap
  // still moves only to frame 2.
  Advance(99);
  animation->Step();
  EXPECT_EQ(Frame(*animation), 0) << "the frame time has not passed";
  Advance(1);
  animation->Step();
  EXPECT_EQ(Frame(*animation), 1);
  Advance(1000);
  animation->Step();
  EXPECT_EQ(Frame(*animation), 2) << "a late step moves on by one frame only";
  animation->Step();
  EXPECT_EQ(Frame(*animation), 2) << "the stopwatch restarted with the frame";

  // The last frame has now had its 100 ms and the single loop is done, so the animation
  // deactivates and shows no picture.
  Advance(100);
  animation->Step();
  EXPECT_FALSE(animation->GetBool(ActiveAnimationActivate));
  EXPECT_EQ(animation->GetCurrentPicture(), nullptr);
  EXPECT_FALSE(animation->HasValidFrame());
}

// Replay mode 0 plays forwards and mode 1 backwards, and the backwards argument inverts either
// one. Each case runs two loops of the default three frames, so Run returns six frames before the
// end.
TEST_F(Playback, PassesRunInTheReplayDirectionReversedByTheArgument)
{
  struct TCase
  {
    int replayMode;
    bool backwards;
    std::vector<int> frames;
  };
  const TCase cases[] = {
      {0, false, {0, 1, 2, 0, 1, 2}},
      {0, true, {2, 1, 0, 2, 1, 0}},
      {1, false, {2, 1, 0, 2, 1, 0}},
      {1, true, {0, 1, 2, 0, 1, 2}},
  };
  // n gives each case's definition its own name, "walk0" to "walk3".
  int n = 0;
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "replay mode " << c.replayMode << ", backwards " << c.backwards);
    // Run's count of 100 is only a cap: the run ends after two loops, so six frames are expected.
    auto animation = Start(Definition("walk" + std::to_string(n++), {.loops = 2, .replayMode = c.replayMode}),
                           c.backwards);
    EXPECT_EQ(animation->GetInt(ActiveAnimationLoops), 2);
    EXPECT_EQ(Run(*animation, 100, 100, *this), c.frames);
    EXPECT_FALSE(animation->GetBool(ActiveAnimationActivate)) << "two loops, then the end";
  }
}

TEST_F(Playback, AFirstFrameAfterTheLastShowsOnlyTheLast)
{
  const TBrindlemarObject definition = Definition("blink", {.frames = 5, .loops = 0});
  auto animation = std::make_unique<TCAnimation>(Row(definition), definition);
  animation->Start(false, 100);
  // The first frame is set after the last one, so the played range is inverted.
  animation->SetInt(ActiveAnimationFirstFrame, 4, eSetIfChangedQuietly);
  animation->SetInt(ActiveAnimationLastFrame, 2, eSetIfChangedQuietly);
  animation->Step();
  // With loops 0 the run never ends, and each of the six steps is expected to show frame 1.
  EXPECT_EQ(Run(*animation, 100, 6, *this), std::vector<int>(6, 1));
}

TEST_F(Playback, RandomOrderNeverRepeatsAFrameWithinAPassNorOpensWithTheLast)
{
  // Replay mode 2 draws the frames at random. RandomCount gives the position within the current
  // pass, so over 300 steps it runs through 0 to 4 sixty times.
  auto animation = Start(Definition("flicker", {.frames = 5, .loops = 0, .replayMode = 2}));
  int previous = -1;
  std::set<int> seen;
  for (int step = 0; step < 300; ++step)
  {
    const int frame = Frame(*animation);
    const int count = animation->GetInt(ActiveAnimationRandomCount);
    ASSERT_GE(frame, 0);
    ASSERT_LT(frame, 5);
    EXPECT_EQ(count, step % 5) << "five frames a pass";
    // Frame 4 is the range's last frame, so it must not open a pass. Inside a pass, a frame must
    // differ from the one before it.
    if (count == 0)
      EXPECT_NE(frame, 4) << "step " << step << ": a pass never opens with the range's last frame";
    else
      EXPECT_NE(frame, previous) << "step " << step;
    seen.insert(frame);
    previous = frame;
    Advance(100);
    animation->Step();
  }
  // All five frames must turn up somewhere in the 300 steps.
  EXPECT_EQ(seen.size(), 5u);

  // With a single frame the random order can only show frame 0, and with loops 0 it keeps doing
  // so.
  auto single = Start(Definition("still", {.frames = 1, .loops = 0, .replayMode = 2}));
  EXPECT_EQ(Run(*single, 100, 8, *this), std::vector<int>(8, 0));
}

TEST_F(Playback, ARandomPassNarrowedMidwayStillEnds)
{
  auto animation = Start(Definition("flicker", {.frames = 6, .loops = 0, .replayMode = 2}));
  for (int step = 0; step < 3; ++step)
  {
    Advance(100);
    animation->Step();
  }
  ASSERT_EQ(animation->GetInt(ActiveAnimationRandomCount), 3);
  // This narrows the range while the pass is at position 3 of 6. The pass must not stay open: both
  // the count and the frame stay at or below 1 from then on.
  animation->SetInt(ActiveAnimationLastFrame, 2, eSetIfChangedQuietly);
  for (int step = 0; step < 10; ++step)
  {
    Advance(100);
    animation->Step();
    EXPECT_LE(animation->GetInt(ActiveAnimationRandomCount), 1) << "step " << step;
    EXPECT_LE(Frame(*animation), 1) << "step " << step;
  }
}

TEST_F(Playback, ARandomPauseShowsNothingBeforeEachPass)
{
  // A random pause draws a wait between 5000 and 19999 ms. Frame -1 and a null picture mark the
  // time before the pass.
  auto animation = Start(Definition("yawn", {.frames = 2, .loops = 0, .randomPause = true}));
  const int pause = animation->GetInt(ActiveAnimationRandomPause);
  EXPECT_GE(pause, 5000);
  EXPECT_LE(pause, 19999);
  EXPECT_EQ(Frame(*animation), -1);
  EXPECT_EQ(animation->GetCurrentPicture(), nullptr);

  // One ms short of the pause still shows nothing. The pause's exact length brings frame 0.
  Advance(pause - 1);
  animation->Step();
  EXPECT_EQ(Frame(*animation), -1);
  EXPECT_EQ(animation->GetCurrentPicture(), nullptr);
  Advance(1);
  animation->Step();
  EXPECT_EQ(Frame(*animation), 0);
  EXPECT_NE(animation->GetCurrentPicture(), nullptr);
  Advance(100);
  animation->Step();
  EXPECT_EQ(Frame(*animation), 1);

  // The two 100 ms frames are done and the pass ends. A new pause is drawn and pending, and with
  // loops 0 the animation stays active.
  Advance(100);
  animation->Step();
  EXPECT_EQ(Frame(*animation), -1) << "the pass ended: a new pause";
  EXPECT_TRUE(animation->GetBool(ActiveAnimationPausePending));
  EXPECT_GE(animation->GetInt(ActiveAnimationRandomPause), 5000);
  EXPECT_LE(animation->GetInt(ActiveAnimationRandomPause), 19999);
  EXPECT_EQ(animation->GetCurrentPicture(), nullptr);
  EXPECT_TRUE(animation->GetBool(ActiveAnimationActivate));
}

// With sprite pauses in use, each sprite's pause replaces the frame time: 50 ms for frames 0 and
// 2, and -1 for frame 1.
TEST_F(Playback, ASpritePauseOfMinusOneHoldsItsFrame)
{
  TBrindlemarObject definition = Definition("sign", {.frames = 3, .loops = 0});
  TSpriteList sprites;
  definition.GetSpriteList(AnimationSprites, sprites);
  sprites[0].SetPause(50);
  sprites[1].SetPause(-1);
  sprites[2].SetPause(50);
  definition.SetSpriteList(AnimationSprites, sprites, eSetIfChangedQuietly);
  definition.SetBool(AnimationUseSpritePauses, true, eSetIfChangedQuietly);

  auto animation = Start(definition);
  Advance(49);
  animation->Step();
  EXPECT_EQ(Frame(*animation), 0);
  Advance(1);
  animation->Step();
  EXPECT_EQ(Frame(*animation), 1);
  // A million ms later frame 1 still shows, because its pause of -1 never runs out.
  Advance(1000000);
  animation->Step();
  EXPECT_EQ(Frame(*animation), 1);
}

TEST_F(Playback, ANegativeLoopCountIsLoggedAndPlaysForEver)
{
  // The log capture records the warning that Start emits for the loop count of -2.
  TLogCapture log;
  TBrindlemarObject definition = Definition("spin", {.frames = 2, .loops = -2});
  auto animation = Start(definition);
  EXPECT_TRUE(log.Has("Animation \"spin\" (data id: " + std::to_string(definition.GetObjectId()) +
                          ") has an invalid number of loops (-2).",
                      LOG_LEVEL_WARNING));
  // The invalid count reads back as 0, and 0 loops never end: Run gets all nine frames it asks
  // for.
  EXPECT_EQ(animation->GetInt(ActiveAnimationLoops), 0);
  EXPECT_EQ(Run(*animation, 100, 9, *this).size(), 9u);
}

// At scale 50 the offset (-7, 5) of an outfit's animation is halved: -3.5 rounds to -4 and 2.5 to
// 3. The same offset on an object's animation is used unscaled.
TEST_F(Playback, OutfitOffsetsScaleRoundingHalfAwayFromZeroObjectOffsetsStay)
{
  TBrindlemarObject character = fGame.Create(eCharacters, "hero", fGame.GameObject(), GameCharacters);
  TBrindlemarObject outfit = fGame.Create(eOutfits, "suit", character, CharacterOutfits);
  struct TCase
  {
    TBrindlemarObject parent;
    int listField;
    TPoint expected;
  };
  const TCase cases[] = {
      {outfit, OutfitLinkList269, {100 - 4, 200 + 3}},
      {Owner(), ObjectAnimations, {100 - 7, 200 + 5}},
  };
  int n = 0;
  for (const TCase& c : cases)
  {
    TBrindlemarObject definition =
        Definition("pose" + std::to_string(n++), {.frames = 1}, c.parent, c.listField);
    TSpriteList sprites;
    definition.GetSpriteList(AnimationSprites, sprites);
    sprites[0].SetPosition({-7, 5});
    definition.SetSpriteList(AnimationSprites, sprites, eSetIfChangedQuietly);
    auto animation = Start(definition, false, 50);
    // Passing -1 here leaves the scale of 50 given to Start in place, as the next check shows.
    animation->SetPositionAndScale({100, 200}, -1);
    EXPECT_EQ(animation->GetInt(ActiveAnimationScale), 50);
    const TPoint at = animation->GetDrawPosition();
    EXPECT_EQ(at.x, c.expected.x) << definition.GetName();
    EXPECT_EQ(at.y, c.expected.y) << definition.GetName();
  }
}

TEST_F(Playback, DrawingPlacesTheFrameAtItsOffsetWithTheScaleAndMirrorsAroundTheOrigin)
{
  // A current scene with a view is set up so that Draw reaches the graphics calls recorded by the
  // fake.
  fGame.ShowScene(false);
  fGame.Control().GetScene().SetViewSize(640, 480);
  fGame.Control().GetScene().MakeCurrent();
  TBrindlemarObject definition = Definition("door", {.frames = 1});
  UsePictures(definition, {"back.png"}); // 22 x 48
  TSpriteList sprites;
  definition.GetSpriteList(AnimationSprites, sprites);
  sprites[0].SetPosition({5, 7});
  definition.SetSpriteList(AnimationSprites, sprites, eSetIfChangedQuietly);
  definition.SetPoint(AnimationOrigin, {1, 2}, eSetIfChangedQuietly);

  auto animation = Start(definition, false, 50);
  animation->LoadFrames();
  animation->SetPositionAndScale({100, 200}, -1);
  // 104 = 100 + 5 - 1 and 205 = 200 + 7 - 2: the sprite offset (5, 7) is added unscaled and the
  // origin (1, 2) is subtracted.
  EXPECT_EQ(animation->GetDrawPosition(), (TPoint{104, 205}));
  fGame.Graphics().ClearCalls();
  animation->Draw(1.0f, -1, 0);
  const std::vector<TGraphicsCall> draws = fGame.Graphics().Calls("DrawTextureSet");
  ASSERT_EQ(draws.size(), 1u);
  // The 22 x 48 picture is drawn as 11 x 24 at scale 50.
  EXPECT_EQ(draws[0].rect, (TRect{104, 205, 11, 24})) << "at the draw position, half the size";
  EXPECT_EQ(animation->GetCurrentPicture()->GetPosition(), (TPoint{5, 7})) << "its own position comes back";

  sprites[0].SetMirrored(true);
  definition.SetSpriteList(AnimationSprites, sprites, eSetIfChangedQuietly);
  auto mirrored = Start(definition, false, 50);
  mirrored->LoadFrames();
  mirrored->SetPositionAndScale({100, 200}, -1);
  // Mirrored, x becomes 100 + 1 - 5 - 22 = 74: the origin and offset change sign and the full
  // picture width of 22 is subtracted. y is still 205.
  EXPECT_EQ(mirrored->GetDrawPosition(), (TPoint{100 + 1 - 5 - 22, 200 + 7 - 2}));
}
