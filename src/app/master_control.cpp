/*
 * Carries out the master control's input, frame, scrolling and movie work. DispatchMouseEvent
 * stores the last mouse position, which EdgeScroll, the action text hook and GetMousePosition
 * read. It then offers the event to a registered script handler before mapping it to the game
 * control's mouse operations. PaintFrame layers the scene, interfaces, texts, dialog, console,
 * cursor and action text, shifting the scene's scroll position for one frame while shaking. The
 * destructor deletes the parts the constructor creates, but not the game data.
 */
#include "app/master_control.h"

#include "app/cursor_control.h"
#include "app/steam_sdk.h"
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_interface.h"
#include "mmedialib/movie_ffmpeg/movie_player.h"
#include "mmedialib/sound_sfml.h"
#include "platform/random.h"
#include "scripting/lua_host.h"

#include <wx/log.h>

#include <algorithm>

int InteractionKindFromMouseKind(int buttonKind)
{
  switch (buttonKind)
  {
  case MOUSE_BUTTON_LEFT:
    return 1;
  case MOUSE_BUTTON_RIGHT:
    return 2;
  case MOUSE_BUTTON_DOUBLE_CLICK:
    return 3;
  case MOUSE_BUTTON_HOLD:
    return 4;
  default:
    return 0;
  }
}

TPoint ComputeActionTextPosition(int mode, const TPoint& cursor, int textWidth, int textHeight, int gameWidth,
                                 int gameHeight, const TRect& rectangle)
{
  // Example: cursor (600, 10), text 80 x 20 and game 640 x 480 give (560, 10). Nothing clamps at
  // the left or top, so a text wider than the game gets a negative x.
  if (mode == 1)
  {
    TPoint position = cursor;
    if (position.x + textWidth > gameWidth)
      position.x = gameWidth - textWidth;
    if (position.y + textHeight > gameHeight)
      position.y = gameHeight - textHeight;
    return position;
  }
  // Example: rectangle {100, 400, 200, 30} and text width 60 give (100 - 30 + 100, 400) = (170,
  // 400). The shifts round odd widths down.
  if (mode == 2)
    return {(rectangle.width >> 1) - (textWidth >> 1) + rectangle.x, rectangle.y};
  return {0, 0};
}

int ComputeShakeOffset(int randomNumber, int strength)
{
  if (strength <= 0)
    return 0;
  // Example: strength 3 and random number 10 give 10 % 6 - 3 = 1.
  return randomNumber % (2 * strength) - strength;
}

TMasterControl::TMasterControl()
{
  fCursorControl = new TCursorControl();
  fLoadingControl = new TLoadingControl();
  fVideosEnabled = true;
  fSound = new TSoundSFML();
  fFontManager = new TFontManager();
  fSteam = new TSteamSDK();
  // IsScrollLocked reports true until the first EdgeScroll has run.
  fAtScrollEdge = true;
}

// The sound system deleted here may be one installed by ReplaceSound. fGameData belongs to the
// game control and is left alone.
TMasterControl::~TMasterControl()
{
  delete fCursorControl;
  delete fLoadingControl;
  delete fFontManager;
  delete fSound;
  delete fSteam;
}

void TMasterControl::HandleSignal(const TMessage& request, TMessage& reply)
{
  reply.code = 0;
  switch (request.code)
  {
  case MSG_LOADING_PROGRESS:
    // Each progress message paints the loading screen and presents it in its own renderer frame.
    if (fLoadingControl != nullptr)
    {
      fLoadingControl->SetProgress(request.int0, request.int1);
      TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
      if (renderer != nullptr)
        renderer->BeginFrame();
      fLoadingControl->Paint();
      if (renderer != nullptr)
        renderer->EndFrame();
    }
    break;
  case MSG_UPDATE:
    Update();
    break;
  case MSG_PAINT_INTERFACES:
    PaintInterfaces();
    break;
  // The frame is painted without BeginFrame and EndFrame, unlike the main loop's PaintFrame(true).
  case MSG_PAINT_FRAME:
    PaintFrame(false);
    break;
  default:
    break;
  }
}

