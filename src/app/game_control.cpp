/*
 * Runs a game: it opens the data file and its part containers, loads the rest of the data, builds
 * characters, interface panels, cursors, fonts and key bindings, and then steps the game once per
 * frame. The instance puts itself in a file-level pointer that GetGameControl returns, and the
 * loaded game object holds the shared state that these methods read and write back: current and
 * scroll character, scroll position, scroll directions and active command. LoadGame expects
 * OpenGameData to have loaded the start scope, then calls InitGame and swaps the loading screen
 * for the scene. Update runs a fixed sequence each frame, from scrolling to the Lua main-loop
 * handler. Changing the current character refreshes the shown panels, ArrangeInterfaces carves the
 * scene's view out of the game size, and UpdateScrolling moves that view toward a target or after
 * the scroll character.
 */
#include "app/game_control.h"

#include "app/cursor_control.h"
#include "data/brindlemar_game.h"
#include "data/current_language.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/xml/project_file_parser.h"
#include "files/composed_file.h"
#include "files/container_passwords.h"
#include "files/container_registry.h"
#include "game/active_animations.h"
#include "game/character.h"
#include "game/running_actions.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_interface.h"
#include "graphics/model_cache.h"
#include "graphics/picture_preload_queue.h"
#include "mmedialib/sound_interface.h"
#include "platform/user_folders.h"
#include "scene/interface.h"
#include "scene/scene_action_area.h"
#include "scene/text.h"
#include "scripting/lua_host.h"

#include <wx/log.h>

#include <algorithm>

namespace
{

// Set by the constructor and cleared by the destructor only while it still points at that
// instance, so the newest control stays reachable through GetGameControl.
TGameControl* gGameControl = nullptr;

// Scroll directions of GameScrollHorizontal and GameScrollVertical.
enum TScrollDirection
{
  // Values stored in the game object's scroll fields; UpdateScrolling keeps a direction across
  // frames until its condition ends.
  SCROLL_NONE = 0,
  SCROLL_LEFT = 1,
  SCROLL_RIGHT = 2,
  SCROLL_UP = 3,
  SCROLL_DOWN = 4,
};

// Placement kinds of interface panels (Interfaces field 314).
enum TPanelPlacement
{
  // The first four take an edge off the scene's remaining view in ArrangeInterfaces; ABSOLUTE and
  // AT_MOUSE lie over the scene without shrinking it.
  PANEL_TOP = 0,
  PANEL_BOTTOM = 1,
  PANEL_LEFT = 2,
  PANEL_RIGHT = 3,
  PANEL_ABSOLUTE = 4,
  PANEL_AT_MOUSE = 5,
};

// A frame longer than this scrolls by one pixel only.
constexpr int LONGEST_SCROLL_FRAME_MS = 500;
// Step sounds are re-balanced at most this often.
constexpr int STEP_SOUND_INTERVAL_MS = 500;
// The sound kind the step sounds play as.
constexpr int STEP_SOUND_KIND = 3;
// Script types (Scripts field 653).
constexpr int SCRIPT_TYPE_DEFINITION = 1;
// Action parts that make a key binding usable while texts run.
constexpr int PART_SKIP_TEXT = 107;
constexpr int PART_FADE_OBJECT_MARKERS = 153;

// The first row of Loadings as the loading-screen description.
TLoadingScreenInfo MakeLoadingScreenInfo(const TBrindlemarObject& loading)
{
  // Grow mode is the inverse of the row's shrink flag, and the bar's offset is the bar sprite's
  // own position.
  TLoadingScreenInfo info;
  info.background = loading.GetSprite(LoadingBackground);
  info.bar = loading.GetSprite(LoadingBar);
  info.barOffsetX = info.bar.GetPosition().x;
  info.barOffsetY = info.bar.GetPosition().y;
  info.growMode = !loading.GetBool(LoadingBarShrinks);
  info.sound = loading.GetPath(LoadingSound);
  return info;
}

// Sets a link field of the game object to the target, or clears it for an
// empty target; notifying.
void SetGameLink(TBrindlemarObject& game, int fieldId, const TBrindlemarObject& target)
{
  if (target.IsInvalid())
    game.ClearLink(fieldId, true);
  else
    game.SetLink(fieldId, target, true);
}

} // namespace

TGameControl* GetGameControl()
{
  return gGameControl;
}

TGameControl::TGameControl()
{
  // The control owns the game data until ReleaseGameData hands it out; the destructor deletes
  // whatever it still holds.
  fGameData = new TBrindlemarGame();
  fEnteredInterfaces = std::make_unique<std::vector<TBrindlemarObject>>();
  gGameControl = this;
}

TGameControl::~TGameControl()
{
  fLoadingSavegame = true;
  ClearRunningAnimations();
  FreeModelCache();
  ClearRunningActions();
  DeleteAllTexts();
  // Characters are owned as raw pointers and deleted here; the three character pointers are nulled
  // afterwards because they point into this list.
  for (TGCharacter* character : fCharacters)
    delete character;
  fCharacters.clear();
  fCurrentCharacter = nullptr;
  fScrollCharacter = nullptr;
  fArrangedCharacter = nullptr;
  fKeyBindings.clear();
  ClosePartContainers();
  fEnteredInterfaces.reset();
  GetShownInterfaces().clear();
  // Panels are stored as TPaintControl pointers but deleted as THInterface, the type
  // CreateInterfaces makes. The shown list holds the same pointers, so it is cleared first.
  for (TPaintControl* panel : GetInterfaces())
    delete static_cast<THInterface*>(panel);
  GetInterfaces().clear();
  DeleteSceneActionAreas();
  SetContentControl(nullptr);
  fScene.LeaveScene();
  delete fGameData;
  fGameData = nullptr;
  if (gGameControl == this)
    gGameControl = nullptr;
}

