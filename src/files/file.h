// Binary files of the game data: TFile is a whole plain file or a read window
// over one entry of a packed container, carrying the entry's flags, its
// uncompressed size and the container's password so that its reader can undo
// compression and scrambling; it also writes container entries. TBmdFile adds
// the data version of the project or savegame data read or written through
// it.
#pragma once

#include <cstdint>
#include <cstdio>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/string.h>

class TMemoryBuffer;

// Entry flags of a packed container.
enum TEntryFlags : uint32_t
{
  ENTRY_COMPRESSED = 0x01,           // one zlib stream of the whole data
  ENTRY_SCRAMBLED = 0x02,            // all stored bytes (each chunk's data separately)
  ENTRY_HEADER_SCRAMBLED = 0x04,     // the first 300 bytes of a plain entry
  ENTRY_PNG_HEADER_SCRAMBLED = 0x08, // PNG width and height, with the key of the base name
  ENTRY_CHUNKED = 0x10,              // compressed chunks of at most 2 MiB
};

class TFile
{
public:
  enum TMode
  {
    MODE_CLOSED = 0,
    MODE_READ = 1,
    MODE_WRITE = 2,
  };

  // Whole files are copied in blocks of this size (a multiple of the key
  // length, so piecewise scrambling equals one pass).
  static constexpr int32_t kBlockSize = 524288;
  // A chunk of a chunked entry holds at most this much, before and after
  // compression.
  static constexpr int32_t kChunkSize = 2097152;
  // Flag 4 scrambles this many bytes at the start of an entry.
  static constexpr int32_t kHeaderScrambleLength = 300;
  static constexpr uint32_t kChunkEndMarker = 0xFFEEFFEE;

  TFile();
  virtual ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  // Opens a regular file for binary reading: the window is the whole file.
  // Files of 2 GiB or more are refused. Failure: false, closed, no message.
  bool Open(const wxFileName& path);
  // Opens a read window of length bytes at offset (both 0 or more) and keeps
  // the password. Failure: false, closed, no message.
  bool OpenWindow(const wxFileName& path, const wxString& password, int32_t offset, int32_t length);
  // Creates or truncates the file (the path made absolute) for writing.
  bool Create(const wxFileName& path);
  // Creates a fresh file beside the path for writing; Commit renames it over
  // the path, Close without Commit removes it. A failed write thus never
  // damages the file that was there.
  bool CreateReplacement(const wxFileName& path);
  // Creates a new file exclusively (fails when anything exists at the path,
  // links are not followed), mode 0600; Close without Commit removes it.
  bool CreateExclusive(const wxFileName& path);
  // Ends writing: flushes, syncs (unless sync is false) and closes; a
  // replacement is renamed over its target. False, with the new file removed
  // (for the two kinds above), when any write failed or the file could not
  // be completed.
  bool Commit(bool sync = true);
  void Close();

  // Origin 0: position = offset; 1: position += offset; 2: position =
  // length - offset. Nothing when closed.
  void Seek(int32_t offset, int origin);
  // base + position; 0 when closed.
  int32_t Tell() const;
  // The window's length; -1 when open for writing.
  int32_t GetLength() const { return fLength; }
  int GetMode() const { return fMode; }
  bool IsOpen() const { return fMode != MODE_CLOSED; }
  const wxFileName& GetFileName() const { return fPath; }
  const wxFileName& GetLogicalName() const { return fLogicalName; }
  void SetLogicalName(const wxFileName& name) { fLogicalName = name; }
  const wxString& GetPassword() const { return fPassword; }

  void SetFlags(uint32_t flags) { fFlags = flags; }
  uint32_t GetFlags() const { return fFlags; }
  void SetOriginalSize(int32_t size) { fOriginalSize = size; }
  int32_t GetOriginalSize() const { return fOriginalSize; }
  bool IsCompressed() const { return (fFlags & ENTRY_COMPRESSED) != 0; }
  bool IsEncrypted() const { return (fFlags & ENTRY_SCRAMBLED) != 0; }
  bool IsPNGHeaderEncrypted() const { return (fFlags & ENTRY_PNG_HEADER_SCRAMBLED) != 0; }
  bool IsChunked() const { return (fFlags & ENTRY_CHUNKED) != 0; }

