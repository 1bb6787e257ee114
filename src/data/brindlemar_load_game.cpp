// Loading a game's project data and a savegame's data into the container:
// the read, the upgrade of older data versions to the current one, the
// completion of every project load, and the rebuild of the type groups for
// the current version once the old fields have been carried over.
#include "data/brindlemar.h"

#include "data/type_group.h"
#include "data/xml/project_file_parser.h"

#include <wx/filefn.h>
#include <wx/filename.h>

bool TBrindlemar::LoadGame(const wxFileName& fileName, const wxString& password, int loadScope,
                           bool changeDirectory, TSignalSlot* messageHandler)
{
  if (changeDirectory)
  {
    // A name without a folder is already relative to the current
    // directory, which stays as it is.
    const wxString folder = fileName.GetPath();
    if (!folder.empty() && (!wxFileName::DirExists(folder) || !wxSetWorkingDirectory(folder)))
      return false;
  }
  // The file is always opened by its name relative to the current
  // directory, whatever folder the given name has.
  const wxFileName name(fileName.GetFullName());
  int version = -1;
  if (!Load(name, password, false, loadScope, &version, messageHandler))
    return false;
  // The steps below run also when the upgrade fails, so that the container
  // always describes the current version afterwards.
  const bool upgraded = UpdateVersion(version, loadScope == eLoadScopeAll);
  if (version != CURRENT_DATA_VERSION)
  {
    // The fields that only the version read had are gone from here on.
    CreateTypeGroups(CURRENT_DATA_VERSION);
    FreeLegacyBlocks();
  }
  return upgraded;
}

bool TBrindlemar::LoadSaveGameData(const wxFileName& fileName, const wxString& password)
{
  int version = -1;
  if (!Load(fileName, password, true, eLoadScopeAll, &version, nullptr))
    return false;
  // Older savegame data keep the type groups and legacy blocks of their
  // version: the save rebuilds the type groups before it writes.
  return UpdateSaveGameVersion(version);
}
