/*
 * Wraps a wxSingleInstanceChecker. Acquire first drops any lock this object holds, then keeps the
 * new checker only when no other running process holds the named lock.
 */
#include "platform/single_instance.h"

#include "platform/user_folders.h"

#include <wx/snglinst.h>

TSingleInstance::TSingleInstance() = default;

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::Acquire(const wxString& name, const wxString& folder)
{
  Release();
  auto checker = std::make_unique<wxSingleInstanceChecker>();
  // A checker that cannot be created counts as success, so the player runs without the check.
  if (!checker->Create(name, folder.empty() ? GetUserRuntimeFolder() : folder))
    return true;
  if (checker->IsAnotherRunning())
    return false;
  fChecker = std::move(checker);
  return true;
}

void TSingleInstance::Release()
{
  fChecker.reset();
}
