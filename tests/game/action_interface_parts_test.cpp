// The interface, input and animation parts: panels shown, hidden and faded
// by class, a panel exchanged for the character's panels of its class, the
// active command's look, the cursor choice, the saved object, the input
// switches, and animations started with and without a wait, stopped in
// skip mode, preloaded, limited and moved.
#include "app/cursor_control.h"
#include "game/action_test_game.h"
#include "game/g_animation.h"
#include "scene/interface.h"
#include "scene/m_button.h"
#include "support/data/test_game.h"

#include <algorithm>

namespace
{

// Fixture for the interface, cursor and animation parts. The helpers build interface classes,
// panels, characters and animations as game rows. Start shows the scene and makes a character
// current. Run executes an action's parts once, and Ran looks for a marker among the running
// actions.
class InterfaceParts : public ActionTest
{
protected:
  // Running animations are cleared at teardown, so an animation a test started, including one with
  // zero loops that would keep going, does not stay registered after the test.
  ~InterfaceParts() override { ClearRunningAnimations(); }

  // Creates an interface-class row under the game object and also stores its name in
  // InterfaceClassName. That stored name is the one the warning checks quote, for example
  // 'Inventory'.
  TBrindlemarObject Class(const std::string& name)
  {
    TBrindlemarObject row = game.Create(eInterfaceClasses, name, game.GameObject(), GameInterfaceClasses);
    row.SetString(InterfaceClassName, wxString::FromUTF8(name), eSetIfChanged);
    return row;
  }
  // An interface of the game in the class (none: without a class).
  TBrindlemarObject Panel(const std::string& name, const TBrindlemarObject& interfaceClass)
  {
    TBrindlemarObject row = game.Create(eInterfaces, name, game.GameObject(), GameInterfaces);
    // Callers pass `{}` for a panel without a class; the link is then cleared. SetInterface with
    // an empty link later removes exactly such panels.
    if (interfaceClass.IsInvalid())
      row.ClearLink(InterfaceClassLink, false);
    else
      row.SetLink(InterfaceClassLink, interfaceClass, false);
    return row;
  }
  // A character of the shown scene with the panels, made current after the
  // game's panels were created. Owned by the game control.
  TGCharacter* Character(const std::string& name, const std::vector<TBrindlemarObject>& panels)
  {
    TBrindlemarObject row = game.Create(eCharacters, name, game.GameObject(), GameCharacters);
    TBrindlemarObjectList list;
    for (const TBrindlemarObject& panel : panels)
      list.Add(panel);
    // The panel list is written before the character object is built from the row. Later tests
    // write it again with true on a live character to check the update path.
    row.SetLinkList(CharacterInterfaces, list, false);
    auto* character = new THCharacter(row, game.Scene());
    // The character is pushed into the control's character list before Initialize, so it is
    // already among the game's characters when it sets itself up.
    game.Control().GetCharacters().push_back(character);
    character->Initialize();
    character->PlaceInScene(game.Scene(), {100, 100}, 270);
    return character;
  }
  // Order matters: the scene is shown, then the game's interfaces are created and each character's
  // panel list refreshed, and only then is `current` switched to. The Character helper's comment
  // relies on that order.
  void Start(TGCharacter* current)
  {
    TGameControl& control = game.Control();
    control.GetScene().ShowScene(game.Scene(), false);
    control.CreateInterfaces();
    control.RefreshCharacterInterfaces();
    control.SetCurrentCharacter(*current, false, game.Scene());
  }
  // Converts panels to their UTF-8 names in list order, so a test can compare the displayed order
  // with one vector literal.
  static std::vector<std::string> Names(const std::vector<THInterface*>& panels)
  {
    std::vector<std::string> names;
    for (const THInterface* panel : panels)
      names.push_back(panel->GetName().utf8_string());
    return names;
  }

