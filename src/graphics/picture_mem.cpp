// Pixel memory of pictures: allocation from pools or the heap, rows, pixels,
// mirroring, click masks and cubic resampling.
#include "graphics/picture_mem.h"

#include "graphics/graphics_interface.h"
#include "graphics/pixel_pool.h"
#include "platform/memory.h"

#include <wx/log.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The cubic B-spline kernel of the thumbnail resampling.
double Cube(double u)
{
  // Truncated cube: u³ for positive u, else 0.
  return u > 0 ? u * u * u : 0;
}

double BSpline(double t)
{
  // Cubic B-spline built from shifted truncated cubes. For example, t=0 gives (8-4)/6 = 2/3, t=±1
  // gives 1/6, and |t|≥2 gives 0, so the four taps sum to 1.
  return (Cube(t + 2) - 4 * Cube(t + 1) + 6 * Cube(t) - 4 * Cube(t - 1)) / 6;
}

bool IsKeyColor(uint8_t red, uint8_t green, uint8_t blue, int key)
{
  // The key is read as 0x00BBGGRR, with red in the lowest byte.
  return red == (key & 0xFF) && green == ((key >> 8) & 0xFF) && blue == ((key >> 16) & 0xFF);
}

} // namespace

TPictureMEM::TPictureMEM() = default;

TPictureMEM::~TPictureMEM()
{
  ReleasePixels();
}

bool TPictureMEM::AllocatePixels(bool withAlpha)
{
  // Earlier memory goes first, so every failure below leaves the picture without pixels.
  ReleasePixels();
  const int width = GetImageWidth();
  const int height = GetImageHeight();
  const wxString fullPath = GetPathRef().GetFullPath();
  if (width < 0 || height < 0 || width > kMaxImageSize || height > kMaxImageSize)
  {
    wxLogWarning("Image size of %s is invalid", fullPath);
    return false;
  }

  const int bytesPerPixel = withAlpha ? 4 : 3;
  // Computed in 64 bits so the INT_MAX comparisons see the true size; for example, 30000 x 30000 x
  // 4 is 3.6e9, which would overflow int.
  const int64_t stride = int64_t(bytesPerPixel) * width;
  const int64_t needed = stride * height;
  if (fPool)
  {
    if (needed > int64_t(fPool->GetSize()) || needed > INT_MAX)
    {
      wxLogError(
          "Could not reserve memory (%lld KB) for image '%s'. Largest available memory block is %lld KB. "
          "Please increase the memory size in the project settings (fields "
          "GamePreloadedPicBufferSize/GamePicBufferSize for max. image size of a preloaded animation or any "
          "other image respectively).",
          static_cast<long long>(needed / 1024), fullPath, static_cast<long long>(fPool->GetSize() / 1024));
      return false;
    }
    // Pool memory is used in place and not owned; ReleasePixels only forgets it.
    fPixels = fPool->GetData();
  }
  else
  {
    // A size over INT_MAX leaves fOwnedPixels empty and takes the error branch.
    if (needed <= INT_MAX)
      fOwnedPixels.reset(new (std::nothrow) uint8_t[size_t(needed)]);
    if (!fOwnedPixels)
    {
      wxLogError(
          "Could not reserve memory (%lld KB) for image '%s'. Largest available memory block is %s KB.",
          static_cast<long long>(needed / 1024), fullPath,
          wxString::Format("%llu", static_cast<unsigned long long>(GetLargestFreeMemoryBlock() / 1024)));
      return false;
    }
    fPixels = fOwnedPixels.get();
  }
  if (!fPixels)
    return false;

  fWidth = width;
  fHeight = height;
  fBytesPerPixel = static_cast<int8_t>(bytesPerPixel);
  fStride = static_cast<int>(stride);
  // Byte order and row order follow the renderer; without one, the layout is top-down RGB.
  if (const TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer())
    renderer->GetPixelLayout(fRedFirst, fBottomUp);
  else
  {
    fRedFirst = true;
    fBottomUp = false;
  }
  return true;
}

void TPictureMEM::ReleasePixels()
{
  // Heap memory is freed, while pool or wrapped memory is only forgotten; the width and height
  // stay.
  fOwnedPixels.reset();
  fPixels = nullptr;
  fBytesPerPixel = 0;
  fStride = 0;
}

