// An RGBA image in a buffer of its own (rows top to bottom, bytes R, G, B,
// A) as a pixel provider.
#pragma once

#include "graphics/pixel_provider.h"

#include <cstdint>
#include <vector>

class TBufImg : public TPixelProvider
{
public:
  // Replaces the buffer by a copy of width x height RGBA pixels; negative
  // sizes give an empty image.
  void SetPixels(const uint8_t* pixels, int width, int height);
  const uint8_t* GetPixels() const { return fPixels.data(); }

  bool InBounds(int x, int y) const override { return x >= 0 && x < fWidth && y >= 0 && y < fHeight; }
  int GetWidth() const override { return fWidth; }
  int GetHeight() const override { return fHeight; }
  int GetOffset(int x, int y) const override { return (x + y * fWidth) * 4; }
  void PutPixel(int offset, int r, int g, int b, int a) override;
  void GetPixel(int offset, int& r, int& g, int& b, int& a) const override;

private:
  std::vector<uint8_t> fPixels;
  int fWidth = 0;
  int fHeight = 0;
};
