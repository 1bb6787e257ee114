// End-to-end test of a way system with damaged scale points, with the
// built player on the packed sample game in an X server of its own: the
// hall's floor gets scale points at the ends of the coordinate range, all
// of 100 %, so that the percents in the picture stay 100 but every scale
// table built for a character in the hall spans the whole range. The hall
// still shows at once when the game starts, with the hero standing at his
// size.
#include "support/app/sample_player.h"
#include "support/test_paths.h"
#include "support/test_skip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace std::chrono_literals;

// Two scale points a row apart at the top of the range and one at its
// bottom: the two segments that end at the bottom one each run over the
// whole range.
const std::vector<std::pair<std::string, std::string>> kFarScalePoints = {
    {"\t</T104>",
     "\t\t<T144 T12=\"Far above\" T13=\"6\" T14=\"0\" T55=\"-1\" T145=\"100\">\n"
     "\t\t\t<T146 T1=\"320\" T2=\"-2147483648\"/>\n"
     "\t\t\t<T147></T147>\n"
     "\t\t</T144>\n"
     "\t\t<T144 T12=\"Just below far above\" T13=\"7\" T14=\"1\" T55=\"-1\" T145=\"100\">\n"
     "\t\t\t<T146 T1=\"320\" T2=\"-2147483647\"/>\n"
     "\t\t\t<T147></T147>\n"
     "\t\t</T144>\n"
     "\t\t<T144 T12=\"Far below\" T13=\"8\" T14=\"2\" T55=\"-1\" T145=\"100\">\n"
     "\t\t\t<T146 T1=\"320\" T2=\"2147483647\"/>\n"
     "\t\t\t<T147></T147>\n"
     "\t\t</T144>\n"
     "\t</T104>"},
    // The hall's floor, the first way system, has no way points of its own.
    {"<T639>\n\t\t\t</T639>",
     "<T639><T15 T21=\"T\" T13=\"6\" T19=\"5\" T36=\"F\"/><T15 T21=\"T\" T13=\"7\" T19=\"5\" T36=\"F\"/>"
     "<T15 T21=\"T\" T13=\"8\" T19=\"5\" T36=\"F\"/></T639>"},
};

} // namespace

TEST(SampleWaySystemPlayer, AHallWithScalePointsAtTheEndsOfTheRangeShowsAtOnce)
{
  if (!TSamplePlayer::ToolsInstalled())
    BRD_SKIP_TEST("Xvfb, xdotool, ImageMagick or xwininfo is not installed");
  TSamplePlayer player(kFarScalePoints);
  ASSERT_TRUE(player.AllEditsApplied());
  // No intro movie: the hall follows the loading at once.
  RunShell("mkdir -p " + ShellQuote(player.Home() + "/data/Brindlemar/Sample"));
  WriteFileBytes(player.Home() + "/data/Brindlemar/Sample/config.ini", "Intro = No\n");
  ASSERT_TRUE(player.Start()) << player.Log();

  // Each character of the hall gets its scale table when the hall shows; a
  // table that walked the rows of its scale points would hold the hall
  // back for many seconds.
  const TRgbaImage standing = SamplePicture("hero_stand_front");
  const auto loaded = std::chrono::steady_clock::now();
  EXPECT_TRUE(player.WaitForScreen([&](const TRgbaImage& shot) { return PictureShowsAt(shot, standing, 304, 336); },
                                   8s))
      << "the hero standing in the hall at 100 %";
  EXPECT_LT(std::chrono::steady_clock::now() - loaded, 8s);
  EXPECT_EQ(player.Terminate(), 0);
}
