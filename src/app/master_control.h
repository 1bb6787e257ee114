// The master control: the abstract base of the one game control object. It
// owns the long-lived parts every frame needs (cursor control, loading
// screen, sound system, font manager), takes numbered messages, hands each
// mouse event first to the script's mouse-event handler and then to the game
// control's mouse operations, paints one whole frame in a fixed order,
// scrolls the scene when the mouse stands at its edge, shakes the screen and
// plays movies with the sound paused or stopped around them.
//
// A frame's layers, from bottom to top: scene (with its objects and
// characters), interfaces, displayed texts, dialog, console, cursor, action
// text.
#pragma once

#include "app/loading_control.h"
#include "data/geometry.h"
#include "data/stopwatch.h"
#include "files/signal_slot.h"
#include "graphics/paint_control.h"
#include "scene/cursor_target.h"

#include <wx/string.h>

#include <memory>
#include <vector>

class TBrindlemarGame;
class TCursorControl;
class TFontManager;
class TSoundInterface;
class TSteamSDK;

// Button kinds of the mouse operations.
enum TMouseButtonKind
{
  MOUSE_BUTTON_LEFT = 0,
  MOUSE_BUTTON_RIGHT = 1,
  MOUSE_BUTTON_DOUBLE_CLICK = 3,
  MOUSE_BUTTON_HOLD = 4,
};

// Mouse event kinds of the main loop and the scripts.
enum TMouseEventKind
{
  MOUSE_EVENT_MOVE = 1,
  MOUSE_EVENT_LEFT_DOUBLE_CLICK = 2,
  MOUSE_EVENT_LEFT_DOWN = 3,
  MOUSE_EVENT_LEFT_UP = 4,
  MOUSE_EVENT_LEFT_HOLD = 5,
  MOUSE_EVENT_LEFT_HOLDING = 6,
  MOUSE_EVENT_RIGHT_DOUBLE_CLICK = 7,
  MOUSE_EVENT_RIGHT_DOWN = 8,
  MOUSE_EVENT_RIGHT_UP = 9,
  MOUSE_EVENT_MIDDLE_DOWN = 10,
  MOUSE_EVENT_MIDDLE_UP = 11,
  MOUSE_EVENT_WHEEL_UP = 12,
  MOUSE_EVENT_WHEEL_DOWN = 13,
};

// The interaction kind of a button kind: 0 left gives 1, 1 right 2, 3 double
// click 3, 4 hold 4; any other 0.
int InteractionKindFromMouseKind(int buttonKind);

// Where the action text is drawn. Mode 1: at the cursor, moved left (up)
// when it would pass the game's right (bottom) edge; mode 2: centred
// horizontally in the rectangle, at its top; any other mode: (0, 0).
TPoint ComputeActionTextPosition(int mode, const TPoint& cursor, int textWidth, int textHeight, int gameWidth,
                                 int gameHeight, const TRect& rectangle);

// The shake offset of one axis for a random number: from minus the strength
// to the strength minus 1; 0 for a strength of 0 or less.
int ComputeShakeOffset(int randomNumber, int strength);

class TMasterControl : public TSignalSlot, public TPaintControl
{
public:
  // Creates the cursor control, the loading control, the sound system and
  // the font manager.
  TMasterControl();
  ~TMasterControl() override;
  TMasterControl(const TMasterControl&) = delete;
  TMasterControl& operator=(const TMasterControl&) = delete;

  // 256 loading progress, 4113 update, 8193 paint interfaces, 8194 paint
  // one frame without beginning or ending it. The reply code is 0.
  void HandleSignal(const TMessage& request, TMessage& reply) override;

  // ---- The game control's part ----
  virtual void Update() = 0;
  // True when a dialog is active.
  virtual bool PaintDialog() = 0;
  // True when a blocking text is on screen.
  virtual bool PaintTexts() = 0;
  virtual void PaintConsole() = 0;
  virtual void OnMouseDown(const TPoint& position, int buttonKind) = 0;
  virtual void OnMouseMove(const TPoint& position) = 0;
  virtual void OnMouseUp(const TPoint& position, int buttonKind) = 0;
  virtual void OnMouseHold(const TPoint& position) = 0;
  virtual void OnKey(int unicode, int symbol, int modifiers) = 0;

