// The calling procedure of every script command. The number of values a
// call returns is what its own run left on the stack: a nested command,
// run by a script that an event of this command called, sets the shared
// result too, but pushes onto its own call's stack.
#include "scripting/command.h"

#include "scripting/command_history.h"
#include "scripting/lua_host.h"
#include "scripting/player_commands.h"

#include <lauxlib.h>
#include <lua.h>

#include <wx/log.h>

namespace
{

TArgValue gCommandResult;

} // namespace

const TArgValue* TCommand::GetArgument(size_t position) const
{
  const TArgValue* value = nullptr;
  return fParser.GetArgument(position, value) ? value : nullptr;
}

void TCommand::SetResult(const TArgValue& value)
{
  gCommandResult = value;
  if (fState != nullptr)
    gCommandResult.PushToLua(fState);
}

TArgValue& CommandResult()
{
  return gCommandResult;
}

int RunScriptCommand(lua_State* state, const char* name, std::unique_ptr<TCommand> command)
{
  enum
  {
    eDone,
    eBadSyntax,
    eFailed
  } outcome = eDone;
  int results = 0;
  {
    const TArgSyntax* syntax = FindCommandSyntax(name);
    if (syntax == nullptr)
    {
      wxLogError("No syntax defined for command %s", name);
      return 0;
    }
    gCommandResult.Clear();
    command->SetState(state);
    if (!command->GetParser().Parse(state, *syntax))
      outcome = eBadSyntax;
    else
    {
      const int top = lua_gettop(state);
      if (!command->Run())
        outcome = eFailed;
      else
      {
        results = lua_gettop(state) - top;
        if (results < 0)
          results = 0;
        TCommandHistory* history = GetCommandHistory();
        if (history != nullptr && command->IsUndoable())
          history->Push(std::move(command));
      }
    }
    command.reset();
  }
  // Raised with nothing left to destroy in this frame.
  if (outcome == eBadSyntax)
    return luaL_error(state, "Invalid syntax for command %s", name);
  if (outcome == eFailed)
    return luaL_error(state, "Failed to execute command %s", name);
  return results;
}

void RegisterPlayerCommands(TBrindlemar* game, const wxString& configFolder)
{
  StartScripting(game, configFolder);
  if (lua_State* state = GetLuaState(); state != nullptr)
    RegisterPlayerCommandList(state);
  RecordStartupLuaGlobals();
}

void ShutdownPlayerCommands()
{
  gCommandResult.Clear();
  DeleteCommandHistory();
  FreeCommandRegistry();
  CloseLuaHost();
}
