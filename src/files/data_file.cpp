/*
 * Routes file access by name: ParseVirtualFileName decides whether a name refers to a container
 * entry, found through the registry, or to a plain file on disk. The container is held in a local
 * shared pointer for the whole call, so a concurrent replacement in the registry does not free it
 * while it is in use.
 */
#include "files/data_file.h"

#include "files/composed_file_ref.h"
#include "files/container_registry.h"
#include "files/file.h"
#include "files/key_stream.h"
#include "files/memory_file.h"
#include "platform/safe_file.h"

#include <wx/log.h>

#include <cstdio>

bool OpenDataFile(TFile& file, const wxString& name)
{
  TComposedFileRef reference;
  if (ParseVirtualFileName(name, reference))
  {
    const TContainerPtr container = FindContainer(reference);
    return container && container->OpenEntry(file, name, reference.index);
  }
  file.SetLogicalName(wxFileName(name));
  return file.Open(wxFileName(name));
}

void LoadMemoryFile(TMemoryFile& memoryFile, const wxString& name)
{
  TComposedFileRef reference;
  if (ParseVirtualFileName(name, reference))
  {
    const TContainerPtr container = FindContainer(reference);
    if (container)
      container->LoadEntry(memoryFile, name, reference.index);
    return;
  }
  const wxFileName path(name);
  TFile file;
  if (!file.Open(path))
  {
    wxLogError("Could not open file '%s'", path.GetFullPath());
    return;
  }
  const int32_t length = file.GetLength();
  if (!memoryFile.Allocate(length))
  {
    wxLogError("Memory for memory file '%s' with length %d could not be reserved", path.GetFullPath(),
               int(length));
    return;
  }
  uint8_t* data = memoryFile.GetData();
  int32_t read = 0;
  // Read may return fewer bytes than asked, so it is repeated until the length is reached. A
  // result of 0 or less ends the loop, and the partial data is freed below.
  while (read < length)
  {
    const int32_t got = file.Read(data + read, length - read);
    if (got <= 0)
      break;
    read += got;
  }
  if (read < length)
    memoryFile.Free();
}

bool ExtractToTempFile(const wxString& virtualName, const wxString& templateName, wxFileName& outPath)
{
  TComposedFileRef reference;
  if (!ParseVirtualFileName(virtualName, reference))
    return false;
  const TContainerPtr container = FindContainer(reference);
  if (!container)
    return false;
  const wxFileName pattern(templateName);
  return container->ExtractEntry(reference.index, outPath, pattern.GetName(), pattern.GetExt());
}

bool ResolveMoviePart(const wxString& virtualName, wxFileName& outPath)
{
  TComposedFileRef reference;
  // Example: "intro.vid#m#004#00000#" resolves to the registered movie path with the extension
  // "bv004". A number of -1 ("-01") gives false.
  if (!ParseVirtualFileName(virtualName, reference) || reference.kind != CONTAINER_MOVIE ||
      reference.number < 0)
    return false;
  wxFileName path = TContainerRegistry::Get().GetMoviePath();
  // An empty registered movie path yields a wxFileName without a name, which is how the absence of
  // movie parts shows here.
  if (!path.IsOk() || !path.HasName())
    return false;
  path.SetExt(GetContainerExtension(CONTAINER_MOVIE, reference.number));
  outPath = path;
  return true;
}

bool ToggleFileHeader(const wxString& path, const wxString& password)
{
  std::FILE* stream = OpenFileForUpdate(path);
  if (stream == nullptr)
    return false;
  uint8_t header[TFile::kHeaderScrambleLength];
  const size_t got = std::fread(header, 1, sizeof header, stream);
  // A file shorter than the header length is scrambled only over the bytes it has; an empty file
  // gives false.
  bool ok = got > 0 && !std::ferror(stream);
  if (ok)
  {
    ApplyKeyStream(header, got, password);
    // Seeking back to the start places the write over the bytes just read, and C requires a
    // positioning call between a read and a write on an update stream.
    ok = std::fseek(stream, 0, SEEK_SET) == 0 && std::fwrite(header, 1, got, stream) == got;
  }
  // The stream is closed on every path, also after a failed read or write.
  const bool closed = FlushAndClose(stream);
  return ok && closed;
}
