/*
 * Tests the global container registry, which resolves virtual names of the form
 * name#kind#number#index# to entries of opened containers, and the readers built on it:
 * OpenDataFile, LoadMemoryFile, temp-file extraction and movie parts. Each registry test first
 * calls MakeGame, which writes the containers and opens the main one, because part containers are
 * only opened in container mode. The registry is a process-wide singleton, so the fixture clears
 * it before and after every test to keep containers from leaking between tests.
 */
#include "files/container_registry.h"
#include "files/data_file.h"
#include "files/entry_content.h"
#include "files/file.h"
#include "files/key_stream.h"
#include "files/memory_buffer.h"
#include "files/memory_file.h"
#include "files/movie_part_file.h"
#include "files/temp_files.h"
#include "platform/log.h"
#include "platform/private_temp_folder.h"
#include "support/files/container_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// Paths come from the fixtures as UTF-8 std::string, so they are converted explicitly rather than
// by the locale.
wxString W(const std::string& text)
{
  return wxString::FromUTF8(text);
}

std::string ReadData(const std::string& name)
{
  TFile file;
  TMemoryBuffer content;
  // Returns "<failed>" when either the open or the read fails, a text that no fixture entry holds,
  // so each lookup can be checked with a single EXPECT_EQ.
  if (!OpenDataFile(file, W(name)) || !ReadEntryContent(file, content))
    return "<failed>";
  return std::string(reinterpret_cast<const char*>(content.GetData()), content.GetLength());
}

class RegistryTest : public ::testing::Test
{
protected:
  // Without this, containers opened by an earlier test would still answer virtual names here.
  void SetUp() override { TContainerRegistry::Get().Clear(); }
  void TearDown() override { TContainerRegistry::Get().Clear(); }

  // The game file and two kind-s part containers, one kind-c container.
  void MakeGame()
  {
    // The main container's two entries are later addressed as indices 0 and 1.
    ComposeContainer(fDir.Path(), fDir.File("game.brd"), {{"a.png", "main 0"}, {"b.png", "main 1"}}, "gamepw",
                     CONTAINER_MAIN);
    // Part k is written under the base path parts.bs; OpenPartContainers looks for part 2 as
    // parts.bs002, as the failure log in PartContainersThatFailStayEmpty shows.
    for (int k = 0; k < 2; ++k)
      ComposeContainer(fDir.Path(), fDir.File("parts.bs"),
                       {{"s.png", "s" + std::to_string(k) + " 0"},
                        {"t.png", "s" + std::to_string(k) + " 1"},
                        {"u.png", "s" + std::to_string(k) + " 2"},
                        {"v.png", "s" + std::to_string(k) + " 3"}},
                       "gamepw", CONTAINER_S, k);
    ComposeContainer(fDir.Path(), fDir.File("extra.bc"),
                     {{"c.png", "c only", ENTRY_COMPRESSED | ENTRY_SCRAMBLED}}, "gamepw", CONTAINER_C);
    // Opening the main container turns on container mode, and OpenParts has no effect without it
    // (see OutsideContainerModeNoPartsOpen).
    ASSERT_TRUE(OpenMainContainer(wxFileName(W(fDir.File("game.brd"))), "gamepw"));
  }

  void OpenParts(int sCount, int cCount)
  {
    // The count and path pairs follow the order these calls use: a kind left unused here, S, C,
    // another unused kind, and two movie parts under movies/intro.avi.
    OpenPartContainers("gamepw", 0, "", sCount, W(fDir.File("parts.bs")), cCount, W(fDir.File("extra.bc")), 0,
                       "", 2, W(fDir.File("movies/intro.avi")));
  }

  TTempDir fDir;
};

} // namespace

