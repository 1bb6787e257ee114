// The upgrade of project data from older versions, one fixture row per old
// action-part command and per version bound: a project of the version is
// written with the tables and fields that version stores, loaded through
// TBrindlemar::LoadGame and compared with the exact form of the current
// version. A case at the version just below a bound runs that step and every
// later one; a case at the bound itself shows that the step does not run.
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table.h"
#include "data/table_ids.h"
#include "data/type_group.h"
#include "data/xml/project_file_parser.h"
#include "files/xml_names.h"
#include "platform/log.h"
#include "support/data/old_project.h"
#include "support/data/test_game.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

// Copies the UTF-8 bytes of a wxString into a std::string so that FieldText can compare string
// fields as plain text. The std::string is built from a const char*, so it ends at the first NUL
// byte.
std::string Utf8(const wxString& text)
{
  return std::string(text.utf8_str().data());
}

// Fixture shared by every upgrade test. Each test builds an old project in one TBrindlemarGame,
// writes it at a chosen version with Upgrade, loads it into a second TBrindlemarGame and checks
// the loaded rows. gtest makes a new fixture, and so a new temporary directory, for each test.
class ProjectUpgrade : public ::testing::Test
{
protected:
  // Both SetUp and TearDown build the current version's type groups on a temporary
  // TBrindlemarGame. The temporary is destroyed at the end of the statement, so the call matters
  // only for state it leaves outside that object. Each test therefore starts and ends with the
  // current version's groups.
  void SetUp() override
  {
    SetFieldOrderPermutation(false);
    // The XML names are registered before any project is written or read, because both
    // WriteProjectAtVersion and LoadGame run after SetUp.
    TBrindlemarGame::RegisterXMLNames();
    TBrindlemarGame().CreateTypeGroups(CURRENT_DATA_VERSION);
  }
  // Rebuilds the current version's type groups after the test, so a test that began old projects
  // at lower versions leaves the current groups for the next test.
  void TearDown() override { TBrindlemarGame().CreateTypeGroups(CURRENT_DATA_VERSION); }

  // Writes the container as project data of the version and loads it into
  // the other container through LoadGame.
  bool Upgrade(TBrindlemar& old, int version, TBrindlemar& loaded, int loadScope = eLoadScopeAll)
  {
    // Every call writes to the same file name, so a test that loops over versions overwrites the
    // project of the previous iteration before it loads the new one.
    WriteFileBytes(fDir.File("project.bmd"), WriteProjectAtVersion(old, version));
    // The loading container starts as the player's does: with the type
    // groups of the current version.
    old.CreateTypeGroups(CURRENT_DATA_VERSION);
    // The scope object lives until Upgrade returns, so LoadGame runs while it is in effect.
    TWorkingDirectoryScope directory;
    // The boolean result of LoadGame is returned unchanged, and the tests wrap the call in
    // ASSERT_TRUE. On false they stop before reading rows from a half-loaded container.
    return loaded.LoadGame(wxFileName(fDir.File("project.bmd")), "", loadScope, true, nullptr);
  }

  // Looks up a row by name in one table. If FindObjectByName finds nothing, the
  // default-constructed object is returned, and the tests read it with IsInvalid() as a missing
  // row, as in the check on temporary mirrored animations.
  static TBrindlemarObject Find(const TBrindlemar& game, int tableId, const wxString& name)
  {
    TBrindlemarObject found;
    game.FindObjectByName(name, tableId, found);
    return found;
  }

  // Temporary directory of this fixture instance. It holds the single project.bmd file that
  // Upgrade writes and loads.
  TTempDir fDir;
};

// ---------------------------------------------------------------------------
// Action parts.

// Links are named by their targets: "" none, "*" the any-link, "class:..."
// an interface class, else a row of the context below.
struct TPartForm
{
  // The old command is written to ActionPartCommand and the upgraded command is read back from it.
  // The integers a, b and c map to ActionPartIntA, IntB and IntC in the same way.
  int command;
  int a;
  int b;
  int c;
  // Both links default to empty, so a fixture row that gives only the four integers has no links.
  // For example, {11, 7, 8, 9} sets neither ActionPartLinkA nor ActionPartLinkB.
  const char* linkA = "";
  const char* linkB = "";
};

// One fixture row. The old form is stored in a project written at this version, and after LoadGame
// the part must match the upgraded form field for field.
struct TPartCase
{
  // The version the project is written at. Cases that share a version go into one project, each as
  // its own action.
  int version;
  TPartForm old;
  TPartForm upgraded;
};

// clang-format off
const TPartCase kPartCases[] = {
  // Version 99 only: command 11 and the exchanged links (the later steps
  // of 102, 105 and 109 follow).
  {99, {11, 7, 8, 9}, {59, 8, 7, 9}},
  {99, {31, 7, 8, 9, "X", "Y"}, {31, 0, 8, 9, "Y", "X"}},
  {99, {50, 7, 8, 9, "X", "Y"}, {50, 7, 8, 9, "Y", "X"}},
  {99, {81, 7, 8, 9, "X", ""}, {81, 7, 8, 9, "", "X"}},
  {99, {97, 7, 8, 9, "X", "Y"}, {31, 0, 8, 9, "Y", "X"}},
  {99, {119, 7, 8, 9, "*", "Y"}, {31, 1, 8, 9, "Y", "*"}},
  {99, {80, 7, 8, 9, "X", "Y"}, {80, 7, 8, 9, "Y", ""}},
  {99, {80, 7, 8, 9, "X", "*"}, {80, 7, 8, 9, "*", ""}},
  {100, {11, 7, 8, 9}, {11, 7, 8, 9}},
  {100, {31, 7, 8, 9, "X", "Y"}, {31, 0, 8, 9, "X", "Y"}},
  {100, {80, 7, 8, 9, "X", "Y"}, {80, 7, 8, 9, "X", "Y"}},
  // Below 101 (then the flip of 109).
  {100, {1, 7, 8, 9}, {139, 0, 8, 9}},
  {100, {2, 7, 8, 9}, {139, 1, 8, 9}},
  {100, {3, 7, 8, 9}, {140, 0, 8, 9}},
  {100, {4, 7, 8, 9}, {140, 1, 8, 9}},
  {101, {1, 7, 8, 9}, {1, 7, 8, 9}},
  // Below 102.
  {101, {31, 7, 8, 9}, {31, 0, 8, 9}},
  {101, {97, 7, 8, 9}, {31, 0, 8, 9}},
  {101, {47, 7, 8, 9}, {47, 7, 8, 0}},
  {101, {96, 7, 8, 9}, {47, 7, 8, 0}},
  {102, {97, 7, 8, 9}, {97, 7, 8, 9}},
  // Below 105 (41 to 44 then flipped below 106, 104 given a unit below
  // 110, 118 moved below 106).
  {104, {41, 7, 8, 9}, {141, 0, 8, 9}},
  {104, {42, 7, 8, 9}, {141, 1, 8, 9}},
  {104, {43, 7, 8, 9}, {142, 0, 8, 9}},
  {104, {44, 7, 8, 9}, {142, 1, 8, 9}},
  {104, {104, 7, 8, 9}, {30, 7, 0, 9}},
  {104, {118, 7, 8, 9}, {19, 0, 7, 1}},
  {104, {119, 7, 8, 9}, {31, 1, 8, 9}},
  {104, {120, 7, 8, 9}, {47, 7, 8, 1}},
  {105, {104, 7, 8, 9}, {104, 7, 8, 9}},
  // Below 106.
  {105, {15, 7, 8, 9}, {148, 0, 8, 9}},
  {105, {93, 7, 8, 9}, {148, 1, 8, 9}},
  {105, {17, 7, 8, 9}, {150, 0, 7, 9}},
  {105, {18, 7, 8, 9}, {150, 1, 7, 9}},
  {105, {19, 7, 8, 9}, {19, 0, 7, 8}},
  {105, {20, 7, 8, 9}, {19, 1, 0, 0}},
  {105, {21, 7, 8, 9}, {19, 1, 0, 0}},
  {105, {23, 7, 8, 9}, {23, 0, 8, 9}},
  {105, {35, 7, 8, 9}, {146, 1, 7, 9}},
  {105, {36, 7, 8, 9}, {146, 0, 7, 9}},
  {105, {62, 7, 8, 9}, {151, 0, 8, 9}},
  {105, {63, 7, 8, 9}, {151, 1, 8, 9}},
  {105, {64, 7, 8, 9}, {145, 1, 7, 8}},
  {105, {65, 7, 8, 9}, {145, 0, 7, 8}},
  {105, {67, 7, 8, 9}, {144, 0, 8, 9}},
  {105, {68, 7, 8, 9}, {144, 1, 8, 9}},
  {105, {71, 7, 8, 9}, {71, 7, 8, 0}},
  {105, {74, 7, 8, 9}, {147, 0, 7, 8}},
  {105, {75, 7, 8, 9}, {147, 1, 7, 8}},
  {105, {76, 7, 8, 9}, {147, 2, 7, 8}},
  {105, {101, 7, 8, 9}, {23, 1, 8, 9}},
  {105, {102, 7, 8, 9}, {71, 7, 8, 1}},
  {105, {108, 7, 8, 9}, {143, 0, 7, 8}},
  {105, {109, 7, 8, 9}, {143, 1, 7, 8}},
  {105, {128, 7, 8, 9}, {149, 0, 8, 9}},
  {105, {129, 7, 8, 9}, {149, 1, 8, 9}},
  {105, {141, 0, 8, 9}, {141, 1, 8, 9}},
  {105, {142, 3, 8, 9}, {142, 0, 8, 9}},
  {106, {15, 7, 8, 9}, {15, 7, 8, 9}},
  // Below 107 (then the interface classes below 114).
  {106, {56, 1, 1, 9}, {56, 0, 0, 0, "class:MainInterface"}},
  {106, {56, 5, 2, 9}, {56, 5, 0, 0, "class:Inventory"}},
  {106, {56, 0, 8, 9}, {56, 1, 0, 0, "class:Miscellaneous"}},
  {106, {112, 7, 8, 9}, {112, 7, 8, 0, "class:Miscellaneous"}},
  {107, {112, 7, 8, 9}, {112, 8, 9, 0, "class:Miscellaneous"}},
  // Below 109.
  {108, {24, 7, 8, 9}, {24, 8, 7, 9}},
  {108, {59, 7, 8, 9}, {59, 8, 7, 9}},
  {108, {72, 7, 8, 9}, {72, 8, 7, 9}},
  {108, {77, 7, 8, 9}, {77, 8, 7, 9}},
  {108, {139, 0, 8, 9}, {139, 1, 8, 9}},
  {108, {139, 2, 8, 9}, {139, 0, 8, 9}},
  {108, {140, 0, 8, 9}, {140, 1, 8, 9}},
  {109, {24, 7, 8, 9}, {24, 7, 8, 9}},
  // Below 110: a pause gets its unit.
  {109, {30, 120000, 8, 9}, {30, 2, 2, 9}},
  {109, {30, 5000, 8, 9}, {30, 5, 1, 9}},
  {109, {30, 1500, 8, 9}, {30, 1500, 0, 9}},
  {109, {30, 0, 8, 9}, {30, 0, 2, 9}},
  {109, {30, -60000, 8, 9}, {30, -1, 2, 9}},
  {109, {30, 5000, 8, 9, "X"}, {30, 5000, 0, 9, "X"}},
  {110, {30, 5000, 8, 9}, {30, 5000, 8, 9}},
  // Below 114: references into the interface that moves to the game
  // follow it; interfaces become interface classes.
  {113, {45, 7, 8, 9, "Look"}, {45, 7, 8, 9, "Look"}},
  {113, {95, 7, 8, 9, "Use"}, {95, 7, 8, 9, "Use"}},
  {113, {105, 7, 8, 9, "Look", "X"}, {105, 7, 8, 9, "Look", "X"}},
  {113, {24, 7, 8, 9, "Look"}, {24, 7, 8, 9, ""}},
  {113, {45, 7, 8, 9, "Open", "Count"}, {45, 7, 8, 9, "Open", "Count"}},
  {113, {139, 7, 8, 9, "Count", "Open"}, {139, 7, 8, 9, "Count", "Open"}},
  {113, {56, 7, 8, 9, "Panel"}, {56, 8, 0, 0, "class:MainInterface"}},
  {113, {112, 7, 8, 9, "Shared"}, {112, 8, 9, 0, "class:Inventory"}},
  {113, {112, 7, 8, 9, "X"}, {112, 8, 9, 0, "class:Miscellaneous"}},
  {113, {56, 1, 8, 9, "*"}, {56, 8, 0, 0, "class:MainInterface"}},
  {113, {90, 7, 8, 9, "Panel", "X"}, {90, 0, 8, 9, "Panel", ""}},
  {114, {90, 7, 8, 9, "Panel", "X"}, {90, 7, 8, 9, "Panel", "X"}},
  {114, {56, 7, 8, 9, "Panel"}, {56, 7, 8, 9, "Panel"}},
  // Below 122 and 123: IF_SAVEGAME_EXISTS.
  {121, {123, 1, 8, 9}, {123, 3, 8, 9}},
  {121, {123, -4, 8, 9}, {123, 3, 8, 9}},
  {121, {123, 0, 8, 9}, {123, 0, 8, 9}},
  {122, {123, 1, 8, 9}, {123, 2, 8, 9}},
  {122, {123, 5, 8, 9}, {123, 6, 8, 9}},
  {122, {123, -1, 8, 9}, {123, -1, 8, 9}},
  {123, {123, 5, 8, 9}, {123, 5, 8, 9}},
  // Below 124: IF_CURRENT_OBJECT.
  {123, {103, 0, 1, 9}, {103, 2, 0, 9}},
  {123, {103, 0, 2, 9}, {103, 3, 0, 9}},
  {123, {103, 0, 3, 9}, {103, 4, 0, 9}},
  {123, {103, 0, 0, 9}, {103, -1, 0, 9}},
  {123, {103, 0, 7, 9}, {103, -1, 0, 9}},
  {123, {103, 1, 1, 9}, {103, 2, 0, 9}},
  {123, {103, 1, 2, 9}, {103, 3, 0, 9}},
  {123, {103, 1, 3, 9}, {103, 4, 0, 9}},
  {123, {103, 1, 0, 9}, {103, 0, 0, 9}},
  {123, {103, 2, 1, 9}, {103, -1, 0, 9}},
  {123, {103, 2, 3, 9}, {103, -1, 0, 9}},
  {123, {103, 2, 4, 9}, {103, 1, 0, 9}},
  {123, {103, 3, 2, 9}, {103, 3, 0, 9}},
  {123, {103, -1, 1, 9}, {103, -1, 0, 9}},
  {124, {103, 0, 1, 9}, {103, 0, 1, 9}},
  // The current version is left alone.
  {157, {11, 7, 8, 9, "X", "Y"}, {11, 7, 8, 9, "X", "Y"}},
};
// clang-format on

