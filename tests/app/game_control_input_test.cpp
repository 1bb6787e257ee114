// The game control's input, in process: clicks while the cursor is hidden,
// the blocking of clicks during animations, the right-click, double-click,
// long-press and hold settings of the game, walking to a clicked point,
// interface panels under the mouse, and keys with the cutscene skip and the
// key bindings.
#include "app/game_control.h"

#include "scene/interface.h"
#include "scene/text.h"
#include "support/app/input_test_game.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class GameControlInput : public testing::Test
{
protected:
  GameControlInput()
  {
    walk = game.Command("walk", "", "", true);
    look = game.Command("look");
    use = game.Command("use");
    game.Interface().SetLink(InterfaceActiveCommand, look, false);
    game.SetGameLink(GameActiveCommand, look);
  }

  // The door under the cursor, its enter event forgotten.
  TNotingObject& DoorUnderCursor()
  {
    TNotingObject& door = game.Object("door");
    game.Target().SetObjectUnderCursor(&door);
    game.Notes().clear();
    return door;
  }

  // A running blocking text of two parts (the game's current text).
  void ShowBlockingText()
  {
    game.GameObject().SetInt(GameTextStartMode, eTextOnly, eSetIfChangedQuietly);
    const TBrindlemarObject text = game.Text("first<p>second");
    TBrindlemarObject row;
    game.Game().CreateSaveGameObject(row, eActiveTexts, text);
    control.SetBlockingText(new THText(row, text, nullptr, {}, 0, {}, {0, 0}, false, false));
    game.SetGameLink(GameCurrentText, row);
    ASSERT_TRUE(control.GetBlockingText()->IsRunning());
  }

  void SetGameInt(int fieldId, int value) { game.GameObject().SetInt(fieldId, value, eSetIfChangedQuietly); }
  void SetGameBool(int fieldId, bool value)
  {
    game.GameObject().SetBool(fieldId, value, eSetIfChangedQuietly);
  }
  void ShowMenu(bool menu)
  {
    TBrindlemarObject scene = game.Scene();
    scene.SetBool(SceneIsMenu, menu, eSetIfChangedQuietly);
    control.GetScene().ShowScene(scene, false);
  }
  TBrindlemarObject ActiveCommandOfInterface() { return game.Interface().GetLink(InterfaceActiveCommand); }

  TInputTestGame game;
  TGameControl& control = game.Control();
  std::vector<std::string>& notes = game.Notes();
  TBrindlemarObject walk;
  TBrindlemarObject look;
  TBrindlemarObject use;
};

} // namespace

TEST_F(GameControlInput, AClickWhileTheCursorIsHiddenOnlySkipsTheText)
{
  struct TCase
  {
    bool interactionDisabled;
    bool skipWhenDisabled;
    bool skips;
  };
  const TCase cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  DoorUnderCursor();
  game.Hero()->SetPoint(CharacterDestination, {1, 1}, eSetIfChangedQuietly);
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.interactionDisabled) + std::to_string(c.skipWhenDisabled));
    ShowBlockingText();
    SetGameBool(GameInteractionDisabled, c.interactionDisabled);
    SetGameBool(GameSkipTextsWhenDisabled, c.skipWhenDisabled);
    game.Cursor().SetVisible(false);
    const TBrindlemarObject row = *control.GetBlockingText();

    control.OnMouseUp({50, 60}, MOUSE_BUTTON_LEFT);
    control.OnMouseMove({300, 300});
    EXPECT_TRUE(notes.empty()) << "the click and the move reach no object";
    EXPECT_EQ(game.Hero()->GetPoint(CharacterDestination), (TPoint{1, 1}));
    ASSERT_NE(control.GetBlockingText(), nullptr);
    EXPECT_EQ(row.GetString(ActiveTextCurrentPart).utf8_string(), c.skips ? "second" : "first");

    // The click on the last part ends the text.
    control.OnMouseUp({50, 60}, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(control.GetBlockingText() == nullptr, c.skips);
    EXPECT_EQ(game.GameObject().GetLink(GameCurrentText).IsInvalid(), c.skips);
    control.EndCurrentText();
  }
}

