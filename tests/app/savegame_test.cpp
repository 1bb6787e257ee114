// Savegame files: names, listing, titles, the container a save writes
// (checked with ImageMagick's identify), loading with the scratch container
// first, the rebuild of the running game, and saves killed halfway.
#include "app/h_game_control.h"
#include "app/m_savegame.h"
#include "app/savegame_files.h"

#include "data/brindlemar_game.h"
#include "data/current_language.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_scene.h"
#include "files/composed_file.h"
#include "files/container_registry.h"
#include "files/file.h"
#include "files/memory_buffer.h"
#include "files/xml_writer.h"
#include "game/active_animations.h"
#include "game/character.h"
#include "game/running_actions.h"
#include "graphics/picture_io.h"
#include "platform/log.h"
#include "scene/scene.h"
#include "scene/text.h"
#include "scripting/lua_host.h"
#include "support/app/sample_game_copy.h"
#include "support/files/container_fixtures.h"
#include "support/graphics/font_fixtures.h"
#include "support/graphics/picture_fixtures.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <random>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

std::tm LocalTime(int day, int month, int year, int hour, int minute)
{
  std::tm time{};
  time.tm_mday = day;
  time.tm_mon = month - 1;
  time.tm_year = year - 1900;
  time.tm_hour = hour;
  time.tm_min = minute;
  return time;
}

// The container's entry count and flags; -1 entries when it does not open.
struct TContainerInfo
{
  int entries = -1;
  std::vector<uint32_t> flags;
};

TContainerInfo ReadContainer(const std::string& path, const wxString& password)
{
  TContainerInfo info;
  TComposedFile container;
  if (!container.Open(wxFileName(wxString::FromUTF8(path)), password, -1))
    return info;
  info.entries = container.GetEntryCount();
  for (int i = 0; i < info.entries; ++i)
    info.flags.push_back(container.GetEntry(i).flags);
  return info;
}

// True when the file opens as a savegame whose document loads.
bool LoadsWhole(const std::string& path)
{
  if (!OpenSaveGameContainer(wxFileName(wxString::FromUTF8(path)), GetSavegamePassword()))
    return false;
  TBrindlemarGame scratch;
  return scratch.LoadSaveGameData(wxFileName("bmt_savedata.xml#g#-01#00000#"), GetSavegamePassword());
}

class Savegames : public testing::Test
{
protected:
  Savegames()
  {
    // The screen picture a save scales into its thumbnail.
    fScreen.Load(wxFileName(wxString::FromUTF8(SourcePath("games/sample/pictures/hall.png"))),
                 LOAD_MODE_PIXELS_ONLY);
    graphics.SetScreenPicture(&fScreen);
  }
  ~Savegames() override
  {
    graphics.SetScreenPicture(nullptr);
    SetSavegameClock({});
    CloseLuaHost();
  }

  // Loads the sample game and starts it as start-up does, with the
  // savegames in a folder that does not exist yet.
  bool Start()
  {
    StartLuaHost(nullptr);
    if (!game.Load(control))
      return false;
    control.SetSavegameFolder(wxString::FromUTF8(Folder()));
    control.RegisterFieldObserver();
    control.EnterStartScene();
    control.RunStartAction();
    return true;
  }
  std::string Folder() const { return fFolder.File("user/game/Savegames"); }
  std::string File(const std::string& name) const { return Folder() + "/" + name; }
  TBrindlemarObject Game() const { return control.GetGameData()->GetGameObject(); }
  TBrindlemarObject Row(int table, const wxString& name) const
  {
    TBrindlemarObject found;
    control.GetGameData()->FindObjectByName(name, table, found);
    return found;
  }
  int RowCount(int table) const { return control.GetGameData()->GetObjectCount(table); }

  TRecordingGraphics graphics;
  TPictureIO fScreen;
  TTempDir fFolder;
  TSampleGameCopy game;
  THGameControl control;
};

} // namespace