  // An animation of the object with one-frame pictures that do not exist
  // (playback needs only their count and times).
  TBrindlemarObject Animation(const TBrindlemarObject& owner, const std::string& name, int frames, int loops)
  {
    // Each frame gets its own file name, name plus index, so a sprite list of `frames` entries
    // results. With a frame time of 100, Animation(lamp, "flicker", 2, 1) plays frames at 0 and
    // 100 and ends after 200.
    TBrindlemarObject row = game.Create(eAnimations, name, owner, ObjectAnimations);
    TSpriteList sprites;
    for (int i = 0; i < frames; ++i)
      sprites.push_back(TSprite(wxFileName("/nonexistent/" + name + std::to_string(i) + ".png")));
    row.SetSpriteList(AnimationSprites, sprites, eSetIfChangedQuietly);
    row.SetInt(AnimationFrameTime, 100, eSetIfChangedQuietly);
    row.SetInt(AnimationLoops, loops, eSetIfChangedQuietly);
    return row;
  }
  TBrindlemarObject ActiveEntry(const TBrindlemarObject& animation)
  {
    // Stays invalid when the game has no active-animation row for the animation. The checks on a
    // stopped or never-started animation rely on that.
    TBrindlemarObject entry;
    game.Game().GetActiveObject(entry, eActiveAnimations, animation);
    return entry;
  }

