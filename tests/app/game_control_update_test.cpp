// The game control's per-frame update: its steps in their order, recorded
// through real characters, animations, actions, sound system and Lua
// handler that note what happens to them, with the game control's own steps
// noted by a subclass; the steps a menu or a scene change holds back.
#include "app/h_game_control.h"

#include "app/cursor_control.h"

#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/active_animations.h"
#include "game/character.h"
#include "game/g_animation.h"
#include "game/running_actions.h"
#include "platform/fake_clock.h"
#include "platform/log.h"
#include "scripting/lua_host.h"
#include "support/app/sample_game_copy.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

#include <lua.h>

#include <algorithm>

#include <string>
#include <vector>

namespace
{

// Points at the running fixture's log only between its constructor and destructor, and Note drops
// lines while it is null.
std::vector<std::string>* gLog = nullptr;

void Note(const std::string& line)
{
  if (gLog != nullptr)
    gLog->push_back(line);
}

// record(text) for the Lua handlers.
int RecordFromLua(lua_State* state)
{
  // Notes the first argument and returns 0, so the Lua call gets no results.
  Note(lua_tostring(state, 1));
  return 0;
}

// Notes the game control's own steps.
class TRecordingControl : public THGameControl
{
public:
  using TGameControl::StartShake;

  void UseSound(TSoundInterface* sound) { ReplaceSound(sound); }

  // Each override notes its step and then calls the base, so the frame still does its work and the
  // notes follow the order of the calls.
  bool UpdateScrolling() override
  {
    Note("scrolling");
    return THGameControl::UpdateScrolling();
  }

protected:
  void UpdateStepSounds() override
  {
    Note("step sounds");
    THGameControl::UpdateStepSounds();
  }
  void UpdateCursorLook() override
  {
    Note("cursor look");
    THGameControl::UpdateCursorLook();
  }
  void UpdateTexts() override
  {
    Note("texts");
    THGameControl::UpdateTexts();
  }
  void EdgeScroll() override
  {
    Note("edge scroll");
    THGameControl::EdgeScroll();
  }
  void UpdateSceneDrawing() override
  {
    Note("draw list");
    THGameControl::UpdateSceneDrawing();
  }
  void CreatePreloadedTextures() override
  {
    Note("preloaded textures");
    THGameControl::CreatePreloadedTextures();
  }
  void TrimSpriteCache() override
  {
    Note("sprite cache");
    THGameControl::TrimSpriteCache();
  }
};

// These overrides only note and never call the base, so Ada does not really idle, walk or follow.
class TRecordingCharacter : public THCharacter
{
public:
  using THCharacter::THCharacter;
  void UpdateIdleAnimation() override { Note("idle " + GetName().utf8_string()); }
  void WalkStep() override { Note("walk " + GetName().utf8_string()); }
  void UpdateFollowing() override { Note("follow " + GetName().utf8_string()); }
};

class TRecordingAnimation : public TGAnimation
{
public:
  using TGAnimation::TGAnimation;
  void Step() override { Note("animation"); }
};

// Runs one step and finishes.
class TRecordingAction : public THAction
{
public:
  using THAction::THAction;
  ~TRecordingAction() override { Note("action removed"); }
  // Finishes after its one step, so the same frame removes it and its destructor notes "action
  // removed".
  void ExecuteActionParts() override
  {
    Note("action");
    SetFinished();
  }
};

class TSoundNotes : public TSoundInterface
{
public:
  void Update() override { Note("sound update"); }
  // An ordinary frame passes false, noted as "fade step 0".
  void FadeStep(bool finishNow) override { Note(finishNow ? "fade step 1" : "fade step 0"); }
};

class GameControlUpdate : public testing::Test
{
protected:
  GameControlUpdate() { gLog = &log; }
  ~GameControlUpdate() override
  {
    // The host closes while gLog still points at the log.
    CloseLuaHost();
    gLog = nullptr;
  }

  void SetUp() override
  {
    ASSERT_TRUE(game.AllEditsApplied());
    ASSERT_TRUE(game.Load(control));
    // The notes sound is put in place before the start scene is entered, so all later sound calls
    // go to it.
    control.UseSound(new TSoundNotes());
    control.EnterStartScene();
    data = control.GetGameData();
    // The first character is the sample's plain hero, who notes nothing.
    hero = control.GetCharacters().front();
    StartLuaHost(data);
    // record is registered after the host starts, since it needs the Lua state.
    lua_register(GetLuaState(), "record", RecordFromLua);
  }

  // A second character, "Ada", standing beside the hero in the hall.
  TRecordingCharacter* AddCharacter()
  {
    TBrindlemarObject row;
    data->CreateObject(row, eCharacters, data->GetGameObject(), GameCharacters);
    row.SetName("Ada");
    // Ada joins the control's characters, and UpdateCharacters lets the scene know her.
    auto* character = new TRecordingCharacter(row, hero->GetLink(CharacterCurrentScene));
    character->PlaceInScene(hero->GetLink(CharacterCurrentScene), {100, 400}, 270);
    control.GetCharacters().push_back(character);
    control.GetScene().UpdateCharacters();
    return character;
  }