TEST(SavegameFiles, NamesHaveTwoDigitsAtLeast)
{
  struct TCase
  {
    bool bookmark;
    int number;
    const char* name;
  };
  for (const TCase& c : {TCase{false, 3, "/s/savegame03.dat"}, TCase{false, 12, "/s/savegame12.dat"},
                         TCase{true, 0, "/s/bookmark00.dat"}, TCase{true, 5, "/s/bookmark05.dat"},
                         TCase{false, 123, "/s/savegame123.dat"}})
    EXPECT_EQ(SavegameFileName("/s", c.bookmark, c.number), c.name);
}

TEST(SavegameFiles, TitlesHaveNoLeadingZerosButOnTheMinutes)
{
  EXPECT_EQ(FormatSavegameTitle("Harbour", LocalTime(5, 3, 2012, 9, 7)), "Harbour 5.3.2012, 9:07h");
  EXPECT_EQ(FormatSavegameTitle("Hall", LocalTime(5, 3, 2012, 9, 5)), "Hall 5.3.2012, 9:05h");
  EXPECT_EQ(FormatSavegameTitle("Hall", LocalTime(31, 12, 2026, 14, 30)), "Hall 31.12.2026, 14:30h");
  EXPECT_EQ(FormatSavegameTitle("Hall", LocalTime(1, 1, 987, 0, 0)), "Hall 1.1.0987, 0:00h");
}

TEST(SavegameFiles, TheListTakesTheNumberBeforeTheFirstPointAndSorts)
{
  TTempDir folder;
  for (const char* name : {"savegame12.dat", "savegame7.dat", "savegame07.dat", "savegameX.dat",
                           "savegame.dat", "savegame3.x.y", "bookmark01.dat", "savegame", "Savegame05.dat"})
    WriteFileBytes(folder.File(name), "x");
  ASSERT_TRUE(RunShell("mkdir " + ShellQuote(folder.File("savegame20.old"))));
  std::vector<int> numbers{99};
  EXPECT_TRUE(ListSavegameNumbers(wxString::FromUTF8(folder.Path()), numbers));
  EXPECT_EQ(numbers, (std::vector<int>{3, 7, 7, 12, 20}));
  EXPECT_TRUE(AnySavegameExists(wxString::FromUTF8(folder.Path())));

  EXPECT_FALSE(ListSavegameNumbers(wxString::FromUTF8(folder.File("missing")), numbers));
  EXPECT_TRUE(numbers.empty());
  EXPECT_FALSE(AnySavegameExists(wxString::FromUTF8(folder.File("missing"))));

  // Bookmarks are not savegames.
  TTempDir bookmarks;
  WriteFileBytes(bookmarks.File("bookmark00.dat"), "x");
  EXPECT_FALSE(AnySavegameExists(wxString::FromUTF8(bookmarks.Path())));
  WriteFileBytes(bookmarks.File("savegame00.dat"), "x");
  EXPECT_TRUE(AnySavegameExists(wxString::FromUTF8(bookmarks.Path())));
}

