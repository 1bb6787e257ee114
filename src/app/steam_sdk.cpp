// Connecting to the Steam client library and the statistics calls. Every
// successful change is stored at once.
#include "app/steam_sdk.h"

#include "platform/user_folders.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace
{

constexpr const char* USER_STATS_VERSION = "STEAMUSERSTATS_INTERFACE_VERSION010";

} // namespace

// The client library's objects are reached only through their tables; their
// classes are the library's own, with run-time type information of their
// own or none, which the undefined-behaviour sanitizer's dynamic-type check
// cannot follow. The functions that call into them are left out of it.
#define BRD_CALLS_CLIENT_LIBRARY __attribute__((no_sanitize("vptr")))

BRD_CALLS_CLIENT_LIBRARY TSteamSDK::TSteamSDK(const wxString& folder)
{
  const wxString libraryName = wxDynamicLibrary::CanonicalizeName(wxGetTranslation("steam_api"));
  wxFileName file(folder.empty() ? GetExecutableFolder() : folder, libraryName);
  file.MakeAbsolute();
  const wxString path = file.GetFullPath();
  if (!file.FileExists())
    return;
  fLibrary = std::make_unique<wxDynamicLibrary>();
  {
    // wxDynamicLibrary reports its own failure too; the player's message is
    // the one that counts.
    wxLogNull quiet;
    fLibrary->Load(path, wxDL_NOW | wxDL_QUIET);
  }
  if (!fLibrary->IsLoaded())
  {
    fLibrary.reset();
    wxLogError("Unable to load dll: %s", path);
    return;
  }
  wxLogInfo("Loaded steam library.");

  using TInitFunction = bool (*)();
  const auto init = reinterpret_cast<TInitFunction>(fLibrary->GetSymbol("SteamAPI_Init", nullptr));
  fShutdown = reinterpret_cast<TShutdownFunction>(fLibrary->GetSymbol("SteamAPI_Shutdown", nullptr));
  if (init == nullptr)
  {
    wxLogError("SteamAPI_Init not found in: %s", path);
    return;
  }
  if (!init())
  {
    wxLogWarning("Failed to initialize Steam API.");
    return;
  }
  fSteamClient = reinterpret_cast<TSteamClientFunction>(fLibrary->GetSymbol("SteamClient", nullptr));
  if (fSteamClient == nullptr)
  {
    wxLogError("SteamClient not found in: %s", path);
    return;
  }
  fClient = fSteamClient();
  if (fClient == nullptr)
  {
    wxLogInfo("Steam client not active.");
    return;
  }
  fGetPipe = reinterpret_cast<THandleFunction>(fLibrary->GetSymbol("SteamAPI_GetHSteamPipe", nullptr));
  fGetUser = reinterpret_cast<THandleFunction>(fLibrary->GetSymbol("SteamAPI_GetHSteamUser", nullptr));
  fPipe = fGetPipe != nullptr ? fGetPipe() : 0;
  fUser = fGetUser != nullptr ? fGetUser() : 0;
  if (fPipe != 0 && fUser != 0)
    fUserStats = fClient->GetISteamUserStats(fUser, fPipe, USER_STATS_VERSION);
  else
    wxLogInfo("Steam: No connection possible");
}

TSteamSDK::~TSteamSDK()
{
  if (fShutdown != nullptr)
    fShutdown();
  fUserStats = nullptr;
  fClient = nullptr;
  fLibrary.reset();
}

BRD_CALLS_CLIENT_LIBRARY int TSteamSDK::GetStat(const wxString& name)
{
  int32_t value = 0;
  if (fUserStats == nullptr || !fUserStats->GetStat(name.utf8_str(), &value))
    return -1;
  return value;
}

BRD_CALLS_CLIENT_LIBRARY bool TSteamSDK::SetStat(const wxString& name, int value)
{
  if (fUserStats == nullptr || !fUserStats->SetStat(name.utf8_str(), int32_t(value)))
    return false;
  return fUserStats->StoreStats();
}

BRD_CALLS_CLIENT_LIBRARY bool TSteamSDK::ResetAllStats(bool achievementsToo)
{
  if (fUserStats == nullptr || !fUserStats->ResetAllStats(achievementsToo))
    return false;
  return fUserStats->StoreStats();
}

BRD_CALLS_CLIENT_LIBRARY bool TSteamSDK::GetAchievement(const wxString& name)
{
  bool achieved = false;
  if (fUserStats == nullptr || !fUserStats->GetAchievement(name.utf8_str(), &achieved))
    return false;
  return achieved;
}

BRD_CALLS_CLIENT_LIBRARY bool TSteamSDK::SetAchievement(const wxString& name)
{
  if (fUserStats == nullptr || !fUserStats->SetAchievement(name.utf8_str()))
    return false;
  return fUserStats->StoreStats();
}

BRD_CALLS_CLIENT_LIBRARY bool TSteamSDK::ClearAchievement(const wxString& name)
{
  if (fUserStats == nullptr || !fUserStats->ClearAchievement(name.utf8_str()))
    return false;
  return fUserStats->StoreStats();
}

#undef BRD_CALLS_CLIENT_LIBRARY