  TGAction* Run(const TBrindlemarObject& action, uint8_t mode = ACTION_RUN_NORMAL)
  {
    TGAction* entry = StartAction(action);
    // A skip context is made only for a non-normal mode and lives only for this call. A skipped
    // run therefore cannot be inspected for what the context recorded; SceneParts passes its own
    // context for that.
    TSkipContext context;
    entry->ExecuteActionParts(mode, mode == ACTION_RUN_NORMAL ? nullptr : &context);
    return entry;
  }
  bool Ran(const std::string& marker) const
  {
    // Running() gives the names of the running actions. A marker part's action name appearing
    // there shows the parts after a wait were reached.
    const std::vector<std::string> names = Running();
    return std::find(names.begin(), names.end(), marker) != names.end();
  }
};

TEST_F(InterfaceParts, ShowHideInterfaceShowsHidesOrTogglesTheCurrentCharactersPanelOfTheClass)
{
  const TBrindlemarObject inventory = Class("Inventory");
  TBrindlemarObject bag = Panel("bag", inventory);
  // Cases as traced by the expectations: intA 0 shows, 1 hides, 2 toggles (shown to hidden, hidden
  // to shown). Two 2s toggle twice and end shown again, and 3 leaves a hidden panel hidden.
  struct TCase
  {
    bool shownBefore;
    std::vector<int> intAs;
    bool shownAfter;
  } cases[] = {
      {false, {0}, true}, {true, {1}, false},   {true, {2}, false},
      {false, {2}, true}, {true, {2, 2}, true}, {false, {3}, false},
  };
  // The game starts once. Each case only resets InterfaceShown, so the panel objects and the
  // current character carry over between cases.
  Start(Character("hero", {bag}));
  for (const TCase& c : cases)
  {
    bag.SetBool(InterfaceShown, c.shownBefore, eSetIfChanged);
    std::vector<TPartSpec> parts;
    for (int intA : c.intAs)
      parts.push_back({eCmdShowHideInterface, intA, 0, inventory});
    Run(Action("panel", parts));
    EXPECT_EQ(bag.GetBool(InterfaceShown), c.shownAfter) << c.shownBefore << " " << c.intAs.size();
    // Clears the finished action so the next case's Run starts from an empty running list.
    ClearRunningActions();
  }
}

TEST_F(InterfaceParts, AClassOnlyAnotherCharacterHasIsNotFoundAndWarnsUnderTheActionTrace)
{
  const TBrindlemarObject inventory = Class("Inventory");
  const TBrindlemarObject bag = Panel("bag", inventory);
  // The hero, who will be current, has no panels, and only the guard lists the bag. The class
  // lookup for the current character therefore fails, yet the bag still ends up shown.
  TGCharacter* hero = Character("hero", {});
  Character("guard", {bag});
  Start(hero);
  const TBrindlemarObject action = Action("open bag", {{eCmdShowHideInterface, 1, 0, inventory}});

  Run(action);
  EXPECT_TRUE(bag.GetBool(InterfaceShown));
  // Without trace flags the failed lookup logs nothing. Only the following run under TRACE_ACTIONS
  // must produce the warning.
  EXPECT_FALSE(log.Has("Could not find interface")) << "silent without the trace";

  ClearRunningActions();
  TraceFlags() = TRACE_ACTIONS;
  Run(action);
  EXPECT_TRUE(bag.GetBool(InterfaceShown));
  // The warning names the class, the part as SHOW_HIDE_INTERFACE, the action with its data id and
  // the current character with its id, in that order.
  EXPECT_TRUE(
      log.Has("Could not find interface with class 'Inventory' for action part SHOW_HIDE_INTERFACE in "
              "action 'open bag' (data id: " +
              std::to_string(action.GetObjectId()) +
              "). Current character is 'hero' (id: " + std::to_string(hero->GetObjectId()) + ")."));
}

TEST_F(InterfaceParts, FadeInterfaceFindsOnlyShownPanelsAndSetsTheDurationBeforeTheTarget)
{
  const TBrindlemarObject main = Class("MainInterface");
  const TBrindlemarObject inventory = Class("Inventory");
  TBrindlemarObject verbs = Panel("verbs", main);
  TBrindlemarObject bag = Panel("bag", inventory);
  Start(Character("hero", {verbs}));
  // Only verbs is shown, because the hero lists only verbs. The bag exists as a game interface but
  // is not among the shown panels.
  ASSERT_EQ(game.Control().GetShownInterfaces().size(), 1u);
  TraceFlags() = TRACE_ACTIONS;

  int durationSeen = -1;
  TRecordingListener listener;
  // Reads the duration at the moment the target notifies. A value of 300 here proves the duration
  // was written before the target, and quietly.
  listener.action = [&](int fieldId)
  {
    if (fieldId == InterfaceFadeTarget)
      durationSeen = verbs.GetInt(InterfaceFadeDuration);
  };
  verbs.AddEventHandler(&listener, 1);
  const int bagTarget = bag.GetInt(InterfaceFadeTarget);
  const TBrindlemarObject action =
      Action("dim", {{eCmdFadeInterface, 40, 300, main}, {eCmdFadeInterface, 10, 0, inventory}});
  Run(action);
  verbs.RemoveEventHandler(&listener);

  EXPECT_EQ(verbs.GetInt(InterfaceFadeTarget), 40);
  EXPECT_EQ(durationSeen, 300);
  EXPECT_EQ(listener.calls.size(), 1u) << "only the target notifies";
  // The data value 40 reaches the hero's interface object as 0.4, the intA read as a percentage:
  // 40 / 100 = 0.4.
  EXPECT_FLOAT_EQ(game.Control().GetCharacters()[0]->GetInterfaces()[0]->GetFadeTarget(), 0.4f);
  EXPECT_EQ(bag.GetInt(InterfaceFadeTarget), bagTarget) << "the bag is not shown";
  EXPECT_TRUE(
      log.Has("Could not find interface with class 'Inventory' for action part FADE_INTERFACE in action "
              "'dim' (data id: " +
              std::to_string(action.GetObjectId()) + "). "));
}

TEST_F(InterfaceParts, ACharactersPanelsGoByTheirIndexAndEqualIndicesKeepTheirOrder)
{
  // Panels without a class. Their indices are set below so that two of them tie.
  TBrindlemarObject a = Panel("a", {});
  TBrindlemarObject b = Panel("b", {});
  TBrindlemarObject c = Panel("c", {});
  TBrindlemarObject d = Panel("d", {});
  a.SetIndex(2);
  b.SetIndex(0);
  c.SetIndex(1);
  d.SetIndex(1);
  // The list order is a, d, b, c. Sorting by index gives b (0), then the tie at 1 in list order, d
  // before c, then a (2).
  TGCharacter* hero = Character("hero", {a, d, b, c});
  Start(hero);
  EXPECT_EQ(Names(hero->GetInterfaces()), (std::vector<std::string>{"b", "d", "c", "a"}));
}

TEST_F(InterfaceParts, SetInterfaceReplacesThePanelsOfItsClassAndKeepsTheLatersScrollPosition)
{
  const TBrindlemarObject main = Class("MainInterface");
  const TBrindlemarObject inventory = Class("Inventory");
  // Two inventory panels in the hero's list plus big bag, an inventory panel the hero lacks. Small
  // bag precedes pocket in the list, so pocket is the later one of the class.
  TBrindlemarObject small = Panel("small bag", inventory);
  TBrindlemarObject verbs = Panel("verbs", main);
  TBrindlemarObject pocket = Panel("pocket", inventory);
  TBrindlemarObject big = Panel("big bag", inventory);
  TBrindlemarObject loose = Panel("loose", {});
  TGCharacter* hero = Character("hero", {small, verbs, pocket, loose});
  TBrindlemarObjectList items;
  // Eight items, so the count on the new panel shows it was filled from the hero's items rather
  // than left empty.
  for (int i = 0; i < 8; ++i)
    items.Add(game.Create(eObjects, "item" + std::to_string(i), game.GameObject(), GameObjects));
  hero->SetLinkList(CharacterItems, items, false);
  Start(hero);
  // Different scroll positions on the two panels being replaced. The new panel takes the later
  // one's position, 5, not small bag's 3.
  small.SetInt(InterfaceScrollPosition, 3, eSetIfChanged);
  pocket.SetInt(InterfaceScrollPosition, 5, eSetIfChanged);

  // SetInterface removes both inventory panels and adds big bag. Verbs and loose have other
  // classes and stay.
  Run(Action("swap", {{eCmdSetInterface, 0, 0, big}}));
  // The new panel joins the end of the list; the panels go by their index.
  TBrindlemarObjectList listed;
  hero->GetLinkList(CharacterInterfaces, 0, listed);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[2], big);
  // The link list ends verbs, loose, big bag, yet the shown panels put big bag before loose
  // because they are ordered by index, not by list position.
  EXPECT_EQ(Names(hero->GetInterfaces()), (std::vector<std::string>{"verbs", "big bag", "loose"}));
  EXPECT_EQ(big.GetInt(InterfaceScrollPosition), 5);
  EXPECT_EQ(hero->GetInterfaces().at(1)->GetItemCount(), 8u) << "the new panel shows the hero's items";

