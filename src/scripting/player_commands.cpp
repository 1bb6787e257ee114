// The player's script commands. Each class reads its arguments in Run,
// checks what the syntax cannot (value ranges, names of events, hooks and
// properties), and performs the command in Execute; a command with a result
// sets and pushes it last, after any work that may call scripts again.
#include "scripting/player_commands.h"

#include "app/game_control.h"
#include "app/steam_sdk.h"
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "game/active_animations.h"
#include "game/g_action.h"
#include "game/g_animation.h"
#include "game/running_actions.h"
#include "graphics/graphics_interface.h"
#include "graphics/picture_io.h"
#include "mmedialib/sound_interface.h"
#include "platform/browser.h"
#include "scene/text.h"
#include "scripting/command.h"

#include <SDL.h>

#include <wx/filename.h>
#include <wx/log.h>

#include <array>
#include <vector>

namespace
{

// The group name that RegisterPlayerCommandList passes for every command of this file.
constexpr const char* GROUP = "BrdPlayerCmds";
// Appended to the documentation text of the five Steam commands.
constexpr const char* STEAM_NOTE = "\n\nNote: this command only works if the steam_api library was loaded "
                                   "and if a steam account for your game "
                                   "exists.";

// Null when there is no game control or it gives no sound interface; the volume commands then skip
// the sound work.
TSoundInterface* Sound()
{
  TGameControl* control = GetGameControl();
  return control != nullptr ? control->GetSound() : nullptr;
}

// Null in the same way without game control or Steam interface; the Steam commands then report -1
// or false.
TSteamSDK* Steam()
{
  TGameControl* control = GetGameControl();
  return control != nullptr ? control->GetSteam() : nullptr;
}

// The base of the commands: reads by position with the defaults of the
// argument kinds, and sets results of the plain kinds.
class TPlayerCommand : public TCommand
{
protected:
  // A missing argument yields a reference to a function-local static default object, so the
  // returned reference stays valid after the call.
  const TBrindlemarObject& ObjectAt(size_t position) const
  {
    static const TBrindlemarObject empty;
    const TArgValue* value = GetArgument(position);
    return value != nullptr ? value->AsObject() : empty;
  }
  // The fallback is used only when the argument is absent, not when it is present and false.
  bool BoolAt(size_t position, bool fallback) const
  {
    const TArgValue* value = GetArgument(position);
    return value != nullptr ? value->AsBool() : fallback;
  }
  // An absent argument reads as 0.
  int IntAt(size_t position) const
  {
    const TArgValue* value = GetArgument(position);
    return value != nullptr ? value->AsInt() : 0;
  }
  wxString StringAt(size_t position) const
  {
    const TArgValue* value = GetArgument(position);
    return value != nullptr ? value->AsString() : wxString();
  }
  // Wraps the value in a TArgValue and hands it to SetResult. The helpers cover objects, bools and
  // ints; points and texts are set directly in their commands.
  void ReturnObject(const TBrindlemarObject& object)
  {
    TArgValue result;
    result.SetObject(object);
    SetResult(result);
  }
  void ReturnBool(bool value)
  {
    TArgValue result;
    result.SetBool(value);
    SetResult(result);
  }
  void ReturnInt(int value)
  {
    TArgValue result;
    result.SetInt(value);
    SetResult(result);
  }
};

// ---- Actions and animations ----

class CmdStartAction : public TPlayerCommand
{
public:
  static const char* CommandName() { return "startAction"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2(
        "Starts an action. If the action is already running a new active action for the action data "
        "object is started.");
    syntax.AddArgument(eArgObject, true);
    syntax.AddArgumentDoc("action", "Brindlemar object which specifies an action.");
    syntax.AddResultDoc("brindlemarObject", "The brindlemar object representing the active action.");
  }
  bool Run() override
  {
    // Run only copies the argument into the field; Execute reads nothing but fields.
    fAction = ObjectAt(0);
    return Execute();
  }
  bool Execute() override
  {
    // A null return from StartAction becomes an empty object result; otherwise the active action
    // is passed through its TBrindlemarObject base.
    TGAction* action = StartAction(fAction);
    ReturnObject(action != nullptr ? static_cast<const TBrindlemarObject&>(*action) : TBrindlemarObject());
    return true;
  }

private:
  TBrindlemarObject fAction;
};

class CmdStopAction : public TPlayerCommand
{
public:
  static const char* CommandName() { return "stopAction"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2("Stops a running action. If the action is not found (because it is not running) nothing "
                   "happens.");
    syntax.AddArgument(eArgObject, true);
    syntax.AddArgumentDoc("action", "Brindlemar object which specifies an action.");
  }
  bool Run() override
  {
    fAction = ObjectAt(0);
    return Execute();
  }
  bool Execute() override
  {
    // The second argument of StopAction is always false here.
    StopAction(fAction, false);
    return true;
  }

private:
  TBrindlemarObject fAction;
};

class CmdStartAnimation : public TPlayerCommand
{
public:
  static const char* CommandName() { return "startAnimation"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2("Starts an animation. If the animation is already running the existing animation is "
                   "returned.");
    syntax.AddArgument(eArgObject, true);
    syntax.AddArgument(eArgBool, false);
    syntax.AddArgumentDoc("animation", "Brindlemar object which specifies an animation.");
    syntax.AddArgumentDoc("reverse",
                          "If true the animation is played in reverse order. Default value is false.");
    syntax.AddResultDoc("brindlemarObject", "The brindlemar object representing the active animation.");
  }
  bool Run() override
  {
    fAnimation = ObjectAt(0);
    // Passing fReverse as the fallback means an absent reverse argument keeps the field's current
    // value, which is false for a newly made command.
    fReverse = BoolAt(1, fReverse);
    return Execute();
  }
  bool Execute() override
  {
    // The active animation is returned, or an empty object when StartAnimation gives null.
    TGAnimation* animation = StartAnimation(fAnimation, fReverse);
    ReturnObject(animation != nullptr ? static_cast<const TBrindlemarObject&>(*animation)
                                      : TBrindlemarObject());
    return true;
  }

private:
  TBrindlemarObject fAnimation;
  bool fReverse = false;
};

class CmdStopAnimation : public TPlayerCommand
{
public:
  static const char* CommandName() { return "stopAnimation"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2(
        "Stops a running animation. If the animation is preloaded but not active or not active at all "
        "then nothing happens.");
    syntax.AddArgument(eArgObject, true);
    syntax.AddArgumentDoc("animation", "Brindlemar object which specifies an animation.");
  }
  bool Run() override
  {
    fAnimation = ObjectAt(0);
    return Execute();
  }
  bool Execute() override
  {
    StopAnimation(fAnimation);
    return true;
  }

private:
  TBrindlemarObject fAnimation;
};

// ---- Volumes ----

constexpr const char* VOLUME_TYPES =
    "eMusicVolume (0), eSoundVolume (1), eSpeechVolume (2), eMovieVolume (3) or eGlobalVolume (4).";

// Accepts 0 to 4 inclusive, the numbers of VOLUME_TYPES. A kind of 5 or -1 logs a warning and
// makes the caller's Run return false before Execute.
bool CheckVolumeKind(int kind)
{
  if (kind >= 0 && kind <= 4)
    return true;
  wxLogWarning("Invalid sound type %d.", kind);
  return false;
}

class CmdGetVolume : public TPlayerCommand
{
public:
  static const char* CommandName() { return "getVolume"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2("Returns the general volume for background music, sound or speech output.");
    syntax.AddArgument(eArgInt, true);
    syntax.AddArgumentDoc("type", wxString("The type of volume to return: ") + VOLUME_TYPES);
    syntax.AddResultDoc("volume", "The queried volume.");
  }
  bool Run() override
  {
    fKind = IntAt(0);
    if (!CheckVolumeKind(fKind))
      return false;
    return Execute();
  }
  bool Execute() override
  {
    int volume = 0;
    if (const TSoundInterface* sound = Sound(); sound != nullptr)
    {
      // The array order matches the numbering in VOLUME_TYPES, so kind 2 picks GetSpeechVolume.
      // All five getters are called although only one value is used; Run has already checked that
      // the index is in range.
      const std::array<int, 5> volumes = {sound->GetMusicVolume(), sound->GetSoundVolume(),
                                          sound->GetSpeechVolume(), sound->GetMovieVolume(),
                                          sound->GetGlobalVolume()};
      volume = volumes[size_t(fKind)];
    }
    // Without a sound interface the result is 0.
    ReturnInt(volume);
    return true;
  }

private:
  int fKind = 0;
};

class CmdSetVolume : public TPlayerCommand
{
public:
  static const char* CommandName() { return "setVolume"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2("Sets the general volume for background music, sound or speech output.");
    syntax.AddArgument(eArgInt, true);
    syntax.AddArgument(eArgInt, true);
    syntax.AddArgumentDoc("type", wxString("The type of volume to set: ") + VOLUME_TYPES);
    syntax.AddArgumentDoc("volume", "New value for volume. Must be between 0 and 100.");
  }
  bool Run() override
  {
    fKind = IntAt(0);
    fVolume = IntAt(1);
    // Both arguments are read before either check. The kind is checked first, so a bad kind
    // together with a bad volume gives only the kind warning.
    if (!CheckVolumeKind(fKind))
      return false;
    // 0 and 100 are both allowed.
    if (fVolume < 0 || fVolume > 100)
    {
      wxLogWarning("Invalid volume %d. Volume must be between 0 and 100.", fVolume);
      return false;
    }
    return Execute();
  }
  bool Execute() override
  {
    // Only the chosen slot carries the new volume and the other four are passed as -1. For kind 1
    // and volume 40 the call is SetVolumes(-1, 40, -1, -1, -1).
    std::array<int, 5> volumes = {-1, -1, -1, -1, -1};
    volumes[size_t(fKind)] = fVolume;
    if (TSoundInterface* sound = Sound(); sound != nullptr)
      sound->SetVolumes(volumes[0], volumes[1], volumes[2], volumes[3], volumes[4]);
    return true;
  }

private:
  int fKind = 0;
  int fVolume = 0;
};

// ---- The cursor ----

class CmdGetCursorPos : public TPlayerCommand
{
public:
  static const char* CommandName() { return "getCursorPos"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2("Returns the current absolute cursor position.");
    syntax.AddResultDoc("pos", "Table with x and y values containing cursor position.");
  }
  bool Run() override { return Execute(); }
  bool Execute() override
  {
    TGameControl* control = GetGameControl();
    TArgValue result;
    // Without game control the result is the origin (0, 0). The point is set directly because the
    // base class has no point helper.
    result.SetPoint(control != nullptr ? control->GetLastMousePosition() : TPoint{0, 0});
    SetResult(result);
    return true;
  }
};

class CmdSetCursorPos : public TPlayerCommand
{
public:
  static const char* CommandName() { return "setCursorPos"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2("Sets the absolute cursor position.");
    syntax.AddArgument(eArgPoint, true);
    syntax.AddArgumentDoc("pos", "The position where the cursor will be set to.");
  }
  bool Run() override
  {
    // When the argument is absent, fX and fY keep their current values, 0 for a new command.
    if (const TArgValue* value = GetArgument(0))
    {
      fX = value->AsPoint().x;
      fY = value->AsPoint().y;
    }
    return Execute();
  }
  bool Execute() override
  {
    TPoint screen;
    // The position is in game coordinates and ToScreen scales it to the window. When that fails
    // nothing moves and the command still succeeds.
    if (ToScreen({fX, fY}, screen))
      SDL_WarpMouse(Uint16(screen.x), Uint16(screen.y));
    return true;
  }

private:
  int fX = 0;
  int fY = 0;
};

// ---- Screenshots ----

class CmdCreateScreenshot : public TPlayerCommand
{
public:
  static const char* CommandName() { return "createScreenshot"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2("Creates a new screenshot which is either used for a savegame or stored to a file.");
    syntax.AddArgument(eArgString, false);
    syntax.AddArgumentDoc(
        "saveTo",
        "If specified the screenshot will be saved to the given path. Otherwise the screenshot will be "
        "used for the next savegame(s), as long as a new screenshot is created or the current screenshot "
        "is cleared. If a screenshot for a savegame was created before it will be overwritten by the new "
        "screenshot.");
    syntax.AddFlag("clr", "clear", eArgBool, false);
    syntax.SetFlagDoc(
        "clr",
        "If true the screenshot will be cleared. Default value is false. If the screenshot is "
        "cleared it will be generated automatically by the engine again, everytime the scene is "
        "changed from a playable scene to a menu.",
        "", "");
  }
  bool Run() override
  {
    // Both mode fields are reset at the start of each Run, so values from an earlier run do not
    // carry over.
    fSaveToFile = false;
    if (const TArgValue* value = GetArgument(0))
    {
      fSaveToFile = true;
      const wxString path = value->AsString();
      fTarget = wxFileName(path);
      // Refuses a text that parses to no name, no extension and no folder, such as an empty
      // string.
      if (!fTarget.HasName() && !fTarget.HasExt() && fTarget.GetPath().empty())
      {
        wxLogError("'%s' is not a valid path.", path);
        return false;
      }
      // The comparison ignores case, so "shot.PNG" is accepted and "shot.jpg" is refused.
      if (!fTarget.GetExt().IsSameAs("png", false))
      {
        wxLogError("Screenshot can only be saved to a file with .png file extension.");
        return false;
      }
    }
    fClear = false;
    // The mere presence of the clear flag conflicts with saveTo, even when its value is false.
    // Without saveTo, clear = false falls through to a new capture for the savegame.
    if (const TArgValue* clear = GetParser().FindFlagArgument("clear"))
    {
      if (fSaveToFile)
      {
        wxLogError("When the flag '%s' is specified the 'saveTo' Parameter is not allowed.", "clear");
        return false;
      }
      fClear = clear->AsBool();
    }
    return Execute();
  }
  bool Execute() override
  {
    // Without a renderer nothing happens, yet the command reports success.
    TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
    if (renderer == nullptr)
      return true;
    // Saving to a file is tested first; Run has ensured that fClear is false in that case. Capture
    // and save failures are only logged, and the command still returns true.
    if (fSaveToFile)
    {
      TPictureIO picture;
      if (!renderer->CaptureScreenTo(picture))
        wxLogError("Creating screenshot failed.");
      else if (!picture.SaveAsPNG(fTarget))
        wxLogError("Saving screenshot failed.");
    }
    else if (fClear)
      renderer->ReleaseScreenPicture(true);
    else
      renderer->CaptureScreen(true);
    return true;
  }

private:
  wxFileName fTarget;
  bool fSaveToFile = false;
  bool fClear = false;
};

// ---- Event handlers and hooks ----

constexpr std::array<const char*, 6> EVENT_NAMES = {"animationStarted", "animationStopped", "textStarted",
                                                    "textStopped",      "mainLoop",         "mouseEvent"};
// The index of "mouseEvent" in EVENT_NAMES. The index found in Run doubles as the case number in
// Execute, so the order of EVENT_NAMES and the cases must stay in step.
constexpr int MOUSE_EVENT = 5;

class CmdRegisterEventHandler : public TPlayerCommand
{
public:
  static const char* CommandName() { return "registerEventHandler"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2("Registers an event handler function for a specific event.");
    syntax.AddArgument(eArgString, true);
    syntax.AddArgument(eArgString, true);
    syntax.AddArgument(eArgIntList, false);
    syntax.AddArgumentDoc("event",
                          "The event which triggers the event handler to be called. Currently supported "
                          "events: \"mainLoop\", \"mouseEvent\", \"animationStarted\", "
                          "\"animationStopped\", \"textStarted\", \"textStopped\".");
    syntax.AddArgumentDoc(
        "eventHandler",
        "The name of the lua function which is called when the event occurs. The function for the events "
        "\"animationStarted\", \"animationStopped\", \"textStarted\" and \"textStopped\" should take exactly "
        "one "
        "argument which is the affected brindlemar object. \nThere are no arguments for the \"mainLoop\" "
        "event "
        "handler. \nThe function for the \"mouseEvent\" takes two arguments, the first one is the mouse "
        "event (see "
        "\"eventFlags\" parameter) and the second argument is the current mouse position (a table containing "
        "x- "
        "and y-position).");
    syntax.AddArgumentDoc(
        "eventFlags", "Can only be specified for event \"mouseEvent\": a list of mouse events where the "
                      "event handler is called. "
                      "\nCurrently the following mouse events are supported: eEvtMouseMove, "
                      "eEvtMouseLeftButtonDoubleClick, "
                      "eEvtMouseLeftButtonDown, eEvtMouseLeftButtonUp, eEvtMouseLeftButtonHold, "
                      "eEvtMouseLeftButtonHolding, "
                      "eEvtMouseRightButtonDoubleClick, eEvtMouseRightButtonDown, eEvtMouseRightButtonUp, "
                      "eEvtMouseMiddleButtonDown, eEvtMouseMiddleButtonUp, eEvtMouseWheelUp and "
                      "eEvtMouseWheelDown. If no mouse "
                      "event is specified then the event handler is registered for all mouse events.");
  }
  bool Run() override
  {
    const wxString event = StringAt(0);
    fKind = -1;
    // Names match exactly and with case; an unknown name leaves fKind at -1.
    for (size_t i = 0; i < EVENT_NAMES.size(); ++i)
      if (event == EVENT_NAMES[i])
        fKind = int(i);
    if (fKind < 0)
    {
      wxLogWarning("Unsupported event '%s'.", event);
      return false;
    }
    fFunction = StringAt(1);
    const TArgValue* flags = GetArgument(2);
    // eventFlags is refused for every event except mouseEvent.
    if (flags != nullptr && fKind != MOUSE_EVENT)
    {
      wxLogWarning("The parameter \"eventFlags\" cannot be specified for the event '%s'.", event);
      return false;
    }
    if (fKind == MOUSE_EVENT)
    {
      // Cleared so that a repeated Run does not append to an earlier list.
      fMouseKinds.clear();
      // Given flags are copied as they are; without them the kinds 1 to 13 are registered.
      if (flags != nullptr)
        fMouseKinds.assign(flags->AsIntList().begin(), flags->AsIntList().end());
      else
        for (int kind = 1; kind <= 13; ++kind)
          fMouseKinds.push_back(kind);
    }
    return Execute();
  }
  bool Execute() override
  {
    TGameControl* control = GetGameControl();
    // Cases 0 to 3 call free functions and need no game control; cases 4 and 5 are skipped
    // silently when there is none.
    switch (fKind)
    {
    case 0:
      SetAnimationStartedHandler(fFunction);
      break;
    case 1:
      SetAnimationStoppedHandler(fFunction);
      break;
    case 2:
      SetTextStartedHandler(fFunction);
      break;
    case 3:
      SetTextStoppedHandler(fFunction);
      break;
    case 4:
      if (control != nullptr)
        control->SetMainLoopHandler(fFunction);
      break;
    case MOUSE_EVENT:
      if (control != nullptr)
        control->SetMouseEventHandler(fFunction, fMouseKinds);
      break;
    default:
      break;
    }
    return true;
  }

private:
  int fKind = 0;
  wxString fFunction;
  std::vector<int> fMouseKinds;
};

class CmdRegisterHookFunction : public TPlayerCommand
{
public:
  static const char* CommandName() { return "registerHookFunction"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2("Registers a hook function for a specific operation.");
    syntax.AddArgument(eArgString, true);
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc("hook",
                          "The operation for which the hook function should be called. Currently "
                          "supported hooks: \"setTextPosition\" (the hook is called everytime the "
                          "position of a displayed text is set), \"getActionText\" (the hook is called "
                          "everytime to get the currently displayed action text).");
    syntax.AddArgumentDoc(
        "hookFunction",
        "The name of the lua function which is called when the hook is executed. \"setTextPosition\": The "
        "function "
        "should take exactly one argument which is the affected brindlemar object. The function must return "
        "a "
        "boolean value: true if the operation was handled in the hook function, false if the operation was "
        "not "
        "handled and should be handled by the engine (as if there were no hook).\n\"getActionText\": The "
        "function "
        "should take exactly one argument which is the current mouse position (a table containing x- and "
        "y-position). The function must return a string value which will be used as the current action "
        "text.");
  }
  bool Run() override
  {
    const wxString hook = StringAt(0);
    // Hook names match exactly and with case; any other name warns and Run returns false.
    if (hook == "setTextPosition")
      fKind = 0;
    else if (hook == "getActionText")
      fKind = 1;
    else
    {
      wxLogWarning("Unsupported hook '%s'.", hook);
      return false;
    }
    fFunction = StringAt(1);
    return Execute();
  }
  bool Execute() override
  {
    // The text-position hook is set through a free function; the action-text hook needs game
    // control and is skipped without it.
    if (fKind == 0)
      SetTextPositionHook(fFunction);
    else if (TGameControl* control = GetGameControl(); control != nullptr)
      control->SetActionTextHook(fFunction);
    return true;
  }

private:
  // 0 for setTextPosition, 1 for getActionText, as chosen in Run.
  int fKind = 0;
  wxString fFunction;
};

// ---- Steam ----

class CmdGetSteamStat : public TPlayerCommand
{
public:
  static const char* CommandName() { return "getSteamStat"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2(wxString("Returns the requested steam stat.") + STEAM_NOTE);
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc(
        "apiName", "The name of the requested stat. This is the API name specified in the steam account.");
    syntax.AddResultDoc("stat", "The integer value of the stat or -1 if the stat could not be retrieved.");
  }
  bool Run() override
  {
    fName = StringAt(0);
    return Execute();
  }
  bool Execute() override
  {
    TSteamSDK* steam = Steam();
    // -1 when there is no Steam interface, the same value the result documentation gives for
    // failure.
    ReturnInt(steam != nullptr ? steam->GetStat(fName) : -1);
    return true;
  }

private:
  wxString fName;
};

class CmdSetSteamStat : public TPlayerCommand
{
public:
  static const char* CommandName() { return "setSteamStat"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2(wxString("Sets the specified steam stat to the given value.") + STEAM_NOTE);
    syntax.AddArgument(eArgString, true);
    syntax.AddArgument(eArgInt, true);
    syntax.AddArgumentDoc(
        "apiName", "The name of the stat to set. This is the API name specified in the steam account.");
    syntax.AddArgumentDoc("value", "Stat will be set to this value.");
    syntax.AddResultDoc("success", "True if the value was set successfully, false if the operation failed.");
  }
  bool Run() override
  {
    fName = StringAt(0);
    fValue = IntAt(1);
    return Execute();
  }
  bool Execute() override
  {
    TSteamSDK* steam = Steam();
    // SetStat is called only when a Steam interface exists; otherwise the result is false.
    ReturnBool(steam != nullptr && steam->SetStat(fName, fValue));
    return true;
  }

private:
  wxString fName;
  int fValue = 0;
};

class CmdResetSteamStats : public TPlayerCommand
{
public:
  static const char* CommandName() { return "resetSteamStats"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2(wxString("Resets all steam stats.") + STEAM_NOTE);
    syntax.AddArgument(eArgBool, false);
    syntax.AddArgumentDoc("resetAchievements", "If true all achievements will be cleared, otherwise only all "
                                               "stats will be reset. Default value is false.");
    syntax.AddResultDoc("success",
                        "True if the stats were cleared successfully, false if the operation failed.");
  }
  bool Run() override
  {
    fAchievementsToo = BoolAt(0, false);
    return Execute();
  }
  bool Execute() override
  {
    TSteamSDK* steam = Steam();
    // With fAchievementsToo false, the argument passed to ResetAllStats asks to reset only the
    // stats.
    ReturnBool(steam != nullptr && steam->ResetAllStats(fAchievementsToo));
    return true;
  }

private:
  bool fAchievementsToo = false;
};

class CmdGetSteamAchievement : public TPlayerCommand
{
public:
  static const char* CommandName() { return "getSteamAchievement"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2(wxString("Gets current state of an achievement.") + STEAM_NOTE);
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc(
        "apiName",
        "The name of the requested achievement. This is the API name specified in the steam account.");
    syntax.AddResultDoc(
        "achievement",
        "True/false depending if the achievement is set or not, false if the operation failed.");
  }
  bool Run() override
  {
    fName = StringAt(0);
    return Execute();
  }
  bool Execute() override
  {
    TSteamSDK* steam = Steam();
    // false covers both an unset achievement and a missing Steam interface, so the script cannot
    // tell these apart.
    ReturnBool(steam != nullptr && steam->GetAchievement(fName));
    return true;
  }

private:
  wxString fName;
};

class CmdSetSteamAchievement : public TPlayerCommand
{
public:
  static const char* CommandName() { return "setSteamAchievement"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2(wxString("Sets an achievement to done.") + STEAM_NOTE);
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc(
        "apiName",
        "The name of the achievement to set. This is the API name specified in the steam account.");
    syntax.AddFlag("clr", "clear", eArgBool, false);
    syntax.SetFlagDoc("clr", "If true the achievement will be cleared. Default value is false.", "", "");
    syntax.AddResultDoc("success",
                        "True if the achievement was set successfully, false if the operation failed.");
  }
  bool Run() override
  {
    fName = StringAt(0);
    const TArgValue* clear = GetParser().FindFlagArgument("clear");
    // An absent clear flag and clear = false both lead to SetAchievement.
    fClear = clear != nullptr && clear->AsBool();
    return Execute();
  }
  bool Execute() override
  {
    TSteamSDK* steam = Steam();
    ReturnBool(steam != nullptr && (fClear ? steam->ClearAchievement(fName) : steam->SetAchievement(fName)));
    return true;
  }

private:
  wxString fName;
  bool fClear = false;
};

// ---- Browser and properties ----

class CmdStartDefaultBrowser : public TPlayerCommand
{
public:
  static const char* CommandName() { return "startDefaultBrowser"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2("Open an url in user's default browser");
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc("Url", "The url which should be opened");
    syntax.AddResultDoc("status", "True/false depending if the browser was successfully launched.");
  }
  bool Run() override
  {
    fAddress = StringAt(0);
    return Execute();
  }
  bool Execute() override
  {
    // The result is whatever LaunchDefaultBrowser reports for the address.
    ReturnBool(LaunchDefaultBrowser(fAddress));
    return true;
  }

private:
  wxString fAddress;
};

class CmdGetProperty : public TPlayerCommand
{
public:
  static const char* CommandName() { return "getProperty"; }
  static void BuildCommandSyntax(TArgSyntax& syntax)
  {
    syntax.SetDoc2("Return the requested property.");
    syntax.AddArgument(eArgString, true);
    syntax.AddArgumentDoc(
        "property",
        "The requested property to retrieve. Currently supported properties: \"platform\" "
        "(\"win\"/\"mac\"),\n\"steam_initialized\" (true/false depending if the steam_api was loaded "
        "and client is connected, false if the operation failed).");
    syntax.AddResultDoc("property", "requested property value.");
  }
  bool Run() override
  {
    const wxString property = StringAt(0);
    // Property names match exactly; any other name warns and Run returns false.
    if (property == "platform")
      fKind = 0;
    else if (property == "steam_initialized")
      fKind = 1;
    else
    {
      wxLogWarning("Unsupported property '%s'.", property);
      return false;
    }
    return Execute();
  }
  bool Execute() override
  {
    if (fKind == 0)
    {
      // Games test for the platform they were made on; they run here as
      // they run there.
      TArgValue result;
      result.SetString("win");
      SetResult(result);
    }
    else
    {
      const TSteamSDK* steam = Steam();
      // false both when there is no Steam interface and when it reports not initialized.
      ReturnBool(steam != nullptr && steam->IsInitialized());
    }
    return true;
  }

private:
  int fKind = 0;
};

} // namespace

