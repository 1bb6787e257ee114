// GIF decoding: block structure, colour tables and LZW.
#include "graphics/picture_gif.h"

#include "files/file.h"
#include "graphics/picture_byte_reader.h"
#include "graphics/picture_mem.h"

#include <cstring>
#include <memory>

namespace {

constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;

// Entry w keeps the low w bits (2^w − 1), for every code width up to kMaxCodeWidth.
constexpr int kCodeMasks[13] = {0, 1, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095};

bool ReadLE16(TPictureByteReader& reader, int& value)
{
  uint8_t bytes[2];
  if (!reader.Read(bytes, 2))
    return false;
  // The value is little-endian: the bytes 0x40, 0x01 give 320.
  value = bytes[0] | bytes[1] << 8;
  return true;
}

// Where the next pixel goes: rows one after another, or the four passes of
// an interlaced image (every 8th row from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1).
class TRowOrder
{
public:
  TRowOrder(int height, bool interlaced)
    : fHeight(height)
    , fInterlaced(interlaced)
  {
  }

  int Row() const { return fRow; }
  bool Done() const { return fRow >= fHeight; }

  void Next()
  {
    if (!fInterlaced)
    {
      ++fRow;
      return;
    }
    // Tracing a height of 10: pass 0 writes rows 0 and 8; 16 moves on to pass 1 at row 4; 12 moves
    // on to pass 2 at rows 2 and 6; 10 moves on to pass 3 at rows 1, 3, 5, 7 and 9; then 11 ends
    // the image.
    fRow += kSteps[fPass];
    // The loop skips passes whose start row is already past the end. With a height of 3, row 8
    // jumps past pass 1 (start 4) straight to row 2 of pass 2.
    while (fRow >= fHeight && fPass < 3)
    {
      ++fPass;
      fRow = kStarts[fPass];
    }
  }

  // Whether the row was written completely before the current one.
  bool WasWritten(int row) const
  {
    if (!fInterlaced)
      return row < fRow;
    // The row's pass follows from row % 8: 0 gives pass 0, 4 gives pass 1, 2 or 6 gives pass 2,
    // and any odd row gives pass 3.
    const int pass = row % 8 == 0 ? 0 : row % 8 == 4 ? 1 : row % 4 == 2 ? 2 : 3;
    return pass < fPass || (pass == fPass && row < fRow);
  }

private:
  static constexpr int kStarts[4] = {0, 4, 2, 1};
  static constexpr int kSteps[4] = {8, 8, 4, 2};

  int fHeight;
  bool fInterlaced;
  int fPass = 0;
  int fRow = 0;
};

} // namespace

bool TPictureGIF::ReadColorTable(TPictureByteReader& reader, int flags)
{
  // Without the table flag, fPalette and fColorCount keep what they held. An image with no local
  // table therefore uses the global one.
  if ((flags & 0x80) == 0)
    return true;
  // The low three bits n give 2^(n+1) entries: 0 gives 2 and 7 gives 256.
  const int count = 1 << ((flags & 7) + 1);
  uint8_t table[3 * 256];
  if (!reader.Read(table, 3 * count))
    return false;
  for (int i = 0; i < count; ++i)
    fPalette[i] = table[3 * i] | table[3 * i + 1] << 8 | table[3 * i + 2] << 16;
  fColorCount = count;
  return true;
}

