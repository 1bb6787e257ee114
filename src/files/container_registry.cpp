/*
 * Keeps the program's containers in one registry, built on first use, and resolves the references
 * of virtual names to them. Each opener builds its containers with OpenContainer outside the lock
 * and takes the exclusive lock only to swap the shared pointers in. Readers take the shared lock
 * and leave with a copy of the pointer, which keeps that container alive after it is replaced.
 * Part containers are only opened once OpenMainContainer has found the container magic.
 */
#include "files/container_registry.h"

#include "files/file.h"

#include <wx/log.h>

#include <cstring>
#include <mutex>

namespace
{

// Always returns a container, which is empty when Open failed. Reset comes first to set the part
// number and kind, and the optional result reports Open's outcome.
TContainerPtr OpenContainer(const wxString& path, const wxString& password, int partNumber, int kind,
                            bool* result = nullptr)
{
  auto container = std::make_shared<TComposedFile>();
  container->Reset(partNumber, kind);
  const bool ok = container->Open(wxFileName(path), password, partNumber);
  if (result != nullptr)
    *result = ok;
  return container;
}

std::vector<TContainerPtr> OpenParts(const wxString& password, int count, const wxString& path, int kind)
{
  std::vector<TContainerPtr> parts;
  if (count <= 0)
    return parts;
  if (count > TContainerRegistry::kMaxPartContainers)
  {
    wxLogWarning("Only %d of %d part containers of kind %c can be used.",
                 TContainerRegistry::kMaxPartContainers, count, GetContainerKindLetter(kind));
    count = TContainerRegistry::kMaxPartContainers;
  }
  parts.reserve(size_t(count));
  // A lone container is opened under the path as it is, with part number -1, and is found again by
  // number -1. Several containers get numbers 0 to count - 1, for which Open appends "%03d",
  // giving 000 to 999 at the clamp of 1000.
  if (count == 1)
    parts.push_back(OpenContainer(path, password, -1, kind));
  else
    for (int k = 0; k < count; ++k)
      parts.push_back(OpenContainer(path, password, k, kind));
  return parts;
}

} // namespace

// The main pointer starts as an empty container, not null, so GetMainContainer never returns null
// before a container is opened.
TContainerRegistry::TContainerRegistry()
  : fMain(std::make_shared<TComposedFile>())
  , fContainerMode(false)
{
}

TContainerRegistry& TContainerRegistry::Get()
{
  // A function-local static is built once on first use, and C++ makes that initialisation
  // thread-safe.
  static TContainerRegistry registry;
  return registry;
}

bool TContainerRegistry::OpenMainContainer(const wxFileName& path, const wxString& password)
{
  // Container mode follows the magic alone and is read before the lock. It is set even when Open
  // then fails.
  const bool containerMode = IsComposedFile(path);
  bool ok = false;
  TContainerPtr main = OpenContainer(path.GetFullPath(), password, -1, CONTAINER_MAIN, &ok);
  std::unique_lock<std::shared_mutex> lock(fMutex);
  fContainerMode = containerMode;
  fMain = main;
  return ok;
}

TContainerPtr TContainerRegistry::GetMainContainer() const
{
  std::shared_lock<std::shared_mutex> lock(fMutex);
  return fMain;
}

bool TContainerRegistry::IsContainerMode() const
{
  std::shared_lock<std::shared_mutex> lock(fMutex);
  return fContainerMode;
}

void TContainerRegistry::OpenPartContainers(const wxString& password, int oSize, const wxString& oPath,
                                            int sCount, const wxString& sPath, int cCount,
                                            const wxString& cPath, int iCount, const wxString& iPath,
                                            int moviePartCount, const wxString& moviePath)
{
  // IsContainerMode takes and releases the shared lock itself, so it is called before this method
  // takes fMutex exclusively.
  if (!IsContainerMode())
    return;
  // The containers are read without the lock; only installing them takes it.
  TContainerPtr single = oSize > 0 ? OpenContainer(oPath, password, -1, CONTAINER_O) : nullptr;
  std::vector<TContainerPtr> partsS = OpenParts(password, sCount, sPath, CONTAINER_S);
  std::vector<TContainerPtr> partsC = OpenParts(password, cCount, cPath, CONTAINER_C);
  std::vector<TContainerPtr> partsI = OpenParts(password, iCount, iPath, CONTAINER_I);
  std::unique_lock<std::shared_mutex> lock(fMutex);
  if (single)
    fSingle = single;
  // A count of 0 keeps the kind's previous containers. After a swap, the old containers sit in the
  // local vectors, which are destroyed after the lock, constructed last, has been released.
  if (sCount > 0)
    fPartsS.swap(partsS);
  if (cCount > 0)
    fPartsC.swap(partsC);
  if (iCount > 0)
    fPartsI.swap(partsI);
  if (moviePartCount > 0)
    fMoviePath = moviePath;
}

