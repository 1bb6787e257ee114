// Characters among other objects: items handed over only to characters
// with interface panels, all items given at once, turning the acting
// character and the state kept for savegames.
#include "game/character.h"

#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/character_path_fixture.h"
#include "scene/interaction_event.h"
#include "scene/object_test_game.h"
#include "scene/target_filter.h"
#include "support/data/view_game.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Each test gets a scene row named room with two characters in it, hero at (100, 100) and ada at
// (200, 100), so that ada stands to the hero's right on the same row.
class Character : public testing::Test
{
protected:
  // The scene is created first because Add hands it both to the THCharacter constructor and to
  // PlaceInScene.
  Character()
  {
    fScene = fGame.Create(eScenes, "room", fGame.GameObject(), GameScenes);
    fHero = Add("hero", {100, 100});
    fAda = Add("ada", {200, 100});
  }

  // The row goes into the game object's GameCharacters list and stays owned by fGame; the returned
  // wrapper only holds it.
  std::unique_ptr<THCharacter> Add(const std::string& name, const TPoint& at)
  {
    TBrindlemarObject row = fGame.Create(eCharacters, name, fGame.GameObject(), GameCharacters);
    auto character = std::make_unique<THCharacter>(row, fScene);
    character->PlaceInScene(fScene, at, 270);
    return character;
  }
  // Items are object rows in the scene's SceneObjects list, ready to be linked to a character's
  // CharacterItems.
  TBrindlemarObject Item(const std::string& name)
  {
    return fGame.Create(eObjects, name, fScene, SceneObjects);
  }
  // Names come back in link-list order, so the tests also check the order in which items were
  // linked.
  static std::vector<std::string> Items(const TBrindlemarObject& character)
  {
    TBrindlemarObjectList items;
    character.GetLinkList(CharacterItems, 0, items);
    std::vector<std::string> names;
    for (const TBrindlemarObject& item : items)
      names.push_back(item.GetName().ToStdString());
    return names;
  }

  // fGame is declared first so that members are destroyed in reverse order: both characters go
  // before the scene and the game whose rows they wrap.
  TViewGame fGame;
  TBrindlemarObject fScene;
  std::unique_ptr<THCharacter> fHero;
  std::unique_ptr<THCharacter> fAda;
};

} // namespace

TEST_F(Character, ItemsGoOnlyToCharactersWithInterfaces)
{
  const TBrindlemarObject key = Item("key");
  fHero->SetLink(CharacterItems, key, false);
  // The same give event, with the hero as giver and the key as item, is tried twice: refused while
  // ada has no interface, accepted after one is linked.
  const TInteractionEvent give(1, TBrindlemarObject(), key, true, fHero.get());

  EXPECT_FALSE(fAda->TakeOverInteraction(give));
  EXPECT_EQ(Items(*fHero), std::vector<std::string>{"key"});

  // Linking any interface row to ada is what makes her a possible receiver.
  fAda->SetLink(CharacterInterfaces, fGame.Create(eInterfaces, "pockets"), false);
  // Not to oneself.
  EXPECT_FALSE(fHero->TakeOverInteraction(TInteractionEvent(1, TBrindlemarObject(), key, true, fHero.get())));
  EXPECT_TRUE(fAda->TakeOverInteraction(give));
  EXPECT_TRUE(Items(*fHero).empty());
  EXPECT_EQ(Items(*fAda), std::vector<std::string>{"key"});
  // Without an item nothing is given.
  EXPECT_FALSE(fAda->TakeOverInteraction(TInteractionEvent(1, TBrindlemarObject(), {}, false, fHero.get())));
}

TEST_F(Character, GiveAllItemsSkipsThoseTheReceiverHas)
{
  const TBrindlemarObject key = Item("key");
  const TBrindlemarObject coin = Item("coin");
  fHero->SetLink(CharacterItems, key, false);
  fHero->SetLink(CharacterItems, coin, false);
  fAda->SetLink(CharacterItems, coin, false);
  // Ada already holds the coin, so only the key moves over; it is appended after her coin, which
  // gives the order coin, key.
  GiveAllItems(*fHero, *fAda);
  EXPECT_TRUE(Items(*fHero).empty());
  EXPECT_EQ(Items(*fAda), (std::vector<std::string>{"coin", "key"}));
  // No receiver: the giver keeps its items.
  GiveAllItems(*fAda, TBrindlemarObject());
  EXPECT_EQ(Items(*fAda).size(), 2u);
}