  // An empty link removes the panels without a class.
  ClearRunningActions();
  // An empty part (no link) stands for the class-less case and removes only loose. Verbs and big
  // bag keep their classes and stay.
  Run(Action("tidy", {{eCmdSetInterface}}));
  EXPECT_EQ(Names(hero->GetInterfaces()), (std::vector<std::string>{"verbs", "big bag"}));
}

// A script or the console writes the panel list: a panel that joins the
// current character's panels shows his items at once; one that joins
// another character's panels waits until that character is current.
TEST_F(InterfaceParts, APanelThatJoinsTheCurrentCharactersPanelsShowsHisItems)
{
  const TBrindlemarObject inventory = Class("Inventory");
  TBrindlemarObject verbs = Panel("verbs", Class("MainInterface"));
  TBrindlemarObject bag = Panel("bag", inventory);
  TBrindlemarObject basket = Panel("basket", inventory);
  TGCharacter* hero = Character("hero", {verbs});
  TGCharacter* ada = Character("ada", {});
  TBrindlemarObjectList items;
  for (int i = 0; i < 3; ++i)
    items.Add(game.Create(eObjects, "item" + std::to_string(i), game.GameObject(), GameObjects));
  hero->SetLinkList(CharacterItems, items, false);
  Start(hero);

  TBrindlemarObjectList panels;
  panels.Add(verbs);
  panels.Add(bag);
  // Written with true on the current hero: the list is taken up at once, so bag appears after
  // verbs and already holds the hero's three items.
  hero->SetLinkList(CharacterInterfaces, panels, true);
  ASSERT_EQ(Names(hero->GetInterfaces()), (std::vector<std::string>{"verbs", "bag"}));
  EXPECT_EQ(hero->GetInterfaces().back()->GetItemCount(), 3u);

  TBrindlemarObjectList adasPanels;
  adasPanels.Add(basket);
  // Ada is not current, so her new basket panel exists but shows no items yet.
  ada->SetLinkList(CharacterInterfaces, adasPanels, true);
  EXPECT_EQ(ada->GetInterfaces().at(0)->GetItemCount(), 0u) << "the hero is the current character";
}

