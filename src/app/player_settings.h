// The start-up settings of the player: what the command line and
// "config.ini" choose (game file, window mode and size, renderer settings,
// log level, language, the five volumes) and the game's secrets (game
// identifier, savegame password, movie password). A setting given on the
// command line is marked, and "config.ini" never changes a marked setting.
#pragma once

#include <wx/string.h>

// How the window size is chosen.
enum TResolutionMode
{
  RESOLUTION_GAME = 0,
  RESOLUTION_AUTO = 1,
  RESOLUTION_DESKTOP = 2,
  RESOLUTION_EXPLICIT = 3,
};

struct TWindowSize
{
  int width = 640;
  int height = 480;
};

// The five volumes, 0 to 100 each, in the order of the volume kinds.
struct TVolumes
{
  int music = 100;
  int sound = 100;
  int speech = 100;
  int movie = 100;
  int global = 100;
};

// Defaults of the game's secrets. The game identifier is the text the two
// container passwords are derived from (files/container_passwords.h).
constexpr const char* DEFAULT_GAME_IDENTIFIER = "VELMARCH7";
constexpr const char* DEFAULT_SAVEGAME_PASSWORD = "KORBLINTUXF47";
constexpr const char* DEFAULT_MOVIE_PASSWORD = "TRQKD8WZ";

struct TPlayerSettings
{
  wxString inputFile;
  bool fullScreen = true;
  bool intro = true;
  bool soundsDisabled = false;
  bool videosDisabled = false;
  int resolutionMode = RESOLUTION_AUTO;
  TWindowSize windowSize;
  // The explicit size as it was written, for messages about it.
  wxString windowSizeText;
  bool useTextureForWidescreen = true;
  bool useTextureCompression = false;
  // 0 low, 1 medium, 2 high.
  int textureCompressionQuality = 1;
  // 0 = 32 bits, 1 = 20 bits, 2 = 16 bits.
  int colorDepthMode = 0;
  int logLevel = 2;
  wxString logFile;
  int savegameNumber = -1;
  wxString language;
  TVolumes volumes;

  // Never logged.
  wxString gameIdentifier = DEFAULT_GAME_IDENTIFIER;
  wxString savegamePassword = DEFAULT_SAVEGAME_PASSWORD;
  wxString moviePassword = DEFAULT_MOVIE_PASSWORD;

  // Marks of the settings given on the command line.
  bool inputFileMarked = false;
  bool fullScreenMarked = false;
  bool resolutionMarked = false;
  bool useTextureForWidescreenMarked = false;
  bool logLevelMarked = false;
  bool languageMarked = false;
};

// Parses the command line into the settings (the words after the program
// name; argv[0] is the program). Invalid option values log their warnings
// and leave the setting as it was. When the parser refuses the command line
// (an unknown option, a missing or malformed value, too many parameters) it
// prints its message and the usage on stderr, the settings are left exactly
// as they were and the result is false.
bool ParseCommandLine(int argc, char** argv, TPlayerSettings& settings);

// False when a word of the command line is a long option without a name:
// "--" followed by a character no option name holds ("--=x", "--/"), which
// wxWidgets' parser cannot take. The word and the usage are then printed on
// stderr. Words after a lone "--" and the values of options given as the
// next word are not options. ParseCommandLine refuses such a command line
// before its parser sees it; the player ends with exit status 1.
bool CheckLongOptionNames(int argc, char** argv);

// Reads "config.ini" in the folder (ending with a separator) into the
// settings, leaving the marked ones alone. False when the file does not
// exist or cannot be read (nothing changes then).
bool ReadConfigFile(const wxString& folder, TPlayerSettings& settings);

// Rewrites the volume lines of "config.ini" in the folder: every other line
// is kept in its order, the old volume lines are dropped and five new ones
// appended. The new text is written to "config.tmp" and renamed over
// "config.ini" in one step. False (nothing changed) when "config.ini" does
// not exist or cannot be read, when its text cannot be written as UTF-8 (a
// UTF-32 file may hold code points beyond U+10FFFF; logged as a warning),
// or the new file cannot be written.
bool WriteConfigVolumes(const wxString& folder, const TVolumes& volumes);

// An explicit window size "<digits>x<digits>" (lower-case x, nothing else);
// false for any other text.
bool ParseWindowSize(const wxString& text, TWindowSize& size);
