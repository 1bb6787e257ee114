// Pixel memory of pictures: allocation limits and messages, row order,
// channel order, pixel colours, mirroring, click masks and resampling.
#include "graphics/picture_mem.h"
#include "graphics/pixel_pool.h"
#include "platform/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A picture of the size with heap pixels; pixel (x, y) gets the colour
// (x, y, x + y) with alpha 255.
void FillGradient(TPictureMEM& picture, int width, int height, bool withAlpha = true)
{
  picture.SetImageSize(width, height);
  // An ASSERT here returns only from this helper, so the calling test keeps running after a failed
  // allocation.
  ASSERT_TRUE(picture.AllocatePixels(withAlpha));
  for (int y = 0; y < height; ++y)
  {
    uint8_t* pixel = picture.GetRow(y);
    for (int x = 0; x < width; ++x)
      pixel = picture.WritePixel(pixel, uint8_t(x), uint8_t(y), uint8_t(x + y), 255);
  }
}

void SetPixel(TPictureMEM& picture, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
  // The byte offset is x times the pixel size, which is 3 or 4 depending on AllocatePixels.
  picture.WritePixel(picture.GetRow(y) + x * picture.GetBytesPerPixel(), r, g, b, a);
}

// The resampling computed pixel by pixel as first written (the weights of
// every pixel afresh): the optimised CreateScaled must give the same bytes.
double ReferenceBSpline(double t)
{
  auto cube = [](double u) { return u > 0 ? u * u * u : 0; };
  // Cubic B-spline kernel built from truncated cubes. It gives 2/3 at t 0, 1/6 at ±1 and 0 at ±2,
  // so the four weights in each direction sum to 1.
  return (cube(t + 2) - 4 * cube(t + 1) + 6 * cube(t) - 4 * cube(t - 1)) / 6;
}

std::vector<uint8_t> ReferenceScaled(const TPictureMEM& source, int width, int height)
{
  std::vector<uint8_t> out;
  // The key uses red | green << 8 | blue << 16, the same packing as GetPixelColor.
  const int key = source.GetTransparentColor();
  const bool keyed = source.GetTransparency() == eTransparencyColorKey;
  auto isKey = [&](uint8_t r, uint8_t g, uint8_t b) { return (r | g << 8 | b << 16) == key; };
  // Source pixels per target pixel; 12 to 6 gives a step of exactly 2.
  const double stepX = double(source.GetWidth()) / width;
  const double stepY = double(source.GetHeight()) / height;
  const int bytes = source.GetBytesPerPixel();
  for (int j = 0; j < height; ++j)
  {
    const double fy = j * stepY;
    const int sy = static_cast<int>(fy);
    const double dy = fy - sy;
    for (int i = 0; i < width; ++i)
    {
      const double fx = i * stepX;
      const int sx = static_cast<int>(fx);
      const double dx = fx - sx;
      uint8_t r, g, b, a;
      source.ReadPixel(source.GetRow(sy) + size_t(sx) * bytes, r, g, b, a);
      // The 4 by 4 neighbourhood reaches from sx − 1 to sx + 2. Pixels nearer the edge than that,
      // and key-coloured centres, are copied unfiltered. For a width of 12, sx may range from 1 to
      // 9.
      if (sx < 1 || sx > source.GetWidth() - 3 || sy < 1 || sy > source.GetHeight() - 3 ||
          (keyed && isKey(r, g, b)))
      {
        out.insert(out.end(), {r, g, b});
        continue;
      }
      double sum[3] = {0, 0, 0};
      for (int m = -1; m <= 2; ++m)
        for (int n = -1; n <= 2; ++n)
        {
          source.ReadPixel(source.GetRow(sy + m) + size_t(sx + n) * bytes, r, g, b, a);
          // Key-coloured neighbours are skipped without renormalising, so their weight is lost and
          // the result darkens.
          if (keyed && isKey(r, g, b))
            continue;
          // The kernel is symmetric, so the opposite signs of (n − dx) and (dy − m) give the same
          // weights.
          const double weight = ReferenceBSpline(n - dx) * ReferenceBSpline(dy - m);
          sum[0] += r * weight;
          sum[1] += g * weight;
          sum[2] += b * weight;
        }
      for (double value : sum)
        out.push_back(static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)));
    }
  }
  // Three bytes per pixel, red first, rows top to bottom; alpha is not carried.
  return out;
}

} // namespace