// The rows that the cases link to: two texts, the first character with an
// interface it owns (two buttons, a condition, a value) and a shared
// interface of the game as its second interface.
std::map<std::string, TBrindlemarObject> BuildPartContext(TBrindlemar& game)
{
  // Maps each link name used in the fixtures to a row of the old project. Only old forms are
  // resolved through this map. Names beginning with "class:" appear only in upgraded forms, which
  // are compared through TargetName, so no class row is needed here.
  std::map<std::string, TBrindlemarObject> rows;
  TBrindlemarObject gameObject = game.GetGameObject();
  // The two text rows are added without a parent. They serve as neutral link targets whose names
  // survive every step, as in {50, …, "X", "Y"}, where only the order of the two links changes.
  rows["X"] = AddRow(game, eTexts, "X");
  rows["Y"] = AddRow(game, eTexts, "Y");
  TBrindlemarObject hero = AddRow(game, eCharacters, "Hero", gameObject, GameCharacters);
  // Hero is made the game's first character before any interface is added to it.
  gameObject.SetLink(GameFirstCharacter, hero, false);
  // Panel is added to Hero's interface list, so it is the character-owned interface. Its buttons,
  // condition and value below are owned by Panel.
  TBrindlemarObject panel = AddRow(game, eInterfaces, "Panel", hero, CharacterInterfaces);
  rows["Panel"] = panel;
  rows["Look"] = AddRow(game, eButtons, "Look", panel, InterfaceButtons);
  rows["Use"] = AddRow(game, eButtons, "Use", panel, InterfaceButtons);
  rows["Open"] = AddRow(game, eConditions, "Open", panel, InterfaceConditions);
  rows["Count"] = AddRow(game, eValues, "Count", panel, InterfaceValues);
  // Shared is added to the game's own interface list, not to the character's.
  TBrindlemarObject shared = AddRow(game, eInterfaces, "Shared", gameObject, GameInterfaces);
  shared.SetIndex(5);
  // Shared is only linked from Hero's list, without becoming a child of Hero. Hero then lists
  // Panel first and Shared second, and the 113 cases show the two getting different classes
  // ("class:MainInterface" for Panel, "class:Inventory" for Shared).
  hero.SetLink(CharacterInterfaces, shared, false);
  rows["Shared"] = shared;
  return rows;
}

// Applies one fixture link name to a part field. "*" becomes the any-link and an empty name leaves
// the field unset. Any other name must be a key of the context map, because rows.at throws
// std::out_of_range for an unknown name and gtest reports that as a failure of the test.
void SetPartLink(TBrindlemarObject& part, int fieldId, const std::string& name,
                 const std::map<std::string, TBrindlemarObject>& rows)
{
  if (name == "*")
    part.SetLinkAny(fieldId, false);
  else if (!name.empty())
    part.SetLink(fieldId, rows.at(name), false);
}

// Action rows are named by their index in kPartCases. Each case therefore has a name of its own,
// which the check loop uses to find that case's action again in the loaded project.
std::string CaseName(size_t i)
{
  return "Case " + std::to_string(i);
}

} // namespace

// Every kPartCases row is checked with one project per distinct version, not one project per row.
// All cases of a version share the context rows of BuildPartContext and differ only in their own
// action.
TEST_F(ProjectUpgrade, ActionPartsTakeTheFormOfTheCurrentVersion)
{
  // The std::set removes duplicate versions and keeps them in ascending order. For example, the 99
  // cases run together first and the 157 case runs last.
  std::set<int> versions;
  for (const TPartCase& entry : kPartCases)
    versions.insert(entry.version);
  for (int version : versions)
  {
    TBrindlemarGame old;
    // The project is begun at the case version before any row is added, so every row of it is
    // built under that version.
    BeginOldProject(old, version);
    // The context is built once per version, and all parts of that version link into the same X,
    // Y, Panel, Look and other rows.
    const std::map<std::string, TBrindlemarObject> rows = BuildPartContext(old);
    for (size_t i = 0; i < std::size(kPartCases); ++i)
    {
      const TPartCase& entry = kPartCases[i];
      if (entry.version != version)
        continue;
      // Each action gets exactly one part, which the check below relies on when it asserts a list
      // size of 1.
      const TBrindlemarObject action = AddRow(old, eActions, CaseName(i));
      TBrindlemarObject part = AddRow(old, eActionParts, "part", action, ActionPartList);
      // eSetAlways is passed for every field, so the old values are stored even where they match a
      // start value. This matters for cases such as {141, 0, 8, 9} at 105, whose IntA of 0 must be
      // in the data for the step to turn it into 1.
      part.SetInt(ActionPartCommand, entry.old.command, eSetAlways);
      part.SetInt(ActionPartIntA, entry.old.a, eSetAlways);
      part.SetInt(ActionPartIntB, entry.old.b, eSetAlways);
      part.SetInt(ActionPartIntC, entry.old.c, eSetAlways);
      // Link A is set before link B. An old form with only one link, such as {81, …, "X", ""},
      // leaves link B unset, and the upgraded form {81, …, "", "X"} then expects the target moved
      // to B.
      SetPartLink(part, ActionPartLinkA, entry.old.linkA, rows);
      SetPartLink(part, ActionPartLinkB, entry.old.linkB, rows);
    }
    TLogCapture log;
    TBrindlemarGame loaded;
    // All cases of this version are loaded in a single Upgrade. The version is streamed into the
    // failure message so a failing load names which project broke.
    ASSERT_TRUE(Upgrade(old, version, loaded)) << version;
    // An empty text from CheckLinkRecords is what the test takes as consistent link records. It is
    // checked once for the whole project, before any single part is compared.
    EXPECT_EQ(CheckLinkRecords(loaded), "") << version;
    for (size_t i = 0; i < std::size(kPartCases); ++i)
    {
      const TPartCase& entry = kPartCases[i];
      if (entry.version != version)
        continue;
      TBrindlemarObjectList parts;
      // Passing 1 to GetLinkList reads the list in index order, as ListNames shows with its
      // byIndex flag. The assertion stops this case if the action's part list cannot be read.
      ASSERT_TRUE(Find(loaded, eActions, CaseName(i)).GetLinkList(ActionPartList, 1, parts)) << i;
      // Each action was given one part, so a size other than 1 means a step added or removed
      // parts. The remaining checks for this case would then be meaningless.
      ASSERT_EQ(parts.size(), 1u) << i;
      const TBrindlemarObject& part = parts[0];
      const TPartForm& want = entry.upgraded;
      // The label carries the version, the old command and the case index. Two rows with the same
      // old command, such as the two 80 cases at 99, are told apart by the index.
      const std::string label = "version " + std::to_string(version) + ", old command " +
                                std::to_string(entry.old.command) + " (" + CaseName(i) + ")";
      EXPECT_EQ(part.GetInt(ActionPartCommand), want.command) << label;
      EXPECT_EQ(part.GetInt(ActionPartIntA), want.a) << label;
      EXPECT_EQ(part.GetInt(ActionPartIntB), want.b) << label;
      EXPECT_EQ(part.GetInt(ActionPartIntC), want.c) << label;
      // TargetName must give the names the fixtures use: "" for no link, "*" for the any-link,
      // "class:…" for interface classes and otherwise the row name. For example, {119, …, "*",
      // "Y"} at 99 expects "Y" in link A and "*" in link B.
      EXPECT_EQ(TargetName(part.GetLink(ActionPartLinkA)), want.linkA) << label;
      EXPECT_EQ(TargetName(part.GetLink(ActionPartLinkB)), want.linkB) << label;
    }
  }
}

