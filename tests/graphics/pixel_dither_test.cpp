/*
 * Checks TColorReducer and TPixelDither against small reference versions written in this file.
 * ReferenceReduce maps one channel value to a fixed level set for each kind. ReferenceDither
 * applies Floyd-Steinberg error diffusion to an RGBA byte array using that quantiser. Dither runs
 * the real classes: it loads the bytes into a TBufImg, runs TPixelDither with a TColorReducer, and
 * reads the buffer back. Random images of several sizes must match the reference byte for byte,
 * and a few small images pin down single pixels, level-valued pixels and the share passed to the
 * right neighbour.
 */
#include "graphics/buf_img.h"
#include "graphics/color_reducer.h"
#include "graphics/pixel_dither.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

// Reference quantisers written from the level sets: the largest level that
// does not exceed the value after scaling it to the level count.
int ReferenceLevels(int value, int levels)
{
  // Scale to a step index and truncate, then map the step back to 0..255 and truncate again. For
  // example, value 9 with 32 levels gives 9*31/255 = 1.09, so step 1, and 1*255/31 = 8.23 gives
  // level 8.
  int step = static_cast<int>(std::floor(value * double(levels - 1) / 255.0));
  return static_cast<int>(std::floor(step * 255.0 / double(levels - 1)));
}

int ReferenceReduce(int kind, int channel, int value)
{
  // Kind 0 has 16 levels at multiples of 17, from 0 to 255, and takes the largest one not above
  // the value. For example, 33 gives 17 and 16 gives 0.
  if (kind == 0)
  {
    int level = 0;
    for (int l = 0; l <= 255; l += 17)
      if (l <= value)
        level = l;
    return level;
  }
  // Only channel 1 of kind 1 gets 64 levels; every other channel of kinds 1 to 3, alpha included,
  // gets 32.
  if (kind == 1 && channel == 1)
    return ReferenceLevels(value, 64);
  return ReferenceLevels(value, 32);
}

// Floyd-Steinberg over a plain channel array, row by row.
std::vector<uint8_t> ReferenceDither(std::vector<uint8_t> image, int width, int height, int kind)
{
  // Works in int so that adding diffused error cannot wrap a byte before the clamp. Pixels are
  // interleaved with 4 channels each.
  std::vector<int> px(image.begin(), image.end());
  auto at = [&](int x, int y, int c) -> int& { return px[(size_t(y) * width + x) * 4 + c]; };
  // Neighbour offsets with weights in sixteenths: below-left 3, below 5, below-right 1, right 7.
  // They add up to 16.
  const int dx[] = {-1, 0, 1, 1};
  const int dy[] = {1, 1, 1, 0};
  const int weight[] = {3, 5, 1, 7};
  // All four channels, alpha included, are quantised and diffuse their own error.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c)
      {
        int old = at(x, y, c);
        int reduced = ReferenceReduce(kind, c, old);
        at(x, y, c) = reduced;
        // Never negative, because every level is at most the value it replaces.
        int error = old - reduced;
        for (int k = 0; k < 4; ++k)
        {
          int nx = x + dx[k], ny = y + dy[k];
          // ny is never checked against 0 because no offset points upwards. A share aimed outside
          // the image is dropped, not passed on.
          if (nx < 0 || nx >= width || ny >= height)
            continue;
          // Each share is truncated on its own. Error 10 gives 1, 3, 0 and 4, so only 8 of the 10
          // is passed on. The clamp keeps sums at or below 255.
          at(nx, ny, c) = std::clamp(at(nx, ny, c) + error * weight[k] / 16, 0, 255);
        }
      }
  return std::vector<uint8_t>(px.begin(), px.end());
}

std::vector<uint8_t> Dither(const std::vector<uint8_t>& pixels, int width, int height, int kind)
{
  TBufImg image;
  image.SetPixels(pixels.data(), width, height);
  TColorReducer reducer(kind);
  TPixelDither dither;
  dither.Run(image, reducer);
  // Reads back exactly as many bytes as were passed in, width*height*4.
  return std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + pixels.size());
}

} // namespace

