// The command history and the process's one instance of it.
#include "scripting/command_history.h"

#include "scripting/command.h"

namespace
{

std::unique_ptr<TCommandHistory> gHistory;

} // namespace

TCommandHistory::~TCommandHistory()
{
  Clear();
}

void TCommandHistory::Push(std::unique_ptr<TCommand> command)
{
  // Dropping the redo entries first puts the new command right after the current one: with fIndex
  // 1 and three entries, the third is discarded and deleted, the push makes three entries again
  // and fIndex becomes 2.
  DropRedo();
  fCommands.push_back(std::move(command));
  ++fIndex;
}

void TCommandHistory::DropRedo()
{
  while (fIndex + 1 < int(fCommands.size()))
  {
    // Discard runs while the command still exists; pop_back then deletes it through its
    // unique_ptr.
    fCommands.back()->Discard();
    fCommands.pop_back();
  }
}

void TCommandHistory::Clear()
{
  while (!fCommands.empty())
  {
    fCommands.back()->Discard();
    fCommands.pop_back();
  }
  fIndex = -1;
}

TCommandHistory* GetCommandHistory()
{
  return gHistory.get();
}

void CreateCommandHistory()
{
  gHistory = std::make_unique<TCommandHistory>();
}

void DeleteCommandHistory()
{
  gHistory.reset();
}
