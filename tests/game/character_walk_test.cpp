// Characters walking: the U-room walk frame by frame through field 513, a
// walk without a walkable area, walks that cannot start, the length of a
// step by speed, scale and frame time, the scale of a character, reaching
// and following another character, and the action areas entered and left.
#include "game/character.h"

#include "game/character_path_fixture.h"
#include "game/running_actions.h"
#include "platform/fake_clock.h"
#include "scene/scene_action_area.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

constexpr int WALK_FRAME_MS = 20;

class CharacterWalk : public testing::Test
{
protected:
  CharacterWalk()
  {
    fScene = fGame.Create(eScenes, "room", fGame.GameObject(), GameScenes);
    fScene.SetLink(SceneWaySystem, fWays.WaySystem(), false);
  }
  ~CharacterWalk() override
  {
    ClearRunningActions();
    DeleteSceneActionAreas();
  }

  std::unique_ptr<THCharacter> AddCharacter(const std::string& name, const TPoint& at, int speed = 350)
  {
    TBrindlemarObject row = fGame.Create(eCharacters, name, fGame.GameObject(), GameCharacters);
    TBrindlemarObject outfit = fGame.Create(eOutfits, name + " outfit");
    outfit.SetInt(OutfitSpeed, speed, eSetIfChangedQuietly);
    row.SetLink(CharacterOutfit, outfit, false);
    auto character = std::make_unique<THCharacter>(row, fScene);
    character->Initialize();
    character->PlaceInScene(fScene, at, 270);
    return character;
  }

  // Steps frames until the character stands; the number of steps.
  static int WalkToEnd(TGCharacter& character, TFakeClock& clock, std::vector<int>* directions = nullptr)
  {
    int steps = 0;
    while (character.IsWalking() && steps < 1000)
    {
      clock.Advance(WALK_FRAME_MS);
      const int before = character.GetInt(CharacterDirection);
      character.WalkStep();
      ++steps;
      if (directions != nullptr && character.GetInt(CharacterDirection) != before)
        directions->push_back(character.GetInt(CharacterDirection));
    }
    return steps;
  }

  TFakeClock fClock;
  TViewGame fGame;
  TWaySystemFixture fWays{fGame};
  TBrindlemarObject fScene;
};

} // namespace

TEST_F(CharacterWalk, URoomWalkArrivesInNinetyStepsTurningAtEachLeg)
{
  fWays.BuildURoom();
  auto hero = AddCharacter("hero", {50, 50});
  ASSERT_TRUE(hero->HasWalkableArea());

  hero->SetPoint(CharacterDestination, {350, 50}, eSetIfChanged);
  ASSERT_TRUE(hero->IsWalking());
  EXPECT_EQ(hero->GetInt(CharacterWalkState), WALK_STATE_WALKING);
  // The walk first faces its end (exactly right is 360), then each leg as
  // it starts.
  EXPECT_EQ(hero->GetInt(CharacterDirection), 360);
  EXPECT_EQ(hero->GetPoint(CharacterDestination), (TPoint{350, 50}));
  std::vector<int> directions;
  EXPECT_EQ(WalkToEnd(*hero, fClock, &directions), 90);
  EXPECT_EQ(directions, (std::vector<int>{285, 355, 5, 75}));
  EXPECT_EQ(hero->GetPoint(CharacterPosition), (TPoint{350, 50}));
  EXPECT_EQ(hero->GetPoint(CharacterDestination), (TPoint{350, 50}));
  EXPECT_EQ(hero->GetInt(CharacterWalkState), WALK_STATE_STANDING);
}

TEST_F(CharacterWalk, WalksThatEndElsewhereOrDoNotStart)
{
  fWays.BuildURoom();
  auto hero = AddCharacter("hero", {50, 50});

  // Inside the block: the walk ends at W3, the way point nearest to it.
  hero->SetPoint(CharacterDestination, {200, 100}, eSetIfChanged);
  EXPECT_EQ(hero->GetPoint(CharacterDestination), (TPoint{100, 100}));
  WalkToEnd(*hero, fClock);
  EXPECT_EQ(hero->GetPosition(), (TPoint{100, 100}));

  // Its own position: it stays standing.
  hero->WalkTo({100, 100}, false);
  EXPECT_FALSE(hero->IsWalking());

  // No way point reaches the goal: it stays where it is.
  fWays.W(3).RemoveLink(PointNeighbours, fWays.W(0).GetId(), false);
  hero->SetWaySystem(fWays.WaySystem(), false);
  hero->SetPoint(CharacterPosition, {50, 50}, eSetIfChanged);
  hero->SetPoint(CharacterDestination, {350, 50}, eSetIfChanged);
  EXPECT_FALSE(hero->IsWalking());
  EXPECT_EQ(hero->GetPoint(CharacterDestination), (TPoint{50, 50}));
}