TEST_F(Savegames, ABookmarkHoldsTheStateOnlyAndASlotItsThumbnailToo)
{
  ASSERT_TRUE(Start());
  SetSavegameClock([] { return LocalTime(5, 3, 2012, 9, 5); });
  ASSERT_TRUE(control.SaveGame(5));
  // The folder was made with its parents.
  const TContainerInfo bookmark = ReadContainer(File("bookmark05.dat"), GetSavegamePassword());
  EXPECT_EQ(bookmark.entries, 1);
  EXPECT_EQ(bookmark.flags, (std::vector<uint32_t>{ENTRY_SCRAMBLED}));
  {
    TLogCapture log; // the wrong password's error
    EXPECT_EQ(ReadContainer(File("bookmark05.dat"), "").entries, -1);
  }
  const wxString scene = TTScene(control.GetScene()).GetDisplayName();
  EXPECT_EQ(Game().GetString(GameSavegameTitle), scene + " 5.3.2012, 9:05h");

  // A slot of a menu scene: 160 x 120.
  TMSavegame slot(false, 12, 160, 120);
  SetSavegameClock([] { return LocalTime(6, 3, 2012, 14, 30); });
  control.PrepareSaveData();
  TXMLStringWriter writer;
  writer.SetFileName(wxFileName("bmt_savedata.xml"));
  ASSERT_TRUE(control.GetGameData()->WriteSaveGame(writer));
  ASSERT_TRUE(slot.WriteFile(writer));
  const TContainerInfo savegame = ReadContainer(File("savegame12.dat"), GetSavegamePassword());
  EXPECT_EQ(savegame.entries, 2);
  EXPECT_EQ(savegame.flags, (std::vector<uint32_t>{ENTRY_SCRAMBLED, 0}));
  TComposedFile container;
  ASSERT_TRUE(
      container.Open(wxFileName(wxString::FromUTF8(File("savegame12.dat"))), GetSavegamePassword(), -1));
  wxFileName thumbnail;
  ASSERT_TRUE(container.ExtractEntry(1, thumbnail, "thumbnail", "png"));
  const std::string out = fFolder.File("identify.txt");
  ASSERT_TRUE(RunShell("identify -format '%m %w %h' " + ShellQuote(thumbnail.GetFullPath().utf8_string()) +
                       " > " + ShellQuote(out)));
  EXPECT_EQ(ReadFileBytes(out), "PNG 160 120");
  EXPECT_TRUE(LoadsWhole(File("savegame12.dat")));
  EXPECT_EQ(Game().GetString(GameSavegameTitle), scene + " 6.3.2012, 14:30h");

  EXPECT_TRUE(control.SavegameExists(5));
  EXPECT_FALSE(control.SavegameExists(6));
  EXPECT_TRUE(control.SavegameExists(-3));
  EXPECT_FALSE(control.SavegameExists(-4));
  EXPECT_TRUE(control.DeleteSavegame(5));
  EXPECT_FALSE(control.SavegameExists(5));
  EXPECT_FALSE(control.DeleteSavegame(5));
}

TEST_F(Savegames, AThumbnailMadeWhileTheDocumentIsWrittenIsTheSlotsOwn)
{
  ASSERT_TRUE(Start());
  // Each save scrambles its writer's document in place: one writer a save.
  auto save = [this](TMSavegame& slot, const TPictureMEM* screen)
  {
    TXMLStringWriter writer;
    writer.SetFileName(wxFileName("bmt_savedata.xml"));
    return control.GetGameData()->WriteSaveGame(writer) && slot.WriteFile(writer, screen);
  };
  auto thumbnailOf = [](const TMSavegame& slot)
  {
    TComposedFile container;
    wxFileName thumbnail;
    if (!container.Open(slot.GetFileName(), GetSavegamePassword(), -1) ||
        !container.ExtractEntry(1, thumbnail, "thumbnail", "png"))
      return std::string();
    return ReadFileBytes(thumbnail.GetFullPath().utf8_string());
  };
  // What the slot makes of the screen itself. The screen picture of this
  // fixture lies in the shared picture memory, which the slot's loading of
  // its new thumbnail after a save takes over: made anew before each save.
  TMSavegame slot(false, 2, 160, 120);
  auto own = [&]
  {
    TMemoryBuffer png;
    return slot.CaptureThumbnail(&fScreen, png)
               ? std::string(reinterpret_cast<const char*>(png.GetData()), png.GetLength())
               : std::string();
  };

  std::string expected = own();
  ASSERT_FALSE(expected.empty());
  slot.PrepareThumbnail(&fScreen);
  ASSERT_TRUE(save(slot, &fScreen));
  EXPECT_EQ(thumbnailOf(slot), expected);
  EXPECT_TRUE(LoadsWhole(File("savegame02.dat")));

  // Made of another picture than the save is given: not used.
  expected = own();
  slot.PrepareThumbnail(nullptr);
  ASSERT_TRUE(save(slot, &fScreen));
  EXPECT_EQ(thumbnailOf(slot), expected);
  slot.PrepareThumbnail(&fScreen);
  TLogCapture log;
  EXPECT_FALSE(save(slot, nullptr));
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING), (std::vector<std::string>{"SaveGame: Saving snapshot failed"}));
  EXPECT_EQ(thumbnailOf(slot), expected);
}