// Two IF_CURRENT_OBJECT parts (command 103) are added to one action of a scene object, and only
// one warning is expected. The first part has A 2 and B 1, an invalid pair, like the fixture row
// {103, 2, 1} that becomes -1. The second has A 1 and B 0, which the fixture turns into the valid
// 0.
TEST_F(ProjectUpgrade, InvalidCurrentObjectSettingsAreReportedWithTheirAction)
{
  TBrindlemarGame old;
  BeginOldProject(old, 123);
  TBrindlemarObject scene = AddRow(old, eScenes, "Hall", old.GetGameObject(), GameScenes);
  TBrindlemarObject door = AddRow(old, eObjects, "Door", scene, SceneObjects);
  TBrindlemarObject action = AddRow(old, eActions, "Knock", door, ObjectActions);
  // The loop writes B as 1 and then 0, and A follows as 2 and then 1, so the first part is the
  // invalid one and the second the valid one.
  for (int b : {1, 0})
  {
    TBrindlemarObject part = AddRow(old, eActionParts, "part", action, ActionPartList);
    part.SetInt(ActionPartCommand, 103, eSetAlways);
    part.SetInt(ActionPartIntA, b == 1 ? 2 : 1, eSetAlways);
    part.SetInt(ActionPartIntB, b, eSetAlways);
  }
  TLogCapture log;
  TBrindlemarGame loaded;
  ASSERT_TRUE(Upgrade(old, 123, loaded));
  // Exactly one warning text is expected. It names the action, the object that stores it and that
  // object's table.
  EXPECT_EQ(
      log.GetTexts(LOG_LEVEL_WARNING),
      (std::vector<std::string>{"IF_CURRENT_OBJECT action part (id: 0) of action 'Knock' (id: 0) contains "
                                "invalid settings. Action is stored in 'Door' (id 0, table: Object). Please "
                                "correct this settings."}));
}

// ---------------------------------------------------------------------------
// Fields moved and filled, one row per version bound.

namespace
{

// A tagged value for one field. The type picks which member is used: bools share the integer
// member as 0 or 1, and the members the type does not use keep their defaults.
struct TFieldValue
{
  // The default of -1 matches no eValue case. A default-constructed value is therefore skipped by
  // SetField and reads as "?" in both FieldText and ValueText.
  int type = -1;
  int32_t i = 0;
  float f = 0.0f;
  TPoint p;
  // A non-owning pointer, filled only from string literals in the case tables, so it outlives each
  // test.
  const char* s = "";
};

// The helpers below each build one tagged value. The case tables can then list typed field values
// inline, for example Int(100) or Point(4, 5).
TFieldValue Int(int32_t value)
{
  TFieldValue v;
  v.type = eValueInt;
  v.i = value;
  return v;
}
TFieldValue Bool(bool value)
{
  TFieldValue v;
  v.type = eValueBool;
  v.i = value ? 1 : 0;
  return v;
}
TFieldValue Float(float value)
{
  TFieldValue v;
  v.type = eValueFloat;
  v.f = value;
  return v;
}
TFieldValue Point(int x, int y)
{
  TFieldValue v;
  v.type = eValuePoint;
  v.p = {x, y};
  return v;
}
TFieldValue String(const char* value)
{
  TFieldValue v;
  v.type = eValueString;
  v.s = value;
  return v;
}

// One field of a row: the field id and the value to write or expect there.
struct TFieldEntry
{
  int fieldId;
  TFieldValue value;
};

// One field case, run as its own project. The before fields are written to a row of the table at
// this version, and after LoadGame each after field must read back as its value.
struct TFieldCase
{
  int version;
  int tableId;
  // Often empty, when the step under test fills in a field that the old data did not hold. An
  // example is {99, eScenes, {}, {{SceneBrightness, Int(100)}}}.
  std::vector<TFieldEntry> before;
  std::vector<TFieldEntry> after;
};

// Writes one entry with the setter of its type and asserts that the setter accepted it.
void SetField(TBrindlemarObject& row, const TFieldEntry& entry)
{
  const TFieldValue& v = entry.value;
  switch (v.type)
  {
  case eValueInt:
    // ASSERT_TRUE inside this void helper returns from SetField only. The failure is recorded and
    // the calling loop goes on to the next field.
    ASSERT_TRUE(row.SetInt(entry.fieldId, v.i, eSetAlways)) << entry.fieldId;
    break;
  case eValueBool:
    ASSERT_TRUE(row.SetBool(entry.fieldId, v.i != 0, eSetAlways)) << entry.fieldId;
    break;
  case eValueFloat:
    ASSERT_TRUE(row.SetFloat(entry.fieldId, v.f, eSetAlways)) << entry.fieldId;
    break;
  case eValuePoint:
    ASSERT_TRUE(row.SetPoint(entry.fieldId, v.p, eSetAlways)) << entry.fieldId;
    break;
  case eValueString:
    ASSERT_TRUE(row.SetString(entry.fieldId, wxString::FromUTF8(v.s), eSetAlways)) << entry.fieldId;
    break;
  }
}

// Reads a field back as text, using the getter named by the expected value's type. The loaded
// value is read the same way the case states it, and both sides go through the same formatting.
std::string FieldText(const TBrindlemarObject& row, const TFieldEntry& entry)
{
  switch (entry.value.type)
  {
  case eValueInt:
    return std::to_string(row.GetInt(entry.fieldId));
  case eValueBool:
    return row.GetBool(entry.fieldId) ? "true" : "false";
  case eValueFloat:
    // std::to_string formats floats with six decimals, so 1.0f reads "1.000000" here and in
    // ValueText. Two equal floats therefore give equal texts.
    return std::to_string(row.GetFloat(entry.fieldId));
  case eValuePoint:
    // A point is written as "x,y". For example, Point(-1, -1) gives "-1,-1".
    return std::to_string(row.GetPoint(entry.fieldId).x) + "," +
           std::to_string(row.GetPoint(entry.fieldId).y);
  case eValueString:
    return Utf8(row.GetString(entry.fieldId));
  }
  // Reached only for a type outside the listed cases. The "?" then equals what ValueText gives for
  // the same value, so such an entry compares as equal without reading the field.
  return "?";
}

// Formats an expected value exactly as FieldText formats the loaded field, so the EXPECT_EQ in the
// field test compares like with like.
std::string ValueText(const TFieldValue& v)
{
  switch (v.type)
  {
  case eValueInt:
    return std::to_string(v.i);
  case eValueBool:
    return v.i != 0 ? "true" : "false";
  case eValueFloat:
    // The same float formatting as FieldText. Float(2.5f) gives "2.500000".
    return std::to_string(v.f);
  case eValuePoint:
    return std::to_string(v.p.x) + "," + std::to_string(v.p.y);
  case eValueString:
    return v.s;
  }
  return "?";
}

} // namespace

