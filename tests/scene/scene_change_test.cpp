// Scene changes: the requests to the sound system and the renderer for
// every transition kind, with and without transition, in their order
// around the leave and enter actions; the screen capture for menus; the
// music rules; the character's place and direction; the cursor and the
// click collected during the change.
#include "scene/scene.h"

#include "app/cursor_control.h"
#include "game/running_actions.h"
#include "platform/log.h"
#include "scene_test_game.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace
{

// Every transition takes 1001 ms. The odd value makes the halves of the two-part kinds show in the
// log as 1001 / 2 = 500, truncated.
constexpr int TRANSITION_MS = 1001;

// Fixture: a game with a room and a hall, each with a leave action (32) and an enter action (31).
// The hall's music volume of 60 and balance of -20 appear in the expected PlaySound lines.
class SceneChange : public testing::Test
{
protected:
  // The scene is built on the game's call log, so its requests to the sound system and renderer
  // land in the one list the tests compare.
  SceneChange()
    : fScene(fGame.log)
  {
    fRoom = fGame.AddScene("room");
    fRoom.SetPath(SceneMusicFile, wxFileName("music/room.ogg"), eSetIfChangedQuietly);
    fHall = fGame.AddScene("hall");
    fHall.SetPath(SceneMusicFile, wxFileName("music/hall.ogg"), eSetIfChangedQuietly);
    fHall.SetInt(SceneMusicVolume, 60, eSetIfChangedQuietly);
    fHall.SetInt(SceneMusicBalance, -20, eSetIfChangedQuietly);
    fGame.AddSceneAction(fRoom, "leave room", 32);
    fGame.AddSceneAction(fRoom, "enter room", 31);
    fGame.AddSceneAction(fHall, "enter hall", 31);
    fGame.AddSceneAction(fHall, "leave hall", 32);
    fGame.SetTransition(0, TRANSITION_MS);
    // Each test starts from the room as current scene. Its calls and started actions are then
    // cleared, so only the test's own change is seen.
    fScene.ShowScene(fRoom, false);
    fGame.log.clear();
    ClearRunningActions();
  }
  // Running actions are kept outside the fixture, so they are cleared again at the end for the
  // next test.
  ~SceneChange() override { ClearRunningActions(); }

  // The log with the serials of the captured pictures named A, B, ... in
  // the order they first appear (#0 is no picture).
  TCallLog Log() const
  {
    // The map gives each serial text its letter. Its size before insertion picks the letter: the
    // first serial becomes A, the next B, and one seen again keeps its letter. For example,
    // "Capture(#5)", "Capture(#9)", "DoTransition(4,1001,#5,#9)" become Capture(A), Capture(B),
    // DoTransition(4,1001,A,B).
    std::map<std::string, std::string> names;
    TCallLog result;
    // The first digit must be nonzero, so "#0", which means no picture, is left as it stands.
    const std::regex serial("#([1-9][0-9]*)");
    for (const std::string& line : fGame.log)
    {
      std::string out;
      auto begin = std::sregex_iterator(line.begin(), line.end(), serial);
      size_t last = 0;
      for (auto it = begin; it != std::sregex_iterator(); ++it)
      {
        // The text between the previous match and this one is copied unchanged.
        out += line.substr(last, size_t(it->position()) - last);
        auto [at, added] = names.emplace(it->str(), std::string(1, char('A' + names.size())));
        out += at->second;
        last = size_t(it->position() + it->length());
      }
      // The text after the last match, or the whole line when nothing matched, is appended.
      result.push_back(out + line.substr(last));
    }
    return result;
  }

  TSceneTestGame fGame;
  TSceneTestScene fScene;
  TBrindlemarObject fRoom;
  TBrindlemarObject fHall;
};

} // namespace