TEST_F(Savegames, WithoutAScreenPictureNothingIsWritten)
{
  ASSERT_TRUE(Start());
  graphics.SetScreenPicture(nullptr);
  TMSavegame slot(false, 1, 160, 120);
  TXMLStringWriter writer;
  ASSERT_TRUE(control.GetGameData()->WriteSaveGame(writer));
  TLogCapture log;
  EXPECT_FALSE(slot.WriteFile(writer));
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING), (std::vector<std::string>{"SaveGame: Saving snapshot failed"}));
  EXPECT_FALSE(slot.Exists());

  // A folder that cannot be made: the write fails, nothing is left; the
  // file and the system's reason are named.
  WriteFileBytes(fFolder.File("file"), "x");
  control.SetSavegameFolder(wxString::FromUTF8(fFolder.File("file/Savegames")));
  log.Clear();
  EXPECT_FALSE(control.SaveGame(3));
  EXPECT_EQ(
      log.GetTexts(LOG_LEVEL_WARNING),
      (std::vector<std::string>{"SaveGame: Write to disk failed",
                                "SaveGame: Could not write the file '" +
                                    fFolder.File("file/Savegames/bookmark03.dat") + "': Not a directory"}));
}

// A write that fails after the file was made (here: files may not grow
// beyond 1 KiB, as on a full disk) names the system's reason too, and the
// old savegame stays as it was.
TEST_F(Savegames, AFailedWriteNamesTheReasonAndKeepsTheOldSavegame)
{
  ASSERT_TRUE(Start());
  ASSERT_TRUE(control.SaveGame(4));
  const std::string path = File("bookmark04.dat");
  const std::string previous = ReadFileBytes(path);
  ASSERT_GT(previous.size(), 1024u);
  TLogCapture log;
  {
    TFileSizeLimit limit(1024);
    EXPECT_FALSE(control.SaveGame(4));
  }
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
            (std::vector<std::string>{"SaveGame: Write to disk failed",
                                      "SaveGame: Could not write the file '" + path + "': File too large"}));
  EXPECT_EQ(ReadFileBytes(path), previous);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Folder()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"bookmark04.dat"}));
}

// A game script whose __index function breaks the walk over the globals:
// the save fails with the Lua error named, the old savegame stays, the game
// and its Lua state go on, and the next save is written.
TEST_F(Savegames, ASaveThatAScriptBreaksKeepsTheOldSavegame)
{
  ASSERT_TRUE(Start());
  ASSERT_TRUE(control.SaveGame(5));
  const std::string path = File("bookmark05.dat");
  const std::string previous = ReadFileBytes(path);
  RunLuaString("function f() t = nil for i = 1, 3000 do _G['k' .. i] = i end end");
  RunLuaString("t = setmetatable({}, {__index = f})");
  TLogCapture log;
  EXPECT_FALSE(control.SaveGame(5));
  const std::vector<std::string> warnings = log.GetTexts(LOG_LEVEL_WARNING);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].rfind("The script variables could not be saved: ", 0), 0u) << warnings[0];
  EXPECT_NE(warnings[0].find("invalid key to 'next'"), std::string::npos) << warnings[0];
  EXPECT_EQ(warnings[1], "SaveGame: Saving the script variables failed");
  EXPECT_EQ(ReadFileBytes(path), previous);
  EXPECT_EQ(RowCount(eScriptVariables), 0);
  EXPECT_EQ(lua_gettop(GetLuaState()), 0);
  EXPECT_EQ(Game().GetLink(GameCurrentScene), control.GetScene());

  // The walk's error removed t itself: the globals can be walked again.
  log.Clear();
  EXPECT_TRUE(control.SaveGame(5));
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_WARNING).empty());
  EXPECT_NE(ReadFileBytes(path), previous);
}