TEST_F(GameControlInput, ClicksWaitForTheCharactersAnimationsByGameBlockInteraction)
{
  struct TCase
  {
    int block;
    int animationKind;
    bool ignored;
  };
  const TCase cases[] = {{0, 4, false}, {1, 4, true}, {1, 5, false},
                         {2, 4, true},  {2, 5, true}, {2, 3, false}};
  DoorUnderCursor();
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.block) + " " + std::to_string(c.animationKind));
    SetGameInt(GameBlockInteraction, c.block);
    game.Hero()->SetInt(CharacterAnimationKind, c.animationKind, eSetIfChangedQuietly);
    notes.clear();
    control.OnMouseUp({50, 60}, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(notes.empty(), c.ignored);
  }
}

TEST_F(GameControlInput, ARightClickWithAHeldItemOnlyDropsIt)
{
  DoorUnderCursor();
  const TBrindlemarObject action = game.Action("on right click");
  game.SetGameLink(GameRightClickAction, action);
  SetGameInt(GameRightClickKind, 3);
  const TBrindlemarObject key = game.Item("key");
  game.Target().SetUsedItem(key, true);

  control.OnMouseUp({50, 60}, MOUSE_BUTTON_RIGHT);
  EXPECT_TRUE(game.GameObject().GetLink(GameUsedItem).IsInvalid());
  EXPECT_FALSE(game.GameObject().GetBool(GameItemInUse));
  EXPECT_FALSE(game.Cursor().HasHeldItem());
  EXPECT_TRUE(notes.empty());
  EXPECT_TRUE(game.RunningActions().empty());

  // Only chosen, not held: the right click is the game's.
  game.Target().SetUsedItem(key, false);
  control.OnMouseUp({50, 60}, MOUSE_BUTTON_RIGHT);
  EXPECT_TRUE(game.GameObject().GetLink(GameUsedItem) == key);
  EXPECT_EQ(game.RunningActions(), std::vector<std::string>{"on right click"});
}

TEST_F(GameControlInput, TheRightClickKindsOfTheGame)
{
  struct TCase
  {
    int kind;
    bool menu;
    std::string activeCommand; // of the interface afterwards
    bool actionStarted;
    bool reachesObject;
  };
  const TCase cases[] = {
      {1, false, "walk", false, false}, {1, true, "look", false, false}, {2, false, "use", false, false},
      {2, true, "look", false, false},  {3, false, "look", true, false}, {4, false, "look", true, true},
      {0, false, "look", false, true},
  };
  game.SetGameLink(GameRightClickAction, game.Action("on right click"));
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.kind) + (c.menu ? " menu" : ""));
    SetGameInt(GameRightClickKind, c.kind);
    // Showing a scene resets the interaction: the door comes after it.
    ShowMenu(c.menu);
    game.Interface().SetLink(InterfaceActiveCommand, look, false);
    DoorUnderCursor();
    ClearRunningActions();
    control.OnMouseUp({50, 60}, MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(ActiveCommandOfInterface().GetName().utf8_string(), c.activeCommand);
    EXPECT_EQ(!game.RunningActions().empty(), c.actionStarted);
    EXPECT_EQ(notes, c.reachesObject ? std::vector<std::string>{"door 2 look - - hero"}
                                     : std::vector<std::string>{});
  }
}

