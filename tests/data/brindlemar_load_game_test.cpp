// Loading a game: TBrindlemar::LoadGame with its file lookup, the refusal of
// data older than version 99, the completion of every project load (also of
// data of the current version), TBrindlemar::LoadSaveGameData, and a
// generated project of version 99 that uses every upgraded feature: it
// loads, saves at the current version and reloads to an equal model, and it
// equals the same project built by hand at the current version.
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table.h"
#include "data/table_ids.h"
#include "data/type_group.h"
#include "data/xml/project_file_parser.h"
#include "files/xml_names.h"
#include "files/xml_writer.h"
#include "platform/log.h"
#include "platform/random.h"
#include "support/data/old_project.h"
#include "support/data/test_game.h"
#include "support/data/version99_project.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <string>
#include <vector>

namespace
{

std::string WriterOutput(const TXMLWriter& writer)
{
  const TMemoryBuffer& buffer = writer.GetTextBuffer();
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

// Saves the game's project data and returns the bytes written, failing the test if Save reports an
// error.
std::string SaveBuiltProject(TBrindlemar& game)
{
  TXMLStringWriter writer;
  EXPECT_TRUE(game.Save(writer));
  return WriterOutput(writer);
}

// A sprite for the file name at the given position; an empty path gives the empty picture the
// completion removes.
TSprite SpriteAt(const char* path, int x = 0, int y = 0)
{
  TSprite sprite{wxFileName(path)};
  sprite.SetPosition({x, y});
  return sprite;
}

// Shared setup for the LoadGame tests; StoreAtVersion and older reads change the shared type
// groups, so both SetUp and TearDown rebuild them for the current version.
class GameLoading : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SetFieldOrderPermutation(false);
    TBrindlemarGame::RegisterXMLNames();
    TBrindlemarGame().CreateTypeGroups(CURRENT_DATA_VERSION);
  }
  void TearDown() override { TBrindlemarGame().CreateTypeGroups(CURRENT_DATA_VERSION); }

  // Writes the document into the temporary folder.
  wxFileName Store(const std::string& text, const std::string& name = "project.bmd")
  {
    WriteFileBytes(fDir.File(name), text);
    return wxFileName(fDir.File(name));
  }

  // Writes the container as project data of the version; the type groups
  // are those of the current version again afterwards.
  wxFileName StoreAtVersion(TBrindlemar& old, int version, const std::string& name = "project.bmd")
  {
    const wxFileName file = Store(WriteProjectAtVersion(old, version), name);
    // Writing at an older version leaves the older type groups in place; rebuilding them lets the
    // next load and save describe the current version.
    old.CreateTypeGroups(CURRENT_DATA_VERSION);
    return file;
  }

  bool LoadGame(TBrindlemar& game, const wxFileName& file, int loadScope = eLoadScopeAll)
  {
    // The scope restores the working directory, since LoadGame with the last flag true changes it
    // to the file's folder.
    TWorkingDirectoryScope directory;
    return game.LoadGame(file, "", loadScope, true, nullptr);
  }

  // The player's start: the game object and the loading screens first,
  // then everything else through LoadGame.
  bool StartGame(TBrindlemar& game, const wxFileName& file)
  {
    TWorkingDirectoryScope directory;
    // Load with the start scope opens the bare name, so the directory must be the file's folder
    // first.
    wxSetWorkingDirectory(file.GetPath());
    // The start scope reads the game object and loading screens; LoadGame then reads the rest and
    // runs the completion for a game start.
    return game.Load(wxFileName(file.GetFullName()), "", false, eLoadScopeStart, nullptr, nullptr) &&
           game.LoadGame(file, "", eLoadScopeRest, true, nullptr);
  }

  static TBrindlemarObject Find(const TBrindlemar& game, int tableId, const wxString& name)
  {
    // When no row has the name, found stays default, which the tests check with IsInvalid.
    TBrindlemarObject found;
    game.FindObjectByName(name, tableId, found);
    return found;
  }