  // ---- The main loop's entries ----
  // The script's handler first (when one is registered for the kind), then
  // the game control: 1 move, 2 double click, 3 left down, 4 left up,
  // 5 hold released, 6 holding, 8 right down, 9 right up; kinds 7 and 10 to
  // 13 reach only the script's handler.
  void DispatchMouseEvent(int kind, const TPoint& position);
  // Shake, begin (with beginAndEnd), scene (the loading screen while there
  // is no scene), interfaces, texts, dialog, console, cursor, action text,
  // end (with beginAndEnd).
  void PaintFrame(bool beginAndEnd);
  // Each shown interface, from the last of the shown list to the first;
  // nothing while the interfaces are hidden, without a current scene, or in
  // a menu scene when the game hides the interfaces in menus.
  void PaintInterfaces();
  // Once per update: scrolls a scrollable scene while the mouse stands in
  // the edge zone.
  virtual void EdgeScroll();
  // Plays a movie (kind 2 stops all sounds first, kind 1 resumes them
  // afterwards, others pause them); false without a path, with videos
  // disabled, or when the movie does not play.
  bool PlayVideo(const wxString& path, int kind);

  // ---- Small operations ----
  void RequestQuit() { fQuitRequested = true; }
  bool IsQuitRequested() const { return fQuitRequested; }
  void DiscardPendingClick() { fDiscardClick = true; }
  bool TakeDiscardClick();
  TCursorControl* GetCursorControl() const { return fCursorControl; }
  TCursorTarget& GetCursorTarget() { return fCursorTarget; }
  TLoadingControl* GetLoadingControl() const { return fLoadingControl; }
  TSoundInterface* GetSound() const { return fSound; }
  TFontManager* GetFontManager() const { return fFontManager; }
  TSteamSDK* GetSteam() const { return fSteam; }
  TBrindlemarGame* GetGameData() const { return fGameData; }
  void SetVideosEnabled(bool enabled) { fVideosEnabled = enabled; }
  bool AreVideosEnabled() const { return fVideosEnabled; }
  void SetActionTextHook(const wxString& name) { fActionTextHook = name; }
  void SetMouseEventHandler(const wxString& name, const std::vector<int>& kinds);
  void GetGameSize(int& width, int& height) const;
  void GetMousePosition(int& x, int& y) const;
  bool IsScrollLocked() const { return fAtScrollEdge; }
  void SetLoadingDescription(const TLoadingScreenInfo& description) { fLoadingDescription = description; }
  const TLoadingScreenInfo& GetLoadingDescription() const { return fLoadingDescription; }
  void SetupLoadingScreen();
  // Strength in pixels, interval in ms (0 or less becomes 1).
  void StartShake(int strength, int interval);
  void StopShake() { fShakeActive = false; }
  bool IsShaking() const { return fShakeActive; }

  // The scene's paint control and the interface lists the frame paints;
  // the game control sets them.
  void SetContentControl(TPaintControl* scene) { fScene = scene; }
  TPaintControl* GetContentControl() const { return fScene; }
  std::vector<TPaintControl*>& GetInterfaces() { return fInterfaces; }
  std::vector<TPaintControl*>& GetShownInterfaces() { return fShownInterfaces; }

protected:
  // Deletes the loading control (loading has ended).
  void DeleteLoadingControl();
  // Replaces the sound system by another one, owned from then on.
  void ReplaceSound(TSoundInterface* sound);

  // Created and owned by the game control.
  TBrindlemarGame* fGameData = nullptr;
  int fGameWidth = 0;
  int fGameHeight = 0;
  // Pixels per millisecond of the edge scrolling, kept by the game control.
  float fScrollSpeed = 0;

private:
  // The action text above the cursor; the script's hook or the cursor
  // target supply it.
  wxString BuildActionText();
  void ChooseShakeOffsets();

  wxString fMouseHandler;
  std::vector<int> fMouseHandlerKinds;
  wxString fActionTextHook;
  TCursorTarget fCursorTarget;
  std::vector<TPaintControl*> fInterfaces;
  std::vector<TPaintControl*> fShownInterfaces;
  TPaintControl* fScene = nullptr;
  TCursorControl* fCursorControl = nullptr;
  TLoadingControl* fLoadingControl = nullptr;
  TSoundInterface* fSound = nullptr;
  TFontManager* fFontManager = nullptr;
  TSteamSDK* fSteam = nullptr;
  TLoadingScreenInfo fLoadingDescription;
  bool fQuitRequested = false;
  bool fDiscardClick = false;
  TPoint fLastMouse;
  bool fAtScrollEdge = false;
  bool fShakeActive = false;
  int fShakeStrength = 0;
  int fShakeInterval = 1;
  int fShakeX = 0;
  int fShakeY = 0;
  TStopwatch fShakeStopwatch;
  std::unique_ptr<TStopwatch> fEdgeScrollStopwatch;
  bool fVideosEnabled = true;
};
