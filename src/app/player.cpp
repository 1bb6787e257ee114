// Start-up and shut-down of the player.
#include "app/player.h"

#include "app/h_game_control.h"
#include "app/m_savegame.h"
#include "app/main_loop.h"
#include "app/savegame_files.h"
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/stopwatch.h"
#include "files/xml_names.h"
#include "graphics/graphics_ogl.h"
#include "mmedialib/movie_ffmpeg/movie_player.h"
#include "mmedialib/sound_interface.h"
#include "platform/crash_dump.h"
#include "platform/log.h"
#include "platform/log_file.h"
#include "platform/single_instance.h"
#include "platform/user_folders.h"
#include "scripting/command.h"
#include "scripting/command_registry.h"
#include "scripting/lua_host.h"

#include <libxml/parser.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <memory>

namespace
{

constexpr const char* kVersion = "3.7.1";
constexpr const char* kBuildDate = "Sep 23 2012";
constexpr int kBuild = 1150;
constexpr int kBuildNumber = 2;

// Opens the log file of the name, emptied; the target writes to stderr
// while no file is open, and a file that cannot be opened is reported with
// the system's reason.
void OpenLogFile(TPlayerState& state)
{
  if (state.logFile == nullptr)
    state.logFile = new TLogFile();
  if (!state.logFile->Open(state.logFileName))
    wxLogWarning("The log file '%s' could not be opened: %s. Messages go to the standard error stream.",
                 state.logFileName,
                 wxSysErrorMsgStr(static_cast<unsigned long>(state.logFile->GetOpenError())));
}

TStopwatch gMenuPauseStopwatch;

} // namespace

TStopwatch& GetMenuPauseStopwatch()
{
  return gMenuPauseStopwatch;
}

TPlayerState& GetPlayerState()
{
  static TPlayerState state;
  return state;
}

const char* GetWindowCaption()
{
  return IsGermanSystemLanguage() ? "Tarnoviel" : "Vellmarch";
}

bool SetupVideoMode(const TWindowSize& windowSize, const TWindowSize& gameSize)
{
  TPlayerState& state = GetPlayerState();
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_WM_SetCaption(GetWindowCaption(), nullptr);
  static char windowPosition[] = "SDL_VIDEO_WINDOW_POS=center";
  static char windowCentered[] = "SDL_VIDEO_CENTERED=1";
  SDL_putenv(windowPosition);
  SDL_putenv(windowCentered);

  state.surface = SDL_SetVideoMode(windowSize.width, windowSize.height, 32, state.videoFlags);
  if (state.surface == nullptr)
  {
    wxLogError("problem with SDL_SetVideoMode (%d, %d): %s", windowSize.width, windowSize.height,
               wxString::FromUTF8(SDL_GetError()));
    return false;
  }
  SDL_FillRect(state.surface, nullptr, SDL_MapRGBA(state.surface->format, 0, 0, 0, 0));

  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  if (renderer == nullptr ||
      !renderer->Init(windowSize.width, windowSize.height, gameSize.width, gameSize.height, state.viewport))
  {
    wxLogError("problem with initialization of graphics interface: %s", wxString::FromUTF8(SDL_GetError()));
    if (windowSize.width != gameSize.width || windowSize.height != gameSize.height)
      wxLogError(
          "Make sure graphics driver is up-to-date. If this does not work disabling wide-screen support "
          "could help.");
    return false;
  }

  int red = 0;
  int green = 0;
  int blue = 0;
  int alpha = 0;
  int depth = 0;
  SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
  SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &green);
  SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &blue);
  SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
  wxLogMessage(
      "red, green, blue, alpha, depth size: <%d, %d, %d, %d, %d>, doublebuffer <%d>, acclerated <%d>", red,
      green, blue, alpha, depth, -1, -1);
  return true;
}