TEST_F(SceneChange, EveryTransitionKindWithAndWithoutTransition)
{
  struct TCase
  {
    int kind;
    TCallLog before; // after FinishFade, with transition only
    TCallLog music;  // from the new music on
    TCallLog after;  // with transition only
  };
  // This is the hall's file at volume 60 and balance -20. Only kind 2 with transition expects a
  // different last argument: 0 instead of 1.
  const std::string play = "PlaySound(music/hall.ogg,60,-20,1,0,1)";
  const TCase cases[] = {
      {0, {}, {play, "StartFade(0,1001,1)"}, {}},
      {1, {}, {play, "StartFade(1,1001,1)"}, {"DoTransition(1,1001,#0,#0)"}},
      {2,
       {"StartFade(2,1001,1)", "DoTransition(2,1001,#0,#0)"},
       {"PlaySound(music/hall.ogg,60,-20,1,0,0)"},
       {}},
      {3,
       {"StartFade(2,500,1)", "DoTransition(2,500,#0,#0)"},
       {play, "StartFade(1,500,1)"},
       {"DoTransition(1,500,#0,#0)"}},
      {4, {"Capture(A)"}, {play, "StartFade(4,1001,1)"}, {"Capture(B)", "DoTransition(4,1001,A,B)"}},
      {5, {"Capture(A)"}, {play, "StartFade(4,1001,1)"}, {"Capture(B)", "DoTransition(5,1001,A,B)"}},
      {6, {"Capture(A)"}, {play, "StartFade(4,1001,1)"}, {"Capture(B)", "DoTransition(6,1001,A,B)"}},
      {7,
       {"StartFade(2,500,1)", "DoTransition(8,500,#0,#0)"},
       {play, "StartFade(1,500,1)"},
       {"DoTransition(9,500,#0,#0)"}},
      {8, {"Capture(A)"}, {play, "StartFade(8,1001,1)"}, {"Capture(B)", "DoTransition(8,1001,A,B)"}},
  };
  for (const TCase& c : cases)
  {
    for (bool withTransition : {true, false})
    {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << (withTransition ? " with" : " without"));
      // The room is shown again without transition, so every round starts from the same scene
      // before going to the hall.
      fGame.SetTransition(c.kind, TRANSITION_MS);
      fScene.ShowScene(fRoom, false);
      // The live texture count is taken before the change, so the pictures captured by the picture
      // kinds can be checked as freed afterwards.
      const int textures = fGame.graphics.LiveTextureCount();
      fGame.log.clear();

      fScene.ShowScene(fHall, withTransition);
      // The keep check with the hall's file comes first in every case, before any fade.
      TCallLog expected{"KeepMusicIfCurrent(music/hall.ogg)"};
      // Kind 0 counts as no transition even when one is asked for, so its log has no first half
      // and no after part.
      const bool transition = withTransition && c.kind != 0;
      if (transition)
      {
        expected.push_back("FinishFade()");
        expected.insert(expected.end(), c.before.begin(), c.before.end());
      }
      expected.push_back("Actions(room,32,room,room)");
      expected.push_back("Actions(hall,31,hall,hall)");
      // Every change finishes a fade after the actions, then another at the very end.
      expected.push_back("FinishFade()");
      // Without its first half the fade-out transition changes the music
      // through a fade, as the other kinds do.
      const TCallLog music = !transition && c.kind == 2 ? TCallLog{play, "StartFade(2,1001,1)"} : c.music;
      expected.insert(expected.end(), music.begin(), music.end());
      if (transition)
        expected.insert(expected.end(), c.after.begin(), c.after.end());
      expected.push_back("FinishFade()");
      EXPECT_EQ(Log(), expected);
      // Both pictures are given back.
      EXPECT_EQ(fGame.graphics.LiveTextureCount(), textures);
    }
  }
}

TEST_F(SceneChange, HalvesOfAShortTransitionLastAtLeastOneMillisecond)
{
  // Kind 3 splits 1 ms into halves of 1 / 2 = 0 ms. The expected log shows both halves at 1.
  fGame.SetTransition(3, 1);
  fScene.ShowScene(fHall, true);
  TCallLog fades;
  for (const std::string& line : fGame.log)
    if (line.rfind("DoTransition", 0) == 0 || line.rfind("StartFade", 0) == 0)
      fades.push_back(line);
  EXPECT_EQ(fades, (TCallLog{"StartFade(2,1,1)", "DoTransition(2,1,#0,#0)", "StartFade(1,1,1)",
                             "DoTransition(1,1,#0,#0)"}));
}