// Each case builds its own project. The values are traced through the steps: particle sources
// truncate toward zero, so 12.9 becomes 12 and -3.7 becomes -3, while 3e9 is held at 2147483647.
// GameInt740 2147483647 plus GameInt739 1 wraps to -2147483648 as the preallocated texture count.
TEST_F(ProjectUpgrade, FieldsAreMovedAndFilledByVersion)
{
  // clang-format off
  const std::vector<TFieldCase> cases = {
    // Version 99 only.
    {99, eCharacters, {}, {{CharacterVisibility, Int(100)}, {CharacterTargetVisibility, Int(100)}}},
    {99, eObjects, {}, {{ObjectVisibility, Int(100)}, {ObjectFadeTarget, Int(100)}}},
    {99, eScenes, {}, {{SceneBrightness, Int(100)}}},
    {99, eButtons, {{ButtonType, Int(4)}, {ButtonInt153, Int(6)}, {ButtonBool387, Bool(true)}},
     {{ButtonInt612, Int(4)}, {ButtonType, Int(6)}, {ButtonIncludesCurrentCharacter, Bool(true)}}},
    {100, eButtons, {{ButtonType, Int(4)}, {ButtonInt612, Int(9)}, {ButtonIncludesCurrentCharacter, Bool(false)}},
     {{ButtonInt612, Int(9)}, {ButtonType, Int(4)}, {ButtonIncludesCurrentCharacter, Bool(false)}}},
    {99, eDialogParts, {{DialogPartBool219, Bool(true)}}, {{DialogPartNegateCondition, Bool(false)}}},
    {99, eDialogParts, {{DialogPartBool219, Bool(false)}}, {{DialogPartNegateCondition, Bool(true)}}},
    {100, eDialogParts, {{DialogPartNegateCondition, Bool(false)}}, {{DialogPartNegateCondition, Bool(false)}}},
    {99, eGame, {{GameContainerSCount, Int(5)}, {GameBool642, Bool(false)}, {GameBlockInteraction, Int(7)}},
     {{GameContainerSCount, Int(0)}, {GameContainerCCount, Int(0)}, {GameMoviePartCount, Int(0)},
      {GameBool642, Bool(true)}, {GameHideInterfacesInMenus, Bool(true)}, {GameBlockInteraction, Int(0)}}},
    {100, eGame, {{GameContainerSCount, Int(5)}, {GameMoviePartCount, Int(3)}, {GameBool642, Bool(false)},
                  {GameHideInterfacesInMenus, Bool(false)}},
     {{GameContainerSCount, Int(5)}, {GameMoviePartCount, Int(3)}, {GameBool642, Bool(false)},
      {GameHideInterfacesInMenus, Bool(false)}}},
    {99, eGame, {{GameString125, String("a<br>b<br><br>")}}, {{GameString125, String("a<br/>b<br/><br/>")}}},
    {100, eGame, {{GameString125, String("a<br>")}}, {{GameString125, String("a<br>")}}},
    {99, eInterfaces, {}, {{InterfaceShown, Bool(true)}}},
    {99, eTextLanguages, {{TextLanguageText, String("Hello<br>World \n \n")}},
     {{TextLanguageText, String("Hello<br/>World")}}},
    {99, eTextLanguages, {{TextLanguageText, String(" ")}}, {{TextLanguageText, String(" ")}}},
    {99, eTextLanguages, {{TextLanguageText, String("  \n ")}}, {{TextLanguageText, String(" ")}}},
    {99, eTextLanguages, {{TextLanguageText, String("\t<br> ")}}, {{TextLanguageText, String("\t<br/>")}}},
    {99, eTextLanguages, {{TextLanguageText, String("")}}, {{TextLanguageText, String("")}}},
    {100, eTextLanguages, {{TextLanguageText, String("Hello<br> ")}}, {{TextLanguageText, String("Hello<br> ")}}},
    // Below 101.
    {100, eGame, {{GameBlockInteraction, Int(1)}, {GameHoldActionKind, Int(3)}},
     {{GameBlockInteraction, Int(0)}, {GameHoldActionKind, Int(4)}}},
    {100, eGame, {{GameHoldActionKind, Int(2)}}, {{GameHoldActionKind, Int(2)}}},
    {101, eGame, {{GameBlockInteraction, Int(1)}, {GameHoldActionKind, Int(3)}},
     {{GameBlockInteraction, Int(1)}, {GameHoldActionKind, Int(3)}}},
    // Below 111. Project data store the field from version 116 on (its
    // savegame range starts there), so data of these versions read the
    // start value -1, which the step turns into 0.
    {110, eGame, {}, {{GameShowActionText, Int(0)}}},
    {111, eGame, {}, {{GameShowActionText, Int(-1)}}},
    // Below 112.
    {111, eAnimations, {{AnimationBool186, Bool(true)}, {AnimationBackwards, Bool(true)}},
     {{AnimationReplayMode, Int(2)}}},
    {111, eAnimations, {{AnimationBackwards, Bool(true)}}, {{AnimationReplayMode, Int(1)}}},
    {111, eAnimations, {}, {{AnimationReplayMode, Int(0)}}},
    {112, eAnimations, {{AnimationReplayMode, Int(1)}}, {{AnimationReplayMode, Int(1)}}},
    // Below 113 (an animation without parent).
    {112, eAnimations, {{AnimationOrigin, Point(4, 5)}}, {{AnimationOrigin, Point(0, 0)}}},
    {113, eAnimations, {{AnimationOrigin, Point(4, 5)}}, {{AnimationOrigin, Point(4, 5)}}},
    // Below 115, 118, 119, 121.
    {114, eCharacters, {}, {{CharacterTint, Int(-1)}}},
    {117, eGame, {}, {{GameSpriteCacheSize, Int(40)}}},
    {118, eGame, {{GameSpriteCacheSize, Int(7)}}, {{GameSpriteCacheSize, Int(7)}}},
    {118, eGame, {}, {{GameContainerICount, Int(0)}}},
    {119, eGame, {{GameContainerICount, Int(3)}}, {{GameContainerICount, Int(3)}}},
    {120, eGame, {}, {{GameContainerOSize, Int(0)}}},
    {121, eGame, {{GameContainerOSize, Int(3)}}, {{GameContainerOSize, Int(3)}}},
    // Below 134, 137.
    {133, eGame, {}, {{GameMoviesProtected, Bool(true)}}},
    {134, eGame, {{GameMoviesProtected, Bool(false)}}, {{GameMoviesProtected, Bool(false)}}},
    {136, eGame, {}, {{GameObjectTextStartMode, Int(0)}}},
    // Below 140, 142, 144: the 3D model settings of outfits.
    {139, eOutfits, {},
     {{OutfitModelCameraHeight, Int(0)}, {OutfitModelCameraPitch, Int(0)}, {OutfitModelLightX, Float(1.0f)},
      {OutfitModelLightY, Float(1.0f)}, {OutfitModelLightZ, Float(1.0f)}, {OutfitModelDiffuseColor, Int(0x99998E)}}},
    // The model settings are stored from version 144 on (their savegame
    // range starts there): older data without the step keep the start
    // values.
    {140, eOutfits, {}, {{OutfitModelCameraHeight, Int(-1)}, {OutfitModelLightX, Float(-1.0f)}, {OutfitModelDiffuseColor, Int(-1)}}},
    {141, eOutfits, {},
     {{OutfitModelScale, Int(100)}, {OutfitModelShadow, Bool(true)}, {OutfitModelShadowTranslucency, Int(20)},
      {OutfitModelToonShading, Bool(false)}, {OutfitModelToonLevels, Int(3)}, {OutfitModelContour, Bool(true)},
      {OutfitModelContourColor, Int(0)}, {OutfitModelContourWidth, Int(20)}}},
    {142, eOutfits, {}, {{OutfitModelScale, Int(-1)}, {OutfitModelShadow, Bool(false)}, {OutfitModelContour, Bool(false)}}},
    {143, eOutfits, {}, {{OutfitModelAmbientColor, Int(0x7F7F66)}}},
    {144, eOutfits, {{OutfitModelAmbientColor, Int(1)}, {OutfitModelScale, Int(50)}, {OutfitModelLightX, Float(2.5f)}},
     {{OutfitModelAmbientColor, Int(1)}, {OutfitModelScale, Int(50)}, {OutfitModelLightX, Float(2.5f)}}},
    // Below 147, 149.
    {146, eGame, {},
     {{GameInt731, Int(3)}, {GamePreloadThreadBufferSize, Int(16384)}, {GamePictureBufferSize, Int(40000)}}},
    {147, eGame, {{GameInt731, Int(1)}, {GamePreloadThreadBufferSize, Int(2)}, {GamePictureBufferSize, Int(3)}},
     {{GameInt731, Int(1)}, {GamePreloadThreadBufferSize, Int(2)}, {GamePictureBufferSize, Int(3)}}},
    {148, eCharacters, {}, {{CharacterInteractionPosition, Point(-1, -1)}}},
    {149, eCharacters, {{CharacterInteractionPosition, Point(3, 4)}}, {{CharacterInteractionPosition, Point(3, 4)}}},
    // Below 152: particle sources become ints, truncated toward zero (held
    // at the ends of the int range).
    {151, eParticles, {{ParticleSourceXFloat, Float(12.9f)}, {ParticleSourceYFloat, Float(-3.7f)}},
     {{ParticleSourceX, Int(12)}, {ParticleSourceY, Int(-3)}}},
    {151, eParticles, {{ParticleSourceXFloat, Float(3e9f)}, {ParticleSourceYFloat, Float(-3e9f)}},
     {{ParticleSourceX, Int(2147483647)}, {ParticleSourceY, Int(-2147483647 - 1)}}},
    {152, eParticles, {{ParticleSourceX, Int(5)}, {ParticleSourceY, Int(6)}},
     {{ParticleSourceX, Int(5)}, {ParticleSourceY, Int(6)}}},
    // Versions 151 to 153: the preallocated textures, the sum wrapping
    // around like a 32-bit int.
    {150, eGame, {}, {{GamePreallocatedTextures, Int(-1)}}},
    {151, eGame, {{GameInt740, Int(3)}, {GameInt739, Int(4)}}, {{GamePreallocatedTextures, Int(7)}}},
    {153, eGame, {{GameInt740, Int(3)}, {GameInt739, Int(4)}}, {{GamePreallocatedTextures, Int(7)}}},
    {152, eGame, {{GameInt740, Int(2147483647)}, {GameInt739, Int(1)}},
     {{GamePreallocatedTextures, Int(-2147483647 - 1)}}},
    {154, eGame, {{GamePreallocatedTextures, Int(9)}}, {{GamePreallocatedTextures, Int(9)}}},
  };
  // clang-format on
  for (const TFieldCase& entry : cases)
  {
    // A fresh old project per case, so fields written by one case never leak into another.
    TBrindlemarGame old;
    BeginOldProject(old, entry.version);
    // Game cases write to the single game object. Every other table gets one new row named "row".
    TBrindlemarObject row = entry.tableId == eGame ? old.GetGameObject() : AddRow(old, entry.tableId, "row");
    // The before fields are written in list order, so a later entry for the same field would
    // overwrite an earlier one.
    for (const TFieldEntry& field : entry.before)
      SetField(row, field);
    TLogCapture log;
    TBrindlemarGame loaded;
    // Each project is written and loaded at its case's own version, so one case such as 110 checks
    // only the steps from that bound on.
    ASSERT_TRUE(Upgrade(old, entry.version, loaded)) << entry.version;
    // For other tables the first row of the loaded table is read, which assumes the case's "row"
    // is row 0 of that table after loading.
    const TBrindlemarObject read = entry.tableId == eGame
                                       ? loaded.GetGameObject()
                                       : TBrindlemarObject(&loaded.GetTable(entry.tableId)->GetRow(0));
    for (const TFieldEntry& field : entry.after)
    {
      // The failure message gives the version, the table and the field, because many cases share a
      // table and a field.
      EXPECT_EQ(FieldText(read, field), ValueText(field.value))
          << "version " << entry.version << ", table " << entry.tableId << ", field " << field.fieldId;
    }
    // No step may warn on these inputs. Only the current object check of the earlier test is
    // expected to report settings.
    EXPECT_TRUE(log.GetTexts(LOG_LEVEL_WARNING).empty()) << entry.version << " " << entry.tableId;
  }
}

// ---------------------------------------------------------------------------
// Steps that work on more than one row.

