// A whole file held in memory (at most 15,728,639 bytes). The sound system
// loads every sound and music file into one before it plays it.
#pragma once

#include <cstdint>
#include <memory>

class TMemoryFile
{
public:
  // 15 MiB: a memory file holds fewer bytes than this.
  static constexpr int32_t kSizeLimit = 0xF00000;

  TMemoryFile();
  ~TMemoryFile();
  TMemoryFile(const TMemoryFile&) = delete;
  TMemoryFile& operator=(const TMemoryFile&) = delete;

  // Makes room for n bytes; the size becomes n. Storage already held that is
  // large enough is reused (its bytes are kept). Sizes below 0 or of 15 MiB
  // and more, and memory that cannot be had, give false with size 0 and no
  // bytes.
  bool Allocate(int32_t n);
  // The bytes; without bytes the error "Accessing buffer of memory file but
  // buffer does not exist" is logged and null returned.
  uint8_t* GetData();
  // True when bytes are held (no message).
  bool HasData() const { return bool(fData); }
  int32_t GetSize() const { return fSize; }
  void Free();

private:
  std::unique_ptr<uint8_t[]> fData;
  int32_t fSize;
  int32_t fCapacity;
};