void TMasterControl::DispatchMouseEvent(int kind, const TPoint& position)
{
  // A registered script handler for the kind receives the event first,
  // through the script host; the game control's handling follows always.
  fLastMouse = position;
  // The handler is called only when a name is set and the kind is in its list. A kind listed twice
  // still calls it once.
  if (!fMouseHandler.empty() &&
      std::find(fMouseHandlerKinds.begin(), fMouseHandlerKinds.end(), kind) != fMouseHandlerKinds.end())
    CallLuaMouseHandler(fMouseHandler, kind, position.x, position.y);
  // Hold released (5) and double click (2) reach the game control as mouse-up operations with
  // their own button kinds. Holding (6) goes to OnMouseHold instead.
  switch (kind)
  {
  case MOUSE_EVENT_MOVE:
    OnMouseMove(position);
    break;
  case MOUSE_EVENT_LEFT_DOUBLE_CLICK:
    OnMouseUp(position, MOUSE_BUTTON_DOUBLE_CLICK);
    break;
  case MOUSE_EVENT_LEFT_DOWN:
    OnMouseDown(position, MOUSE_BUTTON_LEFT);
    break;
  case MOUSE_EVENT_LEFT_UP:
    OnMouseUp(position, MOUSE_BUTTON_LEFT);
    break;
  case MOUSE_EVENT_LEFT_HOLD:
    OnMouseUp(position, MOUSE_BUTTON_HOLD);
    break;
  case MOUSE_EVENT_LEFT_HOLDING:
    OnMouseHold(position);
    break;
  case MOUSE_EVENT_RIGHT_DOWN:
    OnMouseDown(position, MOUSE_BUTTON_RIGHT);
    break;
  case MOUSE_EVENT_RIGHT_UP:
    OnMouseUp(position, MOUSE_BUTTON_RIGHT);
    break;
  default:
    break;
  }
}

void TMasterControl::ChooseShakeOffsets()
{
  // Each axis draws its own random number, so the x and y offsets are independent.
  fShakeX = ComputeShakeOffset(PlatformRand(), fShakeStrength);
  fShakeY = ComputeShakeOffset(PlatformRand(), fShakeStrength);
}

wxString TMasterControl::BuildActionText()
{
  // A script hook replaces the cursor target's text.
  if (!fActionTextHook.empty())
    return CallLuaStringHook(fActionTextHook, fLastMouse.x, fLastMouse.y);
  return fCursorTarget.BuildActionText();
}

void TMasterControl::PaintFrame(bool beginAndEnd)
{
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  const bool shaking = fShakeActive && fScene != nullptr;
  TPoint remembered;
  // While shaking, the scene is painted at its scroll position minus the offsets. Example: scroll
  // (100, 0) with offsets (2, -1) paints at (98, 1). New offsets are drawn only after the
  // interval, so several frames can share one.
  if (shaking)
  {
    remembered = fScene->GetScrollPosition();
    if (fShakeStopwatch.Elapsed() > fShakeInterval)
    {
      ChooseShakeOffsets();
      fShakeStopwatch.Restart();
    }
    fScene->SetScrollPosition({remembered.x - fShakeX, remembered.y - fShakeY});
  }
  if (beginAndEnd && renderer != nullptr)
    renderer->BeginFrame();
  if (fScene != nullptr)
    fScene->Paint();
  else if (fLoadingControl != nullptr)
  {
    // Until the game's first scene is shown, the finished loading screen
    // stays on the screen.
    fLoadingControl->Paint();
  }
  PaintInterfaces();

  bool actionTextDrawn = false;
  // PaintTexts and PaintDialog run only with a visible scene. PaintDialog is evaluated before the
  // mode test, so the dialog paints whatever the action text mode is.
  if (fScene != nullptr && fScene->IsVisible() && !PaintTexts())
  {
    MakeCurrent();
    const TBrindlemarObject game = fGameData != nullptr ? fGameData->GetGameObject() : TBrindlemarObject();
    // Mode 0, also the result without game data, turns the action text off.
    const int mode = game.IsInvalid() ? 0 : game.GetInt(GameShowActionText);
    if (!PaintDialog() && mode != 0 && fCursorControl != nullptr && fCursorControl->IsVisible())
    {
      if (fFontManager != nullptr)
        fFontManager->SelectFont(game.GetLink(GameActionTextFont));
      PaintConsole();
      fCursorControl->Paint();
      // The action text last, above the cursor.
      const wxString text = BuildActionText();
      if (fFontManager != nullptr && !text.empty())
      {
        const TTextSize size = fFontManager->GetTextSize(text);
        const TPoint position =
            ComputeActionTextPosition(mode, fCursorControl->GetPosition(), size.width, size.height,
                                      fGameWidth, fGameHeight, game.GetRect(GameActionTextRect));
        fFontManager->DrawText(text, 0, position, 1.0f);
      }
      actionTextDrawn = true;
    }
  }
  // Every other case (no scene, a blocking text, an active dialog, mode 0 or a hidden cursor)
  // still paints the console and a visible cursor, without action text.
  if (!actionTextDrawn)
  {
    MakeCurrent();
    PaintConsole();
    if (fCursorControl != nullptr && fCursorControl->IsVisible())
      fCursorControl->Paint();
  }
  if (beginAndEnd && renderer != nullptr)
    renderer->EndFrame();
  // The scroll position is restored after EndFrame, so the shake shift lasts only this frame.
  if (shaking)
    fScene->SetScrollPosition(remembered);
}

