// PNG pictures, read and written through libpng. Every colour type, bit
// depth and interlace reads as 8-bit RGBA; a PNG stored in a packed
// container with a protected header gets its width and height back while
// it is read. Written files carry the text chunks "Title", "Author" and
// "Description" and are a palette file when the picture has fewer than 256
// colours and no alpha.
#pragma once

#include "graphics/picture_format.h"

#include <cstdint>

#include <png.h>

// What the read callback needs: the file, whether its width and height are
// scrambled (with the key of the file's base name) and the bytes read.
struct TPNGReadRecord
{
  TFile* file = nullptr;
  bool headerScrambled = false;
  int64_t count = 0;
  uint8_t key[16] = {};
};

class TMemoryBuffer;

class TPicturePNG : public TPictureFormat
{
public:
  // The text chunks of written files.
  static constexpr const char* kTitle = "Brindlemar";
  static constexpr const char* kAuthor = "Brindlemar Team";
  static constexpr const char* kDescription = "www.brindlemar.example";
  // Rows converted and written per libpng call.
  static constexpr int kRowBatch = 10;

  TPicturePNG()
    : TPictureFormat(FORMAT_PNG)
  {
  }
  ~TPicturePNG() override;

  // Signature and IHDR; a libpng error fails the header.
  bool ReadHeader(TFile& file, int& width, int& height) override;
  // Decodes into a picture of 4 bytes per pixel. Colour key (kind 1): alpha
  // from the key, except for grey files, whose alpha is always 255; kind 2:
  // a pixel of alpha 0 is stored as 0, 0, 0, 0; otherwise the file's alpha
  // (palette transparency included), else 255.
  bool ReadPixels(TFile& file, TPictureMEM& picture) override;
  // Frees the libpng structures.
  bool Finish() override;
  // Writes the picture's first height rows and width columns into a new
  // file that replaces the path only when it is complete. Logs the warning
  // "Could not create png-file %s" or "Error writing png-file %s".
  bool Write(const wxFileName& path, const TPictureMEM& picture, int width, int height, int bytesPerPixel,
             bool hasAlpha) override;
  // The same PNG appended to a memory buffer (a savegame's thumbnail); false
  // without a message when the picture does not hold the rows or libpng
  // fails.
  bool WriteToBuffer(TMemoryBuffer& buffer, const TPictureMEM& picture, int width, int height,
                     int bytesPerPixel, bool hasAlpha);
  // Later writes compress for speed rather than size (zlib level 1, the
  // "sub" filter on every row): a savegame's thumbnail is written while
  // the game waits, and a few more kilobytes do not matter there.
  void SetQuickCompression(bool quick) { fQuickCompression = quick; }

  // From the header: the file's colour type, and whether it has an alpha
  // channel of its own (RGBA or grey with alpha).
  int GetColorType() const { return fColorType; }
  bool HasAlphaChannel() const { return (fColorType & PNG_COLOR_MASK_ALPHA) != 0; }
  int GetBitDepth() const { return fBitDepth; }
  int GetInterlaceMethod() const { return fInterlace; }
  int GetPassCount() const { return fPasses; }

private:
  // Encodes the rows through libpng's write function into the target.
  bool Encode(void* target, png_rw_ptr write, const TPictureMEM& picture, int width, int height,
              int bytesPerPixel, bool hasAlpha);

  TPNGReadRecord fRecord;
  png_structp fPng = nullptr;
  png_infop fInfo = nullptr;
  int fBitDepth = 0;
  int fColorType = 0;
  int fInterlace = 0;
  int fWidth = 0;
  int fHeight = 0;
  int fPasses = 1;
  bool fQuickCompression = false;
};