TEST(VirtualFileName, Parsing)
{
  // An accepted name is a non-empty base, then '#', a kind letter, '#', a three-character number
  // where "-01" means -1, '#', a five-digit index and a closing '#' at the very end. Each rejected
  // row breaks exactly one of these rules.
  const struct
  {
    const char* name;
    bool isVirtual;
    int kind, number, index;
  } cases[] = {
      {"a.png#v#-01#00003#", true, CONTAINER_MAIN, -1, 3},
      {"pics/hall.png#s#001#00012#", true, CONTAINER_S, 1, 12},
      {"pics\\hall.png#c#002#00007#", true, CONTAINER_C, 2, 7},
      {"data.xml#g#-01#00000#", true, CONTAINER_SAVEGAME, -1, 0},
      {"intro.avi#m#003#00000#", true, CONTAINER_MOVIE, 3, 0},
      {"x.#i#010#99999#", true, CONTAINER_I, 10, 99999},
      {"x.y#o#-01#00001#", true, CONTAINER_O, -1, 1},
      {"a.png#x#001#00003#", false, 0, 0, 0},
      {"a.png#s#0a1#00003#", false, 0, 0, 0},
      {"a.png#s#001#0003x#", false, 0, 0, 0},
      {"a.png#s#001#00003", false, 0, 0, 0},
      {"a.png", false, 0, 0, 0},
      {"a.png#s#01#00003#", false, 0, 0, 0},
      {"#g#-01#00001#", false, 0, 0, 0},
      {"dir.png#s#001#00003#/file", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const auto& c : cases)
  {
    TComposedFileRef reference;
    EXPECT_EQ(ParseVirtualFileName(c.name, reference), c.isVirtual) << c.name;
    if (c.isVirtual)
    {
      EXPECT_EQ(reference.kind, c.kind) << c.name;
      EXPECT_EQ(reference.number, c.number) << c.name;
      EXPECT_EQ(reference.index, c.index) << c.name;
    }
  }
  // The inverse of parsing: -1 is written as "-01" and the index is zero-padded to five digits.
  EXPECT_EQ(MakeVirtualFileName(wxFileName("dir/data.xml"), CONTAINER_SAVEGAME, -1, 0),
            "dir/data.xml#g#-01#00000#");
  // Only the directory, the virtual suffix and the last extension are stripped, so "a.b.png" gives
  // "a.b".
  EXPECT_EQ(GetVirtualBaseName("pics/hall.png#s#001#00012#"), "hall");
  EXPECT_EQ(GetVirtualBaseName("a.b.png"), "a.b");
  EXPECT_EQ(GetVirtualBaseName("noext"), "noext");
}

TEST_F(RegistryTest, FindContainerRules)
{
  MakeGame();
  EXPECT_TRUE(IsContainerMode());
  EXPECT_EQ(GetMainContainer()->GetEntryCount(), 2);
  EXPECT_EQ(ReadData("a.png#v#-01#00001#"), "main 1");
  // Entries are found by index alone; the base name in front of the suffix is ignored.
  EXPECT_EQ(ReadData("anything.png#v#-01#00000#"), "main 0");

  OpenParts(2, 1);
  // Several of one kind: by number only.
  EXPECT_EQ(ReadData("a.png#s#000#00003#"), "s0 3");
  EXPECT_EQ(ReadData("a.png#s#001#00002#"), "s1 2");
  EXPECT_EQ(ReadData("a.png#s#-01#00003#"), "<failed>");
  EXPECT_EQ(ReadData("a.png#s#002#00003#"), "<failed>");
  // The only one of its kind: -1 or its number 0.
  EXPECT_EQ(ReadData("c.png#c#-01#00000#"), "c only");
  EXPECT_EQ(ReadData("c.png#c#000#00000#"), "c only");
  EXPECT_EQ(ReadData("c.png#c#001#00000#"), "<failed>");
  // Kinds that were not opened, movies and entries that do not exist.
  EXPECT_EQ(ReadData("a.png#i#-01#00000#"), "<failed>");
  EXPECT_EQ(ReadData("a.png#o#-01#00000#"), "<failed>");
  EXPECT_EQ(ReadData("a.png#g#-01#00000#"), "<failed>");
  EXPECT_EQ(ReadData("a.avi#m#000#00000#"), "<failed>");
  // Index 2 is past the main container's two entries.
  EXPECT_EQ(ReadData("a.png#v#-01#00002#"), "<failed>");

  TComposedFileRef reference;
  ASSERT_TRUE(ParseVirtualFileName("a.png#s#001#00003#", reference));
  EXPECT_EQ(FindContainer(reference)->GetPartNumber(), 1);
  // FindContainer returns nothing for movies; those are resolved by ResolveMoviePart instead.
  reference.kind = CONTAINER_MOVIE;
  EXPECT_EQ(FindContainer(reference), nullptr);

  // Closing the part containers leaves the main container readable.
  ClosePartContainers();
  EXPECT_EQ(ReadData("a.png#s#000#00003#"), "<failed>");
  EXPECT_EQ(ReadData("a.png#v#-01#00001#"), "main 1");
}

TEST_F(RegistryTest, MissingContainersDoNotLog)
{
  MakeGame();
  OpenParts(2, 0);
  TLogCapture log;
  TFile file;
  // Neither an absent part number nor an index past the four entries is treated as an error worth
  // logging; both just return false.
  EXPECT_FALSE(OpenDataFile(file, "a.png#s#002#00003#"));
  EXPECT_FALSE(OpenDataFile(file, "a.png#s#000#00009#"));
  EXPECT_TRUE(log.GetTexts().empty());
}

TEST_F(RegistryTest, PartContainersThatFailStayEmpty)
{
  MakeGame();
  TLogCapture log;
  // S asks for three parts while only 0 and 1 exist, and the first kind's file is missing. Each
  // failure is logged, a failed container answers no name, and part 1 still reads.
  OpenPartContainers("gamepw", 1, W(fDir.File("missing.bo")), 3, W(fDir.File("parts.bs")), 0, "", 0, "", 0,
                     "");
  EXPECT_TRUE(
      log.Has("Failed to initialize the composed file '" + fDir.File("missing.bo") + "'.", LOG_LEVEL_ERROR));
  EXPECT_TRUE(
      log.Has("Failed to initialize the composed file '" + fDir.File("parts.bs002") + "'.", LOG_LEVEL_ERROR));
  EXPECT_EQ(ReadData("a.png#s#001#00000#"), "s1 0");
  EXPECT_EQ(ReadData("a.png#s#002#00000#"), "<failed>");
  EXPECT_EQ(ReadData("a.png#o#-01#00000#"), "<failed>");
}

TEST_F(RegistryTest, OutsideContainerModeNoPartsOpen)
{
  MakeGame();
  WriteFileBytes(fDir.File("project.bmd"), "<T1/>");
  TLogCapture log;
  // A file that is not a container is refused with a logged error, and container mode stays off,
  // so the OpenParts below opens nothing.
  EXPECT_FALSE(IsComposedFile(wxFileName(W(fDir.File("project.bmd")))));
  EXPECT_FALSE(OpenMainContainer(wxFileName(W(fDir.File("project.bmd"))), "gamepw"));
  EXPECT_TRUE(log.Has("The file " + fDir.File("project.bmd") + " is not a composed file.", LOG_LEVEL_ERROR));
  EXPECT_FALSE(IsContainerMode());
  OpenParts(2, 1);
  for (const char* name :
       {"a.png#s#000#00000#", "a.png#c#-01#00000#", "a.png#i#-01#00000#", "a.png#o#-01#00000#"})
    EXPECT_EQ(ReadData(name), "<failed>") << name;
  wxFileName movie;
  EXPECT_FALSE(ResolveMoviePart("intro.avi#m#001#00000#", movie));
  // Plain names open plain files, with the name as logical name.
  TFile file;
  // A plain path skips the registry and keeps itself as the logical name; the length is the five
  // bytes of "<T1/>".
  ASSERT_TRUE(OpenDataFile(file, W(fDir.File("project.bmd"))));
  EXPECT_EQ(file.GetLogicalName().GetFullPath(), W(fDir.File("project.bmd")));
  EXPECT_EQ(file.GetLength(), 5);
  // An unknown kind letter makes the name non-virtual, so it is opened as a plain file, and no
  // such file exists.
  EXPECT_FALSE(OpenDataFile(file, W(fDir.File("a.png#x#001#00003#"))));
}

TEST_F(RegistryTest, SaveGameContainerIsReplaced)
{
  MakeGame();
  ComposeContainer(fDir.Path(), fDir.File("savegame01.dat"), {{"bmt_savedata.xml", "state one", 2, true}},
                   "savepw");
  // Before a savegame is opened, #g# names find no container.
  EXPECT_EQ(ReadData("bmt_savedata.xml#g#-01#00000#"), "<failed>");
  ASSERT_TRUE(OpenSaveGameContainer(wxFileName(W(fDir.File("savegame01.dat"))), "savepw"));
  EXPECT_EQ(ReadData("bmt_savedata.xml#g#-01#00000#"), "state one");
  // A savegame that fails to open leaves no stale entries behind.
  TLogCapture log;
  // The failed open also drops the previously opened savegame, so the old entry no longer reads.
  EXPECT_FALSE(OpenSaveGameContainer(wxFileName(W(fDir.File("savegame02.dat"))), "savepw"));
  EXPECT_EQ(ReadData("bmt_savedata.xml#g#-01#00000#"), "<failed>");
}

// Picture preloader threads read through the registry while the main thread
// opens savegame containers.
TEST_F(RegistryTest, ReadersRunWhileSaveGamesOpen)
{
  MakeGame();
  ComposeContainer(fDir.Path(), fDir.File("a.dat"), {{"x.xml", TextBytes(3000), 3, true}}, "savepw");
  ComposeContainer(fDir.Path(), fDir.File("b.dat"), {{"x.xml", TextBytes(7000), 1}}, "savepw");
  ASSERT_TRUE(OpenSaveGameContainer(wxFileName(W(fDir.File("a.dat"))), "savepw"));

  std::atomic<bool> stop{false};
  std::atomic<int> bad{0}, reads{0};
  std::vector<std::thread> readers;
  // Three readers keep reading while the main thread swaps the savegame 200 times. Every read must
  // return the full text of one of the two savegames, never a mix or a failure, and the main entry
  // must stay readable throughout.
  for (int t = 0; t < 3; ++t)
    readers.emplace_back(
        [&]
        {
          while (!stop)
          {
            const std::string save = ReadData("x.xml#g#-01#00000#");
            const std::string main = ReadData("a.png#v#-01#00000#");
            if ((save != TextBytes(3000) && save != TextBytes(7000)) || main != "main 0")
              ++bad;
            ++reads;
          }
        });
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(OpenSaveGameContainer(wxFileName(W(fDir.File(i % 2 ? "a.dat" : "b.dat"))), "savepw"));
  // Guarantees at least 50 reads in total, even when all 200 swaps finish before the readers get
  // going.
  while (reads < 50)
    std::this_thread::yield();
  stop = true;
  for (std::thread& reader : readers)
    reader.join();
  EXPECT_EQ(bad, 0);
}

TEST_F(RegistryTest, LoadMemoryFile)
{
  MakeGame();
  ComposeContainer(fDir.Path(), fDir.File("sounds.bc"), {{"beep.wav", "RIFF....", ENTRY_SCRAMBLED}}, "gamepw",
                   CONTAINER_C);
  // Only a C container is opened here, from sounds.bc.
  OpenPartContainers("gamepw", 0, "", 0, "", 1, W(fDir.File("sounds.bc")), 0, "", 0, "");

  TMemoryFile memory;
  // Container entries come as stored (here scrambled), plain files as they are.
  LoadMemoryFile(memory, "beep.wav#c#-01#00000#");
  ASSERT_EQ(memory.GetSize(), 8);
  std::string bytes(reinterpret_cast<const char*>(memory.GetData()), 8);
  ApplyKeyStream(bytes.data(), 8, "gamepw");
  EXPECT_EQ(bytes, "RIFF....");
  WriteFileBytes(fDir.File("plain.ogg"), "OggS");
  LoadMemoryFile(memory, W(fDir.File("plain.ogg")));
  ASSERT_EQ(memory.GetSize(), 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.GetData()), 4), "OggS");

  TLogCapture log;
  TMemoryFile missing;
  // A missing plain file logs an error and leaves the memory file empty, with no data.
  LoadMemoryFile(missing, W(fDir.File("missing.ogg")));
  EXPECT_TRUE(log.Has("Could not open file '" + fDir.File("missing.ogg") + "'", LOG_LEVEL_ERROR));
  EXPECT_EQ(missing.GetSize(), 0);
  EXPECT_FALSE(missing.HasData());

  WriteFileBytes(fDir.File("huge.ogg"), "");
  // Makes a sparse file of 0xF00000 = 15728640 bytes, the length quoted in the expected message;
  // the load is refused with that error and the memory file stays empty.
  ASSERT_EQ(truncate(fDir.File("huge.ogg").c_str(), 0xF00000), 0);
  LoadMemoryFile(missing, W(fDir.File("huge.ogg")));
  EXPECT_TRUE(log.Has("Memory for memory file '" + fDir.File("huge.ogg") +
                          "' with length 15728640 could not be reserved",
                      LOG_LEVEL_ERROR));
  EXPECT_EQ(missing.GetSize(), 0);

  // No container for the name: nothing happens.
  LoadMemoryFile(memory, "x.wav#i#-01#00000#");
  EXPECT_EQ(memory.GetSize(), 4);
}