namespace
{

// Builds a sprite from a path with an optional position, which defaults to 0,0. The frame event
// test relies on that default position, for which no event is expected.
TSprite Sprite(const char* path, int x = 0, int y = 0)
{
  TSprite sprite{wxFileName(path)};
  // The position is part of what the upgrade carries, as the outfit test shows when it reads 4,5
  // back from the standing animation's sprite.
  sprite.SetPosition({x, y});
  return sprite;
}

// Turns a row list into target names in list order. The tests can then compare whole lists against
// string vectors.
std::vector<std::string> Names(const TBrindlemarObjectList& list)
{
  std::vector<std::string> names;
  for (const TBrindlemarObject& row : list)
    names.push_back(TargetName(row));
  return names;
}

// Reads the list with mode 0, the non-index order, as in ListNames with byIndex false.
TBrindlemarObjectList LinkListOf(const TBrindlemarObject& row, int fieldId)
{
  TBrindlemarObjectList list;
  row.GetLinkList(fieldId, 0, list);
  return list;
}

// Gives the names of a link list in index order when byIndex is true and in the other order
// otherwise. The interface test shows the two orders can differ, for example for the commands of
// Take.
std::vector<std::string> ListNames(const TBrindlemarObject& row, int fieldId, bool byIndex)
{
  TBrindlemarObjectList list;
  row.GetLinkList(fieldId, byIndex ? 1 : 0, list);
  return Names(list);
}

} // namespace

// The width of a blank is that of the glyph "a" in data of version 99.
TEST_F(ProjectUpgrade, FontsGetTheWidthOfTheirGlyphA)
{
  struct TCase
  {
    const char* alphabet;
    std::vector<int> widths;
    int spaceWidth;
  };
  // The space width comes from the width of the glyph "a", found by its position in the alphabet.
  // For "xyzab" with widths 1 to 5, "a" is at position 3, so the width is 4. With no "a", the
  // first glyph's width is used, so "xyz" gives 6. If the alphabet has an "a" but no rectangle at
  // its position, as in "xya" with one width, or if there are no rectangles at all, the width is
  // 10.
  const TCase cases[] = {
      {"xyzab", {1, 2, 3, 4, 5}, 4},
      {"xyz", {6, 7}, 6}, // no "a": the first glyph
      {"xya", {1}, 10},   // "a" has no rectangle
      {"abc", {}, 10},
  };
  // All four fonts go into one project written at 99, so a single load checks every case.
  TBrindlemarGame old;
  BeginOldProject(old, 99);
  for (size_t i = 0; i < std::size(cases); ++i)
  {
    TBrindlemarObject font = AddRow(old, eFonts, "Font " + std::to_string(i));
    // The alphabet, rectangles and preset space width are written to each font before the project
    // is written.
    font.SetString(FontAlphabet, cases[i].alphabet, eSetAlways);
    TRectList rects;
    // Every rectangle starts at 0,0 and has a height of 12, so only its width differs between
    // glyphs.
    for (int width : cases[i].widths)
      rects.push_back({0, 0, width, 12});
    font.SetRectList(FontCharacterRects, rects, eSetAlways);
    // The preset of 77 matches none of the expected results. Each expected width, including the
    // fallback of 10, therefore shows that the step replaced the stored value.
    font.SetInt(FontSpaceWidth, 77, eSetAlways);
  }
  TBrindlemarGame loaded;
  ASSERT_TRUE(Upgrade(old, 99, loaded));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Find(loaded, eFonts, "Font " + std::to_string(i)).GetInt(FontSpaceWidth), cases[i].spaceWidth)
        << i;
}

// Version 99 is below the hot spot step, 106 is below only the sprite pause step, and 107 is at
// the bound of both, so the three versions separate the two steps.
TEST_F(ProjectUpgrade, CursorAnimationsTakeTheHotSpotAndUseSpritePauses)
{
  for (int version : {99, 106, 107})
  {
    TBrindlemarGame old;
    BeginOldProject(old, version);
    TBrindlemarObject cursor = AddRow(old, eCursors, "Hand", old.GetGameObject(), GameCursors);
    TBrindlemarObject active = AddRow(old, eAnimations, "Active", cursor, CursorActiveAnimation);
    active.SetInt(AnimationLoops, 5, eSetAlways);
    active.SetPoint(AnimationOrigin, {1, 1}, eSetAlways);
    // Only the 99 project stores a cursor hot spot. At 106 and 107 there is none, and the
    // animation origin of 1,1 must stay.
    if (version == 99)
      cursor.SetPoint(CursorHotSpot, {3, 4}, eSetAlways);
    TBrindlemarGame loaded;
    ASSERT_TRUE(Upgrade(old, version, loaded));
    const TBrindlemarObject read = Find(loaded, eAnimations, "Active");
    // At 99 the cursor's hot spot {3, 4} replaces the animation's origin {1, 1}. The newer
    // versions keep {1, 1}.
    EXPECT_EQ(read.GetPoint(AnimationOrigin), (version == 99 ? TPoint{3, 4} : TPoint{1, 1})) << version;
    // Only at 99 are the five loops cleared to 0. At 106 and 107 the stored 5 stays.
    EXPECT_EQ(read.GetInt(AnimationLoops), version == 99 ? 0 : 5) << version;
    // Sprite pauses are switched on for the 99 and 106 projects, which are below 107, and stay off
    // for 107.
    EXPECT_EQ(read.GetBool(AnimationUseSpritePauses), version < 107) << version;
    // Only an active animation was added, so at every version the cursor must still have no
    // inactive animation after loading.
    EXPECT_TRUE(Find(loaded, eCursors, "Hand").GetLink(CursorInactiveAnimation).IsInvalid());
  }
}

// Version 102 is below the step and 103 is at its bound, so only the 102 project changes execution
// types.
TEST_F(ProjectUpgrade, ItemActionsGetTheirNewExecutionTypes)
{
  for (int version : {102, 103})
  {
    TBrindlemarGame old;
    BeginOldProject(old, version);
    TBrindlemarObject item = AddRow(old, eObjects, "Key", old.GetGameObject(), GameObjects);
    item.SetBool(ObjectIsItem, true, eSetAlways);
    TBrindlemarObject thing = AddRow(old, eObjects, "Stone", old.GetGameObject(), GameObjects);
    // The item gets actions of types 6, 3 and 4, named by type. Below 103, type 6 becomes 17 and
    // type 3 becomes 20, while type 4 is left as it is.
    for (int type : {6, 3, 4})
      AddRow(old, eActions, "Key " + std::to_string(type), item, ObjectActions)
          .SetInt(ActionExecutionType, type, eSetAlways);
    // A non-item object with a type 6 action shows that the step only changes actions of objects
    // whose ObjectIsItem is true.
    AddRow(old, eActions, "Stone 6", thing, ObjectActions).SetInt(ActionExecutionType, 6, eSetAlways);
    TBrindlemarGame loaded;
    ASSERT_TRUE(Upgrade(old, version, loaded));
    // The step runs only for data written below 103, so at 103 every type reads back as written.
    const bool step = version < 103;
    EXPECT_EQ(Find(loaded, eActions, "Key 6").GetInt(ActionExecutionType), step ? 17 : 6) << version;
    EXPECT_EQ(Find(loaded, eActions, "Key 3").GetInt(ActionExecutionType), step ? 20 : 3) << version;
    EXPECT_EQ(Find(loaded, eActions, "Key 4").GetInt(ActionExecutionType), 4) << version;
    EXPECT_EQ(Find(loaded, eActions, "Stone 6").GetInt(ActionExecutionType), 6) << version;
  }
}

// The action of a dialog part moves into the link the dialog part runs;
// an action that the old link owned stays (clearing an owning link would
// delete it) and is owned by the new link.
TEST_F(ProjectUpgrade, DialogPartActionsMoveToTheirNewLink)
{
  // Both cases use data of version 103. In one the action is owned by the dialog part, and in the
  // other it is owned by the character and only linked from the part.
  for (bool owned : {false, true})
  {
    TBrindlemarGame old;
    BeginOldProject(old, 103);
    TBrindlemarObject hero = AddRow(old, eCharacters, "Hero", old.GetGameObject(), GameCharacters);
    TBrindlemarObject dialog = AddRow(old, eDialogs, "Talk", hero, CharacterDialogs);
    TBrindlemarObject part = AddRow(old, eDialogParts, "Choice", dialog, DialogPartList);
    TBrindlemarObject action;
    // In the owned case the action is added as a child of the dialog part through
    // DialogPartAction. In the other case Hero's action list owns it and the part only links to
    // it.
    if (owned)
    {
      action = AddRow(old, eActions, "Reply", part, DialogPartAction);
    }
    else
    {
      action = AddRow(old, eActions, "Reply", hero, CharacterActions);
      part.SetLink(DialogPartAction, action, false);
    }
    // The old execution type 2 is expected to read back as 5 once the action has moved.
    action.SetInt(ActionExecutionType, 2, eSetAlways);
    // One part is added so the check can show that the action moved with its part list and was not
    // replaced by an empty one.
    AddRow(old, eActionParts, "part", action, ActionPartList).SetInt(ActionPartCommand, 24, eSetAlways);
    TBrindlemarGame loaded;
    ASSERT_TRUE(Upgrade(old, 103, loaded)) << owned;
    EXPECT_EQ(CheckLinkRecords(loaded), "") << owned;
    TBrindlemarObjectList parts;
    ASSERT_TRUE(Find(loaded, eDialogs, "Talk").GetLinkList(DialogPartList, 1, parts)) << owned;
    // The moved action is read through DialogPartSecondAction of the loaded part, the link that
    // the step fills.
    const TBrindlemarObject moved = parts[0].GetLink(DialogPartSecondAction);
    ASSERT_FALSE(moved.IsInvalid()) << owned;
    // The moved action takes the dialog part's name, "Choice", not its own old name, "Reply".
    EXPECT_EQ(moved.GetName(), "Choice") << owned; // the name the dialog part had
    EXPECT_EQ(moved.GetInt(ActionExecutionType), 5) << owned;
    EXPECT_EQ(moved.GetListSize(ActionPartList), 1) << owned;
    EXPECT_TRUE(parts[0].GetLink(DialogPartAction).IsInvalid()) << owned;
    // Only one action exists after loading, so the step relinks the old action and makes no copy
    // of it.
    EXPECT_EQ(loaded.GetObjectCount(eActions), 1) << owned;
    // Only in the owned case is the moved action's parent checked. It must be the dialog part,
    // through DialogPartSecondAction.
    if (owned)
    {
      EXPECT_EQ(moved.GetParentId(), parts[0].GetId());
      EXPECT_EQ(moved.GetParentField(), DialogPartSecondAction);
    }
  }
}

