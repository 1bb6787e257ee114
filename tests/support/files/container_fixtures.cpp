/*
 * Builds container files for tests with the real writer, reads their entries back, generates test
 * data and limits file size. ComposeContainer adds each fixture entry either from a memory buffer
 * or from a file it first writes into the folder, then composes the whole set to the path.
 * ReadBackEntry opens an entry by virtual name and index and reads its content. TFileSizeLimit
 * changes the process's file-size rlimit and SIGXFSZ handler in its constructor and restores both
 * in its destructor.
 */
#include "support/files/container_fixtures.h"

#include "files/composed_file.h"
#include "files/entry_content.h"
#include "files/file.h"
#include "files/memory_buffer.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <random>

std::vector<std::string> ComposeContainer(const std::string& folder, const std::string& path,
                                          const std::vector<TFixtureEntry>& entries,
                                          const std::string& password, int kind, int partNumber)
{
  TComposedFile container;
  container.Reset(partNumber, kind);
  // The container receives only raw pointers, so the buffers are owned here and live until after
  // Compose has run.
  std::vector<std::unique_ptr<TMemoryBuffer>> buffers;
  std::vector<std::string> names;
  for (const TFixtureEntry& entry : entries)
  {
    const std::string source = folder + "/" + entry.name;
    wxString virtualName;
    bool added;
    if (entry.asBuffer)
    {
      buffers.push_back(std::make_unique<TMemoryBuffer>());
      buffers.back()->Append(entry.bytes.data(), entry.bytes.size());
      added = container.AddBuffer(buffers.back().get(), wxFileName(wxString::FromUTF8(source)), virtualName,
                                  entry.flags);
    }
    else
    {
      WriteFileBytes(source, entry.bytes);
      added = container.AddFile(wxFileName(wxString::FromUTF8(source)), virtualName, entry.flags, false);
    }
    EXPECT_TRUE(added) << entry.name;
    names.push_back(virtualName.utf8_string());
  }
  const bool composed = container.Compose(wxFileName(wxString::FromUTF8(path)), wxString::FromUTF8(password));
  EXPECT_TRUE(composed) << path;
  // On failure the names are dropped, so callers see an empty list as well as the failed
  // expectation.
  if (!composed)
    names.clear();
  return names;
}

std::string ReadBackEntry(const TComposedFile& container, const std::string& virtualName, int index)
{
  TFile file;
  TMemoryBuffer content;
  if (!container.OpenEntry(file, wxString::FromUTF8(virtualName), index) || !ReadEntryContent(file, content))
    return "<failed>";
  return std::string(reinterpret_cast<const char*>(content.GetData()), content.GetLength());
}

std::string NoiseBytes(size_t n, uint32_t seed)
{
  std::mt19937 generator(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes)
    c = char(generator() & 0xFF);
  return bytes;
}

std::string TextBytes(size_t n)
{
  static const std::string kLine = "<T116 T12=\"Brindlemar\" T13=\"1\"/>\n";
  std::string bytes;
  bytes.reserve(n);
  while (bytes.size() < n)
    bytes += kLine;
  // The repeated line is cut to exactly n bytes, so the last copy may be partial; n 0 gives an
  // empty string.
  bytes.resize(n);
  return bytes;
}

std::string PngLikeBytes(uint32_t width, uint32_t height, size_t n)
{
  // The explicit length 16 keeps the embedded zero bytes, which the plain C-string constructor
  // would stop at.
  std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // Width, then height, are appended big-endian, most significant byte first; for example, width
  // 640 gives 00 00 02 80.
  for (uint32_t value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes += char((value >> shift) & 0xFF);
  // When n is at most 24, no filler is added, so the result can be longer than n.
  std::string filler = TextBytes(n > bytes.size() ? n - bytes.size() : 0);
  return bytes + filler;
}

TFileSizeLimit::TFileSizeLimit(long long bytes)
  : fPreviousHandler(std::signal(SIGXFSZ, SIG_IGN))
{
  getrlimit(RLIMIT_FSIZE, &fPrevious);
  struct rlimit limit = fPrevious;
  // Only the soft limit changes; the hard limit stays as it was.
  limit.rlim_cur = rlim_t(bytes);
  setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit()
{
  setrlimit(RLIMIT_FSIZE, &fPrevious);
  std::signal(SIGXFSZ, fPreviousHandler);
}
