/*
 * Tests TMasterControl through a subclass that logs its game-side hooks, plus three TLayer paint
 * layers: the scene as content control and two shown interfaces. All of them write to one log, so
 * the paint order can be read from it. The fixture creates a scene row and links it as the game's
 * current scene. Tests then change game and scene fields and check mouse dispatch, frame painting,
 * interface visibility, screen shake, edge scrolling, message handling and the Lua hooks.
 * ComputeShakeOffset and ComputeActionTextPosition are checked on their own with worked cases.
 */
#include "app/master_control.h"

#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "platform/fake_clock.h"
#include "scripting/lua_host.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

#include <lua.h>

#include <string>
#include <vector>

namespace
{

// A paint layer that notes when it paints and where its content stood.
class TLayer : public TPaintControl
{
public:
  // Keeps a reference to the shared log, which must outlive the layer; the fixture passes the
  // control's log.
  TLayer(std::vector<std::string>& log, std::string name)
    : fLog(log)
    , fName(std::move(name))
  {
  }
  void Paint() override
  {
    fLog.push_back(fName);
    // Records the scroll position at paint time, which is where a shake shifts it.
    scrollSeen.push_back(GetScrollPosition());
  }
  std::vector<TPoint> scrollSeen;

private:
  std::vector<std::string>& fLog;
  std::string fName;
};

// The game control's part, recorded.
class TTestControl : public TMasterControl
{
public:
  TTestControl()
  {
    fGameData = new TBrindlemarGame();
    fGameWidth = 640;
    fGameHeight = 480;
  }
  ~TTestControl() override { delete fGameData; }

  void SetScrollSpeed(float speed) { fScrollSpeed = speed; }

  void Update() override { log.push_back("update"); }
  // The result comes from the test's dialog flag; in the shown cases a true result leaves the
  // following layers unchanged.
  bool PaintDialog() override
  {
    log.push_back("dialog");
    return dialog;
  }
  bool PaintTexts() override
  {
    log.push_back("texts");
    // Returning true is what the blocking-text case uses to have the dialog skipped.
    return blockingText;
  }
  void PaintConsole() override { log.push_back("console"); }
  void OnMouseDown(const TPoint& p, int button) override { Note("down", p, button); }
  void OnMouseMove(const TPoint& p) override { Note("move", p, -1); }
  void OnMouseUp(const TPoint& p, int button) override { Note("up", p, button); }
  void OnMouseHold(const TPoint& p) override { Note("hold", p, -1); }
  void OnKey(int, int, int) override {}

  std::vector<std::string> log;
  bool dialog = false;
  bool blockingText = false;

private:
  void Note(const char* what, const TPoint& p, int button)
  {
    // Formats the entry as what(x,y,button); a negative button, used for move and hold, leaves the
    // button out.
    std::string text = std::string(what) + "(" + std::to_string(p.x) + "," + std::to_string(p.y);
    if (button >= 0)
      text += "," + std::to_string(button);
    log.push_back(text + ")");
  }
};

class MasterControl : public testing::Test
{
protected:
  MasterControl()
    : scene(control.log, "scene")
    , first(control.log, "first")
    , second(control.log, "second")
  {
    game = control.GetGameData()->GetGameObject();
    // The scene row is created in the scenes table under the game object, then linked as the
    // current scene so that interfaces count as shown.
    control.GetGameData()->CreateObject(sceneRow, eScenes, game, GameScenes);
    game.SetLink(GameCurrentScene, sceneRow, false);
    control.SetContentControl(&scene);
    // The interfaces are listed first then second; frames paint them in reverse, second before
    // first.
    control.GetShownInterfaces() = {&first, &second};
  }

  TFakeClock clock;
  TRecordingGraphics graphics;
  TTestControl control;
  TLayer scene;
  TLayer first;
  TLayer second;
  TBrindlemarObject game;
  TBrindlemarObject sceneRow;
};

} // namespace

TEST_F(MasterControl, MouseEventKindsReachTheGameControlByTheTable)
{
  // Kinds 7 and 10 to 13 reach no hook in the log.
  for (int kind = 1; kind <= 13; ++kind)
    control.DispatchMouseEvent(kind, {kind, 2 * kind});
  // By the table, kind 2 is an up with button 3, kinds 3 and 4 a down and up with button 0, 5 an
  // up with button 4, 6 a hold, and 8 and 9 a down and up with button 1.
  EXPECT_EQ(control.log,
            (std::vector<std::string>{"move(1,2)", "up(2,4,3)", "down(3,6,0)", "up(4,8,0)", "up(5,10,4)",
                                      "hold(6,12)", "down(8,16,1)", "up(9,18,1)"}));
  int x = 0;
  int y = 0;
  control.GetMousePosition(x, y);
  EXPECT_EQ(x, 13) << "every kind stores the position";
  EXPECT_EQ(y, 26);
}

