/*
 * Tests the loading screen control. The suite makes three solid pictures once with ImageMagick's
 * convert, and Info builds a screen description from them. Each test sets up a TLoadingControl and
 * checks where the background and the bar land, how much of the bar a progress shows, what a paint
 * draws and when the loading sound plays. A Reset before Setup gives the size the background is
 * centred in; without it, the info's own game size is used.
 */
#include "app/loading_control.h"

#include "app/master_control.h"
#include "data/brindlemar_game.h"
#include "mmedialib/sound_interface.h"
#include "support/graphics/picture_fixtures.h"
#include "support/graphics/recording_graphics.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

namespace
{

// Records what the loading screen asks of the sound system.
class TLoadingSound : public TSoundInterface
{
public:
  // Each stop is recorded by the name passed, so a test can check that the loading sound is
  // stopped by its path.
  void Stop(const wxString& name) override { stopped.push_back(name); }
  bool LoadAndPlay(const wxString& path, int, int, bool, bool, bool waitForFade, int) override
  {
    // The suffix records waitForFade, so one string shows both the path and whether the play waits
    // for a fade.
    played.push_back(path + (waitForFade ? " waits for a fade" : " plays"));
    return true;
  }
  std::vector<wxString> stopped;
  std::vector<wxString> played;
};

// The pictures are made once for all tests of the suite.
class LoadingControl : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    temp = new TTempDir();
    background = temp->File("background.png");
    full = temp->File("full.png");
    bar = temp->File("bar.png");
    // The pictures are one colour each: a 400x300 blue background smaller than the game, a 640x480
    // green one as large as the game, and a 100x10 red bar.
    ASSERT_TRUE(RunShell("convert -size 400x300 xc:'#0000ff' " + ShellQuote(background) +
                         " && convert -size 640x480 xc:'#00ff00' " + ShellQuote(full) +
                         " && convert -size 100x10 xc:'#ff0000' " + ShellQuote(bar)));
  }
  static void TearDownTestSuite()
  {
    delete temp;
    temp = nullptr;
  }

  TLoadingScreenInfo Info(const std::string& backgroundPath, bool grow)
  {
    TLoadingScreenInfo info;
    info.background.SetPath(wxFileName(wxString::FromUTF8(backgroundPath.c_str())));
    info.bar.SetPath(wxFileName(wxString::FromUTF8(bar.c_str())));
    // Offsets count from the background's top-left corner: with the 400x300 background centred at
    // (120, 90), the bar lands at (140, 340).
    info.barOffsetX = 20;
    info.barOffsetY = 250;
    info.growMode = grow;
    info.gameWidth = 640;
    info.gameHeight = 480;
    return info;
  }

  static TTempDir* temp;
  static std::string background;
  static std::string full;
  static std::string bar;
  TRecordingGraphics graphics;
};

TTempDir* LoadingControl::temp = nullptr;
std::string LoadingControl::background;
std::string LoadingControl::full;
std::string LoadingControl::bar;

} // namespace

TEST_F(LoadingControl, TheBackgroundIsCentredAndTheBarPlacedFromItsCorner)
{
  TLoadingControl control;
  control.Reset(640, 480);
  control.Setup(Info(background, true), nullptr);
  EXPECT_EQ(control.GetBackground().GetPosition(), (TPoint{120, 90}));
  EXPECT_EQ(control.GetBarPicture().GetPosition(), (TPoint{140, 340}));
  // In grow mode the bar starts with no width shown; the height stays the bar's 10.
  EXPECT_EQ(control.GetBarPart(), (TRect{0, 0, 0, 10}));

  // This control has no Reset, so centring uses the info's 640x480 game size: the full-size
  // background lies at (0, 0) and the bar sits at the bare offsets.
  TLoadingControl fullSize;
  fullSize.Setup(Info(full, true), nullptr);
  EXPECT_EQ(fullSize.GetBackground().GetPosition(), (TPoint{0, 0}));
  EXPECT_EQ(fullSize.GetBarPicture().GetPosition(), (TPoint{20, 250}));
}

