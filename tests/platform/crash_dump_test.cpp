/*
 * Tests the crash handler from outside, in gtest death-test children. Each child installs the
 * handler, sets the dump folder and an open log descriptor, and then faults. The parent checks how
 * the child died, the error text on its stderr, the dump file's header and backtrace, and the
 * lines the handler appended to the log.
 */
#include "platform/crash_dump.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Installs the handler in the death-test child, points it at the folder and
// the log file, then faults as asked.
void CrashIn(const std::string& folder, const std::string& logPath, int how)
{
  InstallCrashDumpHandler("bsplayer");
  SetDumpDirectory(wxString::FromUTF8(folder.c_str()));
  // The log descriptor is opened in append mode before the fault and handed over, so the handler
  // writes its lines into a file that is already open.
  const int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  SetCrashLogDescriptor(fd);
  // The value of how picks the fault: 0 raises SIGSEGV with no bad access, 1 stores through a low
  // non-null address, and 2 aborts.
  if (how == 0)
    raise(SIGSEGV);
  if (how == 1)
  {
    // volatile makes the store a real memory access; the dump must then record this address, 16,
    // as 0x0000000000000010.
    volatile uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
  }
  if (how == 2)
    abort();
}

} // namespace

TEST(CrashDump, ASignalLeavesTheDumpAndTheLogLinesAndEndsWithTheSignal)
{
  TTempDir temp;
  const std::string folder = temp.Path() + "/config/";
  // The dump folder must exist beforehand; the handler only writes the file into it.
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string log = temp.File("messages.log");
  // The child must still die by SIGSEGV after the handler has run, and its stderr must name the
  // dump path, which is the folder plus the application name with .dmp.
  EXPECT_EXIT(CrashIn(folder, log, 0), testing::KilledBySignal(SIGSEGV),
              "Error: Abnormal program termination. Saved dump file to '" + folder + "bsplayer.dmp'");

  const std::string dump = ReadFileBytes(folder + "bsplayer.dmp");
  // rfind with start 0 matches only at offset 0, so this checks that the header is the very start
  // of the dump.
  EXPECT_EQ(dump.rfind("Brindlemar crash dump\nApplication: bsplayer\nSignal: 11 (SIGSEGV)\n", 0), 0u)
      << dump;
  EXPECT_NE(dump.find("\nBuild: Brindlemar 3.7.1 (Build date: Sep 23 2012, Build 1150)\nBacktrace:\n"),
            std::string::npos);
  // The size must exceed the heading's offset plus 12, and the heading is 11 bytes, so at least
  // two bytes of frame text have to follow it.
  EXPECT_GT(dump.size(), dump.find("Backtrace:\n") + 12) << "no frames";

  const std::string lines = ReadFileBytes(log);
  EXPECT_NE(
      lines.find(": Error: Abnormal program termination. Saved dump file to '" + folder + "bsplayer.dmp'\n"),
      std::string::npos)
      << lines;
  EXPECT_NE(lines.find(": Error: Executable: Brindlemar 3.7.1 (Build date: Sep 23 2012, Build 1150)\n"),
            std::string::npos)
      << lines;
}

TEST(CrashDump, ARealFaultRecordsItsAddressAndAbortRecordsItsSignal)
{
  TTempDir temp;
  const std::string folder = temp.Path() + "/";
  EXPECT_EXIT(CrashIn(folder, temp.File("a.log"), 1), testing::KilledBySignal(SIGSEGV), "Saved dump file");
  EXPECT_NE(ReadFileBytes(folder + "bsplayer.dmp").find("\nAddress: 0x0000000000000010\n"),
            std::string::npos);
  // The same folder is used again, so the file read next has to be the one the abort wrote,
  // showing signal 6.
  EXPECT_EXIT(CrashIn(folder, temp.File("b.log"), 2), testing::KilledBySignal(SIGABRT), "Saved dump file");
  EXPECT_NE(ReadFileBytes(folder + "bsplayer.dmp").find("Signal: 6 (SIGABRT)"), std::string::npos);
}

TEST(CrashDump, AFolderThatCannotTakeTheDumpIsReported)
{
  TTempDir temp;
  const std::string folder = temp.Path() + "/missing/";
  // With a missing folder the child still dies by SIGSEGV and reports errno 2; the parentheses are
  // escaped because the death-test pattern is a regular expression.
  EXPECT_EXIT(CrashIn(folder, temp.File("messages.log"), 0), testing::KilledBySignal(SIGSEGV),
              "Error: Abnormal program termination. Failed to create dump file '" + folder +
                  "bsplayer.dmp' \\(error 2\\)");
}

TEST(CrashDump, TheDumpPathIsNeverTruncated)
{
  // A folder far longer than any fixed path buffer.
  const std::string folder = "/" + std::string(600, 'f') + "/";
  // The long folder is never created; the child only compares the stored path with the full
  // expected one and exits 0 when every character is kept.
  EXPECT_EXIT(
      {
        InstallCrashDumpHandler("bsplayer");
        SetDumpDirectory(wxString::FromUTF8(folder.c_str()));
        _exit(GetCrashDumpPath() == wxString::FromUTF8((folder + "bsplayer.dmp").c_str()) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