TEST_F(InterfaceParts, SetButtonActiveNeverShowsThePanelsActiveCommandInactive)
{
  // The second argument makes walk the command the assert below finds as the panel's active
  // command; look gets no such flag.
  const TBrindlemarObject walk = game.Command("walk", true);
  const TBrindlemarObject look = game.Command("look");
  TBrindlemarObject verbs = game.Interface();
  Start(Character("hero", {verbs}));
  ASSERT_EQ(verbs.GetLink(InterfaceActiveCommand), walk);
  // Finds the button the game control manages for a command row. looksActive compares picture
  // addresses, so it is true only when the button currently uses its own active picture.
  auto button = [&](const TBrindlemarObject& row)
  { return dynamic_cast<TMButton*>(game.Control().FindManagedObject(row)); };
  auto looksActive = [&](const TBrindlemarObject& row)
  { return button(row)->GetCurrentPicture() == &button(row)->GetActivePicture(); };
  ASSERT_NE(button(walk), nullptr);
  ASSERT_TRUE(looksActive(walk));
  ASSERT_FALSE(looksActive(look));

  // intA 1 makes look appear active even though it is not the active command.
  Run(Action("flash", {{eCmdSetButtonActive, 1, 0, look}}));
  EXPECT_TRUE(looksActive(look));
  ClearRunningActions();
  // intA 0 on both: look goes back to its normal picture, but walk keeps the active one because it
  // is the panel's active command.
  Run(Action("dim", {{eCmdSetButtonActive, 0, 0, look}, {eCmdSetButtonActive, 0, 0, walk}}));
  EXPECT_FALSE(looksActive(look));
  EXPECT_TRUE(looksActive(walk)) << "the active command stays active";
}

TEST_F(InterfaceParts, SetCursorChoosesTheGivenTheMenusOrTheActiveCommandsCursorAndKeepsTheLook)
{
  TCursorControl& cursors = *game.Control().GetCursorControl();
  TBrindlemarObject arrow = game.Create(eCursors, "arrow", game.GameObject(), GameCursors);
  TBrindlemarObject hand = game.Create(eCursors, "hand", game.GameObject(), GameCursors);
  // Both cursors are registered, and hand is bound to the use command, which is made the game's
  // active command. The empty-part case can then resolve to hand through the command.
  cursors.RegisterCursor(arrow);
  cursors.RegisterCursor(hand);
  const TBrindlemarObject use = game.Command("use");
  cursors.BindCommand(hand.GetObjectId(), use.GetObjectId());
  game.GameObject().SetLink(GameActiveCommand, use, false);
  game.Control().GetScene().ShowScene(game.Scene(), false);

  // The cursor starts as arrow with the first flag true. After the run it is hand and the flag is
  // still true: the given cursor replaces the image but keeps that state.
  cursors.SelectCursor(true, arrow.GetObjectId(), true);
  Run(Action("given", {{eCmdSetCursor, 0, 0, hand}}));
  EXPECT_EQ(cursors.GetCurrentCursorId(), hand.GetObjectId());
  EXPECT_TRUE(cursors.IsActive());

  // Now the flag is false. An empty part falls back to the active command's cursor, hand, and the
  // false state stays.
  cursors.SelectCursor(false, arrow.GetObjectId(), true);
  Run(Action("by command", {{eCmdSetCursor}}));
  EXPECT_EQ(cursors.GetCurrentCursorId(), hand.GetObjectId());
  EXPECT_FALSE(cursors.IsActive());

  // Once a menu scene with a menu cursor is shown, the empty part picks the menu's arrow instead
  // of the command's hand.
  TBrindlemarObject menu = game.ShowScene(true);
  menu.SetLink(SceneMenuCursor, arrow, false);
  Run(Action("in menu", {{eCmdSetCursor}}));
  EXPECT_EQ(cursors.GetCurrentCursorId(), arrow.GetObjectId());
}

