// A block of pixel memory that pictures use in turn while they are read: the
// renderer's picture pool and light-map pool, each preloader thread's pool
// and the screen capture buffer. A pool serves one picture at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class TPixelPool
{
public:
  TPixelPool() = default;
  TPixelPool(const TPixelPool&) = delete;
  TPixelPool& operator=(const TPixelPool&) = delete;

  // Replaces the block by a new one of the given size (contents undefined).
  // On failure the pool is empty and false is returned; the caller logs.
  bool Allocate(size_t size);
  void Release();

  uint8_t* GetData() { return fData.get(); }
  const uint8_t* GetData() const { return fData.get(); }
  size_t GetSize() const { return fSize; }
  bool IsEmpty() const { return !fData; }

private:
  std::unique_ptr<uint8_t[]> fData;
  size_t fSize = 0;
};
