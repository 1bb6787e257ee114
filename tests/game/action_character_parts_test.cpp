// The character parts: sending characters with and without waiting in both
// modes, the started flag of a waiting send kept across a savegame, waiting
// for and stopping a character, the change of the current character (lost
// while input is blocked), a cutscene skip through both, the direction only
// while standing, the order of the follow fields, outfit changes keeping the
// old animations loaded, placing, the fade and the refusal to unload a
// character on the shown scene.
#include "data/current_language.h"
#include "game/action_test_game.h"
#include "scene/text.h"
#include "support/data/test_game.h"

#include <algorithm>

namespace
{

// Each Frame moves the game clock on by this many milliseconds.
constexpr int FRAME_MS = 20;

// Each test starts with a shown scene whose way system covers 800 by 600 and with the hero
// standing at (100, 100) as the current character. Parts with an empty character link act on that
// current character.
class CharacterParts : public ActionTest
{
protected:
  CharacterParts()
  {
    scene = game.Scene();
    TBrindlemarObject ways = game.Create(eWaySystems, "ways");
    ways.SetPointList(WaySystemBorder, {{0, 0}, {800, 0}, {800, 600}, {0, 600}}, eSetIfChanged);
    scene.SetLink(SceneWaySystem, ways, false);
    // The unload test relies on this being the scene shown when the run starts.
    game.Control().GetScene().ShowScene(scene, false);
    hero = AddCharacter("hero", {100, 100});
    // Without a current character, the parts that fall back to it when their link is empty would
    // have nothing to act on.
    game.Control().SetCurrentCharacter(*hero, false, TBrindlemarObject());
  }

  // A character of the game control standing in the scene (the shown one by
  // default), with an outfit of its own.
  TGCharacter* AddCharacter(const std::string& name, const TPoint& at, TBrindlemarObject in = {})
  {
    // An invalid object means no scene was given, so the character goes into the shown scene.
    if (in.IsInvalid())
      in = scene;
    TBrindlemarObject row = game.Create(eCharacters, name, game.GameObject(), GameCharacters);
    TBrindlemarObject outfit = game.Create(eOutfits, name + " outfit", row, CharacterOutfits);
    // The speed of 350 lets the setters test check that a speed part changed only the hero's
    // outfit.
    outfit.SetInt(OutfitSpeed, 350, eSetIfChangedQuietly);
    row.SetLink(CharacterOutfit, outfit, false);
    // Characters start active, so the test of the show/hide part can see it become false.
    row.SetBool(CharacterActive, true, eSetIfChangedQuietly);
    TGCharacter* character = new THCharacter(row, in);
    character->Initialize();
    character->PlaceInScene(in, at, 270);
    // The game control's list gets the new character; the fixture keeps only the raw pointer it
    // returns.
    game.Control().GetCharacters().push_back(character);
    return character;
  }

