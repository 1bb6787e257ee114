// The start of scripting and the object paths in which scripts name data
// objects: a table, an object name in brackets and link fields
// ("Scenes[Kitchen].T136[Door]", "Game.T610"), or an id pair "(6,12)". Also
// the command registry, which maps each script command's name to its
// declared syntax, and the two object commands getObject and getTime.
#pragma once

#include "scripting/arg_syntax.h"

#include <wx/string.h>

#include <memory>
#include <unordered_map>

class TBrindlemar;
class TBrindlemarObject;
struct lua_State;

// The syntaxes of the registered script commands by name; one per process,
// filled as commands register and freed at shut-down.
class TCommandRegistry
{
public:
  // False for a null syntax; for a name registered before, the error
  // "Command "%s" already defined." and false (the first one stays).
  bool Register(const wxString& name, std::unique_ptr<TArgSyntax> syntax);
  const TArgSyntax* Find(const wxString& name) const;
  void Free();
  size_t GetCount() const;

private:
  struct THash
  {
    size_t operator()(const wxString& text) const { return std::hash<std::wstring>()(text.ToStdWstring()); }
  };
  std::unordered_map<wxString, std::unique_ptr<TArgSyntax>, THash> fSyntaxes;
};

TCommandRegistry& GetCommandRegistry();
bool RegisterCommandSyntax(const wxString& name, std::unique_ptr<TArgSyntax> syntax);
// Null when no command of the name registered.
const TArgSyntax* FindCommandSyntax(const wxString& name);
void FreeCommandRegistry();
// Stores the native function as the global of the name.
void RegisterScriptFunction(lua_State* state, const char* name, int (*function)(lua_State*));

// Keeps the container for the object paths (through the Lua host), starts
// the Lua host with both arguments (which registers getObject and getTime)
// and creates the command history.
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

// Registers the commands getObject (path or id pair, optional log-warning
// flag; an object, empty when nothing was found) and getTime (milliseconds
// since its first call; the flag reset restarts the count after reading
// it).
void RegisterObjectCommands(lua_State* state);