bool TPictureGIF::ReadHeader(TFile& file, int& width, int& height)
{
  TPictureByteReader reader(file, 0);
  uint8_t signature[6];
  // Only "GIF" is checked; the three version bytes after it are read but ignored.
  if (!reader.Read(signature, 6) || std::memcmp(signature, "GIF", 3) != 0)
    return false;
  uint8_t flags;
  // This skips the logical screen width and height, reads the packed flags, skips the background
  // index and aspect bytes, and then reads the global table.
  if (!reader.Skip(4) || !reader.Get(flags) || !reader.Skip(2) || !ReadColorTable(reader, flags))
    return false;

  // Walk the blocks to the image descriptor: an extension is its label and
  // sub-blocks up to an empty one, whatever bytes they hold.
  for (;;)
  {
    uint8_t introducer;
    if (!reader.Get(introducer) || introducer == kTrailer)
      return false;
    if (introducer == kImageSeparator)
      break;
    // A byte that is neither a separator, an extension nor the trailer is skipped on its own.
    if (introducer != kExtensionIntroducer)
      continue;
    uint8_t label, length;
    if (!reader.Get(label))
      return false;
    // Each pass reads a length byte and skips that many bytes, so the loop ends only after the
    // zero-length terminator has been consumed.
    do
    {
      if (!reader.Get(length) || !reader.Skip(length))
        return false;
    } while (length != 0);
  }

  uint8_t imageFlags;
  // The image's left and top are skipped, so an offset image is decoded as if placed at 0, 0.
  if (!reader.Skip(4) || !ReadLE16(reader, fImageWidth) || !ReadLE16(reader, fImageHeight) ||
      !reader.Get(imageFlags))
    return false;
  fInterlaced = (imageFlags & 0x40) != 0;
  if (!ReadColorTable(reader, imageFlags))
    return false;
  uint8_t codeSize;
  // Codes start one bit wider than this size. With 9, the clear code is 512 and the first codes
  // are 10 bits wide.
  if (!reader.Get(codeSize) || codeSize < 2 || codeSize > 9)
    return false;
  fMinCodeSize = codeSize;
  // This is the first sub-block length byte after the code size; ReadPixels opens a fresh reader
  // here.
  fDataStart = reader.Position();
  width = fImageWidth;
  height = fImageHeight;
  return true;
}

bool TPictureGIF::ReadCode(TPictureByteReader& reader, int& code)
{
  // Bits are packed least significant first: each new byte goes above the bits already held. A
  // sub-block's length byte is read whenever the current block is used up.
  while (fBitCount < fCodeWidth)
  {
    if (fBlockLeft == 0)
    {
      uint8_t length;
      // Once the data has ended, later calls fail without reading more bytes. An empty sub-block
      // also counts as the end of the data.
      if (fDataEnded || !reader.Get(length) || length == 0)
      {
        fDataEnded = true;
        return false;
      }
      fBlockLeft = length;
    }
    uint8_t byte;
    if (!reader.Get(byte))
    {
      fDataEnded = true;
      return false;
    }
    --fBlockLeft;
    // fBitCount is below the code width (at most 12) before each byte is added, so fBits never
    // holds more than 19 bits.
    fBits |= uint32_t(byte) << fBitCount;
    fBitCount += 8;
  }
  // For example, with width 3 and fBits 0b101101, the code is 0b101 = 5, fBits becomes 0b101 and
  // fBitCount drops by 3.
  code = int(fBits & uint32_t(kCodeMasks[fCodeWidth]));
  fBits >>= fCodeWidth;
  fBitCount -= fCodeWidth;
  return true;
}

