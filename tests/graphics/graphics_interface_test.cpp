/*
 * Tests the graphics interface through TRecordingGraphics, a renderer that keeps a log of calls
 * and a software copy of each frame. The first tests cover what the constructor derives from its
 * pool, thread and buffer arguments, the fixed settings, and the static renderer reference that
 * follows live instances. The rest cover the recorder itself. Textures are copied into
 * 256-pixel-wide pages with repeated edge pixels as borders. Frames are logged in call order and
 * painted so single pixels can be read back. Screen captures are kept or replaced according to
 * their flag.
 */
#include "graphics/graphics_interface.h"

#include "graphics/sprite_texture.h"
#include "platform/log.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Fills pixels so each one shows where it came from: channel 0 holds x, channel 1 holds y, later
// channels 50 * i. Values are cast to uint8_t, so an x above 255 wraps. With c = 4, pixel (3, 2)
// is {3, 2, 100, 150}.
std::vector<uint8_t> Gradient(int width, int height, int c)
{
  std::vector<uint8_t> pixels(size_t(width) * height * c);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int i = 0; i < c; ++i)
        pixels[(size_t(y) * width + x) * c + i] = static_cast<uint8_t>(i == 0 ? x : i == 1 ? y : 50 * i);
  return pixels;
}

} // namespace

TEST(GraphicsInterface, PoolsAndPreloaderSettingsFromTheConstructor)
{
  struct Case
  {
    int poolKB, threads, bufferKB;
    size_t poolBytes;
    int wantThreads;
    size_t bufferBytes;
  };
  // Zero and negative arguments fall back to a 40000 KB pool, one thread and a 16384 KB buffer.
  // Positive values are kilobytes times 1024, so 100 becomes 102400 bytes.
  const Case cases[] = {
      {0, 0, 0, 40000 * 1024, 1, 16384 * 1024},
      {-5, -1, -7, 40000 * 1024, 1, 16384 * 1024},
      {100, 3, 50, 100 * 1024, 3, 50 * 1024},
  };
  for (const Case& c : cases)
  {
    TRecordingGraphics gfx(c.poolKB, c.threads, c.bufferKB);
    EXPECT_EQ(gfx.GetPicturePool().GetSize(), c.poolBytes);
    EXPECT_NE(gfx.GetPicturePool().GetData(), nullptr);
    // The light map pool is 16 * 1024 * 1024 bytes in every case, whatever the arguments.
    EXPECT_EQ(gfx.GetLightMapPool().GetSize(), 16777216u);
    EXPECT_TRUE(gfx.GetCaptureBuffer().IsEmpty());
    EXPECT_EQ(gfx.GetPreloaderThreadCount(), c.wantThreads);
    EXPECT_EQ(gfx.GetPreloaderBufferSize(), c.bufferBytes);
  }
}

TEST(GraphicsInterface, SettingsAndPixelLayout)
{
  TRecordingGraphics gfx;
  // The starting values are the opposite of the expected ones, so the checks prove GetPixelLayout
  // writes both outputs.
  bool redFirst = false, bottomUp = true;
  gfx.GetPixelLayout(redFirst, bottomUp);
  EXPECT_TRUE(redFirst);
  EXPECT_FALSE(bottomUp);
  EXPECT_FALSE(gfx.IsPreallocatedMode());
  EXPECT_EQ(gfx.GetViewport(), (TRect{0, 0, 0, 0}));
  gfx.SetTextureFilters(0, 1);
  EXPECT_EQ(gfx.GetMinFilter(), 0);
  EXPECT_EQ(gfx.GetMagFilter(), 1);
  EXPECT_EQ(gfx.CreateCanvas(nullptr), nullptr);
  gfx.AttachWindow(nullptr, nullptr);
  // None of the settings calls above land in the call log.
  EXPECT_TRUE(gfx.Calls().empty());
}

TEST(GraphicsInterface, RendererReferenceFollowsTheRecordingRenderersLifetime)
{
  // The newest live instance is the current renderer, and destroying it restores the one before it
  // rather than clearing the reference.
  EXPECT_EQ(TGraphicsInterface::GetRenderer(), nullptr);
  {
    TRecordingGraphics outer;
    EXPECT_EQ(TGraphicsInterface::GetRenderer(), &outer);
    {
      TRecordingGraphics inner;
      EXPECT_EQ(TGraphicsInterface::GetRenderer(), &inner);
    }
    EXPECT_EQ(TGraphicsInterface::GetRenderer(), &outer);
  }
  EXPECT_EQ(TGraphicsInterface::GetRenderer(), nullptr);
}

// ---- The recording renderer itself ----

