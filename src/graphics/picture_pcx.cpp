// PCX decoding: header, palette and the run-length coded rows.
#include "graphics/picture_pcx.h"

#include "files/file.h"
#include "graphics/picture_byte_reader.h"
#include "graphics/picture_mem.h"

#include <vector>

namespace {

// Combines two bytes as a little-endian value, for example 0x80, 0x02 give 0x0280 = 640.
int ReadLE16(const uint8_t* bytes)
{
  return bytes[0] | bytes[1] << 8;
}

} // namespace

bool TPicturePCX::ReadHeader(TFile& file, int& width, int& height)
{
  file.Seek(0, 0);
  if (file.Read(fHeader, kHeaderSize) != kHeaderSize)
    return false;
  // The size is the inclusive span of the header's minimum and maximum coordinates: minimum 0 and
  // maximum 639 give 640. The uint16_t cast wraps a maximum below the minimum into a large
  // positive size.
  width = uint16_t(ReadLE16(fHeader + 8) - ReadLE16(fHeader + 4) + 1);
  height = uint16_t(ReadLE16(fHeader + 10) - ReadLE16(fHeader + 6) + 1);
  // Header byte 65 is the plane count; one plane means palette indices, anything else is read as
  // three colour planes.
  fPaletted = fHeader[65] == 1;
  if (!fPaletted)
  {
    // Three-plane data starts right after the header, so the file is left there.
    file.Seek(kHeaderSize, 0);
    return true;
  }
  // The file must hold the header and the palette tail together.
  if (file.GetLength() < kHeaderSize + kPaletteTail)
    return false;
  uint8_t tail[kPaletteTail];
  file.Seek(kPaletteTail, 2);
  // The tail must start with the marker byte 12, followed by 256 red, green, blue triplets.
  if (file.Read(tail, kPaletteTail) != kPaletteTail || tail[0] != kPaletteMarker)
    return false;
  for (int i = 0; i < 256; ++i)
  {
    const uint8_t* entry = tail + 1 + 3 * i;
    // Triplet 10, 20, 30 packs to 0x1E140A.
    fPalette[i] = entry[0] | entry[1] << 8 | entry[2] << 16;
  }
  return true;
}

bool TPicturePCX::ReadPixels(TFile& file, TPictureMEM& picture)
{
  // Bytes per line sit at header offset 66; each row is padded to this count, so columns from the
  // width up to it are decoded but never stored.
  const int bytesPerLine = ReadLE16(fHeader + 66);
  if (!picture.HasPixels() || bytesPerLine == 0 || bytesPerLine < picture.GetWidth())
    return false;
  return fPaletted ? ReadPaletted(file, picture, bytesPerLine) : ReadPlanes(file, picture, bytesPerLine);
}

bool TPicturePCX::ReadPaletted(TFile& file, TPictureMEM& picture, int bytesPerLine)
{
  // The data ends where the palette marker stands.
  TPictureByteReader reader(file, kHeaderSize, file.GetLength() - kPaletteTail);
  // With a colour key, KeyAlpha gives each palette colour its alpha.
  const bool keyed = picture.GetTransparency() == eTransparencyColorKey;
  const int key = picture.GetTransparentColor();
  const int width = picture.GetWidth();
  const int height = picture.GetHeight();
  const int bytesPerPixel = picture.GetBytesPerPixel();

  int column = 0;
  uint8_t* pixel = picture.GetRow(0);
  for (int row = 0; row < height;)
  {
    uint8_t value;
    if (!reader.Get(value))
      return false;
    int count = 1;
    // A byte of 192 or more has its top two bits set and starts a run: its low six bits are the
    // count and the next byte is the value. 0xC5 then 7 gives five pixels of entry 7, and 0xC0
    // gives none.
    const bool run = value >= 192;
    if (run)
    {
      count = value & 63;
      if (!reader.Get(value))
        return false;
    }
    const uint32_t color = fPalette[value];
    const uint8_t red = color & 0xFF;
    const uint8_t green = (color >> 8) & 0xFF;
    const uint8_t blue = (color >> 16) & 0xFF;
    const uint8_t alpha = KeyAlpha(keyed, key, red, green, blue);
    for (; count > 0; --count)
    {
      // Padding columns count towards the line but are not written.
      if (column < width)
      {
        // A transparent run is stored black; a transparent literal keeps
        // its colour.
        if (run && alpha == 0)
          picture.WritePixel(pixel, 0, 0, 0, 0);
        else
          picture.WritePixel(pixel, red, green, blue, alpha);
        pixel += bytesPerPixel;
      }
      // The break drops what is left of the run once the line's bytes are used up.
      if (++column == bytesPerLine)
      {
        // The rest of a run never spills into the next row.
        column = 0;
        // After the last row GetRow returns null, and the loop then ends.
        pixel = picture.GetRow(++row);
        break;
      }
    }
  }
  return true;
}

bool TPicturePCX::ReadPlanes(TFile& file, TPictureMEM& picture, int bytesPerLine)
{
  TPictureByteReader reader(file, kHeaderSize);
  const bool keyed = picture.GetTransparency() == eTransparencyColorKey;
  const int key = picture.GetTransparentColor();
  const int width = picture.GetWidth();
  const int height = picture.GetHeight();
  // A scan line holds the three planes back to back, so bytes per line of 320 give 960 bytes.
  const int lineBytes = 3 * bytesPerLine;
  std::vector<uint8_t> line(static_cast<size_t>(lineBytes));

  int filled = 0;
  for (int row = 0; row < height;)
  {
    uint8_t value;
    if (!reader.Get(value))
      return false;
    int count = 1;
    if (value >= 192)
    {
      count = value & 63;
      if (!reader.Get(value))
        return false;
    }
    // A run longer than the line still needs is cut at the line's end, and the rest of the run is
    // dropped.
    if (count > lineBytes - filled)
      count = lineBytes - filled;
    std::fill_n(line.begin() + filled, count, value);
    filled += count;
    // A row is converted only once all three of its planes are complete.
    if (filled < lineBytes)
      continue;

    const uint8_t* red = line.data();
    const uint8_t* green = red + bytesPerLine;
    const uint8_t* blue = green + bytesPerLine;
    uint8_t* pixel = picture.GetRow(row);
    // Only the first width bytes of each plane become pixels.
    for (int i = 0; i < width; ++i)
      pixel = picture.WritePixel(pixel, red[i], green[i], blue[i],
                                 KeyAlpha(keyed, key, red[i], green[i], blue[i]));
    filled = 0;
    ++row;
  }
  return true;
}