TEST(TPictureMEM, SizeLimitsAndTheirMessages)
{
  TLogCapture log;
  TPictureMEM picture;
  picture.SetPath(wxFileName("/pictures/wide.png"));

  picture.SetImageSize(100000, 1);
  EXPECT_TRUE(picture.AllocatePixels(true));
  // 100000 pixels at 4 bytes is the widest accepted row.
  EXPECT_EQ(picture.GetStride(), 400000);
  picture.SetImageSize(100001, 1);
  EXPECT_FALSE(picture.AllocatePixels(true));
  EXPECT_FALSE(picture.HasPixels());
  picture.SetImageSize(5, -1);
  // A negative height is refused like the too-wide row. Both only warn, as the last check
  // confirms.
  EXPECT_FALSE(picture.AllocatePixels(false));
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
            (std::vector<std::string>{"Image size of /pictures/wide.png is invalid",
                                      "Image size of /pictures/wide.png is invalid"}));
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_ERROR).empty());
}

TEST(TPictureMEM, SizesBeyondThePoolOrTheIntRangeAreRefused)
{
  TLogCapture log;
  TPixelPool pool;
  ASSERT_TRUE(pool.Allocate(64 * 1024));
  TPictureMEM picture;
  picture.SetPath(wxFileName("/pictures/big.gif"));
  picture.SetPixelPool(&pool);

  // Exactly the pool fits and uses its block.
  picture.SetImageSize(128, 128);
  // 128 × 128 × 4 = 65536 bytes, exactly the 64 KB pool.
  ASSERT_TRUE(picture.AllocatePixels(true));
  EXPECT_EQ(picture.GetPixels(), pool.GetData());
  // More does not.
  picture.SetImageSize(128, 160);
  // 128 × 160 × 4 = 81920 bytes, reported as 80 KB.
  EXPECT_FALSE(picture.AllocatePixels(true));
  // 100000 x 100000 x 4 bytes wraps a 32-bit size to a small number; it is
  // refused for the pool and for the heap alike.
  picture.SetImageSize(100000, 100000);
  EXPECT_FALSE(picture.AllocatePixels(true));
  picture.SetPixelPool(nullptr);
  EXPECT_FALSE(picture.AllocatePixels(true));
  EXPECT_FALSE(picture.HasPixels());

  const std::vector<std::string> errors = log.GetTexts(LOG_LEVEL_ERROR);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0],
            "Could not reserve memory (80 KB) for image '/pictures/big.gif'. Largest available memory "
            "block is 64 KB. Please increase the memory size in the project settings (fields "
            "GamePreloadedPicBufferSize/GamePicBufferSize for max. image size of a preloaded animation "
            "or any other image respectively).");
  // The message shows the true size: 4 × 10^10 / 1024 = 39062500 KB, not the wrapped value.
  EXPECT_EQ(errors[1].rfind("Could not reserve memory (39062500 KB) for image '/pictures/big.gif'. Largest "
                            "available memory block is 64 KB. Please",
                            0),
            0u);
  EXPECT_EQ(errors[2].rfind("Could not reserve memory (39062500 KB) for image '/pictures/big.gif'. Largest "
                            "available memory block is ",
                            0),
            0u);
  // The heap refusal leaves out the advice about project settings that the pool refusal gives.
  EXPECT_EQ(errors[2].find("Please"), std::string::npos);
}

TEST(TPictureMEM, RowsChannelsAndColors)
{
  TPictureMEM picture;
  FillGradient(picture, 5, 4);
  EXPECT_TRUE(picture.IsRedFirst());
  EXPECT_FALSE(picture.IsBottomUp());
  EXPECT_EQ(picture.GetBytesPerPixel(), 4);
  // Row 1 begins 5 × 4 = 20 bytes in, since rows run top-down.
  EXPECT_EQ(picture.GetRow(1), picture.GetPixels() + 20);
  EXPECT_EQ(picture.GetRow(-1), nullptr);
  EXPECT_EQ(picture.GetRow(4), nullptr);
  EXPECT_EQ(picture.GetPixelColor({3, 2}, 1.0f), 3 | 2 << 8 | 5 << 16);
  // Each channel is scaled and truncated: 1.5 → 1, 1 → 1, 2.5 → 2.
  EXPECT_EQ(picture.GetPixelColor({3, 2}, 0.5f), 1 | 1 << 8 | 2 << 16);
  // Points outside the picture read as 0.
  EXPECT_EQ(picture.GetPixelColor({5, 0}, 1.0f), 0);
  EXPECT_EQ(picture.GetPixelColor({0, 4}, 1.0f), 0);

  // Wrapped memory in blue-first, bottom-up order reads the same colours.
  std::vector<uint8_t> bgr{10, 20, 30, 40, 50, 60, /* row 0 */ 1, 2, 3, 4, 5, 6};
  TPictureMEM wrapped;
  // No alpha, blue first and bottom-up, as the reads below show. So row 0 is the second half of
  // the buffer.
  wrapped.WrapPixels(bgr.data(), 2, 2, false, false, true);
  EXPECT_EQ(wrapped.GetTransparency(), eTransparencyNone);
  EXPECT_EQ(wrapped.GetImageWidth(), 2);
  EXPECT_EQ(wrapped.GetRow(0), bgr.data() + 6);
  // Bytes 4, 5, 6 in blue-green-red order give red 6, green 5, blue 4.
  EXPECT_EQ(wrapped.GetPixelColor({1, 0}, 1.0f), 6 | 5 << 8 | 4 << 16);
  uint8_t r, g, b, a;
  wrapped.ReadPixel(wrapped.GetRow(1), r, g, b, a);
  // A picture without an alpha channel reads alpha as 255.
  EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{30, 20, 10, 255}));
  wrapped.WritePixel(wrapped.GetRow(1), 7, 8, 9, 0);
  // The channels are stored back in blue-first order, and the alpha of 0 is dropped.
  EXPECT_EQ((std::vector<int>{bgr[0], bgr[1], bgr[2]}), (std::vector<int>{9, 8, 7}));
  EXPECT_EQ(wrapped.WritePixel(nullptr, 1, 2, 3, 4), nullptr);
  wrapped.ReleasePixels();
  EXPECT_EQ(bgr[0], 9); // not freed: the picture never owned it
}