TEST_F(GameControlInput, DoubleClickLongPressLeftClickAndHoldActions)
{
  struct TCase
  {
    int button;    // TMouseButtonKind; -1 the hold (OnMouseHold)
    int kindField; // the game field with the kind
    int kind;
    bool linked; // the action link is set
    bool started;
    int objectEvent; // the kind the door receives; 0 none
  };
  const TCase cases[] = {
      {MOUSE_BUTTON_DOUBLE_CLICK, GameDoubleClickKind, 3, true, true, 0},
      {MOUSE_BUTTON_DOUBLE_CLICK, GameDoubleClickKind, 4, true, true, 3},
      {MOUSE_BUTTON_DOUBLE_CLICK, GameDoubleClickKind, 0, true, false, 3},
      {MOUSE_BUTTON_HOLD, GameLongPressKind, 3, true, true, 0},
      {MOUSE_BUTTON_HOLD, GameLongPressKind, 3, false, false, 0},
      {MOUSE_BUTTON_HOLD, GameLongPressKind, 4, true, true, 4},
      {MOUSE_BUTTON_HOLD, GameLongPressKind, 4, false, false, 4},
      {MOUSE_BUTTON_HOLD, GameLongPressKind, 1, true, false, 4},
      {MOUSE_BUTTON_LEFT, GameLeftClickActionKind, 4, true, true, 1},
      {MOUSE_BUTTON_LEFT, GameLeftClickActionKind, 3, true, false, 1},
      {-1, GameHoldActionKind, 4, true, true, 0},
      {-1, GameHoldActionKind, 3, true, false, 0},
  };
  const std::vector<std::pair<int, int>> links = {{GameDoubleClickKind, GameDoubleClickAction},
                                                  {GameLongPressKind, GameLongPressAction},
                                                  {GameLeftClickActionKind, GameLeftClickAction},
                                                  {GameHoldActionKind, GameHoldAction}};
  DoorUnderCursor();
  const TBrindlemarObject action = game.Action("click action");
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.button) + " kind " + std::to_string(c.kind) +
                 (c.linked ? "" : " unlinked"));
    for (const auto& [kindField, linkField] : links)
    {
      SetGameInt(kindField, kindField == c.kindField ? c.kind : 0);
      game.SetGameLink(linkField, kindField == c.kindField && c.linked ? action : TBrindlemarObject());
    }
    notes.clear();
    ClearRunningActions();
    if (c.button < 0)
      control.OnMouseHold({50, 60});
    else
      control.OnMouseUp({50, 60}, c.button);
    EXPECT_EQ(!game.RunningActions().empty(), c.started);
    EXPECT_EQ(notes, c.objectEvent == 0 ? std::vector<std::string>{}
                                        : std::vector<std::string>{"door " + std::to_string(c.objectEvent) +
                                                                   " look - - hero"});
  }

  // A hidden cursor holds nothing.
  ClearRunningActions();
  game.Cursor().SetVisible(false);
  control.OnMouseHold({50, 60});
  EXPECT_TRUE(game.RunningActions().empty());
}

TEST_F(GameControlInput, ALeftClickWalksToThePointOnlyInTheShownScene)
{
  control.GetScene().SetScreenPosition({0, 40});
  control.GetScene().SetViewSize(640, 440);
  TBrindlemarObject hero = *game.Hero();

  // The floor: nothing under the cursor.
  control.OnMouseMove({100, 200});
  control.OnMouseUp({100, 200}, MOUSE_BUTTON_LEFT);
  EXPECT_EQ(hero.GetPoint(CharacterDestination), (TPoint{100, 160}));

  // An object that lets the walk pass, with the default command: a walk
  // and no interaction; with another command the object gets the click.
  TNotingObject& carpet = game.Object("carpet");
  carpet.allowsWalk = true;
  game.Target().SetObjectUnderCursor(&carpet);
  game.SetGameLink(GameActiveCommand, walk);
  notes.clear();
  control.OnMouseUp({300, 240}, MOUSE_BUTTON_LEFT);
  EXPECT_EQ(hero.GetPoint(CharacterDestination), (TPoint{300, 200}));
  EXPECT_TRUE(notes.empty());
  game.SetGameLink(GameActiveCommand, look);
  control.OnMouseUp({310, 240}, MOUSE_BUTTON_LEFT);
  EXPECT_EQ(hero.GetPoint(CharacterDestination), (TPoint{300, 200}));
  EXPECT_EQ(notes, std::vector<std::string>{"carpet 1 look - - hero"});

  // The current character stands in another scene.
  game.Target().Clear();
  game.Hero()->PlaceInScene(game.Create(eScenes, "garden", game.GameObject(), GameScenes), {0, 0}, -1);
  const TPoint placed = hero.GetPoint(CharacterDestination);
  control.OnMouseUp({500, 400}, MOUSE_BUTTON_LEFT);
  EXPECT_EQ(hero.GetPoint(CharacterDestination), placed);
}