TEST_F(SceneChange, AFailedCaptureSkipsThePictureTransitionAndFreesTheOther)
{
  fGame.SetTransition(4, TRANSITION_MS);
  // With 1 the first capture fails. With 2 the callback, run at the first successful capture, arms
  // one failure for the second capture.
  for (int failing : {1, 2})
  {
    SCOPED_TRACE(failing);
    fScene.ShowScene(fRoom, false);
    const int textures = fGame.graphics.LiveTextureCount();
    fGame.log.clear();
    // The first capture fails, or the second (after one success).
    fGame.graphics.failCaptures = 1;
    if (failing == 2)
    {
      fGame.graphics.failCaptures = 0;
      fGame.graphics.onCapture = [&]() { fGame.graphics.failCaptures = 1; };
    }
    fScene.ShowScene(fHall, true);
    // The callback is removed so that the next round's change back to the room runs without it.
    fGame.graphics.onCapture = nullptr;
    EXPECT_EQ(std::count_if(fGame.log.begin(), fGame.log.end(),
                            [](const std::string& line) { return line.rfind("DoTransition", 0) == 0; }),
              0);
    // The count returns to its value before the change, so the picture from the capture that
    // worked was freed too.
    EXPECT_EQ(fGame.graphics.LiveTextureCount(), textures);
    // The switch still happens. The cast compares the scene's own row with the hall.
    EXPECT_EQ(*static_cast<TBrindlemarObject*>(&fScene), fHall);
  }
}

TEST_F(SceneChange, TheStartSceneIsNotLeftWhenItIsFirstShown)
{
  // This scene is given the room as its row without having shown it, so showing the room runs the
  // enter actions once and no leave actions.
  TSceneTestScene first(fGame.log);
  first.SetSceneObject(fRoom);
  fGame.log.clear();
  first.ShowScene(fRoom, false);
  EXPECT_EQ(std::count(fGame.log.begin(), fGame.log.end(), "Actions(room,32,room,room)"), 0);
  EXPECT_EQ(std::count(fGame.log.begin(), fGame.log.end(), "Actions(room,31,room,room)"), 1);
}

TEST_F(SceneChange, LeaveActionsRunBeforeTheSwitchAndEnterActionsAfter)
{
  fScene.ShowScene(fHall, false);
  // The actions were started and ran at once.
  std::vector<std::string> started;
  for (const TGAction* action : GetRunningActions())
    started.push_back(action->GetDefinition().GetName().ToStdString());
  // Only the room's leave actions and the hall's enter actions are started, in that order.
  EXPECT_EQ(started, (std::vector<std::string>{"leave room", "enter hall"}));
  for (const TGAction* action : GetRunningActions())
    EXPECT_TRUE(action->IsFinished());
  // The game's current scene link follows the change.
  EXPECT_EQ(fGame.Game().GetLink(GameCurrentScene), fHall);
}

TEST_F(SceneChange, OnlyAPlayableSceneGoingToAMenuIsCaptured)
{
  // Both scenes are added with the flag true, which makes them the menus of the test's name.
  TBrindlemarObject menu = fGame.AddScene("menu", true);
  TBrindlemarObject options = fGame.AddScene("options", true);
  auto captures = [&]() { return std::count(fGame.log.begin(), fGame.log.end(), "CaptureScreen(0)"); };
  fScene.ShowScene(menu, false);
  // Going from the room to the menu captures the screen once.
  EXPECT_EQ(captures(), 1);
  fScene.ShowScene(options, true);
  fScene.ShowScene(menu, false);
  fScene.ShowScene(fHall, false);
  // Menu to options, options to menu and menu to the hall add no capture.
  EXPECT_EQ(captures(), 1);
}

