/*
 * Tests how a player's settings are filled from its command line and from a config.ini file in a
 * folder, and how that file's volume lines are rewritten. ParseCommandLine fills a TPlayerSettings
 * and sets a "Marked" flag beside some of the options it receives. ReadConfigFile is then run on
 * the same object and skips settings that are marked, so the override test depends on parsing
 * first and reading second. Invalid values are reported as warnings, which the tests read through
 * TLogCapture. A rejected command line prints a usage text to stderr and leaves the settings as
 * they were.
 */
#include "app/player_settings.h"

#include "platform/log.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Takes the words by value so it can put a program name in front and hand out mutable char
// pointers into its own strings, like a real main() argument array. The array ends with a null
// pointer, but the count passed excludes that terminator.
bool Parse(std::vector<std::string> words, TPlayerSettings& settings)
{
  words.insert(words.begin(), "brdplayer");
  std::vector<char*> argv;
  // On a non-const string, data() gives a char*. The pointers stay valid because words is not
  // changed after this loop.
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  return ParseCommandLine(int(words.size()), argv.data(), settings);
}

// The tests join this folder to "config.ini" by plain concatenation, so the trailing slash is
// needed.
wxString Folder(const TTempDir& temp)
{
  return wxString::FromUTF8(temp.Path().c_str()) + "/";
}

} // namespace

// Each case gives the words, a check on the parsed settings, and the expected warning. An empty
// warning means the log must hold no text at all, at any level.
TEST(CommandLine, OptionsWithTheirValuesAndMarks)
{
  struct TCase
  {
    std::vector<std::string> words;
    std::function<void(const TPlayerSettings&)> check;
    std::string warning;
  };
  // Invalid values keep their defaults but still mark the option. For example, "1280X720" with a
  // capital X leaves the mode AUTO and the width 640, yet resolutionMarked is true. Boolean words
  // are matched without regard to case ("FALSE", "enabled"), but "no" and "on" are refused. "high"
  // gives quality 2 against the default 1, and "info" gives log level 5 against the default 2.
  const std::vector<TCase> cases = {
      {{"-w"},
       [](const TPlayerSettings& s)
       {
         EXPECT_FALSE(s.fullScreen);
         EXPECT_TRUE(s.fullScreenMarked);
       },
       ""},
      {{"--window", "--nosounds", "--novideos"},
       [](const TPlayerSettings& s)
       {
         EXPECT_FALSE(s.fullScreen);
         EXPECT_TRUE(s.soundsDisabled);
         EXPECT_TRUE(s.videosDisabled);
       },
       ""},
      {{"-r", "desktop"},
       [](const TPlayerSettings& s) { EXPECT_EQ(s.resolutionMode, RESOLUTION_DESKTOP); },
       ""},
      {{"--resolution=GAME"},
       [](const TPlayerSettings& s) { EXPECT_EQ(s.resolutionMode, RESOLUTION_GAME); },
       ""},
      {{"-r", "1280x720"},
       [](const TPlayerSettings& s)
       {
         EXPECT_EQ(s.resolutionMode, RESOLUTION_EXPLICIT);
         EXPECT_EQ(s.windowSize.width, 1280);
         EXPECT_EQ(s.windowSize.height, 720);
         EXPECT_TRUE(s.resolutionMarked);
       },
       ""},
      {{"-r", "1280X720"},
       [](const TPlayerSettings& s)
       {
         EXPECT_EQ(s.resolutionMode, RESOLUTION_AUTO);
         EXPECT_EQ(s.windowSize.width, 640);
         EXPECT_TRUE(s.resolutionMarked);
       },
       "Invalid value for command line parameter 'resolution'."},
      {{"-r", "800x600x2"},
       [](const TPlayerSettings& s) { EXPECT_EQ(s.resolutionMode, RESOLUTION_AUTO); },
       "Invalid value for command line parameter 'resolution'."},
      {{"-utw", "FALSE"},
       [](const TPlayerSettings& s)
       {
         EXPECT_FALSE(s.useTextureForWidescreen);
         EXPECT_TRUE(s.useTextureForWidescreenMarked);
       },
       ""},
      {{"-utw", "no"},
       [](const TPlayerSettings& s) { EXPECT_TRUE(s.useTextureForWidescreen); },
       "Invalid value for command line parameter 'usetexforwidescreen'."},
      {{"-utc", "enabled"}, [](const TPlayerSettings& s) { EXPECT_TRUE(s.useTextureCompression); }, ""},
      {{"-utc", "on"},
       [](const TPlayerSettings& s) { EXPECT_FALSE(s.useTextureCompression); },
       "Invalid value for command line parameter 'usetexcompression'."},
      {{"--texcompressionquality", "high"},
       [](const TPlayerSettings& s) { EXPECT_EQ(s.textureCompressionQuality, 2); },
       ""},
      {{"-tcq", "best"},
       [](const TPlayerSettings& s) { EXPECT_EQ(s.textureCompressionQuality, 1); },
       "Invalid value for command line parameter 'texcompressionquality'."},
      {{"-ll", "info"},
       [](const TPlayerSettings& s)
       {
         EXPECT_EQ(s.logLevel, 5);
         EXPECT_TRUE(s.logLevelMarked);
       },
       ""},
      {{"-ll", "debug"},
       [](const TPlayerSettings& s) { EXPECT_EQ(s.logLevel, 2); },
       "Invalid value for command line parameter 'loglevel'."},
      {{"-lf", "/tmp/x.log", "-s", "-3", "-l", "Deutsch", "-g", "ogl", "-uld", "true"},
       [](const TPlayerSettings& s)
       {
         EXPECT_EQ(s.logFile, "/tmp/x.log");
         EXPECT_EQ(s.savegameNumber, -3);
         EXPECT_EQ(s.language, "Deutsch");
         EXPECT_TRUE(s.languageMarked);
       },
       ""},
      {{"game.brd", "-s", "4"},
       [](const TPlayerSettings& s)
       {
         EXPECT_EQ(s.inputFile, "game.brd");
         EXPECT_TRUE(s.inputFileMarked);
         EXPECT_EQ(s.savegameNumber, 4);
       },
       ""},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.words[0]);
    TLogCapture log;
    TPlayerSettings settings;
    // A bad value does not fail the parse. It only logs a warning, so every case here is expected
    // to return true.
    ASSERT_TRUE(Parse(c.words, settings));
    c.check(settings);
    if (c.warning.empty())
      EXPECT_TRUE(log.GetTexts().empty());
    else
      EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING), std::vector<std::string>{c.warning});
  }
}

