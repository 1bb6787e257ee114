/*
 * Exercises the file helpers. Exclusive creation makes owner-only files and refuses an existing
 * name or a dangling symlink. Uniquely named temporary files can be made beside a target and then
 * replace it. Opening for reading or update accepts only regular files. Each test works in its own
 * TTempDir folder, so nothing outlives the test.
 */
#include "platform/safe_file.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <sys/stat.h>

namespace
{

namespace fs = std::filesystem;

// The helpers take wxString paths while TTempDir hands out std::string, so each path passes
// through this UTF-8 conversion.
wxString W(const std::string& text)
{
  return wxString::FromUTF8(text);
}

} // namespace

TEST(SafeFile, ExclusiveCreation)
{
  TTempDir dir;
  std::FILE* stream = CreateExclusiveFile(W(dir.File("new")));
  ASSERT_NE(stream, nullptr);
  std::fputs("data", stream);
  EXPECT_TRUE(FlushAndClose(stream));
  EXPECT_EQ(ReadFileBytes(dir.File("new")), "data");
  // Masking with perms::all drops the file-type bits, so only the mode is compared: read and write
  // for the owner, nothing else.
  EXPECT_EQ(fs::status(dir.File("new")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  EXPECT_EQ(CreateExclusiveFile(W(dir.File("new"))), nullptr);
  // The link points at a name that does not exist; refusing it, and finding below that "target"
  // was never made, shows creation does not follow the link.
  fs::create_symlink(dir.File("target"), dir.File("dangling"));
  EXPECT_EQ(CreateExclusiveFile(W(dir.File("dangling"))), nullptr);
  EXPECT_FALSE(fs::exists(dir.File("target")));
}

TEST(SafeFile, FilesBesideTheTargetAreUniqueAndReplaceIt)
{
  TTempDir dir;
  const std::string target = dir.File("save.dat");
  WriteFileBytes(target, "old");
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i)
  {
    wxString temp;
    std::FILE* stream = CreateFileBeside(W(target), temp);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(temp.StartsWith(W(target + ".tmp")));
    names.insert(temp.utf8_string());
    EXPECT_TRUE(FlushAndClose(stream));
  }
  EXPECT_EQ(names.size(), 20u);
  // The set orders names, so begin() is the smallest name rather than the last one created; any of
  // the twenty serves here.
  const std::string last = *names.begin();
  WriteFileBytes(last, "new");
  EXPECT_TRUE(ReplaceFile(W(last), W(target)));
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_FALSE(fs::exists(last));
  EXPECT_TRUE(RemoveFile(W(target)));
  // Removing a path that is already gone reports failure.
  EXPECT_FALSE(RemoveFile(W(target)));

  wxString temp;
  EXPECT_EQ(CreateFileBeside(W(dir.File("no/such/folder/save.dat")), temp), nullptr);
}

TEST(SafeFile, ReadingTakesRegularFilesOnly)
{
  TTempDir dir;
  WriteFileBytes(dir.File("plain"), "12345");
  long long length = 0;
  std::FILE* stream = OpenFileForReading(W(dir.File("plain")), length);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(length, 5);
  std::fclose(stream);

  // A pipe with no writer would block an ordinary open; it is refused at once.
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  EXPECT_EQ(OpenFileForReading(W(dir.File("pipe")), length), nullptr);
  // A directory is refused just like the pipe.
  EXPECT_EQ(OpenFileForReading(W(dir.Path()), length), nullptr);
  EXPECT_EQ(OpenFileForReading(W(dir.File("missing")), length), nullptr);
  EXPECT_EQ(OpenFileForUpdate(W(dir.File("pipe"))), nullptr);
  std::FILE* update = OpenFileForUpdate(W(dir.File("plain")));
  ASSERT_NE(update, nullptr);
  std::fputs("ab", update);
  EXPECT_TRUE(FlushAndClose(update));
  EXPECT_EQ(ReadFileBytes(dir.File("plain")), "ab345");
}
