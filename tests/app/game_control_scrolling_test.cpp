// The scene view of the game control: scroll requests, following the
// scroll character by its direction, the step of a frame, centring and
// jumping, and the balance of the step sounds; on the sample game's hall
// made twice as large as the view, with the fake clock.
#include "app/h_game_control.h"

#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "game/character.h"
#include "platform/fake_clock.h"
#include "support/app/sample_game_copy.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Makes UpdateStepSounds public so the step-sound test can call it directly, and lets a test put a
// recording sound system in place.
class TControl : public THGameControl
{
public:
  using TGameControl::UpdateStepSounds;

  // The test keeps only the raw pointer handed to ReplaceSound, uses it to read and clear the
  // recorded calls, and never deletes it.
  TRecordingSound* UseRecordingSound()
  {
    auto* sound = new TRecordingSound();
    ReplaceSound(sound);
    return sound;
  }
};

// Loads a copy of the sample game and enters its start scene. It enlarges the hall to twice the
// 640x480 view, so scrolling can reach 640 across and 480 down.
class GameControlScrolling : public testing::Test
{
protected:
  void SetUp() override
  {
    // A failed ASSERT in SetUp skips the test body, so every test can rely on a loaded game and a
    // current character.
    ASSERT_TRUE(sample.Load(control));
    control.EnterStartScene();
    game = control.GetGameData()->GetGameObject();
    hero = control.GetCurrentCharacter();
    ASSERT_NE(hero, nullptr);
    // Twice the view on both axes: the largest scroll is 1280-640 = 640 across and 960-480 = 480
    // down, the limits the request test runs into.
    scene().SetContentSize(1280, 960);
    ASSERT_EQ(scene().GetViewWidth(), 640);
    ASSERT_EQ(scene().GetViewHeight(), 480);
    // The mouse stands inside the edge margins: the view may follow.
    control.EdgeScroll();
    ASSERT_FALSE(control.IsScrollLocked());
    // With 20-pixel margins, a hero at x 630 and scroll 0 stands 10 pixels from the right edge of
    // the view, and one at 410 with scroll 400 stands 10 from the left edge; the edge cases of the
    // following test use these positions.
    game.SetInt(GameScrollMarginX, 20, eSetIfChangedQuietly);
    game.SetInt(GameScrollMarginY, 20, eSetIfChangedQuietly);
  }

  THScene& scene() { return control.GetScene(); }

  // Sets the scene's position directly, with no request or following involved, so each case starts
  // from a known point.
  void ScrollTo(int x, int y)
  {
    scene().SetScrollX(float(x));
    scene().SetScrollY(float(y));
  }

  // Puts the hero at the point, facing the direction, walking or standing.
  void PlaceHero(int x, int y, int direction, bool walking)
  {
    // The hero stays in his current scene; only his point and direction change.
    hero->PlaceInScene(hero->GetLink(CharacterCurrentScene), {x, y}, direction);
    hero->SetWalkState(walking ? WALK_STATE_WALKING : WALK_STATE_STANDING);
    // The hero's bounds are where his animation was drawn last: a frame
    // draws him there.
    hero->Paint();
  }

  // An update of the view that only restarts its stopwatch.
  void RestartScrollClock()
  {
    const bool follow = game.GetBool(GameFollowCharacter);
    const bool request = game.GetBool(GameScrollToTarget);
    game.SetBool(GameFollowCharacter, false, eSetIfChangedQuietly);
    game.SetBool(GameScrollToTarget, false, eSetIfChangedQuietly);
    // With both flags off the view stays where it is, yet the update restarts its stopwatch, so
    // the next UpdateScrolling measures exactly the clock advance that follows.
    control.UpdateScrolling();
    // Restoring the flags keeps the caller's request or following in force for the next frame.
    game.SetBool(GameFollowCharacter, follow, eSetIfChangedQuietly);
    game.SetBool(GameScrollToTarget, request, eSetIfChangedQuietly);
  }

  // Declared before the game and control, so they are constructed first and destroyed last.
  TFakeClock clock;
  TRecordingGraphics graphics;
  TSampleGameCopy sample;
  TControl control;
  TBrindlemarObject game;
  TGCharacter* hero = nullptr;
};

} // namespace

