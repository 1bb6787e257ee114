/*
 * Checks how TBrindlemarGame registers its tables and fills new rows: the document order and names
 * of the tables, the defaults of a new game and of new rows of each table, the rows a new row
 * creates and owns, the state initialisers, which fields each data version treats as legacy, and
 * how PostLoad renumbers animations. Type groups and XML names are shared by every container in
 * the process, so several tests rebuild them at an older version and the fixture puts them back at
 * CURRENT_DATA_VERSION. ReplaceBreakTags is checked on its own with a table of cases.
 */
#include "data/brindlemar_game.h"

#include "data/field_ids.h"
#include "data/schema.h"
#include "data/schema_type_groups.h"
#include "data/table.h"
#include "data/type_group.h"
#include "files/xml_names.h"
#include "platform/log.h"
#include "platform/random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Every test starts from type groups of the current version: tests of other
// parts of the data model may rebuild the shared field index meanwhile.
class BrindlemarGameTest : public ::testing::Test
{
protected:
  void SetUp() override { fGame.CreateTypeGroups(CURRENT_DATA_VERSION); }
  // TearDown rebuilds as well, so a test that ends at an old version leaves current type groups to
  // the tests of other files; LegacyFieldsByVersion, for example, ends at version 32.
  void TearDown() override { fGame.CreateTypeGroups(CURRENT_DATA_VERSION); }

  // With the default arguments (an invalid parent and field -1) the row is created with no parent,
  // as the free-standing texts, fonts and dialog parts below are.
  TBrindlemarObject Create(int tableId, const TBrindlemarObject& parent = TBrindlemarObject(),
                           int parentField = -1)
  {
    TBrindlemarObject row;
    fGame.CreateObject(row, tableId, parent, parentField);
    return row;
  }

  std::vector<std::string> Names(const TBrindlemarObject& row, int field, bool byIndex = false)
  {
    TBrindlemarObjectList list;
    row.GetLinkList(field, byIndex ? 1 : 0, list);
    std::vector<std::string> names;
    for (const TBrindlemarObject& item : list)
      names.push_back(item.GetName().utf8_string());
    return names;
  }

  TBrindlemarGame fGame;
};

} // namespace

// Loadings (id 21) comes first in document order, followed by ids 0 to 35 in ascending order
// without 21. Only ActiveTexts, ActiveActions and ActiveAnimations have an active-object field.
// Each entry is checked both ways: from id to tag and names, and back from plural name and tag to
// id.
TEST_F(BrindlemarGameTest, RegistersTheTablesInOrder)
{
  struct
  {
    int id;
    const char* plural;
    const char* singular;
    int xmlTag;
    int activeField;
  } expected[] = {
      {21, "Loadings", "Loading", 351, -1},
      {0, "Characters", "Character", 105, -1},
      {1, "Interfaces", "Interface", 102, -1},
      {2, "Buttons", "Button", 106, -1},
      {3, "Fonts", "Font", 103, -1},
      {4, "Scenes", "Scene", 101, -1},
      {5, "Points", "Point", 104, -1},
      {6, "Objects", "Object", 107, -1},
      {7, "Actions", "Action", 108, -1},
      {8, "ActionParts", "ActionPart", 109, -1},
      {9, "Animations", "Animation", 110, -1},
      {10, "Conditions", "Condition", 111, -1},
      {11, "Dialogs", "Dialog", 112, -1},
      {12, "DialogParts", "DialogPart", 113, -1},
      {13, "Sprites", "Sprite", 114, -1},
      {14, "Texts", "Text", 115, -1},
      {15, "Cursors", "Cursor", 225, -1},
      {16, "CommentSets", "CommentSet", 262, -1},
      {17, "Outfits", "Outfit", 265, -1},
      {18, "Languages", "Language", 260, -1},
      {19, "TextLanguages", "TextLanguage", 254, -1},
      {20, "Values", "Value", 326, -1},
      {22, "Particles", "Particle", 390, -1},
      {23, "ParticleContainers", "ParticleContainer", 449, -1},
      {24, "ActiveTexts", "ActiveText", 532, 624},
      {25, "ActiveActions", "ActiveAction", 534, 625},
      {26, "ActiveAnimations", "ActiveAnimation", 536, 626},
      {27, "CommentSetEntries", "CommentSetEntry", 557, -1},
      {28, "AnimationFrames", "AnimationFrame", 569, -1},
      {29, "WaySystems", "WaySystem", 636, -1},
      {30, "Scripts", "Script", 649, -1},
      {31, "InterfaceClasses", "InterfaceClass", 657, -1},
      {32, "ActionAreas", "ActionArea", 672, -1},
      {33, "AreaActions", "AreaAction", 676, -1},
      {34, "ScriptVariables", "ScriptVariable", 692, -1},
      {35, "Models", "Model", 704, -1},
  };
  const std::vector<TTable*>& order = fGame.GetTablesInDocumentOrder();
  // The size check comes first because the loop indexes expected by the positions of order.
  ASSERT_EQ(order.size(), std::size(expected));
  for (size_t i = 0; i < order.size(); ++i)
  {
    const auto& e = expected[i];
    SCOPED_TRACE(e.plural);
    EXPECT_EQ(order[i]->GetTableId(), e.id);
    EXPECT_EQ(order[i]->GetXMLTag(), e.xmlTag);
    EXPECT_EQ(order[i]->GetEnumName(), wxString("e") + e.plural);
    EXPECT_EQ(order[i]->GetActiveObjectField(), e.activeField);
    EXPECT_EQ(order[i]->GetTypeGroup(), GetSchemaTypeGroup(e.id));
    EXPECT_EQ(fGame.GetTable(e.id), order[i]);
    EXPECT_EQ(fGame.GetTablePluralName(e.id, false), e.plural);
    EXPECT_EQ(fGame.GetTableSingularName(e.id, false), e.singular);
    EXPECT_EQ(fGame.GetTableIdByPluralName(e.plural, false), e.id);
    EXPECT_EQ(fGame.GetTableIdByTag(e.xmlTag, false), e.id);
  }
  EXPECT_EQ(fGame.GetTableIdByPluralName("Loadings", false), 21);
  EXPECT_EQ(fGame.GetTableIdByPluralName("Models", false), 35);
  // "Game" answers -1, the id that GetTableEnumName maps to "eGame". The singular "Loading"
  // matches no plural name and answers -2.
  EXPECT_EQ(fGame.GetTableIdByPluralName("Loading", false), -2);
  EXPECT_EQ(fGame.GetTableIdByPluralName("Game", false), -1);
  EXPECT_EQ(fGame.GetTableEnumName(-1, false), "eGame");
  EXPECT_EQ(fGame.GetDataVersion(), 157);
  EXPECT_EQ(fGame.GetGameTypeGroup(), GetSchemaTypeGroup(eGame));
  EXPECT_EQ(fGame.GetGameObject().GetId(), TObjectId(1, -1));

  // The XML names of the fields: "T" and the id, up to 749.
  EXPECT_EQ(GetXMLNameCount(), 749);
  // Names are "T" followed by the decimal id, with no padding, on either side of 100.
  EXPECT_EQ(GetXMLName(99), "T99");
  EXPECT_EQ(GetXMLName(100), "T100");
  EXPECT_EQ(GetXMLName(CharacterNameText), "T271");
  EXPECT_EQ(GetXMLName(749), "T749");
  // FindXMLNameId maps a name back to its id.
  EXPECT_EQ(FindXMLNameId("T748"), 748);
}