  TTempDir fDir;
};

// The only error LoadGame logs for data older than version 99.
const char kTooOld[] =
    "only games in Version >= 99 are supported... (please convert your game from 2.x to 3.0 with "
    "the converter tool)";

} // namespace

// ---------------------------------------------------------------------------
// LoadGame.

TEST_F(GameLoading, DataBelowVersion99AreRefused)
{
  TBrindlemarGame old;
  BeginOldProject(old, 98);
  // One action part is written at version 98 so that a change by any upgrade step would show in
  // its value.
  TBrindlemarObject action = AddRow(old, eActions, "Act");
  AddRow(old, eActionParts, "part", action, ActionPartList).SetInt(ActionPartCommand, 11, eSetAlways);
  const wxFileName file = StoreAtVersion(old, 98);
  TLogCapture log;
  TBrindlemarGame game;
  EXPECT_FALSE(LoadGame(game, file));
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_ERROR), std::vector<std::string>{kTooOld});
  // Nothing was changed; the container describes the current version.
  TBrindlemarObjectList parts;
  game.GetObjects(eActionParts, parts, false);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].GetInt(ActionPartCommand), 11);
  // -1 is the value the current-version type group gives, so no completion step ran either.
  EXPECT_EQ(game.GetGameObject().GetInt(GameScrollMarginX), -1);
  EXPECT_EQ(game.GetTable(eButtons)->GetTypeGroup()->GetVersionBeingRead(), CURRENT_DATA_VERSION);

  log.Clear();
  TBrindlemarGame direct;
  // UpdateVersion refuses 42 with the same message, so the refusal does not depend on a file.
  EXPECT_FALSE(direct.UpdateVersion(42, true));
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_ERROR), std::vector<std::string>{kTooOld});
}

TEST_F(GameLoading, TheCurrentVersionRunsOnlyTheCompletion)
{
  TBrindlemarGame built;
  built.Clear();
  TBrindlemarObject game = built.GetGameObject();
  // Saving and reloading must give equal bytes, so the name is set to what the reader produces.
  game.SetName(""); // the reader leaves the game object's name empty
  game.SetPoint(GameSize, {640, 480}, eSetAlways);
  game.SetInt(GameBlockInteraction, 7, eSetAlways);
  game.SetInt(GameSpriteCacheSize, 9, eSetAlways);
  TBrindlemarObject action = AddRow(built, eActions, "Act");
  TBrindlemarObject part = AddRow(built, eActionParts, "part", action, ActionPartList);
  part.SetInt(ActionPartCommand, 11, eSetAlways);
  part.SetInt(ActionPartIntA, 7, eSetAlways);
  const std::string saved = SaveBuiltProject(built);
  TBrindlemarGame loaded;
  ASSERT_TRUE(LoadGame(loaded, Store(saved)));
  EXPECT_EQ(SaveBuiltProject(loaded), saved);
  // Data of the current version skip the upgrade steps: no interface classes are added, but the
  // completion still sets the scroll margins.
  EXPECT_EQ(loaded.GetObjectCount(eInterfaceClasses), 0);
  // 640 by 480 gives margins 106 and 30, as in the margin cases below.
  EXPECT_EQ(loaded.GetGameObject().GetInt(GameScrollMarginX), 106);
  EXPECT_EQ(loaded.GetGameObject().GetInt(GameScrollMarginY), 30);
}

