/*
 * Tests TFile and TBmdFile against real files in a temporary folder: windowed and whole-file
 * reads, seeking, reads into a TMemoryBuffer, replacement and exclusive creation finished by
 * Commit, raw window extraction, and writing entries that are compressed, scrambled, chunked or
 * header-scrambled. The fixture writes a 1000-byte file whose byte i is i % 251, so the expected
 * content at any offset can be computed. The helpers turn paths into wxFileName, buffers into
 * strings, undo zlib compression and read big-endian words, so written bytes are checked without
 * going through TFile. The failure tests trigger write errors under a size limit, then check the
 * logged text, the kept system error and that the previous target is unchanged.
 */
#include "files/file.h"
#include "files/key_stream.h"
#include "files/memory_buffer.h"
#include "platform/log.h"
#include "support/files/container_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

namespace
{

// Converts a UTF-8 path from the test helpers into the wxFileName that TFile's open and create
// methods take.
wxFileName FileNameOf(const std::string& path)
{
  return wxFileName(wxString::FromUTF8(path));
}

// Copies exactly GetLength bytes, so zero bytes inside the data compare as data rather than ending
// the string.
std::string BufferText(const TMemoryBuffer& buffer)
{
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

// Undoes a zlib stream with uncompress, using size as the output capacity. Any failure, including
// output that would not fit in size bytes, returns the text <bad>, so the comparison fails visibly
// instead of reading garbage.
std::string Inflate(const std::string& stored, size_t size)
{
  std::string out(size, '\0');
  uLongf length = uLongf(size);
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(stored.data()),
                 uLong(stored.size())) != Z_OK)
    return "<bad>";
  // uncompress sets length to the number of bytes it actually wrote, which can be fewer than size.
  out.resize(length);
  return out;
}

// Reads four bytes starting at at as a big-endian word. Each byte passes through uint8_t first, so
// a negative char cannot sign-extend into the higher bits; bytes 01 02 03 04 give 0x01020304.
uint32_t BigEndian(const std::string& bytes, size_t at)
{
  return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
         (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint8_t(bytes[at + 3]);
}

class FileTest : public ::testing::Test
{
protected:
  // Byte i is i % 251, so bytes 1 to 4 are 1, 2, 3, 4 and the pattern wraps after 250.
  void SetUp() override
  {
    for (int i = 0; i < 1000; ++i)
      fBytes += char(i % 251);
    WriteFileBytes(fDir.File("data.bin"), fBytes);
  }

  // Temporary folder for each test; data.bin and every other test file live in it.
  TTempDir fDir;
  std::string fBytes;
};

} // namespace

TEST_F(FileTest, WindowReadsStopAtItsEnd)
{
  TFile file;
  // A 10-byte window at offset 100 with password pw. Reading to its end leaves Tell at 110, so
  // Tell reports offsets within the whole file.
  ASSERT_TRUE(file.OpenWindow(FileNameOf(fDir.File("data.bin")), "pw", 100, 10));
  EXPECT_EQ(file.GetMode(), TFile::MODE_READ);
  EXPECT_EQ(file.GetPassword(), "pw");
  char out[50];
  // A request for 50 bytes yields only the 10 in the window, and a second read at the window's end
  // yields none.
  EXPECT_EQ(file.Read(out, 50), 10);
  EXPECT_EQ(std::string(out, 10), fBytes.substr(100, 10));
  EXPECT_EQ(file.Read(out, 50), 0);
  EXPECT_EQ(file.Tell(), 110);

  // Origin 2 counts back from the window's end.
  file.Seek(0, 2);
  EXPECT_EQ(file.Tell(), 110);
  // Four back from the window end is offset 106, which leaves bytes 106 to 109 to read.
  file.Seek(4, 2);
  EXPECT_EQ(file.Read(out, 50), 4);
  EXPECT_EQ(std::string(out, 4), fBytes.substr(106, 4));
  // After that read the position is 110, and two back from there is 108.
  file.Seek(-2, 1);
  EXPECT_EQ(file.Read(out, 1), 1);
  EXPECT_EQ(out[0], fBytes[108]);

  // Never a negative or oversized amount, never outside the window.
  file.Seek(0, 0);
  // Negative and zero counts read nothing. Seeking to -20 or 11 from origin 0 leaves the position
  // outside the 10-byte window, so those reads return 0 as well.
  EXPECT_EQ(file.Read(out, -5), 0);
  EXPECT_EQ(file.Read(out, 0), 0);
  file.Seek(-20, 0);
  EXPECT_EQ(file.Read(out, 5), 0);
  file.Seek(11, 0);
  EXPECT_EQ(file.Read(out, 5), 0);

  // A negative offset or length is refused. The failed OpenWindow leaves the object closed at
  // position 0, even though a window was open before it.
  EXPECT_FALSE(file.OpenWindow(FileNameOf(fDir.File("data.bin")), "", -1, 10));
  EXPECT_FALSE(file.OpenWindow(FileNameOf(fDir.File("data.bin")), "", 0, -10));
  EXPECT_EQ(file.GetMode(), TFile::MODE_CLOSED);
  EXPECT_EQ(file.Tell(), 0);
}