TEST(TPictureMEM, MirrorReversesEveryRow)
{
  TPictureMEM picture;
  FillGradient(picture, 3, 2, false);
  picture.MirrorHorizontally();
  // After mirroring a row of 3, column 0 holds old column 2 of row 1: (2, 1, 3). Column 1 stays in
  // place.
  EXPECT_EQ(picture.GetPixelColor({0, 1}, 1.0f), 2 | 1 << 8 | 3 << 16);
  EXPECT_EQ(picture.GetPixelColor({1, 1}, 1.0f), 1 | 1 << 8 | 2 << 16);
  EXPECT_EQ(picture.GetPixelColor({2, 0}, 1.0f), 0);
}

TEST(TPictureMEM, ClickMaskSamplesEveryFourthPixel)
{
  TPictureMEM picture;
  FillGradient(picture, 70, 9);
  const int key = 0x0000FF;
  // The key 0x0000FF is red 255 in this packing. No gradient pixel has that colour, because red
  // equals x and stays below 70.
  SetPixel(picture, 4, 4, 0xFF, 0, 0);  // sample (1, 1): key colour
  SetPixel(picture, 5, 4, 0xFF, 0, 0);  // not a sample point
  SetPixel(picture, 68, 8, 0xFF, 0, 0); // sample (17, 2): byte 2, bit 1
  std::unique_ptr<uint8_t[]> mask;
  int bytesPerRow = 0;
  ASSERT_TRUE(picture.BuildClickMask(key, eTransparencyColorKey, mask, bytesPerRow));
  // Every fourth pixel of 70 gives 18 samples, which fill 3 bytes per row. Nine rows give 3 sample
  // rows, 9 bytes in all.
  EXPECT_EQ(bytesPerRow, 3); // 18 samples
  const std::vector<int> bytes(mask.get(), mask.get() + 9);
  // Set bits mark transparent samples, lowest bit first. Sample (1, 1) is byte 3, bit 1; sample
  // (17, 2) is byte 2 × 3 + 17 / 8 = 8, bit 17 % 8 = 1.
  EXPECT_EQ(bytes, (std::vector<int>{0, 0, 0, 0x02, 0, 0, 0, 0, 0x02}));

  SetPixel(picture, 0, 0, 1, 1, 1, 127);
  SetPixel(picture, 4, 0, 1, 1, 1, 128);
  ASSERT_TRUE(picture.BuildClickMask(key, eTransparencyAlpha, mask, bytesPerRow));
  // Alpha 127 counts as transparent and 128 as solid, so only bit 0 of the first byte is set.
  EXPECT_EQ(mask[0], 0x01);

  TPictureMEM rgb;
  FillGradient(rgb, 4, 4, false);
  // Alpha mode needs an alpha channel, so it is refused for three-byte pixels.
  EXPECT_FALSE(rgb.BuildClickMask(0, eTransparencyAlpha, mask, bytesPerRow));
  EXPECT_TRUE(rgb.BuildClickMask(0, eTransparencyColorKey, mask, bytesPerRow));
  EXPECT_EQ(mask[0], 0x01); // pixel (0, 0) is black, the key
}