TEST_F(GameLoading, TheFileIsOpenedByItsNameInTheCurrentDirectory)
{
  TBrindlemarGame first;
  first.Clear();
  AddRow(first, eCharacters, "first");
  TBrindlemarGame second;
  second.Clear();
  AddRow(second, eCharacters, "second");
  auto loadedName = [](const TBrindlemar& game) { return game.GetTable(eCharacters)->GetRow(0).GetName(); };
  wxMkdir(fDir.File("a"));
  wxMkdir(fDir.File("b"));
  WriteFileBytes(fDir.File("a/game.bmd"), SaveBuiltProject(first));
  WriteFileBytes(fDir.File("b/game.bmd"), SaveBuiltProject(second));

  TWorkingDirectoryScope directory;
  wxSetWorkingDirectory(fDir.File("b"));
  TBrindlemarGame game;
  // Without the change of directory the folder of the name is ignored.
  ASSERT_TRUE(game.LoadGame(wxFileName(fDir.File("a/game.bmd")), "", eLoadScopeAll, false, nullptr));
  EXPECT_EQ(loadedName(game), "second");
  // With it, the folder becomes the current directory.
  ASSERT_TRUE(game.LoadGame(wxFileName(fDir.File("a/game.bmd")), "", eLoadScopeAll, true, nullptr));
  EXPECT_EQ(loadedName(game), "first");
  // The working directory moves to the file's folder and stays there after the load.
  EXPECT_EQ(wxFileName::DirName(wxGetCwd()), wxFileName::DirName(fDir.File("a")));
  // A name without a folder stays in the current directory.
  ASSERT_TRUE(game.LoadGame(wxFileName("game.bmd"), "", eLoadScopeAll, true, nullptr));
  EXPECT_EQ(loadedName(game), "first");

  TLogCapture log;
  // A missing folder fails without logging and leaves the working directory as it was.
  EXPECT_FALSE(game.LoadGame(wxFileName(fDir.File("missing/game.bmd")), "", eLoadScopeAll, true, nullptr));
  EXPECT_TRUE(log.GetLines().empty());
  EXPECT_EQ(wxFileName::DirName(wxGetCwd()), wxFileName::DirName(fDir.File("a")));
}

TEST_F(GameLoading, AFailedReadRunsNoUpgrade)
{
  TBrindlemarGame game;
  // The document is cut off inside a row, so the read fails before any upgrade step.
  const wxFileName file =
      Store("<?xml version=\"1.0\"?><T100 T17=\"99\"><T116/><T101 T19=\"4\"><T129 T13=\"0\">");
  TLogCapture log;
  EXPECT_FALSE(LoadGame(game, file));
  EXPECT_TRUE(log.Has("Failed to load bmd file project.bmd", LOG_LEVEL_ERROR));
  // Version 99 is not refused; the failure is the read's own and no upgrade is attempted.
  EXPECT_FALSE(log.Has(kTooOld, LOG_LEVEL_ERROR));
  EXPECT_EQ(game.GetObjectCount(eInterfaceClasses), 0);
}

TEST_F(GameLoading, SavegameDataAreReadAndUpgraded)
{
  TBrindlemarGame built;
  built.Clear();
  AddRow(built, eCharacters, "Hero", built.GetGameObject(), GameCharacters);
  TBrindlemarGame game;
  ASSERT_TRUE(LoadGame(game, Store(SaveBuiltProject(built))));
  // Version 123 is below the bounds 155 and 124, so the text's alignment becomes 0 and its owner
  // link is taken from the old data.
  const std::string save =
      "<?xml version=\"1.0\"?><T33 T17=\"123\"><T116 T583=\"7\"/>"
      "<T532 T19=\"24\"><T531 T13=\"0\" T744=\"9\"><T528 T13=\"0\" T19=\"0\"/></T531></T532>"
      "</T33>";
  ASSERT_TRUE(game.LoadSaveGameData(Store(save, "save.xml"), ""));
  const TBrindlemarObject text(&game.GetTable(eActiveTexts)->GetRow(0));
  EXPECT_EQ(text.GetInt(ActiveTextAlignment), 0);
  // The old owner link resolves to the only character, Hero.
  EXPECT_EQ(TargetName(text.GetLink(ActiveTextOwner)), "Hero");

  TLogCapture log;
  // A savegame cut short and a missing savegame file both make LoadSaveGameData fail.
  EXPECT_FALSE(game.LoadSaveGameData(Store("<T33 T17=\"123\"><T116>", "broken.xml"), ""));
  EXPECT_FALSE(game.LoadSaveGameData(wxFileName(fDir.File("missing.xml")), ""));
}