bool InitPlayer(TWindowSize& windowSize, TWindowSize& gameSize, int argc, char** argv)
{
  TPlayerState& state = GetPlayerState();
  state.settings = TPlayerSettings();
  state.configReadFolder.clear();
  state.volumesApplied = false;
  TPlayerSettings& settings = state.settings;
  SDL_EnableUNICODE(1);
  SDL_EnableKeyRepeat(500, 50);
  state.videoFlags = SDL_HWSURFACE | SDL_OPENGL;

  // Until the log file is attached, messages go to stderr.
  delete wxLog::SetActiveTarget(new wxLogStderr());
  SetLogLevel(LOG_LEVEL_WARNING);

  state.workingFolder = wxGetCwd() + "/";
  state.configFolder = state.workingFolder;

  bool parsed = false;
  if (argc > 1 && state.commandLineRead)
  {
    parsed = state.commandLineParsed;
    if (parsed)
      settings = state.commandLineSettings;
  }
  else if (argc > 1)
    parsed = ParseCommandLine(argc, argv, settings);
  state.commandLineRead = false;
  if (parsed && !settings.logFile.empty())
  {
    state.logFileName = settings.logFile;
    OpenLogFile(state);
  }
  bool configRead = false;
  if (settings.inputFile.empty())
  {
    configRead = true;
    if (ReadConfigFile(state.configFolder, settings))
      state.configReadFolder = state.configFolder;
  }
  SetLogLevel(settings.logLevel);
  SetFieldOrderPermutation(true);

  state.gameControl = new THGameControl();
  THGameControl& control = *state.gameControl;
  control.SetGameIdentifier(settings.gameIdentifier);
  SetSavegamePassword(settings.savegamePassword);
  SetMoviePassword(settings.moviePassword);

  TStopwatch stopwatch;
  const wxString inputFile = settings.inputFile;
  wxString path = inputFile;
  wxString password;
  if (!control.OpenGameData(path, password, true))
  {
    // A relative path is looked up in the program's folder, not in the
    // current one: the message names the file that was looked for.
    const wxString tried = inputFile.empty() ? inputFile : control.GetDataFileName().GetFullPath();
    wxLogError("Loading game from file '" + tried + "' failed!");
    return false;
  }
  const long preloadingTime = stopwatch.Elapsed();
  stopwatch.Restart();

  const TBrindlemarObject game = control.GetGameData()->GetGameObject();
  const wxString companyFolder = game.GetString(GameCompanyFolder);
  const wxString gameFolder = game.GetString(GameFolder);
  if (!gameFolder.empty())
  {
    wxString folder = GetUserLocalDataFolder() + "/";
    if (!companyFolder.empty())
      folder += companyFolder + "/";
    folder += gameFolder + "/";
    state.configFolder = folder;
    if (!wxDirExists(folder))
      wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  }
  SetDumpDirectory(state.configFolder);

  if (settings.logFile.empty())
  {
    state.logFileName = state.configFolder + "messages.log";
    OpenLogFile(state);
  }
  SetCrashLogDescriptor(state.logFile->GetDescriptor());
  state.logChain = new wxLogChain(state.logFile);
  // Without its file the target writes to stderr itself: the terminal's
  // target must not get each line as well.
  if (!state.logFile->IsOpen())
    state.logChain->PassMessages(false);

  wxLogMessage("Vellmarch (1.0): %s (Build date: %s, Build %d, BuildNr %d)", kVersion, kBuildDate, kBuild,
               kBuildNumber);
  wxLogMessage("Time needed for preloading game: %ld msec", preloadingTime);

  if (!configRead || (!companyFolder.empty() && !gameFolder.empty()))
  {
    if (ReadConfigFile(state.configFolder, settings))
      state.configReadFolder = state.configFolder;
  }

  // This platform has no parental-controls service, and every version of it
  // runs the player: both checks pass.

  if (!settings.fullScreen && settings.resolutionMarked && settings.resolutionMode != RESOLUTION_EXPLICIT)
    wxLogWarning("The command line parameter 'resolution' can only be used in fullscreen mode. Parameter is "
                 "ignored.");

  TGraphicsInterface::SetRenderer(new TGraphicsOGL(
      [] { SDL_GL_SwapBuffers(); }, settings.useTextureForWidescreen, game.GetBool(GameNearestScaling),
      settings.useTextureCompression, settings.textureCompressionQuality, settings.colorDepthMode,
      game.GetInt(GamePictureBufferSize), 1, game.GetInt(GamePreloadThreadBufferSize)));

  if (TSoundInterface* sound = control.GetSound(); sound != nullptr)
  {
    const TVolumes& v = settings.volumes;
    sound->SetVolumes(v.music, v.sound, v.speech, v.movie, v.global);
    state.volumesApplied = true;
    if (settings.soundsDisabled)
      sound->SetDisabled(true);
  }
  if (settings.videosDisabled)
    control.SetVideosEnabled(false);
  RegisterPlayerCommands(control.GetGameData(), state.configFolder);

  const TPoint size = game.GetPoint(GameSize);
  gameSize.width = size.x;
  gameSize.height = size.y;
  state.viewport = {0, 0, gameSize.width, gameSize.height};
  if (settings.resolutionMode != RESOLUTION_EXPLICIT)
    windowSize = gameSize;
  else if (settings.windowSize.width < 1 || settings.windowSize.height < 1)
  {
    // SDL would take a size of 0 for the desktop's and open a window the
    // game cannot show itself in.
    wxLogWarning("The window size '%s' cannot be used. The game's size (%dx%d) is used instead.",
                 settings.windowSizeText, gameSize.width, gameSize.height);
    windowSize = gameSize;
  }
  else
    windowSize = settings.windowSize;
  state.longPressTime = game.GetInt(GameLongPressTime);

  if (settings.fullScreen)
  {
    state.videoFlags |= SDL_FULLSCREEN;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    const int desktopWidth = info != nullptr ? info->current_w : 0;
    const int desktopHeight = info != nullptr ? info->current_h : 0;
    if (desktopWidth > 0 && desktopHeight > 0 &&
        (settings.resolutionMode == RESOLUTION_DESKTOP ||
         (settings.resolutionMode == RESOLUTION_AUTO && double(desktopWidth) / double(desktopHeight) > 1.5)))
    {
      windowSize.width = desktopWidth;
      windowSize.height = desktopHeight;
    }
  }

  if (!SetupVideoMode(windowSize, gameSize))
  {
    wxLogError("Unable to open screen surface.");
    return false;
  }
  SDL_ShowCursor(0);

  if (!control.LoadGame(path, password, settings.language))
    return false;
  wxLogMessage("Time needed for loading game: %ld msec", long(stopwatch.Elapsed()));

  control.RegisterFieldObserver();
  if (settings.intro)
    control.PlayVideo(game.GetPath(GameIntroVideo).GetFullPath(), 2);
  // A savegame given on the command line (its sign only: savegame00.dat) is
  // restored; one that does not load leaves the game to start from its
  // beginning.
  if (settings.savegameNumber >= 0)
  {
    TMSavegame savegame(false, 0, -1, -1);
    if (control.LoadSavegame(savegame))
      return true;
    wxLogWarning("The savegame '%s' could not be loaded. The game starts from the beginning.",
                 savegame.GetFileName().GetFullPath());
  }
  control.EnterStartScene();
  control.RunStartAction();
  return true;
}

