/*
 * Keeps bytes in one heap block with a length and a capacity at least as large, grows the block on
 * appends and transforms it in place. The transforms are zlib compress and uncompress, and the
 * password key stream, which Encrypt and Decrypt apply alike. Steps that allocate log and return
 * false or null on failure and then keep the old contents, since a new block replaces the old one
 * only on success.
 */
#include "files/memory_buffer.h"

#include "files/key_stream.h"

#include <wx/log.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace
{

// A request for 0 bytes takes 1, so an empty buffer still owns a block; failure logs and returns
// null.
std::unique_ptr<uint8_t[]> TakeMemory(uint64_t n)
{
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[n == 0 ? 1 : n]);
  if (!data)
    wxLogError("Out of memory: a memory buffer of %llu bytes could not be reserved.", (unsigned long long)n);
  return data;
}

} // namespace

TMemoryBuffer::TMemoryBuffer()
  : fLength(0)
  , fCapacity(0)
{
}

TMemoryBuffer::~TMemoryBuffer() = default;

void TMemoryBuffer::Clear()
{
  fLength = 0;
}

bool TMemoryBuffer::Replace(uint32_t n)
{
  if (n > kMaxLength)
  {
    wxLogError("Out of memory: a memory buffer of %llu bytes could not be reserved.", (unsigned long long)n);
    return false;
  }
  std::unique_ptr<uint8_t[]> data = TakeMemory(n);
  if (!data)
    return false;
  fData = std::move(data);
  fCapacity = n;
  fLength = 0;
  return true;
}

bool TMemoryBuffer::Allocate(uint32_t n)
{
  if (n > fCapacity || !fData)
    return Replace(n);
  return true;
}

// Allocate keeps a large enough block and its length; Reserve also empties the buffer, so its
// callers refill it from the start without reallocating.
bool TMemoryBuffer::Reserve(uint32_t n)
{
  const bool ok = Allocate(n);
  fLength = 0;
  return ok;
}

// Grows only when the free space is at most reserveFree or below n. The new capacity is the length
// plus the larger of kGrowth and half the length, at least what is needed and at most kMaxLength.
// A length of 10,000,000, when half of it exceeds kGrowth, thus gets a 15,000,000-byte block. If
// that block cannot be had, exactly the needed size is tried, and the old bytes are copied over.
bool TMemoryBuffer::Grow(size_t n, uint32_t reserveFree)
{
  if (fData && uint64_t(fCapacity) - fLength > reserveFree && uint64_t(fCapacity) - fLength >= n)
    return true;
  const uint64_t needed = uint64_t(fLength) + n;
  if (needed > kMaxLength)
  {
    wxLogError("Out of memory: a memory buffer of %llu bytes could not be reserved.",
               (unsigned long long)needed);
    return false;
  }
  const uint64_t step = std::max<uint64_t>(kGrowth, fLength / 2);
  uint64_t size = std::min<uint64_t>(std::max<uint64_t>(uint64_t(fLength) + step, needed), kMaxLength);
  // When the generous size cannot be had, exactly what is needed may still.
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size]);
  if (!data)
  {
    size = needed == 0 ? 1 : needed;
    data = TakeMemory(size);
  }
  if (!data)
    return false;
  if (fLength > 0)
    std::memcpy(data.get(), fData.get(), fLength);
  fData = std::move(data);
  fCapacity = uint32_t(size);
  return true;
}

bool TMemoryBuffer::AppendGrowing(const void* bytes, size_t n)
{
  if (n == 0)
    return true;
  if (!Grow(n, 0))
    return false;
  std::memcpy(fData.get() + fLength, bytes, n);
  fLength += uint32_t(n);
  return true;
}

uint8_t* TMemoryBuffer::Extend(size_t n)
{
  if (!Grow(n, 0))
    return nullptr;
  uint8_t* start = fData.get() + fLength;
  fLength += uint32_t(n);
  return start;
}

