/*
 * Holds one whole file's bytes in a single heap block that is replaced only when Allocate needs
 * more room than the current capacity or Free drops it.
 */
#include "files/memory_file.h"

#include <wx/log.h>

#include <new>

TMemoryFile::TMemoryFile()
  : fSize(0)
  , fCapacity(0)
{
}

TMemoryFile::~TMemoryFile() = default;

bool TMemoryFile::Allocate(int32_t n)
{
  // Reuse keeps capacity and bytes. Shrinking 100 to 40 leaves capacity 100, so a later
  // Allocate(80) reuses the same block.
  if (n >= 0 && n < kSizeLimit && fData && n <= fCapacity)
  {
    fSize = n;
    return true;
  }
  Free();
  if (n < 0 || n >= kSizeLimit)
    return false;
  // A zero-byte request still gets one byte, so fData is non-null and HasData is true for an empty
  // file.
  fData.reset(new (std::nothrow) uint8_t[n == 0 ? 1 : n]);
  if (!fData)
    return false;
  fSize = n;
  fCapacity = n;
  return true;
}

uint8_t* TMemoryFile::GetData()
{
  if (!fData)
  {
    wxLogError("Accessing buffer of memory file but buffer does not exist");
    return nullptr;
  }
  return fData.get();
}

void TMemoryFile::Free()
{
  fData.reset();
  fSize = 0;
  fCapacity = 0;
}
