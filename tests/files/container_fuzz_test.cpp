// A bounded fuzz run of the container directory reader and the entry reader:
// valid containers are mutated (raw bytes, and directory records rewritten
// with boundary values and re-scrambled) and read back. Every input must end
// in success or a logged failure, never a crash, hang or runaway allocation.
#include "files/composed_file.h"
#include "files/entry_content.h"
#include "files/file.h"
#include "files/key_stream.h"
#include "files/memory_buffer.h"
#include "files/memory_file.h"
#include "platform/log.h"
#include "support/files/container_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kIterations = 4000;
constexpr int kMaxEntriesRead = 64;
const char kPassword[] = "fuzzpw";

uint32_t GetBE(const std::string& bytes, size_t at)
{
  return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
         (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint8_t(bytes[at + 3]);
}

void PutBE(std::string& bytes, size_t at, uint32_t value)
{
  for (int i = 0; i < 4; ++i)
    bytes[at + size_t(i)] = char(value >> (24 - 8 * i));
}

class TMutator
{
public:
  explicit TMutator(uint32_t seed)
    : fRandom(seed)
  {
  }

  uint32_t Below(uint32_t n) { return n == 0 ? 0 : uint32_t(fRandom() % n); }

  uint32_t Interesting(uint32_t fileLength)
  {
    const uint32_t values[] = {0,
                               1,
                               8,
                               23,
                               24,
                               300,
                               0x7FFFFFFF,
                               0x80000000,
                               0xFFFFFFFF,
                               0xFFEEFFEE,
                               0x200000,
                               0x200001,
                               fileLength,
                               fileLength - 1,
                               fileLength + 1,
                               99999,
                               100000,
                               uint32_t(fRandom())};
    return values[Below(std::size(values))];
  }

  // Rewrites directory records in their unscrambled form.
  std::string MutateDirectory(std::string bytes)
  {
    const uint32_t count = GetBE(bytes, 4);
    const size_t directorySize = size_t(count) * 16 + 6;
    if (count == 0 || bytes.size() < 8 + directorySize)
      return MutateBytes(bytes);
    std::string directory = bytes.substr(8, directorySize);
    ApplyKeyStream(directory.data(), directory.size(), kPassword);
    const int changes = 1 + int(Below(3));
    for (int i = 0; i < changes; ++i)
    {
      const size_t record = 3 + size_t(Below(count)) * 16;
      const size_t field = Below(4) * 4;
      const uint32_t value = field == 12 ? Below(0x20) : Interesting(uint32_t(bytes.size()));
      PutBE(directory, record + field, value);
    }
    ApplyKeyStream(directory.data(), directory.size(), kPassword);
    bytes.replace(8, directorySize, directory);
    return Below(4) == 0 ? MutateBytes(bytes) : bytes;
  }

  std::string MutateBytes(std::string bytes)
  {
    const int changes = 1 + int(Below(8));
    for (int i = 0; i < changes && !bytes.empty(); ++i)
    {
      switch (Below(5))
      {
      case 0: // flip a bit
        bytes[Below(uint32_t(bytes.size()))] ^= char(1 << Below(8));
        break;
      case 1: // a boundary value anywhere
        if (bytes.size() >= 4)
          PutBE(bytes, Below(uint32_t(bytes.size() - 3)), Interesting(uint32_t(bytes.size())));
        break;
      case 2: // truncate
        bytes.resize(Below(uint32_t(bytes.size())));
        break;
      case 3: // insert random bytes
        bytes.insert(Below(uint32_t(bytes.size())), std::string(1 + Below(32), char(fRandom())));
        break;
      default: // erase a run
      {
        const size_t at = Below(uint32_t(bytes.size()));
        bytes.erase(at, 1 + Below(64));
        break;
      }
      }
    }
    return bytes;
  }

private:
  std::mt19937 fRandom;
};

// Reads a container and every entry; true when the outcome was consistent
// (a failure always came with a logged error).
bool ReadEverything(const std::string& path, TLogCapture& log)
{
  log.Clear();
  TComposedFile container;
  if (!container.Open(wxFileName(wxString::FromUTF8(path)), kPassword, -1))
    return !log.GetTexts(LOG_LEVEL_ERROR).empty() && container.GetEntryCount() == 0;
  const int count = std::min(container.GetEntryCount(), kMaxEntriesRead);
  for (int i = 0; i < count; ++i)
  {
    const wxString name = wxString::Format("pic.png#g#-01#%05d#", i);
    TFile file;
    if (!container.OpenEntry(file, name, i))
      return false; // the directory was checked: every entry opens
    log.Clear();
    TMemoryBuffer content;
    if (!ReadEntryContent(file, content) && log.GetTexts(LOG_LEVEL_ERROR).empty())
      return false;
    TMemoryFile memory;
    container.LoadEntry(memory, name, i);
    if (container.GetEntry(i).storedSize < TMemoryFile::kSizeLimit &&
        memory.GetSize() != container.GetEntry(i).storedSize)
      return false;
  }
  return true;
}

} // namespace

TEST(ContainerFuzz, DirectoryAndEntryReaderSurviveMutations)
{
  TTempDir dir;
  // Seeds: every kind of entry the writer makes.
  std::vector<std::string> seeds;
  const std::vector<std::vector<TFixtureEntry>> seedEntries = {
      {},
      {{"a.txt", "plain"}, {"b.txt", TextBytes(700), 0x04}, {"c.png", PngLikeBytes(320, 200, 60), 0x0A}},
      {{"d.xml", TextBytes(5000), 0x01}, {"e.xml", TextBytes(3000), 0x03, true}},
      {{"f.xml", TextBytes(9000), 0x10},
       {"g.xml", TextBytes(4000), 0x12},
       {"h.bin", NoiseBytes(100, 4), 0x02}},
  };
  for (size_t i = 0; i < seedEntries.size(); ++i)
  {
    const std::string path = dir.File("seed" + std::to_string(i) + ".dat");
    ASSERT_EQ(ComposeContainer(dir.Path(), path, seedEntries[i], kPassword).size(), seedEntries[i].size());
    seeds.push_back(ReadFileBytes(path));
  }

  TLogCapture log;
  for (const std::string& seed : seeds)
  {
    WriteFileBytes(dir.File("input.dat"), seed);
    ASSERT_TRUE(ReadEverything(dir.File("input.dat"), log));
  }

  TMutator mutator(20240611);
  const std::string input = dir.File("input.dat");
  for (int i = 0; i < kIterations; ++i)
  {
    const std::string& seed = seeds[mutator.Below(uint32_t(seeds.size()))];
    std::string bytes;
    switch (mutator.Below(4))
    {
    case 0:
      bytes = mutator.MutateBytes(seed);
      break;
    case 3: // random bytes behind a valid header
      bytes = "BRD3" + std::string(4, '\0') + NoiseBytes(mutator.Below(200), uint32_t(i));
      PutBE(bytes, 4, mutator.Below(4));
      break;
    default:
      bytes = mutator.MutateDirectory(seed);
      break;
    }
    // A fresh file each time: truncating one that holds data makes the file
    // system flush it, which slows the run a hundredfold on a busy disk.
    std::filesystem::remove(input);
    WriteFileBytes(input, bytes);
    ASSERT_TRUE(ReadEverything(input, log)) << "iteration " << i;
  }
}
