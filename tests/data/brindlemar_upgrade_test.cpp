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
#include "files/project_file_parser.h"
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

std::string Utf8(const wxString& text)
{
  return std::string(text.utf8_str().data());
}

class ProjectUpgrade : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SetFieldOrderPermutation(false);
    TBrindlemarGame::RegisterXMLNames();
    TBrindlemarGame().CreateTypeGroups(CURRENT_DATA_VERSION);
  }
  void TearDown() override { TBrindlemarGame().CreateTypeGroups(CURRENT_DATA_VERSION); }

  // Writes the container as project data of the version and loads it into
  // the other container through LoadGame.
  bool Upgrade(TBrindlemar& old, int version, TBrindlemar& loaded, int loadScope = eLoadScopeAll)
  {
    WriteFileBytes(fDir.File("project.bmd"), WriteProjectAtVersion(old, version));
    // The loading container starts as the player's does: with the type
    // groups of the current version.
    old.CreateTypeGroups(CURRENT_DATA_VERSION);
    TWorkingDirectoryScope directory;
    return loaded.LoadGame(wxFileName(fDir.File("project.bmd")), "", loadScope, true, nullptr);
  }

  static TBrindlemarObject Find(const TBrindlemar& game, int tableId, const wxString& name)
  {
    TBrindlemarObject found;
    game.FindObjectByName(name, tableId, found);
    return found;
  }

  TTempDir fDir;
};

// ---------------------------------------------------------------------------
// Action parts.

// Links are named by their targets: "" none, "*" the any-link, "class:..."
// an interface class, else a row of the context below.
struct TPartForm
{
  int command;
  int a;
  int b;
  int c;
  const char* linkA = "";
  const char* linkB = "";
};

struct TPartCase
{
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
  std::map<std::string, TBrindlemarObject> rows;
  TBrindlemarObject gameObject = game.GetGameObject();
  rows["X"] = AddRow(game, eTexts, "X");
  rows["Y"] = AddRow(game, eTexts, "Y");
  TBrindlemarObject hero = AddRow(game, eCharacters, "Hero", gameObject, GameCharacters);
  gameObject.SetLink(GameFirstCharacter, hero, false);
  TBrindlemarObject panel = AddRow(game, eInterfaces, "Panel", hero, CharacterInterfaces);
  rows["Panel"] = panel;
  rows["Look"] = AddRow(game, eButtons, "Look", panel, InterfaceButtons);
  rows["Use"] = AddRow(game, eButtons, "Use", panel, InterfaceButtons);
  rows["Open"] = AddRow(game, eConditions, "Open", panel, InterfaceConditions);
  rows["Count"] = AddRow(game, eValues, "Count", panel, InterfaceValues);
  TBrindlemarObject shared = AddRow(game, eInterfaces, "Shared", gameObject, GameInterfaces);
  shared.SetIndex(5);
  hero.SetLink(CharacterInterfaces, shared, false);
  rows["Shared"] = shared;
  return rows;
}

void SetPartLink(TBrindlemarObject& part, int fieldId, const std::string& name,
                 const std::map<std::string, TBrindlemarObject>& rows)
{
  if (name == "*")
    part.SetLinkAny(fieldId, false);
  else if (!name.empty())
    part.SetLink(fieldId, rows.at(name), false);
}

std::string CaseName(size_t i)
{
  return "Case " + std::to_string(i);
}

} // namespace