// Each list is rejected for a different reason: an unknown option, -r with no value, a savegame
// number that is not a number, and a second input file. The checks show that nothing is applied on
// failure, not even the -w that comes before the bad word. fullScreen keeps its default true, and
// the preset language survives.
TEST(CommandLine, AMalformedCommandLineChangesNothing)
{
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"-w", "--unknown"}, {"-w", "-r"}, {"-s", "many"}, {"a.brd", "b.brd"}})
  {
    TPlayerSettings settings;
    settings.language = "kept";
    // Every CaptureStderr must be paired with a GetCapturedStderr, which returns the usage text
    // and ends the capture.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Parse(words, settings));
    const std::string usage = testing::internal::GetCapturedStderr();
    EXPECT_NE(usage.find("Usage"), std::string::npos) << usage;
    EXPECT_TRUE(settings.fullScreen);
    EXPECT_FALSE(settings.fullScreenMarked);
    EXPECT_TRUE(settings.inputFile.empty());
    EXPECT_EQ(settings.language, "kept");
  }
}

// A word that starts with "--" followed by a character that cannot begin a name is refused. This
// does not apply after a lone "--", which ends the options, or when the word is the value of an
// option.
TEST(CommandLine, ALongOptionWithoutANameIsRefusedBeforeTheParserSeesIt)
{
  struct TCase
  {
    std::vector<std::string> words;
    bool accepted;
  };
  const TCase cases[] = {
      {{"--=x"}, false},
      {{"--/"}, false},
      {{"-w", "--.x", "game.brd"}, false},
      {{"game.brd", "-- "}, false},
      // Words the parser takes without trouble: a lone "--" ends the
      // options, and an option's value may be any word.
      {{"--", "--=x"}, true},
      {{"-r", "--=x"}, true},
      {{"--language", "--/"}, true},
      {{"---", "--x", "--?", "-=", "--resolution=--/"}, true},
  };
  for (const TCase& c : cases)
  {
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), "brdplayer");
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStderr();
    // words[1] is the first word after the program name, so it labels which case failed.
    EXPECT_EQ(CheckLongOptionNames(int(words.size()), argv.data()), c.accepted) << words[1];
    const std::string err = testing::internal::GetCapturedStderr();
    // The usage text must appear exactly when the words are refused, and never when they are
    // accepted.
    EXPECT_EQ(err.find("Usage") != std::string::npos, !c.accepted) << err;
  }

  // Through ParseCommandLine the same check produces its own "has no name" message plus the usage
  // text. The output must not hold an assertion message, and the settings must stay unchanged.
  TPlayerSettings settings;
  settings.language = "kept";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Parse({"-w", "--=x"}, settings));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Option '--=x' has no name.\n"), std::string::npos) << err;
  EXPECT_NE(err.find("Usage"), std::string::npos) << err;
  EXPECT_EQ(err.find("assert"), std::string::npos) << err;
  EXPECT_TRUE(settings.fullScreen);
  EXPECT_EQ(settings.language, "kept");
}