  // One part of the action with its command; the caller sets its fields.
  TBrindlemarObject Part(const TBrindlemarObject& action, int command)
  {
    // AddParts appends, so the part just added is the last entry of the action's part list, and
    // that list has at least one entry here.
    AddParts(action, {TPartSpec(command)});
    TBrindlemarObjectList parts;
    action.GetLinkList(ActionPartList, 0, parts);
    return parts[parts.size() - 1];
  }
  // Starts the action and runs its parts once, in normal mode or skipped
  // with the context.
  TGAction* Run(const TBrindlemarObject& action, TSkipContext* context = nullptr)
  {
    TGAction* entry = StartAction(action);
    // A skip context switches to skip mode and receives what the skipped parts record; without one
    // the parts run normally.
    entry->ExecuteActionParts(context != nullptr ? ACTION_RUN_SKIP : ACTION_RUN_NORMAL, context);
    return entry;
  }
  // One frame: the characters walk a step, then the actions run.
  void Frame()
  {
    // The order is clock, walk steps, then actions, so a part waiting for a walk sees the
    // character standing in the same frame that it arrives.
    game.Clock().Advance(FRAME_MS);
    for (TGCharacter* character : game.Control().GetCharacters())
      character->WalkStep();
    StepRunningActions();
  }
  // The tests use this to see whether a run has reached the Mark part with that name.
  bool IsRunning(const std::string& name) const
  {
    const std::vector<std::string> names = Running();
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  TBrindlemarObject scene;
  TGCharacter* hero = nullptr;
};

TEST_F(CharacterParts, SendingPartsWalkAndWaitOnlyWhenAsked)
{
  // The door sits at (300, 100), the same spot the position parts aim for, so every case must end
  // there.
  const TBrindlemarObject door = game.Object("door", {300, 100});
  // The position parts go to (int A, int B) and wait with int C; the
  // object parts go to the object of link B and wait with int A.
  struct TCase
  {
    int command;
    int intA;
    int intC;
    bool waits;
  } cases[] = {
      {eCmdSendCharacterToPosition, 300, 1, true},    {eCmdSendCharacterToPositionLegacy, 300, 0, false},
      {eCmdSendCharacterToObject, 1, 0, true},        {eCmdSendCharacterToObjectLegacy, 0, 0, false},
      {eCmdSendCharacterToObjectAndWait, 0, 0, true},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.command);
    // The hero is moved back to the start so each case walks the same path.
    hero->PlaceInScene(scene, {100, 100}, 270);
    TBrindlemarObject action = Action("send");
    TBrindlemarObject part = Part(action, c.command);
    part.SetInt(ActionPartIntA, c.intA, eSetIfChanged);
    part.SetInt(ActionPartIntB, 100, eSetIfChanged);
    part.SetInt(ActionPartIntC, c.intC, eSetIfChanged);
    // Link B is set in every case so the object parts find the door.
    part.SetLink(ActionPartLinkB, door, false);
    AddParts(action, {Mark("arrived")});

    TGAction* entry = Run(action);
    EXPECT_TRUE(hero->IsWalking());
    EXPECT_EQ(entry->GetBool(ActiveActionPartStarted), c.waits);
    // A part that does not wait lets the run go on at once, so the mark is reached in the same
    // run.
    EXPECT_EQ(IsRunning("arrived"), !c.waits) << "the run goes on at once without a wait";
    int frames = 0;
    // The 1000-frame limit stops the loop if the character never arrives.
    while (hero->IsWalking() && frames++ < 1000)
    {
      // While the hero walks, a waiting run stays on part 0; one that does not wait is already
      // past the send part and the mark, at index 2.
      EXPECT_EQ(entry->GetInt(ActiveActionPartIndex), c.waits ? 0 : 2);
      Frame();
    }
    EXPECT_EQ(hero->GetPosition(), (TPoint{300, 100}));
    EXPECT_TRUE(IsRunning("arrived")) << "the frame the character stands the run goes on";
    EXPECT_FALSE(entry->GetBool(ActiveActionPartStarted));
    // Clearing the running actions lets the next case start without the previous run.
    ClearRunningActions();
  }
}

TEST_F(CharacterParts, SkippedSendingPartsPutTheCharacterAtTheGoalAndGoOn)
{
  const TBrindlemarObject door = game.Object("door", {300, 200});
  // In skip mode both the position part with int C 1 and the and-wait part put the hero straight
  // at the goal.
  for (int command : {int(eCmdSendCharacterToPosition), int(eCmdSendCharacterToObjectAndWait)})
  {
    SCOPED_TRACE(command);
    hero->PlaceInScene(scene, {100, 100}, 270);
    TBrindlemarObject action = Action("skipped");
    TBrindlemarObject part = Part(action, command);
    part.SetInt(ActionPartIntA, 300, eSetIfChanged);
    part.SetInt(ActionPartIntB, 200, eSetIfChanged);
    part.SetInt(ActionPartIntC, 1, eSetIfChanged);
    part.SetLink(ActionPartLinkB, door, false);
    // The wait-for-character part after the send must not hold the skipped run, because the hero
    // is already standing.
    AddParts(action, {{eCmdWaitForCharacter}, Mark("went on")});
    TSkipContext context;
    TGAction* entry = Run(action, &context);

    EXPECT_FALSE(hero->IsWalking());
    EXPECT_EQ(hero->GetPosition(), (TPoint{300, 200}));
    EXPECT_FALSE(entry->GetBool(ActiveActionPartStarted));
    EXPECT_TRUE(entry->IsFinished());
    EXPECT_TRUE(IsRunning("went on"));
    ClearRunningActions();
  }
}

TEST_F(CharacterParts, AWaitingSendLoadedFromASavegameOnlyWaitsForTheWalk)
{
  TBrindlemarObject action = Action("walk");
  TBrindlemarObject part = Part(action, eCmdSendCharacterToPosition);
  part.SetInt(ActionPartIntA, 300, eSetIfChanged);
  part.SetInt(ActionPartIntB, 100, eSetIfChanged);
  part.SetInt(ActionPartIntC, 1, eSetIfChanged);
  AddParts(action, {Mark("arrived")});
  TGAction* entry = Run(action);
  // This first run shows that the part sets the started flag when it waits; the test then rebuilds
  // that state as a savegame would.
  ASSERT_TRUE(entry->GetBool(ActiveActionPartStarted));
  ClearRunningActions();

  // The loaded game: the started row of the action, its character walking
  // elsewhere (the walk of the savegame's field 513), then standing there.
  TBrindlemarObject saved;
  // A savegame row for the action that has started part 0 is the state a waiting send leaves
  // behind.
  game.Game().CreateSaveGameObject(saved, eActiveActions, action);
  saved.SetInt(ActiveActionPartIndex, 0, eSetIfChangedQuietly);
  saved.SetBool(ActiveActionPartStarted, true, eSetIfChangedQuietly);
  hero->PlaceInScene(scene, {100, 400}, 270);
  hero->SetPoint(CharacterDestination, {100, 500}, eSetIfChanged);
  LoadRunningActions();
  StepRunningActions();
  // The destination stays (100, 500): the loaded part does not send the hero to (300, 100) again
  // but waits for the walk already under way.
  EXPECT_EQ(hero->GetPoint(CharacterDestination), (TPoint{100, 500})) << "not sent again";
  EXPECT_FALSE(IsRunning("arrived")) << "it waits for the walk";
  while (hero->IsWalking())
    Frame();
  EXPECT_EQ(hero->GetPosition(), (TPoint{100, 500}));
  EXPECT_TRUE(IsRunning("arrived"));
}

TEST_F(CharacterParts, WaitForCharacterWaitsUntilAnotherActionStopsIt)
{
  TGCharacter* guard = AddCharacter("guard", {400, 300});
  // Giving the guard a destination starts its walk; the hero is not involved.
  guard->SetPoint(CharacterDestination, {700, 300}, eSetIfChanged);
  ASSERT_TRUE(guard->IsWalking());
  TBrindlemarObject waiting = Action("waiting");
  Part(waiting, eCmdWaitForCharacter).SetLink(ActionPartLinkA, *guard, false);
  AddParts(waiting, {Mark("guard stands")});
  Run(waiting);
  EXPECT_FALSE(IsRunning("guard stands"));

  TBrindlemarObject stop = Action("stop");
  Part(stop, eCmdStopCharacter).SetLink(ActionPartLinkA, *guard, false);
  // A frame before the stop part has run leaves the guard walking, so the wait must still hold.
  Frame();
  EXPECT_FALSE(IsRunning("guard stands"));
  Run(stop);
  EXPECT_FALSE(guard->IsWalking());
  // Stopping sets the destination to the current position, which ends the walk.
  EXPECT_EQ(guard->GetPoint(CharacterDestination), guard->GetPosition());
  // The waiting action only moves on when it is stepped again after the stop.
  StepRunningActions();
  EXPECT_TRUE(IsRunning("guard stands"));
  EXPECT_FALSE(hero->IsWalking()) << "the current character was not touched";
}

TEST_F(CharacterParts, ChangeCharacterIsLostWhileInputIsBlocked)
{
  TBrindlemarObject cellar = game.Create(eScenes, "cellar", game.GameObject(), GameScenes);
  TGCharacter* guard = AddCharacter("guard", {50, 50}, cellar);
  const TBrindlemarObject language = game.Create(eLanguages, "English", game.GameObject(), GameLanguages);
  // Texts are looked up in the current language, so one has to be set before the text row is
  // built.
  SetCurrentLanguage(language);

  // A running blocking text.
  const TBrindlemarObject text = game.Create(eTexts, "text");
  TBrindlemarObjectList languages;
  text.GetLinkList(TextLanguageList, 0, languages);
  // Every language entry of the text gets the same string.
  for (TBrindlemarObject& entry : languages)
    entry.SetString(TextLanguageText, "Wait!", eSetIfChangedQuietly);
  TBrindlemarObject row;
  game.Game().CreateSaveGameObject(row, eActiveTexts, text);
  // While a blocking text is shown, input is not free.
  game.Control().SetBlockingText(new THText(row, text, nullptr, {}, 0, {}, {0, 0}, false, false));
  ASSERT_FALSE(game.Control().IsInputFree());

  TBrindlemarObject action = Action("switch");
  Part(action, eCmdChangeCharacter).SetLink(ActionPartLinkA, *guard, false);
  AddParts(action, {Mark("went on")});
  TGAction* entry = Run(action);
  EXPECT_EQ(game.Control().GetCurrentCharacter(), hero);
  // A change of character during blocked input is dropped: the part neither waits nor repeats, and
  // the run goes on.
  EXPECT_TRUE(entry->IsFinished()) << "neither waits nor repeats";
  EXPECT_TRUE(IsRunning("went on"));

  game.Control().EndCurrentText();
  Frame();
  // Freeing input afterwards does not bring back the dropped change.
  EXPECT_EQ(game.Control().GetCurrentCharacter(), hero) << "lost, not delayed";

  // Input free: the guard becomes current and its scene is shown.
  ClearRunningActions();
  // With input free the same action switches to the guard, records it in the game object, and
  // shows the guard's scene.
  Run(action);
  EXPECT_EQ(game.Control().GetCurrentCharacter(), guard);
  EXPECT_EQ(game.GameObject().GetLink(GameCurrentCharacter), *guard);
  EXPECT_EQ(TBrindlemarObject(game.Control().GetScene()), cellar);
  // This undoes the SetCurrentLanguage call above so that later tests do not see the language.
  ResetCurrentLanguage();
}

TEST_F(CharacterParts, SkippedChangeCharacterOnlyRecordsTheCharacterAndItsScene)
{
  TBrindlemarObject cellar = game.Create(eScenes, "cellar", game.GameObject(), GameScenes);
  TGCharacter* guard = AddCharacter("guard", {50, 50}, cellar);
  TBrindlemarObject action = Action("switch");
  Part(action, eCmdChangeCharacter).SetLink(ActionPartLinkA, *guard, false);
  TSkipContext context;
  // In skip mode the change is only written to the context; the game control keeps the hero and
  // the shown scene.
  Run(action, &context);
  EXPECT_EQ(context.character, *guard);
  EXPECT_EQ(context.scene, cellar);
  EXPECT_EQ(game.Control().GetCurrentCharacter(), hero);
  EXPECT_EQ(TBrindlemarObject(game.Control().GetScene()), scene);
}

TEST_F(CharacterParts, ASkippedCutsceneEndsWithTheWalkDoneAndTheNewCharacterCurrent)
{
  TBrindlemarObject cellar = game.Create(eScenes, "cellar", game.GameObject(), GameScenes);
  TGCharacter* guard = AddCharacter("guard", {50, 50}, cellar);
  // The cutscene part with int 0 opens the cutscene, and the one with int 1 appended below closes
  // it after the walk and the change of character.
  TBrindlemarObject intro = Action("intro", {{eCmdCutscene, 0}});
  TBrindlemarObject walk = Part(intro, eCmdSendCharacterToPosition);
  walk.SetInt(ActionPartIntA, 600, eSetIfChanged);
  walk.SetInt(ActionPartIntB, 300, eSetIfChanged);
  walk.SetInt(ActionPartIntC, 1, eSetIfChanged);
  AddParts(intro, {{eCmdChangeCharacter, 0, 0, *guard}, {eCmdCutscene, 1}, Mark("after")});
  StartAction(intro);
  // One step starts the walk, so the skip has a walk in progress to finish.
  StepRunningActions();
  ASSERT_TRUE(hero->IsWalking());

  // Skipping finishes the walk at its goal and applies the recorded change of character together
  // with its scene.
  SkipCutscene();
  EXPECT_FALSE(hero->IsWalking());
  EXPECT_EQ(hero->GetPosition(), (TPoint{600, 300}));
  EXPECT_EQ(game.Control().GetCurrentCharacter(), guard);
  EXPECT_EQ(TBrindlemarObject(game.Control().GetScene()), cellar);
  EXPECT_FALSE(IsRunning("after")) << "the parts after the cutscene run in the next frame";
  // The parts after the end of the cutscene only run on the next step.
  StepRunningActions();
  EXPECT_TRUE(IsRunning("after"));
}

TEST_F(CharacterParts, DirectionChangesOnlyWhileStanding)
{
  TBrindlemarObject action = Action("turn");
  AddParts(action, {{eCmdSetCharacterDirection, 90}});
  Run(action);
  EXPECT_EQ(hero->GetInt(CharacterDirection), 90);

  ClearRunningActions();
  hero->SetPoint(CharacterDestination, {500, 100}, eSetIfChanged);
  ASSERT_TRUE(hero->IsWalking());
  const int walking = hero->GetInt(CharacterDirection);
  // The action now holds both direction parts, 90 and then 180; while the hero walks, neither of
  // them changes its direction.
  AddParts(action, {{eCmdSetCharacterDirection, 180}});
  Run(action);
  EXPECT_EQ(hero->GetInt(CharacterDirection), walking);
  EXPECT_TRUE(hero->IsWalking());
}

TEST_F(CharacterParts, FollowWritesDistanceAndArrivalActionBeforeTheTarget)
{
  TGCharacter* dog = AddCharacter("dog", {400, 100});
  const TBrindlemarObject arrival = Action("arrival");
  struct TCase
  {
    int intA;
    TGCharacter* follower;
    TGCharacter* followed;
  } cases[] = {{1, hero, dog}, {0, dog, hero}};
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.intA);
    // Both characters are reset so that each case starts with nobody following and the follow
    // fields cleared.
    hero->SetFollowed(nullptr);
    dog->SetFollowed(nullptr);
    for (TGCharacter* character : {hero, dog})
    {
      character->ClearLink(CharacterFollowTarget, false);
      character->SetInt(CharacterFollowDistance, -1, eSetIfChangedQuietly);
      character->ClearLink(CharacterArrivalAction, false);
    }
    TRecordingListener listener;
    int distanceSeen = 0;
    TBrindlemarObject actionSeen;
    // The listener reads the distance and the arrival action at the moment the follow target
    // notifies, so both must already be written by then.
    listener.action = [&](int fieldId)
    {
      if (fieldId != CharacterFollowTarget)
        return;
      distanceSeen = c.follower->GetInt(CharacterFollowDistance);
      actionSeen = c.follower->GetLink(CharacterArrivalAction);
    };
    c.follower->AddEventHandler(&listener, 1);