TEST_F(CharacterWalk, WithoutAWalkableAreaTheNearestWayPointIsTheDestination)
{
  fWays.SetBorder({{0, 0}, {400, 0}});
  fWays.AddWayPoint({100, 100});
  fWays.AddWayPoint({300, 100});
  auto hero = AddCharacter("hero", {50, 50});
  EXPECT_FALSE(hero->HasWalkableArea());
  hero->SetPoint(CharacterDestination, {390, 10}, eSetIfChanged);
  EXPECT_EQ(hero->GetPoint(CharacterDestination), (TPoint{300, 100}));
  WalkToEnd(*hero, fClock);
  EXPECT_EQ(hero->GetPosition(), (TPoint{300, 100}));
}

// Way points 3e9 apart, a box around the start so that the walk takes
// them: the walk faces its end, exactly right.
TEST_F(CharacterWalk, AWalkBetweenWayPointsFarApartFacesItsEnd)
{
  constexpr int kFar = 1500000000;
  fWays.SetBorder({{-kFar - 10, -10}, {-kFar + 10, -10}, {-kFar + 10, 10}, {-kFar - 10, 10}});
  TBrindlemarObject near = fWays.AddWayPoint({-kFar + 2, 0});
  TBrindlemarObject far = fWays.AddWayPoint({kFar, 0});
  TWaySystemFixture::Link(near, far);
  auto hero = AddCharacter("hero", {-kFar, 0});
  hero->SetInt(CharacterDirection, 90, eSetIfChangedQuietly);

  hero->SetPoint(CharacterDestination, {kFar, 0}, eSetIfChanged);
  ASSERT_TRUE(hero->IsWalking());
  EXPECT_EQ(hero->GetPoint(CharacterDestination), (TPoint{kFar, 0}));
  EXPECT_EQ(hero->GetInt(CharacterDirection), 360);
}

TEST_F(CharacterWalk, StepLengthBySpeedScaleAndFrameTime)
{
  struct TCase
  {
    int size; // the character's size percent, with no scale points its scale
    int frameMs;
    double x; // after one step from x 0
  };
  const TCase cases[] = {{100, 20, 7.0}, {50, 20, 3.5}, {100, 500, 175.0}, {100, 2000, 175.0}, {100, 0, 0.0}};
  fWays.SetBorder({{-10, -10}, {1000, -10}, {1000, 100}, {-10, 100}});
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.size << "%, " << c.frameMs << " ms");
    auto hero = AddCharacter("hero", {0, 0});
    hero->SetInt(CharacterSizePercent, c.size, eSetIfChangedQuietly);
    hero->WalkTo({900, 0}, false);
    fClock.Advance(c.frameMs);
    hero->WalkStep();
    EXPECT_EQ(hero->GetPosition().x, int(c.x));
    hero->FinishWalkImmediately();
    EXPECT_EQ(hero->GetPosition(), (TPoint{900, 0}));
    EXPECT_FALSE(hero->IsWalking());
  }
}

TEST_F(CharacterWalk, ScaleOfTheCharacter)
{
  fWays.AddWayPoint({0, 100}, 60);
  auto hero = AddCharacter("hero", {0, 100});
  hero->RebuildScaleTable(480);
  EXPECT_EQ(hero->GetScale(), 60);
  hero->SetInt(CharacterSizePercent, 150, eSetIfChangedQuietly);
  EXPECT_EQ(hero->GetScale(), 90);
  // A damaged size factor: the product is taken in 64 bits and kept to 16.
  hero->SetInt(CharacterSizePercent, INT_MAX, eSetIfChangedQuietly);
  EXPECT_EQ(hero->GetScale(), -13108);
  hero->SetBool(CharacterScaling, false, eSetIfChangedQuietly);
  EXPECT_EQ(hero->GetScale(), 100);
}