// Keys are matched regardless of case, and so are words such as "no". A quoted File value keeps
// its inner space and drops the text after the closing quote. An unquoted value ends at its first
// space, so "English extra" gives "English". Lines starting with # or ', lines without '=', and
// the indented MovieVolume line set nothing. Volumes of 101 and -5 leave 100 in place.
// MaxColorDepth 16 gives mode 2. Unknown keys and all of these cases produce no warnings.
TEST(ConfigFile, KeysValuesAndComments)
{
  TTempDir temp;
  WriteFileBytes(temp.File("config.ini"), "\xEF\xBB\xBF"
                                          "File = \"/games/my game.brd\" trailing\r\n"
                                          "fullscreen=no\r\n"
                                          "Intro = No\r\n"
                                          "Resolution = 1024x768\r\n"
                                          "UseTextureForWidescreen = No\r\n"
                                          "UseTextureCompression = Enabled\r\n"
                                          "TextureCompressionQuality = low\r\n"
                                          "MaxColorDepth = 16\r\n"
                                          "LogLevel = Info\r\n"
                                          "Language = English extra\r\n"
                                          "MusicVolume=55\r\n"
                                          "SoundVolume = 101\r\n"
                                          "SpeechVolume = -5\r\n"
                                          "  MovieVolume = 10\r\n"
                                          "#GlobalVolume = 10\r\n"
                                          "'GlobalVolume = 11\r\n"
                                          "GlobalVolume 12\r\n"
                                          "Unknown = 1\r\n"
                                          "\r\n");
  TLogCapture log;
  TPlayerSettings settings;
  ASSERT_TRUE(ReadConfigFile(Folder(temp), settings));
  EXPECT_EQ(settings.inputFile, "/games/my game.brd");
  EXPECT_FALSE(settings.fullScreen);
  EXPECT_FALSE(settings.intro);
  EXPECT_EQ(settings.resolutionMode, RESOLUTION_EXPLICIT);
  EXPECT_EQ(settings.windowSize.width, 1024);
  EXPECT_EQ(settings.windowSize.height, 768);
  EXPECT_FALSE(settings.useTextureForWidescreen);
  EXPECT_TRUE(settings.useTextureCompression);
  EXPECT_EQ(settings.textureCompressionQuality, 0);
  EXPECT_EQ(settings.colorDepthMode, 2);
  EXPECT_EQ(settings.logLevel, 5);
  EXPECT_EQ(settings.language, "English");
  EXPECT_EQ(settings.volumes.music, 55);
  EXPECT_EQ(settings.volumes.sound, 100);
  EXPECT_EQ(settings.volumes.speech, 100);
  EXPECT_EQ(settings.volumes.movie, 100);
  EXPECT_EQ(settings.volumes.global, 100);
  EXPECT_TRUE(log.GetTexts().empty());
}

// With no quotes, the value stops at the first space, so the rest of the path is lost.
TEST(ConfigFile, AnUnquotedFileEndsAtItsFirstSpace)
{
  TTempDir temp;
  WriteFileBytes(temp.File("config.ini"), "File = /games/my game.brd\n");
  TPlayerSettings settings;
  ASSERT_TRUE(ReadConfigFile(Folder(temp), settings));
  EXPECT_EQ(settings.inputFile, "/games/my");
}

