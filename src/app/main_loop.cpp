/*
 * Turns SDL events into the game control's key calls and mouse event kinds, then runs one update
 * and one paint per active pass. HandleEvent records focus, clamps and scales motion to game
 * coordinates, and keeps at most one pending button kind. RunPass adds a move and a long-press
 * holding event, then paces the loop.
 */
#include "app/main_loop.h"

#include "app/game_control.h"
#include "mmedialib/sound_interface.h"
#include "platform/clock.h"

#include <algorithm>

bool TSDLEventSource::Poll(SDL_Event& event)
{
  return SDL_PollEvent(&event) != 0;
}

void TSDLEventSource::Wait()
{
  SDL_WaitEvent(nullptr);
}

void TSDLEventSource::WarpMouse(int x, int y)
{
  // SDL_WarpMouse takes unsigned 16-bit coordinates, so negative positions become 0 before the
  // cast.
  SDL_WarpMouse(Uint16(std::max(0, x)), Uint16(std::max(0, y)));
}

TMainLoop::TMainLoop(TGameControl& control, TEventSource& events)
  : fControl(control)
  , fEvents(events)
  , fViewport{0, 0, 640, 480}
{
}

void TMainLoop::SetGameSize(int width, int height)
{
  fGameWidth = width;
  fGameHeight = height;
}

void TMainLoop::HandleMotion(int x, int y)
{
  // Points outside the viewport are clamped to its nearest edge pixel, and the system mouse is
  // warped there.
  x -= fViewport.x;
  y -= fViewport.y;
  bool corrected = false;
  if (x < 0)
  {
    x = 0;
    corrected = true;
  }
  else if (x >= fViewport.width)
  {
    x = fViewport.width - 1;
    corrected = true;
  }
  if (y < 0)
  {
    y = 0;
    corrected = true;
  }
  else if (y >= fViewport.height)
  {
    y = fViewport.height - 1;
    corrected = true;
  }
  if (corrected)
    fEvents.WarpMouse(x + fViewport.x, y + fViewport.y);
  // Example: viewport {80, 0, 1280, 960}, game 640 x 480, window x 720 gives 640, then 640 / 1280
  // * 640 = 320. A viewport without area keeps the old position.
  if (fViewport.width > 0 && fViewport.height > 0)
  {
    fMouse.x = int(double(x) / double(fViewport.width) * double(fGameWidth));
    fMouse.y = int(double(y) / double(fViewport.height) * double(fGameHeight));
  }
}

void TMainLoop::HandleEvent(const SDL_Event& event)
{
  switch (event.type)
  {
  case SDL_ACTIVEEVENT:
  {
    const bool gain = event.active.gain != 0;
    if (event.active.state & SDL_APPACTIVE)
      fApplicationActive = gain;
    if (event.active.state & SDL_APPMOUSEFOCUS)
      fMouseFocus = gain;
    if (event.active.state & SDL_APPINPUTFOCUS)
    {
      fInputFocus = gain;
      // Only the input focus acts: losing it mutes the sound, and regaining it unmutes.
      if (TSoundInterface* sound = fControl.GetSound(); sound != nullptr)
        sound->SetMuted(!gain);
    }
    break;
  }
  case SDL_KEYDOWN:
    fControl.OnKey(event.key.keysym.unicode, event.key.keysym.sym, event.key.keysym.mod);
    break;
  case SDL_KEYUP:
  {
    int unicode = event.key.keysym.unicode;
    if (event.key.keysym.sym == SDLK_KP_PLUS)
      unicode = '+';
    else if (event.key.keysym.sym == SDLK_KP_MINUS)
      unicode = '-';
    fControl.OnKeyUp(unicode, event.key.keysym.sym, event.key.keysym.mod);
    break;
  }
  case SDL_MOUSEMOTION:
    HandleMotion(event.motion.x, event.motion.y);
    break;
  case SDL_MOUSEBUTTONDOWN:
    // One pending kind per pass: a later button event in the same drain overwrites an earlier one,
    // so a press and release polled together leave only the release.
    switch (event.button.button)
    {
    case SDL_BUTTON_LEFT:
      fLeftPressed = true;
      fPressStopwatch.Restart();
      fPendingKind = 3;
      break;
    case SDL_BUTTON_RIGHT:
      fPendingKind = 8;
      break;
    case SDL_BUTTON_MIDDLE:
      fPendingKind = 10;
      break;
    default:
      break;
    }
    break;
  case SDL_MOUSEBUTTONUP:
    switch (event.button.button)
    {
    case SDL_BUTTON_LEFT:
      fLeftPressed = false;
      // A release after the long-press time is a hold (5). Otherwise it is a double click (2)
      // within DOUBLE_CLICK_TIME ms of the previous short release, or else a left up (4). Every
      // short release restarts that timing.
      if (fPressStopwatch.Elapsed() >= *fLongPressTime)
        fPendingKind = 5;
      else
      {
        fPendingKind = fDoubleClickStopwatch.Elapsed() < DOUBLE_CLICK_TIME ? 2 : 4;
        fDoubleClickStopwatch.Restart();
      }
      break;
    case SDL_BUTTON_RIGHT:
      fPendingKind = 9;
      break;
    case SDL_BUTTON_MIDDLE:
      fPendingKind = 11;
      break;
    // Wheel turns produce a kind only on release.
    case SDL_BUTTON_WHEELUP:
      fPendingKind = 12;
      break;
    case SDL_BUTTON_WHEELDOWN:
      fPendingKind = 13;
      break;
    default:
      break;
    }
    break;
  case SDL_QUIT:
    fRunning = false;
    break;
  default:
    break;
  }
}

bool TMainLoop::RunPass()
{
  SDL_Event event;
  while (fEvents.Poll(event))
    HandleEvent(event);
  if (fApplicationActive)
  {
    fFrameStopwatch.Restart();
    DispatchMouseEvent(1, fMouse);
    // Holding (6) fires once per press. The release then still yields 5, because the press timer
    // keeps running.
    if (fLeftPressed && fPressStopwatch.Elapsed() >= *fLongPressTime)
    {
      fLeftPressed = false;
      DispatchMouseEvent(6, fMouse);
    }
    // The pending kind is cleared in both branches, so it never fires twice.
    if (fControl.TakeDiscardClick())
      fPendingKind = 0;
    else if (fPendingKind != 0)
      DispatchMouseEvent(fPendingKind, fMouse);
    fPendingKind = 0;
    fControl.Update();
    fControl.PaintFrame(true);
    if (fControl.IsQuitRequested())
      return false;
  }
  else
    fEvents.Wait();
  // Example: 2 ms of work since the frame started gives a 3 ms sleep.
  if (!fInputFocus)
    SleepMilliseconds(50);
  else
  {
    const int elapsed = std::max(0, fFrameStopwatch.Elapsed());
    if (elapsed < 5)
      SleepMilliseconds(5 - elapsed);
  }
  return fRunning;
}

void TMainLoop::DispatchMouseEvent(int kind, const TPoint& position)
{
  fControl.DispatchMouseEvent(kind, position);
}

void TMainLoop::Run()
{
  while (RunPass())
  {
  }
}