    TBrindlemarObject action = Action("follow");
    TBrindlemarObject part = Part(action, eCmdFollowCharacter);
    part.SetLink(ActionPartLinkA, *dog, false);
    part.SetLink(ActionPartLinkB, arrival, false);
    part.SetInt(ActionPartIntA, c.intA, eSetIfChanged);
    part.SetInt(ActionPartIntB, 150, eSetIfChanged);
    Run(action);
    // The handler is removed before the stack-local listener goes out of scope.
    c.follower->RemoveEventHandler(&listener);

    EXPECT_EQ(c.follower->GetLink(CharacterFollowTarget), *c.followed);
    EXPECT_EQ(c.follower->GetFollowed(), c.followed);
    EXPECT_EQ(c.followed->GetFollowed(), nullptr);
    EXPECT_EQ(distanceSeen, 150);
    EXPECT_EQ(actionSeen, arrival);
    ClearRunningActions();
  }

  // STOP_FOLLOWING on the dog: it follows nobody.
  TBrindlemarObject stop = Action("stop");
  Part(stop, eCmdStopFollowing).SetLink(ActionPartLinkA, *dog, false);
  Run(stop);
  EXPECT_TRUE(dog->GetLink(CharacterFollowTarget).IsInvalid());
  EXPECT_EQ(dog->GetFollowed(), nullptr);
}

