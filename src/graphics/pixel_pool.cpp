// Pixel memory blocks shared by pictures in turn.
#include "graphics/pixel_pool.h"

#include <new>

bool TPixelPool::Allocate(size_t size)
{
  Release();
  if (size == 0)
    return true;
  fData.reset(new (std::nothrow) uint8_t[size]);
  if (!fData)
    return false;
  fSize = size;
  return true;
}

void TPixelPool::Release()
{
  fData.reset();
  fSize = 0;
}
