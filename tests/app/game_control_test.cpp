/*
 * Tests opening and loading games through TGameControl: the plain project file, a packed
 * container, files that fail to open, a relative name found beside the executable, loading with
 * progress frames and a language, a load that fails, and key releases. The suite packs the sample
 * game once in SetUpTestSuite into a temporary folder, and TearDownTestSuite deletes it. Each test
 * starts with an empty container registry and a control whose game identifier is already set. It
 * restores the working directory at the end, because loading changes it. OpenGameData comes before
 * LoadGame and may rewrite the path and password it is handed.
 */
#include "app/game_control.h"

#include "data/brindlemar_game.h"
#include "data/current_language.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "files/container_registry.h"
#include "platform/log.h"
#include "support/graphics/picture_fixtures.h"
#include "support/graphics/recording_graphics.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

namespace
{

class GameControl : public testing::Test
{
protected:
  // Runs the sample's pack script with the tool and the output folder; every test that uses
  // Container() relies on this succeeding.
  static void SetUpTestSuite()
  {
    packed = new TTempDir();
    ASSERT_TRUE(RunShell(ShellQuote(SourcePath("games/sample/pack")) + " " +
                         ShellQuote(BinaryPath("brdtool")) + " " + ShellQuote(packed->Path())));
  }
  static void TearDownTestSuite()
  {
    delete packed;
    packed = nullptr;
  }

  // Keeps the starting directory so the destructor can return to it after a load has changed it.
  GameControl()
    : fWorkingFolder(wxGetCwd())
  {
    // Clears the registry so no container opened by an earlier test is found again.
    TContainerRegistry::Get().Clear();
    // The identifier must match the container: the failing-files test shows the same container
    // refused under another identifier.
    control.SetGameIdentifier("VELMARCH7");
  }
  ~GameControl() override
  {
    // Loading a game makes the game's folder the current directory.
    wxSetWorkingDirectory(fWorkingFolder);
    TContainerRegistry::Get().Clear();
  }

  static wxString Utf8(const std::string& text) { return wxString::FromUTF8(text.c_str()); }
  // The pack script writes the container as sample.brd in the temporary folder.
  static std::string Container() { return packed->Path() + "/sample.brd"; }

  static TTempDir* packed;
  wxString fWorkingFolder;
  TRecordingGraphics graphics;
  TGameControl control;
};

// Shared by all tests of the suite and set only between SetUpTestSuite and TearDownTestSuite.
TTempDir* GameControl::packed = nullptr;

} // namespace

TEST_F(GameControl, ThePlainProjectFileOpensWithItsLoadingScreen)
{
  wxString path = Utf8(SourcePath("games/sample/sample.bmd"));
  wxString password = "unchanged";
  // Path and password are passed by reference: a plain project file keeps its path and has the
  // password emptied, as the two checks below show.
  ASSERT_TRUE(control.OpenGameData(path, password, true));
  EXPECT_EQ(path, Utf8(SourcePath("games/sample/sample.bmd")));
  EXPECT_EQ(password, "");
  EXPECT_FALSE(IsContainerMode());
  const TLoadingScreenInfo& info = control.GetLoadingDescription();
  // The loading pictures are reported as the relative paths the project names.
  EXPECT_EQ(info.background.GetPath().GetFullPath(), "pictures/loading.png");
  EXPECT_EQ(info.bar.GetPath().GetFullPath(), "pictures/bar.png");
  EXPECT_EQ(info.barOffsetX, 70);
  EXPECT_EQ(info.barOffsetY, 400);
  EXPECT_TRUE(info.growMode);
  // The game names a game folder: its savegames live in the user's folder.
  EXPECT_TRUE(control.GetSavegameFolder().EndsWith("/Brindlemar/Sample/Savegames"));
}

TEST_F(GameControl, TheContainerOpensWithTheDerivedPasswordAtItsLastEntry)
{
  wxString path = Utf8(Container());
  wxString password;
  // The password goes in empty and comes out derived from the container.
  ASSERT_TRUE(control.OpenGameData(path, password, true));
  EXPECT_TRUE(IsContainerMode());
  // The pictures come first in name order, then the sounds, movies and
  // models (not their generators), the project data last.
  wxArrayString pictures;
  wxDir::GetAllFiles(Utf8(SourcePath("games/sample/pictures")), &pictures, "*.png", wxDIR_FILES);
  pictures.Sort();
  size_t media = pictures.size();
  for (const char* folder : {"sounds", "movies", "models"})
  {
    wxArrayString files;
    if (wxDirExists(Utf8(SourcePath("games/sample/") + folder)))
      wxDir::GetAllFiles(Utf8(SourcePath("games/sample/") + folder), &files, "", wxDIR_FILES);
    for (const wxString& file : files)
      if (!wxFileName(file).GetFullName().StartsWith("make_"))
        ++media;
  }
  // The suffix holds the last entry's index in five digits; the project data comes after every
  // media file, so its index equals the media count, e.g. 12 media give "#v#-01#00012#".
  const wxString last = wxString::Format("#v#-01#%05d#", int(media));
  // The loading background is named by its position among the pictures sorted by name, in the same
  // five-digit form.
  const wxString loading =
      wxString::Format("#v#-01#%05d#", pictures.Index(Utf8(SourcePath("games/sample/pictures/loading.png"))));
  EXPECT_EQ(path, Utf8(Container()) + last);
  EXPECT_FALSE(password.empty());
  EXPECT_TRUE(control.GetLoadingDescription().background.GetPath().GetFullPath().EndsWith(loading));

  // A game file with the extension "exe" is a container too.
  const std::string exe = packed->Path() + "/copy.exe";
  ASSERT_TRUE(RunShell("cp " + ShellQuote(Container()) + " " + ShellQuote(exe)));
  TGameControl other;
  other.SetGameIdentifier("VELMARCH7");
  wxString exePath = Utf8(exe);
  EXPECT_TRUE(other.OpenGameData(exePath, password, true));
  // The copy holds the same entries, so the same last index is appended.
  EXPECT_EQ(exePath, Utf8(exe) + last);
}

