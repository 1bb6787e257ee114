/*
 * Checks the log capture: it keeps each wx log call's formatted text along with its level, filters
 * by the level in force while it lives and then restores the previous level, and collects lines
 * logged on other threads. FatalError exits with code 1 and prints its text.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Log, CaptureKeepsExactTextsWithTheirLevels)
{
  TLogCapture log;
  // INFO is the lowest level here, so all four calls are kept, in call order.
  SetLogLevel(LOG_LEVEL_INFO);
  wxLogError("Loading game from file '%s' failed!", "x.brd");
  wxLogWarning("warning %d", 2);
  wxLogMessage("plain");
  wxLogInfo("info");
  auto lines = log.GetLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].level, LOG_LEVEL_ERROR);
  EXPECT_EQ(lines[0].text, "Loading game from file 'x.brd' failed!");
  EXPECT_EQ(lines[1].level, LOG_LEVEL_WARNING);
  EXPECT_EQ(lines[2].level, LOG_LEVEL_MESSAGE);
  EXPECT_EQ(lines[3].level, LOG_LEVEL_INFO);
  EXPECT_TRUE(log.Has("warning 2", LOG_LEVEL_WARNING));
  EXPECT_FALSE(log.Has("warning 2", LOG_LEVEL_ERROR));
}

TEST(Log, LevelFiltersAndIsRestored)
{
  int before = GetLogLevel();
  {
    TLogCapture log;
    // At the default level warnings pass, while plain messages and info lines are dropped.
    SetLogLevel(DEFAULT_LOG_LEVEL);
    wxLogWarning("kept");
    wxLogMessage("dropped");
    wxLogInfo("dropped too");
    EXPECT_EQ(log.GetTexts(), std::vector<std::string>{"kept"});
  }
  EXPECT_EQ(GetLogLevel(), before);
}

TEST(Log, WorkerThreadMessagesArriveAfterFlush)
{
  TLogCapture log;
  // The worker's text includes UTF-8 bytes passed through wxString::FromUTF8, and the capture must
  // hold the same bytes.
  std::thread worker([] { wxLogWarning("from worker %s", wxString::FromUTF8("\xc3\xa9")); });
  worker.join();
  EXPECT_TRUE(log.Has("from worker \xc3\xa9"));
}

TEST(LogDeathTest, FatalErrorEndsTheProcess)
{
  EXPECT_EXIT(FatalError("boom"), ::testing::ExitedWithCode(1), "Fatal error: boom");
}
