// The audio libraries' terminal output: OpenAL Soft's is quieted only where
// the user has not chosen a log level; ALSA's goes into the log.
#include "platform/audio_library_log.h"

#include "platform/log.h"
#include "support/test_paths.h"
#include "support/test_skip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

TEST(AudioLibraryLog, TheLevelBecomesNoneUnlessTheUserSetOne)
{
  const char* before = std::getenv("ALSOFT_LOGLEVEL");
  const std::optional<std::string> kept =
      before != nullptr ? std::optional<std::string>(before) : std::nullopt;
  const struct
  {
    const char* given; // null: unset
    std::string expected;
  } cases[] = {{nullptr, "0"}, {"3", "3"}, {"", ""}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.given != nullptr ? c.given : "unset");
    if (c.given != nullptr)
      setenv("ALSOFT_LOGLEVEL", c.given, 1);
    else
      unsetenv("ALSOFT_LOGLEVEL");
    QuietAudioLibraryLog();
    const char* now = std::getenv("ALSOFT_LOGLEVEL");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now, c.expected);
  }
  if (kept)
    setenv("ALSOFT_LOGLEVEL", kept->c_str(), 1);
  else
    unsetenv("ALSOFT_LOGLEVEL");
}

// ALSA's library reports a device it cannot open on stderr by itself; here
// its lines go into the log as info lines and stay off the terminal.
TEST(AudioLibraryLog, AlsaMessagesGoToTheLogAtTheLevelInfo)
{
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr)
    BRD_SKIP_TEST("ALSA's library is not installed");
  using TOpen = int (*)(void** pcm, const char* name, int stream, int mode);
  const auto open = reinterpret_cast<TOpen>(dlsym(alsa, "snd_pcm_open"));
  ASSERT_NE(open, nullptr);
  QuietAudioLibraryLog();

  TTempDir temp;
  const std::string errors = temp.File("stderr");
  std::fflush(stderr);
  const int savedStderr = dup(STDERR_FILENO);
  const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(file, STDERR_FILENO);
  std::vector<std::string> lines;
  {
    TLogCapture log;
    SetLogLevel(LOG_LEVEL_INFO);
    void* pcm = nullptr;
    EXPECT_LT(open(&pcm, "brdtest_missing", 0, 0), 0);
    lines = log.GetTexts(LOG_LEVEL_INFO);
  }
  std::fflush(stderr);
  dup2(savedStderr, STDERR_FILENO);
  close(savedStderr);
  close(file);
  dlclose(alsa);

  EXPECT_EQ(ReadFileBytes(errors), "");
  const std::regex expected("ALSA lib [a-z_]+\\.c:[0-9]+:\\([a-z_]+\\) Unknown PCM brdtest_missing");
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [&](const std::string& line) { return std::regex_match(line, expected); }))
      << ::testing::PrintToString(lines);
}