  // An action that runs one step and finishes, and a running animation.
  void AddActionAndAnimation()
  {
    TBrindlemarObject action;
    data->CreateObject(action, eActions, data->GetGameObject(), GameActions);
    TBrindlemarObject activeAction;
    // Each running action pairs its save-game row with the action row.
    data->CreateSaveGameObject(activeAction, eActiveActions, action);
    GetRunningActions().push_back(new TRecordingAction(activeAction, action));

    TBrindlemarObject animation;
    // The sample game's "front" animation provides the row for the recording animation.
    ASSERT_TRUE(data->FindObjectByName("front", eAnimations, animation));
    TBrindlemarObject activeAnimation;
    data->CreateSaveGameObject(activeAnimation, eActiveAnimations, animation);
    auto* running = new TRecordingAnimation(activeAnimation, animation);
    running->Start(false, 100);
    GetRunningAnimations().push_back(running);
  }

  std::vector<std::string> log;
  TFakeClock clock;
  TRecordingGraphics graphics;
  TSampleGameCopy game;
  TRecordingControl control;
  TBrindlemarGame* data = nullptr;
  TGCharacter* hero = nullptr;
};

} // namespace

TEST_F(GameControlUpdate, TheStepsRunInTheirOrder)
{
  AddCharacter();
  AddActionAndAnimation();
  RunLuaString("function onMainLoop() record('main loop') end");
  control.SetMainLoopHandler("onMainLoop");
  // Drops the notes written while the game was set up.
  log.clear();
  clock.Advance(20);
  control.Update();
  // The hero is a plain character; only Ada notes her steps.
  const std::vector<std::string> expected = {
      "scrolling",    "step sounds", "idle Ada",     "animation",   "walk Ada",
      "follow Ada",   "cursor look", "texts",        "action",      "action removed",
      "edge scroll",  "draw list",   "sound update", "fade step 0", "preloaded textures",
      "sprite cache", "main loop"};
  // "animation" comes between Ada's idle and walk notes, so running animations step after idle
  // animations and before walking, and the finished action goes in the same frame it ran.
  EXPECT_EQ(log, expected);
  EXPECT_TRUE(GetRunningActions().empty());

  // An empty handler name calls no script.
  control.SetMainLoopHandler("");
  log.clear();
  // An empty handler name calls no script, even with the clock left where it was.
  control.Update();
  EXPECT_EQ(std::count(log.begin(), log.end(), "main loop"), 0);
}

TEST_F(GameControlUpdate, CharactersAreNotSteppedWhileAMenuIsShown)
{
  TBrindlemarObject hall = control.GetScene();
  // The hall is shown again so the scene picks up the menu flag.
  hall.SetBool(SceneIsMenu, true, eSetIfChangedQuietly);
  control.GetScene().ShowScene(hall, false);
  ASSERT_TRUE(control.GetScene().IsMenuShown());
  AddCharacter();
  log.clear();
  control.Update();
  // Idle animations of the scene's characters go on; walking and following
  // wait.
  EXPECT_EQ(std::count(log.begin(), log.end(), "idle Ada"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "walk Ada"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "follow Ada"), 0);

  hall.SetBool(SceneIsMenu, false, eSetIfChangedQuietly);
  control.GetScene().ShowScene(hall, false);
  log.clear();
  control.Update();
  EXPECT_EQ(std::count(log.begin(), log.end(), "walk Ada"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "follow Ada"), 1);
}

TEST_F(GameControlUpdate, FinishedActionsStayWhileTheSceneChanges)
{
  AddActionAndAnimation();
  ASSERT_EQ(GetRunningActions().size(), 1u);
  // A copy of the action's ActiveActions row, kept to check whether the row still exists.
  TBrindlemarObject row = *GetRunningActions().front();

  // While the scene changes, the finished action is held in the list rather than removed.
  control.GetScene().SetChangingScene(true);
  log.clear();
  control.Update();
  control.Update();
  EXPECT_EQ(std::count(log.begin(), log.end(), "action"), 1) << "a finished action takes no further step";
  EXPECT_EQ(std::count(log.begin(), log.end(), "action removed"), 0);
  ASSERT_EQ(GetRunningActions().size(), 1u);
  EXPECT_FALSE(row.IsInvalid());

  control.GetScene().SetChangingScene(false);
  log.clear();
  control.Update();
  EXPECT_EQ(std::count(log.begin(), log.end(), "action removed"), 1);
  EXPECT_TRUE(GetRunningActions().empty());
  EXPECT_TRUE(row.IsInvalid()) << "the ActiveActions row goes with the action";
}

TEST_F(GameControlUpdate, TheCursorShowsItsActiveLookOverATarget)
{
  TBrindlemarObject cursorRow;
  data->CreateObject(cursorRow, eCursors, data->GetGameObject(), GameCursors);
  TCursorControl& cursor = *control.GetCursorControl();
  cursor.RegisterCursor(cursorRow);
  cursor.SelectCursor(false, cursorRow.GetObjectId(), true);
  // With the hero under the cursor, the next update shows the cursor's active look; clearing the
  // target ends it.
  control.GetCursorTarget().SetObjectUnderCursor(hero);
  control.Update();
  EXPECT_TRUE(cursor.IsActive());
  control.GetCursorTarget().Clear();
  control.Update();
  EXPECT_FALSE(cursor.IsActive());
}

TEST_F(GameControlUpdate, AFailingMainLoopHandlerIsLoggedAndTheGameGoesOn)
{
  // No such function exists in the Lua host, so calling the handler fails.
  control.SetMainLoopHandler("noSuchFunction");
  TLogCapture capture;
  control.Update();
  EXPECT_TRUE(capture.HasSubstring("failed to execute event handler 'noSuchFunction': ", LOG_LEVEL_ERROR));
  EXPECT_EQ(lua_gettop(GetLuaState()), 0) << "the Lua stack is left as it was";
}