TEST_F(CharacterParts, ACharacterIsNotMadeToFollowItself)
{
  const TBrindlemarObject arrival = Action("arrival");
  TBrindlemarObject action = Action("follow");
  // Int A 1 makes the current character follow link A, which falls back to the current character,
  // so the part would make the hero follow itself.
  TBrindlemarObject part = Part(action, eCmdFollowCharacter); // link A empty: the current character
  part.SetLink(ActionPartLinkB, arrival, false);
  part.SetInt(ActionPartIntA, 1, eSetIfChanged);
  Run(action);
  EXPECT_TRUE(hero->GetLink(CharacterFollowTarget).IsInvalid());
  EXPECT_EQ(hero->GetFollowed(), nullptr);
  EXPECT_TRUE(log.HasSubstring("cannot follow itself"));
  // With no follow set, updating the following must not start the arrival action.
  hero->UpdateFollowing();
  EXPECT_FALSE(IsRunning("arrival"));
}

TEST_F(CharacterParts, OutfitChangeKeepsTheOldAnimationsLoadedOnlyWhenAsked)
{
  TBrindlemarObject coat = game.Create(eOutfits, "coat", *hero, CharacterOutfits);
  TBrindlemarObject cloak = game.Create(eOutfits, "cloak", *hero, CharacterOutfits);
  struct TCase
  {
    TBrindlemarObject outfit;
    int intA;
    bool unloadDuringSwitch;
  } cases[] = {{coat, 1, false}, {cloak, 0, true}};
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.intA);
    TRecordingListener listener;
    // Starting from the opposite of the expected value makes the check fail if the outfit field
    // never notifies.
    bool unloadSeen = !c.unloadDuringSwitch;
    listener.action = [&](int fieldId)
    {
      if (fieldId == CharacterOutfit)
        unloadSeen = hero->GetUnloadOnOutfitSwitch();
    };
    hero->AddEventHandler(&listener, 1);
    TBrindlemarObject action = Action("dress");
    AddParts(action, {{eCmdChangeOutfit, c.intA, 0, c.outfit}});
    Run(action);
    hero->RemoveEventHandler(&listener);

    EXPECT_EQ(hero->GetLink(CharacterOutfit), c.outfit);
    EXPECT_EQ(hero->GetOutfit(), c.outfit) << "the character switched";
    EXPECT_EQ(unloadSeen, c.unloadDuringSwitch);
    // Once the switch is done the flag is set again, whatever int A was.
    EXPECT_TRUE(hero->GetUnloadOnOutfitSwitch()) << "back to its default";
    ClearRunningActions();
  }

  // An outfit that no character owns changes nothing.
  TBrindlemarObject stray = game.Create(eOutfits, "stray");
  TBrindlemarObject action = Action("stray");
  AddParts(action, {{eCmdChangeOutfit, 0, 0, stray}});
  Run(action);
  EXPECT_EQ(hero->GetLink(CharacterOutfit), cloak);
  EXPECT_TRUE(log.HasSubstring("names no outfit of a character"));
}

