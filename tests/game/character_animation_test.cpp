// Character animations: the animation chosen for a direction (with the
// variant), the order of an outfit switch, animations only in the game's
// current scene (those of action parts excepted), standing, walking and
// turning, the random idle animations on their timer, and the stored
// interaction that runs when the walking character arrives.
#include "game/character.h"

#include "data/event_handler_interface.h"
#include "game/animation_test_game.h"
#include "game/g_animation.h"
#include "platform/random.h"
#include "scene/interaction_event.h"
#include "scene/interface.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

TEST(SelectDirectionIndex, NearestDirectionOnTheCircleWithVariants)
{
  struct TCase
  {
    std::vector<int> directions;
    int variant;
    int direction;
    int index;
  };
  const std::vector<int> four{0, 90, 180, 270};
  const TCase cases[] = {
      {four, 0, 45, 0}, // a tie goes down
      {four, 0, 46, 1},
      {four, 0, 90, 1},
      {four, 0, 300, 3},
      {four, 0, 315, 0}, // a tie across 359/0 goes up, around the circle
      {four, 0, 350, 0},
      {four, 0, 360, 0},
      {{90, 180, 270}, 0, 10, 0}, // below every direction
      {{90, 180, 270}, 0, 0, 2},  // a tie there goes down, around to the last
      // Runs of equal directions: the variant counts within the run.
      {{0, 90, 90, 180}, 1, 80, 2},
      {{0, 90, 90, 180}, 5, 80, 1},
      {{0, 90, 90, 180}, 1, 100, 2},
      {{0, 90, 90, 180}, -3, 80, 1},  // a negative variant counts as 0
      {{0, 90, 270, 270}, 1, 300, 2}, // counted back from the end of the run
      {{0, 90, 270, 270}, 1, 260, 3},
      {{0, 90, 270, 270}, 0, 300, 3},
      {{0, 90, 270, 270}, 0, 260, 2},
      {{180}, 3, 0, 0},
      {{}, 0, 90, -1},
      // Damaged directions, of the character or of an animation, far
      // outside 0 to 359: distances on the circle beyond 32 bits.
      {four, 0, INT_MIN, 3},
      {four, 0, INT_MAX, 0},
      {{0, INT_MAX}, 0, -1000, 1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SelectDirectionIndex(c.directions, c.direction, c.variant), c.index)
        << "direction " << c.direction << ", variant " << c.variant << ", " << c.directions.size()
        << " directions";
}

namespace
{

// Notes "<row name> <field id>" for every notified change of the rows.
class TChangeNotes : public TEventHandlerInterface
{
public:
  explicit TChangeNotes(std::vector<std::string>& notes)
    : fNotes(notes)
  {
  }
  ~TChangeNotes() override
  {
    for (TBrindlemarObject& row : fRows)
      row.RemoveEventHandler(this);
  }
  void Watch(TBrindlemarObject row)
  {
    row.AddEventHandler(this, CHANGE_KIND_FIELD);
    fRows.push_back(row);
  }
  void OnFieldChanged(int, int fieldId, TBrindlemarObject*) override
  {
    // The listener learns the field only: each watched row has its own
    // listener.
    fNotes.push_back(fName + " " + std::to_string(fieldId));
  }
  void SetName(const std::string& name) { fName = name; }

private:
  std::vector<std::string>& fNotes;
  std::vector<TBrindlemarObject> fRows;
  std::string fName;
};

class CharacterAnimation : public AnimationTest
{
protected:
  CharacterAnimation()
  {
    fScene = fGame.Scene();
    fGame.GameObject().SetLink(GameCurrentScene, fScene, false);
  }
  ~CharacterAnimation() override
  {
    fCharacters.clear();
    ClearRunningAnimations();
  }

  // An animation of the outfit's list facing the direction, one frame of
  // 100 ms played once.
  TBrindlemarObject OutfitAnimation(const TBrindlemarObject& outfit, int listField, const std::string& name,
                                    int direction)
  {
    TBrindlemarObject row = Definition(name, {1, 100, 1}, outfit, listField);
    row.SetInt(AnimationDirection, direction, eSetIfChangedQuietly);
    return row;
  }
  // An outfit with walk, standing and talk animations for the directions,
  // named "walk 0", "stand 90", ...
  TBrindlemarObject Outfit(const std::string& name, const std::vector<int>& walk,
                           const std::vector<int>& standing, const std::vector<int>& talk = {})
  {
    TBrindlemarObject outfit = fGame.Create(eOutfits, name);
    // Without the four default animations of a new outfit.
    outfit.SetLinkList(OutfitWalkAnimations, TBrindlemarObjectList(), false);
    outfit.SetLinkList(OutfitStandingAnimations, TBrindlemarObjectList(), false);
    for (int d : walk)
      OutfitAnimation(outfit, OutfitWalkAnimations, "walk " + std::to_string(d), d);
    for (int d : standing)
      OutfitAnimation(outfit, OutfitStandingAnimations, "stand " + std::to_string(d), d);
    for (int d : talk)
      OutfitAnimation(outfit, OutfitTalkAnimations, "talk " + std::to_string(d), d);
    return outfit;
  }
  // A character of the outfit standing in the scene, set up as the game
  // control sets characters up.
  THCharacter& AddCharacter(const std::string& name, const TBrindlemarObject& outfit,
                            const TBrindlemarObject& scene, const TPoint& at = {100, 100},
                            int direction = 270)
  {
    TBrindlemarObject row = fGame.Create(eCharacters, name, fGame.GameObject(), GameCharacters);
    row.SetLink(CharacterOutfit, outfit, false);
    fCharacters.push_back(std::make_unique<THCharacter>(row, scene));
    THCharacter& character = *fCharacters.back();
    character.Initialize();
    character.PlaceInScene(scene, at, direction);
    return character;
  }

  static std::string Current(const TGCharacter& character)
  {
    const TGAnimation* animation = character.GetCurrentAnimation();
    return animation == nullptr ? std::string("-") : animation->GetDefinition().GetName().utf8_string();
  }
  static int Kind(const TGCharacter& character) { return character.GetInt(CharacterAnimationKind); }
  static std::vector<std::string> Running(bool preloadedOnly)
  {
    std::vector<std::string> names;
    for (TGAnimation* entry : GetRunningAnimations())
      if (!preloadedOnly || entry->IsPreloaded())
        names.push_back(entry->GetDefinition().GetName().utf8_string());
    return names;
  }

  TBrindlemarObject fScene;
  std::vector<std::unique_ptr<THCharacter>> fCharacters;
};

} // namespace

TEST_F(CharacterAnimation, AnOutfitSwitchReadsTalkStandingWalkAndPreloadsWalkTalkStanding)
{
  TBrindlemarObject plain = Outfit("plain", {0, 180}, {270}, {90});
  THCharacter& hero = AddCharacter("hero", plain, fScene);
  TBrindlemarObject coat = Outfit("coat", {180, 0}, {90, 270}, {270});

  std::vector<std::string> notes;
  std::map<std::string, std::unique_ptr<TChangeNotes>> watchers;
  for (int field : {OutfitWalkAnimations, OutfitStandingAnimations, OutfitTalkAnimations})
  {
    TBrindlemarObjectList rows;
    coat.GetSortedLinkList(field, rows);
    for (const TBrindlemarObject& row : rows)
    {
      auto& watcher = watchers[row.GetName().utf8_string()];
      watcher = std::make_unique<TChangeNotes>(notes);
      watcher->SetName(row.GetName().utf8_string());
      watcher->Watch(row);
    }
  }
  // The lists go by index, not by the order the rows were made in: "walk
  // 0", made last, gets the lower index.
  TBrindlemarObjectList walks;
  coat.GetSortedLinkList(OutfitWalkAnimations, walks);
  walks[0].SetIndex(1);
  walks[1].SetIndex(0);

  hero.SetLink(CharacterOutfit, coat, true);

  // Each row becomes an endless character animation: talk, standing, walk.
  EXPECT_EQ(notes, (std::vector<std::string>{"talk 270 338", "talk 270 187", "stand 90 338", "stand 90 187",
                                             "stand 270 338", "stand 270 187", "walk 0 338", "walk 0 187",
                                             "walk 180 338", "walk 180 187",
                                             // The standing animation starts at the feet.
                                             "stand 270 189"}));
  // The old outfit's animations are unloaded; the new ones preloaded in
  // the order walk, talk, standing, and the standing one of the direction
  // plays.
  EXPECT_EQ(Running(true),
            (std::vector<std::string>{"walk 0", "walk 180", "talk 270", "stand 90", "stand 270"}));
  EXPECT_EQ(Current(hero), "stand 270");
  EXPECT_EQ(Kind(hero), CHARACTER_ANIMATION_STANDING);

  // The same outfit again changes nothing; with the unload flag cleared
  // the old animations stay loaded.
  notes.clear();
  hero.SwitchOutfit(coat);
  EXPECT_TRUE(notes.empty());
  hero.SetUnloadOnOutfitSwitch(false);
  hero.SetLink(CharacterOutfit, plain, true);
  EXPECT_EQ(Running(true).size(), 5u + 4u);
}

TEST_F(CharacterAnimation, OnlyTheCurrentScenesCharactersAreAnimatedExceptByActionParts)
{
  TBrindlemarObject outfit = Outfit("plain", {0, 90, 180, 270}, {0, 90, 180, 270});
  const TBrindlemarObject wave = OutfitAnimation(outfit, OutfitLinkList269, "wave", -1);
  const TBrindlemarObject yard = fGame.Create(eScenes, "yard", fGame.GameObject(), GameScenes);
  THCharacter& hero = AddCharacter("hero", outfit, fScene);
  THCharacter& ada = AddCharacter("ada", Outfit("dress", {0, 180}, {0, 180}), yard);

  // Placing stops the standing animation; the scene shows it again.
  EXPECT_EQ(Current(hero), "-");
  hero.PlayStandingAnimation();
  EXPECT_EQ(Current(hero), "stand 270");
  // The animation starts at the feet.
  EXPECT_EQ(hero.GetCurrentAnimation()->GetDefinition().GetPoint(AnimationPosition), (TPoint{100, 100}));

  // Without talk animations a speaking character keeps standing.
  hero.PlayTalkAnimation();
  EXPECT_EQ(Current(hero), "stand 270");

  ada.PlayStandingAnimation();
  ada.UpdateAnimationForState();
  EXPECT_EQ(Current(ada), "-");
  EXPECT_EQ(ada.PlayAnimation(ada.GetWalkAnimations()[0], CHARACTER_ANIMATION_RANDOM, false), nullptr);
  EXPECT_EQ(Kind(ada), CHARACTER_ANIMATION_NONE);
  // Nothing of hers was preloaded either: only the hero's 8 animations.
  EXPECT_EQ(Running(true).size(), 8u);

  // An action part's animation plays anywhere; its stop lets a standing
  // character in the current scene stand again.
  const TBrindlemarObject dressWave = OutfitAnimation(ada.GetOutfit(), OutfitLinkList269, "dress wave", -1);
  EXPECT_NE(ada.PlayAnimation(dressWave, CHARACTER_ANIMATION_PART, false), nullptr);
  EXPECT_EQ(Kind(ada), CHARACTER_ANIMATION_PART);
  EXPECT_TRUE(ada.IsPlayingPartAnimation());
  EXPECT_NE(hero.PlayAnimation(wave, CHARACTER_ANIMATION_PART, false), nullptr);
  EXPECT_EQ(Current(hero), "wave");
  hero.StopCurrentAnimation(true);
  EXPECT_EQ(Current(hero), "stand 270");
  ada.StopCurrentAnimation(true);
  EXPECT_EQ(Current(ada), "-");
  EXPECT_EQ(Kind(ada), CHARACTER_ANIMATION_NONE);
}

TEST_F(CharacterAnimation, StandingWalkingAndTurning)
{
  TBrindlemarObject ways = fGame.Create(eWaySystems, "ways");
  ways.SetPointList(WaySystemBorder, {{0, 0}, {400, 0}, {400, 300}, {0, 300}}, eSetIfChanged);
  fScene.SetLink(SceneWaySystem, ways, false);
  THCharacter& hero = AddCharacter("hero", Outfit("plain", {0, 90, 180, 270}, {0, 90, 180, 270}), fScene);
  hero.PlayStandingAnimation();

  // A direction set from outside turns the standing animation; one within
  // the same animation's range changes nothing.
  hero.SetInt(CharacterDirection, 185, eSetIfChanged);
  EXPECT_EQ(Current(hero), "stand 180");
  TGAnimation* standing = hero.GetCurrentAnimation();
  hero.SetInt(CharacterDirection, 200, eSetIfChanged);
  EXPECT_EQ(hero.GetCurrentAnimation(), standing);

  // Walking right shows the walk animation of 0 at once; the arrival
  // brings the standing animation of the last direction back.
  hero.SetPoint(CharacterDestination, {130, 100}, eSetIfChanged);
  EXPECT_EQ(Current(hero), "walk 0");
  EXPECT_EQ(Kind(hero), CHARACTER_ANIMATION_WALK);
  for (int i = 0; i < 100 && hero.IsWalking(); ++i)
  {
    Advance(20);
    hero.WalkStep();
  }
  EXPECT_EQ(hero.GetPosition(), (TPoint{130, 100}));
  EXPECT_EQ(Current(hero), "stand 0");
  EXPECT_EQ(Kind(hero), CHARACTER_ANIMATION_STANDING);

  // A walk turned from outside stops.
  hero.SetPoint(CharacterDestination, {130, 250}, eSetIfChanged);
  EXPECT_EQ(Current(hero), "walk 270");
  hero.SetInt(CharacterDirection, 90, eSetIfChanged);
  EXPECT_FALSE(hero.IsWalking());
  EXPECT_EQ(Current(hero), "stand 90");
}

TEST_F(CharacterAnimation, RandomIdleAnimationsAfterTheIdleDelay)
{
  TBrindlemarObject outfit = Outfit("plain", {0, 270}, {0, 270});
  OutfitAnimation(outfit, OutfitRandomAnimations, "yawn", 0);
  THCharacter& hero = AddCharacter("hero", outfit, fScene);
  hero.PlayStandingAnimation();
  hero.RestartIdleTimer();
  EXPECT_GE(hero.GetIdleDelay(), 10000);
  EXPECT_LT(hero.GetIdleDelay(), 30000);

  // Only a random animation of another direction: none plays.
  Advance(30000);
  hero.UpdateIdleAnimation();
  EXPECT_EQ(Current(hero), "stand 270");

  OutfitAnimation(outfit, OutfitRandomAnimations, "scratch", 270);
  OutfitAnimation(outfit, OutfitRandomAnimations, "look", -1);
  // While input is not free the idle time does not run.
  fGame.Control().StartDialog(fGame.Create(eDialogs, "talk"));
  Advance(30000);
  hero.UpdateIdleAnimation();
  EXPECT_EQ(Current(hero), "stand 270");
  fGame.Control().EndDialog();
  hero.UpdateIdleAnimation();
  EXPECT_EQ(Current(hero), "stand 270");

  std::map<std::string, int> played;
  for (int round = 0; round < 20; ++round)
  {
    Advance(30000);
    hero.UpdateIdleAnimation();
    ASSERT_EQ(Kind(hero), CHARACTER_ANIMATION_RANDOM);
    ++played[Current(hero)];
    // The idle animation plays its one loop, then the standing animation
    // returns.
    for (int i = 0; i < 5; ++i)
    {
      Advance(100);
      UpdateRunningAnimations();
    }
    ASSERT_EQ(Current(hero), "stand 270");
  }
  EXPECT_EQ(played.count("yawn"), 0u);
  EXPECT_GT(played["scratch"], 0);
  EXPECT_GT(played["look"], 0);
}

// The idle delays and the choice among the idle animations are drawn from
// the game's one random sequence: the same seed plays the same idle scene.
TEST_F(CharacterAnimation, IdleDelaysAndIdleAnimationsFollowTheGamesRandomSequence)
{
  TBrindlemarObject outfit = Outfit("plain", {0, 270}, {0, 270});
  const std::vector<std::string> idle = {"scratch", "look", "yawn"};
  for (const std::string& name : idle)
    OutfitAnimation(outfit, OutfitRandomAnimations, name, name == "look" ? -1 : 270);
  THCharacter& hero = AddCharacter("hero", outfit, fScene);
  hero.PlayStandingAnimation();

  constexpr uint32_t SEED = 2024;
  constexpr int ROUNDS = 8;
  PlatformSRand(SEED);
  // One delay, then per round the choice and the next delay.
  std::vector<int> draws;
  for (int i = 0; i < 1 + 2 * ROUNDS; ++i)
    draws.push_back(PlatformRand());
  PlatformSRand(SEED);
  hero.RestartIdleTimer();
  EXPECT_EQ(hero.GetIdleDelay(), draws[0] % 20000 + 10000);
  for (int round = 0; round < ROUNDS; ++round)
  {
    SCOPED_TRACE(round);
    Advance(hero.GetIdleDelay() + 1);
    hero.UpdateIdleAnimation();
    EXPECT_EQ(Current(hero), idle[size_t(draws[size_t(1 + 2 * round)] % 3)]);
    EXPECT_EQ(hero.GetIdleDelay(), draws[size_t(2 + 2 * round)] % 20000 + 10000);
    for (int i = 0; i < 5; ++i)
    {
      Advance(100);
      UpdateRunningAnimations();
    }
    ASSERT_EQ(Current(hero), "stand 270");
  }
}

TEST_F(CharacterAnimation, AnArrivingCharacterRunsTheStoredInteraction)
{
  TBrindlemarObject ways = fGame.Create(eWaySystems, "ways");
  ways.SetPointList(WaySystemBorder, {{0, 0}, {400, 0}, {400, 300}, {0, 300}}, eSetIfChanged);
  fScene.SetLink(SceneWaySystem, ways, false);
  TBrindlemarObject door = fGame.Object("door", {200, 100});
  door.SetInt(ObjectCharacterDirection, 90, eSetIfChanged);
  // A left click with the command: after the walk to the door.
  const TBrindlemarObject use = fGame.Command("use");
  fGame.Action(door, 6, {}, use).SetName("open the door");
  TBrindlemarObject row = fGame.Create(eCharacters, "hero", fGame.GameObject(), GameCharacters);
  row.SetLink(CharacterOutfit, Outfit("plain", {0, 90, 180, 270}, {0, 90, 180, 270}), false);
  auto* hero = new THCharacter(row, fScene);
  fGame.Control().GetCharacters().push_back(hero);
  hero->Initialize();
  hero->PlaceInScene(fScene, {100, 100}, 270);
  fGame.Control().GetScene().ShowScene(fScene, false);
  fGame.Control().SetCurrentCharacter(row, false, fScene);

  TManagedObject* object = fGame.Control().GetScene().FindObject(door);
  ASSERT_NE(object, nullptr);
  fGame.GameObject().SetLink(GameActiveCommand, use, false);
  object->HandleInteraction(TInteractionEvent(1, use, TBrindlemarObject(), false, hero));
  EXPECT_TRUE(fGame.RunningActions().empty());
  ASSERT_TRUE(hero->IsWalking());
  EXPECT_EQ(Current(*hero), "walk 0");

  for (int i = 0; i < 100 && hero->IsWalking(); ++i)
  {
    Advance(20);
    hero->WalkStep();
  }
  EXPECT_EQ(hero->GetPosition(), (TPoint{200, 100}));
  EXPECT_EQ(fGame.RunningActions(), std::vector<std::string>{"open the door"});
  EXPECT_EQ(hero->GetInt(CharacterDirection), 90);
  EXPECT_EQ(Current(*hero), "stand 90");
  EXPECT_TRUE(hero->GetLink(CharacterDestinationObject).IsInvalid());

  // Skipping a cutscene puts walking characters at their walk's end at
  // once, without the stored interaction.
  ClearRunningActions();
  hero->SetPoint(CharacterDestination, {300, 200}, eSetIfChanged);
  ASSERT_TRUE(hero->IsWalking());
  fGame.Control().FinishAllWalks();
  EXPECT_FALSE(hero->IsWalking());
  EXPECT_EQ(hero->GetPosition(), (TPoint{300, 200}));
  EXPECT_TRUE(fGame.RunningActions().empty());
}

TEST_F(CharacterAnimation, PanelsFollowTheirFieldAndTakeTheItemsAfterALoad)
{
  TGameControl& control = fGame.Control();
  const TBrindlemarObject pockets = fGame.Create(eInterfaces, "pockets", fGame.GameObject(), GameInterfaces);
  control.CreateInterfaces();
  TBrindlemarObject row = fGame.Create(eCharacters, "hero", fGame.GameObject(), GameCharacters);
  auto* hero = new THCharacter(row, fScene);
  control.GetCharacters().push_back(hero);
  hero->Initialize();
  hero->PlaceInScene(fScene, {100, 100}, 270);
  control.SetCurrentCharacter(row, false, fScene);
  EXPECT_TRUE(hero->GetInterfaces().empty());

  TBrindlemarObjectList panels;
  panels.Add(pockets);
  row.SetLinkList(CharacterInterfaces, panels, true);
  ASSERT_EQ(hero->GetInterfaces().size(), 1u);
  THInterface* panel = hero->GetInterfaces()[0];
  EXPECT_TRUE(*static_cast<TBrindlemarObject*>(panel) == pockets);

  // A savegame's items reach the panels when the character is restored.
  row.SetLink(CharacterItems, fGame.Create(eObjects, "key", fGame.GameObject(), GameObjects), false);
  row.SetLink(CharacterItems, fGame.Create(eObjects, "coin", fGame.GameObject(), GameObjects), false);
  EXPECT_EQ(panel->GetItemCount(), 0u);
  hero->RestoreState();
  EXPECT_EQ(panel->GetItemCount(), 2u);
}
