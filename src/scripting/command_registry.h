// The start of scripting and the object paths in which scripts name data
// objects: a table, an object name in brackets and link fields
// ("Scenes[Kitchen].T136[Door]", "Game.T610"), or an id pair "(6,12)". Also
// the two object commands getObject and getTime, which for now are plain
// Lua functions; the command registry with the declared syntaxes of the
// script commands builds on this file.
#pragma once

#include <wx/string.h>

class TBrindlemar;
class TBrindlemarObject;
struct lua_State;

// Keeps the container for the object paths and starts the Lua host with
// both arguments.
void StartScripting(TBrindlemar* game, const wxString& configFolder);

// The object named by a path or an id pair. An empty text gives false with
// the handle unchanged; "(-1,-1)" (or parentheses without numbers) true with
// the handle unchanged; "(-1,n)" the game object. On failure the handle is
// emptied and the reason logged (errors; the "Can't find object" warnings
// only with logWarning).
bool ResolveObject(const wxString& text, TBrindlemarObject& object, bool logWarning);
// Walks the field parts of a path ("." and a link field's XML name, a
// link-list field followed by an object name in brackets) from the object,
// which becomes the target. False with a logged reason when a part does not
// resolve.
bool ResolveFieldPath(const wxString& text, TBrindlemarObject& object, bool logWarning);

// Sets the globals getObject (path or id pair, optional log-warning flag;
// an object, empty when nothing was found) and getTime (milliseconds since
// its first call; the flag reset restarts the count after reading it).
void RegisterObjectCommands(lua_State* state);