TEST_F(BrindlemarGameTest, SecondContainerSharesNamesAndTypeGroups)
{
  // Type groups built for another version stay as they are when a second
  // container is made: only the first container of the process builds them.
  fGame.CreateTypeGroups(120);
  const int names = GetXMLNameCount();
  {
    TBrindlemarGame second;
    // Constructing another container does not register the XML names a second time.
    EXPECT_EQ(GetXMLNameCount(), names);
    EXPECT_EQ(GetSchemaTypeGroup(eCharacters)->GetVersionBeingRead(), 120);
    EXPECT_EQ(GetSchemaTypeGroup(eGame)->GetVersionBeingRead(), 120);

    // Its own tables and game object.
    EXPECT_EQ(second.GetTablesInDocumentOrder().size(), size_t(TABLE_COUNT));
    for (int id = 0; id < TABLE_COUNT; ++id)
      EXPECT_NE(second.GetTable(id), fGame.GetTable(id)) << id;
    EXPECT_EQ(second.GetTable(eCharacters)->GetTypeGroup(), fGame.GetTable(eCharacters)->GetTypeGroup());
    TBrindlemarObject game = second.GetGameObject();
    EXPECT_EQ(game.GetContainer(), &second);
    EXPECT_NE(fGame.GetGameObject().GetContainer(), &second);
    TBrindlemarObject scene;
    second.CreateObject(scene, eScenes, game, GameScenes);
    EXPECT_EQ(second.GetObjectCount(eScenes), 1);
    // The new scene counts only in the second container. Each container also made its own default
    // language, and destroying the second one at the closing brace leaves the first with its
    // single language.
    EXPECT_EQ(fGame.GetObjectCount(eScenes), 0);
    EXPECT_EQ(second.GetObjectCount(eLanguages), 1);
  }
  EXPECT_EQ(fGame.GetObjectCount(eLanguages), 1);
}