TEST_F(GameControlInput, LeavingAPanelStartsItsLeaveActionOnce)
{
  TBrindlemarObject row = game.Interface();
  row.SetLink(InterfaceLink388, game.Action("panel left"), false);
  // The panel is as large as its background: 640 x 480 from y 400 on.
  row.SetSprite(InterfaceBackground,
                TSprite(wxFileName(wxString::FromUTF8(SourcePath("games/sample/pictures/hall.png")))),
                eSetIfChanged);
  auto* panel = new THInterface(row);
  panel->SetScreenPosition({0, 400});
  control.GetInterfaces().push_back(panel);
  control.GetShownInterfaces().push_back(panel);
  TNotingObject& door = game.Object("door");
  game.Target().SetObjectUnderCursor(&door);

  control.OnMouseMove({10, 410});
  control.OnMouseMove({20, 470});
  EXPECT_EQ(control.GetEnteredInterfaces().size(), 1u);
  EXPECT_EQ(game.Target().GetObjectUnderCursor(), nullptr) << "the panel's object (none) is under the cursor";
  EXPECT_TRUE(game.RunningActions().empty());

  // A click over the panel walks nobody.
  game.Hero()->SetPoint(CharacterDestination, {1, 1}, eSetIfChangedQuietly);
  control.OnMouseUp({20, 470}, MOUSE_BUTTON_LEFT);
  EXPECT_EQ(game.Hero()->GetPoint(CharacterDestination), (TPoint{1, 1}));

  control.OnMouseMove({10, 100});
  control.OnMouseMove({10, 120});
  EXPECT_EQ(game.RunningActions(), std::vector<std::string>{"panel left"});
  EXPECT_TRUE(control.GetEnteredInterfaces().empty());

  // Panels are ignored while hidden: being inside does not count.
  ClearRunningActions();
  SetGameBool(GameInterfacesHidden, true);
  control.OnMouseMove({10, 410});
  EXPECT_TRUE(control.GetEnteredInterfaces().empty());
  EXPECT_TRUE(game.RunningActions().empty());
}