TEST_F(MasterControl, ButtonKindsMapToInteractionKinds)
{
  // Pairs of mouse kind and interaction kind: 0 maps to 1, 1 to 2, 3 and 4 stay the same, while 2,
  // 5 and -1 give 0.
  const int expected[][2] = {{0, 1}, {1, 2}, {3, 3}, {4, 4}, {2, 0}, {5, 0}, {-1, 0}};
  for (const auto& pair : expected)
    EXPECT_EQ(InteractionKindFromMouseKind(pair[0]), pair[1]) << pair[0];
}

TEST_F(MasterControl, AFramePaintsItsLayersInOrder)
{
  struct TCase
  {
    const char* name;
    bool sceneVisible;
    bool blockingText;
    bool dialog;
    std::vector<std::string> layers;
  };
  // Every frame paints the scene, the interfaces and the console. A blocking text drops the
  // dialog, and a hidden scene drops both texts and dialog while the scene layer's Paint is still
  // called.
  const TCase cases[] = {
      {"plain", true, false, false, {"scene", "second", "first", "texts", "dialog", "console"}},
      {"dialog", true, false, true, {"scene", "second", "first", "texts", "dialog", "console"}},
      {"blocking text", true, true, false, {"scene", "second", "first", "texts", "console"}},
      {"hidden scene", false, false, false, {"scene", "second", "first", "console"}},
  };
  for (const TCase& c : cases)
  {
    control.log.clear();
    graphics.ClearCalls();
    scene.SetVisible(c.sceneVisible);
    control.blockingText = c.blockingText;
    control.dialog = c.dialog;
    control.PaintFrame(true);
    EXPECT_EQ(control.log, c.layers) << c.name;
    EXPECT_EQ(graphics.Texts(), (std::vector<std::string>{"BeginFrame()", "EndFrame()"})) << c.name;
    // After a frame the master control is again the current paint control.
    EXPECT_EQ(TPaintControl::GetCurrent(), &control) << c.name;
  }
  // Without a scene the loading screen stands in for it.
  control.SetContentControl(nullptr);
  control.log.clear();
  graphics.ClearCalls();
  control.PaintFrame(true);
  EXPECT_EQ(control.log, (std::vector<std::string>{"second", "first", "console"}));
  control.SetContentControl(&scene);
  scene.SetVisible(true);

  // The message paints the same frame without beginning or ending it.
  control.log.clear();
  graphics.ClearCalls();
  TMessage message;
  message.code = MSG_PAINT_FRAME;
  TMessage reply;
  control.HandleSignal(message, reply);
  EXPECT_EQ(reply.code, 0);
  EXPECT_EQ(control.log.front(), "scene");
  EXPECT_EQ(graphics.Count("BeginFrame"), 0);
}

TEST_F(MasterControl, InterfacesArePaintedOnlyWhenShown)
{
  struct TCase
  {
    const char* name;
    bool hidden;
    bool hideInMenus;
    bool menu;
    bool scene;
    bool painted;
  };
  // Interfaces are painted unless they are hidden, no current scene is linked, or the scene is a
  // menu and the game hides interfaces in menus. A menu scene without that flag, or a playable
  // scene with it, still shows them.
  const TCase cases[] = {
      {"shown", false, false, false, true, true},      {"hidden", true, false, false, true, false},
      {"no scene", false, false, false, false, false}, {"menu hides", false, true, true, true, false},
      {"menu keeps", false, false, true, true, true},  {"playable scene", false, true, false, true, true},
  };
  for (const TCase& c : cases)
  {
    game.SetBool(GameInterfacesHidden, c.hidden, 2);
    game.SetBool(GameHideInterfacesInMenus, c.hideInMenus, 2);
    sceneRow.SetBool(SceneIsMenu, c.menu, 2);
    if (c.scene)
      game.SetLink(GameCurrentScene, sceneRow, false);
    else
      game.ClearLink(GameCurrentScene, false);
    control.log.clear();
    control.PaintInterfaces();
    const std::vector<std::string> expected =
        c.painted ? std::vector<std::string>{"second", "first"} : std::vector<std::string>{};
    EXPECT_EQ(control.log, expected) << c.name;
    TMessage message;
    message.code = MSG_PAINT_INTERFACES;
    TMessage reply;
    control.log.clear();
    control.HandleSignal(message, reply);
    // The message paints the same two layers or none.
    EXPECT_EQ(control.log.size(), c.painted ? 2u : 0u) << c.name;
  }
}