TBrindlemarGame* TGameControl::ReleaseGameData()
{
  // After release the destructor deletes nothing, and the methods here that check fGameData return
  // early.
  TBrindlemarGame* data = fGameData;
  fGameData = nullptr;
  return data;
}

// ---- Opening and starting a game ----

bool TGameControl::OpenGameData(wxString& path, wxString& password, bool perUser)
{
  // A relative path is taken from the executable's folder; a result with neither name nor
  // extension fails.
  fDataFileName = wxFileName(path);
  if (!fDataFileName.IsAbsolute())
    fDataFileName = wxFileName(GetExecutableFolder() + "/" + path);
  if (fDataFileName.GetFullPath().empty() ||
      (fDataFileName.GetName().empty() && fDataFileName.GetExt().empty()))
    return false;
  password = "";
  const wxString extension = fDataFileName.GetExt().Lower();
  // For brd or exe the path is rewritten to point inside the opened container: the full path,
  // "#v#-01#" and the last entry index in five digits. E.g. 12 entries give "...#v#-01#00011#";
  // with no entries the index is 0.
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
  // Any other extension keeps the path as passed, with an empty password. The existence check is
  // on the resolved data file, not on the rewritten path.
  if (!fDataFileName.FileExists())
    return false;
  // Only the start scope is loaded here; LoadGame loads the rest.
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
      // E.g. company C and folder F give <user local data>/C/F/Savegames. Without a folder, the
      // savegames sit next to the data file.
      fSavegameFolder = GetUserLocalDataFolder();
      if (!company.empty())
        fSavegameFolder += "/" + company;
      fSavegameFolder += "/" + folder + "/Savegames";
    }
    else
      fSavegameFolder = fDataFileName.GetPath() + "/Savegames";
    TBrindlemarObjectList loadings;
    // Only the first Loadings row describes the loading screen; with none, the default description
    // is used.
    if (fGameData->GetObjects(eLoadings, loadings, false) && loadings.size() > 0)
      loadingInfo = MakeLoadingScreenInfo(loadings[0]);
  }
  // This is set even for an invalid game object, so any earlier description is replaced.
  SetLoadingDescription(loadingInfo);
  // The count and path of each kind of part container come from the game object. The password is
  // derived from the game identifier, as it is for the main container.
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
  // Texture filters and preallocation are set before the rest of the data loads.
  if (TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer(); renderer != nullptr)
  {
    renderer->SetTextureFilters(game.GetInt(GameMinFilter), game.GetInt(GameMagFilter));
    renderer->PreallocateTextures(game.GetInt(GamePreallocatedTextures));
  }
  const TPoint size = game.GetPoint(GameSize);
  fGameWidth = size.x;
  fGameHeight = size.y;
  // Both this control and the loading control get the game size before the loading screen is set
  // up.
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

  // The language is the argument, else the name of the game's current language. A name matching no
  // row falls back to the first Languages row; e.g. "de" with rows en, de picks de, and "fr" picks
  // en.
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

  // Cursors are registered first, because BindCommand binds only to registered cursors. Button
  // links that are invalid, "any", or point at other tables are skipped.
  if (TCursorControl* cursor = GetCursorControl(); cursor != nullptr)
  {
    TBrindlemarObjectList cursors;
    fGameData->GetObjects(eCursors, cursors, false);
    for (size_t i = 0; i < cursors.size(); ++i)
      if (!cursors[i].IsInvalid())
        cursor->RegisterCursor(cursors[i]);
    TBrindlemarObjectList buttons;
    fGameData->GetObjects(eButtons, buttons, false);
    for (size_t i = 0; i < buttons.size(); ++i)
    {
      const TBrindlemarObject linked = buttons[i].GetLink(ButtonLink229);
      if (!linked.IsInvalid() && !linked.IsAny() && linked.GetTableId() == eCursors)
        cursor->BindCommand(linked.GetObjectId(), buttons[i].GetObjectId());
    }
  }

  // The speed is stored per millisecond: e.g. 250 in the game object gives 0.25, added to the
  // scroll position for each elapsed millisecond.
  fScrollSpeed = float(game.GetInt(GameScrollSpeed)) / 1000.0f;
  if (!InitGame())
  {
    wxLogError("Failed to initialize game.");
    return false;
  }
  // The scene replaces the loading screen.
  SetContentControl(&fScene);
  // The loading control's sound is stopped before the control is deleted.
  if (TLoadingControl* loading = GetLoadingControl(); loading != nullptr)
    loading->StopSound(GetSound());
  DeleteLoadingControl();
  return true;
}

bool TGameControl::InitGame()
{
  TBrindlemarObject game = fGameData->GetGameObject();
  // The scene control and the game's current-scene link both take the first scene; scroll state is
  // reset to following the character, no target, position (0, 0) and no direction.
  const TBrindlemarObject start = game.GetLink(GameFirstScene);
  fScene.SetSceneObject(start);
  game.SetLinkIfChanged(GameCurrentScene, start);

  game.SetBool(GameFollowCharacter, true, eSetIfChangedQuietly);
  game.SetBool(GameScrollToTarget, false, eSetIfChangedQuietly);
  game.SetPoint(GameScrollPosition, {0, 0}, eSetIfChangedQuietly);
  game.SetInt(GameScrollHorizontal, SCROLL_NONE, eSetIfChangedQuietly);
  game.SetInt(GameScrollVertical, SCROLL_NONE, eSetIfChangedQuietly);

  fCurrentCharacter = nullptr;
  SetContentControl(&fScene);
  // CreateCharacters repeats the last mouse move only when IsUndefinedPoint rejects it, and the
  // mouse is set to (-1, -1) just before.
  fLastMouse = {-1, -1};

  // Characters come before their interfaces are refreshed, because the shown panels and the active
  // command are taken from the current character that CreateCharacters sets.
  BuildSceneActionAreas();
  // A game without characters, or without a valid first character, fails here, and nothing after
  // this is built.
  if (!CreateCharacters())
    return false;
  CreateInterfaces();
  RefreshCharacterInterfaces();
  UpdateShownInterfaces();
  SyncActiveCommand();
  LoadFonts();
  BuildKeyBindings();
  RunDefinitionScripts();
  fConsole.AdjustToScreenSize();
  return true;
}