TEST_F(FileTest, WholeFileAndSmallReads)
{
  TFile file;
  ASSERT_TRUE(file.Open(FileNameOf(fDir.File("data.bin"))));
  // A plain Open covers the whole 1000-byte file and reports no flags.
  EXPECT_EQ(file.GetLength(), 1000);
  EXPECT_EQ(file.GetFlags(), 0u);
  uint8_t byte = 0;
  ASSERT_TRUE(file.ReadByte(byte));
  EXPECT_EQ(byte, 0);
  uint32_t value = 7;
  // The byte read before this left the position at 1, so the next four bytes are 1, 2, 3, 4, read
  // big-endian as 0x01020304.
  ASSERT_TRUE(file.ReadUInt32BE(value));
  EXPECT_EQ(value, 0x01020304u);
  file.Seek(998, 0);
  value = 7;
  // From offset 998 only two bytes remain, so the four-byte read fails and value stays 7.
  EXPECT_FALSE(file.ReadUInt32BE(value));
  EXPECT_EQ(value, 7u);

  // A missing path and a folder both fail, and the object ends closed.
  EXPECT_FALSE(file.Open(FileNameOf(fDir.File("missing.bin"))));
  EXPECT_FALSE(file.Open(FileNameOf(fDir.Path()))); // a folder is not a file
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, ReadToBufferTakesMaximumOrWindow)
{
  TFile file;
  ASSERT_TRUE(file.Open(FileNameOf(fDir.File("data.bin"))));
  TMemoryBuffer buffer;
  // A maximum of 8 reads 8 bytes. After a rewind, 0 reads the whole rest of the file, and 5000 is
  // cut down to the 1000 bytes that remain. The -1 call runs at the end of the file and reads
  // nothing.
  EXPECT_EQ(file.ReadToBuffer(buffer, 8), 8);
  EXPECT_EQ(BufferText(buffer), fBytes.substr(0, 8));
  file.Seek(0, 0);
  EXPECT_EQ(file.ReadToBuffer(buffer, 0), 1000);
  EXPECT_EQ(BufferText(buffer), fBytes);
  file.Seek(0, 0);
  EXPECT_EQ(file.ReadToBuffer(buffer, 5000), 1000);
  EXPECT_EQ(file.ReadToBuffer(buffer, -1), 0);

  // More than one block.
  const std::string big = NoiseBytes(TFile::kBlockSize * 2 + 77, 3);
  // Two whole kBlockSize blocks plus 77 bytes, so the data fills a third block only partly.
  WriteFileBytes(fDir.File("big.bin"), big);
  // Open on a TFile that is already open switches it to the new file.
  ASSERT_TRUE(file.Open(FileNameOf(fDir.File("big.bin"))));
  EXPECT_EQ(file.ReadToBuffer(buffer, 0), int32_t(big.size()));
  EXPECT_EQ(BufferText(buffer), big);
}

TEST_F(FileTest, ReplacementIsAtomic)
{
  const std::string target = fDir.File("out.dat");
  WriteFileBytes(target, "previous");
  {
    TFile file;
    // CreateReplacement writes somewhere other than the target until Commit, so the target still
    // reads previous while new content is written.
    ASSERT_TRUE(file.CreateReplacement(FileNameOf(target)));
    file.Write("new content", 11);
    EXPECT_EQ(ReadFileBytes(target), "previous");
    // Abandoned: the old file stays, the new one disappears.
  }
  EXPECT_EQ(ReadFileBytes(target), "previous");
  {
    TFile file;
    ASSERT_TRUE(file.CreateReplacement(FileNameOf(target)));
    file.Write("new content", 11);
    EXPECT_EQ(file.Tell(), 11);
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_EQ(ReadFileBytes(target), "new content");
  // Only data.bin from SetUp and out.dat should be regular files here, which shows that neither
  // the abandoned replacement nor the committed one left a temporary file.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fDir.Path()))
    files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u); // data.bin and out.dat, no leftovers
}