void ShutdownPlayer()
{
  TPlayerState& state = GetPlayerState();
  TBrindlemarGame* gameData = nullptr;
  if (state.gameControl != nullptr)
  {
    TSoundInterface* sound = state.gameControl->GetSound();
    if (sound != nullptr && state.volumesApplied && !state.configReadFolder.empty() &&
        state.configReadFolder == state.configFolder)
      WriteConfigVolumes(state.configFolder,
                         TVolumes{sound->GetMusicVolume(), sound->GetSoundVolume(), sound->GetSpeechVolume(),
                                  sound->GetMovieVolume(), sound->GetGlobalVolume()});
    gameData = state.gameControl->ReleaseGameData();
    delete state.gameControl;
    state.gameControl = nullptr;
  }
  // The script commands and the script state close; then the data model's
  // process-wide tables go, before the game data.
  ShutdownPlayerCommands();
  ReleaseDataModelTables();
  delete gameData;
  if (TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer(); renderer != nullptr)
  {
    renderer->ClearSpriteCache();
    TGraphicsInterface::SetRenderer(nullptr);
    delete renderer;
  }
  SetCrashLogDescriptor(-1);
  wxLog::FlushActive();
  if (state.logChain != nullptr)
  {
    // The chain restores the earlier target and deletes the file target.
    delete state.logChain;
    state.logChain = nullptr;
    state.logFile = nullptr;
  }
  delete state.logFile;
  state.logFile = nullptr;
  wxUninitialize();
  xmlCleanupParser();
}

int PlayerMain(int argc, char** argv)
{
  wxInitialize();
  // A long option without a name would trip the command-line parser: the
  // player refuses it with its usage before anything starts.
  if (!CheckLongOptionNames(argc, argv))
  {
    wxUninitialize();
    return 1;
  }
  auto instance = std::make_unique<TSingleInstance>();
  if (!instance->Acquire("Orlendu2-" + GetUserLoginName()))
    return -1;

  // The command line is read before SDL starts: without a display SDL's
  // fallback video driver takes the terminal over, and the usage of a
  // mistyped option would come after its noise. Its warnings go to stderr at
  // the level start-up uses until the log file is attached.
  {
    TPlayerState& state = GetPlayerState();
    delete wxLog::SetActiveTarget(new wxLogStderr());
    SetLogLevel(LOG_LEVEL_WARNING);
    state.commandLineSettings = TPlayerSettings();
    state.commandLineParsed = argc > 1 && ParseCommandLine(argc, argv, state.commandLineSettings);
    state.commandLineRead = true;
  }

  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0)
  {
    wxLogError("Unable to open SDL: %s", wxString::FromUTF8(SDL_GetError()));
    wxLog::FlushActive();
    std::exit(1);
  }
  SDL_EnableUNICODE(1);
  SDL_EnableKeyRepeat(500, 50);
  std::atexit(SDL_Quit);

  TWindowSize windowSize;
  TWindowSize gameSize;
  if (!InitPlayer(windowSize, gameSize, argc, argv))
  {
    wxLogError("Init failed, could not load game");
    ShutdownPlayer();
    std::exit(1);
  }

  TPlayerState& state = GetPlayerState();
  TSDLEventSource events;
  TMainLoop loop(*state.gameControl, events);
  loop.SetViewport(state.viewport);
  loop.SetGameSize(gameSize.width, gameSize.height);
  loop.SetLongPressTime(state.longPressTime);
  loop.Run();

  instance.reset();
  ShutdownPlayer();
  return 0;
}