TEST_F(LoadingControl, TheBarGrowsOrEmptiesWithTheProgress)
{
  struct TCase
  {
    bool grow;
    int done;
    int total;
    int width;
    int x;
  };
  // Grow mode shows done/total of the 100-pixel bar, truncated and clamped: 1/3 gives 33, 15/10
  // gives 100, and a zero or negative total shows nothing. Empty mode shows the rest and moves the
  // bar right by what is gone: 5/10 leaves 50 wide at 140 + 50 = 190, while a zero total or a
  // negative done keeps the whole bar.
  const TCase cases[] = {
      {true, 0, 10, 0, 140},    {true, 5, 10, 50, 140},    {true, 10, 10, 100, 140}, {true, 1, 3, 33, 140},
      {true, 15, 10, 100, 140}, {true, -5, 10, 0, 140},    {true, 5, 0, 0, 140},     {true, 5, -3, 0, 140},
      {false, 0, 10, 100, 140}, {false, 5, 10, 50, 190},   {false, 10, 10, 0, 240},  {false, 12, 10, 0, 240},
      {false, 3, 0, 100, 140},  {false, -2, 10, 100, 140},
  };
  for (const TCase& c : cases)
  {
    TLoadingControl control;
    control.Setup(Info(background, c.grow), nullptr);
    control.SetProgress(c.done, c.total);
    EXPECT_EQ(control.GetBarPart(), (TRect{0, 0, c.width, 10})) << c.grow << " " << c.done << "/" << c.total;
    EXPECT_EQ(control.GetBarPicture().GetPosition(), (TPoint{c.x, 340}))
        << c.grow << " " << c.done << "/" << c.total;
  }
}

TEST_F(LoadingControl, ProgressMessagesRepaintTheScreen)
{
  TRect viewport;
  ASSERT_TRUE(graphics.Init(640, 480, 640, 480, viewport));
  TLoadingControl control;
  control.Reset(640, 480);
  control.Setup(Info(background, true), nullptr);
  // Calls made by Init and Setup are cleared so that only the paint's draws are counted.
  graphics.ClearCalls();
  control.SetProgress(1, 2);
  graphics.BeginFrame();
  control.Paint();
  graphics.EndFrame();
  const std::vector<TGraphicsCall> draws = graphics.Calls("DrawTextureSet");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].rect, (TRect{120, 90, 400, 300}));
  EXPECT_EQ(draws[0].alpha, 1.0f);
  // Half progress draws the left 50 of the bar's 100 pixels at the bar's place, 50 wide.
  EXPECT_EQ(draws[1].source, (TRect{0, 0, 50, 10}));
  EXPECT_EQ(draws[1].rect, (TRect{140, 340, 50, 10}));
  EXPECT_EQ(graphics.FrameColor(130, 100), 0xff0000) << "blue background (0xBBGGRR)";
  EXPECT_EQ(graphics.FrameColor(150, 345), 0x0000ff) << "red bar";
  EXPECT_EQ(graphics.FrameColor(200, 345), 0xff0000) << "the rest of the bar is not shown yet";
}

TEST_F(LoadingControl, TheSoundStartsOnlyWithASoundSystemAndAPath)
{
  TLoadingSound sound;
  TLoadingScreenInfo info = Info(background, true);
  TLoadingControl silent;
  silent.Setup(info, &sound);
  // Without a sound path in the info, neither Setup nor StopSound touches the sound system.
  silent.StopSound(&sound);
  EXPECT_TRUE(sound.stopped.empty()) << "no loading sound";
  EXPECT_TRUE(sound.played.empty());
  info.sound = wxFileName("/games/loading.ogg");
  TLoadingControl withSound;
  withSound.Setup(info, &sound);
  // A null sound system is accepted and records nothing; only the second call stops the sound by
  // its path.
  withSound.StopSound(nullptr);
  withSound.StopSound(&sound);
  EXPECT_EQ(sound.stopped, std::vector<wxString>{"/games/loading.ogg"});
  EXPECT_EQ(sound.played, std::vector<wxString>{"/games/loading.ogg plays"});
}