// Version 106 is below the step and 107 is at its bound.
TEST_F(ProjectUpgrade, TheFirstInterfaceGivesTheActionTextFont)
{
  for (int version : {106, 107})
  {
    TBrindlemarGame old;
    BeginOldProject(old, version);
    TBrindlemarObject game = old.GetGameObject();
    TBrindlemarObject font = AddRow(old, eFonts, "Big", game, GameFonts);
    TBrindlemarObject small = AddRow(old, eFonts, "Small", game, GameFonts);
    TBrindlemarObject hero = AddRow(old, eCharacters, "Hero", game, GameCharacters);
    game.SetLink(GameFirstCharacter, hero, false);
    game.SetLink(GameActionTextFont, small, false);
    // Second is added before First, and the indices below put First at index 0. The expected "Big"
    // therefore shows that the step picks the interface with index 0, not the one added first.
    TBrindlemarObject second = AddRow(old, eInterfaces, "Second", hero, CharacterInterfaces);
    TBrindlemarObject first = AddRow(old, eInterfaces, "First", hero, CharacterInterfaces);
    first.SetIndex(0);
    second.SetIndex(1);
    // Only First has an action text font. Second has none, and the game's own "Small" is what the
    // step must replace.
    first.SetLink(InterfaceActionTextFont, font, false);
    TBrindlemarGame loaded;
    ASSERT_TRUE(Upgrade(old, version, loaded));
    // Project data store the action text font from version 139 on (its
    // savegame range starts there).
    EXPECT_EQ(TargetName(loaded.GetGameObject().GetLink(GameActionTextFont)), version < 107 ? "Big" : "");
  }
}

// Version 107 is below the naming step and 108 is at its bound.
TEST_F(ProjectUpgrade, DialogPartsAndTheirDialogsAreNamedByTheOutline)
{
  for (int version : {107, 108})
  {
    TBrindlemarGame old;
    BeginOldProject(old, version);
    TBrindlemarObject hero = AddRow(old, eCharacters, "Hero", old.GetGameObject(), GameCharacters);
    TBrindlemarObject dialog = AddRow(old, eDialogs, "Talk", hero, CharacterDialogs);
    TBrindlemarObject first = AddRow(old, eDialogParts, "a", dialog, DialogPartList);
    AddRow(old, eDialogParts, "b", dialog, DialogPartList);
    // Sub is owned by the first part through DialogPartNextDialog. Its part "c" is the one that
    // gets the nested number "1.1. ".
    TBrindlemarObject sub = AddRow(old, eDialogs, "Sub", first, DialogPartNextDialog);
    AddRow(old, eDialogParts, "c", sub, DialogPartList);
    TBrindlemarGame loaded;
    ASSERT_TRUE(Upgrade(old, version, loaded));
    TBrindlemarObjectList parts;
    loaded.GetObjects(eDialogParts, parts, false);
    TBrindlemarObjectList dialogs;
    loaded.GetObjects(eDialogs, dialogs, false);
    // Below 108 each part is named by its place in the outline. The first and second parts of Talk
    // become "1. " and "2. ", and the first part of the nested dialog becomes "1.1. ". Sub takes
    // "1. ", the number of the part that owns it, while the top dialog keeps "Talk".
    if (version < 108)
    {
      EXPECT_EQ(Names(parts), (std::vector<std::string>{"1. ", "2. ", "1.1. "}));
      EXPECT_EQ(Names(dialogs), (std::vector<std::string>{"Talk", "1. "}));
    }
    else
    {
      EXPECT_EQ(Names(parts), (std::vector<std::string>{"a", "b", "c"}));
      EXPECT_EQ(Names(dialogs), (std::vector<std::string>{"Talk", "Sub"}));
    }
  }
}

// A walk animation with a single sprite becomes the standing animation of its
// direction; one that mirrors such an animation gets a standing animation
// that mirrors; walk animations left empty are deleted.
TEST_F(ProjectUpgrade, OutfitsGetStandingAnimationsFromSingleSpriteWalks)
{
  // The data are of version 110, and the one load also runs every later step. That is why the
  // standing animations come out ordered by direction.
  TBrindlemarGame old;
  BeginOldProject(old, 110);
  TBrindlemarObject hero = AddRow(old, eCharacters, "Hero", old.GetGameObject(), GameCharacters);
  TBrindlemarObject outfit = AddRow(old, eOutfits, "Plain", hero, CharacterOutfits);
  // A standing animation for direction 90 already exists before the upgrade. The single-sprite
  // "Walk 90" therefore adds none, and the expected list holds "Stand 90" and no "Walk 90".
  TBrindlemarObject standing90 = AddRow(old, eAnimations, "Stand 90", outfit, OutfitStandingAnimations);
  standing90.SetInt(AnimationDirection, 90, eSetAlways);
  struct TWalk
  {
    const char* name;
    int direction;
    const char* single;
    int sprites;
  };
  // The four walks cover the cases: 0 and 90 have only a single sprite in AnimationSprite360, 180
  // has no sprite and mirrors "Walk 0", and 270 has two sprites in its list, so it stays a walk
  // animation.
  const TWalk walks[] = {{"Walk 0", 0, "w0.png", 0},
                         {"Walk 90", 90, "w90.png", 0},
                         {"Walk 180", 180, "", 0},
                         {"Walk 270", 270, "", 2}};
  for (const TWalk& walk : walks)
  {
    TBrindlemarObject animation = AddRow(old, eAnimations, walk.name, outfit, OutfitWalkAnimations);
    animation.SetInt(AnimationDirection, walk.direction, eSetAlways);
    animation.SetPoint(AnimationOrigin, {2, 3}, eSetAlways);
    // The single sprite is placed at 4,5. The standing animation made from "Walk 0" must keep that
    // position on its one sprite.
    if (*walk.single != 0)
      animation.SetSprite(AnimationSprite360, Sprite(walk.single, 4, 5), eSetAlways);
    // Every walk gets a sprite list of its stated size, including an empty list where the size is
    // 0.
    animation.SetSpriteList(AnimationSprites, TSpriteList(size_t(walk.sprites), Sprite("w.png")), eSetAlways);
  }
  // The mirror link is set after all walks exist, because "Walk 0" has to be found by name in the
  // old project.
  Find(old, eAnimations, "Walk 180").SetLink(AnimationMirrorSource, Find(old, eAnimations, "Walk 0"), false);

  TBrindlemarGame loaded;
  ASSERT_TRUE(Upgrade(old, 110, loaded));
  EXPECT_EQ(CheckLinkRecords(loaded), "");
  const TBrindlemarObject read = Find(loaded, eOutfits, "Plain");
  // Deleting "Walk 0" took the mirror link of "Walk 180", which was then
  // deleted as well: its standing animation was made before.
  EXPECT_EQ(ListNames(read, OutfitWalkAnimations, false), (std::vector<std::string>{"Walk 270"}));
  // Named after their walk animations; numbered by direction since the
  // step below 129.
  EXPECT_EQ(ListNames(read, OutfitStandingAnimations, true),
            (std::vector<std::string>{"Walk 0", "Stand 90", "Walk 180"}));
  TBrindlemarObjectList standing;
  read.GetLinkList(OutfitStandingAnimations, 1, standing);
  // Three standing animations are expected: the two new ones, made from "Walk 0" and "Walk 180",
  // and the existing "Stand 90".
  ASSERT_EQ(standing.size(), 3u);
  // Index 0 holds the animation made from "Walk 0", since the list is ordered by direction.
  const TBrindlemarObject& stand0 = standing[0];
  EXPECT_EQ(stand0.GetInt(AnimationDirection), 0);
  EXPECT_EQ(stand0.GetInt(AnimationLoops), 0);
  EXPECT_EQ(stand0.GetPoint(AnimationOrigin), (TPoint{2, 3}));
  TSpriteList sprites;
  // The single sprite of "Walk 0" becomes the one entry of the standing animation's sprite list.
  // Its path and position are checked below.
  ASSERT_EQ(stand0.GetSpriteList(AnimationSprites, sprites), 1);
  EXPECT_EQ(sprites[0].GetPath().GetFullPath(), "w0.png");
  EXPECT_EQ(sprites[0].GetPosition(), (TPoint{4, 5}));
  // The standing animation made from "Walk 180" has no sprites of its own and mirrors the standing
  // animation made from "Walk 0", not the deleted walk.
  const TBrindlemarObject& stand180 = standing[2];
  EXPECT_EQ(stand180.GetInt(AnimationDirection), 180);
  EXPECT_EQ(stand180.GetLink(AnimationMirrorSource), stand0);
  EXPECT_EQ(stand180.GetListSize(AnimationSprites), 0);
}

