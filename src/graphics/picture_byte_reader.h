// Buffered sequential reading of a picture file for the decoders that parse
// bytes themselves (PCX, GIF): blocks are read through the TFile, so a
// picture may be an entry of a packed container, and reading stops at a
// given end of the data.
#pragma once

#include "files/file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

class TPictureByteReader
{
public:
  static constexpr int32_t kBlockSize = 32768;

  // Reads from the window position start up to end (the window's length
  // when end is below 0).
  TPictureByteReader(TFile& file, int32_t start, int32_t end = -1)
    : fFile(file)
    , fPosition(start)
    , fEnd(end < 0 ? file.GetLength() : std::min(end, file.GetLength()))
  {
    fFile.Seek(start, 0);
  }
  TPictureByteReader(const TPictureByteReader&) = delete;
  TPictureByteReader& operator=(const TPictureByteReader&) = delete;

  // False at the end of the data.
  bool Get(uint8_t& byte)
  {
    if (fNext == fFilled && !Refill())
      return false;
    byte = fBlock[fNext++];
    return true;
  }

  // Copies n bytes; false when the data ends first.
  bool Read(uint8_t* destination, int32_t n)
  {
    while (n > 0)
    {
      if (fNext == fFilled && !Refill())
        return false;
      const int32_t part = std::min(n, fFilled - fNext);
      std::memcpy(destination, fBlock + fNext, size_t(part));
      fNext += part;
      destination += part;
      n -= part;
    }
    return true;
  }

  bool Skip(int32_t n)
  {
    uint8_t byte;
    for (; n > 0; --n)
      if (!Get(byte))
        return false;
    return true;
  }

  // The window position of the next byte.
  int32_t Position() const { return fPosition - (fFilled - fNext); }

private:
  bool Refill()
  {
    const int32_t wanted = std::min(kBlockSize, fEnd - fPosition);
    if (wanted <= 0)
      return false;
    const int32_t got = fFile.Read(fBlock, wanted);
    if (got <= 0)
      return false;
    fPosition += got;
    fFilled = got;
    fNext = 0;
    return true;
  }

  TFile& fFile;
  int32_t fPosition;
  int32_t fEnd;
  int32_t fFilled = 0;
  int32_t fNext = 0;
  uint8_t fBlock[kBlockSize];
};