TEST_F(MasterControl, TheShakeMovesOnlyThePaintedScene)
{
  scene.SetScrollPosition({100, 50});
  control.StartShake(3, 40);
  for (int frame = 0; frame < 200; ++frame)
  {
    // 200 frames 41 ms apart sample many shake offsets.
    clock.Advance(41);
    control.PaintFrame(true);
  }
  bool moved = false;
  for (const TPoint& seen : scene.scrollSeen)
  {
    // Each axis stays within 98..103, a span of six positions around 100 for strength 3.
    EXPECT_GE(seen.x, 100 - 2);
    EXPECT_LE(seen.x, 100 + 3);
    EXPECT_GE(seen.y, 50 - 2);
    EXPECT_LE(seen.y, 50 + 3);
    moved = moved || seen.x != 100 || seen.y != 50;
  }
  EXPECT_TRUE(moved);
  // The shake only shifts the scroll while painting; afterwards the scene is back at (100, 50).
  EXPECT_EQ(scene.GetScrollPosition(), (TPoint{100, 50}));

  // No strength: no offset (and no division by zero).
  scene.scrollSeen.clear();
  control.StartShake(0, 0);
  clock.Advance(5);
  control.PaintFrame(true);
  // A negative strength is treated like zero.
  control.StartShake(-4, 10);
  clock.Advance(20);
  control.PaintFrame(true);
  EXPECT_EQ(scene.scrollSeen, (std::vector<TPoint>{{100, 50}, {100, 50}}));
  control.StopShake();
  EXPECT_FALSE(control.IsShaking());
}

TEST(ShakeOffset, RangeOfOneAxis)
{
  // The cases fit an offset of r mod 2s minus s: 0 gives -3, 5 gives 5 - 3 = 2, and 6 wraps to 0 -
  // 3 = -3. A zero or negative strength gives 0.
  EXPECT_EQ(ComputeShakeOffset(0, 3), -3);
  EXPECT_EQ(ComputeShakeOffset(5, 3), 2);
  EXPECT_EQ(ComputeShakeOffset(6, 3), -3);
  EXPECT_EQ(ComputeShakeOffset(32767, 0), 0);
  EXPECT_EQ(ComputeShakeOffset(32767, -2), 0);
}

