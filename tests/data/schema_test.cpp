/*
 * Checks the schema registry against fixed expectations. Tables come back in registration order
 * with their XML and row tags. Each table's fields form one contiguous run of the shared field
 * array, and field ids and names are unique within 117 to 748. Per-field rules tie link tables,
 * data kinds, version ranges, the legacy marker and defaults to the field's type and table, and
 * spot checks pin a few exact rows. Lookups are expected to return the address of the stored
 * record, so the tests compare pointers.
 */
#include "data/field_ids.h"
#include "data/schema.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{

// The combined range of a field as a type group sees it: a field of both
// kinds of data starts at the later start and ends at the later end (no end
// when either has none).
void EffectiveRange(const TSchemaField& f, int& from, int& to)
{
  if (f.fData == eAppliesToProject)
  {
    from = f.fProjectFrom;
    to = f.fProjectTo;
    return;
  }
  if (f.fData == eAppliesToSaveGame)
  {
    from = f.fSavegameFrom;
    to = f.fSavegameTo;
    return;
  }
  // Example: a field of both kinds with project start 149 and save-game start 148 gets 149. A -1
  // on either side wins, so an open start or end in one kind leaves the combined one open.
  from = (f.fProjectFrom == -1 || f.fSavegameFrom == -1) ? -1 : std::max(f.fProjectFrom, f.fSavegameFrom);
  to = (f.fProjectTo == -1 || f.fSavegameTo == -1) ? -1 : std::max(f.fProjectTo, f.fSavegameTo);
}

} // namespace

TEST(Schema, TablesInRegistrationOrderWithTheirTags)
{
  struct
  {
    int id;
    const char* plural;
    int xmlTag;
    int rowTag;
  } expected[] = {
      {eGame, "Game", -1, 116},
      {eLoadings, "Loadings", 351, 352},
      {eCharacters, "Characters", 105, 148},
      {eInterfaces, "Interfaces", 102, 137},
      {eButtons, "Buttons", 106, 152},
      {eFonts, "Fonts", 103, 141},
      {eScenes, "Scenes", 101, 129},
      {ePoints, "Points", 104, 144},
      {eObjects, "Objects", 107, 163},
      {eActions, "Actions", 108, 158},
      {eActionParts, "ActionParts", 109, 178},
      {eAnimations, "Animations", 110, 182},
      {eConditions, "Conditions", 111, 192},
      {eDialogs, "Dialogs", 112, 201},
      {eDialogParts, "DialogParts", 113, 203},
      {eSprites, "Sprites", 114, 207},
      {eTexts, "Texts", 115, 209},
      {eCursors, "Cursors", 225, 226},
      {eCommentSets, "CommentSets", 262, 263},
      {eOutfits, "Outfits", 265, 266},
      {eLanguages, "Languages", 260, 261},
      {eTextLanguages, "TextLanguages", 254, 255},
      {eValues, "Values", 326, 327},
      {eParticles, "Particles", 390, 391},
      {eParticleContainers, "ParticleContainers", 449, 450},
      {eActiveTexts, "ActiveTexts", 532, 531},
      {eActiveActions, "ActiveActions", 534, 533},
      {eActiveAnimations, "ActiveAnimations", 536, 535},
      {eCommentSetEntries, "CommentSetEntries", 557, 558},
      {eAnimationFrames, "AnimationFrames", 569, 570},
      {eWaySystems, "WaySystems", 636, 637},
      {eScripts, "Scripts", 649, 650},
      {eInterfaceClasses, "InterfaceClasses", 657, 658},
      {eActionAreas, "ActionAreas", 672, 673},
      {eAreaActions, "AreaActions", 676, 677},
      {eScriptVariables, "ScriptVariables", 692, 693},
      {eModels, "Models", 704, 705},
  };
  auto tables = GetSchemaTables();
  // Adding or removing a registered table changes this count and fails here before the per-row
  // checks run.
  ASSERT_EQ(tables.size(), std::size(expected));
  for (size_t i = 0; i < tables.size(); ++i)
  {
    EXPECT_EQ(tables[i].fTableId, expected[i].id) << i;
    EXPECT_STREQ(tables[i].fPluralName, expected[i].plural) << i;
    EXPECT_EQ(tables[i].fXMLTag, expected[i].xmlTag) << i;
    EXPECT_EQ(tables[i].fRowTag, expected[i].rowTag) << i;
    // Lookup must hand back the very record held in the list, not an equal copy.
    EXPECT_EQ(FindSchemaTable(expected[i].id), &tables[i]);
  }
  // Ids outside the registered set, whether positive or negative, find nothing.
  EXPECT_EQ(FindSchemaTable(36), nullptr);
  EXPECT_EQ(FindSchemaTable(-2), nullptr);
}

