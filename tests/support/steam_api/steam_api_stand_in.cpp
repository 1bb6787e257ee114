// A stand-in for the Steam client library, built as "libsteam_api.so" for
// the tests of the Steam connection. It exports the entry points the player
// looks up and an in-memory user-statistics interface with one statistic
// ("score") and one achievement ("FIRST_STEP"). The environment variable
// BRD_STEAM_STAND_IN chooses a failure: "init" (SteamAPI_Init fails) or
// "noclient" (SteamClient gives null). StandInStoreCount and
// StandInShutdownCount let a test see what the player called.
//
// The two interfaces are laid out here on their own, not from the player's
// declarations, so that a slot the player gets wrong fails a test: each
// object starts with a pointer to a table of functions in the slot order
// the client library publishes (this platform's C++ ABI gives every virtual
// function a slot in the order of declaration, an overload in the order of
// its declarations too), and each function receives the object as its
// first argument. Every slot is a function of its own; a slot the player
// has no business calling reports itself on stderr, is remembered for
// StandInUnexpectedCall and answers 0 (false, null), as do the slots past
// the ones listed, up to the table's end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace
{

using TSlot = void (*)();

constexpr int SLOT_COUNT = 40;

template <class TFunction> TSlot AsSlot(TFunction function)
{
  return reinterpret_cast<TSlot>(function);
}

// An interface object as the player sees it: the table pointer first.
struct TInterfaceObject
{
  const TSlot* table;
};

// The user-statistics interface "STEAMUSERSTATS_INTERFACE_VERSION010", as
// published, up to the first slots past the ones the player calls.
const char* const USER_STATS_SLOTS[] = {
    "RequestCurrentStats",
    "GetStat(const char*, int32*)",
    "GetStat(const char*, float*)",
    "SetStat(const char*, int32)",
    "SetStat(const char*, float)",
    "UpdateAvgRateStat",
    "GetAchievement",
    "SetAchievement",
    "ClearAchievement",
    "GetAchievementAndUnlockTime",
    "StoreStats",
    "GetAchievementIcon",
    "GetAchievementDisplayAttribute",
    "IndicateAchievementProgress",
    "RequestUserStats",
    "GetUserStat(CSteamID, const char*, int32*)",
    "GetUserStat(CSteamID, const char*, float*)",
    "GetUserAchievement",
    "GetUserAchievementAndUnlockTime",
    "ResetAllStats",
    "FindOrCreateLeaderboard",
    "FindLeaderboard",
};
constexpr int USER_STATS_GET_STAT_INT = 1;
constexpr int USER_STATS_SET_STAT_INT = 3;
constexpr int USER_STATS_GET_ACHIEVEMENT = 6;
constexpr int USER_STATS_SET_ACHIEVEMENT = 7;
constexpr int USER_STATS_CLEAR_ACHIEVEMENT = 8;
constexpr int USER_STATS_STORE_STATS = 10;
constexpr int USER_STATS_RESET_ALL_STATS = 19;

// The client interface that SteamClient returns, up to the one slot the
// player calls.
const char* const CLIENT_SLOTS[] = {
    "CreateSteamPipe",
    "BReleaseSteamPipe",
    "ConnectToGlobalUser",
    "CreateLocalUser",
    "ReleaseUser",
    "GetISteamUser",
    "GetISteamGameServer",
    "SetLocalIPBinding",
    "GetISteamFriends",
    "GetISteamUtils",
    "GetISteamMatchmaking",
    "GetISteamMatchmakingServers",
    "GetISteamGenericInterface",
    "GetISteamUserStats",
};
constexpr int CLIENT_GET_USER_STATS = 13;

int gStores = 0;
int gShutdowns = 0;
// The first call of a slot the player should not have called; empty while
// there was none.
std::string gUnexpectedCall;

bool Mode(const char* mode)
{
  const char* value = std::getenv("BRD_STEAM_STAND_IN");
  return value != nullptr && std::strcmp(value, mode) == 0;
}

template <size_t N> void ReportUnexpected(const char* interfaceName, const char* const (&names)[N], int slot)
{
  const std::string call = std::string(interfaceName) + " slot " + std::to_string(slot) + " (" +
                           (size_t(slot) < N ? names[slot] : "a later slot") + ")";
  std::fprintf(stderr, "Steam stand-in: unexpected call of %s\n", call.c_str());
  std::fflush(stderr);
  if (gUnexpectedCall.empty())
    gUnexpectedCall = call;
}

// The function of a slot the player should not call, one per index.
template <int Slot> struct TUnexpectedUserStats
{
  static uint64_t Call(void*)
  {
    ReportUnexpected("ISteamUserStats", USER_STATS_SLOTS, Slot);
    return 0;
  }
};

template <int Slot> struct TUnexpectedClient
{
  static uint64_t Call(void*)
  {
    ReportUnexpected("ISteamClient", CLIENT_SLOTS, Slot);
    return 0;
  }
};

template <template <int> class TUnexpected, int... Slots>
void FillUnexpected(TSlot* table, std::integer_sequence<int, Slots...>)
{
  ((table[Slots] = AsSlot(&TUnexpected<Slots>::Call)), ...);
}

// ---- The user statistics ----

std::map<std::string, int32_t> gStats{{"score", 0}};
std::map<std::string, bool> gAchievements{{"FIRST_STEP", false}};

bool GetStatInt(void*, const char* name, int32_t* data)
{
  const auto found = gStats.find(name);
  if (found == gStats.end())
    return false;
  *data = found->second;
  return true;
}

bool SetStatInt(void*, const char* name, int32_t data)
{
  const auto found = gStats.find(name);
  if (found == gStats.end())
    return false;
  found->second = data;
  return true;
}

bool GetAchievement(void*, const char* name, bool* achieved)
{
  const auto found = gAchievements.find(name);
  if (found == gAchievements.end())
    return false;
  *achieved = found->second;
  return true;
}

bool MarkAchievement(const char* name, bool achieved)
{
  const auto found = gAchievements.find(name);
  if (found == gAchievements.end())
    return false;
  found->second = achieved;
  return true;
}

bool SetAchievement(void*, const char* name)
{
  return MarkAchievement(name, true);
}

bool ClearAchievement(void*, const char* name)
{
  return MarkAchievement(name, false);
}

bool StoreStats(void*)
{
  ++gStores;
  return true;
}

bool ResetAllStats(void*, bool achievementsToo)
{
  for (auto& stat : gStats)
    stat.second = 0;
  if (achievementsToo)
    for (auto& achievement : gAchievements)
      achievement.second = false;
  return true;
}

const TSlot* UserStatsTable()
{
  static TSlot slots[SLOT_COUNT];
  FillUnexpected<TUnexpectedUserStats>(slots, std::make_integer_sequence<int, SLOT_COUNT>());
  slots[USER_STATS_GET_STAT_INT] = AsSlot(&GetStatInt);
  slots[USER_STATS_SET_STAT_INT] = AsSlot(&SetStatInt);
  slots[USER_STATS_GET_ACHIEVEMENT] = AsSlot(&GetAchievement);
  slots[USER_STATS_SET_ACHIEVEMENT] = AsSlot(&SetAchievement);
  slots[USER_STATS_CLEAR_ACHIEVEMENT] = AsSlot(&ClearAchievement);
  slots[USER_STATS_STORE_STATS] = AsSlot(&StoreStats);
  slots[USER_STATS_RESET_ALL_STATS] = AsSlot(&ResetAllStats);
  return slots;
}

const TInterfaceObject gUserStats{UserStatsTable()};

// ---- The client ----

const void* GetUserStats(void*, int user, int pipe, const char* version)
{
  if (user != 2 || pipe != 1 || std::strcmp(version, "STEAMUSERSTATS_INTERFACE_VERSION010") != 0)
    return nullptr;
  return &gUserStats;
}

const TSlot* ClientTable()
{
  static TSlot slots[SLOT_COUNT];
  FillUnexpected<TUnexpectedClient>(slots, std::make_integer_sequence<int, SLOT_COUNT>());
  slots[CLIENT_GET_USER_STATS] = AsSlot(&GetUserStats);
  return slots;
}

const TInterfaceObject gClient{ClientTable()};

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

  __attribute__((visibility("default"))) const void* SteamClient()
  {
    return Mode("noclient") ? nullptr : &gClient;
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

  // The first slot called that the player should not have called ("" while
  // there was none), for example "ISteamUserStats slot 21 (FindLeaderboard)".
  __attribute__((visibility("default"))) const char* StandInUnexpectedCall()
  {
    return gUnexpectedCall.c_str();
  }
}
