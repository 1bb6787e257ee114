// The Lua host: the one Lua 5.1 state of the process, in which the game's
// scripts run, the globals it holds from the start (the field-id names, the
// table enums, the engine's constants, emptyObject, game, DIVIDING_POINT,
// localAppDir), and the calls of the engine into it: script texts, event
// handlers and the two hooks. Script failures are logged at error level and
// never stop the engine; every call leaves the Lua stack as it found it.
//
// Texts cross into and out of Lua as UTF-8. Lua's print writes one plain log
// message per call; math.random and math.randomseed use the game's own
// random-number generator (platform/random.h).
#pragma once

#include <wx/string.h>

class TBrindlemar;
class TBrindlemarObject;
struct lua_State;

// Creates the state with the standard libraries, the object and sprite
// types, getObject and getTime, and the globals; then records the start-up
// names. A state that exists is closed first. The game data container is
// kept (not owned) for the game object and the table names; it may be null
// (then game is an empty object). localAppDir is set only for a non-empty
// configuration folder.
void StartLuaHost(TBrindlemar* game, const wxString& configFolder = wxString());
// Closes the state: Lua collects every object and sprite it still holds.
// Nothing when there is none.
void CloseLuaHost();
// The state; null before StartLuaHost and after CloseLuaHost.
lua_State* GetLuaState();
// The game data container given at start; null without a state.
TBrindlemar* GetLuaGame();

// Adds the name of every current global to the start-up names (which
// savegames never store). Only adds.
void RecordStartupLuaGlobals();
// True when the name was a global at a RecordStartupLuaGlobals.
bool IsStartupLuaGlobal(const wxString& name);

// Runs the text as one Lua chunk; values it returns are dropped. A chunk
// that does not load or fails logs "Failed to run string in Lua: %s" and
// "String content: %s" (errors).
void RunLuaString(const wxString& script);
// Calls the global function of the name with an object userdata for a copy
// of the handle as its one argument, or without arguments for null. A
// failure (also a name that names no function) logs "failed to execute
// event handler '%s': %s" (error).
void CallLuaEventHandler(const wxString& name, const TBrindlemarObject* object = nullptr);
// Calls the mouse-event handler with the event kind (1 to 13) and the
// position as a point table; failures as CallLuaEventHandler.
void CallLuaMouseHandler(const wxString& name, int kind, int x, int y);
// Calls the hook with the object (or nothing) and returns its boolean
// result. A failure logs "Failed to execute hook function '%s': %s", a
// result that is no boolean "Hook function '%s' must return a boolean
// value" (errors); both give false.
bool CallLuaBoolHook(const wxString& name, const TBrindlemarObject* object);
// Calls the hook with the position as a point table and returns its string
// (or number, in Lua's text form) result. A failure logs "Failed to execute
// hook function '%s': %s", another result "Hook function '%s' must return a
// string value" (errors); both give an empty text.
wxString CallLuaStringHook(const wxString& name, int x, int y);

// The two callbacks through which Lua's print writes: one for each piece of
// text (a tab between arguments, then the argument's text; UTF-8) and one at
// the end of the call. Null writes to the standard output instead. The host
// sets its own, which log each print call as one plain message.
using TLuaPrintPiece = void (*)(const char* text);
using TLuaPrintEnd = void (*)();
void luaB_setprintcallbacks(TLuaPrintPiece piece, TLuaPrintEnd end);
