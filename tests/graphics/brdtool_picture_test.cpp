// brdtool picture, run as a separate process: the size on stdout and the
// pixels as raw RGBA, with and without a colour key; failures exit with 1
// and the logged message.
#include "graphics/picture_io.h"
#include "support/graphics/picture_fixtures.h"
#include "support/test_paths.h"
#include "support/test_skip.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>

namespace {

class BrdToolPicture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Both the built brdtool binary and ImageMagick's convert, which draws the input pictures,
    // must be present; otherwise the test is skipped rather than failed.
    if (!std::filesystem::exists(BinaryPath("brdtool")) || !HasProgram("convert"))
      BRD_SKIP_TEST("brdtool and convert are needed");
  }

  TToolRun Run(std::vector<std::string> arguments)
  {
    // The arguments are taken by value so the picture subcommand can be put in front of them,
    // giving brdtool picture IN OUT and any options.
    arguments.insert(arguments.begin(), "picture");
    return RunBrdTool(arguments, fDir);
  }

  // Each test gets its own temporary folder for the pictures it draws and the files brdtool
  // writes.
  TTempDir fDir;
};

} // namespace

TEST_F(BrdToolPicture, WritesTheSizeAndRawPixelsWithTheColourKey)
{
  const std::string input = fDir.File("sprite.gif");
  ASSERT_TRUE(RunShell("convert -size 5x3 xc:navy -fill '#FF00FF' -draw 'point 2,1' " + ShellQuote(input)));
  const std::string output = fDir.File("sprite.rgba");

  TToolRun run = Run({input, output});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "5x3\n");
  TRgbaImage expected;
  ASSERT_TRUE(DecodePicture(input, expected));
  // Without a key the output is exactly the decoded RGBA bytes, 5 x 3 x 4 = 60 of them, with
  // nothing before or after.
  EXPECT_EQ(ReadFileBytes(output), std::string(expected.rgba.begin(), expected.rgba.end()));

  // The key is given in mixed case and still has to match the '#FF00FF' point drawn into the
  // picture.
  run = Run({input, output, "--key", "ff00FF"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string keyed = ReadFileBytes(output);
  ASSERT_EQ(keyed.size(), 5u * 3u * 4u);
  // Pixel (2, 1) of a 5-wide picture is pixel 1 x 5 + 2 = 7, so its bytes start at 7 x 4 = 28; the
  // first, navy pixel is checked as well.
  EXPECT_EQ(keyed.substr(7 * 4, 4), std::string("\xFF\x00\xFF\x00", 4));
  EXPECT_EQ(keyed.substr(0, 4), std::string("\x00\x00\x80\xFF", 4));
}

TEST_F(BrdToolPicture, FailuresExitWithOneAndTheMessage)
{
  const std::string jpeg = fDir.File("photo.jpeg");
  ASSERT_TRUE(RunShell("convert -size 4x4 xc:red JPG:" + ShellQuote(jpeg)));
  TToolRun run = Run({jpeg, fDir.File("out.rgba")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Could not decode the picture '" + jpeg + "'.\n");
  // A picture that cannot be decoded leaves no output file behind.
  EXPECT_FALSE(std::filesystem::exists(fDir.File("out.rgba")));

  // A file holding only the GIF signature is cut short; only its exit status is checked.
  WriteFileBytes(fDir.File("cut.gif"), "GIF89a");
  run = Run({fDir.File("cut.gif"), fDir.File("out.rgba")});
  EXPECT_EQ(run.status, 1);

  run = Run({jpeg, fDir.File("out.rgba"), "--key", "red"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Invalid colour key 'red': expected RRGGBB.\n");
  run = Run({jpeg});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("usage: brdtool picture IN OUT.rgba [--key RRGGBB]"), std::string::npos);
}