bool TGameControl::CreateCharacters()
{
  TBrindlemarObjectList rows;
  if (!fGameData->GetObjects(eCharacters, rows, false) || rows.size() == 0)
  {
    wxLogError("There must be at least one character for a valid game.");
    return false;
  }
  for (size_t i = 0; i < rows.size(); ++i)
  {
    // Each character starts in the scene that is the parent of its start object, at that object's
    // position; a direction of -1 is replaced by 270.
    const TBrindlemarObject startObject = rows[i].GetLink(CharacterStartObject);
    const TBrindlemarObject scene = startObject.GetParent();
    TGCharacter* character = new THCharacter(rows[i], scene);
    character->Initialize();
    int direction = startObject.GetInt(ObjectCharacterDirection);
    if (direction == -1)
      direction = 270;
    character->PlaceInScene(scene, startObject.GetPoint(ObjectCharacterPosition), direction);
    fCharacters.push_back(character);
  }

  TBrindlemarObject game = fGameData->GetGameObject();
  const TBrindlemarObject startCharacter = game.GetLink(GameFirstCharacter);
  // Only the character equal to the game's first-character link becomes the current and scroll
  // character. Its active command becomes the game's, or the game's link is cleared when it has
  // none.
  for (TGCharacter* character : fCharacters)
  {
    if (startCharacter.IsInvalid() || !(*static_cast<TBrindlemarObject*>(character) == startCharacter))
      continue;
    fCurrentCharacter = character;
    fScrollCharacter = character;
    game.SetLink(GameCurrentCharacter, *character, true);
    game.SetLink(GameScrollCharacter, *character, true);
    SetGameLink(game, GameActiveCommand, character->GetLink(CharacterActiveCommand));
  }
  if (fCurrentCharacter == nullptr)
  {
    wxLogError("An active character must be defined for a valid game.");
    return false;
  }
  // The first arrangement of the panels hands no items over again.
  fArrangedCharacter = fCurrentCharacter;
  if (!IsUndefinedPoint(fLastMouse))
    RepeatMouseMove();
  return true;
}

void TGameControl::LoadFonts()
{
  TBrindlemarObjectList fonts;
  fGameData->GetObjects(eFonts, fonts, false);
  // Without a font manager, the rows are read but nothing is loaded.
  if (GetFontManager() != nullptr)
    GetFontManager()->LoadFonts(fonts);
}

void TGameControl::RunDefinitionScripts()
{
  TBrindlemarObjectList scripts;
  fGameData->GetGameObject().GetLinkList(GameScripts, 0, scripts);
  for (size_t i = 0; i < scripts.size(); ++i)
  {
    // Only scripts of the definition type run here. "<br/>" in the stored text becomes a newline
    // before Lua runs it.
    if (scripts[i].GetInt(ScriptType) != SCRIPT_TYPE_DEFINITION)
      continue;
    wxString text = scripts[i].GetString(ScriptText);
    text.Replace("<br/>", "\n");
    RunLuaString(text);
  }
}

void TGameControl::EnterStartScene()
{
  // All sounds stop before the start scene shows; fScene is both the control and the scene row, so
  // it is passed to itself.
  if (GetSound() != nullptr)
    GetSound()->StopAll();
  if (!fScene.IsInvalid())
    fScene.ShowScene(fScene, false);
}

void TGameControl::RunStartAction()
{
  if (fGameData == nullptr)
    return;
  const TBrindlemarObject action = fGameData->GetGameObject().GetLink(GameStartAction);
  if (action.IsInvalid())
    return;
  // The action is stepped once right away, without waiting for the next Update.
  StartAction(action);
  StepRunningActions();
}

void TGameControl::BuildKeyBindings()
{
  // The list is rebuilt from scratch, one binding per game action; the action's execution type is
  // used as the key code.
  fKeyBindings.clear();
  TBrindlemarObjectList actions;
  fGameData->GetGameObject().GetLinkList(GameActions, 0, actions);
  for (size_t i = 0; i < actions.size(); ++i)
  {
    TKeyBinding binding;
    binding.keyCode = actions[i].GetInt(ActionExecutionType);
    binding.action = actions[i];
    TBrindlemarObjectList parts;
    actions[i].GetSortedLinkList(ActionPartList, parts);
    for (size_t p = 0; p < parts.size(); ++p)
    {
      const int command = parts[p].GetInt(ActionPartCommand);
      // A binding becomes usable while texts run as soon as one of its parts skips text, or fades
      // object markers with its first integer argument equal to 1.
      if (command == PART_SKIP_TEXT ||
          (command == PART_FADE_OBJECT_MARKERS && parts[p].GetInt(ActionPartIntA) == 1))
      {
        binding.usableWhileTexts = true;
        break;
      }
    }
    fKeyBindings.push_back(binding);
  }
}

// ---- The per-frame update ----

void TGameControl::Update()
{
  // The per-frame order is fixed: scrolling and step sounds first, then animations, characters and
  // the cursor look, then texts and actions. Finished actions are removed only when no scene
  // change is under way, and the Lua handler runs last.
  UpdateScrolling();
  UpdateStepSounds();
  UpdateIdleAnimations();
  StepAnimations();
  StepCharacters();
  UpdateCursorLook();
  UpdateTexts();
  StepActions();
  if (!fScene.IsChangingScene())
    RemoveActions();
  EdgeScroll();
  UpdateSceneDrawing();
  UpdateSound();
  CreatePreloadedTextures();
  TrimSpriteCache();
  CallMainLoopHandler();
}

