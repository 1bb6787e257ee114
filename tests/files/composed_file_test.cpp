/*
 * Checks the container format read and written by TComposedFile. A container is "BRD3" and a
 * big-endian entry count, then a directory of "HDR", 16-byte records and "END" scrambled with the
 * password's key stream, then the entry data. Containers come either from ComposeContainer or are
 * built by hand with HandMadeContainer and Record, so malformed headers and directories can be fed
 * to Open. Entries are read back through OpenEntry, LoadEntry and ExtractEntry, and logged
 * messages and GetSystemError are compared exactly. The Compose tests check that a failed write
 * keeps the previous file and leaves no temporary file.
 */
#include "files/composed_file.h"
#include "files/composed_file_ref.h"
#include "files/file.h"
#include "files/key_stream.h"
#include "files/memory_buffer.h"
#include "files/memory_file.h"
#include "platform/log.h"
#include "support/files/container_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>

#include <unistd.h>

namespace
{

// Builds the wxFileName from UTF-8 so the std::string paths the fixtures use convert without loss.
wxFileName Path(const std::string& path)
{
  return wxFileName(wxString::FromUTF8(path));
}

// Most significant byte first: 0x01020304 gives the bytes 01 02 03 04.
std::string BigEndian(uint32_t value)
{
  return std::string{char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// A container file written by hand: header, directory scrambled with the
// password, then data.
std::string HandMadeContainer(uint32_t count, const std::string& records, const std::string& password,
                              const std::string& data = std::string(), const std::string& end = "END")
{
  // The key stream runs once over "HDR", the records and the end marker together, while the count
  // and the data stay plain. The end marker can be replaced so that a broken "END" can be tested.
  std::string directory = "HDR" + records + end;
  ApplyKeyStream(directory.data(), directory.size(), wxString::FromUTF8(password));
  return "BRD3" + BigEndian(count) + directory + data;
}

// One 16-byte directory record; the offset counts from the start of the data, so Record(0, 10, 10,
// 0) is a 10-byte entry at the first data byte.
std::string Record(uint32_t offset, uint32_t stored, uint32_t uncompressed, uint32_t flags)
{
  return BigEndian(offset) + BigEndian(stored) + BigEndian(uncompressed) + BigEndian(flags);
}

class ComposedFileTest : public ::testing::Test
{
protected:
  // Every call writes to the same hand.dat, replacing what the previous case wrote.
  std::string Container(const std::string& bytes)
  {
    const std::string path = fDir.File("hand.dat");
    WriteFileBytes(path, bytes);
    return path;
  }

  TTempDir fDir;
};

} // namespace

TEST_F(ComposedFileTest, EmptyContainerIsFourteenBytes)
{
  const std::string path = fDir.File("empty.dat");
  // The -1 after the container name in Open calls is the part number meaning none, which appears
  // as "-01" in entry names.
  ComposeContainer(fDir.Path(), path, {}, "pw");
  std::string expected = "HDREND";
  // The stream starts over for each directory, so scrambling "HDREND" alone matches a directory
  // with no records.
  ApplyKeyStream(expected.data(), 6, "pw");
  EXPECT_EQ(ReadFileBytes(path), std::string("BRD3\0\0\0\0", 8) + expected);

  // Written without a password the directory is readable text.
  ComposeContainer(fDir.Path(), path, {}, "");
  EXPECT_EQ(ReadFileBytes(path), std::string("BRD3\0\0\0\0HDREND", 14));
  TComposedFile container;
  EXPECT_TRUE(container.Open(Path(path), "", -1));
  EXPECT_EQ(container.GetEntryCount(), 0);
}

TEST_F(ComposedFileTest, DirectoryOffsetsAndSizes)
{
  const std::string path = fDir.File("two.dat");
  const std::string a(10, 'a'), b(20, 'b');
  // The fourth field set to true adds the second entry as a buffer instead of a file. Names are
  // the entry path plus #g#-01#index#.
  const auto names = ComposeContainer(fDir.Path(), path, {{"a.txt", a}, {"b.txt", b, 0, true}}, "");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], fDir.File("a.txt#g#-01#00000#"));
  EXPECT_EQ(names[1], fDir.File("b.txt#g#-01#00001#"));
  const std::string bytes = ReadFileBytes(path);
  // 14 bytes of header and markers, two 16-byte records and 10 + 20 data bytes make 76.
  EXPECT_EQ(bytes.size(), 14u + 32u + 30u);
  EXPECT_EQ(bytes.substr(8, 3), "HDR");
  // On disk the offsets are relative to the data: 0 and 10.
  EXPECT_EQ(bytes.substr(11, 16), Record(0, 10, 10, 0));
  EXPECT_EQ(bytes.substr(27, 16), Record(10, 20, 20, 0));
  EXPECT_EQ(bytes.substr(43, 3), "END");
  EXPECT_EQ(bytes.substr(46), a + b);

