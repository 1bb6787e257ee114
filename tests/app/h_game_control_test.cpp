// The game control's reactions to changes of the game fields: one row per
// field, each set with notification once before the listener is registered
// (nothing happens) and once after (the field takes effect at once).
#include "app/h_game_control.h"

#include "app/cursor_control.h"
#include "app/player.h"
#include "data/brindlemar_game.h"
#include "data/current_language.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/action_part_table.h"
#include "game/character.h"
#include "platform/log.h"
#include "scene/scene.h"
#include "scripting/lua_host.h"
#include "scripting/lua_object.h"
#include "support/app/sample_game_copy.h"
#include "support/graphics/recording_graphics.h"
#include "support/scripting/lua_script.h"

#include <gtest/gtest.h>

#include <lua.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

class GameFieldReactions : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(sample.Load(control));
    control.EnterStartScene();
    data = control.GetGameData();
    game = data->GetGameObject();
    hero = control.GetCurrentCharacter();
    cursor = control.GetCursorControl();
    hall = control.GetScene();
    control.GetScene().SetContentSize(1280, 960);
    GetPlayerState().longPressTime = 600;

    data->CreateObject(deutsch, eLanguages, game, GameLanguages);
    deutsch.SetName("Deutsch");
    data->CreateObject(garden, eScenes, game, GameScenes);
    garden.SetName("Garden");

    // Ada stands in the hall beside the hero.
    data->CreateObject(adaRow, eCharacters, game, GameCharacters);
    adaRow.SetName("Ada");
    ada = new THCharacter(adaRow, hall);
    ada->PlaceInScene(hall, {100, 400}, 270);
    control.GetCharacters().push_back(ada);
    control.GetScene().UpdateCharacters();

    // A panel with a command button that has a cursor of its own.
    data->CreateObject(panel, eInterfaces, game, GameInterfaces);
    data->CreateObject(command, eButtons, panel, InterfaceButtons);
    data->CreateObject(cursorRow, eCursors, game, GameCursors);
    cursor->RegisterCursor(cursorRow);
    cursor->BindCommand(cursorRow.GetObjectId(), command.GetObjectId());

    TBrindlemarObject text;
    ASSERT_TRUE(data->GetObject({0, eTexts}, text, true));
    data->CreateSaveGameObject(activeText, eActiveTexts, text);
    ASSERT_TRUE(data->FindObjectByName("Start", eObjects, item));
  }

  // A link notifies only when it changes: it is cleared silently first.
  void Relink(int fieldId, const TBrindlemarObject& target)
  {
    game.ClearLink(fieldId, false);
    game.SetLink(fieldId, target, true);
  }

  TRecordingGraphics graphics;
  TSampleGameCopy sample;
  THGameControl control;
  TBrindlemarGame* data = nullptr;
  TBrindlemarObject game;
  TGCharacter* hero = nullptr;
  TCursorControl* cursor = nullptr;
  TBrindlemarObject hall;
  TBrindlemarObject deutsch;
  TBrindlemarObject garden;
  TBrindlemarObject adaRow;
  THCharacter* ada = nullptr;
  TBrindlemarObject panel;
  TBrindlemarObject command;
  TBrindlemarObject cursorRow;
  TBrindlemarObject activeText;
  TBrindlemarObject item;
};

} // namespace

