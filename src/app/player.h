// The player's start-up and shut-down: the program's main function up to
// and after the main loop, and the process-wide state start-up decides
// (working and configuration folders, the log file, the game control, the
// renderer, the window and its viewport, the settings).
#pragma once

#include "app/player_settings.h"
#include "data/geometry.h"
#include "data/stopwatch.h"

#include <wx/string.h>

#include <SDL/SDL.h>

class THGameControl;
class TLogFile;
class wxLogChain;

struct TPlayerState
{
  // The current directory at start-up, with "/" appended.
  wxString workingFolder;
  // Where "config.ini", "messages.log" and the crash dump live; the working
  // folder or the per-user game folder. Ends with "/".
  wxString configFolder;
  // The folder whose "config.ini" was read in this run (empty: none). Only
  // that file gets its volume lines rewritten at shut-down, and only once
  // its volumes were handed to the sound system (a start that failed
  // before would write the defaults over the user's volumes).
  wxString configReadFolder;
  bool volumesApplied = false;
  wxString logFileName;
  // The log file target (owned by the log chain once attached).
  TLogFile* logFile = nullptr;
  wxLogChain* logChain = nullptr;
  THGameControl* gameControl = nullptr;
  Uint32 videoFlags = 0;
  SDL_Surface* surface = nullptr;
  // The area of the window that shows the game.
  TRect viewport;
  int longPressTime = 600;
  TPlayerSettings settings;
  // The command line as PlayerMain read it before SDL started, so that the
  // parser's usage and messages come before anything SDL prints: whether it
  // was read, whether it parsed, and the settings it gave over the defaults.
  // InitPlayer takes it up once; without it, InitPlayer reads the command
  // line itself.
  bool commandLineRead = false;
  bool commandLineParsed = false;
  TPlayerSettings commandLineSettings;
};

// The one state of the process.
TPlayerState& GetPlayerState();

// The menu pause stopwatch: restarted when a menu scene is entered from a
// playable one, so that time spent in menus does not count for the running
// actions, animations and texts. Constructed before the program starts.
TStopwatch& GetMenuPauseStopwatch();

// The program: 0 after a normal end, -1 when another copy of the player
// runs for the same user; ends the process with exit code 1 when SDL or the
// start-up fails.
int PlayerMain(int argc, char** argv);

// Start-up up to the main loop. windowSize and gameSize come preset to
// 640 x 480 and receive the window size asked for and the game's size.
bool InitPlayer(TWindowSize& windowSize, TWindowSize& gameSize, int argc, char** argv);

// Takes the player apart: volumes into "config.ini" (when it was read in
// this run), game control, game data, renderer, log file. Safe after a
// failed start-up.
void ShutdownPlayer();

// Opens the window at the window size and lets the renderer show the game
// size in it; false (logged) on failure.
bool SetupVideoMode(const TWindowSize& windowSize, const TWindowSize& gameSize);

// The window caption: "Tarnoviel" for a German user, "Vellmarch" otherwise.
const char* GetWindowCaption();