TEST_F(Character, TurnsTheActingCharacterAndKeepsItsStateForSavegames)
{
  // The call turns the character passed in, not the caller: the hero at x 100 faces ada at x 200
  // and gets 360, and ada facing back left gets 180.
  fAda->AlignCharacter(fHero.get());
  EXPECT_EQ(fHero->GetInt(CharacterDirection), 360); // right, to ada
  fHero->AlignCharacter(fAda.get());
  EXPECT_EQ(fAda->GetInt(CharacterDirection), 180);
  // Aligned with itself, the hero keeps 360.
  fHero->AlignCharacter(fHero.get());
  EXPECT_EQ(fHero->GetInt(CharacterDirection), 360);

  fHero->SetFollowed(fAda.get());
  fHero->SetFollowDistance(70);
  fHero->SetExactPosition({120, 130});
  // StoreState writes the follow target, follow distance and exact position into the row's fields,
  // which the next three checks read back.
  fHero->StoreState();
  EXPECT_TRUE(fHero->GetLink(CharacterFollowTarget) == *fAda);
  EXPECT_EQ(fHero->GetInt(CharacterFollowDistance), 70);
  EXPECT_EQ(fHero->GetPoint(CharacterPosition), (TPoint{120, 130}));
}

TEST_F(Character, CommentsAreChosenByButton)
{
  const TBrindlemarObject set = fGame.Create(eCommentSets, "comments");
  const TBrindlemarObject look = fGame.Create(eButtons, "look");
  const TBrindlemarObject use = fGame.Create(eButtons, "use");
  TBrindlemarObject combined = fGame.Create(eButtons, "look or use");
  // The quiet set keeps the row from reacting; type 5 together with the ButtonCommands link to use
  // makes this button stand for use.
  combined.SetInt(ButtonType, 5, eSetIfChangedQuietly);
  combined.SetLink(ButtonCommands, use, false);
  // An entry with an invalid button has its button link cleared, making it the fallback text for
  // any button that no entry names, and for an invalid button.
  auto entry = [&](const std::string& text, const TBrindlemarObject& button)
  {
    TBrindlemarObject row = fGame.Create(eCommentSetEntries, "", set, CommentSetEntryList);
    row.SetLink(CommentSetEntryText, fGame.Create(eTexts, text), false);
    if (button.IsInvalid())
      row.ClearLink(CommentSetEntryLink560, false);
    else
      row.SetLink(CommentSetEntryLink560, button, false);
  };
  auto names = [](const std::vector<TBrindlemarObject>& texts)
  {
    std::vector<std::string> result;
    for (const TBrindlemarObject& text : texts)
      result.push_back(text.GetName().ToStdString());
    return result;
  };

  // Without a set: nothing to say.
  EXPECT_TRUE(fHero->GetCommentTexts(look).empty());

  entry("hmm", {});
  entry("nice", look);
  entry("what for", combined);
  entry("lovely", look);
  fHero->SetLink(CharacterCommentSet, set, true);
  // Matching entries come back in the order they were created; the fallback hmm is left out when
  // some entry matches.
  EXPECT_EQ(names(fHero->GetCommentTexts(look)), (std::vector<std::string>{"nice", "lovely"}));
  EXPECT_EQ(names(fHero->GetCommentTexts(use)), std::vector<std::string>{"what for"});
  EXPECT_EQ(names(fHero->GetCommentTexts(fGame.Create(eButtons, "talk"))), std::vector<std::string>{"hmm"});
  EXPECT_EQ(names(fHero->GetCommentTexts({})), std::vector<std::string>{"hmm"});
}

// The tint: values below 2^24 are drawn as they are; any of the top 8 bits
// set takes the shown scene's light colour at the feet (without a light map
// the grey of the scene's brightness).
TEST(CharacterTint, FixedColourOrTheScenesLight)
{
  TObjectTestGame game;
  const TBrindlemarObject scene = game.ShowScene(false);
  const uint32_t light = game.Control().GetScene().GetLightColorAt({10, 10});
  // The light must have a top bit set, so that it can never be confused with a fixed tint below
  // 2^24.
  ASSERT_NE(light & 0xFF000000u, 0u);
  THCharacter hero(game.Create(eCharacters, "hero", game.GameObject(), GameCharacters), scene);
  hero.PlaceInScene(scene, {10, 10}, 270);
  const struct
  {
    int tint;
    uint32_t drawn;
  } cases[] = {{0x123456, 0x123456u}, {16777215, 0xFFFFFFu}, {0, 0u}, {-1, light}, {16777216, light}};
  for (const auto& c : cases)
  {
    hero.SetInt(CharacterTint, c.tint, eSetIfChangedQuietly);
    // The drawn colour is read after Paint, so each case paints again once the tint is set.
    hero.Paint();
    EXPECT_EQ(hero.GetDrawColour(), c.drawn) << c.tint;
  }
}

