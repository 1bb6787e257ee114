/*
 * Checks the per-process private temporary folder. It is created under TMPDIR with owner-only
 * permissions, and the same path comes back until it is removed. Removal deletes links without
 * following them, and a later call makes a new folder. The folder also goes away when the process
 * exits, and a failed creation logs an error and gives an empty name. TTmpDirScope points TMPDIR
 * at a test folder and removes any private folder on entry and on exit, so each test starts
 * without one.
 */
#include "platform/log.h"
#include "platform/private_temp_folder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// Points TMPDIR at a folder of the test while it lives.
class TTmpDirScope
{
public:
  explicit TTmpDirScope(const std::string& dir)
  {
    const char* old = std::getenv("TMPDIR");
    fHad = old != nullptr;
    if (fHad)
      fOld = old;
    // The folder is cached (the second call returns the same path), so one made under the old
    // TMPDIR is removed before the switch.
    RemovePrivateTempFolder();
    setenv("TMPDIR", dir.c_str(), 1);
  }
  ~TTmpDirScope()
  {
    // The scope is declared after the parent TTempDir, so it ends first and removes the private
    // folder while its parent still exists.
    RemovePrivateTempFolder();
    if (fHad)
      setenv("TMPDIR", fOld.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

private:
  bool fHad;
  std::string fOld;
};

} // namespace

TEST(PrivateTempFolder, OneFolderPerProcessOwnerOnly)
{
  TTempDir parent;
  TTmpDirScope scope(parent.Path());
  const std::string folder = GetPrivateTempFolder().utf8_string();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(fs::path(folder).parent_path(), fs::path(parent.Path()));
  EXPECT_EQ(GetPrivateTempFolder().utf8_string(), folder);
  // Masking with perms::all keeps only permission bits, which must be exactly owner read, write
  // and execute.
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

  // Removal takes files and links, never what a link points to.
  WriteFileBytes(folder + "/file", "x");
  WriteFileBytes(parent.File("outside"), "keep");
  fs::create_symlink(parent.File("outside"), folder + "/link");
  // This link points at the parent itself; following it during removal would delete "outside",
  // which the check below expects to keep.
  fs::create_directory_symlink(parent.Path(), folder + "/dirlink");
  RemovePrivateTempFolder();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(ReadFileBytes(parent.File("outside")), "keep");

  const std::string next = GetPrivateTempFolder().utf8_string();
  EXPECT_NE(next, folder);
  EXPECT_TRUE(fs::is_directory(next));
}

TEST(PrivateTempFolder, RemovedAtExit)
{
  TTempDir parent;
  TTmpDirScope scope(parent.Path());
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // Removal at exit is tested in a forked child, which sends its folder path back through a pipe
  // before exiting.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    close(pipeEnds[0]);
    const std::string folder = GetPrivateTempFolder().utf8_string();
    WriteFileBytes(folder + "/ebv.vid", "movie");
    const ssize_t written = write(pipeEnds[1], folder.data(), folder.size());
    close(pipeEnds[1]);
    // std::exit runs the process's exit handlers; the child exits 2 if the pipe took only part of
    // the path.
    std::exit(written == ssize_t(folder.size()) ? 0 : 2);
  }
  close(pipeEnds[1]);
  char buffer[4096];
  // A single read is enough because the path is written in one call and is far shorter than the
  // buffer.
  const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_GT(got, 0);
  const std::string folder(buffer, size_t(got));
  EXPECT_EQ(fs::path(folder).parent_path(), fs::path(parent.Path()));
  // The folder existed while the child ran and must be gone once it has exited.
  EXPECT_FALSE(fs::exists(folder));
}

TEST(PrivateTempFolder, FailureIsLoggedAndEmpty)
{
  // TMPDIR names a folder that does not exist, so creation fails.
  TTmpDirScope scope("/nonexistent-folder-for-brd-tests");
  TLogCapture log;
  EXPECT_TRUE(GetPrivateTempFolder().empty());
  EXPECT_TRUE(log.Has("Could not create a temporary folder in '/nonexistent-folder-for-brd-tests'.",
                      LOG_LEVEL_ERROR));
}
