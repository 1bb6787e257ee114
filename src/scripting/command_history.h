// The command history: the executed undoable commands, oldest first, with
// the index of the last one executed (-1 when empty); the entries after it
// could be redone. The one history of the process exists from the start of
// scripting to shut-down. No command of the player is undoable, so it stays
// empty in practice.
#pragma once

#include <memory>
#include <vector>

class TCommand;

class TCommandHistory
{
public:
  TCommandHistory() = default;
  ~TCommandHistory();
  TCommandHistory(const TCommandHistory&) = delete;
  TCommandHistory& operator=(const TCommandHistory&) = delete;

  // Drops the redo entries, then appends the command as the current one.
  void Push(std::unique_ptr<TCommand> command);
  // Discards and deletes every entry after the current one.
  void DropRedo();
  // Discards and deletes every entry, last first; the index becomes -1.
  void Clear();

  int GetIndex() const { return fIndex; }
  size_t GetCount() const { return fCommands.size(); }

private:
  int fIndex = -1;
  std::vector<std::unique_ptr<TCommand>> fCommands;
};

// The process's history; null before CreateCommandHistory and after
// DeleteCommandHistory.
TCommandHistory* GetCommandHistory();
// Creates a new, empty history (a history that exists is deleted first).
void CreateCommandHistory();
void DeleteCommandHistory();