void TContainerRegistry::ClosePartContainers()
{
  std::unique_lock<std::shared_mutex> lock(fMutex);
  fPartsS.clear();
  fPartsC.clear();
  fPartsI.clear();
}

bool TContainerRegistry::OpenSaveGameContainer(const wxFileName& path, const wxString& password)
{
  bool ok = false;
  TContainerPtr saveGame = OpenContainer(path.GetFullPath(), password, -1, CONTAINER_SAVEGAME, &ok);
  std::unique_lock<std::shared_mutex> lock(fMutex);
  fSaveGame = saveGame;
  return ok;
}

// Returns a pointer into the registry's own vectors, which is only valid while the caller holds
// fMutex, as FindContainer does.
const std::vector<TContainerPtr>* TContainerRegistry::FindParts(int kind) const
{
  switch (kind)
  {
  case CONTAINER_S:
    return &fPartsS;
  case CONTAINER_C:
    return &fPartsC;
  case CONTAINER_I:
    return &fPartsI;
  default:
    return nullptr;
  }
}

TContainerPtr TContainerRegistry::FindContainer(const TComposedFileRef& reference) const
{
  std::shared_lock<std::shared_mutex> lock(fMutex);
  switch (reference.kind)
  {
  case CONTAINER_MAIN:
    return fMain;
  case CONTAINER_SAVEGAME:
    return fSaveGame;
  case CONTAINER_O:
    return fSingle;
  default:
    break;
  }
  const std::vector<TContainerPtr>* parts = FindParts(reference.kind);
  if (parts == nullptr)
    return nullptr;
  const int count = int(parts->size());
  if (reference.number >= 0 && reference.number < count)
    return (*parts)[size_t(reference.number)];
  // This matches OpenParts, which opens a lone container without a part number, so its entries
  // carry number -1. Example: with three s parts, number 2 gives the third and number -1 gives
  // null.
  if (reference.number == -1 && count == 1)
    return (*parts)[0];
  return nullptr;
}

wxFileName TContainerRegistry::GetMoviePath() const
{
  std::shared_lock<std::shared_mutex> lock(fMutex);
  return wxFileName(fMoviePath);
}

void TContainerRegistry::Clear()
{
  std::unique_lock<std::shared_mutex> lock(fMutex);
  // An empty container again instead of null, which keeps GetMainContainer non-null.
  fMain = std::make_shared<TComposedFile>();
  fSaveGame.reset();
  fSingle.reset();
  fPartsS.clear();
  fPartsC.clear();
  fPartsI.clear();
  fMoviePath.clear();
  fContainerMode = false;
}

bool IsComposedFile(const wxFileName& path)
{
  TFile file;
  uint8_t magic[4];
  // A file that cannot be opened or is shorter than four bytes gives false through the failed open
  // or the short read.
  return file.OpenWindow(path, wxString(), 0, 4) && file.Read(magic, 4) == 4 &&
         std::memcmp(magic, "BRD3", 4) == 0;
}

bool OpenMainContainer(const wxFileName& path, const wxString& password)
{
  return TContainerRegistry::Get().OpenMainContainer(path, password);
}

TContainerPtr GetMainContainer()
{
  return TContainerRegistry::Get().GetMainContainer();
}

bool IsContainerMode()
{
  return TContainerRegistry::Get().IsContainerMode();
}

void OpenPartContainers(const wxString& password, int oSize, const wxString& oPath, int sCount,
                        const wxString& sPath, int cCount, const wxString& cPath, int iCount,
                        const wxString& iPath, int moviePartCount, const wxString& moviePath)
{
  TContainerRegistry::Get().OpenPartContainers(password, oSize, oPath, sCount, sPath, cCount, cPath, iCount,
                                               iPath, moviePartCount, moviePath);
}

void ClosePartContainers()
{
  TContainerRegistry::Get().ClosePartContainers();
}

bool OpenSaveGameContainer(const wxFileName& path, const wxString& password)
{
  return TContainerRegistry::Get().OpenSaveGameContainer(path, password);
}

TContainerPtr FindContainer(const TComposedFileRef& reference)
{
  return TContainerRegistry::Get().FindContainer(reference);
}