// Only Resolution and LogLevel warn, and their wording differs from the command-line warnings.
// "maybe", "best" and a depth of 24 are dropped silently, leaving the defaults true, 1 and 0.
TEST(ConfigFile, InvalidValuesWarnOrAreIgnored)
{
  TTempDir temp;
  WriteFileBytes(temp.File("config.ini"), "Resolution = 1280X720\nLogLevel = verbose\nFullscreen = maybe\n"
                                          "TextureCompressionQuality = best\nMaxColorDepth = 24\n");
  TLogCapture log;
  TPlayerSettings settings;
  ASSERT_TRUE(ReadConfigFile(Folder(temp), settings));
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
            (std::vector<std::string>{"Invalid value for parameter Resolution in config file.",
                                      "Invalid value for parameter LogLevel in config file."}));
  EXPECT_EQ(settings.resolutionMode, RESOLUTION_AUTO);
  EXPECT_EQ(settings.logLevel, 2);
  EXPECT_TRUE(settings.fullScreen);
  EXPECT_EQ(settings.textureCompressionQuality, 1);
  EXPECT_EQ(settings.colorDepthMode, 0);
}

// The command line marks fullscreen, resolution, log level, language, input file and widescreen
// texture, so the file's values for these are not used. Texture compression and its quality are
// set on the command line but not marked, so the file's Disabled and Low replace enabled and high.
TEST(ConfigFile, MarkedSettingsOfTheCommandLineWinButUnmarkedOnesAreOverridden)
{
  TTempDir temp;
  WriteFileBytes(temp.File("config.ini"), "Fullscreen = Yes\nUseTextureCompression = Disabled\n"
                                          "TextureCompressionQuality = Low\nResolution = garbage\n"
                                          "LogLevel = garbage\nLanguage = English\nFile = other.brd\n"
                                          "UseTextureForWidescreen = Yes\n");
  TPlayerSettings settings;
  ASSERT_TRUE(Parse({"-w", "-utc", "enabled", "-tcq", "high", "-r", "game", "-ll", "error", "-l", "Deutsch",
                     "-utw", "false", "game.brd"},
                    settings));
  // Capturing starts only after parsing, so only messages from reading the file are counted.
  TLogCapture log;
  ASSERT_TRUE(ReadConfigFile(Folder(temp), settings));
  EXPECT_FALSE(settings.fullScreen);
  EXPECT_FALSE(settings.useTextureCompression);
  EXPECT_EQ(settings.textureCompressionQuality, 0);
  EXPECT_EQ(settings.resolutionMode, RESOLUTION_GAME);
  EXPECT_EQ(settings.logLevel, 1);
  EXPECT_EQ(settings.language, "Deutsch");
  EXPECT_EQ(settings.inputFile, "game.brd");
  EXPECT_FALSE(settings.useTextureForWidescreen);
  // Marked settings are not even looked at: no warnings for their values.
  EXPECT_TRUE(log.GetTexts().empty());
}

// All three values have built-in defaults, and config keys of the same names replace them like any
// other setting.
TEST(ConfigFile, TheSecretsAreSettingsWithDefaults)
{
  TPlayerSettings settings;
  EXPECT_EQ(settings.gameIdentifier, "VELMARCH7");
  EXPECT_EQ(settings.savegamePassword, "KORBLINTUXF47");
  EXPECT_EQ(settings.moviePassword, "TRQKD8WZ");
  TTempDir temp;
  WriteFileBytes(temp.File("config.ini"),
                 "GameIdentifier = OTHERGAM3\nSavegamePassword = ABC\nMoviePassword = XYZ\n");
  ASSERT_TRUE(ReadConfigFile(Folder(temp), settings));
  EXPECT_EQ(settings.gameIdentifier, "OTHERGAM3");
  EXPECT_EQ(settings.savegamePassword, "ABC");
  EXPECT_EQ(settings.moviePassword, "XYZ");
}

