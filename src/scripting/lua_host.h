// The Lua host: the one Lua 5.1 state of the process, in which the game's
// scripts run, and the calls into it. For now the state holds Lua's
// standard libraries; the engine's types, globals and script commands come
// with the scripting subsystem.
#pragma once

#include <wx/string.h>

class TBrindlemarGame;
struct lua_State;

// Creates the state with the standard libraries (a state that exists is
// closed first). The game data container is kept for the scripts.
void StartLuaHost(TBrindlemarGame* game);
// Closes the state; nothing when there is none.
void CloseLuaHost();
// The state; null before StartLuaHost and after CloseLuaHost.
lua_State* GetLuaState();

// Runs the text as one Lua chunk. A chunk that does not load or fails logs
// "Failed to run string in Lua: %s" and "String content: %s" (errors).
void RunLuaString(const wxString& script);
// Calls the global function of the name without arguments. A failure (also
// a name that names no function) logs "failed to execute event handler
// '%s': %s" (error).
void CallLuaEventHandler(const wxString& name);
