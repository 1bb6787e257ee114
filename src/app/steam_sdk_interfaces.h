// The interfaces of the Steam client library that the player calls through
// their virtual tables (TSteamSDK), kept apart from the connection itself.
#pragma once

#include <cstdint>

// The client library's interfaces as far as the player calls them. Each
// class declares its virtual functions in the order of the published table,
// up to the last one the player calls: this platform's C++ ABI gives the
// virtual functions their slots in the order of their declaration, an
// overload in the order of its own declarations too (GetStat for int32 at
// slot 1 and for float at slot 2). The entries the player does not call
// only keep the later ones in place; the client's own types are given as
// the plain types of the same size (a user id and a call handle as 64-bit
// ints).

// The user-statistics interface "STEAMUSERSTATS_INTERFACE_VERSION010".
class ISteamUserStats
{
public:
  virtual bool RequestCurrentStats() = 0;
  virtual bool GetStat(const char* name, int32_t* data) = 0;
  virtual bool GetStat(const char* name, float* data) = 0;
  virtual bool SetStat(const char* name, int32_t data) = 0;
  virtual bool SetStat(const char* name, float data) = 0;
  virtual bool UpdateAvgRateStat(const char* name, float countThisSession, double sessionLength) = 0;
  virtual bool GetAchievement(const char* name, bool* achieved) = 0;
  virtual bool SetAchievement(const char* name) = 0;
  virtual bool ClearAchievement(const char* name) = 0;
  virtual bool GetAchievementAndUnlockTime(const char* name, bool* achieved, uint32_t* unlockTime) = 0;
  virtual bool StoreStats() = 0;
  virtual int GetAchievementIcon(const char* name) = 0;
  virtual const char* GetAchievementDisplayAttribute(const char* name, const char* key) = 0;
  virtual bool IndicateAchievementProgress(const char* name, uint32_t current, uint32_t max) = 0;
  virtual uint64_t RequestUserStats(uint64_t user) = 0;
  virtual bool GetUserStat(uint64_t user, const char* name, int32_t* data) = 0;
  virtual bool GetUserStat(uint64_t user, const char* name, float* data) = 0;
  virtual bool GetUserAchievement(uint64_t user, const char* name, bool* achieved) = 0;
  virtual bool GetUserAchievementAndUnlockTime(uint64_t user, const char* name, bool* achieved,
                                               uint32_t* unlockTime) = 0;
  virtual bool ResetAllStats(bool achievementsToo) = 0;

protected:
  ~ISteamUserStats() = default;
};

// The client interface that SteamClient returns.
class ISteamClient
{
public:
  virtual int CreateSteamPipe() = 0;
  virtual bool BReleaseSteamPipe(int pipe) = 0;
  virtual int ConnectToGlobalUser(int pipe) = 0;
  virtual int CreateLocalUser(int* pipe, int accountType) = 0;
  virtual void ReleaseUser(int pipe, int user) = 0;
  virtual void* GetISteamUser(int user, int pipe, const char* version) = 0;
  virtual void* GetISteamGameServer(int user, int pipe, const char* version) = 0;
  virtual void SetLocalIPBinding(uint32_t ip, uint16_t port) = 0;
  virtual void* GetISteamFriends(int user, int pipe, const char* version) = 0;
  virtual void* GetISteamUtils(int pipe, const char* version) = 0;
  virtual void* GetISteamMatchmaking(int user, int pipe, const char* version) = 0;
  virtual void* GetISteamMatchmakingServers(int user, int pipe, const char* version) = 0;
  virtual void* GetISteamGenericInterface(int user, int pipe, const char* version) = 0;
  virtual ISteamUserStats* GetISteamUserStats(int user, int pipe, const char* version) = 0;

protected:
  ~ISteamClient() = default;
};
