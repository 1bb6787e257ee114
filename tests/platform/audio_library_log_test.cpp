// The audio library's terminal output is quieted only where the user has
// not chosen a log level.
#include "platform/audio_library_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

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