// Borrows the caller's buffer without owning it, since fOwnedPixels stays empty. The colour key is
// kept, and the transparency becomes alpha or none.
void TPictureMEM::WrapPixels(uint8_t* pixels, int width, int height, bool withAlpha, bool redFirst,
                             bool bottomUp)
{
  ReleasePixels();
  SetImageSize(width, height);
  fPixels = pixels;
  fWidth = width;
  fHeight = height;
  SetTransparency(withAlpha ? eTransparencyAlpha : eTransparencyNone, GetTransparentColor());
  fBytesPerPixel = withAlpha ? 4 : 3;
  fStride = fBytesPerPixel * width;
  fRedFirst = redFirst;
  fBottomUp = bottomUp;
}

uint8_t* TPictureMEM::GetRow(int row)
{
  if (!fPixels || row < 0 || row >= fHeight)
    return nullptr;
  // In bottom-up memory, logical row 0 is stored last; with height 10, row 0 maps to memory row 9.
  const int memoryRow = fBottomUp ? fHeight - 1 - row : row;
  return fPixels + size_t(memoryRow) * size_t(fStride);
}

const uint8_t* TPictureMEM::GetRow(int row) const
{
  return const_cast<TPictureMEM*>(this)->GetRow(row);
}

// Gives 0x00BBGGRR, or 0 for points outside the picture. A factor under 1 darkens the colour, for
// example 0.5 turns red 200 into 100; a factor of 1 or more leaves it as it is.
int TPictureMEM::GetPixelColor(const TPoint& point, float factor) const
{
  if (point.x < 0 || point.x >= fWidth)
    return 0;
  const uint8_t* row = GetRow(point.y);
  if (!row)
    return 0;
  uint8_t red, green, blue, alpha;
  ReadPixel(row + size_t(point.x) * fBytesPerPixel, red, green, blue, alpha);
  if (factor < 1.0f)
  {
    red = static_cast<uint8_t>(red * factor);
    green = static_cast<uint8_t>(green * factor);
    blue = static_cast<uint8_t>(blue * factor);
  }
  return red | green << 8 | blue << 16;
}

// Swaps pixels from both ends toward the middle of each logical row, so the middle pixel of an odd
// width stays put.
void TPictureMEM::MirrorHorizontally()
{
  const int bytesPerPixel = fBytesPerPixel;
  for (int r = 0; r < fHeight; ++r)
  {
    uint8_t* left = GetRow(r);
    if (!left)
      return;
    uint8_t* right = left + size_t(fWidth - 1) * bytesPerPixel;
    for (; left < right; left += bytesPerPixel, right -= bytesPerPixel)
      std::swap_ranges(left, left + bytesPerPixel, right);
  }
}

// One bit per 4 x 4 block, sampled at its top-left pixel, and stored as bit i%8 of byte i/8. For a
// 10 x 10 picture that gives 3 samples a row in 1 byte and 3 rows. One zeroed byte follows the
// last row. Alpha masks need 4-byte pixels; other kinds compare the sample with the key.
bool TPictureMEM::BuildClickMask(int colorKey, int kind, std::unique_ptr<uint8_t[]>& mask,
                                 int& bytesPerRow) const
{
  if (!fPixels || (kind == eTransparencyAlpha && fBytesPerPixel != 4))
    return false;
  const int samplesPerRow = (fWidth + 3) / 4;
  const int rows = (fHeight + 3) / 4;
  bytesPerRow = (samplesPerRow + 7) / 8;
  mask.reset(new uint8_t[size_t(bytesPerRow) * rows + 1]());
  for (int j = 0; j < rows; ++j)
  {
    const uint8_t* row = GetRow(4 * j);
    uint8_t* maskRow = mask.get() + size_t(j) * bytesPerRow;
    for (int i = 0; i < samplesPerRow; ++i)
    {
      uint8_t red, green, blue, alpha;
      ReadPixel(row + size_t(4 * i) * fBytesPerPixel, red, green, blue, alpha);
      const bool transparent =
          kind == eTransparencyAlpha ? alpha < 128 : IsKeyColor(red, green, blue, colorKey);
      if (transparent)
        maskRow[i / 8] |= uint8_t(1u << (i % 8));
    }
  }
  return true;
}

