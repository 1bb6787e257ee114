// The OpenGL renderer without the extensions it prefers. Mesa decides its
// extension list when the context is made, from MESA_EXTENSION_OVERRIDE
// (S3TC) and, for the framebuffer objects, their blit and multitexturing,
// which Mesa refuses to switch off by name, from MESA_EXTENSION_MAX_YEAR
// (which shortens only the extension string of a context below OpenGL 3, so
// MESA_GL_VERSION_OVERRIDE=2.1 goes with it). Every case therefore runs in a
// child process of this executable: the OglFallback tests start the
// DISABLED_ tests of OglFallbackChild with the environment of their case.
// Each fallback logs its message and still draws.
#include "graphics/graphics_ogl.h"

#include "graphics/picture_io.h"
#include "graphics/sprite_texture.h"
#include "platform/log.h"
#include "support/graphics/gl_window.h"
#include "support/graphics/ogl_test_support.h"
#include "support/test_skip.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int FALLBACK_RED = 0x0000FF;
constexpr int FALLBACK_BLUE = 0xFF0000;
constexpr int FALLBACK_WHITE = 0xFFFFFF;
constexpr const char* NO_FRAMEBUFFERS =
    "Framebuffers not supported. Make sure your OpenGL driver is up-to-date.";
constexpr const char* COMPRESSION_FALLBACK =
    "Texture compression enabled. Warning fallback to RGB/RGBA compression";

// ---- The cases, each in a process of its own ----

class OglFallbackChild : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!IsTestChild())
      GTEST_SKIP() << "runs in a child process of OglFallback";
  }
};

bool Near(int color, int expected)
{
  for (int shift : {0, 8, 16})
  {
    const int a = (color >> shift) & 0xFF;
    const int b = (expected >> shift) & 0xFF;
    if (std::abs(a - b) > 8)
      return false;
  }
  return true;
}

// Draws a picture whose top half is red and bottom half blue over the whole
// game, and checks the letterboxed window of a 640 x 360 game in a
// 1024 x 768 window: bars black, picture in the viewport, and a capture
// between frames.
void ExpectLetterboxedPicture(TGraphicsOGL& renderer, int bytesPerPixel)
{
  const int width = 64;
  const int height = 36;
  std::vector<uint8_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      const uint8_t color[4] = {uint8_t(y < height / 2 ? 255 : 0), 0, uint8_t(y < height / 2 ? 0 : 255), 255};
      pixels.insert(pixels.end(), color, color + bytesPerPixel);
    }
  TSpriteTexture* texture = nullptr;
  ASSERT_TRUE(renderer.CreateTextureSet(texture, pixels.data(), width, height, bytesPerPixel,
                                        width * bytesPerPixel, false));
  renderer.BeginFrame();
  renderer.DrawTextureSet(texture, {0, 0, width, height}, {0, 0, 640, 360}, 1.0f, FALLBACK_WHITE);
  renderer.EndFrame();
  EXPECT_EQ(WindowColor(512, 20), 0);
  EXPECT_EQ(WindowColor(512, 94), 0);
  EXPECT_TRUE(Near(WindowColor(512, 200), FALLBACK_RED)) << std::hex << WindowColor(512, 200);
  EXPECT_TRUE(Near(WindowColor(512, 600), FALLBACK_BLUE)) << std::hex << WindowColor(512, 600);
  EXPECT_EQ(WindowColor(512, 674), 0);
  EXPECT_EQ(WindowColor(512, 750), 0);

  TPictureIO picture;
  ASSERT_TRUE(renderer.CaptureScreenTo(picture));
  EXPECT_TRUE(Near(picture.GetPixelColor({10, 10}, 1.0f), FALLBACK_RED));
  EXPECT_TRUE(Near(picture.GetPixelColor({10, picture.GetHeight() - 10}, 1.0f), FALLBACK_BLUE));
  renderer.FreeTextureSet(texture);
}

TOglTestSettings LetterboxSettings()
{
  TOglTestSettings settings;
  settings.renderWidth = 640;
  settings.renderHeight = 360;
  settings.swap = false;
  return settings;
}

TEST_F(OglFallbackChild, DISABLED_NoFramebufferObjects)
{
  REQUIRE_GL_WINDOW();
  TLogCapture log;
  SetLogLevel(LOG_LEVEL_INFO);
  TOglTestSettings settings = LetterboxSettings();
  settings.textureCompression = true;
  auto renderer = MakeTestRenderer(settings);
  ASSERT_TRUE(renderer);
  ASSERT_FALSE(GLEW_EXT_framebuffer_object) << "the driver still offers framebuffer objects";
  ASSERT_FALSE(GLEW_EXT_texture_compression_s3tc);
  const char* year = std::getenv("MESA_EXTENSION_MAX_YEAR");
  if (year && std::string(year) < "1998")
  {
    ASSERT_FALSE(GLEW_ARB_multitexture);
  }
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING), std::vector<std::string>{NO_FRAMEBUFFERS});
  EXPECT_TRUE(log.Has(COMPRESSION_FALLBACK, LOG_LEVEL_INFO));
  EXPECT_EQ(renderer->GetCompressionMethod(), 3);
  EXPECT_FALSE(renderer->IsFramebufferActive());
  EXPECT_EQ(renderer->GetViewport(), (TRect{0, 96, 1024, 576}));
  ExpectLetterboxedPicture(*renderer, 4);
  ExpectLetterboxedPicture(*renderer, 3);
}