TEST_F(GameControlInput, KeysOfCutscenesBindingsAndReleases)
{
  // Bindings by the actions of game field 318: the key code is the
  // execution type; a skip-text part or a marker fade-out part makes the
  // binding usable while texts run.
  const auto bind = [&](const std::string& name, int key, int command, int intA)
  {
    TBrindlemarObject action = game.Action(name, key);
    if (command != 0)
    {
      TBrindlemarObject part = game.Create(eActionParts, "part", action, ActionPartList);
      part.SetInt(ActionPartCommand, command, eSetIfChangedQuietly);
      part.SetInt(ActionPartIntA, intA, eSetIfChangedQuietly);
    }
  };
  bind("x first", 'x', 0, 0);
  bind("x second", 'x', 107, 0);
  bind("skip", 's', 107, 0);
  bind("fade out", 'f', 153, 1);
  bind("fade in", 'g', 153, 0);
  bind("released a", 10097, 0, 0);
  control.BuildKeyBindings();
  std::vector<std::pair<int, bool>> bindings;
  for (const TKeyBinding& binding : control.GetKeyBindings())
    bindings.emplace_back(binding.keyCode, binding.usableWhileTexts);
  EXPECT_EQ(bindings,
            (std::vector<std::pair<int, bool>>{
                {'x', false}, {'x', true}, {'s', true}, {'f', true}, {'g', false}, {10097, false}}));

  struct TCase
  {
    std::string state;
    int unicode;
    int key;
    bool release;
    std::vector<std::string> started;
  };
  const TCase cases[] = {
      {"", 'x', 'x', false, {"x first"}},
      {"", 0, 97, true, {"released a"}},
      {"", 'a', 97, true, {"released a"}},
      {"", 0, 97, false, {}},
      {"", 0, 'x', false, {"x first"}},
      {"text", 'x', 'x', false, {}},
      {"text", 's', 's', false, {"skip"}},
      {"dialog", 'x', 'x', false, {}},
      {"dialog keys", 'x', 'x', false, {"x first"}},
      {"disabled", 'x', 'x', false, {}},
      {"disabled", 's', 's', false, {}},
      {"disabled skippable", 's', 's', false, {}},
      {"disabled skippable text", 's', 's', false, {"skip"}},
      {"disabled skippable text", 'g', 'g', false, {}},
      {"disabled skippable text", 'f', 'f', false, {"fade out"}},
      {"cutscene", 'x', 'x', false, {}},
      {"cutscene skippable text", 'f', 'f', false, {"fade out"}},
      {"changing", 'x', 'x', false, {}},
  };
  const TBrindlemarObject cutscene = game.Action("cutscene");
  TBrindlemarObject cutsceneRow;
  game.Game().CreateSaveGameObject(cutsceneRow, eActiveActions, cutscene);
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.state + " " + std::to_string(c.key) + (c.release ? " up" : ""));
    const auto has = [&](const char* word) { return c.state.find(word) != std::string::npos; };
    if (has("text"))
      ShowBlockingText();
    else
      control.EndCurrentText();
    control.StartDialog(has("dialog") ? game.Create(eDialogs, "talk") : TBrindlemarObject());
    SetGameBool(GameKeysDuringDialogs, has("keys"));
    SetGameBool(GameInteractionDisabled, has("disabled"));
    SetGameBool(GameSkipTextsWhenDisabled, has("skippable"));
    game.SetGameLink(GameCutsceneAction, has("cutscene") ? cutsceneRow : TBrindlemarObject());
    control.GetScene().SetChangingScene(has("changing"));
    ClearRunningActions();
    if (c.release)
      control.OnKeyUp(c.unicode, c.key, 0);
    else
      control.OnKey(c.unicode, c.key, 0);
    EXPECT_EQ(game.RunningActions(), c.started);
  }
  control.GetScene().SetChangingScene(false);
  control.EndDialog();

  // Escape skips the cutscene, even with no binding for it.
  game.SetGameLink(GameCutsceneAction, cutsceneRow);
  control.OnKey(0, 27, 0);
  EXPECT_TRUE(game.GameObject().GetLink(GameCutsceneAction).IsInvalid());
}

TEST_F(GameControlInput, TheMouseFindsTheScenesObjectsTheActiveCommandMayTarget)
{
  TBrindlemarObject door = game.Create(eObjects, "door", game.Scene(), SceneObjects);
  door.SetPointList(ObjectPolygon, {{100, 100}, {200, 100}, {200, 200}, {100, 200}}, eSetIfChangedQuietly);
  control.GetScene().ShowScene(game.Scene(), false);
  game.SetGameLink(GameActiveCommand, look);

  control.OnMouseMove({150, 150});
  EXPECT_TRUE(game.Target().GetObject() == door);
  EXPECT_TRUE(game.GameObject().GetLink(GameObjectUnderCursor) == door);
  control.OnMouseMove({250, 150});
  EXPECT_TRUE(game.Target().IsEmpty());

  // A command that targets characters only finds no object.
  look.SetInt(ButtonTargetKind, 1, eSetIfChangedQuietly);
  control.OnMouseMove({150, 150});
  EXPECT_TRUE(game.Target().IsEmpty());
  look.SetInt(ButtonTargetKind, 2, eSetIfChangedQuietly);
  control.OnMouseMove({160, 150});
  EXPECT_TRUE(game.Target().GetObject() == door);
}