// Scales a point in game coordinates, whose extent is the game object's GameSize, into the
// renderer's viewport and adds the viewport's offset. With a 640x480 game and a 1280x960 viewport
// at (80, 0), game point (320, 240) maps to (720, 480); fractions are truncated.
bool ToScreen(const TPoint& game, TPoint& screen)
{
  TGameControl* control = GetGameControl();
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  // Fails without game control, renderer or game data, leaving screen untouched.
  if (control == nullptr || renderer == nullptr || control->GetGameData() == nullptr)
    return false;
  const TPoint size = control->GetGameData()->GetGameObject().GetPoint(GameSize);
  // A zero or negative game size would divide by zero or flip the mapping, so the conversion fails
  // instead.
  if (size.x <= 0 || size.y <= 0)
    return false;
  const TRect& viewport = renderer->GetViewport();
  screen.x = int(double(game.x) / double(size.x) * double(viewport.width)) + viewport.x;
  screen.y = int(double(game.y) / double(size.y) * double(viewport.height)) + viewport.y;
  return true;
}

// Registers the eighteen commands above on the given state, each under GROUP.
void RegisterPlayerCommandList(lua_State* state)
{
  RegisterScriptCommand<CmdStartAction>(state, GROUP);
  RegisterScriptCommand<CmdStopAction>(state, GROUP);
  RegisterScriptCommand<CmdStartAnimation>(state, GROUP);
  RegisterScriptCommand<CmdStopAnimation>(state, GROUP);
  RegisterScriptCommand<CmdGetVolume>(state, GROUP);
  RegisterScriptCommand<CmdSetVolume>(state, GROUP);
  RegisterScriptCommand<CmdGetCursorPos>(state, GROUP);
  RegisterScriptCommand<CmdSetCursorPos>(state, GROUP);
  RegisterScriptCommand<CmdCreateScreenshot>(state, GROUP);
  RegisterScriptCommand<CmdRegisterEventHandler>(state, GROUP);
  RegisterScriptCommand<CmdRegisterHookFunction>(state, GROUP);
  RegisterScriptCommand<CmdGetSteamStat>(state, GROUP);
  RegisterScriptCommand<CmdSetSteamStat>(state, GROUP);
  RegisterScriptCommand<CmdResetSteamStats>(state, GROUP);
  RegisterScriptCommand<CmdGetSteamAchievement>(state, GROUP);
  RegisterScriptCommand<CmdSetSteamAchievement>(state, GROUP);
  RegisterScriptCommand<CmdStartDefaultBrowser>(state, GROUP);
  RegisterScriptCommand<CmdGetProperty>(state, GROUP);
}
