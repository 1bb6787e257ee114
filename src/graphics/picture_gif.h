// GIF pictures, decoded by the program itself: the first image of the file
// with its local or the global colour table, LZW-coded, plain or
// interlaced. The file's own transparency is not used; the colour key is.
#pragma once

#include "graphics/picture_format.h"

#include <cstdint>

class TPictureByteReader;

class TPictureGIF : public TPictureFormat
{
public:
  static constexpr int kTableSize = 4097;
  static constexpr int kMaxCodeWidth = 12;

  TPictureGIF()
    : TPictureFormat(FORMAT_GIF)
  {
  }

  // Signature, screen descriptor and global colour table, then the blocks
  // up to the first image descriptor (extension blocks are skipped whole),
  // the local colour table and the LZW minimum code size (2 to 9). Fails at
  // the end of the file and at the trailer.
  bool ReadHeader(TFile& file, int& width, int& height) override;
  // Decodes the image data that follows the header. Fails when the data
  // ends before the last pixel or the code stream is damaged; pixels after
  // an early end code are cleared.
  bool ReadPixels(TFile& file, TPictureMEM& picture) override;

private:
  bool ReadColorTable(TPictureByteReader& reader, int flags);
  // The next code of the current width; false when the data ends.
  bool ReadCode(TPictureByteReader& reader, int& code);

  int fImageWidth = 0;
  int fImageHeight = 0;
  bool fInterlaced = false;
  // Where the image data starts in the file.
  int32_t fDataStart = 0;

  // LZW state.
  int fCodeWidth = 0;
  int fCapacity = 0;
  int fClearCode = 0;
  int fEndCode = 0;
  int fFirstFree = 0;
  int fNextFree = 0;
  uint32_t fBits = 0;
  int fBitCount = 0;
  int fBlockLeft = 0;
  bool fDataEnded = false;
  int fMinCodeSize = 0;

  // red | green << 8 | blue << 16; indices from fColorCount on read entry 0.
  uint32_t fPalette[256] = {};
  int fColorCount = 0;
};
