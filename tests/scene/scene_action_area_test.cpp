// Action areas: which points an area contains, which characters it applies
// to, the warning for a damaged border, and the map from scene to areas.
#include "scene/scene_action_area.h"

#include "data/field_ids.h"
#include "data/table_ids.h"
#include "platform/log.h"
#include "support/data/view_game.h"

#include <gtest/gtest.h>

namespace
{

class SceneActionArea : public testing::Test
{
protected:
  SceneActionArea()
  {
    fRoom = fGame.Create(eScenes, "room", fGame.GameObject(), GameScenes);
    fHall = fGame.Create(eScenes, "hall", fGame.GameObject(), GameScenes);
    fHero = AddCharacter("hero", fRoom);
    fDog = AddCharacter("dog", fRoom);
  }
  ~SceneActionArea() override { DeleteSceneActionAreas(); }

  TBrindlemarObject AddCharacter(const std::string& name, const TBrindlemarObject& scene)
  {
    TBrindlemarObject character = fGame.Create(eCharacters, name, fGame.GameObject(), GameCharacters);
    character.SetLink(CharacterCurrentScene, scene, false);
    return character;
  }

  TBrindlemarObject AddArea(const TBrindlemarObject& scene, const std::string& name, const TPointList& border)
  {
    TBrindlemarObject area = fGame.Create(eActionAreas, name, scene, SceneActionAreas);
    area.SetPointList(ActionAreaPolygon, border, eSetIfChanged);
    return area;
  }

  // An area action naming the character: a handle, an empty handle (no
  // character) or the any-handle.
  TBrindlemarObject AddAction(const TBrindlemarObject& area, const TBrindlemarObject& character,
                              bool anyScene)
  {
    TBrindlemarObject action = fGame.Create(eAreaActions, "", area, ActionAreaActions);
    if (character.IsAny())
      action.SetLinkAny(AreaActionCharacter, false);
    else if (character.IsInvalid())
      action.ClearLink(AreaActionCharacter, false);
    else
      action.SetLink(AreaActionCharacter, character, false);
    action.SetBool(AreaActionAnyScene, anyScene, eSetIfChanged);
    return action;
  }

  TViewGame fGame;
  TBrindlemarObject fRoom;
  TBrindlemarObject fHall;
  TBrindlemarObject fHero;
  TBrindlemarObject fDog;
};

const TPoint SPLIT = DIVIDING_POINT;

} // namespace

TEST_F(SceneActionArea, ContainsByHalfOpenBoundsAndTheEvenOddRule)
{
  // Two overlapping squares: the part they share is a hole.
  TSceneActionArea area(AddArea(
      fRoom, "squares", {{0, 0}, {20, 0}, {20, 20}, {0, 20}, SPLIT, {10, 10}, {30, 10}, {30, 30}, {10, 30}}));
  EXPECT_EQ(area.GetBounds(), (TRect{0, 0, 31, 31}));
  EXPECT_FALSE(area.IsAnyScene());

  struct TCase
  {
    TPoint point;
    bool inside;
  };
  const TCase cases[] = {
      {{5, 5}, true},    // first square only
      {{25, 25}, true},  // second square only
      {{15, 15}, false}, // both: even-odd
      {{25, 5}, false},  // inside the bounds, in neither square
      {{0, 5}, false},   // on the left edge: a crossing
      {{31, 25}, false}, // right of the bounds
      {{25, 31}, false}, // below the bounds
      {{-1, 5}, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(area.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;
}

TEST_F(SceneActionArea, ADamagedBorderIsReportedAndKeepsWhatWasBuilt)
{
  TLogCapture log;
  TBrindlemarObject row = AddArea(fRoom, "broken", {{0, 0}, {10, 0}, {10, 10}, SPLIT, {50, 50}, {60, 60}});
  TSceneActionArea area(row);
  EXPECT_TRUE(log.Has(
      "Illegal polygon border for action area 'room: broken' (id: " + std::to_string(row.GetObjectId()) + ")",
      wxLOG_Warning));
  EXPECT_TRUE(area.Contains({8, 5}));
  EXPECT_FALSE(area.Contains({55, 56}));

  TSceneActionArea empty(AddArea(fRoom, "empty", {}));
  EXPECT_EQ(empty.GetBounds(), TRect{});
  EXPECT_FALSE(empty.Contains({0, 0}));
}

TEST_F(SceneActionArea, AppliesToTheCharactersItsActionsName)
{
  const TPointList square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  TBrindlemarObject onlyDog = AddArea(fRoom, "only dog", square);
  AddAction(onlyDog, fDog, false);
  TBrindlemarObject nobody = AddArea(fRoom, "nobody named", square);
  AddAction(nobody, fDog, false);
  AddAction(nobody, TBrindlemarObject(), false);
  TBrindlemarObject anyone = AddArea(fRoom, "anyone", square);
  AddAction(anyone, TBrindlemarObject(true), false);
  TBrindlemarObject noActions = AddArea(fRoom, "no actions", square);

  EXPECT_FALSE(TSceneActionArea(onlyDog).AppliesTo(fHero, fRoom));
  EXPECT_TRUE(TSceneActionArea(onlyDog).AppliesTo(fDog, fRoom));
  EXPECT_TRUE(TSceneActionArea(nobody).AppliesTo(fHero, fRoom));
  EXPECT_TRUE(TSceneActionArea(anyone).AppliesTo(fHero, fRoom));
  EXPECT_FALSE(TSceneActionArea(noActions).AppliesTo(fHero, fRoom));
  // Not in the shown scene.
  EXPECT_FALSE(TSceneActionArea(anyone).AppliesTo(fHero, fHall));

  // The area actions are read each time: a later change is seen.
  TSceneActionArea area(onlyDog);
  AddAction(onlyDog, fHero, false);
  EXPECT_TRUE(area.AppliesTo(fHero, fRoom));
}

TEST_F(SceneActionArea, TheAnySceneFlagAppliesOutsideTheShownScene)
{
  TBrindlemarObject row = AddArea(fRoom, "everywhere", {{0, 0}, {10, 0}, {10, 10}});
  AddAction(row, fDog, false);
  AddAction(row, fHero, true);
  TSceneActionArea area(row);
  EXPECT_TRUE(area.IsAnyScene());
  EXPECT_TRUE(area.AppliesTo(fHero, fHall));
  // The flag of one action opens the area; the character still has to match.
  TBrindlemarObject cat = AddCharacter("cat", fHall);
  EXPECT_FALSE(area.AppliesTo(cat, fHall));
}

TEST_F(SceneActionArea, TheMapHoldsEachScenesAreasInListOrder)
{
  TBrindlemarObject first = AddArea(fRoom, "first", {{0, 0}, {10, 0}, {10, 10}});
  TBrindlemarObject second = AddArea(fRoom, "second", {{0, 0}, {10, 0}, {10, 10}});
  // The index puts second first; the list order counts.
  first.SetIndex(second.GetIndex() + 1);

  BuildSceneActionAreas(fGame.Game());
  const TSceneActionAreaList* areas = FindSceneActionAreas(fRoom);
  ASSERT_NE(areas, nullptr);
  ASSERT_EQ(areas->size(), 2u);
  EXPECT_EQ(*(*areas)[0], first);
  EXPECT_EQ(*(*areas)[1], second);
  EXPECT_EQ(FindSceneActionAreas(fHall), nullptr);
  EXPECT_EQ(FindSceneActionAreas(TBrindlemarObject()), nullptr);

  DeleteSceneActionAreas();
  EXPECT_EQ(FindSceneActionAreas(fRoom), nullptr);
}