  TComposedFile container;
  ASSERT_TRUE(container.Open(Path(path), "", -1));
  ASSERT_EQ(container.GetEntryCount(), 2);
  // Offsets read back are absolute: the first entry starts at 14 + 16 n.
  EXPECT_EQ(container.GetEntry(0).offset, 46);
  // 46 + 10 = 56: the second entry follows the first's 10 bytes.
  EXPECT_EQ(container.GetEntry(1).offset, 56);
  EXPECT_EQ(container.GetEntry(1).storedSize, 20);
  // ReadBackEntry takes the logical name as well as the index, since the name is used when
  // decoding.
  EXPECT_EQ(ReadBackEntry(container, names[1], 1), b);
}

TEST_F(ComposedFileTest, PartNumberAndKindSetTheExtension)
{
  const std::string base = fDir.File("music.bs");
  // Kind S with part 7 turns the base "music.bs" into music.bs007, and Open given the base name
  // and part 7 finds that file and reports its full path.
  ComposeContainer(fDir.Path(), base, {{"x.ogg", "x"}}, "pw", CONTAINER_S, 7);
  EXPECT_TRUE(std::filesystem::exists(fDir.File("music.bs007")));
  TComposedFile container;
  ASSERT_TRUE(container.Open(Path(base), "pw", 7));
  EXPECT_EQ(container.GetPath().GetFullPath().utf8_string(), fDir.File("music.bs007"));
  EXPECT_EQ(container.GetEntryCount(), 1);

  const struct
  {
    int kind, part;
    const char* file;
  } cases[] = {
      {CONTAINER_MAIN, -1, "game.brd"},    {CONTAINER_S, -1, "game.bs"}, {CONTAINER_C, 3, "game.bc003"},
      {CONTAINER_MOVIE, 12, "game.bv012"}, {CONTAINER_I, -1, "game.bi"}, {CONTAINER_O, -1, "game.bo"},
      {CONTAINER_SAVEGAME, 5, "game.xyz"},
  };
  for (const auto& c : cases)
  {
    // The given ".xyz" gives way to the kind's own extension, followed by a three-digit part when
    // the part is not -1. A savegame keeps the given name even with part 5.
    ComposeContainer(fDir.Path(), fDir.File("game.xyz"), {}, "", c.kind, c.part);
    EXPECT_TRUE(std::filesystem::exists(fDir.File(c.file))) << c.file;
  }
}

