/*
 * Tests TTValue::SetRandom, which writes a pseudo-random number in a closed range into the value's
 * integer field using the platform random generator. The tests reseed the generator to predict the
 * exact result. They also test the console listings of values and scenes.
 */
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_scene.h"
#include "data/tt_value.h"
#include "platform/random.h"
#include "support/data/view_game.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{

class ValueViewTest : public ::testing::Test
{
protected:
  TViewGame fViews;
};

std::vector<wxString> Lines(const wxArrayString& lines)
{
  return std::vector<wxString>(lines.begin(), lines.end());
}

} // namespace

TEST_F(ValueViewTest, SetRandomStaysInItsRange)
{
  TBrindlemarObject value = fViews.AddValue("dice", 0);
  TTValue view(value);
  // A fixed seed keeps the 600 rolls reproducible.
  PlatformSRand(7);
  // Counts each face of the die, so the test can check that every face in 1 to 6 occurs at least
  // once.
  std::vector<int> seen(6, 0);
  for (int i = 0; i < 600; ++i)
  {
    view.SetRandom(1, 6);
    const int rolled = value.GetInt(ValueInt);
    ASSERT_GE(rolled, 1);
    ASSERT_LE(rolled, 6);
    ++seen[size_t(rolled - 1)];
  }
  for (int count : seen)
    EXPECT_GT(count, 0);

  // The same seed gives min + r mod (max - min + 1) of the same sequence.
  PlatformSRand(11);
  const int r = PlatformRand();
  // Reseeding with the same seed makes SetRandom draw the same r; the range -10 to 10 holds 21
  // values, hence the modulus 21.
  PlatformSRand(11);
  view.SetRandom(-10, 10);
  EXPECT_EQ(value.GetInt(ValueInt), -10 + r % 21);

  for (int i = 0; i < 20; ++i)
  {
    // A one-value range always gives that value.
    view.SetRandom(5, 5);
    EXPECT_EQ(value.GetInt(ValueInt), 5);
  }
}

TEST_F(ValueViewTest, SetRandomWithoutARangeOrOverTheWholeIntRange)
{
  TBrindlemarObject value = fViews.AddValue("v", 42);
  // When min is greater than max, the stored 42 is kept unchanged.
  TTValue(value).SetRandom(10, 3);
  EXPECT_EQ(value.GetInt(ValueInt), 42);

  PlatformSRand(3);
  const int r = PlatformRand();
  PlatformSRand(3);
  TTValue(value).SetRandom(INT_MIN, INT_MAX);
  // The full int range spans 2^32 values, which no int modulus can hold; the test expects r added
  // to INT_MIN with no reduction.
  EXPECT_EQ(value.GetInt(ValueInt), INT_MIN + r);
}

TEST_F(ValueViewTest, ConsoleListings)
{
  wxArrayString lines;
  TTValue::ListAll(lines, fViews.Game());
  // Both listings append to the same array, one line each for an empty game.
  TTScene::ListAll(lines, fViews.Game());
  EXPECT_EQ(Lines(lines), (std::vector<wxString>{"This Game Has No Values", "This Game Has No Scenes"}));

  const TBrindlemarObject score = fViews.AddValue("score", 12);
  const TBrindlemarObject apples = fViews.AddValue("Apples", -3);
  lines.clear();
  TTValue::ListAll(lines, fViews.Game());
  // Values are listed in name order with a heading, one line per value.
  EXPECT_EQ(
      Lines(lines),
      (std::vector<wxString>{
          "All Values:", wxString::Format("Value: \"Apples\" (Id: %d), Value: -3", apples.GetObjectId()),
          wxString::Format("Value: \"score\" (Id: %d), Value: 12", score.GetObjectId())}));

  TBrindlemarObject menu = fViews.Create(eScenes, "Menu", fViews.GameObject(), GameScenes);
  menu.SetBool(SceneIsMenu, true, 1);
  menu.SetBool(SceneContinueMusic, true, 1);
  menu.SetInt(SceneBrightness, 50, 1);
  TBrindlemarObject forest = fViews.Create(eScenes, "Forest", fViews.GameObject(), GameScenes);
  // The music path is given in Unix form so the listed path matches on every platform.
  forest.SetPath(SceneMusicFile, wxFileName("/games/music/forest.ogg"), 1);
  forest.SetInt(SceneBrightness, 100, 1);
  forest.SetInt(SceneMusicVolume, 70, 1);
  forest.SetInt(SceneMusicBalance, -20, 1);
  lines.clear();
  TTScene::ListAll(lines, fViews.Game());
  // Each scene takes two lines and an empty one. Menu shows "Continue From Last Scene" for its
  // music, and volume 100 and balance 0 where neither was set.
  EXPECT_EQ(Lines(lines),
            (std::vector<wxString>{
                "All Scenes:",
                wxString::Format("Scene: \"Forest\" (Id: %d), Playable Scene, Brightness: 100%%",
                                 forest.GetObjectId()),
                "Background Music: /games/music/forest.ogg, Volume: 70, Balance: -20", "",
                wxString::Format("Scene: \"Menu\" (Id: %d), Menu, Brightness: 50%%", menu.GetObjectId()),
                "Background Music: Continue From Last Scene, Volume: 100, Balance: 0", ""}));
}
