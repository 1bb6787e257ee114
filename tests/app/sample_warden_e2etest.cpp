// End-to-end tests of the sample game's warden, with the built player on
// the packed game in an X server of its own: the start action plays to its
// end (the chime sounds, the warden stands at his post facing the viewer
// with his greeting above him, and the action's last part writes its log
// line), and his dialog opens on a click, a line is chosen with the mouse,
// and the warden's reply appears above him in his font's colour.
#include "support/app/sample_player.h"
#include "support/test_skip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace
{

using namespace std::chrono_literals;

// The colours of the sample's fonts.
constexpr uint32_t kWardenText = 0xc8a0ff;
constexpr uint32_t kHeroText = 0xffffff;
constexpr uint32_t kDialogLine = 0xd0d0d0;
constexpr uint32_t kChosenLine = 0xffd040;

// The warden's post: his feet at (200, 380), his 32 x 64 pictures placed
// with their bottom centre there; his texts stand above him.
constexpr int kWardenLeft = 184;
constexpr int kWardenTop = 316;

int WardenTextPixels(const TRgbaImage& screen)
{
  return CountColour(screen, kWardenText, 40, 200, 360, kWardenTop - 1);
}

// The hero's dialog area: lines from (40, 22), one every 23 pixels.
int LinePixels(const TRgbaImage& screen, uint32_t colour, int line)
{
  return CountColour(screen, colour, 40, 22 + 23 * line, 599, 40 + 23 * line);
}

const std::string kGreeted = "The warden has greeted the hero.";

} // namespace

TEST(SampleWardenPlayer, TheStartActionPlaysToItsEnd)
{
  if (!TSamplePlayer::ToolsInstalled())
    BRD_SKIP_TEST("Xvfb, xdotool, ImageMagick or xwininfo is not installed");
  TSamplePlayer player;
  ASSERT_TRUE(player.Start()) << player.Log();

  // Its last part, after the walk and the bow it waits for.
  ASSERT_TRUE(player.WaitForLog(kGreeted, 30s)) << player.Log();
  const TRgbaImage standing = SamplePicture("warden_stand_front");
  TRgbaImage screen;
  EXPECT_TRUE(player.WaitForScreen(
      [&](const TRgbaImage& shot)
      { return PictureShowsAt(shot, standing, kWardenLeft, kWardenTop) && WardenTextPixels(shot) > 50; },
      10s, &screen))
      << "the warden at his post facing the viewer, his greeting above him";
  // The hero was left alone: he stands at the start, facing the viewer.
  EXPECT_TRUE(PictureShowsAt(screen, SamplePicture("hero_stand_front"), 304, 336));

  EXPECT_EQ(player.Terminate(), 0);
  // The chime's 880 Hz tone was played.
  std::vector<double> samples;
  int rate = 0;
  ASSERT_TRUE(ReadWaveChannel(player.SoundFile(), samples, rate));
  const std::vector<double> tones = LoudToneFrequencies(samples, rate, 0.05, 0.05);
  EXPECT_TRUE(std::any_of(tones.begin(), tones.end(), [](double f) { return std::abs(f - 880) < 30; }))
      << tones.size() << " loud windows";
}

TEST(SampleWardenPlayer, ALineChosenInHisDialogIsAnsweredAboveHim)
{
  if (!TSamplePlayer::ToolsInstalled())
    BRD_SKIP_TEST("Xvfb, xdotool, ImageMagick or xwininfo is not installed");
  TSamplePlayer player;
  ASSERT_TRUE(player.Start()) << player.Log();
  ASSERT_TRUE(player.WaitForLog(kGreeted, 30s)) << player.Log();
  // The greeting goes after about five seconds.
  ASSERT_TRUE(player.WaitForScreen([](const TRgbaImage& shot) { return WardenTextPixels(shot) == 0; }, 20s));

  // A click on the warden opens his dialog at the top: three lines.
  ASSERT_TRUE(player.ClickAt(200, 350));
  TRgbaImage screen;
  ASSERT_TRUE(player.WaitForScreen(
      [](const TRgbaImage& shot)
      {
        return LinePixels(shot, kDialogLine, 0) > 50 && LinePixels(shot, kDialogLine, 1) > 50 &&
               LinePixels(shot, kDialogLine, 2) > 50;
      },
      10s, &screen))
      << "the dialog's lines";
  EXPECT_EQ(LinePixels(screen, kDialogLine, 3), 0);

  // The line under the mouse is drawn in the chosen font.
  ASSERT_TRUE(player.MoveTo(60, 30));
  ASSERT_TRUE(player.WaitForScreen(
      [](const TRgbaImage& shot)
      { return LinePixels(shot, kChosenLine, 0) > 50 && LinePixels(shot, kChosenLine, 1) == 0; },
      10s))
      << "the first line in the chosen font";

  // Chosen: the hero says it, then the warden replies above himself.
  ASSERT_TRUE(player.ClickAt(60, 30));
  EXPECT_TRUE(player.WaitForScreen(
      [](const TRgbaImage& shot) { return CountColour(shot, kHeroText, 200, 250, 440, 335) > 30; }, 10s))
      << "the hero's line above him";
  EXPECT_TRUE(
      player.WaitForScreen([](const TRgbaImage& shot)
                           { return WardenTextPixels(shot) > 50 && LinePixels(shot, kDialogLine, 0) == 0; },
                           15s))
      << "the warden's reply above him, the dialog hidden meanwhile";

  // Afterwards the dialog shows again, without the line said once.
  EXPECT_TRUE(player.WaitForScreen(
      [](const TRgbaImage& shot)
      {
        return WardenTextPixels(shot) == 0 && LinePixels(shot, kDialogLine, 1) > 50 &&
               LinePixels(shot, kDialogLine, 2) == 0;
      },
      20s))
      << "two lines left";

  EXPECT_EQ(player.Terminate(), 0);
}