TEST_F(GameControlScrolling, AFrameLongerThan500MsMovesExactlyOnePixel)
{
  // GameScrollSpeed 300 pixels per second.
  ASSERT_FLOAT_EQ(control.GetScrollSpeed(), 0.3f);
  struct TCase
  {
    int elapsed;
    double x;
  };
  // Each case starts at 0 with a target at x 1000. At 0.3 pixels per ms, 100 ms gives 30 and 500
  // ms gives 150. Frames of 501 and 5000 ms are past the 500 ms bound and move 1.
  for (const TCase& c : {TCase{100, 30}, TCase{500, 150}, TCase{501, 1}, TCase{5000, 1}})
  {
    ScrollTo(0, 0);
    game.SetPoint(GameScrollTarget, {1000, 0}, eSetIfChangedQuietly);
    game.SetBool(GameScrollToTarget, true, eSetIfChangedQuietly);
    RestartScrollClock();
    clock.Advance(c.elapsed);
    // UpdateScrolling returns whether the view moved in this frame.
    EXPECT_TRUE(control.UpdateScrolling()) << c.elapsed;
    EXPECT_NEAR(scene().GetScrollPositionF().x, c.x, 1e-4) << c.elapsed;
  }
}

TEST_F(GameControlScrolling, ARequestBeyondTheSceneEndsWhenThePositionStopsMoving)
{
  // Registered first, so that setting GameScrollTarget below starts a request; the assert right
  // after it checks that GameScrollToTarget turned on.
  control.RegisterFieldObserver();
  // The scene's data row, whose scrollable field is kept apart from the scene's live flag.
  TBrindlemarObject hall = scene();
  for (bool scrollable : {true, false})
  {
    ScrollTo(0, 0);
    hall.SetBool(SceneScrollable, scrollable, eSetIfChangedQuietly);
    // The field is set quietly and the live flag forced on, so only the end of the request can
    // bring the live flag back to the field's value.
    scene().SetScrollable(true);
    // x 5000 lies beyond the 640 limit and can never be reached; y 100 lies within 480.
    game.SetPoint(GameScrollTarget, {5000, 100}, eSetAlways);
    ASSERT_TRUE(game.GetBool(GameScrollToTarget));
    EXPECT_FALSE(scene().IsScrollable()) << "no edge scrolling while a request runs";
    RestartScrollClock();
    int frames = 0;
    // The cap of 100 frames stops a request that never ends from looping forever; the frame count
    // then fails the check.
    while (game.GetBool(GameScrollToTarget) && frames < 100)
    {
      clock.Advance(100);
      control.UpdateScrolling();
      ++frames;
    }
    EXPECT_FALSE(game.GetBool(GameScrollToTarget));
    // 30 pixels a frame: 22 frames reach the right edge at 640, one more
    // finds the position unmoved; y lands on its target exactly.
    EXPECT_EQ(frames, 23);
    EXPECT_EQ(scene().GetScrollPosition(), (TPoint{640, 100}));
    EXPECT_EQ(game.GetPoint(GameScrollPosition), (TPoint{640, 100}));
    EXPECT_EQ(scene().IsScrollable(), scrollable) << "field 232 of the hall decides";
  }
}