TEST_F(InterfaceParts, ClearSavedObjectClearsTheFieldButTheCursorTargetKeepsItsSavedObject)
{
  const TBrindlemarObject door = game.Object("door");
  game.Control().GetScene().ShowScene(game.Scene(), false);
  TCursorTarget& target = game.Control().GetCursorTarget();
  TManagedObject* object = game.Control().FindManagedObject(door);
  ASSERT_NE(object, nullptr);
  // The door's managed object goes under the cursor, so SaveObjectUnderCursor has something to
  // store.
  target.SetObjectUnderCursor(object);
  // The game control looks the saved object up again when the field
  // notifies.
  TRecordingListener listener;
  // Stands in for the game control: on each GameSavedObject notification the cursor target
  // restores its saved object from the field.
  listener.action = [&](int fieldId)
  {
    if (fieldId == GameSavedObject)
      target.RestoreSavedObject();
  };
  TBrindlemarObject gameRow = game.GameObject();
  gameRow.AddEventHandler(&listener, 1);
  // Save then clear in one action. The field ends invalid, while the cursor target still returns
  // the door's object even after the restore triggered by the clear.
  Run(Action("remember", {{eCmdSaveObjectUnderCursor}, {eCmdClearSavedObject}}));
  gameRow.RemoveEventHandler(&listener);

  EXPECT_TRUE(gameRow.GetLink(GameSavedObject).IsInvalid());
  EXPECT_EQ(target.GetSavedObject(), object);
}

TEST_F(InterfaceParts, TheInputSwitchesAndTheActiveCommandAreSetByTheirParts)
{
  struct TCase
  {
    int command;
    int field;
    int intA;
    bool expected;
  } cases[] = {
      {eCmdDisableInteraction, GameInteractionDisabled, 1, true},
      {eCmdDisableInteraction, GameInteractionDisabled, 2, false},
      {eCmdHideInterfaces, GameInterfacesHidden, 1, true},
      {eCmdHideInterfaces, GameInterfacesHidden, 0, false},
  };
  TBrindlemarObject gameRow = game.GameObject();
  for (const TCase& c : cases)
  {
    // Starts from the opposite value, so a part that did nothing would fail the check.
    gameRow.SetBool(c.field, !c.expected, eSetIfChanged);
    Run(Action("switch", {{c.command, c.intA}}));
    EXPECT_EQ(gameRow.GetBool(c.field), c.expected) << c.command << " " << c.intA;
    ClearRunningActions();
  }

  const TBrindlemarObject look = game.Command("look");
  Run(Action("choose", {{eCmdSetActiveCommand, 0, 0, look}}));
  EXPECT_EQ(gameRow.GetLink(GameActiveCommand), look);
}

TEST_F(InterfaceParts, AWaitingStartGoesOnInTheFirstFrameTheAnimationHasStopped)
{
  const TBrindlemarObject lamp = game.Object("lamp");
  game.Control().GetScene().ShowScene(game.Scene(), false);
  const TBrindlemarObject flicker = Animation(lamp, "flicker", 2, 1);

  TGAction* waiting =
      Run(Action("wait", {{eCmdStartStopAnimation, 0, 0, flicker, 1}, Mark("after the flicker")}));
  EXPECT_TRUE(IsAnimationRunning(flicker));
  EXPECT_TRUE(waiting->GetBool(ActiveActionPartStarted));
  for (int frame = 0; frame < 2; ++frame)
  {
    // Advancing 100 then 99 (199 ms in all) reaches the second frame without finishing it. The
    // action must still be waiting after each step.
    game.Clock().Advance(frame == 0 ? 100 : 99);
    UpdateRunningAnimations();
    StepRunningActions();
    EXPECT_FALSE(Ran("after the flicker")) << frame;
  }
  ASSERT_EQ(FindRunningAnimation(flicker)->GetInt(ActiveAnimationFrame), 1);
  // The last millisecond makes 200 ms, the end of two 100 ms frames with one loop. The animation
  // stops, and the next step continues the action in that same frame.
  game.Clock().Advance(1);
  UpdateRunningAnimations();
  ASSERT_FALSE(IsAnimationRunning(flicker));
  StepRunningActions();
  EXPECT_TRUE(Ran("after the flicker"));
  // The part's started flag is cleared once the wait ends.
  EXPECT_FALSE(waiting->GetBool(ActiveActionPartStarted));

  // Without the wait, the action goes on at once; WAIT_FOR_ANIMATION then
  // waits for it, except in skip mode.
  ClearRunningActions();
  // One frame and zero loops: glow keeps running, so the WAIT_FOR_ANIMATION below cannot finish by
  // the animation ending.
  const TBrindlemarObject glow = Animation(lamp, "glow", 1, 0);
  Run(Action("no wait", {{eCmdStartStopAnimation, 0, 0, glow}, Mark("started")}));
  EXPECT_TRUE(Ran("started"));
  EXPECT_TRUE(IsAnimationRunning(glow));
  // In normal mode the wait part stays unfinished while glow runs. The same part in skip mode
  // finishes at once.
  EXPECT_FALSE(Run(Action("wait for", {{eCmdWaitForAnimation, 0, 0, glow}}))->IsFinished());
  EXPECT_TRUE(Run(Action("skip wait", {{eCmdWaitForAnimation, 0, 0, glow}}), ACTION_RUN_SKIP)->IsFinished());
}