TEST_F(SceneChange, MusicIsKeptOrReplacedByTheNewScenesRules)
{
  struct TCase
  {
    bool continueMusic;
    std::string file;
    int kind;
    TCallLog keep;  // step 2
    TCallLog music; // from the new music on, before the last fade
    bool withTransition = false;
  };
  // This is the first half of kind 2 with transition. It follows the keep step when a case asks
  // for a transition.
  const TCallLog fadeOut = {"FinishFade()", "StartFade(2,1001,1)", "DoTransition(2,1001,#0,#0)"};
  // With the same file and continued music, the music is kept. With no file it is stopped: with 1
  // and a fade, except after kind 2's fade-out half, where it is stopped with 0 and there is no
  // second fade.
  const TCase cases[] = {
      {true, "music/hall.ogg", 0, {"KeepMusic()"}, {"KeepMusic()", "StartFade(0,1001,1)"}},
      {true, "music/hall.ogg", 2, {"KeepMusic()"}, {}, true},
      {false, "", 0, {"KeepMusicIfCurrent()"}, {"StopMusic(1)", "StartFade(0,1001,1)"}},
      {false, "", 2, {"KeepMusicIfCurrent()"}, {"StopMusic(0)"}, true},
      {false, "", 2, {"KeepMusicIfCurrent()"}, {"StopMusic(1)", "StartFade(2,1001,1)"}},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.continueMusic << " '" << c.file << "' " << c.kind << " "
                                    << c.withTransition);
    fHall.SetBool(SceneContinueMusic, c.continueMusic, eSetIfChangedQuietly);
    fHall.SetPath(SceneMusicFile, wxFileName(c.file), eSetIfChangedQuietly);
    fGame.SetTransition(c.kind, TRANSITION_MS);
    fScene.ShowScene(fRoom, false);
    fGame.log.clear();
    fScene.ShowScene(fHall, c.withTransition);
    TCallLog expected = c.keep;
    if (c.withTransition)
      expected.insert(expected.end(), fadeOut.begin(), fadeOut.end());
    expected.insert(expected.end(),
                    {"Actions(room,32,room,room)", "Actions(hall,31,hall,hall)", "FinishFade()"});
    expected.insert(expected.end(), c.music.begin(), c.music.end());
    expected.push_back("FinishFade()");
    // The raw log is compared, since these cases log no picture serial other than #0.
    EXPECT_EQ(fGame.log, expected);
  }
}

TEST_F(SceneChange, ACharacterShownAtAnObjectFacesAwayFromItsDirection)
{
  TGCharacter* hero = fGame.AddCharacter("hero", fRoom);
  // As current character, the hero is the one the empty character handle below stands for.
  fGame.Game().SetLink(GameCurrentCharacter, *hero, false);
  TBrindlemarObject door = fGame.AddObject(fHall, "door", 1, 0);
  door.SetPoint(ObjectCharacterPosition, {12, 34}, eSetIfChangedQuietly);

  struct TCase
  {
    int objectDirection;
    int given;
    int faced;
  };
  // With no direction given (-1), the hero faces opposite the door: 90 gives 270, 270 gives 90,
  // 360 gives 180. A given 45 wins over the door's 90. The last case expects 45, the direction the
  // case before set.
  for (const TCase& c :
       {TCase{90, -1, 270}, TCase{270, -1, 90}, TCase{360, -1, 180}, TCase{90, 45, 45}, TCase{-1, -1, 45}})
  {
    SCOPED_TRACE(testing::Message() << c.objectDirection << " " << c.given);
    door.SetInt(ObjectCharacterDirection, c.objectDirection, eSetIfChangedQuietly);
    // Going back to the room first makes every case a real change to the hall.
    fScene.ShowScene(fRoom, false);
    // An empty character is the current one.
    fScene.ShowSceneAtObject(TBrindlemarObject(), door, false, c.given);
    EXPECT_EQ(hero->GetLink(CharacterCurrentScene), fHall);
    EXPECT_EQ(hero->GetPoint(CharacterPosition), (TPoint{12, 34}));
    EXPECT_EQ(hero->GetInt(CharacterDirection), c.faced);
    // After each round the hall lists just the hero, never a second copy.
    EXPECT_EQ(fScene.GetCharacterList().size(), 1u);
  }

  // An object without a scene shows nothing.
  TBrindlemarObject loose;
  // With an invalid parent the new object belongs to no scene.
  fGame.Data().CreateObject(loose, eObjects, TBrindlemarObject(), -1);
  fGame.log.clear();
  fScene.ShowSceneAtObject(*hero, loose, false, -1);
  // Nothing is logged: no music request, no fade and no actions.
  EXPECT_TRUE(fGame.log.empty());
}