TEST_F(CharacterParts, PlacingAtAnObjectTakesItsDirectionForMinusOneAndAPositionMovesScenes)
{
  TBrindlemarObject door = game.Object("door", {250, 120});
  door.SetInt(ObjectCharacterDirection, 180, eSetIfChanged);
  // Direction -1 takes the object's character direction (180); any other value is used as given,
  // here 0.
  for (int direction : {-1, 0})
  {
    TBrindlemarObject action = Action("place");
    TBrindlemarObject part = Part(action, eCmdPlaceCharacterAtObject);
    part.SetLink(ActionPartLinkB, door, false);
    part.SetInt(ActionPartIntA, direction, eSetIfChanged);
    Run(action);
    EXPECT_EQ(hero->GetPosition(), (TPoint{250, 120}));
    EXPECT_EQ(hero->GetInt(CharacterDirection), direction == -1 ? 180 : 0);
    ClearRunningActions();
  }

  TBrindlemarObject cellar = game.Create(eScenes, "cellar", game.GameObject(), GameScenes);
  TBrindlemarObject action = Action("position");
  TBrindlemarObject part = Part(action, eCmdSetCharacterPosition);
  // Link B names a scene, so the hero moves into the cellar at (30, 40) given by the ints.
  part.SetLink(ActionPartLinkB, cellar, false);
  part.SetInt(ActionPartIntA, 30, eSetIfChanged);
  part.SetInt(ActionPartIntB, 40, eSetIfChanged);
  Run(action);
  EXPECT_EQ(hero->GetLink(CharacterCurrentScene), cellar);
  EXPECT_EQ(hero->GetPosition(), (TPoint{30, 40}));
}