void TGameControl::UpdateStepSounds()
{
  // The update is throttled: e.g. with 300 ms elapsed nothing happens and the stopwatch keeps
  // running; at 500 ms or more the volumes are set and the stopwatch restarts.
  if (fStepSoundStopwatch.Elapsed() < STEP_SOUND_INTERVAL_MS)
    return;
  if (TSoundInterface* sound = GetSound(); sound != nullptr)
  {
    const int viewWidth = fScene.GetViewWidth();
    const int scrollX = fScene.GetScrollPosition().x;
    for (TGCharacter* character : fScene.GetCharacterList())
    {
      // Without a view there is no left or right to balance to.
      if (!character->IsStepSoundPlaying() || viewWidth <= 0)
        continue;
      // Balance maps the character's x within the view onto -100..100. E.g. view 800 and x 600
      // after scrolling give 600 / (800 / 200) - 100 = 50; x 0 gives -100. The volume is the
      // character's scale, clamped to 0..100.
      const int p = std::clamp(character->GetPosition().x - scrollX, 0, viewWidth);
      const int balance = int(p / (viewWidth / 200.0) - 100.0);
      const int volume = std::clamp(character->GetScale(), 0, 100);
      sound->SetVolumeAndBalance(character->GetStepSound().GetFullPath(), volume, balance, STEP_SOUND_KIND);
    }
  }
  fStepSoundStopwatch.Restart();
}

void TGameControl::UpdateIdleAnimations()
{
  // The list is copied: an idle animation may move a character.
  const std::vector<TGCharacter*> characters = fScene.GetCharacterList();
  for (TGCharacter* character : characters)
    character->UpdateIdleAnimation();
}

void TGameControl::StepAnimations()
{
  UpdateRunningAnimations();
}

void TGameControl::StepCharacters()
{
  // Characters neither walk nor follow while a menu is shown; otherwise every character steps,
  // including those outside the shown scene.
  if (fScene.IsMenuShown())
    return;
  for (TGCharacter* character : fCharacters)
  {
    character->WalkStep();
    character->UpdateFollowing();
  }
}

void TGameControl::UpdateCursorLook()
{
  TCursorControl* cursor = GetCursorControl();
  if (cursor == nullptr)
    return;
  // With a dialog open, the look follows whether a dialog part is under the cursor; otherwise it
  // follows whether the cursor target is active.
  const bool active =
      fDialog.IsInvalid() ? GetCursorTarget().HasActiveTarget() : fDialog.HasPartUnderCursor();
  if (active)
    cursor->ShowActiveAnimation();
  else
    cursor->ShowInactiveAnimation();
}

void TGameControl::StepActions()
{
  StepRunningActions();
}

void TGameControl::RemoveActions()
{
  RemoveFinishedActions();
}

void TGameControl::UpdateSceneDrawing()
{
  fScene.SortDrawList();
  fScene.UpdateMarkerFade();
}

void TGameControl::UpdateSound()
{
  if (TSoundInterface* sound = GetSound(); sound != nullptr)
  {
    sound->Update();
    sound->FadeStep(false);
  }
}

void TGameControl::CreatePreloadedTextures()
{
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  if (renderer == nullptr || renderer->GetPreloadQueue() == nullptr)
    return;
  // Pictures loaded by the preload queue get their textures here, on the frame loop.
  for (TPictureIO* picture : renderer->GetPreloadQueue()->TakeLoaded())
    picture->CreateTexture(false);
}

void TGameControl::TrimSpriteCache()
{
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  if (renderer == nullptr)
    return;
  const int count = renderer->GetSpriteCacheCount();
  // The cache is trimmed only when its count differs from the last frame's; e.g. counts 40, 40, 41
  // trim on the first and third frames.
  if (count == fSpriteCacheCount)
    return;
  fSpriteCacheCount = count;
  renderer->TrimSpriteCache();
}

void TGameControl::CallMainLoopHandler()
{
  // The handler is called only when a name is set, and it gets no object.
  if (!fMainLoopHandler.empty())
    CallLuaEventHandler(fMainLoopHandler);
}

// ---- Scrolling ----

bool TGameControl::IsInShownScene(const TGCharacter* character) const
{
  // A character is in the shown scene when its current-scene link equals the scene row; a null
  // character or an invalid scene gives false.
  return character != nullptr && !fScene.IsInvalid() &&
         character->GetLink(CharacterCurrentScene) == *static_cast<const TBrindlemarObject*>(&fScene);
}

TRect TGameControl::GetScrollCharacterBounds() const
{
  // This needs a non-null fScrollCharacter. A box under 1 pixel wide or high is replaced by an
  // empty box at the character's position.
  TRect bounds = fScrollCharacter->GetBounds();
  if (bounds.width < 1 || bounds.height < 1)
  {
    const TPoint position = fScrollCharacter->GetPosition();
    bounds = {position.x, position.y, 0, 0};
  }
  return bounds;
}

