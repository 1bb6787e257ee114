/*
 * Drives TMainLoop one pass at a time with a scripted event source, a recording game control and a
 * fake clock. It checks how SDL mouse, key and window events become dispatched mouse kinds, key
 * calls, pointer warps, updates, frames and pass pacing. Events are queued before RunPass, which
 * polls them all. TRecordingLoop captures each mouse kind the loop dispatches before passing it
 * on, keeping moves apart.
 */
#include "app/main_loop.h"

#include "app/game_control.h"
#include "mmedialib/sound_interface.h"
#include "platform/fake_clock.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace
{

// Synthetic SDL events handed out in order; the warps are recorded.
class TScriptedEvents : public TEventSource
{
public:
  // Hands out one queued event per call and returns false once the queue is empty, so a pass
  // consumes everything queued before it.
  bool Poll(SDL_Event& event) override
  {
    if (queue.empty())
      return false;
    event = queue.front();
    queue.pop_front();
    return true;
  }
  // Counted so that the inactive test can see the loop waiting for events instead of updating.
  void Wait() override { ++waits; }
  void WarpMouse(int x, int y) override { warps.push_back({x, y}); }

  void Button(bool down, int button)
  {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = Uint8(button);
    queue.push_back(event);
  }
  void Motion(int x, int y)
  {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = Uint16(x);
    event.motion.y = Uint16(y);
    queue.push_back(event);
  }
  void Key(bool down, SDLKey symbol, int unicode)
  {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = symbol;
    event.key.keysym.unicode = Uint16(unicode);
    // Every key event carries left shift, which the key test expects to be passed through as the
    // modifiers.
    event.key.keysym.mod = KMOD_LSHIFT;
    queue.push_back(event);
  }
  void Active(int state, bool gain)
  {
    SDL_Event event{};
    event.type = SDL_ACTIVEEVENT;
    event.active.state = Uint8(state);
    event.active.gain = gain ? 1 : 0;
    queue.push_back(event);
  }
  void Quit()
  {
    SDL_Event event{};
    event.type = SDL_QUIT;
    queue.push_back(event);
  }

  std::deque<SDL_Event> queue;
  int waits = 0;
  std::vector<TPoint> warps;
};

// A game control that records its key calls and updates; an update may take
// time on the fake clock.
class TRecordingGameControl : public TGameControl
{
public:
  void OnKey(int unicode, int symbol, int modifiers) override
  {
    keys.push_back({unicode, symbol, modifiers});
  }
  void Update() override
  {
    ++updates;
    // Advancing the fake clock inside Update lets a test make a pass take a chosen time.
    if (clock != nullptr)
      clock->Advance(updateTime);
  }

  struct TKey
  {
    int unicode;
    int symbol;
    int modifiers;
  };
  std::vector<TKey> keys;
  int updates = 0;
  TFakeClock* clock = nullptr;
  int updateTime = 0;
};

// Records the mouse event kinds other than moves.
class TRecordingLoop : public TMainLoop
{
public:
  using TMainLoop::TMainLoop;
  std::vector<int> kinds;
  std::vector<TPoint> moves;

protected:
  // Kind 1 is a move; moves are kept apart because every pass dispatches one, which leaves kinds
  // holding only the button kinds. The base call keeps the loop's own handling.
  void DispatchMouseEvent(int kind, const TPoint& position) override
  {
    if (kind == 1)
      moves.push_back(position);
    else
      kinds.push_back(kind);
    TMainLoop::DispatchMouseEvent(kind, position);
  }
};

class MainLoop : public testing::Test
{
protected:
  // loop is declared after control and events, which it takes in its initializer, so both already
  // exist when it is built.
  MainLoop()
    : loop(control, events)
  {
    control.clock = &clock;
    // The held-press test changes longPressTime after construction and expects the loop to see the
    // new value.
    loop.SetLongPressTime(longPressTime);
    // The double-click time counts from the loop's start.
    clock.Advance(1000);
  }

  // Both events are queued for a single pass.
  void Click(int button)
  {
    events.Button(true, button);
    events.Button(false, button);
  }

  TFakeClock clock;
  int longPressTime = 600;
  TRecordingGraphics graphics;
  TScriptedEvents events;
  TRecordingGameControl control;
  TRecordingLoop loop;
};

} // namespace