TEST_F(CharacterParts, SettersWriteTheCharacterOfTheirLink)
{
  TGCharacter* guard = AddCharacter("guard", {400, 100});
  const TBrindlemarObject font = game.Create(eFonts, "big", game.GameObject(), GameFonts);
  const TBrindlemarObject comments = game.Create(eCommentSets, "grumpy", *guard, CharacterCommentSets);

  TBrindlemarObject action = Action("setters");
  // With link B empty the font goes to the current character, the hero.
  Part(action, eCmdSetCharacterFont).SetLink(ActionPartLinkA, font, false); // link B empty: the hero
  TBrindlemarObject guardFont = Part(action, eCmdSetCharacterFont);
  guardFont.SetLink(ActionPartLinkA, font, false);
  guardFont.SetLink(ActionPartLinkB, *guard, false);
  // A comment-set part with no set leaves the guard's set alone; it is given just before the run,
  // so the part would have to clear it to fail the check.
  Part(action, eCmdSetCharacterCommentSet).SetLink(ActionPartLinkB, *guard, false); // no set: nothing
  // Int A 1 hides the guard, making it inactive and invisible; the speed of 90 goes only to the
  // hero's outfit; animation index 2 ends up in the guard's animation variant field.
  AddParts(action, {{eCmdShowHideCharacter, 1, 0, *guard},
                    {eCmdSetCharacterSpeed, 90},
                    {eCmdSetCharacterAnimationIndex, 2, 0, *guard}});
  Part(action, eCmdSetStepSound).SetPath(ActionPartPath, wxFileName("steps/gravel.wav"), eSetIfChanged);
  guard->SetLink(CharacterCommentSet, comments, false);
  Run(action);

  EXPECT_EQ(hero->GetLink(CharacterTextFont), font);
  EXPECT_EQ(guard->GetLink(CharacterTextFont), font);
  EXPECT_EQ(guard->GetLink(CharacterCommentSet), comments);
  EXPECT_FALSE(guard->GetBool(CharacterActive));
  EXPECT_FALSE(guard->IsVisible());
  EXPECT_TRUE(hero->GetBool(CharacterActive));
  EXPECT_EQ(hero->GetOutfit().GetInt(OutfitSpeed), 90);
  EXPECT_EQ(guard->GetOutfit().GetInt(OutfitSpeed), 350);
  EXPECT_EQ(guard->GetInt(CharacterAnimationVariant), 2);
  EXPECT_EQ(hero->GetStepSound().GetFullPath(), wxFileName("steps/gravel.wav").GetFullPath());

  // Any int A but 1 shows the character again.
  ClearRunningActions();
  TBrindlemarObject show = Action("show");
  // Int A 2 shows the guard again.
  AddParts(show, {{eCmdShowHideCharacter, 2, 0, *guard}});
  Run(show);
  EXPECT_TRUE(guard->GetBool(CharacterActive));
}