// ---------------------------------------------------------------------------
// The completion.

TEST_F(GameLoading, ObjectsLoseEmptyPicturesAndGetAWalkToPosition)
{
  TBrindlemarGame built;
  built.Clear();
  TBrindlemarObject game = built.GetGameObject();
  TBrindlemarObject hero = AddRow(built, eCharacters, "Hero", game, GameCharacters);
  game.SetLink(GameFirstCharacter, hero, false);
  TBrindlemarObject scene = AddRow(built, eScenes, "Hall", game, GameScenes);
  TBrindlemarObject ways = AddRow(built, eWaySystems, "Paths", scene, SceneWaySystems);
  scene.SetLink(SceneWaySystem, ways, false);
  TBrindlemarObject second = AddRow(built, ePoints, "P2", ways, WaySystemPoints);
  // P2 is added before P1, but P1 gets index 0, so the first point by index is P1 and not the one
  // added first.
  TBrindlemarObject first = AddRow(built, ePoints, "P1", ways, WaySystemPoints);
  second.SetIndex(1);
  first.SetIndex(0);
  first.SetPoint(PointPosition, {10, 20}, eSetAlways);
  second.SetPoint(PointPosition, {30, 40}, eSetAlways);
  struct TObjectCase
  {
    const char* name;
    const char* picture;
    TPoint position;
    bool item;
  };
  // Door has an empty picture and no walk-to position, Window has a picture and a position, and
  // Key is an item with neither.
  const TObjectCase objects[] = {
      {"Door", "", {-1, -1}, false},
      {"Window", "window.png", {5, 5}, false},
      {"Key", "", {-1, -1}, true},
  };
  for (const TObjectCase& entry : objects)
  {
    TBrindlemarObject object = AddRow(built, eObjects, entry.name, scene, SceneObjects);
    AddRow(built, eSprites, entry.name, object, ObjectPicture)
        .SetSprite(SpriteValue, SpriteAt(entry.picture), eSetAlways);
    object.SetPoint(ObjectCharacterPosition, entry.position, eSetAlways);
    object.SetBool(ObjectIsItem, entry.item, eSetAlways);
  }
  TBrindlemarGame loaded;
  ASSERT_TRUE(LoadGame(loaded, Store(SaveBuiltProject(built))));
  EXPECT_EQ(CheckLinkRecords(loaded), "");
  // Door loses its empty picture: the link is cleared and its sprite row deleted, leaving only
  // Window's sprite.
  EXPECT_TRUE(Find(loaded, eObjects, "Door").GetLink(ObjectPicture).IsInvalid());
  EXPECT_TRUE(Find(loaded, eSprites, "Door").IsInvalid());
  EXPECT_EQ(TargetName(Find(loaded, eObjects, "Window").GetLink(ObjectPicture)), "Window");
  EXPECT_EQ(loaded.GetObjectCount(eSprites), 1);
  // Door gets the position of the first way point, (10, 20); Window keeps its own, and Key, as an
  // item, keeps (-1, -1).
  EXPECT_EQ(Find(loaded, eObjects, "Door").GetPoint(ObjectCharacterPosition), (TPoint{10, 20}));
  EXPECT_EQ(Find(loaded, eObjects, "Window").GetPoint(ObjectCharacterPosition), (TPoint{5, 5}));
  EXPECT_EQ(Find(loaded, eObjects, "Key").GetPoint(ObjectCharacterPosition), (TPoint{-1, -1}));
}