TEST_F(MainLoop, ShortClicksWithin450MsAreDoubleClicks)
{
  // Three clicks 300 ms apart: the double-click time restarts at each.
  for (int i = 0; i < 3; ++i)
  {
    events.Button(true, SDL_BUTTON_LEFT);
    loop.RunPass();
    events.Button(false, SDL_BUTTON_LEFT);
    loop.RunPass();
    clock.Advance(300);
  }
  // Each click gives press 3; the first release gives 4, and the second and third releases, each
  // 300 ms after the release before, give 2.
  EXPECT_EQ(loop.kinds, (std::vector<int>{3, 4, 3, 2, 3, 2}));
  loop.kinds.clear();
  // 300 + 450 = 750 ms have passed since the last release, beyond the double-click time, so the
  // release is a plain 4.
  clock.Advance(450);
  Click(SDL_BUTTON_LEFT);
  loop.RunPass();
  EXPECT_EQ(loop.kinds, std::vector<int>{4}) << "a press and release in one pass dispatch only the release";
}

TEST_F(MainLoop, AHeldPressGivesHoldingOnceAndHoldOnRelease)
{
  events.Button(true, SDL_BUTTON_LEFT);
  loop.RunPass();
  // Held for 590 ms, below the 600 ms long-press time, so only the press is dispatched.
  clock.Advance(590);
  loop.RunPass();
  EXPECT_EQ(loop.kinds, std::vector<int>{3});
  clock.Advance(10);
  // At 600 ms the hold kind 6 is dispatched once; a further 100 ms adds nothing.
  loop.RunPass();
  clock.Advance(100);
  loop.RunPass();
  EXPECT_EQ(loop.kinds, (std::vector<int>{3, 6}));
  events.Button(false, SDL_BUTTON_LEFT);
  loop.RunPass();
  // Releasing after a hold dispatches 5 instead of the plain release 4.
  EXPECT_EQ(loop.kinds, (std::vector<int>{3, 6, 5}));

  // The game may change the long-press time while it runs.
  longPressTime = 100;
  loop.kinds.clear();
  events.Button(true, SDL_BUTTON_LEFT);
  loop.RunPass();
  clock.Advance(100);
  loop.RunPass();
  EXPECT_EQ(loop.kinds, (std::vector<int>{3, 6}));
}

TEST_F(MainLoop, RightMiddleAndWheelButtons)
{
  const int buttons[] = {SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_WHEELUP, SDL_BUTTON_WHEELDOWN};
  for (int button : buttons)
  {
    events.Button(true, button);
    loop.RunPass();
    events.Button(false, button);
    loop.RunPass();
    // A second quick release of the right button is no double click.
    events.Button(false, button);
    loop.RunPass();
  }
  // Right gives 8, then 9 for both releases, and middle gives 10, then 11 twice; each wheel
  // direction contributes two entries, 12 and 13.
  EXPECT_EQ(loop.kinds, (std::vector<int>{8, 9, 9, 10, 11, 11, 12, 12, 13, 13}));
  // Every pass dispatched a move.
  EXPECT_EQ(loop.moves.size(), 12u);
}

TEST_F(MainLoop, KeysPressedAndReleased)
{
  // All four events are handled in one pass, in queue order.
  events.Key(true, SDLK_a, 'a');
  events.Key(false, SDLK_a, 0);
  events.Key(false, SDLK_KP_PLUS, 0);
  events.Key(false, SDLK_KP_MINUS, 0);
  loop.RunPass();
  ASSERT_EQ(control.keys.size(), 4u);
  EXPECT_EQ(control.keys[0].unicode, 'a');
  EXPECT_EQ(control.keys[0].symbol, SDLK_a);
  EXPECT_EQ(control.keys[0].modifiers, KMOD_LSHIFT);
  EXPECT_EQ(control.keys[1].unicode, 0);
  // A key release is reported with its symbol raised by 10000.
  EXPECT_EQ(control.keys[1].symbol, SDLK_a + 10000);
  // A keypad plus release gets unicode 10043, which is 10000 plus the code of '+'; keypad minus
  // gets 10045 the same way from '-'.
  EXPECT_EQ(control.keys[2].unicode, 10043);
  EXPECT_EQ(control.keys[2].symbol, SDLK_KP_PLUS + 10000);
  EXPECT_EQ(control.keys[3].unicode, 10045);
  EXPECT_EQ(control.keys[3].symbol, SDLK_KP_MINUS + 10000);
}