TEST(ColorReducer, ExamplesOfEachKind)
{
  struct Case
  {
    int kind;
    int in[4];
    int out[4];
  };
  // For kind 0, 16 falls to 0 and 33 falls to 17. For kind 1, green 5 rounds down to its 64-level
  // step of 4, while the other channels fall to 0.
  const Case cases[] = {
      {0, {16, 17, 255, 33}, {0, 17, 255, 17}},
      {3, {8, 9, 255, 0}, {0, 8, 255, 0}},
      {1, {5, 5, 5, 5}, {0, 4, 0, 0}},
      {2, {9, 9, 9, 9}, {8, 8, 8, 8}},
  };
  for (const Case& c : cases)
  {
    int out[4];
    TColorReducer(c.kind).Reduce(c.in, out);
    EXPECT_EQ(std::vector<int>(out, out + 4), std::vector<int>(c.out, c.out + 4)) << "kind " << c.kind;
  }
}

TEST(ColorReducer, EveryValueMatchesTheReferenceLevels)
{
  for (int kind = 0; kind <= 3; ++kind)
  {
    TColorReducer reducer(kind);
    std::set<int> levels[4];
    for (int v = 0; v <= 255; ++v)
    {
      int in[4] = {v, v, v, v};
      int out[4];
      reducer.Reduce(in, out);
      for (int c = 0; c < 4; ++c)
      {
        ASSERT_EQ(out[c], ReferenceReduce(kind, c, v))
            << "kind " << kind << " channel " << c << " value " << v;
        levels[c].insert(out[c]);
      }
    }
    // Distinct outputs seen over 0..255 must equal the level count: 16 for kind 0, otherwise 32,
    // or 64 for channel 1 of kind 1.
    EXPECT_EQ(levels[0].size(), kind == 0 ? 16u : 32u);
    EXPECT_EQ(levels[1].size(), kind == 0 ? 16u : kind == 1 ? 64u : 32u);
  }
}

TEST(PixelDither, MatchesTheReferenceOnRandomImages)
{
  // A fixed seed makes every run see the same images.
  std::mt19937 random(8);
  const int sizes[][2] = {{1, 1}, {2, 1}, {1, 5}, {7, 3}, {16, 16}, {33, 9}};
  for (int kind : {0, 1, 3})
    for (const auto& size : sizes)
    {
      std::vector<uint8_t> pixels(size_t(size[0]) * size[1] * 4);
      for (auto& p : pixels)
        p = static_cast<uint8_t>(random());
      EXPECT_EQ(Dither(pixels, size[0], size[1], kind), ReferenceDither(pixels, size[0], size[1], kind))
          << "kind " << kind << ", " << size[0] << "x" << size[1];
    }
}

TEST(PixelDither, ImageOfLevelsStaysUnchanged)
{
  std::vector<uint8_t> pixels;
  // 34, 170, 255 and 0 are all multiples of 17, so each channel has zero error and nothing
  // spreads.
  for (int i = 0; i < 6 * 4; ++i)
    pixels.insert(pixels.end(), {34, 170, 255, 0});
  EXPECT_EQ(Dither(pixels, 6, 4, 0), pixels);
}

TEST(PixelDither, OnePixelIsOnlyQuantised)
{
  // With no neighbours, the error is simply dropped: 16 becomes 0, 40 becomes 34, 200 becomes 187,
  // and 255 is already a level.
  EXPECT_EQ(Dither({16, 40, 200, 255}, 1, 1, 0), (std::vector<uint8_t>{0, 34, 187, 255}));
}

TEST(PixelDither, ErrorGoesSevenSixteenthsToTheRightNeighbour)
{
  // Pixel (0, 0) loses 16 per colour channel; 16 * 7 / 16 = 7 lifts the
  // right neighbour from 10 to 17, a level of its own. Without a second
  // row nothing else receives error.
  EXPECT_EQ(Dither({16, 16, 16, 255, 10, 10, 10, 255}, 2, 1, 0),
            (std::vector<uint8_t>{0, 0, 0, 255, 17, 17, 17, 255}));
}

TEST(PixelDither, InputOfTheImageCopyIsNotChanged)
{
  // The image must work on its own copy: the source byte stays 16 while the image's first byte
  // becomes 0.
  std::vector<uint8_t> pixels = {16, 16, 16, 255};
  TBufImg image;
  image.SetPixels(pixels.data(), 1, 1);
  TColorReducer reducer(0);
  TPixelDither().Run(image, reducer);
  EXPECT_EQ(pixels[0], 16);
  EXPECT_EQ(image.GetPixels()[0], 0);
  EXPECT_TRUE(image.InBounds(0, 0));
  EXPECT_FALSE(image.InBounds(1, 0));
  EXPECT_FALSE(image.InBounds(0, -1));
  EXPECT_EQ(image.GetOffset(0, 0), 0);
}
