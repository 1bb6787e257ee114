// An abstract source and sink of RGBA pixels, the image that the ditherer
// works on.
#pragma once

class TPixelProvider
{
public:
  virtual ~TPixelProvider() = default;

  // Whether the pixel exists and may receive diffused error.
  virtual bool InBounds(int x, int y) const = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  // Position of a pixel, for PutPixel and GetPixel.
  virtual int GetOffset(int x, int y) const = 0;
  // Stores the low byte of each value.
  virtual void PutPixel(int offset, int r, int g, int b, int a) = 0;
  // Reads the four channels as 0..255.
  virtual void GetPixel(int offset, int& r, int& g, int& b, int& a) const = 0;
};