TEST_F(Savegames, AFailedSaveDropsTheSlotItMadeAndKeepsAnOldOne)
{
  ASSERT_TRUE(Start());
  TBrindlemarObject menu = Row(eScenes, "Yard");
  menu.SetBool(SceneIsMenu, true, eSetIfChangedQuietly);
  menu.SetRectList(SceneSavegameAreas, {{0, 0, 10, 10}, {20, 0, 10, 10}}, eSetIfChangedQuietly);
  THScene& scene = control.GetScene();
  scene.ShowScene(menu, false);
  scene.SelectSavegameAt({5, 5});
  ASSERT_TRUE(control.SaveGame(-1));
  ASSERT_EQ(scene.GetSavegames().size(), 1u);
  TMSavegame* written = scene.GetSavegames()[0];

  // The folder lies below a regular file, so no write can succeed.
  WriteFileBytes(fFolder.File("file"), "x");
  control.SetSavegameFolder(wxString::FromUTF8(fFolder.File("file/Savegames")));
  TLogCapture log;
  scene.SelectSavegameAt({25, 5});
  EXPECT_FALSE(control.SaveGame(-1));
  EXPECT_EQ(scene.GetSavegames(), (std::vector<TMSavegame*>{written}));
  scene.SelectSavegameAt({5, 5});
  EXPECT_FALSE(control.SaveGame(-1));
  EXPECT_EQ(scene.GetSavegames(), (std::vector<TMSavegame*>{written}));
  EXPECT_EQ(written->GetNumber(), 0);
  EXPECT_TRUE(log.Has("SaveGame: Write to disk failed", LOG_LEVEL_WARNING));
}

TEST_F(Savegames, SavingDoesNotShowTheSceneAgain)
{
  ASSERT_TRUE(Start());
  // A link write notifies only when the target changes. When the game
  // object names another scene than the shown one, a notifying write of the
  // shown scene makes the listener run the scene change again.
  const TBrindlemarObject hall = control.GetScene();
  const TBrindlemarObject yard = Row(eScenes, "Yard");
  TBrindlemarObject game = Game();
  game.SetLink(GameCurrentScene, yard, false);
  graphics.ClearCalls();
  game.SetLink(GameCurrentScene, hall, true);
  const int changes = graphics.Count("BeginFrame");
  EXPECT_GT(changes, 0);

  // The save writes the scene without that.
  game.SetLink(GameCurrentScene, yard, false);
  graphics.ClearCalls();
  ASSERT_TRUE(control.SaveGame(1));
  EXPECT_EQ(graphics.Count("BeginFrame"), 0);
  EXPECT_TRUE(Game().GetLink(GameCurrentScene) == hall);
  EXPECT_TRUE(control.GetScene() == hall);
}

