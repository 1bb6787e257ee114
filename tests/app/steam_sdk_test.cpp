// The Steam connection with the stand-in client library: no library, a
// failing init, an inactive client, and the statistics calls with their
// stores. The stand-in lays the client's tables out on its own, so a call
// through a wrong slot shows as an unexpected call.
#include "app/steam_sdk.h"

#include "platform/log.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <string>

namespace
{

const wxString STAND_IN_FOLDER = BRD_BINARY_DIR "/steam_stand_in";

// Sets the stand-in's mode for the scope.
class TStandInMode
{
public:
  explicit TStandInMode(const char* mode) { setenv("BRD_STEAM_STAND_IN", mode, 1); }
  ~TStandInMode() { unsetenv("BRD_STEAM_STAND_IN"); }
};

// A counter the stand-in exports; the library stays loaded while the
// handle is open.
class TStandInCounters
{
public:
  TStandInCounters()
    : fHandle(dlopen((STAND_IN_FOLDER + "/libsteam_api.so").utf8_str(), RTLD_NOW))
  {
  }
  ~TStandInCounters()
  {
    if (fHandle != nullptr)
      dlclose(fHandle);
  }
  int Get(const char* name) const
  {
    using TCount = int (*)();
    const auto count = reinterpret_cast<TCount>(dlsym(fHandle, name));
    return count != nullptr ? count() : -100;
  }
  std::string Text(const char* name) const
  {
    using TText = const char* (*)();
    const auto text = reinterpret_cast<TText>(dlsym(fHandle, name));
    return text != nullptr ? text() : "(not exported)";
  }
  bool IsOpen() const { return fHandle != nullptr; }

private:
  void* fHandle;
};

} // namespace

TEST(SteamSDK, WithoutTheLibraryNothingIsLoggedAndNothingIsAvailable)
{
  TTempDir empty;
  TLogCapture log;
  SetLogLevel(LOG_LEVEL_INFO);
  {
    TSteamSDK steam(wxString(empty.Path()));
    EXPECT_FALSE(steam.IsInitialized());
    EXPECT_EQ(steam.GetStat("score"), -1);
    EXPECT_FALSE(steam.SetStat("score", 3));
    EXPECT_FALSE(steam.ResetAllStats(true));
    EXPECT_FALSE(steam.GetAchievement("FIRST_STEP"));
    EXPECT_FALSE(steam.SetAchievement("FIRST_STEP"));
    EXPECT_FALSE(steam.ClearAchievement("FIRST_STEP"));
  }
  SetLogLevel(DEFAULT_LOG_LEVEL);
  EXPECT_TRUE(log.GetTexts().empty()) << testing::PrintToString(log.GetTexts());
}

TEST(SteamSDK, AFileThatIsNoLibraryIsAnError)
{
  TTempDir folder;
  const std::string path = folder.File("libsteam_api.so");
  WriteFileBytes(path, "not a library");
  TLogCapture log;
  TSteamSDK steam(wxString(folder.Path()));
  EXPECT_FALSE(steam.IsInitialized());
  EXPECT_TRUE(log.Has("Unable to load dll: " + path, LOG_LEVEL_ERROR))
      << testing::PrintToString(log.GetTexts());
}

TEST(SteamSDK, FailedInitAndInactiveClientAreReported)
{
  TStandInCounters counters;
  ASSERT_TRUE(counters.IsOpen()) << dlerror();
  SetLogLevel(LOG_LEVEL_INFO);
  struct TCase
  {
    const char* mode;
    std::string message;
    int level;
  };
  for (const TCase& c : {TCase{"init", "Failed to initialize Steam API.", LOG_LEVEL_WARNING},
                         TCase{"noclient", "Steam client not active.", LOG_LEVEL_INFO}})
  {
    TStandInMode mode(c.mode);
    TLogCapture log;
    const int shutdowns = counters.Get("StandInShutdownCount");
    {
      TSteamSDK steam(STAND_IN_FOLDER);
      EXPECT_FALSE(steam.IsInitialized()) << c.mode;
      EXPECT_EQ(steam.GetStat("score"), -1) << c.mode;
    }
    EXPECT_TRUE(log.Has("Loaded steam library.", LOG_LEVEL_INFO)) << c.mode;
    EXPECT_TRUE(log.Has(c.message, c.level)) << c.mode << testing::PrintToString(log.GetTexts());
    // The shutdown runs whenever the library exports it, a failed init too.
    EXPECT_EQ(counters.Get("StandInShutdownCount"), shutdowns + 1) << c.mode;
  }
  SetLogLevel(DEFAULT_LOG_LEVEL);
}

// Every call goes to its own slot of the statistics interface: a slot out of
// place lands on a function the player never calls, which answers false.
TEST(SteamSDK, ChangesAreStoredOnlyAfterTheyWereMade)
{
  TStandInCounters counters;
  ASSERT_TRUE(counters.IsOpen()) << dlerror();
  TSteamSDK steam(STAND_IN_FOLDER);
  ASSERT_TRUE(steam.IsInitialized());
  const int stores = counters.Get("StandInStoreCount");

  EXPECT_EQ(steam.GetStat("unknown"), -1);
  EXPECT_FALSE(steam.SetStat("unknown", 5));
  EXPECT_FALSE(steam.SetAchievement("UNKNOWN"));
  EXPECT_EQ(counters.Get("StandInStoreCount"), stores);

  EXPECT_TRUE(steam.SetStat("score", 12));
  EXPECT_EQ(steam.GetStat("score"), 12);
  EXPECT_TRUE(steam.SetAchievement("FIRST_STEP"));
  EXPECT_TRUE(steam.GetAchievement("FIRST_STEP"));
  EXPECT_TRUE(steam.ClearAchievement("FIRST_STEP"));
  EXPECT_FALSE(steam.GetAchievement("FIRST_STEP"));
  EXPECT_TRUE(steam.SetAchievement("FIRST_STEP"));
  EXPECT_TRUE(steam.ResetAllStats(false));
  EXPECT_EQ(steam.GetStat("score"), 0);
  EXPECT_TRUE(steam.GetAchievement("FIRST_STEP"));
  EXPECT_TRUE(steam.ResetAllStats(true));
  EXPECT_FALSE(steam.GetAchievement("FIRST_STEP"));
  EXPECT_EQ(counters.Get("StandInStoreCount"), stores + 6);
  EXPECT_EQ(counters.Text("StandInUnexpectedCall"), "");
}
