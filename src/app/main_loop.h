// The player's main loop: drains the SDL event queue, turns key and mouse
// events into the game control's key calls and the mouse event kinds 1 to
// 13, runs one game update and one frame paint per pass, and paces the
// passes (at most one frame every 5 ms; one pass every 50 ms without input
// focus; while the application is inactive the loop waits for events and
// neither updates nor paints).
#pragma once

#include "data/geometry.h"
#include "data/stopwatch.h"

#include <SDL/SDL.h>

class TGameControl;

// Where the loop's events come from and where the system mouse is moved:
// SDL in the player, a scripted queue in tests.
class TEventSource
{
public:
  virtual ~TEventSource() = default;
  // The next waiting event; false when none waits.
  virtual bool Poll(SDL_Event& event) = 0;
  // Blocks until an event waits (leaving it in the queue).
  virtual void Wait() = 0;
  // Moves the system mouse to a window position.
  virtual void WarpMouse(int x, int y) = 0;
};

class TSDLEventSource : public TEventSource
{
public:
  bool Poll(SDL_Event& event) override;
  void Wait() override;
  void WarpMouse(int x, int y) override;
};

// A double click is a short left release within this time of the previous
// short left release.
constexpr int DOUBLE_CLICK_TIME = 450;

class TMainLoop
{
public:
  TMainLoop(TGameControl& control, TEventSource& events);
  virtual ~TMainLoop() = default;

  // The area of the window that shows the game, the game's size and the
  // long-press time in ms. The loop reads the long-press time at every use,
  // so the game may change it while it runs.
  void SetViewport(const TRect& viewport) { fViewport = viewport; }
  void SetGameSize(int width, int height);
  void SetLongPressTime(const int& milliseconds) { fLongPressTime = &milliseconds; }

  // Passes until the window is closed or the game asks to quit.
  void Run();
  // One pass; false when the loop ends after it.
  bool RunPass();
  // One event of the queue.
  void HandleEvent(const SDL_Event& event);

  bool IsRunning() const { return fRunning; }
  bool IsApplicationActive() const { return fApplicationActive; }
  bool HasMouseFocus() const { return fMouseFocus; }
  bool HasInputFocus() const { return fInputFocus; }
  int GetPendingKind() const { return fPendingKind; }
  TPoint GetMousePosition() const { return fMouse; }

protected:
  // Hands one mouse event kind to the master control.
  virtual void DispatchMouseEvent(int kind, const TPoint& position);

private:
  void HandleMotion(int x, int y);

  TGameControl& fControl;
  TEventSource& fEvents;
  TRect fViewport;
  int fGameWidth = 640;
  int fGameHeight = 480;
  int fDefaultLongPressTime = 600;
  const int* fLongPressTime = &fDefaultLongPressTime;
  bool fRunning = true;
  bool fApplicationActive = true;
  bool fMouseFocus = true;
  bool fInputFocus = true;
  int fPendingKind = 0;
  bool fLeftPressed = false;
  TStopwatch fPressStopwatch;
  TStopwatch fDoubleClickStopwatch;
  TStopwatch fFrameStopwatch;
  TPoint fMouse;
};