TEST(Schema, FieldCountsPerTable)
{
  const std::map<int, size_t> counts = {
      {eGame, 122},
      {eCharacters, 50},
      {eInterfaces, 25},
      {eButtons, 19},
      {eFonts, 9},
      {eScenes, 24},
      {ePoints, 3},
      {eObjects, 24},
      {eActions, 4},
      {eActionParts, 8},
      {eAnimations, 19},
      {eConditions, 8},
      {eDialogs, 1},
      {eDialogParts, 13},
      {eSprites, 1},
      {eTexts, 1},
      {eCursors, 5},
      {eCommentSets, 2},
      {eOutfits, 25},
      {eLanguages, 0},
      {eTextLanguages, 3},
      {eValues, 6},
      {eLoadings, 4},
      {eParticles, 56},
      {eParticleContainers, 4},
      {eActiveTexts, 13},
      {eActiveActions, 6},
      {eActiveAnimations, 16},
      {eCommentSetEntries, 2},
      {eAnimationFrames, 5},
      {eWaySystems, 2},
      {eScripts, 2},
      {eInterfaceClasses, 1},
      {eActionAreas, 2},
      {eAreaActions, 3},
      {eScriptVariables, 5},
      {eModels, 2},
  };
  // One entry per table id, TABLE_COUNT + 1 in all; the map's unique keys mean no table is listed
  // twice.
  ASSERT_EQ(counts.size(), size_t(TABLE_COUNT + 1));
  size_t total = 0;
  for (const auto& [table, count] : counts)
  {
    EXPECT_EQ(GetSchemaTableFields(table).size(), count) << "table " << table;
    for (const TSchemaField& f : GetSchemaTableFields(table))
    {
      EXPECT_EQ(f.fTableId, table) << f.fName;
    }
    total += count;
  }
  // The sum matching the size of the whole field array shows that no field lies outside the tables
  // listed here.
  EXPECT_EQ(total, 495u);
  EXPECT_EQ(GetSchemaFields().size(), 495u);
  EXPECT_TRUE(GetSchemaTableFields(36).empty());
  EXPECT_TRUE(GetSchemaTableFields(-2).empty());

  // The fields lie table by table in the order of the table records.
  size_t at = 0;
  for (const TSchemaTable& table : GetSchemaTables())
  {
    auto fields = GetSchemaTableFields(table.fTableId);
    // Empty runs are skipped because the data pointer of an empty range need not point into the
    // array; Languages has no fields.
    if (!fields.empty())
    {
      // Each table's run must start exactly where the previous table's run ended, so the per-table
      // spans are consecutive slices of one array.
      EXPECT_EQ(fields.data(), GetSchemaFields().data() + at) << table.fPluralName;
    }
    at += fields.size();
  }
}

TEST(Schema, IdsAndNamesAreUniqueAndInRange)
{
  std::set<int> ids;
  std::set<std::string> names;
  for (const TSchemaField& f : GetSchemaFields())
  {
    EXPECT_GE(f.fId, 117) << f.fName;
    EXPECT_LE(f.fId, 748) << f.fName;
    // insert reports false in second when the key was already present, which flags a duplicate.
    EXPECT_TRUE(ids.insert(f.fId).second) << "id used twice: " << f.fId;
    EXPECT_TRUE(names.insert(f.fName).second) << "name used twice: " << f.fName;
    EXPECT_EQ(FindSchemaField(f.fId), &f);
  }
  // Both ends of the range are actually used, so the bounds checked above are tight.
  EXPECT_EQ(*ids.begin(), 117);
  EXPECT_EQ(*ids.rbegin(), 748);
  EXPECT_EQ(FindSchemaField(116), nullptr);
  EXPECT_EQ(FindSchemaField(749), nullptr);
  EXPECT_EQ(FindSchemaField(-1), nullptr);
  // 557 is also the XML tag of CommentSetEntries; no other field id is a tag.
  for (const TSchemaTable& t : GetSchemaTables())
  {
    EXPECT_EQ(ids.count(t.fRowTag), 0u) << t.fPluralName;
    if (t.fTableId != eCommentSetEntries)
    {
      EXPECT_EQ(ids.count(t.fXMLTag), 0u) << t.fPluralName;
    }
  }
}

