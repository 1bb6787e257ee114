// The pixel memory of a picture: a sprite value together with the rows of
// its pixels, taken from a pixel pool or from the heap, in the channel order
// and row order of the renderer. Besides access to rows and pixels it
// mirrors, samples the click mask and resamples pixels for thumbnails.
#pragma once

#include "data/geometry.h"
#include "data/sprite.h"

#include <cstdint>
#include <memory>

class TPixelPool;

class TPictureMEM : public TSprite
{
public:
  // Pictures larger than this in either direction are refused.
  static constexpr int kMaxImageSize = 100000;

  TPictureMEM();
  TPictureMEM(const TPictureMEM&) = delete;
  TPictureMEM& operator=(const TPictureMEM&) = delete;
  // Releases the pixels, then the sprite.
  ~TPictureMEM() override;

  // Provides memory for the image width x height of the sprite, 4 bytes per
  // pixel with alpha, else 3: the pool's block when a pool is set (valid
  // until the pool's next use), else heap memory the picture owns. Sizes
  // are computed in 64 bits; a size beyond the pool, or beyond what an int
  // can count, is refused. Logs "Image size of %s is invalid" for a side
  // below 0 or above 100000, and the two "Could not reserve memory ..."
  // errors when the pool is too small or the heap has no room. Takes the
  // channel and row order from the renderer. Returns whether pixels exist.
  bool AllocatePixels(bool withAlpha);
  // Frees pixels the picture owns and forgets any others; pixels null,
  // bytes per pixel and stride 0. The pool reference stays.
  void ReleasePixels();
  void SetPixelPool(TPixelPool* pool) { fPool = pool; }
  TPixelPool* GetPixelPool() const { return fPool; }
  // Adopts pixels the picture never frees: image size (offsets 0), width and
  // height; with alpha transparency kind 2 and 4 bytes per pixel, else kind
  // 0 and 3; both order flags.
  void WrapPixels(uint8_t* pixels, int width, int height, bool withAlpha, bool redFirst, bool bottomUp);

  // The first byte of picture row r (through the row order), or null without
  // pixels or for r outside 0 <= r < height.
  uint8_t* GetRow(int row);
  const uint8_t* GetRow(int row) const;

  // Red, green, blue and alpha (255 with 3 bytes per pixel) whatever the
  // memory order; returns the next pixel.
  const uint8_t* ReadPixel(const uint8_t* pixel, uint8_t& red, uint8_t& green, uint8_t& blue,
                           uint8_t& alpha) const
  {
    red = pixel[fRedFirst ? 0 : 2];
    green = pixel[1];
    blue = pixel[fRedFirst ? 2 : 0];
    alpha = fBytesPerPixel == 4 ? pixel[3] : 255;
    return pixel + fBytesPerPixel;
  }
  // Stores the channels in memory order (alpha only with 4 bytes per
  // pixel); returns the next pixel; null gives null.
  uint8_t* WritePixel(uint8_t* pixel, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) const
  {
    if (!pixel)
      return nullptr;
    pixel[fRedFirst ? 0 : 2] = red;
    pixel[1] = green;
    pixel[fRedFirst ? 2 : 0] = blue;
    if (fBytesPerPixel == 4)
      pixel[3] = alpha;
    return pixel + fBytesPerPixel;
  }

  // The pixel's colour red | green << 8 | blue << 16, each channel
  // multiplied by the factor (truncated) when it is below 1; 0 without
  // pixels or outside the picture.
  int GetPixelColor(const TPoint& point, float factor) const;
  // Reverses the pixels of every row in place.
  void MirrorHorizontally();
  // One bit per 4 x 4 block (the sample at (4i, 4j)), set when the sample is
  // transparent: alpha below 128 for kind 2, else the colour key. Rows of
  // ((width + 3) / 4 + 7) / 8 bytes, (height + 3) / 4 rows, least
  // significant bit first. False without pixels and for kind 2 without an
  // alpha byte.
  bool BuildClickMask(int colorKey, int kind, std::unique_ptr<uint8_t[]>& mask, int& bytesPerRow) const;
  // Fills this picture (3 bytes per pixel) with the source resampled to the
  // size by a cubic B-spline; colour-keyed source pixels stay out of the
  // sums and a keyed centre pixel gives the key colour. False when the
  // source has no pixels or the memory cannot be provided.
  bool CreateScaled(const TPictureMEM& source, int width, int height, bool bgrOrder, bool bottomUp);

  uint8_t* GetPixels() { return fPixels; }
  const uint8_t* GetPixels() const { return fPixels; }
  bool HasPixels() const { return fPixels != nullptr; }
  int GetWidth() const { return fWidth; }
  int GetHeight() const { return fHeight; }
  int GetBytesPerPixel() const { return fBytesPerPixel; }
  int GetStride() const { return fStride; }
  bool IsBottomUp() const { return fBottomUp; }
  bool IsRedFirst() const { return fRedFirst; }

private:
  TPixelPool* fPool = nullptr;
  uint8_t* fPixels = nullptr;
  // Set when fPixels is heap memory of this picture.
  std::unique_ptr<uint8_t[]> fOwnedPixels;
  int fWidth = 0;
  int fHeight = 0;
  int8_t fBytesPerPixel = 0;
  int fStride = 0;
  bool fBottomUp = false;
  bool fRedFirst = true;
};