// Fills this picture with the source resampled to width x height at 3 bytes per pixel, in the byte
// order and row order asked for rather than the renderer's.
bool TPictureMEM::CreateScaled(const TPictureMEM& source, int width, int height, bool bgrOrder, bool bottomUp)
{
  if (!source.HasPixels() || source.GetWidth() <= 0 || source.GetHeight() <= 0)
    return false;
  SetImageSize(width, height);
  if (!AllocatePixels(false))
    return false;
  fRedFirst = !bgrOrder;
  fBottomUp = bottomUp;

  const int sourceWidth = source.GetWidth();
  const int sourceHeight = source.GetHeight();
  const bool keyed = source.GetTransparency() == eTransparencyColorKey;
  const int key = source.GetTransparentColor();
  // Source pixels per target pixel; for example, 800 to 200 gives 4.0, so dx is always 0 and the
  // column weights are 1/6, 2/3, 1/6 and 0.
  const double stepX = double(sourceWidth) / width;
  const double stepY = double(sourceHeight) / height;
  const int sourceBytes = source.GetBytesPerPixel();

  // The source column and the four horizontal weights of every target
  // column depend on the column alone: computed once, not per pixel. Taps
  // of weight 0 (the last one wherever the step is a whole number, as for
  // a thumbnail a quarter of the screen) add nothing and are left out;
  // the sums stay the same to the bit.
  struct TColumn
  {
    int sx;
    double weight[4];
    int first;
    int last;
  };
  auto findTaps = [](const double(&weight)[4], int& first, int& last)
  {
    first = 0;
    while (first < 4 && weight[first] == 0)
      ++first;
    last = 3;
    while (last >= first && weight[last] == 0)
      --last;
  };
  // std::max keeps a negative width from becoming a huge size.
  std::vector<TColumn> columns(size_t(std::max(width, 0)));
  for (int i = 0; i < width; ++i)
  {
    const double fx = i * stepX;
    TColumn& column = columns[size_t(i)];
    column.sx = static_cast<int>(fx);
    const double dx = fx - column.sx;
    for (int n = -1; n <= 2; ++n)
      column.weight[n + 1] = BSpline(n - dx);
    findTaps(column.weight, column.first, column.last);
  }
  // Clamped to 0..255 before the cast truncates.
  auto channel = [](double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); };

  for (int j = 0; j < height; ++j)
  {
    uint8_t* target = GetRow(j);
    const double fy = j * stepY;
    const int sy = static_cast<int>(fy);
    const double dy = fy - sy;
    double weightY[4];
    for (int m = -1; m <= 2; ++m)
      weightY[m + 1] = BSpline(dy - m);
    int firstRow, lastRow;
    findTaps(weightY, firstRow, lastRow);
    const uint8_t* centreRow = source.GetRow(sy);
    // The four taps need rows sy-1 to sy+2 inside the source, just as columns need sx from 1 to
    // sourceWidth-3.
    const bool innerRow = sy >= 1 && sy <= sourceHeight - 3;
    const uint8_t* rows[4] = {};
    if (innerRow)
      for (int m = -1; m <= 2; ++m)
        rows[m + 1] = source.GetRow(sy + m);
    for (const TColumn& column : columns)
    {
      const int sx = column.sx;
      uint8_t red, green, blue, alpha;
      source.ReadPixel(centreRow + size_t(sx) * sourceBytes, red, green, blue, alpha);
      // Border pixels are copied, and so is a key-coloured centre.
      if (!innerRow || sx < 1 || sx > sourceWidth - 3 || (keyed && IsKeyColor(red, green, blue, key)))
      {
        target = WritePixel(target, red, green, blue, 255);
        continue;
      }
      double sum[3] = {0, 0, 0};
      for (int m = firstRow; m <= lastRow; ++m)
      {
        // Starts at the first tap of nonzero weight; ReadPixel returns the next pixel's address.
        const uint8_t* pixel = rows[m] + size_t(sx - 1 + column.first) * sourceBytes;
        for (int n = column.first; n <= column.last; ++n)
        {
          pixel = source.ReadPixel(pixel, red, green, blue, alpha);
          // A key-coloured tap's weight is dropped, not shared out, so the sum comes from the
          // other taps alone.
          if (keyed && IsKeyColor(red, green, blue, key))
            continue;
          const double weight = column.weight[n] * weightY[m];
          sum[0] += red * weight;
          sum[1] += green * weight;
          sum[2] += blue * weight;
        }
      }
      target = WritePixel(target, channel(sum[0]), channel(sum[1]), channel(sum[2]), 255);
    }
  }
  return true;
}