TEST_F(BrindlemarGameTest, NewGameDefaults)
{
  TBrindlemarObject game = fGame.GetGameObject();

  TBrindlemarObjectList languages;
  ASSERT_TRUE(game.GetLinkList(GameLanguages, 0, languages));
  ASSERT_EQ(languages.size(), 1u);
  EXPECT_EQ(fGame.GetObjectCount(eLanguages), 1);
  // The current language is the one language that a new game makes.
  EXPECT_EQ(game.GetLink(GameCurrentLanguage), languages[0]);

  TBrindlemarObjectList classes;
  ASSERT_TRUE(game.GetSortedLinkList(GameInterfaceClasses, classes));
  std::vector<std::string> classNames;
  for (const TBrindlemarObject& c : classes)
    classNames.push_back(c.GetString(InterfaceClassName).utf8_string());
  // The sorted link list gives the five default interface classes in this order, which
  // NewRowsOfTheOtherTables relies on.
  EXPECT_EQ(classNames, (std::vector<std::string>{"MainInterface", "Inventory", "SecondaryInterface",
                                                  "OptionsInterface", "Miscellaneous"}));

  TBrindlemarObject loading = game.GetLink(GameLoading);
  ASSERT_FALSE(loading.IsInvalid());
  EXPECT_EQ(loading.GetTableId(), eLoadings);
  // The loading row is owned by the game object itself.
  EXPECT_EQ(loading.GetParentId(), game.GetId());

  EXPECT_EQ(game.GetPoint(GameSize), (TPoint{640, 480}));
  EXPECT_EQ(game.GetInt(GameSceneTransitionDuration), 600);
  EXPECT_EQ(game.GetInt(GameSceneTransitionKind), 3);
  EXPECT_EQ(game.GetInt(GameScrollSpeed), 300);
  EXPECT_EQ(game.GetInt(GameLongPressTime), 600);
  EXPECT_EQ(game.GetInt(GameUsedItemReset), 2);
  EXPECT_TRUE(game.GetBool(GameHideInterfacesInMenus));
  EXPECT_EQ(game.GetInt(GameMoviePartCount), 2);
  EXPECT_EQ(game.GetInt(GameShowActionText), 1);
  EXPECT_EQ(game.GetInt(GameSpeechTextAlignment), 2);
  EXPECT_TRUE(game.GetBool(GameBool642));
  EXPECT_EQ(game.GetInt(GameSpriteCacheSize), 40);
  EXPECT_EQ(game.GetInt(GameEdgeScrollZoneX), 5);
  EXPECT_EQ(game.GetInt(GameEdgeScrollZoneY), 5);
  EXPECT_EQ(game.GetInt(GameInt731), 3);
  EXPECT_EQ(game.GetInt(GamePreloadThreadBufferSize), 16384);
  EXPECT_EQ(game.GetInt(GamePictureBufferSize), 40000);
  // Fields without a default keep the start value of their type.
  EXPECT_EQ(game.GetInt(GameTextSpeed), -1);
  EXPECT_EQ(game.GetInt(GameContainerOSize), 0);

  const wxString number = game.GetString(GameString370);
  long value = -1;
  // GameString370 holds a decimal number drawn between 0 and PLATFORM_RAND_MAX; the draw is not
  // fixed, so only its form and range are checked.
  EXPECT_TRUE(!number.empty() && number.ToLong(&value) && value >= 0 && value <= PLATFORM_RAND_MAX) << number;

  // A reset gives a fresh new game, not a second set of rows.
  EXPECT_TRUE(fGame.ResetGameObject());
  // After the reset there is still one language, five interface classes and one loading, not twice
  // as many.
  EXPECT_EQ(fGame.GetObjectCount(eLanguages), 1);
  EXPECT_EQ(fGame.GetObjectCount(eInterfaceClasses), 5);
  EXPECT_EQ(fGame.GetObjectCount(eLoadings), 1);
}