bool TGameControl::UpdateScrolling()
{
  // Scrolling runs for a pending target request or, when not locked, for a current character in
  // the shown scene. It never runs while a menu is shown, during a scene change, or without a
  // scroll character.
  TBrindlemarObject game = fGameData != nullptr ? fGameData->GetGameObject() : TBrindlemarObject();
  const bool request = game.GetBool(GameScrollToTarget);
  const bool scroll = (request || (!IsScrollLocked() && IsInShownScene(fCurrentCharacter))) &&
                      !fScene.IsMenuShown() && fScrollCharacter != nullptr && !fScene.IsChangingScene();
  if (game.IsInvalid() || !scroll)
  {
    // The stopwatch restarts even when no scrolling happens, so the first scrolling frame does not
    // jump by the time spent idle.
    fScrollStopwatch.Restart();
    return false;
  }

  const TScrollPosition start = fScene.GetScrollPositionF();
  double x = start.x;
  double y = start.y;
  const int contentWidth = fScene.GetContentWidth();
  const int contentHeight = fScene.GetContentHeight();
  const int viewWidth = fScene.GetViewWidth();
  const int viewHeight = fScene.GetViewHeight();
  const TPoint position = fScrollCharacter->GetPosition();
  const TRect bounds = GetScrollCharacterBounds();
  const int elapsed = std::max(0, fScrollStopwatch.Elapsed());
  // The step is elapsed ms times speed: e.g. 16 ms at 0.25 gives 4. A frame over 500 ms moves by 1
  // only.
  const double step = elapsed <= LONGEST_SCROLL_FRAME_MS ? elapsed * double(fScrollSpeed) : 1.0;
  const int marginX = game.GetInt(GameScrollMarginX);
  const int marginY = game.GetInt(GameScrollMarginY);
  bool moved = false;

  if (request)
  {
    const TPoint target = game.GetPoint(GameScrollTarget);
    // One axis of a request: toward the target, landing on it exactly.
    auto follow = [&](double& value, int content, int view, int goal)
    {
      // The scroll moves forward only while content remains beyond the view, and back only while
      // above 0. A step that would pass the goal lands on it and does not count as a move; e.g.
      // value 95, step 10, goal 100: 100 < 105, so the value becomes 100.
      if (content > view + value && value < goal)
      {
        if (goal < int(value + step))
          value = goal;
        else
        {
          value += step;
          moved = true;
        }
      }
      else if (value > 0 && value > goal)
      {
        if (int(value - step) < goal)
          value = goal;
        else
        {
          value -= step;
          moved = true;
        }
      }
    };
    follow(x, contentWidth, viewWidth, target.x);
    follow(y, contentHeight, viewHeight, target.y);
    // When neither axis moved, the request is over: its flag clears and the scene's own scrollable
    // setting is applied again.
    if (!moved)
    {
      game.SetBool(GameScrollToTarget, false, eSetIfChangedQuietly);
      fScene.SetScrollable(fScene.GetBool(SceneScrollable));
    }
  }
  else if (game.GetBool(GameFollowCharacter))
  {
    int horizontal = game.GetInt(GameScrollHorizontal);
    int vertical = game.GetInt(GameScrollVertical);
    // Facing comes from the direction in degrees: 91..269 faces left, under 90 or over 270 faces
    // right, and exactly 90 or 270 is neither.
    const int d = fScrollCharacter->GetDirection();
    const bool walks = fScrollCharacter->IsWalking();
    const bool facesLeft = d >= 91 && d <= 269;
    const bool facesRight = d < 90 || d > 270;

    // A running direction stops when the character walks against it, e.g. scrolling right while
    // walking at 180.
    if (horizontal != SCROLL_NONE && (horizontal == SCROLL_RIGHT ? walks && facesLeft : walks && facesRight))
      horizontal = SCROLL_NONE;
    if (horizontal == SCROLL_NONE)
    {
      // Right starts when the box plus margin passes the view's right edge and the character is
      // not walking left. Left starts when the box minus margin passes the left edge while
      // standing or facing 90..270.
      if (contentWidth > viewWidth + x && bounds.x + bounds.width + marginX - 1 - x > viewWidth &&
          !(walks && facesLeft))
        horizontal = SCROLL_RIGHT;
      if (horizontal != SCROLL_RIGHT && x > 0 && bounds.x - marginX - x < 0 &&
          ((d >= 90 && d <= 270) || !walks))
        horizontal = SCROLL_LEFT;
    }

    // Up stops when walking at 181..359, and down stops when walking at 1..179.
    if (vertical != SCROLL_NONE &&
        (vertical == SCROLL_UP ? walks && d >= 181 && d <= 359 : walks && d >= 1 && d <= 179))
      vertical = SCROLL_NONE;
    if (vertical == SCROLL_NONE)
    {
      // Up starts when the box top minus margin is above the view, unless walking at 181 or more.
      // Down starts when the bottom plus margin is below the view, if standing or heading over
      // 179.
      if (y > 0 && bounds.y - marginY - y < 0 && !(walks && d >= 181))
        vertical = SCROLL_UP;
      if (vertical != SCROLL_UP && contentHeight > viewHeight + y &&
          bounds.y + bounds.height + marginY - 1 - y > viewHeight && (d > 179 || !walks))
        vertical = SCROLL_DOWN;
    }

    // A started scroll continues until the character's x is at the view centre. E.g. view 640,
    // scroll 100, character x 380: 380 - 320 - 100 = -40 < 0, so left continues.
    const int halfViewWidth = viewWidth / 2;
    if (horizontal == SCROLL_LEFT)
    {
      if (x > 0 && position.x - halfViewWidth - x < 0)
      {
        x -= step;
        moved = true;
      }
      else
        horizontal = SCROLL_NONE;
    }
    else if (horizontal == SCROLL_RIGHT)
    {
      if (contentWidth > viewWidth + x && viewWidth < halfViewWidth + position.x - x)
      {
        x += step;
        moved = true;
      }
      else
        horizontal = SCROLL_NONE;
    }

    // Vertical centring uses the middle of the box, e.g. y 200 and height 101: (400 + 101 - 1) / 2
    // = 250.
    const int centre = (2 * bounds.y + bounds.height - 1) / 2;
    const int halfViewHeight = viewHeight / 2;
    if (vertical == SCROLL_UP)
    {
      if (y > 0 && centre - halfViewHeight - y < 0)
      {
        y -= step;
        moved = true;
      }
      else
        vertical = SCROLL_NONE;
    }
    else if (vertical == SCROLL_DOWN)
    {
      if (contentHeight > viewHeight + y && viewHeight < halfViewHeight + centre - y)
      {
        y += step;
        moved = true;
      }
      else
        vertical = SCROLL_NONE;
    }
    // The directions are stored back, so a scroll goes on in the next frame.
    game.SetInt(GameScrollHorizontal, horizontal, eSetIfChangedQuietly);
    game.SetInt(GameScrollVertical, vertical, eSetIfChangedQuietly);
  }

  // The position is written back even when nothing moved, and the game stores what the scene kept
  // after its own clamping.
  fScene.SetScrollX(float(x));
  fScene.SetScrollY(float(y));
  game.SetPoint(GameScrollPosition, fScene.GetScrollPosition(), eSetIfChangedQuietly);
  fScrollStopwatch.Restart();
  return moved;
}