TEST_F(Savegames, ALoadBringsBackTheRowsAndRebuildsTheRunningGame)
{
  ASSERT_TRUE(Start());
  TBrindlemarObject game = Game();
  // Finished actions are not saved: only the one started here runs.
  RemoveFinishedActions();
  ASSERT_NE(StartAction(Row(eActions, "Go to the yard")), nullptr);
  const int actions = RowCount(eActiveActions);
  ASSERT_GE(actions, 1);
  TGCharacter* hero = control.GetCurrentCharacter();
  ASSERT_NE(hero, nullptr);
  game.SetBool(GameScreenShaking, true, eSetIfChangedQuietly);
  game.SetInt(GameShakeStrength, 4, eSetIfChangedQuietly);
  RunLuaString("savedNumber = 42; savedTable = {a = 'b', [2] = true}");
  ASSERT_NE(ShowAnimation(Row(eAnimations, "front"), nullptr, false, 100), nullptr);
  const int animations = RowCount(eActiveAnimations);
  ASSERT_GE(animations, 1);
  ASSERT_TRUE(control.SaveGame(1));
  // The rows made for the script globals are gone again.
  EXPECT_EQ(RowCount(eScriptVariables), 0);
  const TPoint position = hero->GetPoint(CharacterPosition);

  // The game goes on and changes.
  ClearRunningActions();
  ClearRunningAnimations();
  EXPECT_EQ(RowCount(eActiveActions), 0);
  EXPECT_EQ(RowCount(eActiveAnimations), 0);
  hero->SetPoint(CharacterPosition, {1, 1}, eSetIfChangedQuietly);
  // The shake follows the game's field again.
  control.StopShake();
  RunLuaString("savedNumber = nil; savedTable = nil");

  ASSERT_TRUE(control.LoadGameByNumber(1));
  EXPECT_FALSE(control.IsLoadingSavegame());
  EXPECT_EQ(RowCount(eActiveActions), actions);
  ASSERT_EQ(GetRunningActions().size(), size_t(actions));
  EXPECT_EQ(RowCount(eActiveAnimations), animations);
  EXPECT_EQ(GetRunningAnimations().size(), size_t(animations));
  EXPECT_EQ(hero->GetPoint(CharacterPosition), position);
  EXPECT_TRUE(control.IsShaking());
  EXPECT_TRUE(control.GetScene() == game.GetLink(GameCurrentScene));
  RunLuaString("restored = savedNumber == 42 and savedTable.a == 'b' and savedTable[2] == true");
  lua_State* state = GetLuaState();
  lua_getglobal(state, "restored");
  EXPECT_TRUE(lua_toboolean(state, -1));
  lua_pop(state, 1);
}

TEST_F(Savegames, ASavegameThatDoesNotLoadLeavesTheGameAlone)
{
  ASSERT_TRUE(Start());
  RemoveFinishedActions();
  ASSERT_NE(StartAction(Row(eActions, "Go to the yard")), nullptr);
  const int actions = RowCount(eActiveActions);
  ASSERT_TRUE(control.SaveGame(2));

  // The same container with a document cut short.
  TComposedFile container;
  container.Reset(-1, CONTAINER_SAVEGAME);
  TMemoryBuffer broken;
  const std::string text = "<T33 T17=\"157\"><T532 T18=\"24\" T19=\"24\"><T531 T13=\"0\"";
  broken.Append(text.data(), text.size());
  wxString virtualName;
  ASSERT_TRUE(container.AddBuffer(&broken, wxFileName("bmt_savedata.xml"), virtualName, ENTRY_SCRAMBLED));
  ASSERT_TRUE(
      container.Compose(wxFileName(wxString::FromUTF8(File("bookmark03.dat"))), GetSavegamePassword()));
  // One written with another password, and one that is no container.
  ASSERT_TRUE(
      RunShell("cp " + ShellQuote(File("bookmark02.dat")) + " " + ShellQuote(File("bookmark04.dat"))));
  WriteFileBytes(File("bookmark05.dat"), "not a savegame");
  const wxString password = GetSavegamePassword();
  SetSavegamePassword("OTHERPASSWORD");
  {
    TLogCapture log;
    EXPECT_FALSE(control.LoadGameByNumber(4));
  }
  SetSavegamePassword(password);

  for (int number : {3, 5, 6})
  {
    TLogCapture log;
    EXPECT_FALSE(control.LoadGameByNumber(number)) << number;
    EXPECT_EQ(RowCount(eActiveActions), actions) << number;
    EXPECT_EQ(GetRunningActions().size(), size_t(actions)) << number;
  }
  EXPECT_TRUE(control.LoadGameByNumber(2));
}

