/*
 * Builds temporary file paths inside the private temporary folder and records each one under a
 * mutex. DeleteTempFiles removes them all later.
 */
#include "files/temp_files.h"

#include "platform/private_temp_folder.h"
#include "platform/safe_file.h"

#include <mutex>
#include <vector>

namespace
{

std::mutex gMutex;
std::vector<wxString> gFiles;

} // namespace

wxFileName MakeTempFileName(const wxString& name, const wxString& extension)
{
  const wxString folder = GetPrivateTempFolder();
  if (folder.empty())
    return wxFileName();
  // Only the text after the last slash or backslash is kept, and "." or ".." becomes "file". A
  // name like "../x.png" therefore cannot leave the folder.
  wxString base = name.AfterLast('/').AfterLast('\\');
  if (base.empty() || base == "." || base == "..")
    base = "file";
  wxString ext = extension;
  ext.Replace("/", "_");
  ext.Replace("\\", "_");
  wxFileName path(folder, base, ext);
  const wxString full = path.GetFullPath();
  RemoveFile(full);
  std::lock_guard<std::mutex> lock(gMutex);
  gFiles.push_back(full);
  return path;
}

void DeleteTempFiles()
{
  std::vector<wxString> files;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    // The list is swapped out under the lock and deleted outside it, so names made meanwhile go
    // into the fresh list.
    files.swap(gFiles);
  }
  for (const wxString& file : files)
    RemoveFile(file);
}