TEST_F(GameLoading, RandomValuesAndScrollMarginsAreSetOnEveryLoad)
{
  struct TCase
  {
    TPoint size;
    int marginX;
    int marginY;
  };
  for (const TCase& entry :
       {TCase{{640, 480}, 106, 30}, TCase{{0, 480}, 100, 30}, TCase{{800, 0}, 100, 30}, TCase{{1, 16}, 0, 1}})
  {
    TBrindlemarGame built;
    built.Clear();
    built.GetGameObject().SetPoint(GameSize, entry.size, eSetAlways);
    TBrindlemarObject dice = AddRow(built, eValues, "Dice");
    dice.SetBool(ValueIsRandom, true, eSetAlways);
    dice.SetInt(ValueRandomMin, 10, eSetAlways);
    dice.SetInt(ValueRandomMax, 15, eSetAlways);
    dice.SetInt(ValueInt, 99, eSetAlways);
    TBrindlemarObject fixed = AddRow(built, eValues, "Fixed");
    fixed.SetInt(ValueInt, 99, eSetAlways);
    const wxFileName file = Store(SaveBuiltProject(built));
    TBrindlemarGame loaded; // a new game draws numbers of its own
    PlatformSRand(7);
    // The range 10 to 15 has 6 values; the draw is made after seeding with 7, then the seed is
    // reset so the load makes the same draw.
    const int expected = 10 + PlatformRand() % 6;
    PlatformSRand(7);
    ASSERT_TRUE(LoadGame(loaded, file));
    EXPECT_EQ(Find(loaded, eValues, "Dice").GetInt(ValueInt), expected);
    // A value not marked random keeps its stored 99.
    EXPECT_EQ(Find(loaded, eValues, "Fixed").GetInt(ValueInt), 99);
    EXPECT_EQ(loaded.GetGameObject().GetInt(GameScrollMarginX), entry.marginX) << entry.size.x;
    EXPECT_EQ(loaded.GetGameObject().GetInt(GameScrollMarginY), entry.marginY) << entry.size.y;
  }
}

// Mirrored animations take their source's values and frame events at the
// start of a game (load scopes 0 and 1), not in a load of scope 2.
TEST_F(GameLoading, MirroredAnimationsCopyTheirSourceAtTheStart)
{
  TBrindlemarGame built;
  built.Clear();
  TBrindlemarObject game = built.GetGameObject();
  TBrindlemarObject hero = AddRow(built, eCharacters, "Hero", game, GameCharacters);
  game.SetLink(GameFirstCharacter, hero, false);
  TBrindlemarObject outfit = AddRow(built, eOutfits, "Plain", hero, CharacterOutfits);
  TBrindlemarObject left = AddRow(built, eAnimations, "Left", outfit, OutfitWalkAnimations);
  left.SetInt(AnimationDirection, 270, eSetAlways);
  left.SetInt(AnimationFrameTime, 120, eSetAlways);
  left.SetSpriteList(AnimationSprites, {SpriteAt("l1.png"), SpriteAt("l2.png")}, eSetAlways);
  // Frame events are added in the order 1, 0 and then re-indexed, so the copy must follow the
  // index order and not the order of adding.
  for (int frame : {1, 0})
    AddRow(built, eAnimationFrames, "Left " + std::to_string(frame), left, AnimationFrameEvents)
        .SetInt(AnimationFrameIndex, frame, eSetAlways);
  Find(built, eAnimationFrames, "Left 1").SetIndex(1);
  Find(built, eAnimationFrames, "Left 0").SetIndex(0);
  TBrindlemarObject right = AddRow(built, eAnimations, "Right", outfit, OutfitWalkAnimations);
  right.SetInt(AnimationDirection, 90, eSetAlways);
  right.SetLink(AnimationMirrorSource, left, false);
  AddRow(built, eAnimationFrames, "Right 0", right, AnimationFrameEvents);
  const wxFileName file = Store(SaveBuiltProject(built));

  TBrindlemarGame started;
  ASSERT_TRUE(StartGame(started, file));
  EXPECT_EQ(CheckLinkRecords(started), "");
  const TBrindlemarObject readRight = Find(started, eAnimations, "Right");
  // The mirror keeps its own direction but takes the source's frame time and sprites, with each
  // sprite marked mirrored.
  EXPECT_EQ(readRight.GetInt(AnimationDirection), 90);
  EXPECT_EQ(readRight.GetInt(AnimationFrameTime), 120);
  TSpriteList sprites;
  ASSERT_EQ(readRight.GetSpriteList(AnimationSprites, sprites), 2);
  EXPECT_TRUE(sprites[0].IsMirrored() && sprites[1].IsMirrored());
  TBrindlemarObjectList frames;
  readRight.GetLinkList(AnimationFrameEvents, 0, frames);
  EXPECT_EQ((std::vector<std::string>{TargetName(frames[0]), TargetName(frames[1])}),
            (std::vector<std::string>{"Left 0", "Left 1"}));
  // The mirror's own frame event is deleted and replaced by the source's events.
  EXPECT_TRUE(Find(started, eAnimationFrames, "Right 0").IsInvalid());

  TBrindlemarGame whole;
  ASSERT_TRUE(LoadGame(whole, file));
  // A full load does not copy: the mirror keeps the -1 frame time it was saved with and its own
  // frame event.
  EXPECT_EQ(Find(whole, eAnimations, "Right").GetInt(AnimationFrameTime), -1);
  EXPECT_FALSE(Find(whole, eAnimationFrames, "Right 0").IsInvalid());
}