TEST(ActionText, PositionByMode)
{
  const TRect rect{100, 400, 200, 30};
  struct TCase
  {
    int mode;
    TPoint cursor;
    int width;
    TPoint expected;
  };
  // Mode 1 places the text at the cursor but keeps it inside 640x480: (600, 470) with width 100
  // and height 20 becomes (640 - 100, 480 - 20) = (540, 460), and a 700-wide text goes to -60.
  // Mode 2 centres it on the rect's top edge: 100 + 200/2 - 101/2 = 150. Other modes give (0, 0).
  const TCase cases[] = {
      {1, {10, 20}, 100, {10, 20}},   {1, {600, 470}, 100, {540, 460}},
      {1, {600, 20}, 700, {-60, 20}}, {2, {10, 20}, 101, {100 + 100 - 50, 400}},
      {0, {10, 20}, 100, {0, 0}},     {3, {10, 20}, 100, {0, 0}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ComputeActionTextPosition(c.mode, c.cursor, c.width, 20, 640, 480, rect), c.expected) << c.mode;
}

TEST_F(MasterControl, EdgeScrollingFollowsTheMouseInTheMargins)
{
  // The scene is 640 wide with 1280 of content, so it can scroll 640 to the right. The margins are
  // 20 pixels and the speed is 0.3 pixels per millisecond.
  scene.SetScrollable(true);
  scene.Reset(640, 480);
  scene.SetContentSize(1280, 480);
  game.SetInt(GameEdgeScrollZoneX, 20, 2);
  game.SetInt(GameEdgeScrollZoneY, 20, 2);
  control.SetScrollSpeed(0.3f);
  control.EdgeScroll();
  EXPECT_TRUE(control.IsScrollLocked()) << "the mouse starts at (0, 0), in the margin";

  control.DispatchMouseEvent(1, {320, 240});
  clock.Advance(100);
  control.EdgeScroll();
  // At the centre the lock is released and nothing scrolls.
  EXPECT_FALSE(control.IsScrollLocked());
  EXPECT_EQ(scene.GetScrollPosition().x, 0);

  control.DispatchMouseEvent(1, {630, 240});
  clock.Advance(100);
  control.EdgeScroll();
  EXPECT_TRUE(control.IsScrollLocked());
  // 630 lies within 20 pixels of the right edge, so 100 ms at 0.3 scrolls 30 pixels.
  EXPECT_EQ(scene.GetScrollPosition().x, 30);
  // After a long pause the step is one pixel.
  clock.Advance(800);
  control.EdgeScroll();
  EXPECT_EQ(scene.GetScrollPosition().x, 31);

  control.DispatchMouseEvent(1, {5, 240});
  clock.Advance(50);
  control.EdgeScroll();
  // In the left margin, 50 ms at 0.3 scrolls back 15 pixels: 31 - 15 = 16.
  EXPECT_EQ(scene.GetScrollPosition().x, 16);

  // A quit request stops the scrolling.
  control.RequestQuit();
  clock.Advance(50);
  control.EdgeScroll();
  EXPECT_EQ(scene.GetScrollPosition().x, 16);
}

TEST_F(MasterControl, MoviesAreRefusedWithoutPathOrWithVideosDisabled)
{
  // An empty path is refused before anything plays.
  EXPECT_FALSE(control.PlayVideo("", 2));
  control.SetVideosEnabled(false);
  EXPECT_FALSE(control.PlayVideo("intro.avi", 2));
}

TEST_F(MasterControl, LoadingProgressRepaintsTheLoadingScreenInItsOwnFrame)
{
  TMessage message;
  message.code = MSG_LOADING_PROGRESS;
  message.int0 = 3;
  message.int1 = 0;
  TMessage reply;
  control.HandleSignal(message, reply);
  EXPECT_EQ(reply.code, 0);
  EXPECT_EQ(graphics.Texts(), (std::vector<std::string>{"BeginFrame()", "EndFrame()"}));
  // The loading control becomes the current paint control for its own frame.
  EXPECT_EQ(TPaintControl::GetCurrent(), control.GetLoadingControl());
}

TEST_F(MasterControl, QuitAndDiscardedClicks)
{
  EXPECT_FALSE(control.IsQuitRequested());
  control.RequestQuit();
  EXPECT_TRUE(control.IsQuitRequested());
  // TakeDiscardClick reads and clears the flag, so after one discard only the first call returns
  // true.
  EXPECT_FALSE(control.TakeDiscardClick());
  control.DiscardPendingClick();
  EXPECT_TRUE(control.TakeDiscardClick());
  EXPECT_FALSE(control.TakeDiscardClick());
  TMessage message;
  message.code = MSG_UPDATE;
  TMessage reply;
  control.HandleSignal(message, reply);
  // MSG_UPDATE runs the control's Update.
  EXPECT_EQ(control.log.back(), "update");
}

TEST_F(MasterControl, ScriptsHearTheirMouseEventsAndSupplyTheActionText)
{
  StartLuaHost(control.GetGameData());
  RunLuaString("heard = '' function onMouse(kind, p) heard = heard .. kind .. '@' .. p.x .. ',' .. p.y .. ' ' end "
               "function actionText(p) asked = p.x .. ',' .. p.y return '' end");
  // The handler is called only for the kinds listed, 1 and 4, so the script never hears the kind 3
  // down.
  control.SetMouseEventHandler("onMouse", {1, 4});
  control.DispatchMouseEvent(1, {5, 6});
  control.DispatchMouseEvent(3, {7, 8});
  control.DispatchMouseEvent(4, {9, 10});
  EXPECT_EQ(control.log, (std::vector<std::string>{"move(5,6)", "down(7,8,0)", "up(9,10,0)"}))
      << "the game control handles every event after the script";

  control.SetActionTextHook("actionText");
  // The action text hook runs during a frame only while the game shows action text.
  game.SetInt(GameShowActionText, 1, eSetIfChangedQuietly);
  control.PaintFrame(true);

  lua_State* state = GetLuaState();
  lua_getglobal(state, "heard");
  EXPECT_STREQ(lua_tostring(state, -1), "1@5,6 4@9,10 ");
  lua_getglobal(state, "asked");
  EXPECT_STREQ(lua_tostring(state, -1), "9,10") << "the hook gets the last mouse position";
  // Pops the two values pushed by lua_getglobal before the host is closed.
  lua_settop(state, 0);
  CloseLuaHost();
}
