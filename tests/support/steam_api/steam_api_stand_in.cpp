// A stand-in for the Steam client library, built as "libsteam_api.so" for
// the tests of the Steam connection. It exports the entry points the player
// looks up and an in-memory user-statistics interface with one statistic
// ("score") and one achievement ("FIRST_STEP"). The environment variable
// BRD_STEAM_STAND_IN chooses a failure: "init" (SteamAPI_Init fails) or
// "noclient" (SteamClient gives null). StandInStoreCount and
// StandInShutdownCount let a test see what the player called.
#include "app/steam_sdk_interfaces.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace
{

int gStores = 0;
int gShutdowns = 0;

bool Mode(const char* mode)
{
  const char* value = std::getenv("BRD_STEAM_STAND_IN");
  return value != nullptr && std::strcmp(value, mode) == 0;
}

class TStandInStats final : public ISteamUserStats
{
public:
  bool RequestCurrentStats() override { return true; }
  bool GetStat(const char* name, int32_t* data) override
  {
    const auto found = fStats.find(name);
    if (found == fStats.end())
      return false;
    *data = found->second;
    return true;
  }
  bool GetStat(const char*, float*) override { return false; }
  bool SetStat(const char* name, int32_t data) override
  {
    const auto found = fStats.find(name);
    if (found == fStats.end())
      return false;
    found->second = data;
    return true;
  }
  bool SetStat(const char*, float) override { return false; }
  bool UpdateAvgRateStat(const char*, float, double) override { return false; }
  bool GetAchievement(const char* name, bool* achieved) override
  {
    const auto found = fAchievements.find(name);
    if (found == fAchievements.end())
      return false;
    *achieved = found->second;
    return true;
  }
  bool SetAchievement(const char* name) override { return Mark(name, true); }
  bool ClearAchievement(const char* name) override { return Mark(name, false); }
  bool GetAchievementAndUnlockTime(const char*, bool*, uint32_t*) override { return false; }
  bool StoreStats() override
  {
    ++gStores;
    return true;
  }
  int GetAchievementIcon(const char*) override { return 0; }
  const char* GetAchievementDisplayAttribute(const char*, const char*) override { return ""; }
  bool IndicateAchievementProgress(const char*, uint32_t, uint32_t) override { return false; }
  uint32_t GetNumAchievements() override { return uint32_t(fAchievements.size()); }
  const char* GetAchievementName(uint32_t) override { return ""; }
  uint64_t RequestUserStats(uint64_t) override { return 0; }
  bool GetUserStat(uint64_t, const char*, int32_t*) override { return false; }
  bool GetUserStat(uint64_t, const char*, float*) override { return false; }
  bool GetUserAchievement(uint64_t, const char*, bool*) override { return false; }
  bool GetUserAchievementAndUnlockTime(uint64_t, const char*, bool*, uint32_t*) override { return false; }
  bool ResetAllStats(bool achievementsToo) override
  {
    for (auto& stat : fStats)
      stat.second = 0;
    if (achievementsToo)
      for (auto& achievement : fAchievements)
        achievement.second = false;
    return true;
  }

private:
  bool Mark(const char* name, bool achieved)
  {
    const auto found = fAchievements.find(name);
    if (found == fAchievements.end())
      return false;
    found->second = achieved;
    return true;
  }

  std::map<std::string, int32_t> fStats{{"score", 0}};
  std::map<std::string, bool> fAchievements{{"FIRST_STEP", false}};
};

class TStandInClient final : public ISteamClient
{
public:
  int CreateSteamPipe() override { return 0; }
  bool BReleaseSteamPipe(int) override { return false; }
  int ConnectToGlobalUser(int) override { return 0; }
  int CreateLocalUser(int*, int) override { return 0; }
  void ReleaseUser(int, int) override {}
  void* GetISteamUser(int, int, const char*) override { return nullptr; }
  void* GetISteamGameServer(int, int, const char*) override { return nullptr; }
  void SetLocalIPBinding(uint32_t, uint16_t) override {}
  void* GetISteamFriends(int, int, const char*) override { return nullptr; }
  void* GetISteamUtils(int, const char*) override { return nullptr; }
  void* GetISteamMatchmaking(int, int, const char*) override { return nullptr; }
  void* GetISteamMatchmakingServers(int, int, const char*) override { return nullptr; }
  void* GetISteamGenericInterface(int, int, const char*) override { return nullptr; }
  ISteamUserStats* GetISteamUserStats(int user, int pipe, const char* version) override
  {
    if (user != 2 || pipe != 1 || std::strcmp(version, "STEAMUSERSTATS_INTERFACE_VERSION010") != 0)
      return nullptr;
    return &fStats;
  }

private:
  TStandInStats fStats;
};

} // namespace

extern "C"
{

  __attribute__((visibility("default"))) bool SteamAPI_Init()
  {
    return !Mode("init");
  }

  __attribute__((visibility("default"))) void SteamAPI_Shutdown()
  {
    ++gShutdowns;
  }

  __attribute__((visibility("default"))) ISteamClient* SteamClient()
  {
    static TStandInClient client;
    return Mode("noclient") ? nullptr : &client;
  }

  __attribute__((visibility("default"))) int SteamAPI_GetHSteamPipe()
  {
    return 1;
  }

  __attribute__((visibility("default"))) int SteamAPI_GetHSteamUser()
  {
    return 2;
  }

  __attribute__((visibility("default"))) int StandInStoreCount()
  {
    return gStores;
  }

  __attribute__((visibility("default"))) int StandInShutdownCount()
  {
    return gShutdowns;
  }
}