TEST_F(CharacterWalk, ReachingAnotherCharacter)
{
  auto hero = AddCharacter("hero", {100, 100});
  auto dog = AddCharacter("dog", {100, 100});
  dog->SetFollowDistance(100);
  struct TCase
  {
    TPoint hero;
    bool following;
    TPoint interactionPosition;
    bool reached;
  };
  const TCase cases[] = {
      {{150, 150}, true, {-1, -1}, true}, // Manhattan 100 = (100 + 100) x 100 / 200
      {{151, 150}, true, {-1, -1}, false},
      {{150, 100}, false, {-1, -1}, true}, // no picture: within 50
      {{151, 100}, false, {-1, -1}, false},
      {{120, 100}, false, {120, 100}, true}, // exactly at the interaction position
      {{121, 100}, false, {120, 100}, false},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.hero.x << "," << c.hero.y << " following " << c.following);
    hero->SetExactPosition(c.hero);
    hero->SetPoint(CharacterPosition, c.hero, eSetIfChangedQuietly);
    dog->SetPoint(CharacterInteractionPosition, c.interactionPosition, eSetIfChangedQuietly);
    EXPECT_EQ(dog->IsReachedBy(hero.get(), c.following), c.reached);
  }
  // Damaged values: the farthest positions against the largest follow
  // distance are compared without overflow.
  dog->SetFollowDistance(INT_MAX);
  dog->SetExactPosition({INT_MIN, INT_MIN});
  dog->SetPoint(CharacterPosition, {INT_MIN, INT_MIN}, eSetIfChangedQuietly);
  hero->SetExactPosition({INT_MAX, INT_MAX});
  hero->SetPoint(CharacterPosition, {INT_MAX, INT_MAX}, eSetIfChangedQuietly);
  EXPECT_FALSE(dog->IsReachedBy(hero.get(), true));
  EXPECT_FALSE(dog->IsReachedBy(hero.get(), false));
  // Another scene is never reached.
  TBrindlemarObject hall = fGame.Create(eScenes, "hall", fGame.GameObject(), GameScenes);
  hero->PlaceInScene(hall, {100, 100}, -1);
  EXPECT_FALSE(dog->IsReachedBy(hero.get(), true));
}