TEST_F(FileTest, ExclusiveCreationRefusesExistingFilesAndLinks)
{
  TFile file;
  EXPECT_FALSE(file.CreateExclusive(FileNameOf(fDir.File("data.bin"))));
  // A dangling symlink. CreateExclusive must refuse it and must not create the file it points to.
  std::filesystem::create_symlink(fDir.File("elsewhere"), fDir.File("link"));
  EXPECT_FALSE(file.CreateExclusive(FileNameOf(fDir.File("link"))));
  EXPECT_FALSE(std::filesystem::exists(fDir.File("elsewhere")));
  ASSERT_TRUE(file.CreateExclusive(FileNameOf(fDir.File("fresh"))));
  file.Write("x", 1);
  EXPECT_TRUE(file.Commit());
  // Only the permission bits are compared, and the new file must be readable and writable by its
  // owner alone.
  EXPECT_EQ(std::filesystem::status(fDir.File("fresh")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(FileTest, ExtractToCopiesTheRawWindow)
{
  TFile file;
  ASSERT_TRUE(file.OpenWindow(FileNameOf(fDir.File("data.bin")), "", 10, 600));
  // Moving within the window first shows that ExtractTo copies the whole window from its start,
  // not from the current position.
  file.Seek(50, 0);
  ASSERT_TRUE(file.ExtractTo(FileNameOf(fDir.File("copy.bin"))));
  EXPECT_EQ(ReadFileBytes(fDir.File("copy.bin")), fBytes.substr(10, 600));

  // A window that reaches beyond the file's end is not a complete copy.
  WriteFileBytes(fDir.File("copy.bin"), "old");
  // Offset 900 with length 200 reaches 100 bytes past the end of the 1000-byte file. ExtractTo
  // fails and leaves the existing copy.bin as it was; with the extra true argument it also creates
  // no new file.
  ASSERT_TRUE(file.OpenWindow(FileNameOf(fDir.File("data.bin")), "", 900, 200));
  EXPECT_FALSE(file.ExtractTo(FileNameOf(fDir.File("copy.bin"))));
  EXPECT_EQ(ReadFileBytes(fDir.File("copy.bin")), "old");
  EXPECT_FALSE(file.ExtractTo(FileNameOf(fDir.File("other.bin")), true));
  EXPECT_FALSE(std::filesystem::exists(fDir.File("other.bin")));

  // A TFile that was never opened has nothing to extract and creates no output.
  TFile closed;
  EXPECT_FALSE(closed.ExtractTo(FileNameOf(fDir.File("never.bin"))));
  EXPECT_FALSE(std::filesystem::exists(fDir.File("never.bin")));
}

TEST_F(FileTest, WriteDataCompressesAndScramblesInPlace)
{
  TFile file;
  ASSERT_TRUE(file.Create(FileNameOf(fDir.File("entry.bin"))));
  TMemoryBuffer buffer;
  const std::string text = TextBytes(3000);
  buffer.Append(text.data(), text.size());
  int32_t stored = 0;
  // With ENTRY_COMPRESSED | ENTRY_SCRAMBLED, the buffer itself ends up holding the stored bytes:
  // stored equals its new length, and the file contains exactly those bytes.
  ASSERT_TRUE(file.WriteData(buffer, "pw", ENTRY_COMPRESSED | ENTRY_SCRAMBLED, stored));
  EXPECT_EQ(stored, int32_t(buffer.GetLength()));
  EXPECT_EQ(file.Tell(), stored);
  ASSERT_TRUE(file.Commit());
  std::string bytes = ReadFileBytes(fDir.File("entry.bin"));
  EXPECT_EQ(bytes, BufferText(buffer));
  // Undoes the two steps in reverse order: applying the key stream again removes the scramble,
  // then inflating restores the 3000 original bytes.
  ApplyKeyStream(bytes.data(), bytes.size(), "pw");
  EXPECT_EQ(Inflate(bytes, text.size()), text);

  TLogCapture log;
  ASSERT_TRUE(file.Create(FileNameOf(fDir.File("entry.bin"))));
  // Each value sets a bit other than 1 and 2. 0x13 has both allowed bits plus 0x10 and is still
  // refused, and the log shows it in decimal.
  for (uint32_t flags : {0x04u, 0x08u, 0x10u, 0x13u})
  {
    EXPECT_FALSE(file.WriteData(buffer, "pw", flags, stored));
    EXPECT_TRUE(log.Has("Cannot write data with flags " + std::to_string(flags) +
                            ": data can only be compressed (1) and scrambled (2).",
                        LOG_LEVEL_ERROR));
  }
}

TEST_F(FileTest, PasteChunkedFiveBytes)
{
  WriteFileBytes(fDir.File("five.txt"), "hello");
  TFile file;
  ASSERT_TRUE(file.Create(FileNameOf(fDir.File("out.bin"))));
  int32_t stored = 0, source = 0;
  // ENTRY_CHUNKED stores the big-endian original size, the big-endian compressed size, the zlib
  // bytes, then the word 0xFFEEFFEE and a zero word. Here that is 8 + compressed + 8 bytes, and
  // source receives the 5-byte size of the source file.
  ASSERT_TRUE(file.PasteFile(FileNameOf(fDir.File("five.txt")), "", ENTRY_CHUNKED, stored, &source));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(source, 5);
  const std::string bytes = ReadFileBytes(fDir.File("out.bin"));
  ASSERT_EQ(int32_t(bytes.size()), stored);
  EXPECT_EQ(BigEndian(bytes, 0), 5u);
  const uint32_t compressed = BigEndian(bytes, 4);
  EXPECT_EQ(stored, int32_t(8 + compressed + 8));
  EXPECT_EQ(Inflate(bytes.substr(8, compressed), 5), "hello");
  EXPECT_EQ(BigEndian(bytes, 8 + compressed), 0xFFEEFFEEu);
  EXPECT_EQ(BigEndian(bytes, 12 + compressed), 0u);
}

TEST_F(FileTest, PasteHeaderScrambleCoversFirst300Bytes)
{
  // One block plus 1000 bytes, so the data crosses a block boundary while only its first 300 bytes
  // are scrambled.
  const std::string source = NoiseBytes(TFile::kBlockSize + 1000, 9);
  WriteFileBytes(fDir.File("movie.bin"), source);
  TFile file;
  ASSERT_TRUE(file.Create(FileNameOf(fDir.File("out.bin"))));
  int32_t stored = 0;
  ASSERT_TRUE(file.PasteFile(FileNameOf(fDir.File("movie.bin")), "pw", ENTRY_HEADER_SCRAMBLED, stored));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(stored, int32_t(source.size()));
  std::string bytes = ReadFileBytes(fDir.File("out.bin"));
  // Only bytes 0 to 299 differ, and applying the key stream to those alone restores the source.
  EXPECT_NE(bytes.substr(0, 300), source.substr(0, 300));
  EXPECT_EQ(bytes.substr(300), source.substr(300));
  ApplyKeyStream(bytes.data(), 300, "pw");
  EXPECT_EQ(bytes, source);

  EXPECT_FALSE(file.PasteFile(FileNameOf(fDir.File("missing")), "", 0, stored)); // not open for writing
  // After a fresh Create the file is writable, so this time the missing source is what makes
  // PasteFile fail.
  ASSERT_TRUE(file.Create(FileNameOf(fDir.File("out2.bin"))));
  EXPECT_FALSE(file.PasteFile(FileNameOf(fDir.File("missing")), "", 0, stored));
}

TEST_F(FileTest, WriteFailuresAreReported)
{
  const std::string source = NoiseBytes(200000, 5);
  WriteFileBytes(fDir.File("source.bin"), source);
  TLogCapture log;
  // The test expects writes past 65536 bytes to fail while limit exists, so each 200000-byte paste
  // fails: raw, compressed or chunked.
  TFileSizeLimit limit(65536);
  for (uint32_t flags : {0u, uint32_t(ENTRY_COMPRESSED), uint32_t(ENTRY_CHUNKED)})
  {
    TFile file;
    ASSERT_TRUE(file.CreateReplacement(FileNameOf(fDir.File("out.bin"))));
    int32_t stored = 0;
    EXPECT_FALSE(file.PasteFile(FileNameOf(fDir.File("source.bin")), "", flags, stored)) << flags;
    EXPECT_TRUE(file.HasWriteFailed());
    // Once a write has failed, Commit refuses. The target did not exist before, so nothing appears
    // under its name.
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_FALSE(std::filesystem::exists(fDir.File("out.bin")));
}

// Whichever step of writing a replacement fails, the file keeps the reason
// the system gave for the first failure (a later step failing because of it
// does not replace it), logs it where it happened and leaves the previous
// file as it was.
TEST_F(FileTest, AFailedStepKeepsTheSystemsReason)
{
  const std::string target = fDir.File("out.bin");
  const std::string big = NoiseBytes(200000, 3);
  // Expected end of each logged message: the quoted path, then the system's number and text for
  // EFBIG.
  const std::string tooLarge = "' (error 27: File too large)";
  const struct
  {
    const char* step;
    std::function<void(TFile&)> fail; // the steps up to the failing one
    // When true, the target is a folder holding a file, so renaming the replacement onto it fails
    // with EISDIR.
    bool targetIsFolder;
    int error;
    // Expected error-level log text. It is empty where the case checks no message.
    std::string logged;
  } cases[] = {
      {"large write",
       [&](TFile& file)
       {
         TFileSizeLimit limit(65536);
         EXPECT_LT(file.Write(big.data(), int32_t(big.size())), int32_t(big.size()));
       },
       false, EFBIG, "Write error on file '" + target + tooLarge},
      {"final flush",
       [&](TFile& file)
       {
         TFileSizeLimit limit(10);
         EXPECT_EQ(file.Write(big.data(), 100), 100); // still in the stream's buffer
         // Commit itself hits the limit when it flushes those 100 bytes.
         EXPECT_FALSE(file.Commit());
       },
       false, EFBIG, ""},
      {"seek back",
       [&](TFile& file)
       {
         TFileSizeLimit limit(10);
         file.Write(big.data(), 100);
         file.Seek(0, 0); // writes out the buffer first
         EXPECT_TRUE(file.HasWriteFailed());
       },
       false, EFBIG, "Seek error on file '" + target + tooLarge},
      {"seek to the end",
       [&](TFile& file)
       {
         TFileSizeLimit limit(10);
         file.Write(big.data(), 100);
         // Seeking relative to the end also flushes the buffer, and this failure is logged under
         // the flush message, not the seek one.
         file.Seek(0, 2);
         EXPECT_TRUE(file.HasWriteFailed());
       },
       false, EFBIG, "failed to flush the file '" + target + tooLarge},
      {"rename onto a folder", [&](TFile& file) { file.Write(big.data(), 100); }, true, EISDIR, ""},
  };
  for (const auto& c : cases)
  {
    // remove_all clears either a file or the folder left at this path by an earlier case.
    std::filesystem::remove_all(target);
    if (c.targetIsFolder)
    {
      std::filesystem::create_directory(target);
      WriteFileBytes(target + "/inside", "previous");
    }
    else
      WriteFileBytes(target, "previous");
    TLogCapture log;
    TFile file;
    ASSERT_TRUE(file.CreateReplacement(FileNameOf(target)));
    c.fail(file);
    // Commit fails again even when an earlier step already failed, and GetSystemError still gives
    // the first errno.
    EXPECT_FALSE(file.Commit()) << c.step;
    EXPECT_EQ(file.GetSystemError(), c.error) << c.step;
    if (!c.logged.empty())
    {
      EXPECT_TRUE(log.Has(c.logged, LOG_LEVEL_ERROR)) << c.step << "\n"
                                                      << ::testing::PrintToString(log.GetTexts());
    }
    EXPECT_EQ(ReadFileBytes(c.targetIsFolder ? target + "/inside" : target), "previous") << c.step;
    // No name containing .tmp may remain in the folder after any of the failures.
    for (const auto& entry : std::filesystem::directory_iterator(fDir.Path()))
      EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << c.step << ": " << entry.path();
  }
}

TEST(BmdFile, VersionRangeFollowsTheMode)
{
  TTempDir dir;
  TBmdFile file;
  EXPECT_FALSE(file.IsSaveGameMode());
  // Before SetVersions no range matches, not even the open-ended one starting at 0.
  EXPECT_FALSE(file.IsVersionInRange(0, -1)); // versions not set (-1)
  file.SetVersions(120, 157);
  const struct
  {
    int from, to;
    bool read, write;
  } cases[] = {
      {100, -1, true, true},   {120, 121, true, false}, {121, -1, false, true},
      {157, 158, false, true}, {99, 120, false, false}, {100, 157, true, false},
  };
  // Before Create the check uses the first version, 120. A range holds it when from <= 120 < to,
  // with -1 meaning no upper bound, so 120..121 holds it and 99..120 does not.
  for (const auto& c : cases)
    EXPECT_EQ(file.IsVersionInRange(c.from, c.to), c.read) << c.from << " " << c.to;
  // After Create the same rule uses the second version, 157: 157..158 and 121..-1 hold it, while
  // 100..157 does not.
  ASSERT_TRUE(file.Create(wxFileName(wxString::FromUTF8(dir.File("save.xml")))));
  for (const auto& c : cases)
    EXPECT_EQ(file.IsVersionInRange(c.from, c.to), c.write) << c.from << " " << c.to;
  file.SetSaveGameMode(true);
  EXPECT_TRUE(file.IsSaveGameMode());
}