TEST_F(GameFieldReactions, EachGameFieldTakesEffectOnceTheListenerIsRegistered)
{
  struct TRow
  {
    const char* field;
    std::function<void()> set;
    std::function<bool()> reacted;
  };
  const std::vector<TRow> rows = {
      {"246 GameScrollSpeed", [&] { game.SetInt(GameScrollSpeed, 500, eSetAlways); },
       [&] { return control.GetScrollSpeed() == 0.5f; }},
      {"306 GameCurrentLanguage", [&] { Relink(GameCurrentLanguage, deutsch); },
       [&] { return GetCurrentLanguage() == deutsch.GetObjectId(); }},
      {"377 GameLongPressTime", [&] { game.SetInt(GameLongPressTime, 1234, eSetAlways); },
       [&] { return GetPlayerState().longPressTime == 1234; }},
      {"470 GameScrollPosition",
       [&] {
         game.SetPoint(GameScrollPosition, {40, 30}, eSetAlways);
       },
       [&] {
         return control.GetScene().GetScrollPosition() == TPoint{40, 30};
       }},
      {"471 GameScrollTarget",
       [&]
       {
         control.GetScene().SetScrollable(true);
         game.SetBool(GameScrollToTarget, false, eSetIfChangedQuietly);
         game.SetPoint(GameScrollTarget, {100, 0}, eSetAlways);
       },
       [&] { return game.GetBool(GameScrollToTarget) && !control.GetScene().IsScrollable(); }},
      {"477 GameCurrentText",
       [&]
       {
         cursor->SetVisible(true);
         Relink(GameCurrentText, activeText);
       },
       [&] { return !cursor->IsVisible(); }},
      {"480 GameInteractionDisabled",
       [&]
       {
         game.ClearLink(GameCurrentText, false);
         cursor->SetVisible(true);
         game.SetBool(GameInteractionDisabled, true, eSetAlways);
       },
       [&] { return !cursor->IsVisible(); }},
      {"479 GameInterfacesHidden",
       [&]
       {
         control.GetScene().SetViewSize(1, 1);
         game.SetBool(GameInterfacesHidden, true, eSetAlways);
       },
       [&] { return control.GetScene().GetViewWidth() == 640 && control.GetScene().GetViewHeight() == 480; }},
      {"486 GameSavedObject", [&] { Relink(GameSavedObject, *hero); },
       [&] { return control.GetCursorTarget().GetSavedObject() == hero; }},
      {"610 GameActiveCommand",
       [&]
       {
         game.SetLink(GameUsedItem, item, false);
         game.SetBool(GameItemInUse, true, eSetIfChangedQuietly);
         Relink(GameActiveCommand, command);
       },
       [&]
       {
         // The panel's active command, the command's cursor, and the used
         // item dropped (the command's field 567 is false).
         return panel.GetLink(InterfaceActiveCommand) == command &&
                cursor->GetCurrentCursorId() == cursorRow.GetObjectId() &&
                game.GetLink(GameUsedItem).IsInvalid();
       }},
      {"611 GameScrollCharacter", [&] { Relink(GameScrollCharacter, adaRow); },
       [&] { return control.GetScrollCharacter() == ada; }},
      {"629 to 631 screen shake",
       [&]
       {
         game.SetInt(GameShakeStrength, 3, eSetIfChangedQuietly);
         game.SetInt(GameShakeSpeed, 50, eSetIfChangedQuietly);
         game.SetBool(GameScreenShaking, true, eSetAlways);
       },
       [&] { return control.IsShaking(); }},
      {"468 GameCurrentCharacter", [&] { Relink(GameCurrentCharacter, adaRow); },
       [&] { return control.GetCurrentCharacter() == ada; }},
      {"469 GameCurrentScene", [&] { Relink(GameCurrentScene, garden); },
       [&] { return static_cast<TBrindlemarObject&>(control.GetScene()) == garden; }},
  };

  for (const TRow& row : rows)
  {
    row.set();
    EXPECT_FALSE(row.reacted()) << row.field << " before the listener is registered";
  }
  control.RegisterFieldObserver();
  for (const TRow& row : rows)
  {
    row.set();
    EXPECT_TRUE(row.reacted()) << row.field;
  }

  // Screen shake off stops the shake.
  game.SetBool(GameScreenShaking, false, eSetAlways);
  EXPECT_FALSE(control.IsShaking());
}

TEST_F(GameFieldReactions, TheCursorKeepsItsVisibilityWhileTheSceneChanges)
{
  control.RegisterFieldObserver();
  cursor->SetVisible(true);
  control.GetScene().SetChangingScene(true);
  game.SetLink(GameCurrentText, activeText, true);
  EXPECT_TRUE(cursor->IsVisible());
  control.GetScene().SetChangingScene(false);
  game.SetBool(GameInteractionDisabled, false, eSetAlways);
  EXPECT_FALSE(cursor->IsVisible()) << "the text still runs";
  game.ClearLink(GameCurrentText, true);
  EXPECT_TRUE(cursor->IsVisible());
}

TEST_F(GameFieldReactions, TheUsedItemStaysOnlyForACommandThatKeepsIt)
{
  control.RegisterFieldObserver();
  struct TCase
  {
    bool itemInUse;
    bool commandKeepsItem;
    bool kept;
  };
  for (const TCase& c : {TCase{true, true, true}, TCase{true, false, false}, TCase{false, true, false}})
  {
    game.SetLink(GameUsedItem, item, false);
    game.SetBool(GameItemInUse, c.itemInUse, eSetIfChangedQuietly);
    command.SetBool(ButtonBool567, c.commandKeepsItem, eSetIfChangedQuietly);
    Relink(GameActiveCommand, command);
    EXPECT_EQ(!game.GetLink(GameUsedItem).IsInvalid(), c.kept) << c.itemInUse << c.commandKeepsItem;
  }
}

TEST_F(GameFieldReactions, EmptyingTheActiveCommandChoosesTheCursorAgain)
{
  control.RegisterFieldObserver();
  Relink(GameActiveCommand, command);
  ASSERT_EQ(cursor->GetCurrentCursorId(), cursorRow.GetObjectId());
  // No cursor is bound to an empty command: none is current.
  game.ClearLink(GameActiveCommand, true);
  EXPECT_EQ(cursor->GetCurrentCursorId(), -1);
  EXPECT_FALSE(cursor->IsActive());
}