TEST_F(Savegames, ASaveKilledHalfwayLeavesThePreviousSavegame)
{
  ASSERT_TRUE(Start());
  TMSavegame slot(false, 4, 320, 240);
  auto save = [&]
  {
    TXMLStringWriter writer;
    writer.SetFileName(wxFileName("bmt_savedata.xml"));
    return control.GetGameData()->WriteSaveGame(writer) && slot.WriteFile(writer);
  };
  ASSERT_TRUE(save());
  const std::string path = File("savegame04.dat");
  ASSERT_TRUE(LoadsWhole(path));

  std::mt19937 random(7);
  int killedWhileSaving = 0;
  for (int attempt = 0; attempt < 30; ++attempt)
  {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
      // Saves over and over until it is killed.
      for (;;)
        save();
    }
    usleep(useconds_t(std::uniform_int_distribution<int>(2000, 40000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    killedWhileSaving += WIFSIGNALED(status) ? 1 : 0;
    const TContainerInfo info = ReadContainer(path, GetSavegamePassword());
    ASSERT_EQ(info.entries, 2) << "attempt " << attempt;
    ASSERT_TRUE(LoadsWhole(path)) << "attempt " << attempt;
  }
  EXPECT_EQ(killedWhileSaving, 30);
  // Leftovers of the killed saves do not count as savegames and go with the
  // next save.
  std::vector<int> numbers;
  ListSavegameNumbers(wxString::FromUTF8(Folder()), numbers);
  EXPECT_EQ(numbers, (std::vector<int>{4}));
  ASSERT_TRUE(save());
  EXPECT_TRUE(RunShell("test -z \"$(ls " + ShellQuote(Folder()) + " | grep -v '^savegame04.dat$')\""));
}

// ---- Slots of menu scenes ----

TEST_F(Savegames, ASlotPlacesItsThumbnailAndCentresItsTitleUnderIt)
{
  ASSERT_TRUE(Start());
  // The shown scene's title font: ten "A" of 10 pixels are 100 wide.
  const std::string picture = fFolder.File("font.png");
  ASSERT_TRUE(WriteFontPicture(picture, 64, 16));
  TFontSpec spec;
  const TBrindlemarObject font = MakeFontRow(*control.GetGameData(), spec, picture);
  control.LoadFonts();
  TBrindlemarObject scene = control.GetScene();
  scene.SetLink(SceneFont, font, false);

  TBrindlemarObject game = Game();
  game.SetString(GameSavegameTitle, "AAAAAAAAAA", eSetIfChangedQuietly);
  TMSavegame written(false, 1, 160, 120);
  TXMLStringWriter writer;
  writer.SetFileName(wxFileName("bmt_savedata.xml"));
  ASSERT_TRUE(control.GetGameData()->WriteSaveGame(writer));
  ASSERT_TRUE(written.WriteFile(writer));
  game.SetString(GameSavegameTitle, "", eSetIfChangedQuietly);

  TMSavegame slot(false, 1, 160, 120);
  slot.SetVisible(true);
  EXPECT_TRUE(slot.IsVisible());
  EXPECT_EQ(slot.GetTitle(), "AAAAAAAAAA");
  EXPECT_NE(slot.GetThumbnail().GetTexture(), nullptr);
  slot.SetArea({10, 20, 160, 120});
  EXPECT_EQ(slot.GetThumbnail().GetPosition(), (TPoint{10, 20}));
  EXPECT_EQ(slot.GetTitlePosition(), (TPoint{40, 139}));
  slot.SetVisible(false);
  EXPECT_EQ(slot.GetThumbnail().GetTexture(), nullptr);

  // Without a title font the thumbnail loads, the title is not read.
  scene.ClearLink(SceneFont, false);
  TMSavegame untitled(false, 1, 160, 120);
  untitled.SetVisible(true);
  EXPECT_EQ(untitled.GetTitle(), "");
  EXPECT_NE(untitled.GetThumbnail().GetTexture(), nullptr);

  // A bookmark slot reads nothing: the savegame container stays as it is.
  const TContainerPtr before = FindContainer(TComposedFileRef{0, -1, CONTAINER_SAVEGAME});
  TMSavegame bookmark(true, 1, 160, 120);
  bookmark.SetVisible(true);
  EXPECT_FALSE(bookmark.IsVisible());
  EXPECT_EQ(bookmark.GetThumbnail().GetTexture(), nullptr);
  EXPECT_EQ(FindContainer(TComposedFileRef{0, -1, CONTAINER_SAVEGAME}), before);
}

TEST_F(Savegames, PaintingTriesTheEmptyPasswordAndAMissingFileOnce)
{
  ASSERT_TRUE(Start());
  // Written with an empty password.
  const wxString password = GetSavegamePassword();
  SetSavegamePassword("");
  TMSavegame written(false, 2, 80, 60);
  TXMLStringWriter writer;
  writer.SetFileName(wxFileName("bmt_savedata.xml"));
  ASSERT_TRUE(control.GetGameData()->WriteSaveGame(writer));
  ASSERT_TRUE(written.WriteFile(writer));
  SetSavegamePassword(password);

  // Another savegame's container is the open one.
  TMSavegame other(false, 8, 80, 60);
  TXMLStringWriter otherWriter;
  ASSERT_TRUE(control.GetGameData()->WriteSaveGame(otherWriter));
  ASSERT_TRUE(other.WriteFile(otherWriter));
  ASSERT_TRUE(OpenSaveGameContainer(other.GetFileName(), GetSavegamePassword()));

  TMSavegame slot(false, 2, 80, 60);
  graphics.ClearCalls();
  {
    TLogCapture log; // the savegame password's error
    slot.Paint();
  }
  EXPECT_NE(slot.GetThumbnail().GetTexture(), nullptr);
  EXPECT_FALSE(slot.HasThumbnailFailed());
  EXPECT_EQ(graphics.Count("DrawTextureSet"), 1);

  TMSavegame missing(false, 3, 80, 60);
  TLogCapture log;
  missing.Paint();
  EXPECT_TRUE(missing.HasThumbnailFailed());
  const size_t lines = log.GetLines().size();
  EXPECT_GT(lines, 0u);
  missing.Paint();
  EXPECT_EQ(log.GetLines().size(), lines);
}

// A spoken text keeps its speaker in the owner field: after a load it is the
// blocking text again, not a text of an object.
TEST_F(Savegames, ASpeechRunningInASavegameComesBackAsTheBlockingText)
{
  ASSERT_TRUE(Start());
  TGCharacter* hero = control.GetCurrentCharacter();
  ASSERT_NE(hero, nullptr);
  TBrindlemarObject text;
  control.GetGameData()->CreateObject(text, eTexts, TBrindlemarObject(), -1);
  TBrindlemarObjectList languages;
  text.GetLinkList(TextLanguageList, 0, languages);
  TBrindlemarObjectList gameLanguages;
  Game().GetLinkList(GameLanguages, 0, gameLanguages);
  ASSERT_FALSE(gameLanguages.empty());
  SetCurrentLanguage(gameLanguages[0]);
  for (TBrindlemarObject& language : languages)
  {
    language.SetLink(TextLanguageLanguage, gameLanguages[0], false);
    language.SetString(TextLanguageText, "Hello there", eSetIfChangedQuietly);
  }
  control.ShowSpeechText(text, hero, 0, TBrindlemarObject(), {0, 0});
  ASSERT_NE(control.GetBlockingText(), nullptr);
  ASSERT_TRUE(control.SaveGame(1));

  ASSERT_TRUE(control.LoadGameByNumber(1));
  ASSERT_NE(control.GetBlockingText(), nullptr);
  EXPECT_TRUE(control.GetBlockingText()->IsRunning());
  EXPECT_TRUE(control.GetObjectTexts().empty());
  ResetCurrentLanguage();
}