// This starts a scroll direction only when the given character is the game's scroll character, the
// view follows it, and it is in the shown scene. Unlike UpdateScrolling, the walking direction is
// ignored, right wins over left and up over down, and the moving itself is left to
// UpdateScrolling.
void TGameControl::CheckScrollToCharacter(const TBrindlemarObject& character)
{
  if (fScene.IsMenuShown() || fScrollCharacter == nullptr || fGameData == nullptr)
    return;
  TBrindlemarObject game = fGameData->GetGameObject();
  if (!(game.GetLink(GameScrollCharacter) == character) || !game.GetBool(GameFollowCharacter) ||
      !IsInShownScene(fScrollCharacter))
    return;
  const TScrollPosition scroll = fScene.GetScrollPositionF();
  const int contentWidth = fScene.GetContentWidth();
  const int contentHeight = fScene.GetContentHeight();
  const int viewWidth = fScene.GetViewWidth();
  const int viewHeight = fScene.GetViewHeight();
  const TRect bounds = GetScrollCharacterBounds();
  const int marginX = game.GetInt(GameScrollMarginX);
  const int marginY = game.GetInt(GameScrollMarginY);
  if (contentWidth > viewWidth + scroll.x && bounds.x + bounds.width + marginX - 1 - scroll.x > viewWidth)
    game.SetInt(GameScrollHorizontal, SCROLL_RIGHT, eSetIfChangedQuietly);
  else if (scroll.x > 0 && bounds.x - marginX - scroll.x < 0)
    game.SetInt(GameScrollHorizontal, SCROLL_LEFT, eSetIfChangedQuietly);
  if (scroll.y > 0 && bounds.y - marginY - scroll.y < 0)
    game.SetInt(GameScrollVertical, SCROLL_UP, eSetIfChangedQuietly);
  else if (contentHeight > viewHeight + scroll.y &&
           bounds.y + bounds.height + marginY - 1 - scroll.y > viewHeight)
    game.SetInt(GameScrollVertical, SCROLL_DOWN, eSetIfChangedQuietly);
}

void TGameControl::CenterOnCharacter()
{
  // The view is centred on the current character: x on its position, y on the middle of its box,
  // or on its position when the box is empty. An undefined position keeps the scroll but still
  // clears both directions.
  if (fGameData == nullptr || !IsInShownScene(fCurrentCharacter))
    return;
  const TPoint position = fCurrentCharacter->GetPosition();
  if (!IsUndefinedPoint(position))
  {
    const TRect bounds = fCurrentCharacter->GetBounds();
    fScene.SetScrollX(float(position.x - fScene.GetViewWidth() / 2));
    if (bounds.width < 1 || bounds.height < 1)
      fScene.SetScrollY(float(position.y - fScene.GetViewHeight() / 2));
    else
      fScene.SetScrollY(float(bounds.y + bounds.height / 2 - fScene.GetViewHeight() / 2));
  }
  TBrindlemarObject game = fGameData->GetGameObject();
  game.SetInt(GameScrollHorizontal, SCROLL_NONE, eSetIfChangedQuietly);
  game.SetInt(GameScrollVertical, SCROLL_NONE, eSetIfChangedQuietly);
  game.SetPoint(GameScrollPosition, fScene.GetScrollPosition(), eSetIfChangedQuietly);
}

void TGameControl::ApplyScrollPosition()
{
  if (fGameData == nullptr)
    return;
  TBrindlemarObject game = fGameData->GetGameObject();
  const TPoint target = game.GetPoint(GameScrollTarget);
  // Clamped like every other scroll: a target beyond the scene's bounds
  // shows its edge.
  fScene.SetScrollX(float(target.x));
  fScene.SetScrollY(float(target.y));
  game.SetPoint(GameScrollPosition, fScene.GetScrollPosition(), eSetIfChangedQuietly);
  // When following the character, centring on it overrides the target just applied.
  if (game.GetBool(GameFollowCharacter))
    CenterOnCharacter();
  // The request ends here, so UpdateScrolling does not move toward the target again.
  game.SetBool(GameScrollToTarget, false, eSetIfChangedQuietly);
}

// ---- Paint hooks ----

bool TGameControl::PaintDialog()
{
  // Without a dialog nothing is painted and false is returned; with one, the cursor is made
  // visible first.
  if (fDialog.IsInvalid())
    return false;
  if (GetCursorControl() != nullptr)
    GetCursorControl()->SetVisible(true);
  fDialog.Paint();
  return true;
}

bool TGameControl::PaintTexts()
{
  // Background texts that stopped running are erased, stopped and deleted before the rest are
  // painted; the iterator comes from erase, so no entry is skipped.
  for (auto it = fBackgroundTexts.begin(); it != fBackgroundTexts.end();)
  {
    if ((*it)->IsRunning())
    {
      ++it;
      continue;
    }
    THText* text = *it;
    it = fBackgroundTexts.erase(it);
    text->Stop();
    delete text;
  }
  fScene.MakeCurrent();
  for (THText* text : fBackgroundTexts)
    text->Paint(1.0f);
  // The result is true only when a blocking text is running and was painted.
  if (fBlockingText != nullptr && fBlockingText->IsRunning())
  {
    fBlockingText->Paint(1.0f);
    return true;
  }
  return false;
}