TEST_F(GameControl, GameFilesThatDoNotOpen)
{
  TTempDir temp;
  // Markup that stops inside an unclosed element, so the project cannot be read.
  WriteFileBytes(temp.File("broken.bmd"), "<T100 T17=\"157\"><T116");
  // A .brd name whose bytes are not a container.
  WriteFileBytes(temp.File("plain.brd"), "not a container");
  struct TCase
  {
    wxString path;
    const char* identifier;
  };
  // An empty name, a missing file, a relative name not found beside the executable, broken markup,
  // a fake container, and the real container under the wrong identifier.
  const TCase cases[] = {
      {"", "VELMARCH7"},
      {Utf8(temp.File("missing.bmd")), "VELMARCH7"},
      {"no-such-game-beside-the-executable.bmd", "VELMARCH7"},
      {Utf8(temp.File("broken.bmd")), "VELMARCH7"},
      {Utf8(temp.File("plain.brd")), "VELMARCH7"},
      {Utf8(Container()), "OTHERGAM3"},
  };
  for (const TCase& c : cases)
  {
    // Each failure runs under a log capture and on a fresh control, so no state carries from one
    // case to the next.
    TLogCapture log;
    TGameControl other;
    other.SetGameIdentifier(c.identifier);
    wxString path = c.path;
    wxString password;
    EXPECT_FALSE(other.OpenGameData(path, password, true)) << c.path;
  }
}

TEST_F(GameControl, ARelativeNameIsLookedForBesideTheExecutable)
{
  const std::string beside = BinaryPath("tests/game-control-test.bmd");
  ASSERT_TRUE(RunShell("cp " + ShellQuote(SourcePath("games/sample/sample.bmd")) + " " + ShellQuote(beside)));
  wxString path = "game-control-test.bmd";
  wxString password;
  EXPECT_TRUE(control.OpenGameData(path, password, true));
  // The relative name is replaced by the full path where the file was found.
  EXPECT_EQ(path, Utf8(beside));
  // The copy is removed even when the checks above fail, since they are EXPECTs and do not end the
  // test.
  wxRemoveFile(Utf8(beside));
}

TEST_F(GameControl, LoadingPaintsTheProgressAndChoosesTheLanguage)
{
  // All three names, the empty one included, must leave the English row as the current language.
  for (const char* language : {"", "English", "Deutsch"})
  {
    TGameControl game;
    game.SetGameIdentifier("VELMARCH7");
    wxString path = Utf8(Container());
    wxString password;
    ASSERT_TRUE(game.OpenGameData(path, password, true));
    // Drops the calls made while opening, so only the loading frames are counted.
    graphics.ClearCalls();
    ASSERT_TRUE(game.LoadGame(path, password, language)) << language;
    EXPECT_GT(graphics.Count("BeginFrame"), 1) << "one frame per progress message";
    EXPECT_EQ(graphics.Count("BeginFrame"), graphics.Count("EndFrame"));
    int width = 0;
    int height = 0;
    game.GetGameSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    TBrindlemarObject english;
    ASSERT_TRUE(game.GetGameData()->FindObjectByName("English", eLanguages, english));
    EXPECT_EQ(GetCurrentLanguage(), english.GetId().objectId) << language;
    // Loading has ended: the scene replaces the loading screen.
    EXPECT_EQ(game.GetLoadingControl(), nullptr);
    EXPECT_EQ(game.GetContentControl(), &game.GetScene());
    // Each round loads into the game folder, so the directory is restored before the next open.
    wxSetWorkingDirectory(fWorkingFolder);
  }
}

TEST_F(GameControl, AGameThatDoesNotLoadIsReported)
{
  TTempDir temp;
  // The game object reads, the rest of the document is broken.
  const std::string text = ReadFileBytes(SourcePath("games/sample/sample.bmd"));
  // The cut goes before the first T101 element; OpenGameData still succeeds on the file, and only
  // LoadGame fails.
  const size_t cut = text.find("<T101 ");
  ASSERT_NE(cut, std::string::npos);
  WriteFileBytes(temp.File("cut.bmd"), text.substr(0, cut) + "<T101 T18=\"1\"><T129");
  wxString path = Utf8(temp.File("cut.bmd"));
  wxString password;
  ASSERT_TRUE(control.OpenGameData(path, password, true));
  TLogCapture log;
  EXPECT_FALSE(control.LoadGame(path, password, ""));
  // The error names the file by its full path at error level.
  EXPECT_TRUE(log.Has("Error loading game data from file '" + temp.File("cut.bmd") + "'", LOG_LEVEL_ERROR));
}

TEST_F(GameControl, KeyReleasesArriveAsKeysAbove10000)
{
  // OnKeyUp reports a release through OnKey with both codes raised by 10000: 'a' with symbol 97
  // gives 10097 twice. A key without unicode keeps 0 and gives 10273 for symbol 273.
  struct TRecorder : TGameControl
  {
    void OnKey(int unicode, int symbol, int) override
    {
      keys.push_back(unicode);
      keys.push_back(symbol);
    }
    std::vector<int> keys;
  } recorder;
  recorder.OnKeyUp('a', 97, 0);
  recorder.OnKeyUp(0, 273, 0);
  EXPECT_EQ(recorder.keys, (std::vector<int>{10097, 10097, 0, 10273}));
}