TEST_F(OglFallbackChild, DISABLED_NoFramebufferBlit)
{
  REQUIRE_GL_WINDOW();
  TLogCapture log;
  SetLogLevel(LOG_LEVEL_INFO);
  TOglTestSettings settings = LetterboxSettings();
  settings.framebufferWithTexture = false;
  auto renderer = MakeTestRenderer(settings);
  ASSERT_TRUE(renderer);
  ASSERT_TRUE(GLEW_EXT_framebuffer_object);
  ASSERT_FALSE(GLEW_EXT_framebuffer_blit) << "the driver still offers framebuffer blits";
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING), std::vector<std::string>{NO_FRAMEBUFFERS});
  EXPECT_FALSE(renderer->IsFramebufferActive());
  ExpectLetterboxedPicture(*renderer, 4);
  renderer.reset();

  // Rendering into a texture needs no blit.
  log.Clear();
  settings.framebufferWithTexture = true;
  renderer = MakeTestRenderer(settings);
  ASSERT_TRUE(renderer);
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_WARNING).empty());
  EXPECT_TRUE(log.Has("Using Framebuffer with texture.", LOG_LEVEL_INFO));
  EXPECT_TRUE(renderer->IsFramebufferActive());
  ExpectLetterboxedPicture(*renderer, 4);
}

TEST_F(OglFallbackChild, DISABLED_NoS3tcCompression)
{
  REQUIRE_GL_WINDOW();
  TLogCapture log;
  SetLogLevel(LOG_LEVEL_INFO);
  TOglTestSettings settings = LetterboxSettings();
  settings.textureCompression = true;
  auto renderer = MakeTestRenderer(settings);
  ASSERT_TRUE(renderer);
  ASSERT_FALSE(GLEW_EXT_texture_compression_s3tc) << "the driver still offers S3TC";
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_INFO),
            (std::vector<std::string>{
                "Initializing graphics interface. Surface size: 1024x768, render size: 640x360",
                COMPRESSION_FALLBACK, "Using Framebuffer with texture."}));
  EXPECT_EQ(renderer->GetCompressionMethod(), 3);
  ExpectLetterboxedPicture(*renderer, 4);
  ExpectLetterboxedPicture(*renderer, 3);
}

TEST_F(OglFallbackChild, DISABLED_GlewWithoutContext)
{
  // No window: GLEW finds no GL context to initialise.
  TLogCapture log;
  TGraphicsOGL renderer(nullptr, true, false, false, 1, 0, 1024, 1, 1024);
  TRect viewport;
  EXPECT_FALSE(renderer.Init(1024, 768, 640, 360, viewport));
  const std::vector<std::string> errors = log.GetTexts(LOG_LEVEL_ERROR);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "GLEW initialization error: ");
  EXPECT_FALSE(errors[1].empty());
}

// ---- The parents ----

class OglFallback : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (std::getenv("DISPLAY") == nullptr)
      BRD_SKIP_TEST("DISPLAY is not set");
  }
  void Run(const std::string& test, const std::vector<std::pair<std::string, std::string>>& env)
  {
    std::string output;
    EXPECT_TRUE(RunTestInChild("OglFallbackChild.DISABLED_" + test, env, output)) << output;
  }
};

TEST_F(OglFallback, WithoutFramebufferObjectsDrawsIntoTheViewport)
{
  // 1999 drops framebuffer objects and S3TC; 1997 multitexturing as well.
  Run("NoFramebufferObjects", {{"MESA_GL_VERSION_OVERRIDE", "2.1"}, {"MESA_EXTENSION_MAX_YEAR", "1999"}});
  Run("NoFramebufferObjects", {{"MESA_GL_VERSION_OVERRIDE", "2.1"}, {"MESA_EXTENSION_MAX_YEAR", "1997"}});
}

TEST_F(OglFallback, WithoutFramebufferBlitNeedsTheTexture)
{
  Run("NoFramebufferBlit", {{"MESA_GL_VERSION_OVERRIDE", "2.1"}, {"MESA_EXTENSION_MAX_YEAR", "2004"}});
}

TEST_F(OglFallback, WithoutS3tcUsesTheGenericCompression)
{
  Run("NoS3tcCompression", {{"MESA_EXTENSION_OVERRIDE", "-GL_EXT_texture_compression_s3tc"}});
}

TEST_F(OglFallback, GlewFailureIsLoggedAndInitFails)
{
  Run("GlewWithoutContext", {});
}

} // namespace