TEST(Schema, RowsAreConsistent)
{
  for (const TSchemaField& f : GetSchemaFields())
  {
    SCOPED_TRACE(f.fName);
    EXPECT_NE(f.fType, eValueNone);
    // NO_LINK_TABLE marks a field without a target table; any other value must be a table index
    // from 0 up to TABLE_COUNT - 1.
    if (f.fLinkTable != NO_LINK_TABLE)
    {
      EXPECT_TRUE(f.fType == eValueLink || f.fType == eValueLinkList);
      // Only project fields are described with a link table.
      EXPECT_EQ(f.fData, eAppliesToProject);
      EXPECT_GE(f.fLinkTable, 0);
      EXPECT_LT(f.fLinkTable, TABLE_COUNT);
    }
    // A field carries only the range of its kind of data.
    if (f.fData == eAppliesToProject)
    {
      EXPECT_TRUE(f.fSavegameFrom == -1 && f.fSavegameTo == -1);
    }
    if (f.fData == eAppliesToSaveGame)
    {
      EXPECT_TRUE(f.fProjectFrom == -1 && f.fProjectTo == -1);
    }
    // Legacy exactly when the current version lies beyond the field's range.
    int from, to;
    EffectiveRange(f, from, to);
    // An end of -1 means the range is open; otherwise the end must lie strictly after the start.
    EXPECT_TRUE(to == -1 || to > from);
    // Example: CharacterTexts ends at 32 and is legacy, so CURRENT_DATA_VERSION must be at least
    // 32. A field with no end (-1) is never legacy.
    EXPECT_EQ(f.fGeneration == eLegacyField, to != -1 && CURRENT_DATA_VERSION >= to);
    // Defaults fit the type.
    for (const TSchemaDefault* d : {&f.fNewDefault, &f.fStateDefault})
    {
      // Fill and key defaults describe whole lists, so each needs the matching list type. A plain
      // value default fits only the scalar, point, string and path types.
      if (d->fKind == eDefaultFill)
      {
        EXPECT_EQ(f.fType, eValueFloatList);
      }
      if (d->fKind == eDefaultKeys)
      {
        EXPECT_EQ(f.fType, eValueIntList);
      }
      if (d->fKind == eDefaultValue)
      {
        EXPECT_TRUE(f.fType == eValueBool || f.fType == eValueInt || f.fType == eValueFloat ||
                    f.fType == eValuePoint || f.fType == eValueString || f.fType == eValuePath);
      }
      if (d->fKind == eDefaultSpecial)
      {
        EXPECT_NE(d->fText, nullptr);
      }
    }
    // Only tables with callbacks have defaults.
    const TSchemaTable* table = FindSchemaTable(f.fTableId);
    ASSERT_NE(table, nullptr);
    if (f.fNewDefault.fKind != eNoDefault)
    {
      EXPECT_TRUE(table->HasDefaults());
    }
    if (f.fStateDefault.fKind != eNoDefault)
    {
      EXPECT_TRUE(table->HasStateInitializer());
    }
  }
}

// The constants that take their name from the behaviour that reads them.
static_assert(ActionItem == 160);
// These are checked at compile time, so renumbering any of these constants stops the build instead
// of failing a test run.
static_assert(DialogPartAction == 206 && DialogPartSecondAction == 655);
static_assert(CharacterCommentSet == 277);
static_assert(ParticleLastFrame == 443);
static_assert(CharacterScaling == 456);
static_assert(CharacterDialogFont == 457 && CharacterDialogInactiveFont == 581);
static_assert(GameInterfacesHidden == 479);
static_assert(ActiveActionPartStarted == 488);
static_assert(CharacterFollowTarget == 504 && CharacterWalkTarget == 505);
static_assert(GameDialogBeforeMenu == 579);
static_assert(ActiveAnimationActivate == 580);
static_assert(ButtonCommands == 584);
static_assert(GameSubtitleLanguage == 737 && GameAudioLanguage == 738);

TEST(Schema, SpotChecksAgainstTheTables)
{
  const TSchemaField* f = FindSchemaField(CharacterTexts);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->fLinkTable, eTexts);
  EXPECT_EQ(f->fProjectFrom, 23);
  EXPECT_EQ(f->fProjectTo, 32);
  EXPECT_EQ(f->fGeneration, eLegacyField);

  f = FindSchemaField(CharacterInteractionPosition);
  ASSERT_NE(f, nullptr);
  // A field of both kinds keeps separate starts, here 149 for projects and 148 for save games.
  EXPECT_EQ(f->fData, eAppliesToBoth);
  EXPECT_EQ(f->fProjectFrom, 149);
  EXPECT_EQ(f->fSavegameFrom, 148);
  EXPECT_EQ(f->fNewDefault.fKind, eDefaultValue);
  // This value default fills both integer slots, each with -1.
  EXPECT_EQ(f->fNewDefault.fInt, -1);
  EXPECT_EQ(f->fNewDefault.fInt2, -1);

  f = FindSchemaField(ParticleContainerViewSlope);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->fType, eValueFloat);
  EXPECT_FLOAT_EQ(f->fNewDefault.fFloat, 0.6666667f);

  f = FindSchemaField(ParticleSizeCurve);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->fNewDefault.fKind, eDefaultFill);
  // A fill default holds a count of 100 in fCount and the fill value 1.0 in fFloat.
  EXPECT_EQ(f->fNewDefault.fCount, 100);
  EXPECT_FLOAT_EQ(f->fNewDefault.fFloat, 1.0f);

  f = FindSchemaField(InterfaceShown);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->fNewDefault.fInt, 1);
  // One field can carry both a new-object default and a state default, here both 1.
  EXPECT_EQ(f->fStateDefault.fInt, 1);

  f = FindSchemaField(FontAlphabet);
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->fNewDefault.fText, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

  const TSchemaTable* models = FindSchemaTable(eModels);
  ASSERT_NE(models, nullptr);
  // Tables carry their own version ranges, which may differ between projects and save games, as
  // here.
  EXPECT_EQ(models->fProjectTo, 143);
  EXPECT_EQ(models->fSavegameTo, 145);
  EXPECT_EQ(FindSchemaTable(eActiveAnimations)->fActiveObjectField, ActiveAnimationDefinition);
}
