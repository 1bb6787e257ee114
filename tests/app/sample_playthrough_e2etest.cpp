// End-to-end play-through of the sample game: the built player runs the
// packed game in an X server of its own and is played with xdotool clicks
// and keys only, from the intro movie to the end. Each step waits for what
// the game shows (screenshots with pixel checks at the positions the
// game's README documents), writes ("messages.log") or plays (OpenAL
// Soft's wave file, listened to for the main frequencies of the sounds);
// halfway the game is saved in a menu slot and quit through its own exit,
// and the player is started again with the savegame on the command line.
#include "support/app/sample_player.h"
#include "support/test_paths.h"
#include "support/test_skip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

// A named namespace: test files may be compiled together in one batch.
namespace playthrough
{

using namespace std::chrono_literals;

// The colours of the sample's fonts.
constexpr uint32_t kWardenText = 0xc8a0ff;
constexpr uint32_t kHeroText = 0xffffff;
constexpr uint32_t kDialogLine = 0xd0d0d0;
constexpr uint32_t kChosenLine = 0xffd040;

// The warden stands at his post with his feet at (200, 380); his texts
// show above him.
int WardenTextPixels(const TRgbaImage& screen)
{
  return CountColour(screen, kWardenText, 40, 200, 360, 315);
}

// The hero's dialog area: lines from (40, 22), one every 23 pixels, grey
// or gold under the mouse.
int LinePixels(const TRgbaImage& screen, int line)
{
  const int top = 22 + 23 * line;
  return CountColour(screen, kDialogLine, 40, top, 599, top + 18) +
         CountColour(screen, kChosenLine, 40, top, 599, top + 18);
}

int DialogLines(const TRgbaImage& screen)
{
  int lines = 0;
  while (lines < 4 && LinePixels(screen, lines) > 50)
    ++lines;
  return lines;
}

// The middle of a dialog line, for a click.
constexpr int LineY(int line)
{
  return 22 + 23 * line + 9;
}

// The share of the rectangle's pixels (corners included) that equal the
// picture's, the picture placed with its top left at (left, top): a scene's
// background shows where nearly all do.
double ShareOfPicture(const TRgbaImage& screen, const TRgbaImage& picture, int x0, int y0, int x1, int y1,
                      int left = 0, int top = 0)
{
  int same = 0;
  int all = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
    {
      ++all;
      const int px = x - left;
      const int py = y - top;
      if (x < screen.width && y < screen.height && px >= 0 && py >= 0 && px < picture.width &&
          py < picture.height && (screen.At(x, y) & 0xffffff) == (picture.At(px, py) & 0xffffff))
        ++same;
    }
  return all == 0 ? 0 : double(same) / all;
}

// Whether two colours (0xAABBGGRR or 0xRRGGBB alike) differ by at most the
// tolerance in each channel.
bool Near(uint32_t a, uint32_t b, int tolerance)
{
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > tolerance)
      return false;
  return true;
}

int Brightness(uint32_t pixel)
{
  return int(pixel & 0xff) + int((pixel >> 8) & 0xff) + int((pixel >> 16) & 0xff);
}

// The intro movie's title card: dark corners and the light title
// "Brindlemar Sample" across the middle.
bool IntroShows(const TRgbaImage& screen)
{
  int darkCorner = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (Brightness(screen.At(x, y)) < 100 && Brightness(screen.At(639 - x, 479 - y)) < 100)
        ++darkCorner;
  int title = 0;
  for (int y = 215; y < 260; ++y)
    for (int x = 100; x < 540; ++x)
      if (Brightness(screen.At(x, y)) > 550)
        ++title;
  return darkCorner > 1500 && title > 1000;
}

// The inventory at (400, 10): its slots hold the items' 32 x 32 pictures
// centred, the first one's top left at (429, 18), one every 46 pixels.
bool ItemInSlot(const TRgbaImage& screen, const std::string& item, int slot)
{
  return PictureShowsAt(screen, SamplePicture(item), 429 + 46 * slot, 18, 4);
}