TEST_F(BrindlemarGameTest, NewCharacterOwnsItsTextAndOutfit)
{
  TBrindlemarObject game = fGame.GetGameObject();
  TBrindlemarObject character = Create(eCharacters, game, GameCharacters);

  TBrindlemarObject name = character.GetLink(CharacterNameText);
  ASSERT_FALSE(name.IsInvalid());
  EXPECT_EQ(name.GetTableId(), eTexts);
  EXPECT_EQ(name.GetParentId(), character.GetId());
  // The name text records both its owner and the owner's field that links it.
  EXPECT_EQ(name.GetParentField(), CharacterNameText);

  TBrindlemarObjectList outfits;
  ASSERT_TRUE(character.GetLinkList(CharacterOutfits, 0, outfits));
  ASSERT_EQ(outfits.size(), 1u);
  TBrindlemarObject outfit = outfits[0];
  // The character's only outfit is both listed and linked as its current outfit.
  EXPECT_EQ(character.GetLink(CharacterOutfit), outfit);
  EXPECT_EQ(outfit.GetParentId(), character.GetId());
  EXPECT_EQ(outfit.GetInt(OutfitSpeed), 350);

  for (int field : {OutfitWalkAnimations, OutfitStandingAnimations})
  {
    SCOPED_TRACE(field);
    TBrindlemarObjectList animations;
    ASSERT_TRUE(outfit.GetLinkList(field, 0, animations));
    ASSERT_EQ(animations.size(), 4u);
    const char* names[] = {"front", "back", "left", "right"};
    // The walk and standing lists each get four animations in this order, with indices 0 to 3:
    // front 270, back 90, left 180, right 0.
    const int directions[] = {270, 90, 180, 0};
    for (size_t i = 0; i < 4; ++i)
    {
      EXPECT_EQ(animations[i].GetName(), names[i]);
      EXPECT_EQ(animations[i].GetInt(AnimationDirection), directions[i]);
      EXPECT_EQ(animations[i].GetIndex(), int(i));
      EXPECT_EQ(animations[i].GetParentId(), outfit.GetId());
      EXPECT_EQ(animations[i].GetInt(AnimationLoops), 1);
      EXPECT_EQ(animations[i].GetInt(AnimationFrameTime), 20);
    }
  }
  EXPECT_EQ(outfit.GetListSize(OutfitTalkAnimations), 0);
  // 8 animations = 4 walk + 4 standing; the talk list starts empty.
  EXPECT_EQ(fGame.GetObjectCount(eAnimations), 8);
  EXPECT_FLOAT_EQ(outfit.GetFloat(OutfitModelLightY), 1.0f);
  EXPECT_EQ(outfit.GetInt(OutfitModelDiffuseColor), 10066318);
  EXPECT_EQ(outfit.GetInt(OutfitModelAmbientColor), 8355686);
  EXPECT_TRUE(outfit.GetBool(OutfitModelShadow));

  EXPECT_TRUE(character.GetBool(CharacterScaling));
  EXPECT_EQ(character.GetInt(CharacterDialogLineSpacing), 10);
  EXPECT_EQ(character.GetInt(CharacterSizePercent), 100);
  EXPECT_EQ(character.GetPoint(CharacterInteractionPosition), (TPoint{-1, -1}));
  // The run-time fields are set only for rows read from project data.
  EXPECT_FALSE(character.GetBool(CharacterActive));
  EXPECT_EQ(character.GetInt(CharacterFollowDistance), -1);
  EXPECT_EQ(character.GetInt(CharacterVisibility), -1);

  // Deleting the character deletes what it owns.
  character.Delete();
  // Deleting the character removes the outfit and all 8 animations along with it.
  EXPECT_EQ(fGame.GetObjectCount(eOutfits), 0);
  EXPECT_EQ(fGame.GetObjectCount(eAnimations), 0);
}

TEST_F(BrindlemarGameTest, NewTextGetsOneRowPerLanguage)
{
  TBrindlemarObject game = fGame.GetGameObject();
  TBrindlemarObjectList languages;
  game.GetLinkList(GameLanguages, 0, languages);
  // The list holds the default language and the two new ones in creation order, and a new text
  // links its per-language rows in that same order.
  languages.Add(Create(eLanguages, game, GameLanguages));
  languages.Add(Create(eLanguages, game, GameLanguages));
  ASSERT_EQ(fGame.GetObjectCount(eLanguages), 3);

  TBrindlemarObject text = Create(eTexts);
  TBrindlemarObjectList rows;
  ASSERT_TRUE(text.GetLinkList(TextLanguageList, 0, rows));
  ASSERT_EQ(rows.size(), 3u);
  for (size_t i = 0; i < rows.size(); ++i)
  {
    EXPECT_EQ(rows[i].GetTableId(), eTextLanguages);
    EXPECT_EQ(rows[i].GetParentId(), text.GetId());
    EXPECT_EQ(rows[i].GetLink(TextLanguageLanguage), languages[i]) << i;
  }

  // A language added later gives existing texts no row.
  Create(eLanguages, game, GameLanguages);
  // The new language gives the existing text no row, so the text still has 3.
  EXPECT_EQ(text.GetListSize(TextLanguageList), 3);

  // Without languages a text has no rows.
  TBrindlemarObjectList all;
  fGame.GetObjects(eLanguages, all, false);
  for (TBrindlemarObject& language : all)
    language.Delete();
  // With every language deleted, a new text gets an empty language list.
  EXPECT_EQ(Create(eTexts).GetListSize(TextLanguageList), 0);
}

