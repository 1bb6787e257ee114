// The scene and view parts: showing a menu from an action, the view's
// scroll target, the scene area, the screen shake, the order and modes of
// the object fade's writes and the scene music during a cutscene skip.
#include "game/action_test_game.h"
#include "support/data/test_game.h"

#include <algorithm>

namespace
{

// Fixture for the scene parts. Part appends a bare part and hands it back for the test to fill;
// Run chooses skip mode exactly when a context is passed.
class SceneParts : public ActionTest
{
protected:
  // One part of the action with its command; the caller sets its fields.
  TBrindlemarObject Part(const TBrindlemarObject& action, int command)
  {
    AddParts(action, {TPartSpec(command)});
    TBrindlemarObjectList parts;
    action.GetLinkList(ActionPartList, 0, parts);
    // The newly appended part is the last row in ActionPartList, so earlier parts of the action
    // are not touched.
    return parts[parts.size() - 1];
  }
  // Runs the action's parts once, in normal mode or skipped with the
  // context.
  TGAction* Run(const TBrindlemarObject& action, TSkipContext* context = nullptr)
  {
    TGAction* entry = StartAction(action);
    entry->ExecuteActionParts(context != nullptr ? ACTION_RUN_SKIP : ACTION_RUN_NORMAL, context);
    return entry;
  }
};

TEST_F(SceneParts, ShowSceneToAMenuPausesTheOtherActionsButNotItsOwn)
{
  game.ShowScene(false);
  TBrindlemarObject menu = game.Create(eScenes, "menu", game.GameObject(), GameScenes);
  menu.SetBool(SceneIsMenu, true, eSetIfChanged);
  // A five-second pause, stepped once so it is running and paused when the menu opens.
  TGAction* waiting = StartAction(Action("waiting", {PauseSeconds(5)}));
  StepRunningActions();

  TBrindlemarObject opener = Action("opener");
  Part(opener, eCmdShowScene).SetLink(ActionPartLinkA, menu, false);
  AddParts(opener, {Mark("after menu")});
  // Opener shows the menu and then reaches its marker within the same run.
  TGAction* running = Run(opener);

  EXPECT_EQ(TBrindlemarObject(game.Control().GetScene()), menu);
  EXPECT_TRUE(waiting->IsPaused());
  EXPECT_FALSE(running->IsPaused());
  EXPECT_TRUE(running->IsFinished()) << "the parts after the menu ran";
  EXPECT_EQ(Running().back(), "after menu");
}

TEST_F(SceneParts, ScrollToObjectCentresTheViewOnTheObjectsCharacterPosition)
{
  game.Control().GetScene().SetViewSize(641, 480);
  TBrindlemarObject door = game.Object("door", {1000, 300});
  TBrindlemarObject action = Action("look");
  Part(action, eCmdScrollToObject).SetLink(ActionPartLinkA, door, false);
  Run(action);
  // Each coordinate is the object's position minus half the view: 641 / 2 = 320 in integer
  // division and 480 / 2 = 240, so (1000 − 320, 300 − 240) = (680, 60).
  EXPECT_EQ(game.GameObject().GetPoint(GameScrollTarget), (TPoint{1000 - 320, 300 - 240}));
}

TEST_F(SceneParts, SceneAreaTakesTheInclusiveRangeAndKeepsTheOtherAxis)
{
  struct TCase
  {
    int command;
    int from;
    int to;
    TRect expected;
  } cases[] = {
      {eCmdSetSceneAreaHorizontal, 0, 639, {0, 5, 640, 100}},
      {eCmdSetSceneAreaHorizontal, 10, 9, {10, 5, 0, 100}},
      {eCmdSetSceneAreaVertical, 20, 219, {1, 20, 50, 200}},
      {eCmdSetSceneAreaVertical, 30, 10, {1, 30, 50, -19}},
  };
  for (const TCase& c : cases)
  {
    TBrindlemarObject scene = game.Create(eScenes, "area", game.GameObject(), GameScenes);
    scene.SetRect(SceneScrollBounds, {1, 5, 50, 100}, eSetIfChanged);
    TBrindlemarObject action = Action("area");
    TBrindlemarObject part = Part(action, c.command);
    part.SetLink(ActionPartLinkA, scene, false);
    part.SetInt(ActionPartIntA, c.from, eSetIfChanged);
    part.SetInt(ActionPartIntB, c.to, eSetIfChanged);
    Run(action);
    const TRect area = scene.GetRect(SceneScrollBounds);
    EXPECT_EQ(area, c.expected) << c.from << ".." << c.to << ": " << area.x << "," << area.y << " "
                                << area.width << "x" << area.height;
    ClearRunningActions();
  }
}

TEST_F(SceneParts, ShakeStartsOnlyWithAStrengthAboveZeroAndStopsOnAnyOtherIntA)
{
  struct TCase
  {
    int intA;
    int strength;
    bool shaking;
  } cases[] = {
      {0, 0, false},
      {0, -3, false},
      {0, 7, true},
      {1, 7, false},
  };
  for (const TCase& c : cases)
  {
    TBrindlemarObject game_ = game.GameObject();
    // Presets the shaking flag opposite to what a stop would leave, and strength 1, so an
    // unchanged row is told apart from a written one.
    game_.SetBool(GameScreenShaking, c.intA != 0, eSetIfChanged); // the opposite of a stop's effect
    game_.SetInt(GameShakeStrength, 1, eSetIfChanged);
    TBrindlemarObject action = Action("shake");
    // The fifth value, 9, becomes the shake speed when shaking starts.
    AddParts(action, {{eCmdShakeScreen, c.intA, c.strength, {}, 9}});
    Run(action);
    EXPECT_EQ(game_.GetBool(GameScreenShaking), c.shaking) << c.intA << " " << c.strength;
    EXPECT_EQ(game_.GetInt(GameShakeStrength), c.shaking ? c.strength : 1);
    if (c.shaking)
    {
      EXPECT_EQ(game_.GetInt(GameShakeSpeed), 9);
    }
    ClearRunningActions();
  }
}

TEST_F(SceneParts, ObjectVisibilityWritesTheFadeTimeQuietlyThenNotifiesTheTarget)
{
  TBrindlemarObject lamp = game.Object("lamp");
  // A scene value holding 40. As link B it overrides the part's own intA of 90.
  TBrindlemarObject level = game.Create(eValues, "level", game.Scene(), SceneValues);
  level.SetInt(ValueInt, 40, eSetIfChanged);
  TRecordingListener listener;
  int fadeTimeSeen = -1;
  // Reads the fade time when the target notifies. Seeing 750 proves the time was written first and
  // without notifying.
  listener.action = [&](int fieldId)
  {
    if (fieldId == ObjectFadeTarget)
      fadeTimeSeen = lamp.GetInt(ObjectFadeTime);
  };
  lamp.AddEventHandler(&listener, 1);

  TBrindlemarObject action = Action("fade");
  TBrindlemarObject part = Part(action, eCmdSetObjectVisibility);
  part.SetLink(ActionPartLinkA, lamp, false);
  part.SetLink(ActionPartLinkB, level, false);
  part.SetInt(ActionPartIntA, 90, eSetIfChanged); // the value row wins
  part.SetInt(ActionPartIntB, 750, eSetIfChanged);
  Run(action);
  lamp.RemoveEventHandler(&listener);

  EXPECT_EQ(lamp.GetInt(ObjectFadeTarget), 40);
  EXPECT_EQ(fadeTimeSeen, 750) << "the fade time is in place when the target notifies";
  ASSERT_EQ(listener.calls.size(), 1u) << "only the target notifies";
  EXPECT_EQ(listener.calls[0].fieldId, ObjectFadeTarget);
}

TEST_F(SceneParts, SkippedSceneMusicIsOnlyStoredAndItsSceneRememberedOnce)
{
  TBrindlemarObject cellar = game.Create(eScenes, "cellar", game.GameObject(), GameScenes);
  cellar.SetPath(SceneMusicFile, wxFileName("music/old.ogg"), eSetIfChanged);
  TRecordingListener listener;
  cellar.AddEventHandler(&listener, 1);

  TBrindlemarObject action = Action("cutscene");
  // Three music parts for the same scene: old, then new twice. The last path wins, but the scene
  // is remembered once.
  for (const char* file : {"music/old.ogg", "music/new.ogg", "music/new.ogg"})
  {
    TBrindlemarObject part = Part(action, eCmdChangeSceneMusic);
    part.SetLink(ActionPartLinkA, cellar, false);
    part.SetPath(ActionPartPath, wxFileName(file), eSetIfChanged);
    part.SetInt(ActionPartIntA, 60, eSetIfChanged);
    part.SetInt(ActionPartIntB, -20, eSetIfChanged);
  }
  TSkipContext context;
  Run(action, &context);
  cellar.RemoveEventHandler(&listener);

  EXPECT_EQ(cellar.GetPath(SceneMusicFile).GetFullPath(), wxFileName("music/new.ogg").GetFullPath());
  EXPECT_EQ(cellar.GetInt(SceneMusicVolume), 60);
  EXPECT_EQ(cellar.GetInt(SceneMusicBalance), -20);
  ASSERT_EQ(context.musicScenes.size(), 1u);
  EXPECT_EQ(context.musicScenes[0], cellar);
  // The listener got no call at all: in skip mode the path, volume and balance are stored without
  // notifying, so no music starts.
  EXPECT_TRUE(listener.calls.empty()) << "no music starts during the skip";
}

TEST_F(SceneParts, SkippedSceneChangesOnlyRecordTheSceneAndKeepTheActionRunning)
{
  game.ShowScene(false);
  const TBrindlemarObject shown = game.Control().GetScene();
  TBrindlemarObject cellar = game.Create(eScenes, "cellar", game.GameObject(), GameScenes);
  TBrindlemarObject action = Action("skipped");
  Part(action, eCmdShowScene).SetLink(ActionPartLinkA, cellar, false);
  AddParts(action, {Mark("went on")});
  TSkipContext context;
  // Run in skip mode: the scene change is recorded in the context instead of being shown.
  TGAction* entry = Run(action, &context);

  EXPECT_EQ(context.scene, cellar);
  EXPECT_EQ(TBrindlemarObject(game.Control().GetScene()), shown);
  // The skipped action is not paused, unlike a shown menu's effect on other actions, and its
  // marker part after the scene change ran.
  EXPECT_FALSE(entry->IsPaused());
  const std::vector<std::string> running = Running();
  EXPECT_NE(std::find(running.begin(), running.end(), "went on"), running.end());
}

} // namespace
