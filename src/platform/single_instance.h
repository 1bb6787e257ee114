// The single-instance check of the player: a lock file of the given name in
// the user's run-time folder, held while the checker lives. A second copy of
// the player for the same user finds the lock held by a running process; a
// lock left behind by a process that has ended is taken over.
#pragma once

#include <wx/string.h>

#include <memory>

class wxSingleInstanceChecker;

class TSingleInstance
{
public:
  TSingleInstance();
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // Takes the lock "name" in the folder (the user's run-time folder when
  // empty). False when another running process holds it; true when this one
  // holds it now, and also when the lock could not be set up at all (the
  // player then runs without the check).
  bool Acquire(const wxString& name, const wxString& folder = wxString());
  // Gives the lock up (the destructor does too).
  void Release();

private:
  std::unique_ptr<wxSingleInstanceChecker> fChecker;
};