// An animation that mirrors itself is reported and keeps its values and its
// frame events.
TEST_F(GameLoading, ASelfMirroringAnimationKeepsItsFrames)
{
  TBrindlemarGame built;
  built.Clear();
  TBrindlemarObject game = built.GetGameObject();
  TBrindlemarObject hero = AddRow(built, eCharacters, "Hero", game, GameCharacters);
  game.SetLink(GameFirstCharacter, hero, false);
  TBrindlemarObject outfit = AddRow(built, eOutfits, "Plain", hero, CharacterOutfits);
  TBrindlemarObject loop = AddRow(built, eAnimations, "Loop", outfit, OutfitWalkAnimations);
  loop.SetInt(AnimationDirection, 180, eSetAlways);
  loop.SetSpriteList(AnimationSprites, {SpriteAt("a.png")}, eSetAlways);
  loop.SetLink(AnimationMirrorSource, loop, false);
  AddRow(built, eAnimationFrames, "Loop 0", loop, AnimationFrameEvents)
      .SetInt(AnimationFrameIndex, 0, eSetAlways);

  TLogCapture log;
  TBrindlemarGame started;
  ASSERT_TRUE(StartGame(started, Store(SaveBuiltProject(built))));
  // The warning names the animation by its path of owners and its id, and the start still
  // succeeds.
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
            std::vector<std::string>{"The animation 'Hero: Plain: Loop' (id: 0) mirrors itself."});
  EXPECT_EQ(CheckLinkRecords(started), "");
  const TBrindlemarObject read = Find(started, eAnimations, "Loop");
  EXPECT_EQ(read.GetInt(AnimationDirection), 180);
  TBrindlemarObjectList frames;
  read.GetLinkList(AnimationFrameEvents, 0, frames);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(TargetName(frames[0]), "Loop 0");
  // The frame event stays a child of the animation itself.
  EXPECT_EQ(frames[0].GetParentId(), read.GetId());
  TSpriteList sprites;
  ASSERT_EQ(read.GetSpriteList(AnimationSprites, sprites), 1);
  EXPECT_TRUE(sprites[0].IsMirrored());
}