TEST_F(CharacterParts, VisibilityFadeHasItsTimeInPlaceWhenTheTargetNotifies)
{
  TBrindlemarObject level = game.Create(eValues, "level", scene, SceneValues);
  level.SetInt(ValueInt, 30, eSetIfChanged);
  TRecordingListener listener;
  int fadeTimeSeen = -1;
  listener.action = [&](int fieldId)
  {
    if (fieldId == CharacterTargetVisibility)
      fadeTimeSeen = hero->GetInt(CharacterFadeTime);
  };
  hero->AddEventHandler(&listener, 1);
  TBrindlemarObject action = Action("fade");
  TBrindlemarObject part = Part(action, eCmdSetCharacterVisibility);
  part.SetLink(ActionPartLinkB, level, false);
  // A value row in link B takes priority over int A, so the target visibility becomes 30, not 80;
  // int B gives the fade time.
  part.SetInt(ActionPartIntA, 80, eSetIfChanged); // the value row wins
  part.SetInt(ActionPartIntB, 400, eSetIfChanged);
  Run(action);
  hero->RemoveEventHandler(&listener);

  EXPECT_EQ(hero->GetInt(CharacterTargetVisibility), 30);
  EXPECT_EQ(fadeTimeSeen, 400);
  // Only the target visibility notifies; the fade time is already in place when it does.
  ASSERT_EQ(listener.calls.size(), 1u) << "the fade time is written quietly";
}