TEST_F(ComposedFileTest, AddFileReuseAndFailures)
{
  WriteFileBytes(fDir.File("data.xml"), "<x/>");
  TComposedFile container;
  container.Reset(-1, CONTAINER_SAVEGAME);
  wxString first, second, third;
  // With the last argument true, adding the same path again returns the existing entry's name and
  // adds nothing. With false a new entry with the next index is appended.
  ASSERT_TRUE(container.AddFile(Path(fDir.File("data.xml")), first, 0, true));
  EXPECT_EQ(first.utf8_string(), fDir.File("data.xml#g#-01#00000#"));
  ASSERT_TRUE(container.AddFile(Path(fDir.File("data.xml")), second, 0, true));
  EXPECT_EQ(second, first);
  EXPECT_EQ(container.GetEntryCount(), 1);
  ASSERT_TRUE(container.AddFile(Path(fDir.File("data.xml")), third, 0, false));
  EXPECT_EQ(third.utf8_string(), fDir.File("data.xml#g#-01#00001#"));
  // FindEntry looks up by source path, gives index 0 for the path added twice, and gives -1 when
  // nothing matches.
  EXPECT_EQ(container.FindEntry(wxString::FromUTF8(fDir.File("data.xml"))), 0);
  EXPECT_EQ(container.FindEntry("nothing"), -1);

  TLogCapture log;
  wxString none;
  // A missing file is only a warning: false, with the name left empty. An empty wxFileName also
  // fails, but logs nothing.
  EXPECT_FALSE(container.AddFile(Path(fDir.File("missing.png")), none, 0, false));
  EXPECT_TRUE(log.Has("Failed to load file '" + fDir.File("missing.png") + "'. File was not added.",
                      LOG_LEVEL_WARNING));
  EXPECT_TRUE(none.empty());
  log.Clear();
  EXPECT_FALSE(container.AddFile(wxFileName(), none, 0, false));
  EXPECT_TRUE(log.GetTexts().empty());

  // A protected PNG header only in an entry stored uncompressed.
  WriteFileBytes(fDir.File("pic.png"), PngLikeBytes(640, 480, 100));
  // Flags 9 are PNG header scrambled (8) plus compressed (1). They are refused with an error, and
  // the count stays at 2 because nothing was added.
  EXPECT_FALSE(container.AddFile(Path(fDir.File("pic.png")), none,
                                 ENTRY_PNG_HEADER_SCRAMBLED | ENTRY_COMPRESSED, false));
  EXPECT_TRUE(
      log.HasSubstring("Cannot add file '" + fDir.File("pic.png") + "' with flags 9", LOG_LEVEL_ERROR));
  EXPECT_EQ(container.GetEntryCount(), 2);
  container.ClearEntries();
  EXPECT_EQ(container.GetEntryCount(), 0);
}

TEST_F(ComposedFileTest, BufferEntriesRefuseFileOnlyFlags)
{
  TComposedFile container;
  container.Reset(-1, CONTAINER_SAVEGAME);
  TMemoryBuffer buffer;
  buffer.Append("abc", 3);
  TLogCapture log;
  // Buffers take only bits 1 and 2. Flags 4, 8, 16 and 18 each fail with the value printed in
  // decimal, nothing is added, and 3, which combines both allowed bits, succeeds.
  for (uint32_t flags : {0x04u, 0x08u, 0x10u, 0x12u})
  {
    wxString name;
    EXPECT_FALSE(container.AddBuffer(&buffer, Path("data.xml"), name, flags));
    EXPECT_TRUE(log.Has("Cannot add data 'data.xml' with flags " + std::to_string(flags) +
                            " to a composed file: data can only be compressed (1) and scrambled (2).",
                        LOG_LEVEL_ERROR));
  }
  EXPECT_EQ(container.GetEntryCount(), 0);
  wxString name;
  EXPECT_TRUE(container.AddBuffer(&buffer, Path("data.xml"), name, 3));
  EXPECT_EQ(name, "data.xml#g#-01#00000#");
}

