#include "app/game_control.h"

#include "data/brindlemar_game.h"
#include "data/current_language.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/xml/project_file_parser.h"
#include "files/composed_file.h"
#include "files/container_passwords.h"
#include "files/container_registry.h"
#include "graphics/graphics_interface.h"
#include "mmedialib/sound_interface.h"
#include "platform/user_folders.h"

#include <wx/log.h>

namespace
{

// The first row of Loadings as the loading-screen description.
TLoadingScreenInfo MakeLoadingScreenInfo(const TBrindlemarObject& loading)
{
  TLoadingScreenInfo info;
  info.background = loading.GetSprite(LoadingBackground);
  info.bar = loading.GetSprite(LoadingBar);
  info.barOffsetX = info.bar.GetPosition().x;
  info.barOffsetY = info.bar.GetPosition().y;
  info.growMode = !loading.GetBool(LoadingBarShrinks);
  info.sound = loading.GetPath(LoadingSound);
  return info;
}

} // namespace

TGameControl::TGameControl()
{
  fGameData = new TBrindlemarGame();
}

TGameControl::~TGameControl()
{
  ClosePartContainers();
  delete fGameData;
}

TBrindlemarGame* TGameControl::ReleaseGameData()
{
  TBrindlemarGame* data = fGameData;
  fGameData = nullptr;
  return data;
}

bool TGameControl::OpenGameData(wxString& path, wxString& password, bool perUser)
{
  fDataFileName = wxFileName(path);
  if (!fDataFileName.IsAbsolute())
    fDataFileName = wxFileName(GetExecutableFolder() + "/" + path);
  if (fDataFileName.GetFullPath().empty() ||
      (fDataFileName.GetName().empty() && fDataFileName.GetExt().empty()))
    return false;
  password = "";
  const wxString extension = fDataFileName.GetExt().Lower();
  if (extension == "brd" || extension == "exe")
  {
    password = DeriveMainContainerPassword(fGameIdentifier);
    if (!OpenMainContainer(fDataFileName, password))
      return false;
    const int entries = GetMainContainer()->GetEntryCount();
    path = fDataFileName.GetFullPath() + wxString::Format("#v#-01#%05d#", entries > 0 ? entries - 1 : 0);
  }
  else if (extension == "bmd")
    path = fDataFileName.GetFullPath();
  if (!fDataFileName.FileExists())
    return false;
  if (!fGameData->Load(wxFileName(path), password, false, eLoadScopeStart, nullptr, nullptr))
    return false;

  const TBrindlemarObject game = fGameData->GetGameObject();
  TLoadingScreenInfo loadingInfo;
  if (!game.IsInvalid())
  {
    fPerUser = perUser;
    const wxString company = game.GetString(GameCompanyFolder);
    const wxString folder = game.GetString(GameFolder);
    if (!folder.empty())
    {
      fSavegameFolder = GetUserLocalDataFolder();
      if (!company.empty())
        fSavegameFolder += "/" + company;
      fSavegameFolder += "/" + folder + "/Savegames";
    }
    else
      fSavegameFolder = fDataFileName.GetPath() + "/Savegames";
    TBrindlemarObjectList loadings;
    if (fGameData->GetObjects(eLoadings, loadings, false) && loadings.size() > 0)
      loadingInfo = MakeLoadingScreenInfo(loadings[0]);
  }
  SetLoadingDescription(loadingInfo);
  OpenPartContainers(DerivePartContainerPassword(fGameIdentifier), game.GetInt(GameContainerOSize),
                     game.GetPath(GameContainerOPath).GetFullPath(), game.GetInt(GameContainerSCount),
                     game.GetPath(GameContainerSPath).GetFullPath(), game.GetInt(GameContainerCCount),
                     game.GetPath(GameContainerCPath).GetFullPath(), game.GetInt(GameContainerICount),
                     game.GetPath(GameContainerIPath).GetFullPath(), game.GetInt(GameMoviePartCount),
                     game.GetPath(GameMoviePartPath).GetFullPath());
  return true;
}

bool TGameControl::LoadGame(const wxString& path, const wxString& password, const wxString& language)
{
  const TBrindlemarObject game = fGameData->GetGameObject();
  if (TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer(); renderer != nullptr)
  {
    renderer->SetTextureFilters(game.GetInt(GameMinFilter), game.GetInt(GameMagFilter));
    renderer->PreallocateTextures(game.GetInt(GamePreallocatedTextures));
  }
  const TPoint size = game.GetPoint(GameSize);
  fGameWidth = size.x;
  fGameHeight = size.y;
  Reset(fGameWidth, fGameHeight);
  if (TLoadingControl* loading = GetLoadingControl(); loading != nullptr)
    loading->Reset(fGameWidth, fGameHeight);
  SetupLoadingScreen();

  // The data file's folder becomes the current directory, so that the
  // game's relative paths name its files.
  if (!fGameData->LoadGame(wxFileName(path), password, eLoadScopeRest, true, this))
  {
    wxLogError("Error loading game data from file '%s'", fDataFileName.GetFullPath());
    return false;
  }
  if (TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer(); renderer != nullptr)
    renderer->SetSpriteCacheSize(game.GetInt(GameSpriteCacheSize));

  wxString languageName = language;
  if (languageName.empty())
    languageName = game.GetLink(GameCurrentLanguage).GetName();
  TBrindlemarObjectList languages;
  if (fGameData->GetObjects(eLanguages, languages, false) && languages.size() > 0)
  {
    const TBrindlemarObject* chosen = &languages[0];
    for (size_t i = 0; i < languages.size(); ++i)
      if (languages[i].GetName() == languageName)
      {
        chosen = &languages[i];
        break;
      }
    SetCurrentLanguage(*chosen);
  }

  fScrollSpeed = float(game.GetInt(GameScrollSpeed)) / 1000.0f;
  // Loading has ended. The running game (scene, characters, interfaces,
  // fonts, key bindings, definition scripts) is set up here once it is
  // there, and the loading control is deleted when the scene replaces it;
  // until then the finished loading screen stays on the screen.
  if (TLoadingControl* loading = GetLoadingControl(); loading != nullptr)
    loading->StopSound(GetSound());
  return true;
}

void TGameControl::OnKey(int, int, int)
{
  // Key bindings, the console and the cutscene skip come with the game
  // control's input handling.
}

void TGameControl::OnKeyUp(int unicode, int symbol, int modifiers)
{
  if (unicode != 0)
    unicode += 10000;
  if (symbol != 0)
    symbol += 10000;
  OnKey(unicode, symbol, modifiers);
}

void TGameControl::EnterStartScene()
{
  if (GetSound() != nullptr)
    GetSound()->StopAll();
}

void TGameControl::RunStartAction()
{
}

void TGameControl::Update()
{
  EdgeScroll();
  if (GetSound() != nullptr)
    GetSound()->Update();
  if (TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer(); renderer != nullptr)
    renderer->TrimSpriteCache();
}
