// Fixtures for picture tests: picture files made at test time with
// ImageMagick's convert, reference pixels from convert and djpeg, decoding
// through the player's own picture code, and small byte-level builders for
// PCX and GIF files whose every byte a test chooses.
#pragma once

#include "support/test_paths.h"

#include <cstdint>
#include <string>
#include <vector>

// Runs a shell command; true when it exits with 0.
bool RunShell(const std::string& command);
// True when the program is found on PATH.
bool HasProgram(const std::string& name);

// Decoded pixels: RGBA, rows top to bottom.
struct TRgbaImage
{
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool operator==(const TRgbaImage&) const = default;
  uint32_t At(int x, int y) const; // 0xAABBGGRR
};

// ImageMagick's pixels of the file's first image in sRGB (convert to PAM
// at 8 bits); empty on failure.
TRgbaImage ConvertReference(const std::string& path);
// The same for several files in one convert process, each at its depth (8,
// or 16 with the samples rounded to 8 bits as v / 257).
std::vector<TRgbaImage> ConvertReferences(const std::vector<std::string>& paths,
                                          const std::vector<int>& depths);
// The pixels of a PAM file; empty when it is not one.
TRgbaImage ParsePam(const std::string& bytes);
// djpeg's RGB output (PPM, or PGM for greyscale) with alpha 255.
TRgbaImage DjpegReference(const std::string& path);

// Loads the file's pixels through TPictureIO (pixels only, heap memory, no
// renderer needed) with the transparency kind and colour key; false when
// the picture does not load.
bool DecodePicture(const std::string& path, TRgbaImage& image, int kind = -1, int key = 0);

// The first index whose pixel differs, with both values, or "" when equal.
std::string FirstDifference(const TRgbaImage& actual, const TRgbaImage& expected);

// Byte builders.
std::string LE16(int value);
// A PCX file: header (planes, bytes per line, size), the coded data and,
// with one plane, the palette marker and palette (palette[i] as
// red | green << 8 | blue << 16; missing entries black).
std::string PcxFile(int width, int height, int planes, int bytesPerLine, const std::string& data,
                    const std::vector<uint32_t>& palette = {}, bool marker = true);
// A GIF colour table of the entries (red | green << 8 | blue << 16).
std::string GifColorTable(const std::vector<uint32_t>& colors);
// LZW data sub-blocks of the indices with the minimum code size, coded with
// a clear code first and no table growth past the roots (every index a
// root code), then an end code.
std::string GifImageData(int minCodeSize, const std::vector<int>& indices, bool endCode = true);
// A GIF of one image: header with an optional global table, the blocks
// before the descriptor, the descriptor (flags 0x40: interlaced) with an
// optional local table, the image data and the trailer.
std::string GifFile(int width, int height, const std::vector<uint32_t>& global, const std::string& blocks,
                    int imageFlags, const std::vector<uint32_t>& local, const std::string& data);