// Every flag combination a file entry can be written with comes back
// unchanged through OpenEntry and the entry reader; LoadEntry gives the
// stored bytes exactly.
TEST_F(ComposedFileTest, EveryFlagCombinationReadsBack)
{
  // Sixteen sets: all eight combinations of bits 1, 2 and 4, then 8 and 16 each with 0, 2, 4 and
  // 6, so neither is ever combined with bit 1.
  const uint32_t fileFlags[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                0x08, 0x0A, 0x0C, 0x0E, 0x10, 0x12, 0x14, 0x16};
  // Contents that reach the edges: five bytes, a PNG-like image, noise running 333 bytes past one
  // block, and text spanning more than two chunks.
  const std::string contents[] = {
      "hello",
      PngLikeBytes(800, 600, 1000),
      NoiseBytes(TFile::kBlockSize + 333, 1),
      TextBytes(TFile::kChunkSize * 2 + 4321),
  };
  std::vector<TFixtureEntry> entries;
  for (uint32_t flags : fileFlags)
    for (size_t c = 0; c < std::size(contents); ++c)
    {
      // Mask 0x11 selects bits 1 and 16.
      if (c == 3 && (flags & 0x11) == 0)
        continue; // the big text only where it is compressed
      if (c == 0 && (flags & ENTRY_PNG_HEADER_SCRAMBLED) != 0)
        continue; // too short for a PNG header (see UnreadablePngLosesItsFlag)
      // Every file entry gets a .png name, whatever its contents.
      const std::string name = "f" + std::to_string(flags) + "_" + std::to_string(c) + ".png";
      entries.push_back({name, contents[c], flags, false});
    }
  for (uint32_t flags : {0u, 1u, 2u, 3u})
    entries.push_back({"b" + std::to_string(flags) + ".xml", TextBytes(5000), flags, true});

  const std::string path = fDir.File("all.dat");
  const auto names = ComposeContainer(fDir.Path(), path, entries, "secret");
  ASSERT_EQ(names.size(), entries.size());
  TComposedFile container;
  ASSERT_TRUE(container.Open(Path(path), "secret", -1));
  ASSERT_EQ(container.GetEntryCount(), int(entries.size()));
  const std::string file = ReadFileBytes(path);
  for (size_t i = 0; i < entries.size(); ++i)
  {
    SCOPED_TRACE(entries[i].name);
    const TComposedFileEntry& entry = container.GetEntry(int(i));
    EXPECT_EQ(entry.flags, entries[i].flags);
    EXPECT_EQ(entry.uncompressedSize, int32_t(entries[i].bytes.size()));
    EXPECT_EQ(ReadBackEntry(container, names[i], int(i)), entries[i].bytes);

    const std::string stored = file.substr(size_t(entry.offset), size_t(entry.storedSize));
    // Only entries with a flag set and more than 24 bytes are required to differ on disk; shorter
    // ones are not compared.
    if (entries[i].flags != 0 && entries[i].bytes.size() > 24)
    {
      EXPECT_NE(stored, entries[i].bytes);
    }
    // LoadEntry gives the stored bytes without decoding, so it is compared with the raw slice of
    // the container. Entries at or above TMemoryFile::kSizeLimit are skipped here.
    if (entry.storedSize < TMemoryFile::kSizeLimit)
    {
      TMemoryFile memory;
      container.LoadEntry(memory, wxString::FromUTF8(names[i]), int(i));
      ASSERT_EQ(memory.GetSize(), entry.storedSize);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.GetData()), size_t(memory.GetSize())),
                stored);
    }
  }
}

TEST_F(ComposedFileTest, PngHeaderIsScrambledWithTheBaseName)
{
  const std::string png = PngLikeBytes(0x280, 0x1E0, 64);
  const std::string path = fDir.File("pics.dat");
  const auto names =
      ComposeContainer(fDir.Path(), path, {{"hall.png", png, ENTRY_PNG_HEADER_SCRAMBLED}}, "pw");
  ASSERT_EQ(names.size(), 1u);
  // 14 + 16 skips the header, the markers and the single record, leaving only the entry data.
  std::string stored = ReadFileBytes(path).substr(14 + 16);
  ASSERT_EQ(stored.size(), png.size());
  EXPECT_EQ(stored.substr(0, 16), png.substr(0, 16));
  EXPECT_EQ(stored.substr(24), png.substr(24));
  ApplyKeyStream(stored.data() + 16, 8, "hall");
  EXPECT_EQ(stored, png);

  // Read through another name, the header is not restored.
  TComposedFile container;
  ASSERT_TRUE(container.Open(Path(path), "pw", -1));
  EXPECT_EQ(ReadBackEntry(container, "hall.png#g#-01#00000#", 0), png);
  EXPECT_NE(ReadBackEntry(container, "other.png#g#-01#00000#", 0), png);
}