void TMasterControl::PaintInterfaces()
{
  if (fGameData == nullptr)
    return;
  const TBrindlemarObject game = fGameData->GetGameObject();
  if (game.IsInvalid() || game.GetBool(GameInterfacesHidden))
    return;
  const TBrindlemarObject scene = game.GetLink(GameCurrentScene);
  if (scene.IsInvalid())
    return;
  if (game.GetBool(GameHideInterfacesInMenus) && scene.GetBool(SceneIsMenu))
    return;
  // The list is painted in reverse, so its first interface ends up on top of the others.
  for (auto it = fShownInterfaces.rbegin(); it != fShownInterfaces.rend(); ++it)
    (*it)->Paint();
}

void TMasterControl::EdgeScroll()
{
  // The timer is created at the first call, which therefore scrolls by about 0 pixels. A quit
  // request skips everything, including the timer restart.
  if (!fEdgeScrollStopwatch)
    fEdgeScrollStopwatch = std::make_unique<TStopwatch>();
  if (fQuitRequested)
    return;
  const int elapsed = std::max(0, fEdgeScrollStopwatch->Elapsed());
  fAtScrollEdge = false;
  if (fScene != nullptr && fScene->IsScrollable() && fGameData != nullptr)
  {
    const TBrindlemarObject game = fGameData->GetGameObject();
    const int contentWidth = fScene->GetContentWidth();
    const int contentHeight = fScene->GetContentHeight();
    const TScrollPosition scroll = fScene->GetScrollPositionF();
    const int marginX = game.GetInt(GameEdgeScrollZoneX);
    const int marginY = game.GetInt(GameEdgeScrollZoneY);
    const int x = fLastMouse.x;
    const int y = fLastMouse.y;
    // The inside test is strict, so x equal to the margin already counts as edge. A scene that
    // does not scroll leaves fAtScrollEdge false.
    const bool inside = x > marginX && x < fGameWidth - marginX && y > marginY && y < fGameHeight - marginY;
    fAtScrollEdge = !inside;
    // Example: 16 ms at 0.5 pixels per ms gives an 8-pixel step. After a gap of more than 500 ms,
    // the step is only 1 pixel, so a stalled update does not jump the view.
    const double step = elapsed > 500 ? 1.0 : elapsed * double(fScrollSpeed);
    // Right and down move only while content extends beyond the visible part. Left and up move
    // only while the position is above 0, and they reread it because an earlier step may already
    // have changed it.
    if (x >= fGameWidth - marginX && contentWidth > fGameWidth + scroll.x)
      fScene->SetScrollX(float(scroll.x + step));
    if (x <= marginX && fScene->GetScrollPositionF().x > 0)
      fScene->SetScrollX(float(fScene->GetScrollPositionF().x - step));
    if (y >= fGameHeight - marginY && contentHeight > fGameHeight + scroll.y)
      fScene->SetScrollY(float(scroll.y + step));
    if (y <= marginY && fScene->GetScrollPositionF().y > 0)
      fScene->SetScrollY(float(fScene->GetScrollPositionF().y - step));
  }
  fEdgeScrollStopwatch->Restart();
}

