// RGBA buffer image for the ditherer.
#include "graphics/buf_img.h"

#include <cstring>

// Offset is a byte offset as GetOffset gives it and is not checked against the buffer here, so
// callers test InBounds first.
void TBufImg::SetPixels(const uint8_t* pixels, int width, int height)
{
  // Both sizes drop to 0 unless both are positive, so a 0 x 5 request gives an empty image just as
  // a -3 x 4 one does.
  fWidth = width > 0 && height > 0 ? width : 0;
  fHeight = width > 0 && height > 0 ? height : 0;
  fPixels.assign(size_t(fWidth) * size_t(fHeight) * 4, 0);
  // A null source leaves the width x height x 4 bytes zeroed.
  if (pixels && !fPixels.empty())
    std::memcpy(fPixels.data(), pixels, fPixels.size());
}

void TBufImg::PutPixel(int offset, int r, int g, int b, int a)
{
  uint8_t* p = fPixels.data() + offset;
  p[0] = static_cast<uint8_t>(r);
  p[1] = static_cast<uint8_t>(g);
  p[2] = static_cast<uint8_t>(b);
  p[3] = static_cast<uint8_t>(a);
}

void TBufImg::GetPixel(int offset, int& r, int& g, int& b, int& a) const
{
  const uint8_t* p = fPixels.data() + offset;
  r = p[0];
  g = p[1];
  b = p[2];
  a = p[3];
}