// "short" cannot hold a PNG header, so the flag is dropped with an error and the entry is stored
// plainly with flags 0.
TEST_F(ComposedFileTest, UnreadablePngLosesItsFlag)
{
  TLogCapture log;
  const std::string path = fDir.File("pics.dat");
  const auto names =
      ComposeContainer(fDir.Path(), path, {{"tiny.png", "short", ENTRY_PNG_HEADER_SCRAMBLED}}, "pw");
  EXPECT_TRUE(log.Has("Failed to read png file '" + fDir.File("tiny.png") +
                          "'. Cannot encrypt header of png file in container.",
                      LOG_LEVEL_ERROR));
  TComposedFile container;
  ASSERT_TRUE(container.Open(Path(path), "pw", -1));
  EXPECT_EQ(container.GetEntry(0).flags, 0u);
  EXPECT_EQ(ReadBackEntry(container, names[0], 0), "short");
}

TEST_F(ComposedFileTest, OpenFailures)
{
  TLogCapture log;
  TComposedFile container;
  EXPECT_FALSE(container.Open(Path(fDir.File("missing.dat")), "", -1));
  EXPECT_TRUE(
      log.Has("Failed to initialize the composed file '" + fDir.File("missing.dat") + "'.", LOG_LEVEL_ERROR));

  // Each of these fails as not a composed file: an empty file, seven bytes, and a wrong magic with
  // a valid empty directory.
  const std::string notContainers[] = {
      "",
      std::string("BRD3\0\0\0", 7),
      std::string("BRD2\0\0\0\0HDREND", 14),
  };
  for (const std::string& bytes : notContainers)
  {
    log.Clear();
    const std::string path = Container(bytes);
    EXPECT_FALSE(container.Open(Path(path), "", -1));
    EXPECT_TRUE(log.Has("The file " + path + " is not a composed file.", LOG_LEVEL_ERROR));
  }

  // With only six directory bytes, a count of 100000 fails, as do counts with the top bit set, all
  // with the bare initialize message rather than "Invalid header".
  for (uint32_t count : {100000u, 0x80000001u, 0xFFFFFFFFu})
  {
    log.Clear();
    const std::string path = Container("BRD3" + BigEndian(count) + "HDREND");
    EXPECT_FALSE(container.Open(Path(path), "", -1));
    EXPECT_TRUE(log.Has("Failed to initialize the composed file '" + path + "'.", LOG_LEVEL_ERROR)) << count;
  }
}

// A wrong password and every damaged directory produce the same "Invalid header" message and leave
// no entries.
TEST_F(ComposedFileTest, BadDirectoriesGiveInvalidHeader)
{
  const std::string data(30, 'd');
  // Two records that cover the 30 data bytes exactly: 0 to 10 and 10 to 30.
  const std::string good = Record(0, 10, 10, 0) + Record(10, 20, 20, 0);
  // Ending at 31 in a 30-byte data area fails, as does an offset of 31 with size 0. Fields with
  // the top bit set are refused as negative, and 0x7FFFFFFF + 0x7FFFFFFF overflows a signed 32-bit
  // sum.
  const struct
  {
    const char* what;
    std::string bytes;
    std::string password; // used to open
  } cases[] = {
      {"good with wrong password", HandMadeContainer(2, good, "pw", data), "other"},
      {"missing END", HandMadeContainer(2, good, "pw", data, "ENX"), "pw"},
      {"missing HDR", "BRD3" + BigEndian(0) + "XDREND", ""},
      {"truncated directory", HandMadeContainer(2, good, "").substr(0, 30), ""},
      {"count larger than directory", HandMadeContainer(3, good, "", data), ""},
      {"entry beyond the end", HandMadeContainer(2, Record(0, 10, 10, 0) + Record(10, 21, 21, 0), "", data),
       ""},
      {"offset beyond the end", HandMadeContainer(1, Record(31, 0, 0, 0), "", data), ""},
      {"negative offset", HandMadeContainer(1, Record(0x80000000u, 1, 1, 0), "", data), ""},
      {"negative size", HandMadeContainer(1, Record(0, 0xFFFFFFF0u, 1, 0), "", data), ""},
      {"negative uncompressed size", HandMadeContainer(1, Record(0, 1, 0x80000000u, 1), "", data), ""},
      {"offset plus size overflows", HandMadeContainer(1, Record(0x7FFFFFFFu, 0x7FFFFFFFu, 1, 0), "", data),
       ""},
  };
  TLogCapture log;
  for (const auto& c : cases)
  {
    log.Clear();
    const std::string path = Container(c.bytes);
    TComposedFile container;
    EXPECT_FALSE(container.Open(Path(path), wxString::FromUTF8(c.password), -1)) << c.what;
    EXPECT_TRUE(
        log.Has("Failed to initialize the composed file '" + path + "'. Invalid header.", LOG_LEVEL_ERROR))
        << c.what;
    EXPECT_EQ(container.GetEntryCount(), 0) << c.what;
  }
  // The same directory with the right password is fine.
  TComposedFile container;
  EXPECT_TRUE(container.Open(Path(Container(HandMadeContainer(2, good, "pw", data))), "pw", -1));
  EXPECT_EQ(container.GetEntryCount(), 2);
}