TEST_F(GameLoading, AGameWithScenesNeedsAFirstCharacterToStart)
{
  TBrindlemarGame built;
  built.Clear();
  AddRow(built, eScenes, "Hall", built.GetGameObject(), GameScenes);
  const wxFileName file = Store(SaveBuiltProject(built));
  TLogCapture log;
  TBrindlemarGame started;
  // The start fails with a logged error because no first character is set, but the rows were all
  // read.
  EXPECT_FALSE(StartGame(started, file));
  EXPECT_EQ(
      log.GetTexts(LOG_LEVEL_ERROR),
      std::vector<std::string>{"The game must have one character activated as first character in the game "
                               "settings"});
  // The load itself is complete.
  EXPECT_EQ(started.GetObjectCount(eScenes), 1);
  log.Clear();
  TBrindlemarGame whole;
  // A full load does not require a first character.
  EXPECT_TRUE(LoadGame(whole, file));
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_ERROR).empty());
}

// A value that project data before version 116 cannot carry is still
// checked by the step below 111 when the container holds it.
TEST_F(GameLoading, TheShownActionTextKindIsCheckedBelow111)
{
  // Pairs of stored value and expected result after the step below 111: 5 and -1 become 0, 2 is
  // kept.
  for (const auto& [value, expected] : {std::pair{5, 0}, std::pair{-1, 0}, std::pair{2, 2}})
  {
    TBrindlemarGame game;
    game.Clear();
    game.GetGameObject().SetInt(GameShowActionText, value, eSetAlways);
    EXPECT_TRUE(game.UpdateVersion(110, true));
    EXPECT_EQ(game.GetGameObject().GetInt(GameShowActionText), expected) << value;
    game.GetGameObject().SetInt(GameShowActionText, value, eSetAlways);
    // From version 111 the step does not run, so each value stays as stored.
    EXPECT_TRUE(game.UpdateVersion(111, true));
    EXPECT_EQ(game.GetGameObject().GetInt(GameShowActionText), value);
  }
}

// ---------------------------------------------------------------------------
// A generated project of version 99.

TEST_F(GameLoading, AGeneratedVersion99ProjectUpgradesSavesAndReloads)
{
  TBrindlemarGame old;
  BeginOldProject(old, 99);
  BuildVersion99Project(old);
  const wxFileName file = StoreAtVersion(old, 99);
  // The written file must carry version 99, so the load below really goes through the upgrade
  // steps.
  EXPECT_NE(ReadFileBytes(file.GetFullPath().ToStdString()).find("T17=\"99\""), std::string::npos);

  TBrindlemarGame upgraded;
  TBrindlemarGame reloaded;
  TBrindlemarGame byHand;
  TLogCapture log;
  // Each load is seeded with 5 so random values draw the same numbers in all three games.
  PlatformSRand(5);
  ASSERT_TRUE(LoadGame(upgraded, file));
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_WARNING).empty());
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_ERROR).empty());
  EXPECT_EQ(CheckLinkRecords(upgraded), "");
  const std::string saved = SaveBuiltProject(upgraded);
  // The root written after the upgrade carries version 157.
  EXPECT_NE(saved.find("<T100 T53=\"-1\" T54=\"-1\" T17=\"157\">"), std::string::npos);

  // Saved at version 157 and loaded again: the same model.
  PlatformSRand(5);
  ASSERT_TRUE(LoadGame(reloaded, Store(saved, "upgraded.bmd")));
  EXPECT_EQ(SaveBuiltProject(reloaded), saved);

  // The same project written at version 157 by hand: equal row by row
  // (object ids aside, which the rows that the upgrade copies and deletes
  // shift).
  TBrindlemarGame built;
  built.Clear();
  built.GetGameObject().SetName("");
  // The same project built directly at the current version, to compare with what the upgrade
  // produced.
  BuildUpgradedVersion99Project(built);
  PlatformSRand(5);
  ASSERT_TRUE(LoadGame(byHand, Store(SaveBuiltProject(built), "by-hand.bmd")));
  // Every table is compared by its row description, named in failures by its plural name.
  for (int table = eGame; table < TABLE_COUNT; ++table)
    EXPECT_EQ(DescribeRows(upgraded, table), DescribeRows(byHand, table))
        << upgraded.GetTablePluralName(table, false);
}
