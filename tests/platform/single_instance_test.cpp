/*
 * Checks the single-instance lock across processes: a forked child tries to acquire a name in the
 * same folder and reports the result through its exit status. While a lock is held, the child is
 * refused the same name but gets a different one. The lock becomes free again when its holder is
 * destroyed or its process ends.
 */
#include "platform/single_instance.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Whether a second process gets the lock: the child's exit status.
bool OtherProcessAcquires(const wxString& name, const wxString& folder)
{
  const pid_t child = fork();
  if (child == 0)
  {
    TSingleInstance other;
    // _exit ends the child without running exit handlers or flushing the copied stdio buffers, so
    // only the status reaches the parent.
    _exit(other.Acquire(name, folder) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child that ends by a signal rather than a normal exit counts as not having acquired the
  // lock.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(SingleInstance, ASecondProcessIsRefusedWhileTheLockIsHeld)
{
  TTempDir temp;
  const wxString folder = wxString::FromUTF8(temp.Path().c_str());
  const wxString name = "Orlendu2-tester";
  {
    TSingleInstance instance;
    ASSERT_TRUE(instance.Acquire(name, folder));
    EXPECT_TRUE(wxFileExists(folder + "/" + name));
    EXPECT_FALSE(OtherProcessAcquires(name, folder));
    EXPECT_TRUE(OtherProcessAcquires("Orlendu2-someone-else", folder));
  }
  EXPECT_TRUE(OtherProcessAcquires(name, folder));
}

TEST(SingleInstance, ALockLeftByAnEndedProcessIsTakenOver)
{
  TTempDir temp;
  const wxString folder = wxString::FromUTF8(temp.Path().c_str());
  // A child takes the lock and ends without giving it up.
  const pid_t child = fork();
  if (child == 0)
  {
    // Allocated and never deleted, so no destructor gives the lock up; only the end of the process
    // does.
    auto* leaked = new TSingleInstance();
    _exit(leaked->Acquire("Orlendu2-tester", folder) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  TSingleInstance instance;
  EXPECT_TRUE(instance.Acquire("Orlendu2-tester", folder));
}