TEST_F(ComposedFileTest, EntriesOutsideTheDirectory)
{
  const std::string path = fDir.File("one.dat");
  const auto names = ComposeContainer(fDir.Path(), path, {{"a.txt", "abc"}}, "");
  TComposedFile container;
  ASSERT_TRUE(container.Open(Path(path), "", -1));
  TFile file;
  // An index outside 0 to count-1 fails, whatever the name says.
  EXPECT_FALSE(container.OpenEntry(file, "a.txt#g#-01#00001#", 1));
  EXPECT_FALSE(container.OpenEntry(file, "a.txt#g#-01#-0001#", -1));
  TMemoryFile memory;
  ASSERT_TRUE(memory.Allocate(5));
  // A bad index leaves the memory file as it was, still 5 bytes long.
  container.LoadEntry(memory, "x", 3);
  EXPECT_EQ(memory.GetSize(), 5);
  wxFileName out;
  // ExtractEntry also rejects an index past the end.
  EXPECT_FALSE(container.ExtractEntry(2, out, "x", "bin"));

  ASSERT_TRUE(container.OpenEntry(file, wxString::FromUTF8(names[0]), 0));
  EXPECT_EQ(file.GetLogicalName().GetFullPath().utf8_string(), names[0]);
  EXPECT_EQ(file.GetLength(), 3);
  EXPECT_EQ(file.GetOriginalSize(), 3);
  // After OpenEntry the file is placed at the entry's absolute offset, 14 + 16 for the only entry,
  // with length and original size both 3.
  EXPECT_EQ(file.Tell(), 14 + 16);
}

TEST_F(ComposedFileTest, LoadEntryTooLargeForMemory)
{
  // A sparse container whose only entry is 15 MiB.
  const std::string path = Container(HandMadeContainer(1, Record(0, 0xF00000, 0xF00000, 0), ""));
  // 30 bytes of header, markers and record plus 0xF00000 data bytes, so the directory passes the
  // end-of-file check without the 15 MiB being written.
  ASSERT_EQ(truncate(path.c_str(), 30 + 0xF00000), 0);
  TComposedFile container;
  ASSERT_TRUE(container.Open(Path(path), "", -1));
  TLogCapture log;
  TMemoryFile memory;
  container.LoadEntry(memory, "big.ogg#g#-01#00000#", 0);
  EXPECT_TRUE(
      log.Has("Memory for memory file big.ogg#g#-01#00000# with length 15728640 could not be reserved",
              LOG_LEVEL_ERROR));
  // When the reservation fails the memory file stays empty.
  EXPECT_EQ(memory.GetSize(), 0);
}