TEST_F(CharacterWalk, FollowingRetargetsEverySecondAndStopsWithinReach)
{
  fWays.SetBorder({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
  auto hero = AddCharacter("hero", {100, 100});
  auto dog = AddCharacter("dog", {600, 100});
  // The follow distance and the arrival action are the follower's; the
  // hero keeps the default distance (-1).
  dog->SetInt(CharacterFollowDistance, 100, eSetIfChanged);
  ASSERT_EQ(dog->GetFollowDistance(), 100);
  ASSERT_EQ(hero->GetFollowDistance(), -1);
  TBrindlemarObject sit = fGame.Create(eActions, "sit", fGame.GameObject(), GameActions);
  dog->SetLink(CharacterArrivalAction, sit, false);
  dog->SetFollowed(hero.get());
  dog->RestartFollowTimer();

  fClock.Advance(999);
  dog->UpdateFollowing();
  EXPECT_FALSE(dog->IsWalking());
  fClock.Advance(1);
  dog->UpdateFollowing();
  EXPECT_TRUE(dog->IsWalking());
  EXPECT_EQ(dog->GetPoint(CharacterDestination), (TPoint{100, 100}));

  // The hero walks on; the dog keeps its old destination until a second
  // has passed again.
  hero->SetPoint(CharacterPosition, {100, 500}, eSetIfChanged);
  int frames = 0;
  while (frames < 500 && (dog->IsWalking() || frames == 0))
  {
    fClock.Advance(WALK_FRAME_MS);
    dog->WalkStep();
    dog->UpdateFollowing();
    ++frames;
    if (frames == 49)
    {
      EXPECT_EQ(dog->GetPoint(CharacterDestination), (TPoint{100, 100}));
    }
    if (frames == 50)
    {
      EXPECT_EQ(dog->GetPoint(CharacterDestination), (TPoint{100, 500}));
    }
  }
  EXPECT_FALSE(dog->IsWalking());
  const TPoint d = dog->GetPosition();
  EXPECT_LE(std::abs(d.x - 100) + std::abs(d.y - 500), 100);
  EXPECT_GT(std::abs(d.x - 100) + std::abs(d.y - 500), 90);
  EXPECT_EQ(dog->GetFollowed(), hero.get());
  // Within reach the arrival action starts.
  ASSERT_EQ(GetRunningActions().size(), 1u);
  EXPECT_TRUE(GetRunningActions()[0]->GetDefinition() == sit);
}

TEST_F(CharacterWalk, LeavingRunsBeforeEnteringInOneStep)
{
  fWays.SetBorder({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
  auto makeArea = [&](const std::string& name, const TPointList& border)
  {
    TBrindlemarObject area = fGame.Create(eActionAreas, name, fScene, SceneActionAreas);
    area.SetPointList(ActionAreaPolygon, border, eSetIfChanged);
    std::vector<TBrindlemarObject> actions;
    for (int type : {29, 30})
    {
      TBrindlemarObject areaAction = fGame.Create(eAreaActions, "", area, ActionAreaActions);
      areaAction.SetLinkAny(AreaActionCharacter, false);
      areaAction.SetBool(AreaActionAnyScene, true, eSetIfChanged);
      TBrindlemarObject action =
          fGame.Create(eActions, name + (type == 29 ? " enter" : " leave"), fGame.GameObject(), GameActions);
      action.SetInt(ActionExecutionType, type, eSetIfChanged);
      areaAction.SetLink(AreaActionAction, action, false);
    }
  };
  makeArea("west", {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  makeArea("east", {{100, 0}, {200, 0}, {200, 100}, {100, 100}});
  BuildSceneActionAreas(fGame.Game());

  auto names = []
  {
    std::vector<std::string> result;
    for (TGAction* action : GetRunningActions())
      result.push_back(action->GetDefinition().GetName().ToStdString());
    return result;
  };
  auto hero = AddCharacter("hero", {95, 50});
  EXPECT_EQ(names(), (std::vector<std::string>{"west enter"}));
  ASSERT_EQ(hero->GetActionAreas().size(), 1u);

  hero->WalkTo({150, 50}, false);
  fClock.Advance(WALK_FRAME_MS);
  hero->WalkStep();
  EXPECT_EQ(hero->GetPosition(), (TPoint{102, 50}));
  EXPECT_EQ(names(), (std::vector<std::string>{"west enter", "west leave", "east enter"}));
  // Standing inside: nothing more.
  hero->StopWalking(true);
  hero->WalkStep();
  EXPECT_EQ(names().size(), 3u);
}

namespace
{

// Records the fields of a row whose changes were notified.
class TFieldRecorder : public TEventHandlerInterface
{
public:
  explicit TFieldRecorder(TBrindlemarObject row)
    : fRow(row)
  {
    fRow.AddEventHandler(this, CHANGE_KIND_FIELD);
  }
  ~TFieldRecorder() override { fRow.RemoveEventHandler(this); }
  void OnFieldChanged(int, int fieldId, TBrindlemarObject*) override { fields.push_back(fieldId); }

  std::vector<int> fields;

private:
  TBrindlemarObject fRow;
};

} // namespace

TEST_F(CharacterWalk, ArrivalAtAnObjectTurnsToItsDirectionAndLetsItGo)
{
  fWays.SetBorder({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
  auto hero = AddCharacter("hero", {100, 100});
  TBrindlemarObject door = fGame.Create(eObjects, "door", fScene, SceneObjects);
  door.SetPoint(ObjectCharacterPosition, {130, 100}, eSetIfChanged);
  door.SetInt(ObjectCharacterDirection, 90, eSetIfChanged);

  hero->SetLink(CharacterDestinationObject, door, true);
  EXPECT_TRUE(hero->IsWalking());
  EXPECT_EQ(hero->GetPoint(CharacterDestination), (TPoint{130, 100}));
  EXPECT_TRUE(hero->GetLink(CharacterDestinationObject) == door);

  TBrindlemarObject row = *hero;
  TFieldRecorder recorder(row);
  EXPECT_EQ(WalkToEnd(*hero, fClock), 5); // 30 pixels at 7 a step
  EXPECT_EQ(hero->GetPosition(), (TPoint{130, 100}));
  EXPECT_EQ(hero->GetInt(CharacterDirection), 90);
  EXPECT_TRUE(hero->GetLink(CharacterDestinationObject).IsInvalid());
  // The turn is notified; the rest is written silently (the stop has let
  // the object go before its notifying clear).
  EXPECT_EQ(recorder.fields, (std::vector<int>{CharacterDirection}));

  // A new walk without the object drops it at once.
  hero->SetLink(CharacterDestinationObject, door, true);
  hero->SetPoint(CharacterPosition, {100, 100}, eSetIfChanged);
  hero->SetLink(CharacterDestinationObject, door, true);
  hero->SetPoint(CharacterDestination, {200, 200}, eSetIfChanged);
  EXPECT_TRUE(hero->GetLink(CharacterDestinationObject).IsInvalid());
}