// The position of the last sprite of an object or button animation becomes a
// SET_ANIMATION_POSITION part at the start of that frame's action.
TEST_F(ProjectUpgrade, LastSpritePositionsBecomeFrameEvents)
{
  // Version 110 is below the step and 111 is at its bound, so only the 110 project gains frame
  // events.
  for (int version : {110, 111})
  {
    TBrindlemarGame old;
    BeginOldProject(old, version);
    TBrindlemarObject game = old.GetGameObject();
    TBrindlemarObject scene = AddRow(old, eScenes, "Hall", game, GameScenes);
    TBrindlemarObject door = AddRow(old, eObjects, "Door", scene, SceneObjects);
    TBrindlemarObject key = AddRow(old, eObjects, "Key", game, GameObjects);
    TBrindlemarObject panel = AddRow(old, eInterfaces, "Panel", game, GameInterfaces);
    TBrindlemarObject button = AddRow(old, eButtons, "Look", panel, InterfaceButtons);
    // Two sprites with the last one at 5,6, so the last frame has index 1. The expected part for
    // that frame is "152 5 6 1".
    const TSpriteList moved = {Sprite("a.png"), Sprite("b.png", 5, 6)};
    // Adds an animation with the given sprites and zero loops to a parent list. Only "Once" later
    // overrides the loops.
    auto animation =
        [&](const TBrindlemarObject& parent, int field, const char* name, const TSpriteList& sprites)
    {
      TBrindlemarObject row = AddRow(old, eAnimations, name, parent, field);
      row.SetSpriteList(AnimationSprites, sprites, eSetAlways);
      row.SetInt(AnimationLoops, 0, eSetAlways);
      return row;
    };
    animation(door, ObjectAnimations, "Swing", moved);
    TBrindlemarObject wave = animation(door, ObjectAnimations, "Wave", moved);
    // "Wave" already has an event at frame 1. The new part must go in front of that event's
    // existing parts and not into a second event.
    TBrindlemarObject frame = AddRow(old, eAnimationFrames, "frame", wave, AnimationFrameEvents);
    frame.SetInt(AnimationFrameIndex, 1, eSetAlways);
    TBrindlemarObject frameAction = AddRow(old, eActions, "Wave end", frame, AnimationFrameAction);
    // Parts 24 and 30 are added with only a command. Their integers read back as -1, which the
    // expected "24 -1 -1 -1" and "30 -1 -1 -1" show.
    for (int command : {24, 30})
      AddRow(old, eActionParts, "part", frameAction, ActionPartList)
          .SetInt(ActionPartCommand, command, eSetAlways);
    // A button animation is treated like the scene object's animations and gets the event below
    // 111.
    animation(button, ButtonAnimations, "Glow", moved);
    // Here the last sprite sits at 0,0 and only the first one is moved, so no event is added.
    animation(button, ButtonAnimations, "Still", {Sprite("a.png", 5, 6), Sprite("b.png")});
    // Spin belongs to an object listed by the game, not by a scene, and gets no event.
    animation(key, ObjectAnimations, "Spin", moved);
    // With one loop instead of zero, "Once" is left without an event.
    animation(door, ObjectAnimations, "Once", moved).SetInt(AnimationLoops, 1, eSetAlways);
    // The flag is written only below 111. An animation with AnimationBool366 set gets no event
    // even though its sprites and loops match "Swing".
    if (version < 111)
      animation(door, ObjectAnimations, "Flagged", moved).SetBool(AnimationBool366, true, eSetAlways);

    TBrindlemarGame loaded;
    ASSERT_TRUE(Upgrade(old, version, loaded));
    EXPECT_EQ(CheckLinkRecords(loaded), "");
    // Collects the parts of every frame event at index 1 as "command A B C" texts, in index order.
    // Events at other frames are skipped.
    auto partsAtLastFrame = [&](const char* name)
    {
      std::vector<std::string> parts;
      for (const TBrindlemarObject& event : LinkListOf(Find(loaded, eAnimations, name), AnimationFrameEvents))
      {
        if (event.GetInt(AnimationFrameIndex) != 1)
          continue;
        TBrindlemarObjectList list;
        event.GetLink(AnimationFrameAction).GetLinkList(ActionPartList, 1, list);
        for (const TBrindlemarObject& part : list)
          parts.push_back(std::to_string(part.GetInt(ActionPartCommand)) + " " +
                          std::to_string(part.GetInt(ActionPartIntA)) + " " +
                          std::to_string(part.GetInt(ActionPartIntB)) + " " +
                          std::to_string(part.GetInt(ActionPartIntC)));
      }
      return parts;
    };
    using TParts = std::vector<std::string>;
    // Below 111 the new part appears in "Swing", "Wave" and "Glow". At 111 only the parts that
    // "Wave" already had remain.
    if (version < 111)
    {
      EXPECT_EQ(partsAtLastFrame("Swing"), (TParts{"152 5 6 1"}));
      // The new 152 part comes first, before the two parts the old event action held.
      EXPECT_EQ(partsAtLastFrame("Wave"), (TParts{"152 5 6 1", "24 -1 -1 -1", "30 -1 -1 -1"}));
      EXPECT_EQ(partsAtLastFrame("Glow"), (TParts{"152 5 6 1"}));
    }
    else
    {
      EXPECT_EQ(partsAtLastFrame("Swing"), TParts{});
      EXPECT_EQ(partsAtLastFrame("Wave"), (TParts{"24 -1 -1 -1", "30 -1 -1 -1"}));
      EXPECT_EQ(partsAtLastFrame("Glow"), TParts{});
    }
    // These three animations stay without an event at frame 1 at both versions, each for its own
    // reason: the position of the last sprite, the owner of the object, and the loop count.
    for (const char* untouched : {"Still", "Spin", "Once"})
    {
      EXPECT_EQ(partsAtLastFrame(untouched), TParts{}) << untouched;
    }
    if (version < 111)
    {
      EXPECT_EQ(partsAtLastFrame("Flagged"), TParts{});
    }
  }
}

// At 112, below the bound of 113, outfit and cursor animations keep their origins, while an object
// animation's origin is cleared to 0,0.
TEST_F(ProjectUpgrade, AnimationOriginsAreKeptForOutfitsAndCursorsOnly)
{
  TBrindlemarGame old;
  BeginOldProject(old, 112);
  TBrindlemarObject game = old.GetGameObject();
  TBrindlemarObject hero = AddRow(old, eCharacters, "Hero", game, GameCharacters);
  TBrindlemarObject outfit = AddRow(old, eOutfits, "Plain", hero, CharacterOutfits);
  TBrindlemarObject cursor = AddRow(old, eCursors, "Hand", game, GameCursors);
  TBrindlemarObject key = AddRow(old, eObjects, "Key", game, GameObjects);
  // Each animation gets a different origin, so any mix-up between the three rows shows in the
  // expected points.
  AddRow(old, eAnimations, "Outfit", outfit, OutfitTalkAnimations)
      .SetPoint(AnimationOrigin, {1, 2}, eSetAlways);
  AddRow(old, eAnimations, "Cursor", cursor, CursorActiveAnimation)
      .SetPoint(AnimationOrigin, {3, 4}, eSetAlways);
  AddRow(old, eAnimations, "Object", key, ObjectAnimations).SetPoint(AnimationOrigin, {5, 6}, eSetAlways);
  TBrindlemarGame loaded;
  ASSERT_TRUE(Upgrade(old, 112, loaded));
  EXPECT_EQ(Find(loaded, eAnimations, "Outfit").GetPoint(AnimationOrigin), (TPoint{1, 2}));
  EXPECT_EQ(Find(loaded, eAnimations, "Cursor").GetPoint(AnimationOrigin), (TPoint{3, 4}));
  EXPECT_EQ(Find(loaded, eAnimations, "Object").GetPoint(AnimationOrigin), (TPoint{0, 0}));
}

// Interfaces that characters own move to the game as copies; every
// reference into them follows by position; the characters list the copies
// and every interface gets the class of its position.
TEST_F(ProjectUpgrade, InterfacesMoveToTheGameWithClasses)
{
  // Hero owns Panel and Bag, Villain owns Menu and the game owns Shared. References from buttons,
  // an object, an action and action parts then point across these interfaces before the version
  // 113 upgrade.
  TBrindlemarGame old;
  BeginOldProject(old, 113);
  TBrindlemarObject game = old.GetGameObject();
  TBrindlemarObject hero = AddRow(old, eCharacters, "Hero", game, GameCharacters);
  TBrindlemarObject villain = AddRow(old, eCharacters, "Villain", game, GameCharacters);
  TBrindlemarObject panel = AddRow(old, eInterfaces, "Panel", hero, CharacterInterfaces);
  TBrindlemarObject look = AddRow(old, eButtons, "Look", panel, InterfaceButtons);
  TBrindlemarObject use = AddRow(old, eButtons, "Use", panel, InterfaceButtons);
  TBrindlemarObject open = AddRow(old, eConditions, "Open", panel, InterfaceConditions);
  AddRow(old, eValues, "Count", panel, InterfaceValues);
  panel.SetLink(InterfaceDefaultCommand, use, false);
  look.SetLink(ButtonCondition, open, false);
  // Bag's button Take links to buttons of Panel and of Bag, so its list mixes entries from two
  // interfaces that move separately.
  TBrindlemarObject bag = AddRow(old, eInterfaces, "Bag", hero, CharacterInterfaces);
  TBrindlemarObject take = AddRow(old, eButtons, "Take", bag, InterfaceButtons);
  // The bag's button lists commands of both interfaces and one of its own.
  take.SetLink(ButtonCommands, use, false);
  take.SetLink(ButtonCommands, take, false);
  take.SetLink(ButtonCommands, look, false);
  // References across the two interfaces.
  take.SetLink(ButtonCondition, open, false);
  // Shared is owned by the game and only linked from Hero after Hero's own interfaces. It stays
  // where it is and takes the last place in Hero's list after loading.
  TBrindlemarObject shared = AddRow(old, eInterfaces, "Shared", game, GameInterfaces);
  shared.SetIndex(7);
  hero.SetLink(CharacterInterfaces, shared, false);
  // Menu is Villain's only interface, and it is the one the show part links to.
  TBrindlemarObject menu = AddRow(old, eInterfaces, "Menu", villain, CharacterInterfaces);
  TBrindlemarObject scene = AddRow(old, eScenes, "Hall", game, GameScenes);
  TBrindlemarObject door = AddRow(old, eObjects, "Door", scene, SceneObjects);
  // The door is a row outside every interface that refers to Panel's condition. After loading it
  // must point to the condition of the copied Panel.
  door.SetLink(ObjectCondition, open, false);
  TBrindlemarObject knock = AddRow(old, eActions, "Knock", door, ObjectActions);
  knock.SetLink(ActionCommand, look, false);
  // Command 56 with link A on Menu matches the fixture cases at 113. The link becomes
  // "class:MainInterface" instead of a row.
  TBrindlemarObject show = AddRow(old, eActionParts, "show", knock, ActionPartList);
  show.SetInt(ActionPartCommand, 56, eSetAlways);
  show.SetLink(ActionPartLinkA, menu, false);
  // Command 45 keeps its row links. Both move to the copies: link A to Take of the copied Bag and
  // link B to Count of the copied Panel.
  TBrindlemarObject cross = AddRow(old, eActionParts, "cross", knock, ActionPartList);
  cross.SetInt(ActionPartCommand, 45, eSetAlways);
  cross.SetLink(ActionPartLinkA, take, false);
  cross.SetLink(ActionPartLinkB, Find(old, eValues, "Count"), false);

  TBrindlemarGame loaded;
  ASSERT_TRUE(Upgrade(old, 113, loaded));
  EXPECT_EQ(CheckLinkRecords(loaded), "");
  const TBrindlemarObject readGame = loaded.GetGameObject();
  TBrindlemarObjectList classes;
  // The five interface classes are read in index order from the game after loading.
  readGame.GetLinkList(GameInterfaceClasses, 1, classes);
  EXPECT_EQ(Names(classes),
            (std::vector<std::string>{"class:MainInterface", "class:Inventory", "class:SecondaryInterface",
                                      "class:OptionsInterface", "class:Miscellaneous"}));
  // The copies are appended to the game's interfaces; the originals are
  // gone.
  EXPECT_EQ(ListNames(readGame, GameInterfaces, false),
            (std::vector<std::string>{"Shared", "Panel", "Bag", "Menu"}));
  // Four interfaces and three buttons remain after loading, the same counts as in the old data.
  // The copies therefore replace the originals and nothing is left twice.
  EXPECT_EQ(loaded.GetObjectCount(eInterfaces), 4);
  EXPECT_EQ(loaded.GetObjectCount(eButtons), 3);
  const TBrindlemarObject readHero = Find(loaded, eCharacters, "Hero");
  // Hero lists its own interfaces first, in their old order, and the game-owned Shared last.
  // Villain lists only Menu.
  EXPECT_EQ(ListNames(readHero, CharacterInterfaces, false),
            (std::vector<std::string>{"Panel", "Bag", "Shared"}));
  EXPECT_EQ(ListNames(Find(loaded, eCharacters, "Villain"), CharacterInterfaces, false),
            (std::vector<std::string>{"Menu"}));
  // Panel and Menu are each first in their characters' lists and get "class:MainInterface". Bag,
  // second in Hero's list, gets "class:Inventory". Shared, owned by the game, gets
  // "class:Miscellaneous".
  const std::pair<const char*, const char*> interfaceClasses[] = {{"Panel", "class:MainInterface"},
                                                                  {"Bag", "class:Inventory"},
                                                                  {"Shared", "class:Miscellaneous"},
                                                                  {"Menu", "class:MainInterface"}};
  for (const auto& [name, interfaceClass] : interfaceClasses)
  {
    const TBrindlemarObject row = Find(loaded, eInterfaces, name);
    EXPECT_EQ(TargetName(row.GetLink(InterfaceClassLink)), interfaceClass) << name;
    // Every interface, including the copies, is a child of the game object through GameInterfaces
    // after loading.
    EXPECT_EQ(row.GetParentId(), GAME_OBJECT_ID) << name;
    EXPECT_EQ(row.GetParentField(), GameInterfaces) << name;
  }
  // Every reference points into the copies.
  const TBrindlemarObject readPanel = Find(loaded, eInterfaces, "Panel");
  TBrindlemarObjectList buttons;
  readPanel.GetLinkList(InterfaceButtons, 1, buttons);
  // Panel's buttons are read in index order, so buttons[0] is Look and buttons[1] is Use. The
  // checks below compare links against these rows.
  ASSERT_EQ(Names(buttons), (std::vector<std::string>{"Look", "Use"}));
  TBrindlemarObjectList conditions;
  readPanel.GetLinkList(InterfaceConditions, 1, conditions);
  ASSERT_EQ(conditions.size(), 1u);
  // The default command, which pointed to Use in the old Panel, now points to the copied Use,
  // buttons[1].
  EXPECT_EQ(readPanel.GetLink(InterfaceDefaultCommand), buttons[1]);
  EXPECT_EQ(buttons[0].GetLink(ButtonCondition), conditions[0]);
  EXPECT_EQ(Find(loaded, eObjects, "Door").GetLink(ObjectCondition), conditions[0]);
  EXPECT_EQ(Find(loaded, eActions, "Knock").GetLink(ActionCommand), buttons[0]);
  // A list with entries that moved is stored back in index order.
  const TBrindlemarObject readTake = Find(loaded, eButtons, "Take");
  EXPECT_EQ(readTake.GetParentId(), Find(loaded, eInterfaces, "Bag").GetId());
  // The old order was Use, Take, Look. Read without index order it comes back as Take, Look, Use,
  // and the checks below match each entry to the copied rows.
  EXPECT_EQ(ListNames(readTake, ButtonCommands, false), (std::vector<std::string>{"Take", "Look", "Use"}));
  TBrindlemarObjectList takeCommands;
  readTake.GetLinkList(ButtonCommands, 0, takeCommands);
  ASSERT_EQ(takeCommands.size(), 3u);
  EXPECT_EQ(takeCommands[0], readTake);
  EXPECT_EQ(takeCommands[1], buttons[0]);
  EXPECT_EQ(takeCommands[2], buttons[1]);
  EXPECT_EQ(readTake.GetLink(ButtonCondition), conditions[0]);
  TBrindlemarObjectList parts;
  Find(loaded, eActions, "Knock").GetLinkList(ActionPartList, 1, parts);
  ASSERT_EQ(parts.size(), 2u);
  // Command 56 on Menu now names the class of Menu's position and no longer links to an interface
  // row.
  EXPECT_EQ(TargetName(parts[0].GetLink(ActionPartLinkA)), "class:MainInterface");
  EXPECT_EQ(parts[1].GetLink(ActionPartLinkA), readTake);
  TBrindlemarObjectList values;
  readPanel.GetLinkList(InterfaceValues, 1, values);
  ASSERT_EQ(values.size(), 1u);
  // Link B of the cross part follows Count into the copied Panel's value list.
  EXPECT_EQ(parts[1].GetLink(ActionPartLinkB), values[0]);
}