TEST(RecordingGraphics, TilesAreCopiedWithTheirEdgePixelsAsBorders)
{
  TRecordingGraphics gfx;
  std::vector<uint8_t> pixels = Gradient(100, 50, 4);
  TSpriteTexture* texture = nullptr;
  ASSERT_TRUE(gfx.CreateTextureSet(texture, pixels.data(), 100, 50, 4, 400, false));
  EXPECT_EQ(gfx.ReadTexturePixels(texture), pixels);
  const std::vector<uint8_t>& page = *gfx.PagePixels(0);
  // The page is 256 pixels wide with the texture's 4 channels, so at(101, 10, 0) reads byte (10 *
  // 256 + 101) * 4 = 10644.
  auto at = [&](int x, int y, int i) { return page[(size_t(y) * 256 + x) * 4 + i]; };
  // The tile is 102 x 52 at (0, 0): the picture from (1, 1), borders around.
  EXPECT_EQ(at(1, 1, 0), 0);
  EXPECT_EQ(at(0, 10, 0), 0) << "left border repeats column 0";
  // The tile's left border shifts the picture one column right, so page column 101 is picture
  // column 99 and its red value is 99.
  EXPECT_EQ(at(101, 10, 0), 99) << "right border repeats column 99";
  EXPECT_EQ(at(10, 0, 1), 0) << "top border repeats row 0";
  EXPECT_EQ(at(10, 51, 1), 49) << "bottom border repeats row 49";
  EXPECT_EQ(at(0, 0, 0), 0);
  EXPECT_EQ(at(101, 51, 0), 99);
  // Bytes past the 102-pixel tile stay zero, including the alpha channel.
  EXPECT_EQ(at(102, 10, 3), 0) << "nothing beyond the tile";
  gfx.FreeTextureSet(texture);
}

TEST(RecordingGraphics, TileOf255HasOnlyALeftBorder)
{
  TRecordingGraphics gfx;
  std::vector<uint8_t> pixels = Gradient(255, 3, 3);
  TSpriteTexture* texture = nullptr;
  ASSERT_TRUE(gfx.CreateTextureSet(texture, pixels.data(), 255, 3, 3, 255 * 3, false));
  const std::vector<uint8_t>& page = *gfx.PagePixels(0);
  // A 255-wide picture plus two borders would need 257 columns, but the page has 256. Only the
  // left border fits, so page column x holds picture column x - 1.
  auto red = [&](int x, int y) { return page[(size_t(y) * 256 + x) * 3]; };
  EXPECT_EQ(red(0, 1), 0);
  for (int x = 1; x < 256; ++x)
    ASSERT_EQ(red(x, 1), x - 1);
  // The border does not leak into the pixels read back from the texture.
  EXPECT_EQ(gfx.ReadTexturePixels(texture), pixels);
  gfx.FreeTextureSet(texture);
}