// Scene changes asked for by the scripts of leave and enter actions while a
// change into the garden runs, with real Lua: each script appends to the
// global "log".
class SceneRequestsDuringAChange : public GameFieldReactions
{
protected:
  void SetUp() override
  {
    GameFieldReactions::SetUp();
    scripting = std::make_unique<TSampleScripting>();
    control.RegisterFieldObserver();
    game.SetInt(GameSceneTransitionKind, 0, eSetIfChangedQuietly);
    data->CreateObject(cellar, eScenes, game, GameScenes);
    cellar.SetName("Cellar");
    lua_State* state = GetLuaState();
    ASSERT_NE(state, nullptr);
    PushLuaObject(state, game);
    lua_setglobal(state, "game");
    PushLuaObject(state, cellar);
    lua_setglobal(state, "cellar");
    ASSERT_EQ(TryLuaScript("log = ''"), "ok");
    SceneAction(cellar, 31, "log = log .. 'enter cellar, names ' .. game:getLink(469):getName() .. ';'");
  }

  // An action of the scene that runs the script when the scene is entered
  // (31) or left (32).
  void SceneAction(const TBrindlemarObject& scene, int executionType, const std::string& script)
  {
    TBrindlemarObject action;
    data->CreateObject(action, eActions, scene, SceneActions);
    action.SetInt(ActionExecutionType, executionType, eSetIfChangedQuietly);
    TBrindlemarObject part;
    data->CreateObject(part, eActionParts, action, ActionPartList);
    part.SetInt(ActionPartCommand, eCmdExecuteScriptText, eSetIfChangedQuietly);
    part.SetString(ActionPartScriptText, wxString::FromUTF8(script), eSetIfChangedQuietly);
  }

  // An action of the scene whose script logs the label, asks for the
  // cellar through GameCurrentScene and logs the scene the field names then.
  void AskForTheCellar(const TBrindlemarObject& scene, int executionType, const std::string& label)
  {
    SceneAction(scene, executionType,
                "log = log .. '" + label + ";' game:setValue(469, cellar) "
                "log = log .. 'names ' .. game:getLink(469):getName() .. ';'");
  }

  // The scene shown and named by GameCurrentScene, with no change running
  // or waiting.
  void ExpectShown(const TBrindlemarObject& expected)
  {
    THScene& scene = control.GetScene();
    EXPECT_EQ(static_cast<TBrindlemarObject&>(scene), expected);
    EXPECT_EQ(game.GetLink(GameCurrentScene), expected);
    EXPECT_FALSE(scene.IsChangingScene());
    EXPECT_FALSE(scene.HasDeferredSceneChange());
  }

  std::unique_ptr<TSampleScripting> scripting;
  TBrindlemarObject cellar;
};

// Asked for by an enter action, after the switch: the cellar is shown after
// the change into the garden, with its own leave and enter actions, and
// GameCurrentScene names the shown scene all along.
TEST_F(SceneRequestsDuringAChange, ASceneAskedForAfterTheSwitchIsShownAfterTheChange)
{
  AskForTheCellar(garden, 31, "enter garden");
  SceneAction(garden, 32, "log = log .. 'leave garden;'");

  TLogCapture warnings;
  Relink(GameCurrentScene, garden);
  EXPECT_EQ(EvalLuaExpression("log"), "enter garden;names Garden;leave garden;enter cellar, names Cellar;");
  ExpectShown(cellar);
  EXPECT_TRUE(warnings.GetTexts(LOG_LEVEL_WARNING).empty());
}

// Asked for by a leave action of the start scene, before the switch: the
// change into the garden goes on and shows the garden, the cellar is never
// entered, and the request is dropped with one warning.
TEST_F(SceneRequestsDuringAChange, ASceneAskedForBeforeTheSwitchIsDroppedWithAWarning)
{
  AskForTheCellar(hall, 32, "leave hall");
  SceneAction(garden, 31, "log = log .. 'enter garden, names ' .. game:getLink(469):getName() .. ';'");

  TLogCapture warnings;
  Relink(GameCurrentScene, garden);
  EXPECT_EQ(EvalLuaExpression("log"), "leave hall;names Hall;enter garden, names Garden;");
  ExpectShown(garden);
  EXPECT_EQ(warnings.GetTexts(LOG_LEVEL_WARNING),
            (std::vector<std::string>{"The change to scene 'Cellar' was not carried out: it was asked for before "
                                      "the running change had switched to scene 'Garden', which is shown "
                                      "instead."}));
}