TEST_F(CharacterParts, PreloadAndUnloadAreRefusedForACharacterOnTheShownScene)
{
  // The refusal is only logged while action tracing is on.
  TraceFlags() = TRACE_ACTIONS;
  TBrindlemarObject action = Action("unload");
  AddParts(action, {{eCmdPreloadUnloadCharacter, 1, 0, *hero}});
  Run(action);
  EXPECT_TRUE(log.Has("'Preload/Unload character' action part of action 'unload' (data id: " +
                      std::to_string(action.GetObjectId()) +
                      ") was not executed because character 'hero' (id: " +
                      std::to_string(hero->GetObjectId()) + ") is on current scene."));

  log.Clear();
  TBrindlemarObject cellar = game.Create(eScenes, "cellar", game.GameObject(), GameScenes);
  TGCharacter* guard = AddCharacter("guard", {50, 50}, cellar);
  // The guard stands in a scene that is not shown, so neither a preload (0) nor an unload (1) is
  // refused.
  for (int intA : {0, 1})
  {
    TBrindlemarObject other = Action("other");
    AddParts(other, {{eCmdPreloadUnloadCharacter, intA, 0, *guard}});
    Run(other);
    ClearRunningActions();
  }
  EXPECT_FALSE(log.HasSubstring("is on current scene"));
}

} // namespace
