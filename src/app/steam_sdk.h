// The connection to the Steam client library, loaded at run time from the
// executable's folder ("libsteam_api.so", by its absolute path: never the
// working folder or the library search path), for the integer statistics and
// achievements of the signed-in user. Without the library, a running client
// or the statistics interface, every call answers "not available" (-1 or
// false) and the game runs unchanged. The master control owns the one
// instance.
#pragma once

#include "app/steam_sdk_interfaces.h"

#include <wx/dynlib.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>

class TSteamSDK
{
public:
  // Connects through the library in the folder (the executable's folder by
  // default). Never fails: a missing file is silent, the other failures are
  // logged.
  explicit TSteamSDK(const wxString& folder = wxString());
  virtual ~TSteamSDK();
  TSteamSDK(const TSteamSDK&) = delete;
  TSteamSDK& operator=(const TSteamSDK&) = delete;

  // True when the statistics interface was obtained.
  bool IsInitialized() const { return fUserStats != nullptr; }
  // -1 when not initialised or the client does not give the statistic.
  int GetStat(const wxString& name);
  // Sets and then stores; false when not initialised or the set fails (then
  // nothing is stored), else the result of the store.
  bool SetStat(const wxString& name, int value);
  bool ResetAllStats(bool achievementsToo);
  bool GetAchievement(const wxString& name);
  bool SetAchievement(const wxString& name);
  bool ClearAchievement(const wxString& name);

private:
  using TSteamClientFunction = ISteamClient* (*)();
  using TShutdownFunction = void (*)();
  using THandleFunction = int (*)();

  std::unique_ptr<wxDynamicLibrary> fLibrary;
  TSteamClientFunction fSteamClient = nullptr;
  TShutdownFunction fShutdown = nullptr;
  THandleFunction fGetPipe = nullptr;
  THandleFunction fGetUser = nullptr;
  ISteamClient* fClient = nullptr;
  ISteamUserStats* fUserStats = nullptr;
  int fPipe = 0;
  int fUser = 0;
};