TEST_F(BrindlemarGameTest, NewRowsOfTheOtherTables)
{
  TBrindlemarObject game = fGame.GetGameObject();

  // Interfaces take the game's first interface class, by index.
  TBrindlemarObjectList classes;
  game.GetSortedLinkList(GameInterfaceClasses, classes);
  classes[0].Move(eMoveToLast);
  TBrindlemarObject panel = Create(eInterfaces, game, GameInterfaces);
  // After the move, the sorted order starts with "Inventory", the second of the default classes,
  // so that is the class a new interface links.
  EXPECT_EQ(panel.GetLink(InterfaceClassLink).GetString(InterfaceClassName), "Inventory");
  EXPECT_EQ(panel.GetInt(InterfacePlacement), 1);
  EXPECT_EQ(panel.GetInt(InterfaceItemsPerPage), 1);
  EXPECT_TRUE(panel.GetBool(InterfaceShown));

  // Actions: under an object they run on their own trigger kind, under a
  // character and as the game's start or right-click action they are named.
  TBrindlemarObject scene = Create(eScenes, game, GameScenes);
  EXPECT_EQ(scene.GetLink(SceneNameText).GetTableId(), eTexts);
  EXPECT_EQ(scene.GetInt(SceneMusicVolume), 100);
  TBrindlemarObject object = Create(eObjects, scene, SceneObjects);
  EXPECT_EQ(object.GetLink(ObjectNameText).GetTableId(), eTexts);
  EXPECT_EQ(object.GetLink(ObjectPicture).GetTableId(), eSprites);
  EXPECT_EQ(object.GetInt(ObjectScrollFactorX), 100);
  TBrindlemarObject action = Create(eActions, object, ObjectActions);
  EXPECT_EQ(action.GetInt(ActionExecutionType), 6);
  // Under an object an action gets execution type 6 and the name "Unnamed"; under a character it
  // gets -1 and "Action".
  EXPECT_EQ(action.GetName(), "Unnamed");
  TBrindlemarObject character = Create(eCharacters, game, GameCharacters);
  action = Create(eActions, character, CharacterActions);
  EXPECT_EQ(action.GetName(), "Action");
  EXPECT_EQ(action.GetInt(ActionExecutionType), -1);
  EXPECT_EQ(Create(eActions, game, GameStartAction).GetName(), "Action");
  EXPECT_EQ(Create(eActions, game, GameRightClickAction).GetName(), "Action");
  // Under GameActions the name is "Unnamed", so the name depends on the parent field and not only
  // on the parent row.
  EXPECT_EQ(Create(eActions, game, GameActions).GetName(), "Unnamed");
  // Creating under GameStartAction also sets the game's link to the new action.
  EXPECT_EQ(game.GetLink(GameStartAction).GetName(), "Action");

  // An area action owns a new action of its own trigger kind and applies to
  // any character.
  TBrindlemarObject area = Create(eActionAreas, scene, SceneActionAreas);
  TBrindlemarObject areaAction = Create(eAreaActions, area, ActionAreaActions);
  TBrindlemarObject areaRun = areaAction.GetLink(AreaActionAction);
  ASSERT_FALSE(areaRun.IsInvalid());
  // The owned action gets its own execution type, and its parent is the area action, not the area.
  EXPECT_EQ(areaRun.GetInt(ActionExecutionType), 29);
  EXPECT_EQ(areaRun.GetParentId(), areaAction.GetId());
  // The character link starts as the "any" link rather than an invalid link.
  EXPECT_TRUE(areaAction.GetLink(AreaActionCharacter).IsAny());

  TBrindlemarObject button = Create(eButtons, panel, InterfaceButtons);
  EXPECT_EQ(button.GetLink(ButtonNameText).GetTableId(), eTexts);
  EXPECT_EQ(button.GetLink(ButtonActivePicture).GetTableId(), eSprites);
  EXPECT_EQ(button.GetLink(ButtonInactivePicture).GetTableId(), eSprites);
  EXPECT_EQ(button.GetInt(ButtonTargetKind), 2);

  TBrindlemarObject cursor = Create(eCursors, game, GameCursors);
  EXPECT_EQ(cursor.GetLink(CursorActiveAnimation).GetTableId(), eAnimations);
  EXPECT_EQ(cursor.GetLink(CursorInactiveAnimation).GetTableId(), eAnimations);

  TBrindlemarObject part = Create(eDialogParts);
  for (int field : {DialogPartText, DialogPartReplyText, DialogPartAlternativeText})
    EXPECT_EQ(part.GetLink(field).GetTableId(), eTexts) << field;
  // A new dialog part starts unavailable; its state initialiser makes it available (see
  // StateInitialisersSetTheRunTimeFields).
  EXPECT_FALSE(part.GetBool(DialogPartAvailable));

  EXPECT_EQ(Create(eCommentSetEntries).GetLink(CommentSetEntryText).GetTableId(), eTexts);
  EXPECT_EQ(Create(eFonts).GetString(FontAlphabet),
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  // Each Create(eFonts) makes a separate row, so the alphabet and the spacing are read from two
  // different fonts.
  EXPECT_EQ(Create(eFonts).GetInt(FontCharacterSpacing), -4);
  TBrindlemarObject condition = Create(eConditions);
  EXPECT_TRUE(condition.GetBool(ConditionIsValue));
  EXPECT_EQ(condition.GetInt(ConditionCombination), 0);
  EXPECT_FLOAT_EQ(Create(eParticleContainers).GetFloat(ParticleContainerViewSlope), 2.0f / 3.0f);
  EXPECT_EQ(Create(eActiveActions).GetInt(ActiveActionPartIndex), -1);
  EXPECT_EQ(Create(eActiveAnimations).GetInt(ActiveAnimationFrame), -1);

  TBrindlemarObject particle = Create(eParticles);
  TFloatList curve;
  // Each particle curve has 100 entries. The size curve starts at 1.0 everywhere and weights 3 at
  // 0.0; the frame curve keys are 0 except the first and last, which are 1.
  ASSERT_EQ(particle.GetFloatList(ParticleSizeCurve, curve), 100);
  EXPECT_EQ(curve, TFloatList(100, 1.0f));
  ASSERT_EQ(particle.GetFloatList(ParticleCurveWeights3, curve), 100);
  EXPECT_EQ(curve, TFloatList(100, 0.0f));
  TIntList keys;
  ASSERT_EQ(particle.GetIntList(ParticleFrameCurveKeys, keys), 100);
  TIntList expectedKeys(100, 0);
  expectedKeys.front() = expectedKeys.back() = 1;
  EXPECT_EQ(keys, expectedKeys);
  EXPECT_EQ(particle.GetInt(ParticleColorA), 8355711);
  EXPECT_FLOAT_EQ(particle.GetFloat(ParticleDamping), 0.999f);
  EXPECT_TRUE(particle.GetPath(ParticlePicture).GetFullPath().empty());

  // Without interface classes a new interface has none.
  TBrindlemarObjectList all;
  fGame.GetObjects(eInterfaceClasses, all, false);
  for (TBrindlemarObject& c : all)
    c.Delete();
  // With every interface class deleted, a new interface's class link is invalid.
  EXPECT_TRUE(Create(eInterfaces, game, GameInterfaces).GetLink(InterfaceClassLink).IsInvalid());
}

// Every plain start value of the schema reaches a new row of its table.
TEST_F(BrindlemarGameTest, PlainDefaultsOfEveryTable)
{
  for (const TSchemaTable& table : GetSchemaTables())
  {
    // The game table is skipped, and so is any table whose schema entry has no defaults.
    if (table.fTableId == eGame || !table.HasDefaults())
      continue;
    SCOPED_TRACE(table.fPluralName);
    TBrindlemarObject row = Create(table.fTableId);
    ASSERT_FALSE(row.IsInvalid());
    for (const TSchemaField& field : GetSchemaTableFields(table.fTableId))
    {
      SCOPED_TRACE(field.fName);
      const TSchemaDefault& d = field.fNewDefault;
      // Only plain defaults are compared exactly. A bool is true when fInt is non-zero, a point is
      // built from fInt and fInt2, and a string comes from the UTF-8 fText; other field types are
      // not checked.
      if (d.fKind == eDefaultValue)
      {
        switch (field.fType)
        {
        case eValueBool:
          EXPECT_EQ(row.GetBool(field.fId), d.fInt != 0);
          break;
        case eValueInt:
          EXPECT_EQ(row.GetInt(field.fId), d.fInt);
          break;
        case eValueFloat:
          EXPECT_EQ(row.GetFloat(field.fId), d.fFloat);
          break;
        case eValuePoint:
          EXPECT_EQ(row.GetPoint(field.fId), (TPoint{d.fInt, d.fInt2}));
          break;
        case eValueString:
          EXPECT_EQ(row.GetString(field.fId), wxString::FromUTF8(d.fText));
          break;
        default:
          break;
        }
      }
      else if (d.fKind == eDefaultSpecial && field.fType == eValueLink)
      {
        EXPECT_TRUE(!row.GetLink(field.fId).IsInvalid() || row.GetLink(field.fId).IsAny());
      }
      else if (d.fKind == eDefaultSpecial && field.fType == eValueLinkList)
      {
        EXPECT_GT(row.GetListSize(field.fId), 0);
      }
    }
  }
}

TEST_F(BrindlemarGameTest, StateInitialisersSetTheRunTimeFields)
{
  TBrindlemarObject game = fGame.GetGameObject();
  game.SetInt(GameTextSpeed, 50, eSetAlways);
  game.SetBool(GameInterfacesHidden, true, eSetAlways);
  game.SetBool(GameInteractionDisabled, true, eSetAlways);
  game.SetInt(GameTextStartMode, 2, eSetAlways);
  // The initialiser overwrites values set before it runs: a text speed of 50 becomes 100, both
  // flags go back to false and the start mode to 0.
  GetSchemaTypeGroup(eGame)->InitStateValues(game);
  EXPECT_EQ(game.GetInt(GameTextSpeed), 100);
  EXPECT_FALSE(game.GetBool(GameInterfacesHidden));
  EXPECT_FALSE(game.GetBool(GameInteractionDisabled));
  EXPECT_EQ(game.GetInt(GameTextStartMode), 0);
  EXPECT_EQ(game.GetPoint(GameSubtitlePosition), (TPoint{-1, -1}));

  TBrindlemarObject character = Create(eCharacters, game, GameCharacters);
  character.SetInt(CharacterTint, 123, eSetAlways);
  GetSchemaTypeGroup(eCharacters)->InitStateValues(character);
  EXPECT_TRUE(character.GetBool(CharacterActive));
  EXPECT_EQ(character.GetInt(CharacterVisibility), 100);
  EXPECT_EQ(character.GetInt(CharacterTargetVisibility), 100);
  EXPECT_EQ(character.GetInt(CharacterFollowDistance), -1);
  // The tint of 123 goes back to -1, and the follow distance stays -1.
  EXPECT_EQ(character.GetInt(CharacterTint), -1);
  EXPECT_EQ(character.GetInt(CharacterAnimationVariant), 0);

  TBrindlemarObject part = Create(eDialogParts);
  GetSchemaTypeGroup(eDialogParts)->InitStateValues(part);
  EXPECT_TRUE(part.GetBool(DialogPartAvailable));

  // Tables without a state initialiser leave their rows alone.
  TBrindlemarObject action = Create(eActiveActions);
  action.SetInt(ActiveActionPartIndex, 4, eSetAlways);
  GetSchemaTypeGroup(eActiveActions)->InitStateValues(action);
  // Part index 4 survives, because ActiveActions has no state initialiser.
  EXPECT_EQ(action.GetInt(ActiveActionPartIndex), 4);
}

TEST_F(BrindlemarGameTest, LegacyFieldsByVersion)
{
  struct
  {
    int version;
    int table;
    int field;
    const char* expected; // "data", "new" (data, not in the file), "legacy", "absent"
  } cases[] = {
      {23, eCharacters, CharacterTexts, "legacy"},
      {31, eCharacters, CharacterTexts, "legacy"},
      {32, eCharacters, CharacterTexts, "absent"},
      {20, eCharacters, CharacterDialogs, "new"},
      {90, eObjects, ObjectLinkList174, "absent"},
      {22, eObjects, ObjectLinkList174, "legacy"},
      {42, eValues, ValueInt, "new"},
      {43, eValues, ValueInt, "data"},
      {42, eValues, ValueInt376, "legacy"},
      {43, eValues, ValueInt376, "absent"},
      {141, eGame, GameModels, "legacy"},
      {144, eGame, GameModels, "absent"},
      {140, eModels, ModelPath706, "data"},
      {151, eParticles, ParticleSourceXFloat, "legacy"},
      {152, eParticles, ParticleSourceXFloat, "absent"},
      {151, eParticles, ParticleSourceX, "new"},
      {148, eCharacters, CharacterInteractionPosition, "new"},
      {149, eCharacters, CharacterInteractionPosition, "data"},
      {99, eGame, GameBool475, "absent"},
      {98, eGame, GameBool475, "legacy"},
      {157, eParticles, ParticleBoxDepth, "data"},
      {156, eParticles, ParticleBoxDepth, "new"},
  };
  for (const auto& c : cases)
  {
    // Each case rebuilds the shared type groups for its version; the fixture's TearDown brings
    // back the current version.
    fGame.CreateTypeGroups(c.version);
    const TFieldDescription* field = GetSchemaTypeGroup(c.table)->FindField(c.field);
    // Null from FindField is checked first, then legacy, then present in file. A field the build
    // knows but the data of that version lack is "new": ValueInt is new at 42 and data at 43,
    // while ValueInt376 is legacy at 42 and absent at 43.
    std::string state = field == nullptr           ? "absent"
                        : field->IsLegacy()        ? "legacy"
                        : field->IsPresentInFile() ? "data"
                                                   : "new";
    EXPECT_EQ(state, c.expected) << "field " << c.field << " at version " << c.version;
  }

  // Looking up a field that the build does not know logs the warning.
  fGame.CreateTypeGroups(32);
  TLogCapture log;
  // At version 32 CharacterTexts is absent, so the lookup returns -1 and logs a warning that names
  // the field and the table by their XML names and ids.
  EXPECT_EQ(GetSchemaTypeGroup(eCharacters)->GetFieldType(CharacterTexts), -1);
  EXPECT_TRUE(
      log.Has("Tried to access invalid field. Field T279 (id: 279) does not exist in table T148 (id: 148).",
              LOG_LEVEL_WARNING));

  // Tables in files: Models never in current project data.
  EXPECT_FALSE(GetSchemaTypeGroup(eModels)->IsInFile(false, 157));
  EXPECT_TRUE(GetSchemaTypeGroup(eModels)->IsInFile(false, 141));
  EXPECT_FALSE(GetSchemaTypeGroup(eScriptVariables)->IsInFile(false, 157));
  // The first argument changes the answer: at version 157 ScriptVariables are in the file only
  // with true, and Buttons are not in it with true.
  EXPECT_TRUE(GetSchemaTypeGroup(eScriptVariables)->IsInFile(true, 157));
  EXPECT_FALSE(GetSchemaTypeGroup(eButtons)->IsInFile(true, 157));
}

TEST_F(BrindlemarGameTest, PostLoadNumbersOutfitAnimationsByDirection)
{
  TBrindlemarObject outfit = Create(eOutfits);
  TBrindlemarObjectList walk;
  outfit.GetLinkList(OutfitWalkAnimations, 0, walk);
  ASSERT_EQ(walk.size(), 4u);
  const int directions[] = {270, 0, 90, 180};
  // The walk animations at indices 0 to 3 get the directions 270, 0, 90 and 180.
  for (size_t i = 0; i < 4; ++i)
    walk[i].SetInt(AnimationDirection, directions[i], eSetAlways);

  // Talk animations with equal directions keep their order by index, not
  // by their place in the list.
  TBrindlemarObject talkA = Create(eAnimations, outfit, OutfitTalkAnimations);
  TBrindlemarObject talkB = Create(eAnimations, outfit, OutfitTalkAnimations);
  TBrindlemarObject talkC = Create(eAnimations, outfit, OutfitTalkAnimations);
  talkA.SetInt(AnimationDirection, 90, eSetAlways);
  talkB.SetInt(AnimationDirection, 90, eSetAlways);
  talkC.SetInt(AnimationDirection, 0, eSetAlways);
  talkA.SetIndex(7);
  talkB.SetIndex(2);
  // Talk C has direction 0; A and B share 90 with indices 7 and 2, so PostLoad must put B before
  // A.
  talkC.SetIndex(5);

  // The default animation of an object of the game takes the object's name.
  TBrindlemarObject game = fGame.GetGameObject();
  TBrindlemarObject door = Create(eObjects, game, GameObjects);
  door.SetName("Door");
  TBrindlemarObject opening = Create(eAnimations, door, ObjectAnimations);
  door.SetLink(ObjectDefaultAnimation, opening, false);
  TBrindlemarObject plain = Create(eObjects, game, GameObjects);
  // "Plain" has no default animation, so PostLoad has nothing to rename for it.
  plain.SetName("Plain");

  EXPECT_TRUE(fGame.PostLoad());
  // PostLoad sorts by ascending direction: 0 goes to index 0, 90 to 1, 180 to 2 and 270 to 3,
  // which puts walk[0] (270) at 3.
  EXPECT_EQ(walk[0].GetIndex(), 3);
  EXPECT_EQ(walk[1].GetIndex(), 0);
  EXPECT_EQ(walk[2].GetIndex(), 1);
  EXPECT_EQ(walk[3].GetIndex(), 2);
  // The indices come out as 0 to 2: C (direction 0) first, then B before A, because B's old index
  // 2 is lower than A's 7.
  EXPECT_EQ(talkC.GetIndex(), 0);
  EXPECT_EQ(talkB.GetIndex(), 1);
  EXPECT_EQ(talkA.GetIndex(), 2);
  EXPECT_EQ(opening.GetName(), "Door");
  // Only the default animation takes the object's name; the names of the objects themselves stay
  // as they were.
  EXPECT_EQ(plain.GetName(), "Plain");
}

// The cases show that matching is case-sensitive ("<BR>" is left alone), an empty search leaves
// the text unchanged, an empty replacement deletes each match, and the text inserted for a match
// is not searched again. The last check shows that non-ASCII characters around a match are kept.
TEST(ReplaceBreakTags, ReplacesEveryOccurrence)
{
  struct
  {
    const char* text;
    const char* search;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"one<br>two<br>three", "<br>", "<br/>", "one<br/>two<br/>three"},
      {"<br><br>", "<br>", "<br/>", "<br/><br/>"},
      {"no tags <br/> here", "<br>", "<br/>", "no tags <br/> here"},
      {"", "<br>", "<br/>", ""},
      {"<BR>", "<br>", "<br/>", "<BR>"},
      // The inserted text is never searched again.
      {"abcd", "abcd", "xxxxabcd", "xxxxabcd"},
      {"a<br>b", "<br>", "", "ab"},
      {"text", "", "x", "text"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceBreakTags(c.text, c.search, c.replacement), c.expected) << c.text;
  EXPECT_EQ(ReplaceBreakTags(wxString::FromUTF8("ä<br>ö"), "<br>", "<br/>"), wxString::FromUTF8("ä<br/>ö"));
}

// A new row created under a single owned link that already owns a row takes
// the link over; the row it replaces is deleted.
TEST_F(BrindlemarGameTest, NewRowUnderAnOwnedLinkReplacesTheOldOne)
{
  TBrindlemarObject dialog = Create(eDialogs);
  TBrindlemarObject part = Create(eDialogParts, dialog, DialogPartList);
  TBrindlemarObject first = Create(eActions, part, DialogPartAction);
  ASSERT_EQ(part.GetLink(DialogPartAction), first);
  // A second action created under the same owned link takes the link over.
  TBrindlemarObject second = Create(eActions, part, DialogPartAction);
  EXPECT_EQ(part.GetLink(DialogPartAction), second);
  EXPECT_FALSE(second.IsInvalid());
  // The first handle reports invalid once its row has been deleted.
  EXPECT_TRUE(first.IsInvalid());
}
