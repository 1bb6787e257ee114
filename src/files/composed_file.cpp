/*
 * Builds and reads a composed container: a four-byte magic and a big-endian entry count, then a
 * password-encrypted directory framed by "HDR" and "END" that holds each entry's offset, stored
 * size, uncompressed size and flags as big-endian 32-bit values, then the entries' data. Open
 * reads only the directory, and OpenEntry, LoadEntry and ExtractEntry then reach single entries
 * through it. To write, Reset starts an empty list, AddFile and AddBuffer append an entry and its
 * source side by side, and Compose writes the data and then the directory.
 */
#include "files/composed_file.h"

#include "files/composed_file_ref.h"
#include "files/file.h"
#include "files/key_stream.h"
#include "files/memory_buffer.h"
#include "files/memory_file.h"
#include "files/temp_files.h"

#include <wx/log.h>

#include <climits>
#include <cstring>

namespace
{

const char kMagic[4] = {'B', 'R', 'D', '3'};

// Big-endian: the bytes 00 00 01 02 give 258.
uint32_t GetUInt32BE(const uint8_t* bytes)
{
  return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

void LogInvalidHeader(const wxFileName& path)
{
  wxLogError("Failed to initialize the composed file '%s'. Invalid header.", path.GetFullPath());
}

// AddBuffer refuses every one of these flags, so buffer data can only take the remaining flags.
constexpr uint32_t kDataFlagsOnly = ENTRY_HEADER_SCRAMBLED | ENTRY_PNG_HEADER_SCRAMBLED | ENTRY_CHUNKED;

} // namespace

// A part number below 0 leaves the file's extension as given, and the savegame kind lets Compose
// keep the path's extension.
TComposedFile::TComposedFile()
  : fPartNumber(-1)
  , fKind(CONTAINER_SAVEGAME)
{
}

TComposedFile::~TComposedFile() = default;

// A part number of 0 or more appends three digits to the extension: "dat" with part 7 becomes
// "dat007".
bool TComposedFile::Open(const wxFileName& path, const wxString& password, int partNumber)
{
  fPath = path;
  fPassword = password;
  fPartNumber = partNumber;
  if (partNumber >= 0)
    fPath.SetExt(path.GetExt() + wxString::Format("%03d", partNumber));
  return ReadDirectory();
}

// Both lists are cleared first, so a failed read leaves the container with no entries.
bool TComposedFile::ReadDirectory()
{
  fEntries.clear();
  fSources.clear();
  TFile file;
  if (!file.Open(fPath))
  {
    wxLogError("Failed to initialize the composed file '%s'.", fPath.GetFullPath());
    return false;
  }
  uint8_t header[kHeaderSize];
  if (file.Read(header, kHeaderSize) != kHeaderSize || std::memcmp(header, kMagic, 4) != 0)
  {
    wxLogError("%s", "The file " + fPath.GetFullPath() + " is not a composed file.");
    return false;
  }
  // The count is bounded before it sizes the directory read.
  const uint32_t count = GetUInt32BE(header + 4);
  if (count > kMaxEntries)
  {
    wxLogError("Failed to initialize the composed file '%s'.", fPath.GetFullPath());
    return false;
  }

  const int32_t directorySize = int32_t(count) * kRecordSize + kDirectoryFrame;
  TMemoryBuffer directory;
  if (file.ReadToBuffer(directory, directorySize) != directorySize)
  {
    LogInvalidHeader(fPath);
    return false;
  }
  // The markers are checked only after decryption, so a wrong password shows up as an invalid
  // header.
  directory.Decrypt(fPassword);
  const uint8_t* bytes = directory.GetData();
  const uint8_t* end = bytes + kRecordSize * count + 3;
  if (std::memcmp(bytes, "HDR", 3) != 0 || std::memcmp(end, "END", 3) != 0)
  {
    LogInvalidHeader(fPath);
    return false;
  }

  // Offsets count from the end of the directory; every entry must lie within
  // the file and no value may be negative as a signed 32-bit number.
  const long long dataStart = kHeaderSize + (long long)directorySize;
  const long long fileLength = file.GetLength();
  std::vector<TComposedFileEntry> entries(count);
  for (uint32_t i = 0; i < count; ++i)
  {
    const uint8_t* record = bytes + 3 + size_t(i) * kRecordSize;
    const uint32_t offset = GetUInt32BE(record);
    const uint32_t stored = GetUInt32BE(record + 4);
    const uint32_t uncompressed = GetUInt32BE(record + 8);
    // The sum is formed in long long, so two large 32-bit values cannot wrap; an entry at offset 0
    // with 10 stored bytes in a file only dataStart + 5 long is rejected.
    if (offset > INT32_MAX || stored > INT32_MAX || uncompressed > INT32_MAX ||
        dataStart + offset + stored > fileLength)
    {
      LogInvalidHeader(fPath);
      return false;
    }
    TComposedFileEntry& entry = entries[i];
    // In memory the offset is absolute, and OpenEntry hands it straight to the file as the
    // window's start.
    entry.offset = int32_t(dataStart + offset);
    entry.storedSize = int32_t(stored);
    entry.uncompressedSize = int32_t(uncompressed);
    entry.flags = GetUInt32BE(record + 12);
  }
  // The list is swapped in only after every record passed, so fEntries never holds part of a
  // directory.
  fEntries.swap(entries);
  return true;
}

bool TComposedFile::OpenEntry(TFile& file, const wxString& virtualName, int index) const
{
  if (index < 0 || index >= GetEntryCount())
    return false;
  const TComposedFileEntry& entry = fEntries[size_t(index)];
  if (!file.OpenWindow(fPath, fPassword, entry.offset, entry.storedSize))
    return false;
  // The entry's flags and uncompressed size go to the file, which decides from them how the stored
  // bytes are read.
  file.SetFlags(entry.flags);
  file.SetOriginalSize(entry.uncompressedSize);
  file.SetLogicalName(wxFileName(virtualName));
  return true;
}

// Copies the entry's stored bytes into the memory file; an index out of range leaves it untouched,
// and an open or read failure frees it.
void TComposedFile::LoadEntry(TMemoryFile& memoryFile, const wxString& name, int index) const
{
  if (index < 0 || index >= GetEntryCount())
    return;
  const TComposedFileEntry& entry = fEntries[size_t(index)];
  if (!memoryFile.Allocate(entry.storedSize))
  {
    wxLogError("Memory for memory file %s with length %d could not be reserved", name, int(entry.storedSize));
    return;
  }
  TFile file;
  int32_t read = 0;
  if (file.OpenWindow(fPath, fPassword, entry.offset, entry.storedSize))
  {
    uint8_t* data = memoryFile.GetData();
    // Read may return fewer bytes than asked, so the loop keeps reading until the entry is
    // complete or a read returns nothing.
    while (read < entry.storedSize)
    {
      const int32_t got = file.Read(data + read, entry.storedSize - read);
      if (got <= 0)
        break;
      read += got;
    }
  }
  if (read < entry.storedSize)
    memoryFile.Free();
}

bool TComposedFile::ExtractEntry(int index, wxFileName& outPath, const wxString& name,
                                 const wxString& extension) const
{
  if (index < 0 || index >= GetEntryCount())
    return false;
  // The name and extension choose a temporary file, and outPath is set only once the extraction
  // succeeded.
  const wxFileName target = MakeTempFileName(name, extension);
  if (!target.IsOk())
    return false;
  TFile file;
  if (!OpenEntry(file, target.GetFullPath(), index) || !file.ExtractTo(target, true))
    return false;
  outPath = target;
  return true;
}

// Starts a new list to compose; the part number and kind shape the virtual names and Compose's
// extension.
void TComposedFile::Reset(int partNumber, int kind)
{
  fEntries.clear();
  fSources.clear();
  fPartNumber = partNumber;
  fKind = kind;
}

bool TComposedFile::AddFile(const wxFileName& source, wxString& virtualName, uint32_t flags, bool reuse)
{
  const wxString fullPath = source.GetFullPath();
  // With reuse, a path added earlier returns its index, so one file is stored once and both
  // callers get the same virtual name.
  int index = reuse ? FindEntry(fullPath) : -1;
  if (index < 0)
  {
    TFile file;
    if (!source.HasName() || !file.Open(source))
    {
      if (!fullPath.empty())
        wxLogWarning("Failed to load file '%s'. File was not added.", fullPath);
      return false;
    }
    // The PNG patch overwrites stored bytes 16 to 23, which match the PNG's own bytes only when
    // the data is stored as it is.
    if ((flags & ENTRY_PNG_HEADER_SCRAMBLED) != 0 && (flags & (ENTRY_COMPRESSED | ENTRY_CHUNKED)) != 0)
    {
      wxLogError(
          "Cannot add file '%s' with flags %u to a composed file: a png header can only be scrambled in "
          "an entry stored uncompressed.",
          fullPath, flags);
      return false;
    }
    TComposedFileEntry entry;
    // Only a first value: Compose replaces it with the size actually written.
    entry.storedSize = file.GetLength();
    entry.flags = flags;
    index = GetEntryCount();
    fEntries.push_back(entry);
    // The source shares the entry's index, which keeps the two lists parallel as Compose requires.
    fSources.push_back({source, fullPath, nullptr});
  }
  virtualName = MakeVirtualFileName(source, fKind, fPartNumber, index);
  return true;
}

bool TComposedFile::AddBuffer(TMemoryBuffer* buffer, const wxFileName& name, wxString& virtualName,
                              uint32_t flags)
{
  if ((flags & kDataFlagsOnly) != 0)
  {
    wxLogError("Cannot add data '%s' with flags %u to a composed file: data can only be compressed (1) and "
               "scrambled (2).",
               name.GetFullPath(), flags);
    return false;
  }
  if (buffer == nullptr)
    return false;
  TComposedFileEntry entry;
  entry.storedSize = int32_t(buffer->GetLength());
  entry.flags = flags;
  // The count before the push is the new entry's index.
  virtualName = MakeVirtualFileName(name, fKind, fPartNumber, GetEntryCount());
  fEntries.push_back(entry);
  // Only the pointer is kept and Compose reads from it, so the buffer must stay alive until then.
  fSources.push_back({name, name.GetFullPath(), buffer});
  return true;
}

// Matches only sources added since the last Reset or Open, and returns the first one.
int TComposedFile::FindEntry(const wxString& name) const
{
  for (size_t i = 0; i < fSources.size(); ++i)
    if (fSources[i].name == name)
      return int(i);
  return -1;
}

void TComposedFile::ClearEntries()
{
  fEntries.clear();
  fSources.clear();
}

// Bytes 16 to 23 of a PNG hold the IHDR width and height; they are scrambled with a key made from
// the source's name and written over the same place in the entry.
bool TComposedFile::PatchPNGHeader(TFile& output, TComposedFileEntry& entry,
                                   const TComposedFileSource& source, int32_t absoluteOffset,
                                   const wxString& password)
{
  TFile png;
  uint8_t size[8];
  // The entry must have at least 24 bytes to contain bytes 16 to 23; Compose sets storedSize just
  // before this call.
  bool read = png.Open(source.path) && entry.storedSize >= 24;
  if (read)
  {
    png.Seek(16, 0);
    read = png.Read(size, 8) == 8;
  }
  if (!read)
  {
    wxLogError("Failed to read png file '%s'. Cannot encrypt header of png file in container.", source.name);
    // The entry stays in the container unprotected, and clearing the flag keeps its directory
    // record truthful.
    entry.flags &= ~uint32_t(ENTRY_PNG_HEADER_SCRAMBLED);
    return true;
  }
  TKeyStream(source.path.GetName()).Apply(size, 8);
  // Where the entry's bytes 16 to 23 are also scrambled with the container's
  // key (flag 2, or flag 4 for the first 300 bytes), the patch is too, so
  // that a reader undoing that scramble first finds the protected values.
  if ((entry.flags & (ENTRY_SCRAMBLED | ENTRY_HEADER_SCRAMBLED)) != 0)
    TKeyStream(password).Apply(size, 8, 16);
  output.Seek(absoluteOffset + 16, 0);
  const bool written = output.Write(size, 8, true) == 8;
  // Origin 2 moves back to the end, so the next entry's data is appended after this one.
  output.Seek(0, 2);
  return written;
}

bool TComposedFile::Compose(const wxFileName& path, const wxString& password, bool sync)
{
  wxFileName target(path);
  if (fKind != CONTAINER_SAVEGAME)
    target.SetExt(GetContainerExtension(fKind, fPartNumber));
  const wxString targetPath = target.GetFullPath();
  fSystemError = 0;
  if (fEntries.size() > kMaxEntries)
  {
    wxLogError("Failed to write composed file '%s': %d entries are more than %d.", targetPath,
               int(fEntries.size()), int(kMaxEntries));
    return false;
  }

  // Entries read by ReadDirectory have no sources, so the two sizes differ.
  if (fSources.size() != fEntries.size())
  {
    // Entries read from a directory have no data to write.
    wxLogError("Failed to write composed file '%s': its entries were read from a directory.", targetPath);
    return false;
  }

  TFile output;
  // However Compose ends, the reason the system gave for a failure stays
  // for the caller.
  struct TKeepSystemError
  {
    const TFile& file;
    int& error;
    ~TKeepSystemError() { error = file.GetSystemError(); }
  } keepSystemError{output, fSystemError};
  if (!output.CreateReplacement(target))
    return false;

  const uint32_t count = uint32_t(fEntries.size());
  const int32_t directorySize = int32_t(count) * kRecordSize + kDirectoryFrame;
  // Both buffers get their exact size: a buffer that grows takes megabytes
  // at once.
  TMemoryBuffer header;
  if (!header.Reserve(uint32_t(kHeaderSize + directorySize)))
    return false;
  header.Append(kMagic, 4);
  header.AppendUInt32BE(count);
  // Zeros hold the directory's place until every offset and size is known.
  uint8_t* placeholder = header.Extend(size_t(directorySize));
  if (placeholder == nullptr)
    return false;
  std::memset(placeholder, 0, size_t(directorySize));
  output.WriteBuffer(header, false);

  const long long dataStart = kHeaderSize + (long long)directorySize;
  long long offset = 0;
  for (size_t i = 0; i < fEntries.size(); ++i)
  {
    TComposedFileEntry& entry = fEntries[i];
    const TComposedFileSource& source = fSources[i];
    // Stored relative to the end of the directory, the form ReadDirectory expects.
    entry.offset = int32_t(offset);
    int32_t stored = 0;
    if (source.buffer != nullptr)
    {
      const int32_t original = int32_t(source.buffer->GetLength());
      if (!output.WriteData(*source.buffer, password, entry.flags, stored))
      {
        wxLogError("Failed to paste data for '%s' into composed file '%s'.", source.name, targetPath);
        return false;
      }
      entry.uncompressedSize = original;
    }
    else
    {
      int32_t original = 0;
      if (!output.PasteFile(source.path, password, entry.flags, stored, &original))
      {
        wxLogError("Failed to paste file '%s' into composed file '%s'.", source.name, targetPath);
        return false;
      }
      entry.uncompressedSize = original;
      entry.storedSize = stored; // the PNG patch checks the size
      if ((entry.flags & ENTRY_PNG_HEADER_SCRAMBLED) != 0 &&
          !PatchPNGHeader(output, entry, source, int32_t(dataStart + offset), password))
      {
        wxLogError("Failed to paste file '%s' into composed file '%s'.", source.name, targetPath);
        return false;
      }
    }
    entry.storedSize = stored;
    offset += stored;
    // Each entry is checked before the next is written, so every offset and size fits a signed
    // 32-bit value as ReadDirectory requires.
    if (dataStart + offset > INT32_MAX)
    {
      wxLogError("Failed to write composed file '%s': it would reach 2 GiB.", targetPath);
      return false;
    }
  }

  TMemoryBuffer directory;
  if (!directory.Reserve(uint32_t(directorySize)))
    return false;
  directory.Append("HDR", 3);
  for (const TComposedFileEntry& entry : fEntries)
  {
    directory.AppendUInt32BE(uint32_t(entry.offset));
    directory.AppendUInt32BE(uint32_t(entry.storedSize));
    directory.AppendUInt32BE(uint32_t(entry.uncompressedSize));
    directory.AppendUInt32BE(entry.flags);
  }
  directory.Append("END", 3);
  // Encrypted with the same password that ReadDirectory decrypts with.
  directory.Encrypt(password);
  // Writes over the zero placeholder right after the magic and the count.
  output.Seek(kHeaderSize, 0);
  output.WriteBuffer(directory, false);
  // A directory of any other length would not match the size written into the placeholder.
  if (directory.GetLength() != uint32_t(directorySize) || !output.Commit(sync))
  {
    wxLogError("Failed to write composed file '%s'.", targetPath);
    return false;
  }
  return true;
}
