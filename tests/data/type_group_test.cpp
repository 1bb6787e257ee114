/*
 * Tests TTypeGroup, the field layout of one table. It covers which field descriptions are added
 * for the data version being read, whether each added field is legacy or present in the file, and
 * slot offsets in the current and legacy data blocks. It also covers lookup by id with warnings,
 * seeded field permutation, field selection, whether a table is in a file, and the defaults and
 * state callbacks. Each build starts with Reset, which sets the version read and the current
 * version, followed by AddField calls; a new Reset starts a new build.
 */
#include "data/type_group.h"

#include "data/value.h"
#include "platform/log.h"
#include "support/data/test_game.h"

#include <gtest/gtest.h>

namespace
{

// The table id that appears in warnings as "T110 (id: 110)".
constexpr int TAG = 110;
constexpr int TABLE = 7;

std::vector<int> FieldOrder(const TTypeGroup& group)
{
  std::vector<int> ids;
  // Fields are collected in GetFields order, which is the add order until a permutation.
  for (const auto& field : group.GetFields())
    ids.push_back(field->GetFieldId());
  return ids;
}

std::vector<int> SelectedIds(const TTypeGroup& group)
{
  std::vector<int> ids;
  for (const TFieldDescription* field : group.GetSelectedFields())
    ids.push_back(field->GetFieldId());
  return ids;
}

class TypeGroup : public ::testing::Test
{
protected:
  TXMLNamesScope fNames;
};

} // namespace

TEST_F(TypeGroup, AddFieldPlacesEachVersionCase)
{
  struct TCase
  {
    const char* what;
    TFieldDescription field;
    int versionRead;
    bool added;
    bool legacy;
    bool present;
  };
  // Version ranges are from and to, with -1 open. The four-range form gives two from/to pairs, and
  // a both-kinds field uses the larger from and the larger to. Example: froms 1 and 100 read at
  // version 50 give an added field that is not present in the file, while at 100 it is present. A
  // savegame-only field uses the second pair, so reading 98 with a range up to 99 is present.
  const TCase cases[] = {
      {"new field read from older data", TFieldDescription(1, eValueInt, 23, -1), 20, true, false, false},
      {"field of the version read only", TFieldDescription(1, eValueInt, -1, 100), 90, true, true, true},
      {"field neither version has", TFieldDescription(1, eValueInt, -1, 100), 120, false, false, false},
      {"field both versions have", TFieldDescription(1, eValueInt, -1, -1), 90, true, false, true},
      {"both kinds: larger from", TFieldDescription(1, eValueInt, eAppliesToBoth, 1, -1, 100, -1), 50, true,
       false, false},
      {"both kinds: present from 100", TFieldDescription(1, eValueInt, eAppliesToBoth, 1, -1, 100, -1), 100,
       true, false, true},
      {"both kinds: larger to", TFieldDescription(1, eValueInt, eAppliesToBoth, -1, 50, -1, 120), 110, true,
       true, true},
      {"savegame field by its savegame range",
       TFieldDescription(1, eValueInt, eAppliesToSaveGame, 1, 2, -1, 99), 98, true, true, true},
  };
  for (const TCase& c : cases)
  {
    TTypeGroup group(TAG, TABLE, -1, -1);
    group.Reset(c.versionRead, CURRENT_DATA_VERSION);
    EXPECT_EQ(group.AddField(c.field), c.added) << c.what;
    const TFieldDescription* field = group.FindField(1);
    ASSERT_EQ(field != nullptr, c.added) << c.what;
    if (!c.added)
      continue;
    EXPECT_EQ(field->IsLegacy(), c.legacy) << c.what;
    EXPECT_EQ(field->IsPresentInFile(), c.present) << c.what;
    // One 4-byte int fills exactly one of the two blocks, depending on whether it is legacy.
    EXPECT_EQ(group.GetDataSize(), c.legacy ? 0 : 4) << c.what;
    EXPECT_EQ(group.GetLegacyDataSize(), c.legacy ? 4 : 0) << c.what;
  }
}