TEST_F(MainLoop, MotionIsClampedToTheViewportAndScaledToTheGame)
{
  // A 1280x720 viewport over a 640x360 game halves positions after subtracting the viewport's
  // corner: (741, 411) gives (320, 180).
  loop.SetViewport({100, 50, 1280, 720});
  loop.SetGameSize(640, 360);
  struct TCase
  {
    int x, y;
    TPoint game;
    bool warped;
    TPoint warp;
  };
  // Positions outside the viewport are clamped to its last pixel and the pointer is warped there.
  // For example, x 1400 becomes 1379, giving game x (1379 - 100) / 2 = 639, while y 450 stays and
  // gives 200; (20, 10) is warped to the corner (100, 50).
  const TCase cases[] = {
      {100 + 1279, 50 + 719, {639, 359}, false, {}},
      {100 + 1, 50 + 1, {0, 0}, false, {}},
      {100 + 641, 50 + 361, {320, 180}, false, {}},
      {20, 10, {0, 0}, true, {100, 50}},
      {100 + 1300, 50 + 400, {639, 200}, true, {100 + 1279, 50 + 400}},
      {100 + 5, 50 + 720, {2, 359}, true, {100 + 5, 50 + 719}},
  };
  for (const TCase& c : cases)
  {
    events.warps.clear();
    loop.moves.clear();
    events.Motion(c.x, c.y);
    loop.RunPass();
    ASSERT_EQ(loop.moves.size(), 1u);
    EXPECT_EQ(loop.moves[0], c.game) << c.x << "," << c.y;
    if (c.warped)
      EXPECT_EQ(events.warps, std::vector<TPoint>{c.warp}) << c.x << "," << c.y;
    else
      EXPECT_TRUE(events.warps.empty()) << c.x << "," << c.y;
  }
}

TEST_F(MainLoop, NothingIsUpdatedOrPaintedWhileInactive)
{
  // An active pass updates once and begins one frame.
  loop.RunPass();
  EXPECT_EQ(control.updates, 1);
  EXPECT_EQ(graphics.Count("BeginFrame"), 1);
  // Deactivation and a press are queued for the same pass; while inactive, nothing is updated or
  // painted.
  events.Active(SDL_APPACTIVE, false);
  events.Button(true, SDL_BUTTON_LEFT);
  loop.RunPass();
  loop.RunPass();
  EXPECT_EQ(control.updates, 1);
  EXPECT_EQ(graphics.Count("BeginFrame"), 1);
  EXPECT_EQ(events.waits, 2);
  EXPECT_FALSE(loop.IsApplicationActive());
  events.Active(SDL_APPACTIVE, true);
  loop.RunPass();
  EXPECT_EQ(control.updates, 2);
  EXPECT_EQ(graphics.Count("EndFrame"), 2);
}

TEST_F(MainLoop, InputFocusMutesTheSoundAndSlowsThePasses)
{
  // Losing input focus mutes the game control's sound and stretches the pass to 50 ms on the fake
  // clock.
  events.Active(SDL_APPINPUTFOCUS, false);
  const int64_t before = clock.Now();
  loop.RunPass();
  EXPECT_TRUE(control.GetSound()->IsMuted());
  EXPECT_FALSE(loop.HasInputFocus());
  EXPECT_EQ(clock.Now() - before, 50);
  events.Active(SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, true);
  loop.RunPass();
  EXPECT_FALSE(control.GetSound()->IsMuted());
  EXPECT_TRUE(loop.HasMouseFocus());
}

TEST_F(MainLoop, APassTakesAtLeastFiveMilliseconds)
{
  struct TCase
  {
    int updateTime;
    int passTime;
  };
  // Updates shorter than 5 ms are padded to 5; a 12 ms update is not padded further.
  for (const TCase& c : {TCase{0, 5}, TCase{3, 5}, TCase{5, 5}, TCase{12, 12}})
  {
    control.updateTime = c.updateTime;
    const int64_t before = clock.Now();
    loop.RunPass();
    EXPECT_EQ(clock.Now() - before, c.passTime) << c.updateTime;
  }
}

TEST_F(MainLoop, QuitEndsTheLoopAfterThePassAndARequestedQuitAtOnce)
{
  events.Quit();
  // RunPass returns false on SDL_QUIT but still finishes its pass, with one update and one frame.
  EXPECT_FALSE(loop.RunPass());
  EXPECT_EQ(control.updates, 1);
  EXPECT_EQ(graphics.Count("EndFrame"), 1);

  TScriptedEvents others;
  TRecordingGameControl second;
  TMainLoop secondLoop(second, others);
  // A quit requested by the game ends the pass without the pacing wait.
  second.RequestQuit();
  const int64_t before = clock.Now();
  EXPECT_FALSE(secondLoop.RunPass());
  EXPECT_EQ(clock.Now(), before) << "no pacing after a requested quit";
}

TEST_F(MainLoop, ADiscardedClickIsDropped)
{
  Click(SDL_BUTTON_RIGHT);
  // Discarding before the pass drops both the queued press and release, and the next press is
  // dispatched normally as 8.
  control.DiscardPendingClick();
  loop.RunPass();
  EXPECT_TRUE(loop.kinds.empty());
  events.Button(true, SDL_BUTTON_RIGHT);
  loop.RunPass();
  EXPECT_EQ(loop.kinds, std::vector<int>{8});
}