TEST(TPictureMEM, CreateScaledKeepsUniformColoursKeyCentresAndBorders)
{
  TPictureMEM source;
  source.SetImageSize(12, 12);
  ASSERT_TRUE(source.AllocatePixels(true));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      SetPixel(source, x, y, 90, 120, 200, 77);
  // A key-coloured pixel in the middle that the target's (3, 3) lands on,
  // and one beside the source pixel (6, 8) of the target's (3, 4).
  const int key = 255 | 0 << 8 | 255 << 16;
  SetPixel(source, 6, 6, 255, 0, 255);
  SetPixel(source, 5, 8, 255, 0, 255);
  source.SetTransparency(eTransparencyColorKey, key);

  TPictureMEM target;
  // With these flags the result is three-byte, blue-first and bottom-up.
  ASSERT_TRUE(target.CreateScaled(source, 6, 6, true, true));
  EXPECT_EQ(target.GetBytesPerPixel(), 3);
  EXPECT_FALSE(target.IsRedFirst());
  EXPECT_TRUE(target.IsBottomUp());
  EXPECT_EQ(target.GetImageWidth(), 6);
  // Target (3, 3) lands on source (6, 6). The key-coloured centre is copied, so the key survives
  // the scaling.
  EXPECT_EQ(target.GetPixelColor({3, 3}, 1.0f), key);
  // Border pixels are copied; inner ones of a uniform area keep the colour
  // (a keyed neighbour is left out, so its weight is missing).
  EXPECT_EQ(target.GetPixelColor({0, 0}, 1.0f), 90 | 120 << 8 | 200 << 16);
  // Target (5, 5) lands on source 10, past 12 − 3 = 9, so the pixel is copied.
  EXPECT_EQ(target.GetPixelColor({5, 5}, 1.0f), 90 | 120 << 8 | 200 << 16);
  const int inner = target.GetPixelColor({1, 1}, 1.0f);
  // A uniform area keeps its colour because the weights sum to 1. The tolerance of 1 covers
  // truncation.
  EXPECT_NEAR(inner & 0xFF, 90, 1);
  EXPECT_NEAR((inner >> 16) & 0xFF, 200, 1);
  const int besideKey = target.GetPixelColor({3, 4}, 1.0f);
  EXPECT_LT(besideKey & 0xFF, 90);
  // Source (5, 8) sits at n = −1, m = 0 of target (3, 4) and carries weight 1/6 × 2/3 = 1/9.
  // Dropping it gives 90 × 8/9 = 80.
  EXPECT_GT(besideKey & 0xFF, 70);

  TPictureMEM empty;
  // A source without pixels makes CreateScaled fail.
  EXPECT_FALSE(target.CreateScaled(empty, 4, 4, false, false));
}

TEST(TPictureMEM, CreateScaledGivesTheSameBytesAsThePerPixelComputation)
{
  struct TCase
  {
    int sourceWidth, sourceHeight;
    bool withAlpha, keyed;
    int width, height;
  };
  const TCase cases[] = {
      {64, 48, false, false, 16, 12}, // the thumbnail's ratio
      {37, 29, true, true, 11, 7},    // odd steps, keyed pixels
      {10, 9, false, true, 23, 17},   // enlarged
      {5, 4, true, false, 3, 2},      // too small for any inner pixel
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " to " << c.width << "x"
                                    << c.height);
    TPictureMEM source;
    source.SetImageSize(c.sourceWidth, c.sourceHeight);
    ASSERT_TRUE(source.AllocatePixels(c.withAlpha));
    for (int y = 0; y < c.sourceHeight; ++y)
      for (int x = 0; x < c.sourceWidth; ++x)
      {
        // Every eleventh position along x × 7 + y × 3 gets the key colour. Channel values wrap
        // modulo 256.
        const bool isKey = c.keyed && (x * 7 + y * 3) % 11 == 0;
        SetPixel(source, x, y, isKey ? 255 : uint8_t(x * 37 + y * 11), isKey ? 0 : uint8_t(x * y * 5),
                 isKey ? 255 : uint8_t(255 - x * 13 - y * 29), uint8_t(x + y));
      }
    if (c.keyed)
      source.SetTransparency(eTransparencyColorKey, 255 | 255 << 16);

    TPictureMEM target;
    ASSERT_TRUE(target.CreateScaled(source, c.width, c.height, false, false));
    std::vector<uint8_t> bytes;
    for (int y = 0; y < c.height; ++y)
      bytes.insert(bytes.end(), target.GetRow(y), target.GetRow(y) + c.width * 3);
    EXPECT_EQ(bytes, ReferenceScaled(source, c.width, c.height));
  }
}