TEST_F(SceneChange, TheCursorIsHiddenDuringTheChangeClicksMadeMeanwhileAreDroppedAndRequestsWait)
{
  TCursorControl* cursor = fGame.control.GetCursorControl();
  ASSERT_NE(cursor, nullptr);
  bool visibleDuringChange = true;
  // Kind 4 captures twice per change, once before the switch and once after. This callback
  // therefore runs in the middle of the change, and again for any later change with a capture.
  fGame.graphics.onCapture = [&]()
  {
    // The flag ends false only if the cursor is hidden at some capture while a change is under
    // way.
    visibleDuringChange = cursor->IsVisible() || !fScene.IsChangingScene();
    // The old scene is captured before the switch, the new one after it.
    // Changes asked for before the switch are dropped at the switch; those
    // asked for after it wait for the change's end, and the last one is
    // carried out.
    fScene.ShowSceneWithCharacter(TBrindlemarObject(), fHall, false, {0, 0}, -1);
    fScene.ShowScene(fRoom, false);
  };
  fGame.SetTransition(4, TRANSITION_MS);
  TLogCapture warnings;
  fScene.ShowScene(fHall, true);
  EXPECT_FALSE(visibleDuringChange);
  // Exactly one warning: the room request made at the first capture. The hall request made with it
  // yields none.
  EXPECT_EQ(warnings.GetTexts(LOG_LEVEL_WARNING),
            (std::vector<std::string>{"The change to scene 'room' was not carried out: it was asked for before the "
                                      "running change had switched to scene 'hall', which is shown instead."}));
  // The room request made at the second capture was the last one, so the game ends there.
  EXPECT_EQ(fGame.Game().GetLink(GameCurrentScene), fRoom);
  EXPECT_EQ(*static_cast<TBrindlemarObject*>(&fScene), fRoom);
  const TCallLog log = Log();
  // This gives the index of the first equal line, or the log's size when there is none.
  auto at = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
  EXPECT_EQ(std::count(log.begin(), log.end(), "Actions(hall,31,hall,hall)"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Actions(room,31,room,room)"), 1);
  // The hall's change has ended (its second picture taken) before the
  // hall is left.
  EXPECT_LT(at("DoTransition(4,1001,A,B)"), at("Actions(hall,32,hall,hall)"));
  EXPECT_LT(at("Actions(hall,32,hall,hall)"), at("Actions(room,31,room,room)"));
  EXPECT_TRUE(cursor->IsVisible());
  EXPECT_FALSE(fScene.IsChangingScene());
  EXPECT_FALSE(fScene.HasDeferredSceneChange());
  // A click made during the change was marked to be discarded.
  EXPECT_TRUE(fGame.control.TakeDiscardClick());

  fGame.graphics.onCapture = nullptr;
  fGame.Game().SetBool(GameInteractionDisabled, true, eSetIfChangedQuietly);
  fScene.ShowScene(fRoom, true);
  // With interaction disabled, the cursor stays hidden after the change.
  EXPECT_FALSE(cursor->IsVisible());
}

TEST_F(SceneChange, AChainOfChangesEachAskedForDuringTheOneBeforeIsCut)
{
  TLogCapture log;
  // Every change with a transition asks for the other scene, with a
  // transition too, before its switch (dropped) and after it: the room and
  // the hall would take turns for ever.
  int changes = 0;
  // Each capture asks for the scene that is not current, so every change requests the next and the
  // chain only stops when the scene cuts it.
  fGame.graphics.onCapture = [&]()
  {
    if (fGame.Game().GetLink(GameCurrentScene) == fRoom)
      fScene.ShowScene(fHall, true);
    else
      fScene.ShowScene(fRoom, true);
  };
  fGame.SetTransition(4, TRANSITION_MS);
  fGame.log.clear();
  fScene.ShowScene(fHall, true);
  fGame.graphics.onCapture = nullptr;
  // Each enter action (31) logged marks one completed change.
  for (const std::string& line : fGame.log)
    if (line.rfind("Actions(", 0) == 0 && line.find(",31,") != std::string::npos)
      ++changes;
  // The first change and the 100 that followed it.
  EXPECT_EQ(changes, 101);
  EXPECT_FALSE(fScene.IsChangingScene());
  EXPECT_FALSE(fScene.HasDeferredSceneChange());
  // After the cut, the scene's own row and the game's current scene agree.
  EXPECT_EQ(fGame.Game().GetLink(GameCurrentScene), *static_cast<TBrindlemarObject*>(&fScene));
  EXPECT_TRUE(log.Has("The change to scene 'room' was not carried out: 100 scene changes in a row were each "
                      "asked for during the one before."));
}
