#include "platform/log_file.h"

#include "platform/log.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <regex>

// An earlier run's file is emptied; every line is written with its time and
// level and is on the disk at once.
TEST(LogFile, TheFileIsEmptiedAndGetsEveryLineAtOnce)
{
  TTempDir temp;
  const std::string path = temp.File("messages.log");
  WriteFileBytes(path, "earlier run\n");
  auto* file = new TLogFile();
  ASSERT_TRUE(file->Open(wxString::FromUTF8(path.c_str())));
  EXPECT_EQ(file->GetOpenError(), 0);
  wxLog* previous = wxLog::SetActiveTarget(file);
  const int level = GetLogLevel();
  SetLogLevel(LOG_LEVEL_INFO);
  wxLogError("Loading game from file '%s' failed!", "x.brd");
  wxLogWarning("careful");
  wxLogMessage("plain");
  wxLogInfo("info");
  // Read while the file is still open: every line is on the disk already.
  const std::string text = ReadFileBytes(path);
  // Emptied by someone else (the console's CLEAR LOG), the file goes on
  // from its start.
  WriteFileBytes(path, "");
  wxLogWarning("after clearing");
  const std::string cleared = ReadFileBytes(path);
  wxLog::SetActiveTarget(previous);
  SetLogLevel(level);
  delete file;

  const std::regex expected("[0-9]{2}:[0-9]{2}:[0-9]{2}: Error: Loading game from file 'x.brd' failed!\n"
                            "[0-9]{2}:[0-9]{2}:[0-9]{2}: Warning: careful\n"
                            "[0-9]{2}:[0-9]{2}:[0-9]{2}: plain\n"
                            "[0-9]{2}:[0-9]{2}:[0-9]{2}: info\n");
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
  EXPECT_TRUE(std::regex_match(cleared, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}: Warning: after clearing\n")))
      << cleared;
}

TEST(LogFile, OpenFailsForAFolderThatDoesNotExist)
{
  TTempDir temp;
  TLogFile file;
  EXPECT_FALSE(file.Open(wxString::FromUTF8(temp.File("missing/messages.log").c_str())));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.GetDescriptor(), -1);
  EXPECT_EQ(file.GetOpenError(), ENOENT);
}
