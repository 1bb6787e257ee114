// One packed container (a "composed file"): an 8-byte header ("BRD3" and the
// entry count), a directory of 16-byte records framed by "HDR" and "END" and
// scrambled as a whole with the container's password, then the entries'
// stored data back to back. For reading it holds the directory and opens
// read windows on entries; for writing (savegames) it collects files and
// memory buffers and composes the container file in one pass.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

class TFile;
class TMemoryBuffer;
class TMemoryFile;

// One entry's place in the container: what the directory holds.
struct TComposedFileEntry
{
  int32_t offset = 0; // after reading: absolute position of the stored data
  int32_t storedSize = 0;
  int32_t uncompressedSize = 0;
  uint32_t flags = 0;
};

// Where an entry added for writing comes from. Entries read from a directory
// have none (a directory of 99,999 entries stays a flat array of numbers).
struct TComposedFileSource
{
  wxFileName path;
  wxString name;                   // the path's full text, compared by FindEntry
  TMemoryBuffer* buffer = nullptr; // owned by the caller until Compose; none for files
};

class TComposedFile
{
public:
  static constexpr uint32_t kMaxEntries = 99999;
  static constexpr int32_t kHeaderSize = 8;
  static constexpr int32_t kRecordSize = 16;
  // "HDR" and "END" around the records.
  static constexpr int32_t kDirectoryFrame = 6;

  TComposedFile();
  ~TComposedFile();

  // Reading.
  // Keeps path and password; a part number of 0 or more appends "%03d" of it
  // to the path's extension (music.bs with 7 opens music.bs007). Then reads
  // the directory.
  bool Open(const wxFileName& path, const wxString& password, int partNumber);
  // Reads and checks the directory. Failures log one of
  //   "Failed to initialize the composed file '%s'."           (cannot open, count above 99,999)
  //   "The file %s is not a composed file."                    (short header, wrong magic)
  //   "Failed to initialize the composed file '%s'. Invalid header."
  // the last for a short directory, a missing "HDR" or "END" (also a wrong
  // password) and entries with negative values or data beyond the file's
  // end. After a failure the container has no entries.
  bool ReadDirectory();
  int GetEntryCount() const { return int(fEntries.size()); }
  // index must be in [0, GetEntryCount()).
  const TComposedFileEntry& GetEntry(int index) const { return fEntries[size_t(index)]; }
  // The source of an entry added for writing; index in [0, GetEntryCount()).
  const TComposedFileSource& GetSource(int index) const { return fSources[size_t(index)]; }
  // Opens a read window on the entry's stored bytes with the container's
  // password, the entry's flags and uncompressed size and the virtual name as
  // logical name. False for an index outside the directory.
  bool OpenEntry(TFile& file, const wxString& virtualName, int index) const;
  // Reads the entry's stored bytes unchanged into the memory file; the memory
  // file is freed when not all could be read. An index outside the directory
  // leaves it as it was.
  void LoadEntry(TMemoryFile& memoryFile, const wxString& name, int index) const;
  // Copies the entry's stored bytes into a new file of the private temporary
  // folder named from name and extension; outPath receives its path.
  bool ExtractEntry(int index, wxFileName& outPath, const wxString& name, const wxString& extension) const;

  // Writing.
  void Reset(int partNumber, int kind);
  // Adds a file as an entry (reuse: an entry of the same full path is used
  // again). The virtual name is the source path with "#k#nnn#iiiii#" appended
  // to its extension. A missing file logs the warning "Failed to load file
  // '%s'. File was not added." (nothing for an empty path); flag 8 together
  // with 1 or 0x10 is refused with an error.
  bool AddFile(const wxFileName& source, wxString& virtualName, uint32_t flags, bool reuse);
  // Adds a memory buffer (owned by the caller, alive until Compose) as an
  // entry under the name. Flags 4, 8 and 0x10 are refused with an error:
  // data can only be compressed (1) and scrambled (2).
  bool AddBuffer(TMemoryBuffer* buffer, const wxFileName& name, wxString& virtualName, uint32_t flags);
  // The first entry whose name is exactly the text; -1 when none.
  int FindEntry(const wxString& name) const;
  void ClearEntries();
  // Writes the container (extension set from kind and part number, except
  // for kind g) into a new file beside the target that replaces it only when
  // everything was written; any failure gives false and leaves the previous
  // file untouched. Buffer entries are compressed and scrambled in place.
  // With sync false the new file is not forced to the disk before the
  // rename: a killed process still leaves the old or the new file whole,
  // only a crash of the system may lose the new one.
  bool Compose(const wxFileName& path, const wxString& password, bool sync = true);
  // The system's error number of the step that made the last Compose fail
  // (creating, writing, seeking in, flushing, closing or renaming the new
  // file); 0 after a success or a failure of another kind.
  int GetSystemError() const { return fSystemError; }

  const wxFileName& GetPath() const { return fPath; }
  const wxString& GetPassword() const { return fPassword; }
  int GetPartNumber() const { return fPartNumber; }
  int GetKind() const { return fKind; }

private:
  bool PatchPNGHeader(TFile& output, TComposedFileEntry& entry, const TComposedFileSource& source,
                      int32_t absoluteOffset, const wxString& password);

  std::vector<TComposedFileEntry> fEntries;
  // Parallel to fEntries for entries added for writing; empty after reading.
  std::vector<TComposedFileSource> fSources;
  wxFileName fPath;
  int fPartNumber;
  int fKind;
  wxString fPassword;
  int fSystemError = 0;
};