TEST_F(InterfaceParts, InSkipModeNothingStartsOrPreloadsButStopsAndUnloadsStillAct)
{
  const TBrindlemarObject lamp = game.Object("lamp");
  game.Control().GetScene().ShowScene(game.Scene(), false);
  const TBrindlemarObject glow = Animation(lamp, "glow", 1, 0);
  const TBrindlemarObject flame = Animation(lamp, "flame", 1, 0);

  // In skip mode a waiting start and a preload (intA 0) both do nothing: glow is not running and
  // flame has no entry.
  Run(Action("start", {{eCmdStartStopAnimation, 0, 0, glow, 1}, {eCmdPreloadUnloadAnimation, 0, 0, flame}}),
      ACTION_RUN_SKIP);
  EXPECT_FALSE(IsAnimationRunning(glow));
  EXPECT_EQ(FindRunningAnimation(flame), nullptr);

  // Started and preloaded directly, so the skipped stop and unload below have something to act on.
  StartAnimation(glow, false);
  PreloadAnimation(flame);
  ASSERT_NE(FindRunningAnimation(flame), nullptr);
  // intA 1 stops and unloads. Both still act in skip mode: glow stops and flame's entry is gone.
  Run(Action("stop", {{eCmdStartStopAnimation, 1, 0, glow}, {eCmdPreloadUnloadAnimation, 1, 0, flame}}),
      ACTION_RUN_SKIP);
  EXPECT_FALSE(IsAnimationRunning(glow));
  EXPECT_EQ(FindRunningAnimation(flame), nullptr);

  ClearRunningActions();
  // In normal mode the same preload part creates flame's entry, marked as preloaded rather than
  // playing.
  Run(Action("preload", {{eCmdPreloadUnloadAnimation, 0, 0, flame}}));
  ASSERT_NE(FindRunningAnimation(flame), nullptr);
  EXPECT_TRUE(FindRunningAnimation(flame)->IsPreloaded());
}

TEST_F(InterfaceParts, AnOutfitAnimationPlaysForItsCharacterAndTheCharactersRowStopsIt)
{
  TGCharacter* hero = Character("hero", {});
  Start(hero);
  const TBrindlemarObject outfit = hero->GetLink(CharacterOutfit);
  // The outfit row is a child of the hero's row, so an animation created under it belongs to the
  // hero's outfit.
  ASSERT_EQ(outfit.GetParent(), *static_cast<TBrindlemarObject*>(hero));
  // One empty sprite and zero loops keep the bow playing until it is stopped.
  TBrindlemarObject bow = game.Create(eAnimations, "bow", outfit, OutfitLinkList269);
  bow.SetSpriteList(AnimationSprites, TSpriteList(1), eSetIfChangedQuietly);
  bow.SetInt(AnimationLoops, 0, eSetIfChangedQuietly);

  Run(Action("bow", {{eCmdStartStopAnimation, 0, 0, bow}}));
  ASSERT_TRUE(hero->IsPlayingPartAnimation());
  // The running entry is keyed by the character's row, not by the bow animation row.
  EXPECT_TRUE(IsAnimationRunning(*hero));
  // Stopping another table's row does nothing.
  Run(Action("not a character", {{eCmdStartStopAnimation, 1, 0, outfit}}));
  EXPECT_TRUE(hero->IsPlayingPartAnimation());
  // A stop naming the hero's own row ends the part animation.
  Run(Action("stand up", {{eCmdStartStopAnimation, 1, 0, *hero}}));
  EXPECT_FALSE(hero->IsPlayingPartAnimation());
}