  // Reads up to n bytes, never beyond the window and never a negative
  // amount; 0 at the window's end, at the end of the stream, for n <= 0 and
  // for a position outside the window.
  int32_t Read(void* destination, int32_t n);
  bool ReadByte(uint8_t& destination);
  // Four bytes, most significant first; the value is set only on success.
  bool ReadUInt32BE(uint32_t& destination);
  // Empties the buffer and reads the window (or maximum bytes when maximum
  // is above 0 and not above the length) from the current place into it.
  // Returns the bytes read.
  int32_t ReadToBuffer(TMemoryBuffer& buffer, int32_t maximum);
  // True when a read failed for another reason than the end of the file.
  bool HasReadFailed() const { return fReadFailed; }

  // Writes bytes at the current place; the position advances unless
  // keepPosition is set. Returns the bytes written. A failed write logs the
  // error "Write error on file '%s'" with the system's reason, a failed
  // seek "Seek error on file '%s'" with it.
  int32_t Write(const void* bytes, int32_t n, bool keepPosition = false);
  int32_t WriteBuffer(const TMemoryBuffer& buffer, bool keepPosition);
  // True when a write (or a seek or flush while writing) since Create failed.
  bool HasWriteFailed() const { return fWriteFailed; }
  // The system's error number of the open or create that failed, or of the
  // first step that failed since the file was opened: a write, seek, flush,
  // close or rename (a later step that fails because of it does not replace
  // the reason). 0 when none failed.
  int GetSystemError() const { return fSystemError; }

  // Writes a memory buffer as container entry data: with flag 1 compressed
  // in place, with flag 2 then scrambled in place (the caller's buffer keeps
  // that form). storedSize receives the bytes written. Flags 4, 8 and 0x10
  // are refused with an error: data can be only compressed and scrambled.
  // False when compression or the write failed.
  bool WriteData(TMemoryBuffer& buffer, const wxString& password, uint32_t flags, int32_t& storedSize);
  // Appends a whole file as container entry data: chunked (0x10), compressed
  // (1) or plain, scrambled as flags 2 and 4 ask. storedSize receives the
  // bytes written, sourceSize (when given) the bytes of the source. False
  // when the source cannot be opened or read, or compression or a write
  // failed.
  bool PasteFile(const wxFileName& source, const wxString& password, uint32_t flags, int32_t& storedSize,
                 int32_t* sourceSize = nullptr);
  // Copies the window raw (no decompression, no unscrambling) into a new
  // file: exclusively (see CreateExclusive) or as a replacement of the
  // target. False, and no target left behind, when the file is not open for
  // reading, the target cannot be made, the window ends early or a write
  // fails.
  bool ExtractTo(const wxFileName& target, bool exclusive = false);

private:
  bool Attach(std::FILE* stream, const wxFileName& path, int mode);
  void NoteSystemError(int error);
  // A failed call on the stream (errno holds why): the reason is noted, a
  // file being written counts as failed, and the message (with the file's
  // name for its one argument) is logged with the system's reason.
  void NoteStreamFailure(const char* message);
  bool SyncStream();
  void Discard();

  wxFFile fStream;
  wxFileName fPath;
  wxFileName fLogicalName;
  int fMode;
  uint32_t fFlags;
  int32_t fBase;
  int32_t fPosition;
  int32_t fLength;
  int32_t fOriginalSize;
  wxString fPassword;

  long long fStreamOffset; // where the stream stands; -1 unknown
  bool fReadFailed;
  bool fWriteFailed;
  int fSystemError;
  bool fPendingCommit; // Close without Commit removes the new file
  wxString fTempPath;  // for a replacement: the file being written
};

// A TFile of project or savegame data that knows the data version being read
// or written and whether it holds savegame data.
class TBmdFile : public TFile
{
public:
  TBmdFile();
  ~TBmdFile() override;

  void SetVersions(int32_t readVersion, int32_t writeVersion);
  int32_t GetReadVersion() const { return fReadVersion; }
  int32_t GetWriteVersion() const { return fWriteVersion; }
  void SetSaveGameMode(bool on) { fSaveGameMode = on; }
  bool IsSaveGameMode() const { return fSaveGameMode; }
  // version >= from and (version < to or to == -1), with the write version
  // when the file is open for writing, else the read version.
  bool IsVersionInRange(int32_t from, int32_t to) const;

private:
  int32_t fReadVersion;
  int32_t fWriteVersion;
  bool fSaveGameMode;
};