bool TMasterControl::PlayVideo(const wxString& path, int kind)
{
  if (!fVideosEnabled || path.empty())
    return false;
  InitMoviePlayer();
  // The picture the movie starts over.
  if (TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer())
    renderer->BeginFrame();
  if (fScene != nullptr)
    fScene->Paint();
  PaintInterfaces();
  MakeCurrent();

  TPoint subtitlePosition(-1, -1);
  wxString subtitleLanguage;
  wxString audioLanguage;
  bool moviesProtected = false;
  // The subtitle font falls back to the action text font. Without game data, the subtitle position
  // stays (-1, -1) and both languages stay empty.
  if (fGameData != nullptr)
  {
    const TBrindlemarObject game = fGameData->GetGameObject();
    if (fFontManager != nullptr)
    {
      const TBrindlemarObject subtitleFont = game.GetLink(GameSubtitleFont);
      fFontManager->SelectFont(subtitleFont.IsInvalid() ? game.GetLink(GameActionTextFont) : subtitleFont);
    }
    subtitlePosition = game.GetPoint(GameSubtitlePosition);
    subtitleLanguage = game.GetString(GameSubtitleLanguage);
    audioLanguage = game.GetString(GameAudioLanguage);
    moviesProtected = game.GetBool(GameMoviesProtected);
  }
  if (fSound != nullptr)
  {
    if (kind == 2)
      fSound->StopAll();
    else
      fSound->PauseAll();
  }
  const bool played = PlayMovie(path, fSound, fFontManager, subtitlePosition.x, subtitlePosition.y,
                                subtitleLanguage, audioLanguage, moviesProtected);
  // Warnings of the movie's reading thread wait in wxLog's buffer; write them
  // now so the log keeps them before what the game does next.
  wxLog::FlushActive();
  // Only kind 1 resumes. Sounds paused for a kind other than 1 or 2 stay paused after the movie.
  if (kind == 1 && fSound != nullptr)
    fSound->ResumeAll();
  return played;
}

bool TMasterControl::TakeDiscardClick()
{
  // Reading also clears the flag, so one DiscardPendingClick drops the pending click of exactly
  // one main-loop pass.
  const bool discard = fDiscardClick;
  fDiscardClick = false;
  return discard;
}

void TMasterControl::SetMouseEventHandler(const wxString& name, const std::vector<int>& kinds)
{
  // Name and kinds are replaced together. An empty name switches the handler off whatever the
  // kinds are.
  fMouseHandler = name;
  fMouseHandlerKinds = kinds;
}

void TMasterControl::GetGameSize(int& width, int& height) const
{
  width = fGameWidth;
  height = fGameHeight;
}

void TMasterControl::GetMousePosition(int& x, int& y) const
{
  x = fLastMouse.x;
  y = fLastMouse.y;
}

void TMasterControl::SetupLoadingScreen()
{
  if (fLoadingControl == nullptr)
    return;
  // The current game size is copied into the description. Called before the size is set, this
  // passes the start values 0 x 0.
  fLoadingDescription.gameWidth = fGameWidth;
  fLoadingDescription.gameHeight = fGameHeight;
  fLoadingControl->Setup(fLoadingDescription, fSound);
}

void TMasterControl::StartShake(int strength, int interval)
{
  fShakeStrength = strength;
  fShakeInterval = interval <= 0 ? 1 : interval;
  fShakeActive = true;
  // The offsets are drawn at once, so the next frame already shakes.
  ChooseShakeOffsets();
  fShakeStopwatch.Restart();
}

void TMasterControl::DeleteLoadingControl()
{
  delete fLoadingControl;
  // Once the pointer is nulled, HandleSignal, PaintFrame and SetupLoadingScreen skip the loading
  // screen. A frame without a scene then paints nothing beneath the interfaces.
  fLoadingControl = nullptr;
}

void TMasterControl::ReplaceSound(TSoundInterface* sound)
{
  // The old sound system is deleted first. The new one is then owned and deleted by the
  // destructor.
  delete fSound;
  fSound = sound;
}
