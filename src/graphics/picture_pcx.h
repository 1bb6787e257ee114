// PCX pictures, decoded by the program itself: one plane of palette indices
// with the 256-colour palette at the end of the file, or three planes of
// red, green and blue, run-length coded.
#pragma once

#include "graphics/picture_format.h"

#include <cstdint>

class TPicturePCX : public TPictureFormat
{
public:
  static constexpr int kHeaderSize = 128;
  // The palette marker byte and the palette take the file's last 769 bytes.
  static constexpr int kPaletteTail = 769;
  static constexpr uint8_t kPaletteMarker = 12;

  TPicturePCX()
    : TPictureFormat(FORMAT_PCX)
  {
  }

  // Size from the 128-byte header; with one plane the palette must be there.
  bool ReadHeader(TFile& file, int& width, int& height) override;
  // Fails for bytes per line of 0 or below the width, and when the data
  // ends before the last row.
  bool ReadPixels(TFile& file, TPictureMEM& picture) override;

private:
  bool ReadPaletted(TFile& file, TPictureMEM& picture, int bytesPerLine);
  bool ReadPlanes(TFile& file, TPictureMEM& picture, int bytesPerLine);

  // red | green << 8 | blue << 16
  uint32_t fPalette[256] = {};
  bool fPaletted = false;
  uint8_t fHeader[kHeaderSize] = {};
};