TEST_F(TypeGroup, SlotsFollowEachOtherInEachBlock)
{
  TTypeGroup group(TAG, TABLE, -1, -1);
  group.Reset(90, CURRENT_DATA_VERSION);
  group.AddField(TFieldDescription(1, eValueBool, -1, -1));
  group.AddField(TFieldDescription(2, eValueInt, -1, -1));
  group.AddField(TFieldDescription(3, eValueString, -1, 100));
  group.AddField(TFieldDescription(4, eValuePoint, -1, -1));
  group.AddField(TFieldDescription(5, eValueBool, -1, 100));
  group.AddField(TFieldDescription(6, eValueRect, -1, -1));
  group.AddField(TFieldDescription(7, eValueLink, -1, 100));

  // Current fields are packed by type: bool at 0, int aligned to 4, point at 8 and rect at 16,
  // giving 32 bytes. Each legacy field takes one pointer-sized slot whatever its type.
  const int pointer = int(sizeof(void*));
  EXPECT_EQ(group.GetField(1).GetSlotOffset(), 0);
  EXPECT_EQ(group.GetField(2).GetSlotOffset(), 4); // ints are aligned
  EXPECT_EQ(group.GetField(4).GetSlotOffset(), 8);
  EXPECT_EQ(group.GetField(6).GetSlotOffset(), 16);
  EXPECT_EQ(group.GetDataSize(), 32);
  EXPECT_EQ(group.GetField(3).GetSlotOffset(), 0);
  EXPECT_EQ(group.GetField(5).GetSlotOffset(), pointer);
  EXPECT_EQ(group.GetField(7).GetSlotOffset(), 2 * pointer);
  EXPECT_EQ(group.GetLegacyDataSize(), 3 * pointer);
  // Fields keep their add order across both blocks.
  EXPECT_EQ(FieldOrder(group), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(TypeGroup, InvalidFieldLookupsWarnAndGiveTheEmptyDescription)
{
  TLogCapture log;
  TTypeGroup group(TAG, TABLE, -1, -1);
  group.Reset(120, CURRENT_DATA_VERSION);
  // Reading version 120 with a range ending at 100 means the field is never added.
  group.AddField(TFieldDescription(50, eValueInt, -1, 100)); // not in this build
  group.AddField(TFieldDescription(51, eValueInt, -1, -1));

  TTypeGroup other(TAG + 1, TABLE + 1, -1, -1);
  other.Reset(CURRENT_DATA_VERSION, CURRENT_DATA_VERSION);
  other.AddField(TFieldDescription(52, eValueInt, -1, -1));

  // Unknown, another table's, and ids from files outside the field index.
  for (int id : {50, 52, -1, 749, 100000})
  {
    log.Clear();
    const TFieldDescription& field = group.GetField(id);
    // A failed lookup returns the empty description, with id and type -1, instead of failing.
    EXPECT_EQ(field.GetFieldId(), -1);
    EXPECT_EQ(field.GetValueType(), -1);
    EXPECT_EQ(group.GetFieldType(id), -1);
    const std::string name = id > 0 && id <= 749 ? "T" + std::to_string(id) : "";
    EXPECT_TRUE(log.Has("Tried to access invalid field. Field " + name + " (id: " + std::to_string(id) +
                            ") does not exist in table T110 (id: 110).",
                        LOG_LEVEL_WARNING))
        << id;
  }
  log.Clear();
  EXPECT_EQ(group.GetFieldType(51), eValueInt);
  // A valid lookup logs nothing.
  EXPECT_TRUE(log.GetLines().empty());
}

TEST_F(TypeGroup, EntriesOfAnEarlierBuildNeverReachAnotherField)
{
  TTypeGroup group(TAG, TABLE, -1, -1);
  group.Reset(CURRENT_DATA_VERSION, CURRENT_DATA_VERSION);
  group.AddField(TFieldDescription(1, eValueInt, -1, -1));
  group.AddField(TFieldDescription(2, eValueInt, -1, -1));
  // A rebuild without clearing the index leaves the entry of field 2 present.
  group.Reset(CURRENT_DATA_VERSION, CURRENT_DATA_VERSION);
  group.AddField(TFieldDescription(3, eValueInt, -1, -1));
  // After the new Reset, only field 3 can be found, though field 2's old index entry was never
  // cleared.
  EXPECT_EQ(group.FindField(2), nullptr);
  EXPECT_EQ(group.FindField(1), nullptr);
  ASSERT_NE(group.FindField(3), nullptr);
}

TEST_F(TypeGroup, PermuteFieldsOncePerBuildWithTheSeed)
{
  TTypeGroup group(TAG, TABLE, -1, -1);
  auto build = [&]
  {
    group.Reset(CURRENT_DATA_VERSION, CURRENT_DATA_VERSION);
    for (int id : {1, 2, 3, 4})
      group.AddField(TFieldDescription(id, eValueInt, -1, -1));
  };
  build();
  const int offset4 = group.GetField(4).GetSlotOffset();
  // Permuting changes the order of GetFields only: slot offsets stay put, and lookups by id still
  // find each field.
  group.PermuteFields(10);
  // i=0: (1+10)%3+1 = 3, swap 0 and 3; the other positions map onto themselves.
  EXPECT_EQ(FieldOrder(group), (std::vector<int>{4, 2, 3, 1}));
  EXPECT_TRUE(group.IsPermuted());
  EXPECT_EQ(group.GetField(4).GetSlotOffset(), offset4);
  for (int id : {1, 2, 3, 4})
    EXPECT_EQ(group.GetField(id).GetFieldId(), id);
  // Once the group is permuted, further calls do nothing, even with another seed.
  group.PermuteFields(10);
  group.PermuteFields(11);
  EXPECT_EQ(FieldOrder(group), (std::vector<int>{4, 2, 3, 1}));

  build();
  // A rebuild clears the permuted flag, and the same seed gives the same order again.
  EXPECT_FALSE(group.IsPermuted());
  group.PermuteFields(10);
  EXPECT_EQ(FieldOrder(group), (std::vector<int>{4, 2, 3, 1}));

  // The remainder truncates toward zero: with seed -3 no j lands after i.
  build();
  // For example, i=0 gives (1-3)%3+1 = -2+1 = -1, a position before i, so no swap happens.
  group.PermuteFields(-3);
  EXPECT_EQ(FieldOrder(group), (std::vector<int>{1, 2, 3, 4}));

  TTypeGroup single(TAG, TABLE + 1, -1, -1);
  single.Reset(CURRENT_DATA_VERSION, CURRENT_DATA_VERSION);
  single.AddField(TFieldDescription(9, eValueInt, -1, -1));
  // A single field cannot move, but the group is still marked as permuted.
  single.PermuteFields(0);
  EXPECT_TRUE(single.IsPermuted());
  EXPECT_EQ(FieldOrder(single), std::vector<int>{9});
}

TEST_F(TypeGroup, SelectFieldsByKindLinksAndLegacy)
{
  TTypeGroup both(TAG, TABLE, eAppliesToBoth, -1, -1, -1, -1);
  both.Reset(90, CURRENT_DATA_VERSION);
  both.AddField(TFieldDescription(1, eValueInt, -1, -1));
  both.AddField(TFieldDescription(2, eValueLink, -1, 100)); // legacy
  both.AddField(TFieldDescription(3, eValueLinkList, eAppliesToSaveGame, -1, -1, -1, -1));
  both.AddField(TFieldDescription(4, eValueInt, eAppliesToBoth, -1, -1, -1, -1));
  both.AddField(TFieldDescription(5, eValueInt, 100, -1)); // not in the file

  // For a group of both kinds, the first selection takes the non-savegame fields 1, 2 and 4. Field
  // 3 is savegame-only, and field 5 is not in the file.
  both.SelectFields(false, false, false);
  EXPECT_EQ(SelectedIds(both), (std::vector<int>{1, 2, 4}));
  // The next selections drop the link field, take only the legacy field, and take the savegame
  // fields 3 and 4.
  both.SelectFields(false, false, true);
  EXPECT_EQ(SelectedIds(both), (std::vector<int>{1, 4}));
  both.SelectFields(false, true, false);
  EXPECT_EQ(SelectedIds(both), (std::vector<int>{2}));
  both.SelectFields(true, false, false);
  EXPECT_EQ(SelectedIds(both), (std::vector<int>{3, 4}));

  TTypeGroup project(TAG, TABLE + 1, eAppliesToProject, -1, -1, -1, -1);
  project.Reset(CURRENT_DATA_VERSION, CURRENT_DATA_VERSION);
  project.AddField(TFieldDescription(6, eValueInt, eAppliesToBoth, -1, -1, -1, -1));
  // A project-only group yields no savegame fields, and a savegame-only group yields no project
  // fields.
  project.SelectFields(true, false, false);
  EXPECT_TRUE(project.GetSelectedFields().empty());

  TTypeGroup saveGame(TAG, TABLE + 2, eAppliesToSaveGame, -1, -1, -1, -1);
  saveGame.Reset(CURRENT_DATA_VERSION, CURRENT_DATA_VERSION);
  saveGame.AddField(TFieldDescription(7, eValueInt, eAppliesToBoth, -1, -1, -1, -1));
  saveGame.SelectFields(false, false, false);
  EXPECT_TRUE(saveGame.GetSelectedFields().empty());
}

TEST_F(TypeGroup, TableInFileAndCallbacks)
{
  TTypeGroup models(TAG, TABLE, eAppliesToBoth, 140, 143, 140, 145);
  // The table is in a project file only for versions within 140 to 143, and in a savegame file
  // within 140 to 145.
  EXPECT_FALSE(models.IsInFile(false, CURRENT_DATA_VERSION));
  EXPECT_TRUE(models.IsInFile(false, 142));
  EXPECT_TRUE(models.IsInFile(true, 144));
  TTypeGroup project(TAG, TABLE, eAppliesToProject, -1, -1, -1, -1);
  // A project-only table is never in a savegame file.
  EXPECT_FALSE(project.IsInFile(true, CURRENT_DATA_VERSION));

  TTestGame game;
  TBrindlemarObject row = game.AddNode("n");
  int defaults = 0;
  int state = 0;
  TTypeGroup group(TAG, TABLE, -1, -1);
  // Without callbacks, applying defaults does nothing.
  group.ApplyDefaults(row); // no callbacks: nothing happens
  group.SetDefaultsCallback([&](TBrindlemarObject& r) { defaults += r.GetInt(eNodeInt); });
  group.SetStateInitializer([&](TBrindlemarObject&) { ++state; });
  group.ApplyDefaults(row);
  group.InitStateValues(row);
  // The defaults callback gets the row, which holds the test node's default int, and the state
  // initializer runs exactly once.
  EXPECT_EQ(defaults, TEST_NODE_DEFAULT_INT);
  EXPECT_EQ(state, 1);
}