bool TPictureGIF::ReadPixels(TFile& file, TPictureMEM& picture)
{
  // The picture must already be allocated at the size that ReadHeader reported.
  if (!picture.HasPixels() || picture.GetWidth() != fImageWidth || picture.GetHeight() != fImageHeight)
    return false;
  // A zero-sized image succeeds without touching the code stream.
  if (fImageWidth == 0 || fImageHeight == 0)
    return true;
  TPictureByteReader reader(file, fDataStart);
  const bool keyed = picture.GetTransparency() == eTransparencyColorKey;
  const int key = picture.GetTransparentColor();
  const int width = fImageWidth;
  const int bytesPerPixel = picture.GetBytesPerPixel();

  // The colours with their alpha, once per palette entry.
  uint8_t colors[256][4];
  // All 256 entries are filled, so any index below 256 can be looked up directly. Indices at or
  // above fColorCount get entry 0's colour, keyed the same way.
  for (int i = 0; i < 256; ++i)
  {
    const uint32_t color = fPalette[i < fColorCount ? i : 0];
    colors[i][0] = color & 0xFF;
    colors[i][1] = (color >> 8) & 0xFF;
    colors[i][2] = (color >> 16) & 0xFF;
    colors[i][3] = KeyAlpha(keyed, key, colors[i][0], colors[i][1], colors[i][2]);
  }

  auto suffix = std::make_unique<uint8_t[]>(kTableSize);
  auto prefix = std::make_unique<uint16_t[]>(kTableSize);
  auto stack = std::make_unique<uint16_t[]>(kTableSize);

  // For a minimum code size of 8 this gives width 9, capacity 512, clear code 256, end code 257
  // and the first free code 258.
  fCodeWidth = fMinCodeSize + 1;
  fCapacity = 1 << fCodeWidth;
  fClearCode = 1 << fMinCodeSize;
  fEndCode = fClearCode + 1;
  fFirstFree = fNextFree = fClearCode + 2;
  fBits = 0;
  fBitCount = 0;
  fBlockLeft = 0;
  fDataEnded = false;

  TRowOrder rows(fImageHeight, fInterlaced);
  int column = 0;
  uint8_t* pixel = picture.GetRow(rows.Row());
  // Root codes above 255 (minimum code size 9) have no palette entry and
  // show entry 0.
  auto put = [&](int index)
  {
    if (!pixel)
      return;
    const uint8_t* color = colors[index < 256 ? index : 0];
    // The result of WritePixel becomes the pointer for the next pixel of the row.
    pixel = picture.WritePixel(pixel, color[0], color[1], color[2], color[3]);
    if (++column >= width)
    {
      column = 0;
      // At the end of a row, the next row comes from TRowOrder, so interlaced images fill in pass
      // order.
      rows.Next();
      pixel = picture.GetRow(rows.Row());
    }
  };

  int previous = 0;
  int firstChar = 0;
  bool ended = false;
  while (!rows.Done())
  {
    int code;
    if (!ReadCode(reader, code))
      return false;
    if (code == fEndCode)
    {
      ended = true;
      break;
    }
    if (code == fClearCode)
    {
      fCodeWidth = fMinCodeSize + 1;
      fCapacity = 1 << fCodeWidth;
      fNextFree = fFirstFree;
      // Repeated clear codes are skipped. The first real code after a clear is a root, written as
      // it is, and it starts the next string.
      do
      {
        if (!ReadCode(reader, code))
          return false;
      } while (code == fClearCode);
      if (code == fEndCode)
      {
        ended = true;
        break;
      }
      // A code that is not yet defined right after a clear is read as 0.
      if (code >= fNextFree)
        code = 0;
      previous = firstChar = code;
      put(code);
      continue;
    }

    const int current = code;
    int depth = 0;
    // This is the case of a code that is not yet in the table. Its string is the previous string
    // plus that string's first character, so that character is stacked first (to come out last)
    // and the walk starts from previous.
    if (code >= fNextFree)
    {
      stack[depth++] = uint16_t(firstChar);
      code = previous;
    }
    // The walk follows the prefixes back to a root, stacking suffixes. The stack reverses them, so
    // popping gives the string in order.
    while (code >= fFirstFree)
    {
      // A chain longer than the table only comes from damaged data.
      if (depth >= kTableSize - 1)
        return false;
      stack[depth++] = suffix[code];
      code = prefix[code];
    }
    // After the walk, code is the root, which is the current string's first character.
    stack[depth++] = uint16_t(code);
    if (fNextFree < fCapacity)
    {
      // The new entry is the previous string plus the current string's first character.
      suffix[fNextFree] = uint8_t(code);
      prefix[fNextFree] = uint16_t(previous);
      ++fNextFree;
      firstChar = code;
      previous = current;
    }
    // The width grows when the table reaches its capacity. With minimum size 8, entry 511 widens
    // codes to 10 bits with capacity 1024; growth stops at 12 bits and 4096 codes.
    if (fNextFree >= fCapacity && fCodeWidth < kMaxCodeWidth)
    {
      fCapacity <<= 1;
      ++fCodeWidth;
    }
    // Once the image is full, the rest of a string is discarded.
    while (depth > 0 && !rows.Done())
      put(stack[--depth]);
  }

  // Clearing happens only when the end code came before the last pixel. If the image filled first,
  // the remaining data is left unread.
  if (ended && !rows.Done())
  {
    // An early end code: clear what no code reached.
    for (int r = 0; r < fImageHeight; ++r)
    {
      if (rows.WasWritten(r))
        continue;
      uint8_t* row = picture.GetRow(r);
      // On the row that was being written, only the pixels from the current column on are zeroed;
      // the earlier ones keep their decoded values.
      const int from = r == rows.Row() ? column : 0;
      std::memset(row + size_t(from) * bytesPerPixel, 0, size_t(width - from) * bytesPerPixel);
    }
  }
  // An early end code still counts as success.
  return true;
}