TEST(RecordingGraphics, RecordsTheFrameInOrderAndPaintsASoftwareCopy)
{
  TRecordingGraphics gfx;
  TRect viewport;
  // A 4:3 game in a 1920 x 1080 surface keeps the full height: the width is 1080 * 4 / 3 = 1440
  // and the offset is (1920 - 1440) / 2 = 240. In 800 x 800 the height is 600 with offset 100.
  ASSERT_TRUE(gfx.Init(1920, 1080, 1024, 768, viewport));
  EXPECT_EQ(viewport, (TRect{240, 0, 1440, 1080}));
  ASSERT_TRUE(gfx.Init(800, 800, 1024, 768, viewport));
  EXPECT_EQ(viewport, (TRect{0, 100, 800, 600}));
  ASSERT_TRUE(gfx.Init(64, 32, 64, 32, viewport));
  EXPECT_EQ(viewport, (TRect{0, 0, 64, 32}));

  std::vector<uint8_t> pixels(4 * 2 * 4, 0);
  for (int i = 0; i < 8; ++i)
  {
    // Pixel i (index y * 4 + x) has red 10 * i and full alpha, except pixel 0, made transparent
    // below.
    pixels[size_t(i) * 4] = static_cast<uint8_t>(10 * i);
    pixels[size_t(i) * 4 + 3] = 255;
  }
  pixels[3] = 0; // pixel (0, 0) transparent
  TSpriteTexture* texture = nullptr;
  ASSERT_TRUE(gfx.CreateTextureSet(texture, pixels.data(), 4, 2, 4, 16, false));
  // Drops the calls logged so far by Init and CreateTextureSet, so the expected log starts at
  // SetClearColor.
  gfx.ClearCalls();

  gfx.SetClearColor(0x0000ff);
  gfx.BeginFrame();
  gfx.FillRect({0, 0, 10, 10}, 0x00ff00, 0.5f);
  gfx.DrawTextureSet(texture, {0, 0, 4, 2}, {20, 10, 4, 2}, 1.0f, 0xffffff);
  gfx.DrawTextureSet(texture, {0, 0, 4, 2}, {30, 10, 8, 4}, 1.0f, 0x0000ff);
  gfx.DrawLine({0, 0}, {5, 5}, 0xffffff, 1.0f);
  gfx.DrawPolyline({{0, 0}, {10, 0}, {-10000, -10000}, {20, 20}}, 0x123456, 0.25f);
  EXPECT_TRUE(gfx.IsInFrame());
  gfx.EndFrame();
  EXPECT_EQ(gfx.DrawTexts(), (std::vector<std::string>{
                                 "SetClearColor(0x0000ff)",
                                 "BeginFrame()",
                                 "FillRect((0,0,10,10),0x00ff00,0.5)",
                                 "DrawTextureSet(#1,(0,0,4,2),(20,10,4,2),1,0xffffff)",
                                 "DrawTextureSet(#1,(0,0,4,2),(30,10,8,4),1,0x0000ff)",
                                 "DrawLine((0,0),(5,5),0xffffff,1)",
                                 "DrawPolyline([(0,0),(10,0),(-10000,-10000),(20,20)],0x123456,0.25)",
                                 "EndFrame()",
                             }));
  EXPECT_EQ(gfx.FrameCount(), 1);
  EXPECT_EQ(gfx.Calls("DrawTextureSet")[1].rect, (TRect{30, 10, 8, 4}));

  EXPECT_EQ(gfx.FrameColor(50, 20), 0x0000ff) << "clear colour";
  // Colours are 0xBBGGRR. Half of 0x00ff00 over the red clear colour gives 0x80 in both the green
  // and red bytes.
  EXPECT_EQ(gfx.FrameColor(5, 5), 0x008080) << "half green over red";
  EXPECT_EQ(gfx.FrameColor(20, 10), 0x0000ff) << "transparent texel";
  // Window pixel (21, 10) is texel (1, 0), index 1, red 10. (23, 11) is texel (3, 1), index 7, red
  // 70.
  EXPECT_EQ(gfx.FrameColor(21, 10), 10);
  EXPECT_EQ(gfx.FrameColor(23, 11), 70);
  // The second draw scales 4 x 2 to 8 x 4 at (30, 10). Pixel (37, 13) maps to texel (7 / 2, 3 / 2)
  // = (3, 1), red 70, and the 0x0000ff tint keeps only red.
  EXPECT_EQ(gfx.FrameColor(37, 13), 70) << "scaled twice, nearest texel";
  // x = 64 lies outside the 64 x 32 frame, so FrameColor returns -1.
  EXPECT_EQ(gfx.FrameColor(64, 0), -1);
  gfx.FreeTextureSet(texture);
}

TEST(RecordingGraphics, CapturesKeepTheirFrameUntilReleasedWithForce)
{
  TRecordingGraphics gfx;
  TRect viewport;
  gfx.Init(8, 8, 8, 8, viewport);
  gfx.SetClearColor(0x112233);
  gfx.BeginFrame();
  gfx.EndFrame();
  gfx.CaptureScreen(true);
  gfx.SetClearColor(0x445566);
  gfx.BeginFrame();
  gfx.EndFrame();
  // This capture is not kept, so it does not replace the kept capture taken after the 0x112233
  // frame.
  gfx.CaptureScreen(false);
  ASSERT_TRUE(gfx.HasScreenCapture());
  // The first byte, 0x33, comes from 0x112233, not from the later 0x445566 frame.
  EXPECT_EQ(gfx.ScreenCapture()[0], 0x33) << "the kept capture stays";
  gfx.ReleaseScreenPicture(false);
  EXPECT_TRUE(gfx.HasScreenCapture());
  gfx.ReleaseScreenPicture(true);
  EXPECT_FALSE(gfx.HasScreenCapture());
  EXPECT_FALSE(gfx.IsCaptureKept());

  TSpriteTexture* captured = nullptr;
  ASSERT_TRUE(gfx.CaptureScreenToTextureSet(captured));
  uint32_t rgba = 0;
  ASSERT_TRUE(gfx.SampleTexture(captured, 7, 7, rgba));
  // The sample of the current frame holds 0x445566 with full alpha in the top byte.
  EXPECT_EQ(rgba, 0xFF445566u);
  gfx.FreeTextureSet(captured);
  // Every texture made in this test has been freed.
  EXPECT_EQ(gfx.LiveTextureCount(), 0);
}