void TGameControl::PaintConsole()
{
  fConsole.Draw();
}

// ---- Input ----

void TGameControl::OnKeyUp(int unicode, int symbol, int modifiers)
{
  // Releases reach OnKey with 10000 added to each non-zero code; e.g. symbol 65 becomes 10065, and
  // 0 stays 0.
  if (unicode != 0)
    unicode += 10000;
  if (symbol != 0)
    symbol += 10000;
  OnKey(unicode, symbol, modifiers);
}

void TGameControl::RepeatMouseMove()
{
  if (!IsUndefinedPoint(fLastMouse))
    OnMouseMove(fLastMouse);
}

// ---- Texts ----

void TGameControl::SetBlockingText(THText* text)
{
  // The control owns the blocking text: the old one is deleted, except when the same pointer is
  // set again, which would otherwise free the text being kept.
  if (text == fBlockingText)
    return;
  delete fBlockingText;
  fBlockingText = text;
}

// ---- Interface panels and the current character ----

void TGameControl::CreateInterfaces()
{
  TBrindlemarObjectList rows;
  fGameData->GetGameObject().GetLinkList(GameInterfaces, 0, rows);
  // One panel object is made per linked Interfaces row; the interface list owns it and the
  // destructor deletes it.
  for (size_t i = 0; i < rows.size(); ++i)
    GetInterfaces().push_back(new THInterface(rows[i]));
}

void TGameControl::RefreshCharacterInterfaces()
{
  for (TGCharacter* character : fCharacters)
    character->RefreshInterfaces();
}

void TGameControl::UpdateShownInterfaces()
{
  std::vector<TPaintControl*>& shown = GetShownInterfaces();
  std::vector<THInterface*> listed;
  if (fCurrentCharacter != nullptr)
    listed = fCurrentCharacter->GetInterfaces();
  // Panels the character no longer lists are hidden, buttons and items.
  for (TPaintControl* control : shown)
  {
    auto* panel = static_cast<THInterface*>(control);
    if (std::find(listed.begin(), listed.end(), panel) == listed.end())
      panel->HideAll();
  }
  // The shown list is rebuilt in the character's order, each panel refreshed; without a current
  // character nothing is shown.
  shown.clear();
  for (THInterface* panel : listed)
  {
    panel->Refresh(false);
    shown.push_back(panel);
  }
}

void TGameControl::SyncActiveCommand()
{
  if (fCurrentCharacter == nullptr || fGameData == nullptr)
    return;
  // The first of the current character's panels that has an active command decides. If the
  // character already has that command, the game link is set to it; otherwise the character takes
  // it over. Later panels are ignored.
  for (THInterface* panel : fCurrentCharacter->GetInterfaces())
  {
    const TBrindlemarObject command = panel->GetLink(InterfaceActiveCommand);
    if (command.IsInvalid())
      continue;
    if (fCurrentCharacter->GetLink(CharacterActiveCommand) == command)
    {
      TBrindlemarObject game = fGameData->GetGameObject();
      game.SetLinkIfChanged(GameActiveCommand, command);
    }
    else
      fCurrentCharacter->SetLinkIfChanged(CharacterActiveCommand, command);
    return;
  }
}

void TGameControl::ArrangeInterfaces(bool moving, THInterface* panel)
{
  if (fCurrentCharacter != fArrangedCharacter)
  {
    // The panels of a newly current character show its items.
    fArrangedCharacter = fCurrentCharacter;
    if (fCurrentCharacter != nullptr)
      fCurrentCharacter->ShowItemsIn(fCurrentCharacter->GetInterfaces());
  }
  std::vector<TPaintControl*>& shown = GetShownInterfaces();
  // A given panel that is not shown leaves the layout unchanged.
  if (panel != nullptr && std::find(shown.begin(), shown.end(), panel) == shown.end())
    return;

  // The scene view starts as the whole game, and each edge panel takes its reserved size, or its
  // own size when none is set. E.g. 800x600 with a 100-high top panel puts the scene at (0, 100)
  // with size 800x500.
  int left = 0;
  int top = 0;
  int width = fGameWidth;
  int height = fGameHeight;
  const int fullWidth = fGameWidth;
  const int fullHeight = fGameHeight;
  const TBrindlemarObject game = fGameData != nullptr ? fGameData->GetGameObject() : TBrindlemarObject();
  if (!fScene.IsMenuShown() && !game.GetBool(GameInterfacesHidden))
  {
    for (TPaintControl* control : shown)
    {
      auto* shownPanel = static_cast<THInterface*>(control);
      if (shownPanel->IsInvalid() || !shownPanel->IsVisible())
        continue;
      const int reserved = shownPanel->GetInt(InterfaceEdgeSize);
      const int panelWidth = shownPanel->GetContentWidth();
      const int panelHeight = shownPanel->GetContentHeight();
      TPoint at;
      switch (shownPanel->GetInt(InterfacePlacement))
      {
      case PANEL_TOP:
      {
        const int size = reserved > 0 ? reserved : panelHeight;
        at = {0, top};
        top += size;
        height -= size;
        break;
      }
      case PANEL_BOTTOM:
        // A bottom panel sits at the foot of the remaining height: e.g. top 100, height 500 and
        // panel 80 give y = 520. Right panels work the same along x.
        at = {0, top + height - panelHeight};
        height -= reserved > 0 ? reserved : panelHeight;
        break;
      case PANEL_LEFT:
      {
        const int size = reserved > 0 ? reserved : panelWidth;
        at = {left, 0};
        left += size;
        width -= size;
        break;
      }
      case PANEL_RIGHT:
        at = {left + width - panelWidth, 0};
        width -= reserved > 0 ? reserved : panelWidth;
        break;
      case PANEL_ABSOLUTE:
        at = shownPanel->GetPoint(InterfacePosition);
        break;
      case PANEL_AT_MOUSE:
      {
        // A panel being moved follows the mouse minus its stored point; otherwise it keeps its
        // screen position. Either position is clamped inside the full game area.
        if (moving && shownPanel == panel)
        {
          int mouseX = 0;
          int mouseY = 0;
          GetMousePosition(mouseX, mouseY);
          const TPoint grab = shownPanel->GetPoint(InterfacePosition);
          at = {mouseX - grab.x, mouseY - grab.y};
        }
        else
          at = shownPanel->GetScreenPosition();
        if (at.x < 0)
          at.x = 0;
        else if (at.x + panelWidth > fullWidth)
          at.x = fullWidth - panelWidth;
        if (at.y < 0)
          at.y = 0;
        else if (at.y + panelHeight > fullHeight)
          at.y = fullHeight - panelHeight;
        break;
      }
      default:
        break;
      }
      shownPanel->SetPoint(InterfaceScreenPosition, at, eSetIfChanged);
      shownPanel->SetScreenPosition(at);
      shownPanel->SetContentSize(panelWidth, panelHeight);
      // The view is cut where the panel passes the game's right or bottom edge.
      shownPanel->SetViewSize(std::min(panelWidth, fullWidth - at.x),
                              std::min(panelHeight, fullHeight - at.y));
    }
  }
  fScene.SetScreenPosition({left, top});
  fScene.SetViewSize(width, height);
  // The scroll is set again after the view size changed, so the scene clamps it to the new view.
  const TScrollPosition scroll = fScene.GetScrollPositionF();
  fScene.SetScrollX(float(scroll.x));
  fScene.SetScrollY(float(scroll.y));
  if (!game.IsInvalid())
  {
    TBrindlemarObject writable = game;
    writable.SetPoint(GameScrollPosition, fScene.GetScrollPosition(), eSetIfChangedQuietly);
  }
}