// Each reacting field set with notification, and what it changes.
TEST_F(Character, FieldReactions)
{
  TWaySystemFixture ways(fGame);
  ways.SetBorder({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
  fScene.SetLink(SceneWaySystem, ways.WaySystem(), false);
  fHero->PlaceInScene(fScene, {100, 100}, 270);
  TBrindlemarObject door = Item("door");
  door.SetPoint(ObjectCharacterPosition, {300, 100}, eSetIfChanged);
  // row is the hero's own row, so every set through it reaches fHero's reactions.
  TBrindlemarObject row = *fHero;

  struct TCase
  {
    const char* what;
    std::function<void()> set;
    std::function<bool()> holds;
  };
  // The cases run in order and build on each other: 511 = 2 stops the walk that 513 began and
  // resets the destination to where the hero stands.
  const TCase cases[] = {
      {"513 starts a walk",
       [&] {
         row.SetPoint(CharacterDestination, {200, 100}, eSetIfChanged);
       },
       [&] {
         return fHero->IsWalking() && fHero->GetWalkPath().GetEnd() == TPoint{200, 100};
       }},
      {"511 = 2 stops it", [&] { row.SetInt(CharacterWalkState, 2, eSetIfChanged); },
       [&] {
         return !fHero->IsWalking() && row.GetPoint(CharacterDestination) == TPoint{100, 100};
       }},
      {"511 = 3 starts nothing", [&] { row.SetInt(CharacterWalkState, 3, eSetIfChanged); },
       [&]
       {
         // A walk step after state 3 shows that no walk began, because the position stays (100,
         // 100).
         fHero->WalkStep();
         return fHero->GetPosition() == TPoint{100, 100};
       }},
      {"515 walks to the object and keeps it", [&] { row.SetLink(CharacterDestinationObject, door, true); },
       [&]
       {
         // The destination comes from the door's character position, (300, 100), and the link to
         // the door is kept.
         return fHero->IsWalking() && row.GetPoint(CharacterDestination) == TPoint{300, 100} &&
                row.GetLink(CharacterDestinationObject) == door;
       }},
      {"512 moves and stops",
       [&] {
         row.SetPoint(CharacterPosition, {150, 160}, eSetIfChanged);
       },
       [&]
       {
         return !fHero->IsWalking() && fHero->GetPosition() == TPoint{150, 160} &&
                row.GetLink(CharacterDestinationObject).IsInvalid();
       }},
      {"507 is the follow distance", [&] { row.SetInt(CharacterFollowDistance, 80, eSetIfChanged); },
       [&] { return fHero->GetFollowDistance() == 80; }},
      {"504 emptied drops the followed character",
       [&]
       {
         fHero->SetFollowed(fAda.get());
         row.ClearLink(CharacterFollowTarget, true);
       },
       [&] { return fHero->GetFollowed() == nullptr; }},
      {"595 sets the alpha at once", [&] { row.SetInt(CharacterVisibility, 40, eSetIfChanged); },
       [&] { return std::abs(fHero->GetAlpha() - 0.4f) < 1e-6f; }},
      {"596 fades over 597 ms",
       [&]
       {
         // The fade time is set quietly first; just after the target is set, no time has passed
         // yet, so the alpha is still the 0.4 of the case before.
         row.SetInt(CharacterFadeTime, 1000, eSetIfChangedQuietly);
         row.SetInt(CharacterTargetVisibility, 100, eSetIfChanged);
       },
       [&] { return std::abs(fHero->GetAlpha() - 0.4f) < 1e-6f; }},
      {"502 hides",
       [&]
       {
         // Setting it true quietly first makes the notified false a real change, so the reaction
         // fires.
         row.SetBool(CharacterActive, true, eSetIfChangedQuietly);
         row.SetBool(CharacterActive, false, eSetIfChanged);
       },
       [&] { return !fHero->IsVisible(); }},
      {"272 takes the step sound",
       [&] { row.SetPath(CharacterStepSound, wxFileName("steps.wav"), eSetIfChanged); },
       [&] { return fHero->GetStepSound().GetFullName() == "steps.wav"; }},
  };
  for (const TCase& c : cases)
  {
    c.set();
    EXPECT_TRUE(c.holds()) << c.what;
  }
}

// Field 503 set with notification moves the character through the scene
// object: to the first scene object's character position when the new scene
// has objects, else where it stands; 517 becomes the game's active command.
TEST(CharacterScene, MovesThroughTheSceneObject)
{
  TObjectTestGame game;
  const TBrindlemarObject hall = game.ShowScene(false);
  TBrindlemarObject row = game.Create(eCharacters, "hero", game.GameObject(), GameCharacters);
  THCharacter hero(row, hall);
  hero.PlaceInScene(hall, {10, 20}, 270);
  // The character is put in the control's list so that the row's reactions can find it; it is
  // removed at the end, before hero goes out of scope.
  game.Control().GetCharacters().push_back(&hero);

  const TBrindlemarObject yard = game.Create(eScenes, "yard", game.GameObject(), GameScenes);
  row.SetLink(CharacterCurrentScene, yard, true);
  EXPECT_TRUE(row.GetLink(CharacterCurrentScene) == yard);
  // The yard has no objects, so the hero stays where it stood.
  EXPECT_EQ(hero.GetPosition(), (TPoint{10, 20}));

  const TBrindlemarObject garden = game.Create(eScenes, "garden", game.GameObject(), GameScenes);
  TBrindlemarObject gate = game.Create(eObjects, "gate", garden, SceneObjects);
  gate.SetPoint(ObjectCharacterPosition, {40, 50}, eSetIfChanged);
  row.SetLink(CharacterCurrentScene, garden, true);
  EXPECT_TRUE(row.GetLink(CharacterCurrentScene) == garden);
  // The garden's first object, the gate, gives the new position (40, 50).
  EXPECT_EQ(hero.GetPosition(), (TPoint{40, 50}));

  const TBrindlemarObject look = game.Create(eButtons, "look");
  row.SetLink(CharacterActiveCommand, look, true);
  EXPECT_TRUE(game.GameObject().GetLink(GameActiveCommand) == look);

  game.Control().GetCharacters().pop_back();
}

TEST_F(Character, RestoreTakesTheRowsStateAndWalksOn)
{
  TWaySystemFixture ways(fGame);
  ways.SetBorder({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
  fScene.SetLink(SceneWaySystem, ways.WaySystem(), false);
  TBrindlemarObject row = *fHero;
  // Every field is set quietly, so nothing reacts before RestoreState reads them all at once.
  row.SetPoint(CharacterPosition, {300, 200}, eSetIfChangedQuietly);
  row.SetPoint(CharacterDestination, {400, 200}, eSetIfChangedQuietly);
  row.SetInt(CharacterWalkState, WALK_STATE_WALKING, eSetIfChangedQuietly);
  row.SetInt(CharacterFollowDistance, 60, eSetIfChangedQuietly);
  row.SetInt(CharacterVisibility, 50, eSetIfChangedQuietly);
  row.SetInt(CharacterTargetVisibility, 50, eSetIfChangedQuietly);

  fHero->RestoreState();
  EXPECT_EQ(fHero->GetPosition(), (TPoint{300, 200}));
  // The way system linked to the scene gives the restored character a walkable area, so the
  // walking state can lead it on to (400, 200).
  EXPECT_TRUE(fHero->HasWalkableArea());
  EXPECT_TRUE(fHero->IsWalking());
  EXPECT_EQ(fHero->GetWalkPath().GetEnd(), (TPoint{400, 200}));
  EXPECT_EQ(fHero->GetFollowDistance(), 60);
  // A visibility of 50 becomes an alpha of 0.5.
  EXPECT_FLOAT_EQ(fHero->GetAlpha(), 0.5f);
}

TEST_F(Character, WithoutAPictureNothingHits)
{
  // Without a picture the bounds are empty, so no point and no filter gets a hit.
  EXPECT_EQ(fHero->GetBounds(), (TRect{0, 0, 0, 0}));
  EXPECT_FALSE(fHero->HitTest({0, 0}));
  EXPECT_FALSE(fHero->HitTestFor({0, 0}, TTargetFilter()));
}

TEST_F(Character, NameAndActionsComeFromTheRow)
{
  TBrindlemarObject row = *fHero;
  TBrindlemarObject name = fGame.Create(eTexts, "name");
  row.SetLink(CharacterNameText, name, false);
  ASSERT_TRUE(fGame.SetText(name, "Hero"));
  EXPECT_EQ(fHero->GetDisplayName(), "Hero");

  // Created in the reverse of their index order, so the check shows that GetActions sorts by index
  // and not by creation.
  TBrindlemarObject second = fGame.Create(eActions, "second", row, CharacterActions);
  TBrindlemarObject first = fGame.Create(eActions, "first", row, CharacterActions);
  second.SetIndex(2);
  first.SetIndex(1);
  TBrindlemarObjectList actions;
  fHero->GetActions(actions);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].GetName(), "first");
}