TEST_F(RegistryTest, ExtractToPrivateTempFile)
{
  MakeGame();
  wxFileName path;
  // Extraction works only for a virtual name with an existing entry; a plain path and index 7 both
  // fail.
  EXPECT_FALSE(ExtractToTempFile(W(fDir.File("a.png")), "ebv.vid", path));
  EXPECT_FALSE(ExtractToTempFile("a.png#v#-01#00007#", "ebv.vid", path));
  // The second round extracts to the same name again and must give the same result.
  for (int round = 0; round < 2; ++round)
  {
    ASSERT_TRUE(ExtractToTempFile("a.png#v#-01#00001#", "ebv.vid", path));
    EXPECT_EQ(path.GetFullName(), "ebv.vid");
    EXPECT_EQ(path.GetPath(), GetPrivateTempFolder());
    EXPECT_EQ(ReadFileBytes(path.GetFullPath().utf8_string()), "main 1");
  }
  const fs::path folder(GetPrivateTempFolder().utf8_string());
  // The private temp folder may be accessed by its owner only.
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  DeleteTempFiles();
  EXPECT_FALSE(fs::exists(path.GetFullPath().utf8_string()));

  // Temporary names stay inside the folder.
  const wxFileName thumbnail = MakeTempFileName("../../bmt_savepic01", "png");
  EXPECT_EQ(thumbnail.GetPath(), GetPrivateTempFolder());
  EXPECT_EQ(thumbnail.GetFullName(), "bmt_savepic01.png");
  DeleteTempFiles();
}

