// A growable byte buffer with zlib compression and decompression and the
// key-stream scramble. Container directories, chunks of project data, the
// XML text of a savegame and PNG headers pass through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include <wx/string.h>

class TMemoryBuffer
{
public:
  // Appends that do not fit grow the storage by this much at least, and by
  // half the length once that is more, so a large buffer filled bit by bit
  // is not copied again every few megabytes.
  static constexpr uint32_t kGrowth = 4194304;
  // Lengths and capacities stay below 2 GiB (sizes are signed 32-bit in the
  // container format).
  static constexpr uint32_t kMaxLength = 0x7FFFFFFF;

  TMemoryBuffer();
  ~TMemoryBuffer();
  TMemoryBuffer(const TMemoryBuffer&) = delete;
  TMemoryBuffer& operator=(const TMemoryBuffer&) = delete;

  // Length 0, storage kept.
  void Clear();
  // When n is above the capacity (or there is no storage) the storage is
  // replaced by one of exactly n bytes and the length becomes 0; otherwise
  // nothing changes. False (logged) when the memory could not be had.
  bool Allocate(uint32_t n);
  // As Allocate, and the length is 0 in every case.
  bool Reserve(uint32_t n);

  // Appends bytes; false (logged, buffer unchanged) when the buffer could not
  // grow. Appends that fit are inline: the XML writer appends a few bytes at
  // a time.
  bool Append(const void* bytes, size_t n)
  {
    if (n == 0 || n > size_t(fCapacity - fLength))
      return AppendGrowing(bytes, n);
    std::memcpy(fData.get() + fLength, bytes, n);
    fLength += uint32_t(n);
    return true;
  }
  bool AppendByte(uint8_t value);
  TMemoryBuffer& WriteByte(uint8_t value);
  // Four bytes, most significant first.
  bool AppendUInt32BE(uint32_t value);
  TMemoryBuffer& WriteUInt32BE(uint32_t value);
  // Makes n more bytes part of the content (not initialised) and returns
  // them; null (logged) when the buffer could not grow. Readers fill them and
  // Truncate what they did not get.
  uint8_t* Extend(size_t n);
  // The UTF-8 bytes of the text, without a terminating zero.
  bool AppendUTF8(const wxString& text);

  uint8_t* GetData() { return fData.get(); }
  const uint8_t* GetData() const { return fData.get(); }
  uint32_t GetLength() const { return fLength; }
  uint32_t GetCapacity() const { return fCapacity; }
  // Shortens the content (n not above the length); longer values are ignored.
  void Truncate(uint32_t n);

  // zlib's compress (default level) of the content; on success the
  // compressed bytes replace it. On failure "TMemoryBuffer::Compress failed
  // (srclen: %d, destlen: %d)" is logged and the buffer is unchanged.
  bool Compress();
  // zlib's uncompress into exactly uncompressedSize bytes; on success the
  // inflated bytes replace the content. On failure "TMemoryBuffer::Deompress
  // failed (srclen: %d, destlen: %d)" is logged and the buffer is unchanged.
  bool Deompress(int32_t uncompressedSize);

  // The key-stream scramble of the whole content, in place (its own
  // inverse). Always true.
  bool Decrypt(const wxString& password);
  bool Encrypt(const wxString& password);

private:
  // Makes room for n more bytes (growth rule above).
  bool Grow(size_t n, uint32_t reserveFree);
  bool AppendGrowing(const void* bytes, size_t n);
  bool Replace(uint32_t n);

  std::unique_ptr<uint8_t[]> fData;
  uint32_t fLength;
  uint32_t fCapacity;
};
