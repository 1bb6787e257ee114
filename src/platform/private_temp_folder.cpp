#include "platform/private_temp_folder.h"

#include <wx/log.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include <ftw.h>
#include <stdio.h>
#include <unistd.h>

namespace
{

std::mutex gMutex;
// Kept as bytes so that the removal at exit needs nothing of wxWidgets.
std::string gFolder;
bool gRemovalRegistered = false;

std::string ParentFolder()
{
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0')
    return "/tmp";
  return dir;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
  // FTW_DEPTH: the folder comes after its content; remove() takes files,
  // links (not their targets) and empty folders alike.
  ::remove(path);
  return 0;
}

void RemoveLocked()
{
  if (gFolder.empty())
    return;
  ::nftw(gFolder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  gFolder.clear();
}

void RemoveAtExit()
{
  std::lock_guard<std::mutex> lock(gMutex);
  RemoveLocked();
}

} // namespace

wxString GetPrivateTempFolder()
{
  std::lock_guard<std::mutex> lock(gMutex);
  if (gFolder.empty())
  {
    const std::string parent = ParentFolder();
    std::string pattern = parent + "/brd-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
    {
      wxLogError("Could not create a temporary folder in '%s'.", wxString(parent.c_str(), *wxConvFileName));
      return wxString();
    }
    gFolder = pattern;
    if (!gRemovalRegistered)
    {
      std::atexit(RemoveAtExit);
      gRemovalRegistered = true;
    }
  }
  return wxString(gFolder.c_str(), *wxConvFileName);
}

void RemovePrivateTempFolder()
{
  std::lock_guard<std::mutex> lock(gMutex);
  RemoveLocked();
}