TEST_F(GameControlScrolling, FollowingStartsAndStopsByTheDirectionRanges)
{
  game.SetBool(GameFollowCharacter, true, eSetIfChangedQuietly);
  struct TCase
  {
    const char* what;
    TPoint scroll;
    TPoint hero;
    int horizontal;
    int vertical;
    bool walking;
    int direction;
    int expectHorizontal;
    int expectVertical;
    bool moves;
  };
  // As the case names pair them, horizontal 2 follows right and 1 follows left, vertical 3 up and
  // 4 down, 0 none. A walking hero heading against the scroll stops it, and the borders 91 and
  // 269, 271 and 359 already count as against. A standing hero keeps it, and a hero within the
  // margin starts it unless he walks away.
  const TCase cases[] = {
      {"right, standing facing left", {0, 0}, {500, 300}, 2, 0, false, 180, 2, 0, true},
      {"right, walking left", {0, 0}, {500, 300}, 2, 0, true, 180, 0, 0, false},
      {"right, walking at 91", {0, 0}, {500, 300}, 2, 0, true, 91, 0, 0, false},
      {"right, walking at 269", {0, 0}, {500, 300}, 2, 0, true, 269, 0, 0, false},
      {"right, walking up", {0, 0}, {500, 300}, 2, 0, true, 90, 2, 0, true},
      {"left, walking right", {400, 0}, {500, 300}, 1, 0, true, 0, 0, 0, false},
      {"left, walking at 359", {400, 0}, {500, 300}, 1, 0, true, 359, 0, 0, false},
      {"left, walking at 271", {400, 0}, {500, 300}, 1, 0, true, 271, 0, 0, false},
      {"left, walking down", {400, 0}, {500, 300}, 1, 0, true, 270, 1, 0, true},
      {"left, walking up", {400, 0}, {500, 300}, 1, 0, true, 90, 1, 0, true},
      {"left, standing facing right", {400, 0}, {500, 300}, 1, 0, false, 0, 1, 0, true},
      {"starts right at the edge", {0, 0}, {630, 300}, 0, 0, false, 270, 2, 0, true},
      {"no start walking left", {0, 0}, {630, 300}, 0, 0, true, 180, 0, 0, false},
      {"starts left at the edge", {400, 0}, {410, 300}, 0, 0, false, 0, 1, 0, true},
      {"no left start walking right", {400, 0}, {410, 300}, 0, 0, true, 0, 0, 0, false},
      {"up, walking down", {0, 300}, {500, 250}, 0, 3, true, 270, 0, 0, false},
      {"down, walking up", {0, 0}, {500, 470}, 0, 4, true, 90, 0, 0, false},
      {"down, walking down", {0, 0}, {500, 470}, 0, 4, true, 270, 0, 4, true},
  };
  for (const TCase& c : cases)
  {
    ScrollTo(c.scroll.x, c.scroll.y);
    game.SetInt(GameScrollHorizontal, c.horizontal, eSetIfChangedQuietly);
    game.SetInt(GameScrollVertical, c.vertical, eSetIfChangedQuietly);
    PlaceHero(c.hero.x, c.hero.y, c.direction, c.walking);
    // 10 ms at 0.3 pixels per ms gives 3 pixels, enough for the integer position to differ from
    // the start whenever the view moves.
    clock.Advance(10);
    EXPECT_EQ(control.UpdateScrolling(), c.moves) << c.what;
    EXPECT_EQ(game.GetInt(GameScrollHorizontal), c.expectHorizontal) << c.what;
    EXPECT_EQ(game.GetInt(GameScrollVertical), c.expectVertical) << c.what;
    EXPECT_EQ(scene().GetScrollPosition() != c.scroll, c.moves) << c.what;
  }
}

TEST_F(GameControlScrolling, NothingMovesWithoutGameFollowCharacter)
{
  game.SetBool(GameFollowCharacter, false, eSetIfChangedQuietly);
  game.SetInt(GameScrollHorizontal, 2, eSetIfChangedQuietly);
  ScrollTo(0, 0);
  // Bottom right of the view and walking right, with horizontal scrolling set: with following on,
  // this would push the view.
  PlaceHero(630, 470, 0, true);
  for (int frame = 0; frame < 20; ++frame)
  {
    clock.Advance(40);
    control.Update();
  }
  EXPECT_EQ(scene().GetScrollPosition(), (TPoint{0, 0}));

  // Following again, the same frames move the view.
  game.SetBool(GameFollowCharacter, true, eSetIfChangedQuietly);
  clock.Advance(40);
  control.Update();
  EXPECT_GT(scene().GetScrollPosition().x, 0);
}