TEST_F(ComposedFileTest, FailedComposeKeepsThePreviousFile)
{
  const std::string path = fDir.File("save.dat");
  ComposeContainer(fDir.Path(), path, {{"old.xml", "old state"}}, "pw");
  const std::string previous = ReadFileBytes(path);
  // 300000 bytes is more than the 100000-byte limit set below, so writing the data fails partway
  // through.
  const std::string big = NoiseBytes(300000, 11);
  WriteFileBytes(fDir.File("big.png"), big);

  const struct
  {
    bool asBuffer;
    std::string message;
  } cases[] = {
      {true, "Failed to paste data for '" + fDir.File("big.png") + "' into composed file '" + path + "'."},
      {false, "Failed to paste file '" + fDir.File("big.png") + "' into composed file '" + path + "'."},
  };
  for (const auto& c : cases)
  {
    TLogCapture log;
    TComposedFile container;
    container.Reset(-1, CONTAINER_SAVEGAME);
    TMemoryBuffer buffer;
    buffer.Append(big.data(), big.size());
    wxString name;
    if (c.asBuffer)
      ASSERT_TRUE(container.AddBuffer(&buffer, Path(fDir.File("big.png")), name, 0));
    else
      ASSERT_TRUE(container.AddFile(Path(fDir.File("big.png")), name, 0, false));
    {
      // The limit is scoped to Compose alone, so reading the file back afterwards is not affected.
      TFileSizeLimit limit(100000);
      EXPECT_FALSE(container.Compose(Path(path), "pw"));
    }
    EXPECT_TRUE(log.Has(c.message, LOG_LEVEL_ERROR)) << c.message;
    EXPECT_EQ(container.GetSystemError(), EFBIG) << c.message; // the failed write's reason
    // The old container stays byte for byte after both kinds of failure, and the scan below shows
    // no .tmp file left over.
    EXPECT_EQ(ReadFileBytes(path), previous);
  }
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fDir.Path()))
    files += entry.path().string().find(".tmp") != std::string::npos ? 1 : 0;
  EXPECT_EQ(files, 0u);

  // A target in a folder that does not exist: false, nothing logged; the
  // system's reason is kept for the caller, and a later success clears it.
  TLogCapture log;
  TComposedFile container;
  EXPECT_FALSE(container.Compose(Path(fDir.File("no/such/save.dat")), "pw"));
  EXPECT_TRUE(log.GetTexts().empty());
  EXPECT_EQ(container.GetSystemError(), ENOENT);
  EXPECT_TRUE(container.Compose(Path(fDir.File("save2.dat")), "pw"));
  EXPECT_EQ(container.GetSystemError(), 0);
}

// Composed without the sync (savegames), the container is the same and
// replaces the previous file whole, leaving no temporary file behind.
TEST_F(ComposedFileTest, AnUnsyncedComposeWritesTheSameContainer)
{
  const std::string synced = fDir.File("synced.dat");
  const std::string unsynced = fDir.File("unsynced.dat");
  ComposeContainer(fDir.Path(), unsynced, {{"old.xml", "old state"}}, "pw");
  const std::string data = NoiseBytes(70000, 5);
  // Both passes add the same 70000-byte scrambled buffer with password "pw". The unsynced target
  // already exists, so that pass replaces a file, and the third argument to Compose picks whether
  // to sync.
  for (const bool sync : {true, false})
  {
    TMemoryBuffer buffer;
    buffer.Append(data.data(), data.size());
    TComposedFile container;
    container.Reset(-1, CONTAINER_SAVEGAME);
    wxString name;
    ASSERT_TRUE(container.AddBuffer(&buffer, Path("state.xml"), name, ENTRY_SCRAMBLED));
    EXPECT_TRUE(container.Compose(Path(sync ? synced : unsynced), "pw", sync));
  }
  EXPECT_EQ(ReadFileBytes(unsynced), ReadFileBytes(synced));
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fDir.Path()))
    files += entry.path().string().find(".tmp") != std::string::npos ? 1 : 0;
  EXPECT_EQ(files, 0u);
}