TEST_F(RegistryTest, MoviePartsAreReadUnscrambledWithoutRewriting)
{
  MakeGame();
  OpenParts(0, 0);
  fs::create_directories(fDir.File("movies"));
  const std::string movie = NoiseBytes(1000, 77);
  // For intro.avi#m#001#, the part resolves to movies/intro.bv001: the directory passed to
  // OpenParts, the base name, ".bv" and a three-digit number.
  const std::string part = fDir.File("movies/intro.bv001");
  WriteFileBytes(part, movie);

  wxFileName resolved;
  ASSERT_TRUE(ResolveMoviePart("intro.avi#m#001#00000#", resolved));
  EXPECT_EQ(resolved.GetFullPath().utf8_string(), part);
  // Movie parts need an explicit number, and names of other kinds are refused.
  EXPECT_FALSE(ResolveMoviePart("intro.avi#m#-01#00000#", resolved));
  EXPECT_FALSE(ResolveMoviePart("intro.avi#s#001#00000#", resolved));

  // Protecting the file scrambles its first 300 bytes in place.
  ASSERT_TRUE(ToggleFileHeader(W(part), "moviepw"));
  const std::string scrambled = ReadFileBytes(part);
  EXPECT_NE(scrambled.substr(0, 300), movie.substr(0, 300));
  EXPECT_EQ(scrambled.substr(300), movie.substr(300));

  TMoviePartFile reader;
  ASSERT_TRUE(reader.Open("intro.avi#m#001#00000#", "moviepw"));
  EXPECT_EQ(reader.GetLength(), 1000);
  std::string got(1000, '\0');
  size_t at = 0;
  // The reads cover 7, 297 and 307 bytes in total, so the 10-byte piece straddles the 300-byte
  // protected header and the plain tail.
  for (size_t piece : {7u, 290u, 10u, 693u})
    at += reader.Read(got.data() + at, piece);
  EXPECT_EQ(at, 1000u);
  EXPECT_EQ(got, movie);
  EXPECT_EQ(reader.Read(got.data(), 10), 0u);
  // Seeking into the protected bytes reads them unscrambled too.
  EXPECT_EQ(reader.Seek(-995, SEEK_END), 5);
  std::string some(20, '\0');
  EXPECT_EQ(reader.Read(some.data(), 20), 20u);
  EXPECT_EQ(some, movie.substr(5, 20));
  // After reading 20 bytes the position is 25; going back 100 would be negative, so Seek returns
  // -1.
  EXPECT_EQ(reader.Seek(-100, SEEK_CUR), -1);
  // Reading unscrambles only in memory; the file on disk keeps its protected header.
  EXPECT_EQ(ReadFileBytes(part), scrambled);
  EXPECT_FALSE(reader.Open("intro.avi#m#002#00000#", "moviepw"));

  // A short file is toggled whole; twice restores it; empty files fail.
  const std::string shortMovie = NoiseBytes(100, 78);
  WriteFileBytes(fDir.File("short.bv000"), shortMovie);
  ASSERT_TRUE(ToggleFileHeader(W(fDir.File("short.bv000")), "moviepw"));
  std::string toggled = ReadFileBytes(fDir.File("short.bv000"));
  ApplyKeyStream(toggled.data(), 100, "moviepw");
  EXPECT_EQ(toggled, shortMovie);
  ASSERT_TRUE(ToggleFileHeader(W(fDir.File("short.bv000")), "moviepw"));
  EXPECT_EQ(ReadFileBytes(fDir.File("short.bv000")), shortMovie);
  WriteFileBytes(fDir.File("empty.bv000"), "");
  // Toggling fails for an empty file and for a file that does not exist.
  EXPECT_FALSE(ToggleFileHeader(W(fDir.File("empty.bv000")), "moviepw"));
  EXPECT_FALSE(ToggleFileHeader(W(fDir.File("none.bv000")), "moviepw"));
}