TEST_F(InterfaceParts, SetAnimationPositionPlacesMovesOrMovesBackOnlyARunningAnimation)
{
  const TBrindlemarObject lamp = game.Object("lamp");
  game.Control().GetScene().ShowScene(game.Scene(), false);
  TBrindlemarObject glow = Animation(lamp, "glow", 1, 0);
  // The animation's own position (100, 50) is where each case starts, because each case starts it
  // afresh.
  glow.SetPoint(AnimationPosition, {100, 50}, eSetIfChangedQuietly);
  struct TCase
  {
    int intC;
    TPoint expected;
  } cases[] = {{0, {10, -5}}, {1, {110, 45}}, {2, {90, 55}}, {3, {100, 50}}};
  for (const TCase& c : cases)
  {
    StartAnimation(glow, false);
    Run(Action("move", {{eCmdSetAnimationPosition, 10, -5, glow, c.intC}}));
    EXPECT_EQ(ActiveEntry(glow).GetPoint(ActiveAnimationPosition), c.expected) << c.intC;
    // Stopping and updating removes the active entry, so the next case's start again begins from
    // (100, 50).
    StopAnimation(glow);
    UpdateRunningAnimations();
    ClearRunningActions();
  }

  // An action of one of the animation's frames moves its own animation.
  StartAnimation(glow, false);
  // A frame event of glow with an action. The part below names no animation, so it acts on the
  // animation that owns the frame.
  TBrindlemarObject frame = game.Create(eAnimationFrames, "frame", glow, AnimationFrameEvents);
  TBrindlemarObject onFrame = game.Create(eActions, "on frame", frame, AnimationFrameAction);
  // intC 1 moves by (1, 2) from (100, 50), giving (101, 52).
  AddParts(onFrame, {{eCmdSetAnimationPosition, 1, 2, {}, 1}});
  Run(onFrame);
  EXPECT_EQ(ActiveEntry(glow).GetPoint(ActiveAnimationPosition), (TPoint{101, 52}));

  // A stopped animation has no entry to move or limit.
  const TBrindlemarObject idle = Animation(lamp, "idle", 3, 0);
  // Idle was never started. None of the three parts creates an active entry, which the invalid
  // lookup below shows.
  Run(Action("idle", {{eCmdSetAnimationPosition, 1, 2, idle, 0},
                      {eCmdSetAnimationFirstFrame, 1, 0, idle},
                      {eCmdSetAnimationLastFrame, 1, 0, idle}}));
  EXPECT_TRUE(ActiveEntry(idle).IsInvalid());
}

TEST_F(InterfaceParts, TheFrameRangeOfARunningAnimationIsSet)
{
  const TBrindlemarObject lamp = game.Object("lamp");
  game.Control().GetScene().ShowScene(game.Scene(), false);
  const TBrindlemarObject blink = Animation(lamp, "blink", 5, 0);
  // Five frames, started directly. The range 1 to 3 below lies inside 0 to 4 and is stored on the
  // active entry.
  StartAnimation(blink, false);
  Run(Action("range", {{eCmdSetAnimationFirstFrame, 1, 0, blink}, {eCmdSetAnimationLastFrame, 3, 0, blink}}));
  EXPECT_EQ(ActiveEntry(blink).GetInt(ActiveAnimationFirstFrame), 1);
  EXPECT_EQ(ActiveEntry(blink).GetInt(ActiveAnimationLastFrame), 3);
}

} // namespace