// Version 126 is below the step and 127 is at its bound.
TEST_F(ProjectUpgrade, WayPointNeighboursAreWayPointsEachOnce)
{
  for (int version : {126, 127})
  {
    TBrindlemarGame old;
    BeginOldProject(old, version);
    TBrindlemarObject a = AddRow(old, ePoints, "A");
    TBrindlemarObject b = AddRow(old, ePoints, "B");
    TBrindlemarObject text = AddRow(old, eTexts, "Note");
    // A's neighbours are B, A, B, the text Note and A. Below 127 they become B, A: the second B
    // and the second A are dropped, and so is Note, which is not a point. A stays in its own list.
    for (const TBrindlemarObject* neighbour : {&b, &a, &b, &text, &a})
      a.SetLink(PointNeighbours, *neighbour, false);
    b.SetLink(PointNeighbours, a, false);
    TBrindlemarGame loaded;
    ASSERT_TRUE(Upgrade(old, version, loaded));
    EXPECT_EQ(CheckLinkRecords(loaded), "");
    // At 127 the list is kept exactly as written, including the duplicates and the text row.
    const std::vector<std::string> neighbours = version < 127
                                                    ? std::vector<std::string>{"B", "A"}
                                                    : std::vector<std::string>{"B", "A", "B", "Note", "A"};
    EXPECT_EQ(ListNames(Find(loaded, ePoints, "A"), PointNeighbours, false), neighbours);
    EXPECT_EQ(ListNames(Find(loaded, ePoints, "B"), PointNeighbours, false), (std::vector<std::string>{"A"}));
  }
}

// Version 128 is below the step and 129 is at its bound.
TEST_F(ProjectUpgrade, OlderDataRenumberOutfitAnimationsAndNameDefaultAnimations)
{
  for (int version : {128, 129})
  {
    TBrindlemarGame old;
    BeginOldProject(old, version);
    TBrindlemarObject game = old.GetGameObject();
    TBrindlemarObject hero = AddRow(old, eCharacters, "Hero", game, GameCharacters);
    TBrindlemarObject outfit = AddRow(old, eOutfits, "Plain", hero, CharacterOutfits);
    // The talk animations are added in the order 270, 0, 90, 180, so add order and direction order
    // differ.
    for (int direction : {270, 0, 90, 180})
      AddRow(old, eAnimations, "Talk " + std::to_string(direction), outfit, OutfitTalkAnimations)
          .SetInt(AnimationDirection, direction, eSetAlways);
    TBrindlemarObject key = AddRow(old, eObjects, "Key", game, GameObjects);
    TBrindlemarObject spin = AddRow(old, eAnimations, "Spin", key, ObjectAnimations);
    // The object's default animation is linked to Spin, an animation the object owns.
    key.SetLink(ObjectDefaultAnimation, spin, false);
    TBrindlemarGame loaded;
    ASSERT_TRUE(Upgrade(old, version, loaded));
    std::vector<int> indices;
    for (int direction : {270, 0, 90, 180})
      indices.push_back(Find(loaded, eAnimations, "Talk " + std::to_string(direction)).GetIndex());
    // Below 129 the indices follow direction: 270 gets 3 and 0, 90 and 180 get 0, 1 and 2. At 129
    // they keep the add order 0 to 3.
    EXPECT_EQ(indices, version < 129 ? (std::vector<int>{3, 0, 1, 2}) : (std::vector<int>{0, 1, 2, 3}));
    // Below 129 the default animation's link reads back under the object's name "Key". At 129 it
    // keeps "Spin".
    EXPECT_EQ(TargetName(Find(loaded, eObjects, "Key").GetLink(ObjectDefaultAnimation)),
              version < 129 ? "Key" : "Spin");
  }
}

// 130 is below both steps, 134 is below only the frame event step at 135, and 135 is at the bound
// of both.
TEST_F(ProjectUpgrade, TemporaryMirroredAnimationsAndStrayFrameEventsAreDeleted)
{
  for (int version : {130, 134, 135})
  {
    TBrindlemarGame old;
    BeginOldProject(old, version);
    TBrindlemarObject key = AddRow(old, eObjects, "Key", old.GetGameObject(), GameObjects);
    // The name matches exactly. The next row's name, which has a trailing space, does not match
    // and must survive at every version.
    AddRow(old, eAnimations, "<TempMirroredAnimation>", key, ObjectAnimations);
    AddRow(old, eAnimations, "<TempMirroredAnimation> ", key, ObjectAnimations);
    TBrindlemarObject spin = AddRow(old, eAnimations, "Spin", key, ObjectAnimations);
    spin.SetSpriteList(AnimationSprites, {Sprite("a.png"), Sprite("b.png")}, eSetAlways);
    // Spin has two sprites, so 0 and 1 are its frames. Events at -1 and 2 are outside the frames
    // and are deleted below 135.
    for (int frame : {-1, 0, 1, 2})
      AddRow(old, eAnimationFrames, "Frame " + std::to_string(frame), spin, AnimationFrameEvents)
          .SetInt(AnimationFrameIndex, frame, eSetAlways);
    TBrindlemarGame loaded;
    ASSERT_TRUE(Upgrade(old, version, loaded));
    EXPECT_EQ(CheckLinkRecords(loaded), "");
    // The exact name is gone only at 130, below 131, and stays at 134 and 135.
    EXPECT_EQ(Find(loaded, eAnimations, "<TempMirroredAnimation>").IsInvalid(), version < 131) << version;
    EXPECT_FALSE(Find(loaded, eAnimations, "<TempMirroredAnimation> ").IsInvalid()) << version;
    // At 130 and 134 only the events at frames 0 and 1 remain. At 135 all four events are kept in
    // their old order.
    EXPECT_EQ(ListNames(Find(loaded, eAnimations, "Spin"), AnimationFrameEvents, false),
              version < 135 ? (std::vector<std::string>{"Frame 0", "Frame 1"})
                            : (std::vector<std::string>{"Frame -1", "Frame 0", "Frame 1", "Frame 2"}))
        << version;
  }
}