// With no config.ini, reading returns false without touching the settings. Writing the volumes
// also returns false and does not create the file.
TEST(ConfigFile, AMissingFileChangesNothing)
{
  TTempDir temp;
  TPlayerSettings settings;
  EXPECT_FALSE(ReadConfigFile(Folder(temp), settings));
  EXPECT_TRUE(settings.fullScreen);
  EXPECT_FALSE(WriteConfigVolumes(Folder(temp), TVolumes{}));
  EXPECT_FALSE(wxFileExists(Folder(temp) + "config.ini"));
}

// Any line whose key begins with a volume name in any case is dropped, even "SPEECHVOLUME 30" with
// no '=' and "movievolumes" with an extra letter. A commented-out line is kept. The five volume
// lines are then appended in a fixed order. Line endings become LF, and the leading mark bytes are
// not written back.
TEST(ConfigFile, TheVolumeLinesAreRewrittenAndEveryOtherLineStays)
{
  TTempDir temp;
  WriteFileBytes(temp.File("config.ini"), "\xEF\xBB\xBF"
                                          "# my settings\r\n"
                                          "MusicVolume = 10\r\n"
                                          "#SoundVolume = 20\r\n"
                                          "Fullscreen = No\r\n"
                                          "SPEECHVOLUME 30\r\n"
                                          "movievolumes = 1\r\n"
                                          "\r\n"
                                          "GlobalVolume = 40\r\n"
                                          "Language = English\r\n");
  // Giving the file an unusual mode lets the check after the rewrite prove that the file's
  // permissions are kept.
  chmod(temp.File("config.ini").c_str(), 0640);
  // The expected text shows the braces fill music, sound, speech, movie and global, in that order.
  ASSERT_TRUE(WriteConfigVolumes(Folder(temp), TVolumes{1, 2, 3, 4, 5}));
  EXPECT_EQ(ReadFileBytes(temp.File("config.ini")), "# my settings\n"
                                                    "#SoundVolume = 20\n"
                                                    "Fullscreen = No\n"
                                                    "\n"
                                                    "Language = English\n"
                                                    "MusicVolume = 1\n"
                                                    "SoundVolume = 2\n"
                                                    "SpeechVolume = 3\n"
                                                    "MovieVolume = 4\n"
                                                    "GlobalVolume = 5\n");
  struct stat info
  {
  };
  ASSERT_EQ(stat(temp.File("config.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // No temporary file is left beside it, and reading it back gives the
  // volumes.
  wxArrayString files;
  // A count of one file shows that no temporary file is left behind after the rewrite.
  EXPECT_EQ(wxDir::GetAllFiles(Folder(temp), &files), 1u);
  TPlayerSettings settings;
  ASSERT_TRUE(ReadConfigFile(Folder(temp), settings));
  EXPECT_EQ(settings.volumes.global, 5);
  EXPECT_FALSE(settings.fullScreen);
}

TEST(ConfigFile, ATextUtf8CannotHoldLeavesTheFileAsItWas)
{
  // UTF-32 with its byte-order mark, holding a code point beyond U+10FFFF.
  std::string config("\xFF\xFE\x00\x00", 4);
  // Each code point is written as four bytes with the low byte first, after the byte-order mark.
  // For example, 'L' (0x4C) becomes 4C 00 00 00. The last code point, 0x110000, cannot be turned
  // into UTF-8, so the rewrite must fail.
  for (char32_t c : std::u32string(U"Language = x\r\nMusicVolume = 10\r\n") + char32_t(0x110000) + U"\r\n")
    for (int shift = 0; shift < 32; shift += 8)
      config += char((uint32_t(c) >> shift) & 0xFF);
  TTempDir temp;
  WriteFileBytes(temp.File("config.ini"), config);
  TLogCapture log;
  // On this failure the file keeps its exact bytes, no second file appears, and a single warning
  // names the file.
  EXPECT_FALSE(WriteConfigVolumes(Folder(temp), TVolumes{1, 2, 3, 4, 5}));
  EXPECT_EQ(ReadFileBytes(temp.File("config.ini")), config);
  wxArrayString files;
  EXPECT_EQ(wxDir::GetAllFiles(Folder(temp), &files), 1u);
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
            std::vector<std::string>{"The volumes cannot be written to '" + temp.File("config.ini") +
                                     "': its text holds characters that UTF-8 cannot encode."});
}
