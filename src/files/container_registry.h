// The program's packed containers: the main container (the game file), the
// numbered part containers of the kinds s, c and i, the single container of
// kind o, the container of the savegame being loaded and the path of the
// movie part files. Virtual file names are resolved against it.
//
// The registry is filled on the main thread at start-up and whenever a
// savegame container is opened, while the picture preloader threads read it
// through OpenDataFile. Containers are immutable once registered and handed
// out as shared snapshots under a reader/writer lock, so replacing the
// savegame container never disturbs a reader that is still using the old
// one.
#pragma once

#include "files/composed_file.h"
#include "files/composed_file_ref.h"

#include <memory>
#include <shared_mutex>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

using TContainerPtr = std::shared_ptr<const TComposedFile>;

class TContainerRegistry
{
public:
  // Numbered containers beyond this count could not be named (three digits).
  static constexpr int kMaxPartContainers = 1000;

  TContainerRegistry();

  // The one registry of the program.
  static TContainerRegistry& Get();

  // Sets container mode when the file starts with the container magic and
  // opens it as the main container (no part number).
  bool OpenMainContainer(const wxFileName& path, const wxString& password);
  // Never null: an empty container until one was opened.
  TContainerPtr GetMainContainer() const;
  bool IsContainerMode() const;
  // In container mode only: opens the kind-o container when oSize > 0, the
  // containers of s, c and i whose count is above 0 (one: the path as it is;
  // more: part numbers 0 to count - 1) and keeps the movie path when the
  // movie part count is above 0. All get the same password; a container that
  // fails logs its error and stays empty.
  void OpenPartContainers(const wxString& password, int oSize, const wxString& oPath, int sCount,
                          const wxString& sPath, int cCount, const wxString& cPath, int iCount,
                          const wxString& iPath, int moviePartCount, const wxString& moviePath);
  // Frees the containers of the kinds s, c and i.
  void ClosePartContainers();
  // Opens the file as the savegame container (kind g, no part number); it
  // replaces the previous one also when it fails (then it has no entries).
  bool OpenSaveGameContainer(const wxFileName& path, const wxString& password);
  // v: the main container, g: the savegame container, o: the single one;
  // s, c, i: the container of the number (0 to count - 1), or the only one
  // for number -1 when there is exactly one; otherwise, and for m, null.
  TContainerPtr FindContainer(const TComposedFileRef& reference) const;
  // The movie path; empty when no movie parts were registered.
  wxFileName GetMoviePath() const;
  // Forgets every container and leaves container mode.
  void Clear();

private:
  const std::vector<TContainerPtr>* FindParts(int kind) const;

  mutable std::shared_mutex fMutex;
  TContainerPtr fMain;
  TContainerPtr fSaveGame;
  TContainerPtr fSingle;
  std::vector<TContainerPtr> fPartsS;
  std::vector<TContainerPtr> fPartsC;
  std::vector<TContainerPtr> fPartsI;
  wxString fMoviePath;
  bool fContainerMode;
};

// True when the file's first four bytes are "BRD3".
bool IsComposedFile(const wxFileName& path);

// The operations of the one registry (TContainerRegistry::Get()).
bool OpenMainContainer(const wxFileName& path, const wxString& password);
TContainerPtr GetMainContainer();
bool IsContainerMode();
void OpenPartContainers(const wxString& password, int oSize, const wxString& oPath, int sCount,
                        const wxString& sPath, int cCount, const wxString& cPath, int iCount,
                        const wxString& iPath, int moviePartCount, const wxString& moviePath);
void ClosePartContainers();
bool OpenSaveGameContainer(const wxFileName& path, const wxString& password);
TContainerPtr FindContainer(const TComposedFileRef& reference);
