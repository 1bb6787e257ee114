// Fixtures for tests that need packed containers: entries composed into a
// real container file with the player's own writer, entries read back as
// their readers get them, and a scope that makes file writes fail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sys/resource.h>

class TComposedFile;

struct TFixtureEntry
{
  std::string name;  // file name of the entry's source (inside the fixture folder)
  std::string bytes; // its content
  uint32_t flags = 0;
  bool asBuffer = false; // added as a memory buffer instead of a file
};

// Writes each entry's source into folder, composes them into path with the
// password and gives the virtual names (empty on failure; the test fails).
std::vector<std::string> ComposeContainer(const std::string& folder, const std::string& path,
                                          const std::vector<TFixtureEntry>& entries,
                                          const std::string& password, int kind = 4, int partNumber = -1);

// The content of entry index as a reader gets it (ReadEntryContent through
// OpenEntry with the virtual name); "<failed>" when that fails.
std::string ReadBackEntry(const TComposedFile& container, const std::string& virtualName, int index);

// Deterministic bytes: random-looking (incompressible) or repetitive.
std::string NoiseBytes(size_t n, uint32_t seed);
std::string TextBytes(size_t n);

// The first 24 bytes of a PNG with the given size (signature, IHDR length,
// type, width, height) followed by filler up to n bytes.
std::string PngLikeBytes(uint32_t width, uint32_t height, size_t n);

// While it lives, files of this process cannot grow beyond the limit: writes
// fail with EFBIG (SIGXFSZ is ignored meanwhile).
class TFileSizeLimit
{
public:
  explicit TFileSizeLimit(long long bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  struct rlimit fPrevious;
  void (*fPreviousHandler)(int);
};
