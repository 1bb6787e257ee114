// Reading the directory of a container with 99,999 entries (open, read,
// unscramble, check every record) against reading the same bytes raw.
#include "files/composed_file.h"
#include "files/key_stream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

// 99,999 one-byte entries. Each directory record is 16 bytes, so the directory is 3 + 16 * 99,999
// + 3 = 1,599,990 bytes.
constexpr uint32_t kEntries = 99999;
const char kPassword[] = "a game password";

// Appends value most significant byte first: 258 gives 00 00 01 02.
void PutBE(std::vector<uint8_t>& bytes, uint32_t value)
{
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.push_back(uint8_t(value >> shift));
}

// A container whose entries are one byte each, written once per run.
class TBigContainer
{
public:
  TBigContainer()
  {
    std::string folder = (std::filesystem::temp_directory_path() / "brdbench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
      std::abort();
    fFolder = folder;
    fPath = folder + "/big.brd";
    // Each record is four big-endian words, i, 1, 1 and 0, between the markers HDR and END. The
    // whole directory, markers included, then goes through ApplyKeyStream with kPassword.
    std::vector<uint8_t> directory = {'H', 'D', 'R'};
    for (uint32_t i = 0; i < kEntries; ++i)
    {
      PutBE(directory, i);
      PutBE(directory, 1);
      PutBE(directory, 1);
      PutBE(directory, 0);
    }
    directory.insert(directory.end(), {'E', 'N', 'D'});
    ApplyKeyStream(directory.data(), directory.size(), kPassword);
    // The file is a four-byte tag, the entry count, the scrambled directory and then one 'x' byte
    // for each entry.
    std::vector<uint8_t> file = {'B', 'R', 'D', '3'};
    PutBE(file, kEntries);
    file.insert(file.end(), directory.begin(), directory.end());
    file.insert(file.end(), kEntries, 'x');
    std::FILE* stream = std::fopen(fPath.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), stream);
    std::fclose(stream);
    // The directory ends after the 4 tag bytes, the 4 count bytes and its own length: 8 +
    // 1,599,990 = 1,599,998.
    fDirectoryEnd = 8 + directory.size();
  }
  ~TBigContainer() { std::filesystem::remove_all(fFolder); }

  const std::string& Path() const { return fPath; }
  size_t DirectoryEnd() const { return fDirectoryEnd; }

private:
  std::string fFolder;
  std::string fPath;
  size_t fDirectoryEnd;
};

const TBigContainer& BigContainer()
{
  // Built on first use by either benchmark, so the file is written once per process and removed
  // when the static is destroyed.
  static TBigContainer container;
  return container;
}

} // namespace

static void BM_ReadDirectory99999(benchmark::State& state)
{
  const wxFileName path(wxString::FromUTF8(BigContainer().Path()));
  for (auto _ : state)
  {
    TComposedFile container;
    // Each iteration opens the file again, so the time covers reading, unscrambling and checking
    // every record.
    if (!container.Open(path, kPassword, -1) || container.GetEntryCount() != int(kEntries))
      state.SkipWithError("directory not read");
    // Reading the offset of the last entry keeps the directory's result in use.
    benchmark::DoNotOptimize(container.GetEntry(int(kEntries) - 1).offset);
  }
}
BENCHMARK(BM_ReadDirectory99999)->Unit(benchmark::kMillisecond);

static void BM_ReadDirectory99999_Baseline(benchmark::State& state)
{
  const std::string& path = BigContainer().Path();
  // The baseline reads exactly the header and directory bytes, with no unscrambling and no checks.
  std::vector<uint8_t> bytes(BigContainer().DirectoryEnd());
  for (auto _ : state)
  {
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), stream);
    std::fclose(stream);
    if (got != bytes.size())
      state.SkipWithError("short read");
    benchmark::DoNotOptimize(bytes.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReadDirectory99999_Baseline)->Unit(benchmark::kMillisecond);