TEST_F(ProjectUpgrade, ActionPartsTakeTheFormOfTheCurrentVersion)
{
  std::set<int> versions;
  for (const TPartCase& entry : kPartCases)
    versions.insert(entry.version);
  for (int version : versions)
  {
    TBrindlemarGame old;
    BeginOldProject(old, version);
    const std::map<std::string, TBrindlemarObject> rows = BuildPartContext(old);
    for (size_t i = 0; i < std::size(kPartCases); ++i)
    {
      const TPartCase& entry = kPartCases[i];
      if (entry.version != version)
        continue;
      const TBrindlemarObject action = AddRow(old, eActions, CaseName(i));
      TBrindlemarObject part = AddRow(old, eActionParts, "part", action, ActionPartList);
      part.SetInt(ActionPartCommand, entry.old.command, eSetAlways);
      part.SetInt(ActionPartIntA, entry.old.a, eSetAlways);
      part.SetInt(ActionPartIntB, entry.old.b, eSetAlways);
      part.SetInt(ActionPartIntC, entry.old.c, eSetAlways);
      SetPartLink(part, ActionPartLinkA, entry.old.linkA, rows);
      SetPartLink(part, ActionPartLinkB, entry.old.linkB, rows);
    }
    TLogCapture log;
    TBrindlemarGame loaded;
    ASSERT_TRUE(Upgrade(old, version, loaded)) << version;
    EXPECT_EQ(CheckLinkRecords(loaded), "") << version;
    for (size_t i = 0; i < std::size(kPartCases); ++i)
    {
      const TPartCase& entry = kPartCases[i];
      if (entry.version != version)
        continue;
      TBrindlemarObjectList parts;
      ASSERT_TRUE(Find(loaded, eActions, CaseName(i)).GetLinkList(ActionPartList, 1, parts)) << i;
      ASSERT_EQ(parts.size(), 1u) << i;
      const TBrindlemarObject& part = parts[0];
      const TPartForm& want = entry.upgraded;
      const std::string label = "version " + std::to_string(version) + ", old command " +
                                std::to_string(entry.old.command) + " (" + CaseName(i) + ")";
      EXPECT_EQ(part.GetInt(ActionPartCommand), want.command) << label;
      EXPECT_EQ(part.GetInt(ActionPartIntA), want.a) << label;
      EXPECT_EQ(part.GetInt(ActionPartIntB), want.b) << label;
      EXPECT_EQ(part.GetInt(ActionPartIntC), want.c) << label;
      EXPECT_EQ(TargetName(part.GetLink(ActionPartLinkA)), want.linkA) << label;
      EXPECT_EQ(TargetName(part.GetLink(ActionPartLinkB)), want.linkB) << label;
    }
  }
}

TEST_F(ProjectUpgrade, InvalidCurrentObjectSettingsAreReportedWithTheirAction)
{
  TBrindlemarGame old;
  BeginOldProject(old, 123);
  TBrindlemarObject scene = AddRow(old, eScenes, "Hall", old.GetGameObject(), GameScenes);
  TBrindlemarObject door = AddRow(old, eObjects, "Door", scene, SceneObjects);
  TBrindlemarObject action = AddRow(old, eActions, "Knock", door, ObjectActions);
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

struct TFieldValue
{
  int type = -1;
  int32_t i = 0;
  float f = 0.0f;
  TPoint p;
  const char* s = "";
};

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

struct TFieldEntry
{
  int fieldId;
  TFieldValue value;
};

struct TFieldCase
{
  int version;
  int tableId;
  std::vector<TFieldEntry> before;
  std::vector<TFieldEntry> after;
};

void SetField(TBrindlemarObject& row, const TFieldEntry& entry)
{
  const TFieldValue& v = entry.value;
  switch (v.type)
  {
  case eValueInt:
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

std::string FieldText(const TBrindlemarObject& row, const TFieldEntry& entry)
{
  switch (entry.value.type)
  {
  case eValueInt:
    return std::to_string(row.GetInt(entry.fieldId));
  case eValueBool:
    return row.GetBool(entry.fieldId) ? "true" : "false";
  case eValueFloat:
    return std::to_string(row.GetFloat(entry.fieldId));
  case eValuePoint:
    return std::to_string(row.GetPoint(entry.fieldId).x) + "," +
           std::to_string(row.GetPoint(entry.fieldId).y);
  case eValueString:
    return Utf8(row.GetString(entry.fieldId));
  }
  return "?";
}

std::string ValueText(const TFieldValue& v)
{
  switch (v.type)
  {
  case eValueInt:
    return std::to_string(v.i);
  case eValueBool:
    return v.i != 0 ? "true" : "false";
  case eValueFloat:
    return std::to_string(v.f);
  case eValuePoint:
    return std::to_string(v.p.x) + "," + std::to_string(v.p.y);
  case eValueString:
    return v.s;
  }
  return "?";
}

} // namespace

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
    TBrindlemarGame old;
    BeginOldProject(old, entry.version);
    TBrindlemarObject row = entry.tableId == eGame ? old.GetGameObject() : AddRow(old, entry.tableId, "row");
    for (const TFieldEntry& field : entry.before)
      SetField(row, field);
    TLogCapture log;
    TBrindlemarGame loaded;
    ASSERT_TRUE(Upgrade(old, entry.version, loaded)) << entry.version;
    const TBrindlemarObject read = entry.tableId == eGame
                                       ? loaded.GetGameObject()
                                       : TBrindlemarObject(&loaded.GetTable(entry.tableId)->GetRow(0));
    for (const TFieldEntry& field : entry.after)
    {
      EXPECT_EQ(FieldText(read, field), ValueText(field.value))
          << "version " << entry.version << ", table " << entry.tableId << ", field " << field.fieldId;
    }
    EXPECT_TRUE(log.GetTexts(LOG_LEVEL_WARNING).empty()) << entry.version << " " << entry.tableId;
  }
}