bool TMemoryBuffer::AppendByte(uint8_t value)
{
  return Append(&value, 1);
}

TMemoryBuffer& TMemoryBuffer::WriteByte(uint8_t value)
{
  AppendByte(value);
  return *this;
}

bool TMemoryBuffer::AppendUInt32BE(uint32_t value)
{
  // Grows already when four or fewer bytes are free.
  if (!Grow(4, 4))
    return false;
  const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
  std::memcpy(fData.get() + fLength, bytes, 4);
  fLength += 4;
  return true;
}

TMemoryBuffer& TMemoryBuffer::WriteUInt32BE(uint32_t value)
{
  AppendUInt32BE(value);
  return *this;
}

bool TMemoryBuffer::AppendUTF8(const wxString& text)
{
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return Append(utf8.data(), utf8.length());
}

// Only shortens; a larger n leaves the length as it is, and the bytes past a new length stay in
// the block.
void TMemoryBuffer::Truncate(uint32_t n)
{
  if (n < fLength)
    fLength = n;
}

// 1,000,000 bytes get a block of at least 1,001,012. The new block replaces the data only when
// compress succeeds, and the capacity becomes the whole room, not the compressed length.
bool TMemoryBuffer::Compress()
{
  const uLong sourceLength = fLength;
  // The classic room of 0.1 % plus 12 bytes, or zlib's own bound where that
  // is larger, so that incompressible data never fails.
  const uLong room = std::max<uLong>(uLong(sourceLength * 1.001) + 12, compressBound(sourceLength));
  if (room > kMaxLength)
  {
    wxLogError("TMemoryBuffer::Compress failed (srclen: %d, destlen: %d)", int(sourceLength), int(0));
    return false;
  }
  std::unique_ptr<uint8_t[]> data = TakeMemory(room);
  if (!data)
    return false;
  uLongf destLength = room;
  const uint8_t empty = 0;
  const int result = compress(data.get(), &destLength, fData ? fData.get() : &empty, sourceLength);
  if (result != Z_OK)
  {
    wxLogError("TMemoryBuffer::Compress failed (srclen: %d, destlen: %d)", int(sourceLength),
               int(destLength));
    return false;
  }
  fData = std::move(data);
  fCapacity = uint32_t(room);
  fLength = uint32_t(destLength);
  return true;
}

// uncompressedSize is the exact room given to zlib: a stream that inflates to more fails, and one
// that inflates to less succeeds with the length set to what came out. An empty buffer without a
// block passes the address of a local zero byte with length 0, so zlib never gets a null pointer.
bool TMemoryBuffer::Deompress(int32_t uncompressedSize)
{
  if (uncompressedSize < 0)
  {
    wxLogError("TMemoryBuffer::Deompress failed (srclen: %d, destlen: %d)", int(fLength),
               int(uncompressedSize));
    return false;
  }
  std::unique_ptr<uint8_t[]> data = TakeMemory(uint64_t(uncompressedSize));
  if (!data)
    return false;
  uLongf destLength = uLongf(uncompressedSize);
  const uint8_t empty = 0;
  const int result = uncompress(data.get(), &destLength, fData ? fData.get() : &empty, fLength);
  if (result != Z_OK)
  {
    wxLogError("TMemoryBuffer::Deompress failed (srclen: %d, destlen: %d)", int(fLength), int(destLength));
    return false;
  }
  fData = std::move(data);
  fCapacity = uint32_t(uncompressedSize);
  fLength = uint32_t(destLength);
  return true;
}

// Exclusive-or is its own inverse, so Encrypt runs this same code; both always return true, and an
// empty password changes nothing.
bool TMemoryBuffer::Decrypt(const wxString& password)
{
  if (fLength > 0)
    ApplyKeyStream(fData.get(), fLength, password);
  return true;
}

bool TMemoryBuffer::Encrypt(const wxString& password)
{
  return Decrypt(password);
}