TEST_F(GameControlScrolling, CentringAndJumpingToTheTarget)
{
  PlaceHero(900, 700, 270, false);
  game.SetInt(GameScrollHorizontal, 2, eSetIfChangedQuietly);
  control.CenterOnCharacter();
  // Centring takes off half the view: 900-320 = 580 and 700-240 = 460, both inside the 640 and 480
  // limits, and it stores the position in the game row as well.
  EXPECT_EQ(scene().GetScrollPosition(), (TPoint{580, 460}));
  EXPECT_EQ(game.GetPoint(GameScrollPosition), (TPoint{580, 460}));
  // Centring also clears the horizontal follow direction.
  EXPECT_EQ(game.GetInt(GameScrollHorizontal), 0);

  // A jump with following centres on the character after all.
  struct TCase
  {
    bool follow;
    TPoint scroll;
  };
  // Without following, the jump lands on the target 100,50; with following it lands on the hero's
  // centring point 580,460.
  for (const TCase& c : {TCase{false, {100, 50}}, TCase{true, {580, 460}}})
  {
    ScrollTo(0, 0);
    game.SetBool(GameFollowCharacter, c.follow, eSetIfChangedQuietly);
    game.SetPoint(GameScrollTarget, {100, 50}, eSetIfChangedQuietly);
    game.SetBool(GameScrollToTarget, true, eSetIfChangedQuietly);
    // ApplyScrollPosition jumps in one call, with no clock advance, and ends the request either
    // way.
    control.ApplyScrollPosition();
    EXPECT_EQ(scene().GetScrollPosition(), c.scroll) << c.follow;
    EXPECT_EQ(game.GetPoint(GameScrollPosition), c.scroll) << c.follow;
    EXPECT_FALSE(game.GetBool(GameScrollToTarget));
  }
}

TEST_F(GameControlScrolling, StepSoundsAreBalancedAcrossTheView)
{
  TRecordingSound* sound = control.UseRecordingSound();
  TBrindlemarObject row = *hero;
  row.SetPath(CharacterStepSound, wxFileName("steps.wav"), eSetIfChangedQuietly);
  // Initialize comes after the path is set, so the character is set up with the step sound before
  // PlayStepSound.
  hero->Initialize();
  // A step sound plays only while the character walks.
  hero->SetWalkState(WALK_STATE_WALKING);
  hero->PlayStepSound();
  ASSERT_TRUE(hero->IsStepSoundPlaying());
  struct TCase
  {
    int x;
    int scrollX;
    int size;
    int viewWidth;
    std::string call;
  };
  // Each call reads Volume, name, volume, balance and 3. The balance maps the hero's place in the
  // view onto -100..100: x 700 at scroll 100 is 600 of 640, and 600/320-1 = 0.875 is cut to 87.
  // Places outside the view clamp to -100 and 100. The size percent gives the volume, capped at
  // 100.
  const TCase cases[] = {
      {0, 0, 100, 640, "Volume steps.wav 100 -100 3"},
      {640, 0, 100, 640, "Volume steps.wav 100 100 3"},
      {320, 0, 60, 640, "Volume steps.wav 60 0 3"},
      {700, 100, 150, 640, "Volume steps.wav 100 87 3"},
      {50, 100, 100, 640, "Volume steps.wav 100 -100 3"},
      {1200, 0, 100, 640, "Volume steps.wav 100 100 3"},
      // Without a view width there is nothing to balance across.
      {320, 0, 100, 0, ""},
  };
  for (const TCase& c : cases)
  {
    // Each case sets its own view width; the last one has none.
    scene().SetViewSize(c.viewWidth, 480);
    ScrollTo(c.scrollX, 0);
    PlaceHero(c.x, 400, 270, true);
    // Placing stops the walk and its step sound.
    hero->PlayStepSound();
    row.SetInt(CharacterSizePercent, c.size, eSetIfChangedQuietly);
    sound->calls.clear();
    // A full 500 ms since the previous update lets this update through.
    clock.Advance(500);
    control.UpdateStepSounds();
    EXPECT_EQ(sound->calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call})
        << c.x << " " << c.viewWidth;
  }

  // At most every 500 ms.
  scene().SetViewSize(640, 480);
  sound->calls.clear();
  // The zero-width case still counted as an update: 499 ms after it nothing plays, and one more
  // millisecond brings exactly one call.
  clock.Advance(499);
  control.UpdateStepSounds();
  EXPECT_TRUE(sound->calls.empty());
  clock.Advance(1);
  control.UpdateStepSounds();
  EXPECT_EQ(sound->calls.size(), 1u);
}