void TGameControl::SetCurrentCharacter(const TBrindlemarObject& character, bool show,
                                       const TBrindlemarObject& scene)
{
  if (fGameData == nullptr)
    return;
  TBrindlemarObject game = fGameData->GetGameObject();
  // An unknown row yields the current character again, which runs the switch steps without
  // changing the character. With no current character and no match, nothing switches.
  if (fCurrentCharacter == nullptr || !(*static_cast<TBrindlemarObject*>(fCurrentCharacter) == character))
  {
    TGCharacter* next = FindCharacterOrCurrent(character);
    if (next != nullptr && std::find(fCharacters.begin(), fCharacters.end(), next) != fCharacters.end())
    {
      if (fCurrentCharacter != nullptr)
        fCurrentCharacter->RestartIdleTimer();
      fCurrentCharacter = next;
      fScrollCharacter = next;
      game.SetLink(GameCurrentCharacter, *next, true);
      game.SetLink(GameScrollCharacter, *next, true);
      next->RestartIdleTimer();
      // The old interaction (target, used item, saved object and entered panels) is cleared before
      // the new character's panels are shown.
      ResetInteraction();
      UpdateShownInterfaces();
      SyncActiveCommand();
    }
  }
  TBrindlemarObject target = scene;
  if (target.IsInvalid() && fCurrentCharacter != nullptr)
    target = fCurrentCharacter->GetLink(CharacterCurrentScene);
  // When the target scene is already shown, only the panels are arranged and a scroll direction
  // checked; otherwise that scene is shown.
  if (!fScene.IsInvalid() && target == *static_cast<TBrindlemarObject*>(&fScene))
  {
    ArrangeInterfaces(false, nullptr);
    CheckScrollToCharacter(character);
  }
  else
    fScene.ShowScene(target, show);
  if (!IsUndefinedPoint(fLastMouse))
    RepeatMouseMove();
}

void TGameControl::ResetInteraction()
{
  GetCursorTarget().Clear();
  GetCursorTarget().ClearUsedItem();
  if (fGameData != nullptr)
  {
    TBrindlemarObject game = fGameData->GetGameObject();
    game.ClearLink(GameSavedObject, true);
  }
  GetCursorTarget().DropUsedItem(true);
  if (fEnteredInterfaces)
    fEnteredInterfaces->clear();
}

// ---- Look-ups ----

TGCharacter* TGameControl::FindCharacter(const TBrindlemarObject& object) const
{
  if (object.IsInvalid())
    return nullptr;
  for (TGCharacter* character : fCharacters)
    if (*static_cast<TBrindlemarObject*>(character) == object)
      return character;
  return nullptr;
}

void TGameControl::FinishAllWalks()
{
  for (TGCharacter* character : fCharacters)
    character->FinishWalkImmediately();
}

TGCharacter* TGameControl::FindCharacterOrCurrent(const TBrindlemarObject& object) const
{
  TGCharacter* character = FindCharacter(object);
  return character != nullptr ? character : fCurrentCharacter;
}

TManagedObject* TGameControl::FindManagedObject(const TBrindlemarObject& object)
{
  // The search runs in order: the scene's objects, then the characters, then only the first shown
  // panel.
  if (TManagedObject* found = fScene.FindObject(object); found != nullptr)
    return found;
  if (TGCharacter* character = FindCharacter(object); character != nullptr)
    return character;
  std::vector<TPaintControl*>& shown = GetShownInterfaces();
  if (!shown.empty())
    return static_cast<THInterface*>(shown.front())->FindManagedObject(object);
  return nullptr;
}
