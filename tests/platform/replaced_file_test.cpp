/*
 * Checks TReplacedFile, which holds a path only if it is a regular file and can let go of it in
 * the background. While held, the path can still be replaced by rename, and readers then see the
 * new content.
 */
#include "platform/replaced_file.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/stat.h>

TEST(ReplacedFile, HoldsOnlyARegularFile)
{
  TTempDir dir;
  WriteFileBytes(dir.File("save.dat"), "old");
  std::filesystem::create_directory(dir.File("folder"));
  std::filesystem::create_symlink(dir.File("save.dat"), dir.File("link"));
  // A pipe without a writer would block an ordinary open for reading.
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);

  // Directories, symlinks (even one to a regular file), pipes and missing paths are all refused.
  for (const char* name : {"folder", "link", "pipe", "missing"})
    EXPECT_FALSE(TReplacedFile(wxString::FromUTF8(dir.File(name))).IsHeld()) << name;

  TReplacedFile held(wxString::FromUTF8(dir.File("save.dat")));
  ASSERT_TRUE(held.IsHeld());
  WriteFileBytes(dir.File("new"), "new");
  ASSERT_EQ(std::rename(dir.File("new").c_str(), dir.File("save.dat").c_str()), 0);
  held.ReleaseInBackground();
  EXPECT_FALSE(held.IsHeld());
  // A second release finds nothing held and changes nothing.
  held.ReleaseInBackground(); // nothing left to release
  EXPECT_EQ(ReadFileBytes(dir.File("save.dat")), "new");
}