// The yard's tower door, at (95, 235), shows open (the hero may stand in
// front of it).
bool DoorOpen(const TRgbaImage& screen)
{
  return ShareOfPicture(screen, SamplePicture("door_open"), 95, 235, 145, 330, 95, 235) > 0.7;
}

// The game's cursor, white or gold, with its tip at (x, y).
bool CursorAt(const TRgbaImage& screen, int x, int y)
{
  return PictureShowsAt(screen, SamplePicture("pointer"), x, y, 2) ||
         PictureShowsAt(screen, SamplePicture("pointer_active"), x, y, 2);
}

// An empty inventory slot shows the inventory's own picture.
bool SlotEmpty(const TRgbaImage& screen, int slot)
{
  return ShareOfPicture(screen, SamplePicture("inventory"), 429 + 46 * slot, 18, 460 + 46 * slot, 49, 400,
                        10) > 0.95;
}

// The log's lines at the warning and error levels.
std::vector<std::string> Warnings(const std::string& log)
{
  std::vector<std::string> lines;
  std::istringstream stream(log);
  std::string line;
  while (std::getline(stream, line))
    if (line.find("Warning: ") != std::string::npos || line.find("Error: ") != std::string::npos)
      lines.push_back(line);
  return lines;
}

bool FileExists(const std::string& path)
{
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The sounds the game plays, by their main frequencies (the sample's
// README lists them).
struct TSound
{
  const char* name;
  double frequency;
};

class SamplePlaythrough : public testing::Test
{
protected:
  // With BRD_SCREENSHOTS naming a folder, a failed play-through leaves its
  // last window there as "failure.png", with its log; the steps and their
  // start times are printed either way.
  void TearDown() override
  {
    for (const std::string& step : fSteps)
      std::cout << step << "\n";
    if (HasFailure() && ScreenshotFolder() != nullptr)
    {
      if (fPlayer.Running())
        fPlayer.SaveScreenshot(std::string(ScreenshotFolder()) + "/failure.png");
      WriteFileBytes(std::string(ScreenshotFolder()) + "/failure.log", fPlayer.Log());
    }
  }

  // The folder BRD_SCREENSHOTS names; null when it is not set.
  static const char* ScreenshotFolder()
  {
    const char* folder = std::getenv("BRD_SCREENSHOTS");
    return folder != nullptr && *folder != 0 ? folder : nullptr;
  }

  // With BRD_SCREENSHOTS set, the window goes into that folder as NAME.png
  // (scripts/screenshots takes the readme's pictures so).
  void Keep(const std::string& name)
  {
    if (ScreenshotFolder() != nullptr)
    {
      EXPECT_TRUE(fPlayer.SaveScreenshot(std::string(ScreenshotFolder()) + "/" + name + ".png"));
    }
  }

  // Notes the start of a step of the play-through.
  void Step(const std::string& what)
  {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - fStart).count();
    char time[32];
    std::snprintf(time, sizeof time, "%6.1f s  ", seconds);
    fSteps.push_back(time + what);
  }

  // Waits until the window shows the picture in the rectangle.
  bool Shows(const std::string& picture, int x0, int y0, int x1, int y1, std::chrono::seconds timeout = 15s)
  {
    const TRgbaImage expected = SamplePicture(picture);
    return fPlayer.WaitForScreen([&](const TRgbaImage& shot)
                                 { return ShareOfPicture(shot, expected, x0, y0, x1, y1) > 0.95; },
                                 timeout, &fScreen);
  }

  // Waits until the check holds on a screenshot of the whole game window
  // (640 x 480, so that checks may read any pixel of it).
  bool Until(const std::function<bool(const TRgbaImage&)>& check, std::chrono::seconds timeout = 15s)
  {
    return fPlayer.WaitForScreen([&](const TRgbaImage& shot)
                                 { return shot.width >= 640 && shot.height >= 480 && check(shot); },
                                 timeout, &fScreen);
  }

  // After a click on a dialog line: waits until the dialog has hidden and
  // then shows again with the number of lines, with no text of the
  // warden's left; for 0 lines, until the dialog has ended and the cursor
  // shows again at the mouse. fAnswered tells whether a text of the
  // warden's showed meanwhile.
  bool DialogShowsAgain(int lines)
  {
    fAnswered = false;
    const auto warden = [this](const TRgbaImage& shot)
    {
      const bool speaks = WardenTextPixels(shot) > 50;
      fAnswered = fAnswered || speaks;
      return speaks;
    };
    return Until([&](const TRgbaImage& shot) { return warden(shot) || DialogLines(shot) == 0; }, 10s) &&
           Until(
               [&](const TRgbaImage& shot)
               {
                 const int shown = DialogLines(shot);
                 warden(shot);
                 if (WardenTextPixels(shot) > 0)
                   return false;
                 if (lines == 0)
                   return shown == 0 && CursorAt(shot, fMouseX, fMouseY);
                 return shown == lines;
               },
               20s);
  }

  // A click at the window point, where the mouse then stays.
  bool Click(int x, int y)
  {
    fMouseX = x;
    fMouseY = y;
    return fPlayer.ClickAt(x, y);
  }

  // Waits until the hero's words are over: his white text is gone from
  // the scene and the cursor, hidden while he speaks, shows at the mouse
  // again.
  bool HeroHasSpoken()
  {
    return Until(
        [this](const TRgbaImage& shot)
        {
          return CursorAt(shot, fMouseX, fMouseY) &&
                 CountColour(shot, kHeroText, 0, 60, 639, 430) ==
                     CountColour(shot, kHeroText, fMouseX - 2, fMouseY - 2, fMouseX + 40, fMouseY + 40);
        },
        20s);
  }

  // The sounds of the list that the wave file does not hold.
  static std::vector<std::string> MissingSounds(const std::string& file, const std::vector<TSound>& sounds)
  {
    std::vector<double> samples;
    int rate = 0;
    std::vector<std::string> missing;
    const bool read = ReadWaveChannel(file, samples, rate);
    for (const TSound& sound : sounds)
      if (!read || ToneAmplitude(samples, rate, sound.frequency, 0.1) < 0.03)
        missing.push_back(sound.name);
    return missing;
  }

  TSamplePlayer fPlayer;
  TRgbaImage fScreen;
  bool fAnswered = false;
  int fMouseX = 0;
  int fMouseY = 0;
  const std::chrono::steady_clock::time_point fStart = std::chrono::steady_clock::now();
  std::vector<std::string> fSteps;
};

TEST_F(SamplePlaythrough, TheGameIsPlayedFromItsStartToItsEnd)
{
  if (!TSamplePlayer::ToolsInstalled())
    BRD_SKIP_TEST("Xvfb, xdotool, ImageMagick or xwininfo is not installed");
  ASSERT_TRUE(fPlayer.Start()) << fPlayer.Log();
  const std::string savegame = fPlayer.Home() + "/data/Brindlemar/Sample/Savegames/savegame00.dat";

  Step("the intro movie");
  ASSERT_TRUE(Until(IntroShows, 10s)) << "the intro's title card";

  Step("the hall");
  // The warden comes in, bows and greets the hero, who has his three
  // items; the definition script has run.
  ASSERT_TRUE(fPlayer.WaitForLog("The warden has greeted the hero.", 30s)) << fPlayer.Log();
  ASSERT_TRUE(Until(
      [](const TRgbaImage& shot)
      {
        return WardenTextPixels(shot) > 50 && ItemInSlot(shot, "key", 0) && ItemInSlot(shot, "coin", 1) &&
               ItemInSlot(shot, "apple", 2);
      },
      10s))
      << "the greeting above the warden, the items in the inventory";
  Keep("hall");
  EXPECT_NE(fPlayer.Log().find("The definitions are loaded."), std::string::npos);

  Step("the dialog");
  // A click on the warden opens his dialog; "What lies beyond the door?"
  // leads to the dialog "The yard", whose last line leads back, and
  // "Goodbye." ends it. The dialog hides while the hero says the chosen
  // line and the warden answers above himself.
  ASSERT_TRUE(Click(200, 350));
  ASSERT_TRUE(Until([](const TRgbaImage& shot) { return DialogLines(shot) == 3; }, 10s))
      << "the dialog's three lines";
  ASSERT_TRUE(Click(60, LineY(1)));
  ASSERT_TRUE(DialogShowsAgain(2)) << "the yard's dialog";
  EXPECT_TRUE(fAnswered) << "the warden's answer about the yard";
  ASSERT_TRUE(Click(60, LineY(1)));
  ASSERT_TRUE(DialogShowsAgain(3)) << "back in the first dialog";
  ASSERT_TRUE(Click(60, LineY(2)));
  ASSERT_TRUE(DialogShowsAgain(0)) << "the dialog has ended";
  EXPECT_TRUE(fAnswered) << "the warden's goodbye";

  Step("the yard");
  // Through the hall's door into the yard, where the drip starts.
  ASSERT_TRUE(Click(320, 200));
  ASSERT_TRUE(Shows("yard", 200, 20, 380, 120)) << "the yard";
  EXPECT_TRUE(fPlayer.WaitForLog("The drip starts: 1", 5s));

  Step("the coin and the well");
  // Use, the coin, the well: the hero walks there, the coin is gone and he
  // says so.
  ASSERT_TRUE(Click(356, 458));
  ASSERT_TRUE(Click(491, 34));
  ASSERT_TRUE(Click(320, 360));
  ASSERT_TRUE(
      Until([](const TRgbaImage& shot)
            { return ItemInSlot(shot, "key", 0) && ItemInSlot(shot, "apple", 1) && SlotEmpty(shot, 2); },
            20s))
      << "the coin has gone from the inventory";
  ASSERT_TRUE(HeroHasSpoken()) << "the hero's words on the splash";

  Step("the shut tower door");
  // Walk on the shut door: the hero walks there and finds it locked.
  ASSERT_TRUE(Click(120, 280));
  ASSERT_TRUE(
      Until([](const TRgbaImage& shot) { return CountColour(shot, kHeroText, 40, 180, 260, 330) > 20; }, 20s))
      << "the hero's words at the shut door";
  ASSERT_TRUE(HeroHasSpoken());
  EXPECT_FALSE(DoorOpen(fScreen));
  EXPECT_TRUE(ItemInSlot(fScreen, "key", 0));

  Step("the key and the tower door");
  // Use, the key, the shut door: it opens, and the key is gone.
  ASSERT_TRUE(Click(356, 458));
  ASSERT_TRUE(Click(445, 34));
  ASSERT_TRUE(Click(120, 280));
  ASSERT_TRUE(Until([](const TRgbaImage& shot)
                    { return DoorOpen(shot) && ItemInSlot(shot, "apple", 0) && SlotEmpty(shot, 1); },
                    20s))
      << "the open tower door, only the apple left";
  ASSERT_TRUE(HeroHasSpoken()) << "the hero's words on the open door";

  Step("the menu");
  // Escape shows the menu; a click on the first savegame area saves into
  // slot 0, whose thumbnail, the yard as the menu was entered, then shows
  // in the area.
  ASSERT_TRUE(fPlayer.PressKey("Escape"));
  ASSERT_TRUE(Shows("menu", 0, 0, 639, 100)) << "the menu";
  ASSERT_FALSE(FileExists(savegame));
  ASSERT_TRUE(Click(140, 180));
  const TRgbaImage yard = SamplePicture("yard");
  const auto thumbnailShows = [&](const TRgbaImage& shot)
  {
    // Points of the yard's sky and grass, away from the panels, a quarter
    // of the size, at the area's top left (60, 120).
    for (const auto& [x, y] : {std::pair{20, 20}, {300, 150}, {20, 460}, {600, 450}})
      if (!Near(shot.At(60 + x / 4, 120 + y / 4), yard.At(x, y), 12))
        return false;
    // Its title, the date and time of the save, under it in white.
    return CountColour(shot, kHeroText, 60, 239, 219, 258) > 30;
  };
  EXPECT_TRUE(Until(thumbnailShows, 10s)) << "the yard's thumbnail and the title in the first area";
  EXPECT_TRUE(FileExists(savegame));

  Step("quit");
  // Back to the yard, through the gate to the hall and out through the exit
  // sign: the player ends by itself.
  ASSERT_TRUE(Click(320, 390));
  ASSERT_TRUE(Shows("yard", 200, 20, 380, 120)) << "the yard again";
  ASSERT_TRUE(Click(520, 250));
  ASSERT_TRUE(Shows("hall", 140, 80, 240, 120, 20s)) << "the hall again";
  ASSERT_TRUE(Click(70, 45));
  ASSERT_EQ(fPlayer.WaitForExit(15s), 0);
  EXPECT_EQ(Warnings(fPlayer.Log()), std::vector<std::string>());
  // The intro's chord, A major, through SDL's audio.
  const std::vector<double> intro = ReadRawChannel(fPlayer.MovieSoundFile(), 2);
  for (const double frequency : {220.0, 277.0, 330.0})
  {
    EXPECT_GT(ToneAmplitude(intro, 44100, frequency, 0.1), 0.03)
        << "the intro's chord, " << frequency << " Hz";
  }
  EXPECT_EQ(MissingSounds(fPlayer.SoundFile(), {{"the chime", 880},
                                                {"the warden's greeting", 180},
                                                {"his answer about the door", 240},
                                                {"his goodbye", 300},
                                                {"the bell", 440},
                                                {"the yard's music", 110},
                                                {"the drip", 1760},
                                                {"the splash", 700},
                                                {"the unlocking", 1100}}),
            std::vector<std::string>());

  Step("restart with the savegame");
  // The player starts again with -s 0: after the intro, skipped with
  // Escape, the game goes on in the menu as it was saved, with the
  // thumbnail in its area; the menu's button shows the yard with the
  // open door and only the apple.
  ASSERT_TRUE(fPlayer.Start({"-s", "0"})) << fPlayer.Log();
  ASSERT_TRUE(Until(IntroShows, 10s)) << "the intro's title card";
  ASSERT_TRUE(fPlayer.PressKey("Escape"));
  ASSERT_TRUE(Shows("menu", 0, 0, 639, 100)) << "the menu";
  EXPECT_TRUE(Until(thumbnailShows, 10s)) << "the saved thumbnail and title";
  ASSERT_TRUE(Click(320, 390));
  ASSERT_TRUE(Shows("yard", 200, 20, 380, 120)) << "the yard";
  EXPECT_TRUE(Until([](const TRgbaImage& shot)
                    { return DoorOpen(shot) && ItemInSlot(shot, "apple", 0) && SlotEmpty(shot, 1); },
                    10s))
      << "the open tower door, only the apple";
  // The definition script's count of drips was saved with the game.
  EXPECT_TRUE(fPlayer.WaitForLog("The drip starts: 2", 5s)) << fPlayer.Log();

  Step("the tower");
  ASSERT_TRUE(Click(120, 280));
  ASSERT_TRUE(Shows("tower", 20, 20, 280, 100, 20s)) << "the tower";
  // The automaton, a 3D model, stands at his place in front of the wall.
  EXPECT_LT(ShareOfPicture(fScreen, SamplePicture("tower"), 220, 330, 260, 415), 0.5) << "the automaton";
  Keep("tower");

  Step("the crystal");
  // Take, the crystal: the hero walks to the plinth and takes it; "The
  // end." shows centred at (320, 200), where the script's hook placed it,
  // and the game ends by itself.
  ASSERT_TRUE(Click(426, 458));
  ASSERT_TRUE(Click(500, 265));
  ASSERT_TRUE(fPlayer.WaitForLog("The crystal is found.", 20s)) << fPlayer.Log();
  EXPECT_TRUE(
      Until([](const TRgbaImage& shot) { return CountColour(shot, kHeroText, 260, 200, 380, 222) > 40; }, 5s))
      << "\"The end.\" at (320, 200)";
  EXPECT_EQ(fPlayer.WaitForExit(15s), 0);
  Step("ended");
  EXPECT_EQ(Warnings(fPlayer.Log()), std::vector<std::string>());
  EXPECT_EQ(MissingSounds(fPlayer.SoundFile(), {{"the tower's music", 147}, {"the pick-up", 1320}}),
            std::vector<std::string>());
}

} // namespace playthrough
