// The base of the script commands: global Lua functions (startAction,
// getObject ...) that run as command objects. Each call makes a new object
// of the command's class, parses the call's arguments against the syntax
// the command registered, lets the object read them (Run) and perform the
// command (Execute), and returns what Execute pushed: at most one value.
//
// A command that fails its own check logs its reason and raises the Lua
// error "Failed to execute command %s"; arguments that do not match the
// syntax raise "Invalid syntax for command %s". Both come with the script's
// position in front and end the calling script function, not the engine.
#pragma once

#include "scripting/arg_parser.h"
#include "scripting/arg_syntax.h"
#include "scripting/command_registry.h"

#include <wx/event.h>
#include <wx/string.h>

#include <memory>

class TBrindlemar;
struct lua_State;

class TCommand : public wxEvtHandler
{
public:
  TCommand() = default;
  ~TCommand() override = default;

  virtual bool IsUndoable() const { return false; }
  // Reads the parsed arguments, checks them and calls Execute; false when
  // the command failed (its reason logged).
  virtual bool Run() = 0;
  // Performs the command; one with a result sets CommandResult() to it and
  // pushes it onto the Lua stack, after any work that may call scripts.
  virtual bool Execute() = 0;
  virtual bool Undo() { return false; }
  virtual void Discard() {}

  TArgParser& GetParser() { return fParser; }
  // The Lua state of the call being run.
  lua_State* GetState() const { return fState; }
  void SetState(lua_State* state) { fState = state; }

protected:
  // The positional argument at the 0-based position; null when the call
  // left it out.
  const TArgValue* GetArgument(size_t position) const;
  // Sets the command result to the value and pushes it.
  void SetResult(const TArgValue& value);

private:
  TArgParser fParser;
  lua_State* fState = nullptr;
};

// The one result value shared by every command call, nested ones included.
TArgValue& CommandResult();

// The steps of a Lua entry shared by every command: syntax lookup, parse,
// run and the result count (the values the run left on the stack).
int RunScriptCommand(lua_State* state, const char* name, std::unique_ptr<TCommand> command);

// The Lua entry of a command class, which names itself (static const char*
// CommandName()) and builds its syntax (static void BuildCommandSyntax
// (TArgSyntax&)).
template <typename TCmd> int ScriptCommandEntry(lua_State* state)
{
  return RunScriptCommand(state, TCmd::CommandName(), std::make_unique<TCmd>());
}

// Sets the global function of the command and, unless the registry holds
// the name already (a later Lua state of the same process), its syntax.
template <typename TCmd> void RegisterScriptCommand(lua_State* state, const wxString& group)
{
  RegisterScriptFunction(state, TCmd::CommandName(), ScriptCommandEntry<TCmd>);
  if (FindCommandSyntax(TCmd::CommandName()) != nullptr)
    return;
  auto syntax = std::make_unique<TArgSyntax>();
  TCmd::BuildCommandSyntax(*syntax);
  syntax->SetCommandName(TCmd::CommandName(), group);
  RegisterCommandSyntax(TCmd::CommandName(), std::move(syntax));
}

// Starts scripting (Lua state, object commands, history), registers the
// player's commands and records the globals so far as start-up names.
void RegisterPlayerCommands(TBrindlemar* game, const wxString& configFolder);
// Clears the command result, deletes the history and the registered
// syntaxes and closes the Lua state.
void ShutdownPlayerCommands();
