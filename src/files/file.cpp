/*
 * Implements TFile as a binary file over a wxFFile stream: either a read window of fLength bytes
 * at fBase inside a file, or an output being written. TBmdFile adds data versions to it. Positions
 * are window-relative; SyncStream maps them to stream offsets and seeks only when the cached
 * offset differs. Outputs come from Create, CreateReplacement or CreateExclusive and end with
 * Commit, while Close without Commit removes the new file of the last two. Failures set
 * fReadFailed or fWriteFailed and keep the first system error number; PasteFile writes entry data
 * and ExtractTo copies a window out raw.
 */
#include "files/file.h"

#include "files/key_stream.h"
#include "files/memory_buffer.h"
#include "platform/safe_file.h"

#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <new>

namespace
{

wxFileName Absolute(const wxFileName& path)
{
  wxFileName absolute(path);
  absolute.MakeAbsolute();
  return absolute;
}

// Most significant byte first: 2,097,152 (0x200000) becomes 00 20 00 00, the order ReadUInt32BE
// reads back.
void PutUInt32BE(uint8_t* bytes, uint32_t value)
{
  bytes[0] = uint8_t(value >> 24);
  bytes[1] = uint8_t(value >> 16);
  bytes[2] = uint8_t(value >> 8);
  bytes[3] = uint8_t(value);
}

std::unique_ptr<uint8_t[]> TakeBlock()
{
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[TFile::kBlockSize]);
}

// Saturates rather than wraps: 3,000,000,000 becomes 2,147,483,647.
int32_t ClampToInt32(long long value)
{
  return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// fLength -1 means no window and fStreamOffset -1 means the stream's place is unknown, so the
// first access seeks.
TFile::TFile()
  : fMode(MODE_CLOSED)
  , fFlags(0)
  , fBase(0)
  , fPosition(0)
  , fLength(-1)
  , fOriginalSize(0)
  , fStreamOffset(-1)
  , fReadFailed(false)
  , fWriteFailed(false)
  , fSystemError(0)
  , fPendingCommit(false)
{
}

TFile::~TFile()
{
  Close();
}

void TFile::NoteSystemError(int error)
{
  // The first failure is the reason: a later step of a failed file often
  // fails only because of it, with a stale or a vaguer error number.
  if (fSystemError == 0)
    fSystemError = error;
}

void TFile::NoteStreamFailure(const char* message)
{
  // errno is taken before logging can change it.
  const int error = errno;
  NoteSystemError(error);
  if (fMode == MODE_WRITE)
    fWriteFailed = true;
  wxLogSysError(error, message, fStream.GetName());
}

// A null stream means the open failed: its errno becomes the reason and nothing else changes.
// Otherwise every per-file state is reset and the new stream counts as standing at offset 0;
// callers set the window afterwards.
bool TFile::Attach(std::FILE* stream, const wxFileName& path, int mode)
{
  if (stream == nullptr)
  {
    fSystemError = errno;
    return false;
  }
  fSystemError = 0;
  fStream.Attach(stream, path.GetFullPath());
  fPath = path;
  fMode = mode;
  fBase = 0;
  fPosition = 0;
  fStreamOffset = 0;
  fReadFailed = false;
  fWriteFailed = false;
  return true;
}

bool TFile::Open(const wxFileName& path)
{
  Close();
  fFlags = 0;
  fPassword.clear();
  long long length = 0;
  std::FILE* stream = OpenFileForReading(path.GetFullPath(), length);
  // A file of 2,147,483,648 bytes or more does not fit the int32_t window length, so it is closed
  // again and refused without setting fSystemError.
  if (stream != nullptr && length > INT32_MAX)
  {
    std::fclose(stream);
    return false;
  }
  if (!Attach(stream, path, MODE_READ))
    return false;
  fLength = int32_t(length);
  fOriginalSize = fLength;
  return true;
}

bool TFile::OpenWindow(const wxFileName& path, const wxString& password, int32_t offset, int32_t length)
{
  Close();
  fFlags = 0;
  fPassword = password;
  if (offset < 0 || length < 0)
    return false;
  long long fileLength = 0;
  if (!Attach(OpenFileForReading(path.GetFullPath(), fileLength), path, MODE_READ))
    return false;
  fBase = offset;
  fLength = length;
  fOriginalSize = length;
  // The cached offset is made unknown so that SyncStream seeks to fBase now; a failing seek then
  // fails the open rather than the first read.
  fStreamOffset = -1;
  if (!SyncStream())
  {
    Close();
    return false;
  }
  return true;
}

bool TFile::Create(const wxFileName& path)
{
  Close();
  const wxFileName absolute = Absolute(path);
  if (!Attach(std::fopen(absolute.GetFullPath().fn_str(), "wbe"), absolute, MODE_WRITE))
    return false;
  fLength = -1;
  return true;
}

bool TFile::CreateReplacement(const wxFileName& path)
{
  Close();
  const wxFileName absolute = Absolute(path);
  wxString tempPath;
  if (!Attach(CreateFileBeside(absolute.GetFullPath(), tempPath), absolute, MODE_WRITE))
    return false;
  fLength = -1;
  fPendingCommit = true;
  fTempPath = tempPath;
  return true;
}

bool TFile::CreateExclusive(const wxFileName& path)
{
  Close();
  const wxFileName absolute = Absolute(path);
  if (!Attach(CreateExclusiveFile(absolute.GetFullPath()), absolute, MODE_WRITE))
    return false;
  fLength = -1;
  fPendingCommit = true;
  // An empty fTempPath marks that the file written is fPath itself, which a failed Commit or a
  // Discard then removes.
  fTempPath.clear();
  return true;
}

bool TFile::Commit(bool sync)
{
  if (fMode != MODE_WRITE)
    return false;
  // The stream is detached so that no later Close closes it a second time.
  const bool closed = FlushAndClose(fStream.Detach(), sync);
  if (!closed)
    NoteSystemError(errno);
  bool ok = closed && !fWriteFailed;
  if (fPendingCommit)
  {
    const wxString written = fTempPath.empty() ? fPath.GetFullPath() : fTempPath;
    // The rename keeps the previous file until the new one is whole, with
    // or without the sync: a file system that writes the new data out
    // before a rename over an existing file keeps one of the two whole even
    // through a system crash.
    if (ok && !fTempPath.empty())
    {
      ok = ReplaceFile(fTempPath, fPath.GetFullPath());
      if (!ok)
        NoteSystemError(errno);
    }
    // A failed replacement thus removes only its temporary file and leaves the old target whole; a
    // failed exclusive output removes itself, and a Create output is kept either way.
    if (!ok)
      RemoveFile(written);
  }
  fPendingCommit = false;
  fTempPath.clear();
  fMode = MODE_CLOSED;
  fStreamOffset = -1;
  return ok;
}

void TFile::Discard()
{
  std::FILE* stream = fStream.Detach();
  if (stream != nullptr)
    std::fclose(stream);
  RemoveFile(fTempPath.empty() ? fPath.GetFullPath() : fTempPath);
  fPendingCommit = false;
  fTempPath.clear();
}

void TFile::Close()
{
  if (fMode == MODE_WRITE && fPendingCommit)
    Discard();
  else if (fStream.IsOpened())
    fStream.Close();
  fMode = MODE_CLOSED;
  fStreamOffset = -1;
}

// Base 1000 and position 24 give target 1024. Skipping the seek when fStreamOffset already matches
// keeps back-to-back reads and writes free of seeks; a negative position fails without touching
// the stream.
bool TFile::SyncStream()
{
  if (fPosition < 0)
    return false;
  const long long target = (long long)fBase + fPosition;
  if (fStreamOffset == target)
    return true;
  // A seek writes out what the stream holds first, so it fails like a
  // write (and what the stream held is lost).
  if (wxFseek(fStream.fp(), wxFileOffset(target), SEEK_SET) != 0)
  {
    NoteStreamFailure("Seek error on file '%s'");
    fStreamOffset = -1;
    return false;
  }
  fStreamOffset = target;
  return true;
}

// Only the window-relative position changes, clamped to int32_t but not checked against the
// window; Read returns 0 outside it. Origin 2 counts back from the end: length 500 and Seek(4, 2)
// give 496. An unknown origin changes nothing.
void TFile::Seek(int32_t offset, int origin)
{
  if (fMode == MODE_CLOSED)
    return;
  long long position = fPosition;
  switch (origin)
  {
  case 0:
    position = offset;
    break;
  case 1:
    position = (long long)fPosition + offset;
    break;
  case 2:
    if (fMode == MODE_WRITE)
    {
      // A file being written has no window: its end is where writing got to.
      if (std::fflush(fStream.fp()) != 0)
      {
        NoteStreamFailure("failed to flush the file '%s'");
        return;
      }
      const wxFileOffset end = fStream.Length();
      position = (end < 0 ? 0 : (long long)end) - fBase - offset;
    }
    else
      position = (long long)fLength - offset;
    break;
  default:
    return;
  }
  fPosition = ClampToInt32(position);
  SyncStream();
}

int32_t TFile::Tell() const
{
  if (fMode == MODE_CLOSED)
    return 0;
  return ClampToInt32((long long)fBase + fPosition);
}

// Clipped to the window: length 100, position 90 and n 32 read 10. A short read with no stream
// error is the end of the file, not a failure; the cached offset moves on so the next read needs
// no seek.
int32_t TFile::Read(void* destination, int32_t n)
{
  if (fMode != MODE_READ || destination == nullptr || n <= 0 || fPosition < 0)
    return 0;
  int32_t amount = n;
  if (fLength >= 0)
  {
    if (fPosition >= fLength)
      return 0;
    amount = std::min(n, fLength - fPosition);
  }
  if (!SyncStream())
    return 0;
  const size_t got = fStream.Read(destination, size_t(amount));
  if (got < size_t(amount) && fStream.Error())
    fReadFailed = true;
  fStreamOffset += (long long)got;
  fPosition += int32_t(got);
  return int32_t(got);
}

bool TFile::ReadByte(uint8_t& destination)
{
  return Read(&destination, 1) == 1;
}

bool TFile::ReadUInt32BE(uint32_t& destination)
{
  uint8_t bytes[4];
  if (Read(bytes, 4) != 4)
    return false;
  destination =
      (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
  return true;
}

// maximum 0, or a maximum above the length, means the whole window, which is then cut to what
// remains: length 5,000,000, position 4,000,000 and maximum 2,097,152 read 1,000,000. Reserve
// takes the memory once, and each block the Read did not fill is truncated off again.
int32_t TFile::ReadToBuffer(TMemoryBuffer& buffer, int32_t maximum)
{
  buffer.Clear();
  if (fMode != MODE_READ || maximum < 0 || fPosition < 0 || fLength < 0)
    return 0;
  int32_t amount = fLength;
  if (maximum > 0 && maximum <= fLength)
    amount = maximum;
  amount = std::min(amount, std::max(fLength - fPosition, 0));
  if (amount == 0 || !buffer.Reserve(uint32_t(amount)))
    return 0;
  int32_t read = 0;
  while (read < amount)
  {
    const int32_t want = std::min(kBlockSize, amount - read);
    uint8_t* destination = buffer.Extend(size_t(want));
    if (destination == nullptr)
      break;
    const int32_t got = Read(destination, want);
    buffer.Truncate(buffer.GetLength() - uint32_t(want - got));
    read += got;
    if (got < want)
      break;
  }
  return read;
}

// With keepPosition the stream moves on but fPosition does not, so the next SyncStream seeks back
// and a following write covers the same bytes. A short write still counts its bytes, so the cached
// offset stays true.
int32_t TFile::Write(const void* bytes, int32_t n, bool keepPosition)
{
  if (fMode != MODE_WRITE || n <= 0 || bytes == nullptr)
    return 0;
  if (!SyncStream())
  {
    fWriteFailed = true;
    return 0;
  }
  const size_t written = std::fwrite(bytes, 1, size_t(n), fStream.fp());
  if (written < size_t(n))
  {
    NoteStreamFailure("Write error on file '%s'");
  }
  fStreamOffset += (long long)written;
  if (!keepPosition)
    fPosition = ClampToInt32((long long)fPosition + (long long)written);
  return int32_t(written);
}

int32_t TFile::WriteBuffer(const TMemoryBuffer& buffer, bool keepPosition)
{
  if (buffer.GetLength() == 0)
    return 0;
  return Write(buffer.GetData(), int32_t(buffer.GetLength()), keepPosition);
}

// Compression comes first, so scrambling covers the compressed bytes. storedSize is set before the
// write and so holds the length even when the write fails.
bool TFile::WriteData(TMemoryBuffer& buffer, const wxString& password, uint32_t flags, int32_t& storedSize)
{
  const uint32_t unsupported = ENTRY_HEADER_SCRAMBLED | ENTRY_PNG_HEADER_SCRAMBLED | ENTRY_CHUNKED;
  if ((flags & unsupported) != 0)
  {
    wxLogError("Cannot write data with flags %u: data can only be compressed (1) and scrambled (2).", flags);
    return false;
  }
  if ((flags & ENTRY_COMPRESSED) != 0 && !buffer.Compress())
    return false;
  if ((flags & ENTRY_SCRAMBLED) != 0)
    buffer.Encrypt(password);
  storedSize = int32_t(buffer.GetLength());
  return WriteBuffer(buffer, false) == int32_t(buffer.GetLength()) && !fWriteFailed;
}

bool TFile::PasteFile(const wxFileName& source, const wxString& password, uint32_t flags, int32_t& storedSize,
                      int32_t* sourceSize)
{
  TFile input;
  if (fMode != MODE_WRITE || !input.Open(source))
    return false;
  const TKeyStream key(password);
  const bool scrambled = (flags & ENTRY_SCRAMBLED) != 0;
  long long stored = 0;
  long long consumed = 0;
  bool ok = true;

  // Each chunk of up to kChunkSize source bytes is compressed on its own, scrambled from key
  // position 0 and stored after an 8-byte header of its source length and stored length, both
  // big-endian; an end marker with length 0 closes the list. A 5,000,000-byte source gives chunks
  // of 2,097,152, 2,097,152 and 805,696 bytes; an empty source gives the marker alone. Write
  // results are not checked here; fWriteFailed is checked at the end.
  if ((flags & ENTRY_CHUNKED) != 0)
  {
    TMemoryBuffer chunk;
    for (;;)
    {
      const int32_t got = input.ReadToBuffer(chunk, kChunkSize);
      if (got <= 0)
        break;
      consumed += got;
      if (!chunk.Compress())
      {
        ok = false;
        break;
      }
      if (chunk.GetLength() > uint32_t(kChunkSize))
      {
        wxLogError("Failed to paste file '%s': a chunk is larger than %d bytes after compression.",
                   source.GetFullPath(), kChunkSize);
        ok = false;
        break;
      }
      if (scrambled)
        key.Apply(chunk.GetData(), chunk.GetLength());
      uint8_t header[8];
      PutUInt32BE(header, uint32_t(got));
      PutUInt32BE(header + 4, chunk.GetLength());
      Write(header, 8);
      WriteBuffer(chunk, false);
      stored += 8 + (long long)chunk.GetLength();
      // A full chunk may be the last: the next read then returns 0, so 4,194,304 bytes give
      // exactly two chunks and no empty one.
      if (got < kChunkSize)
        break;
    }
    uint8_t marker[8];
    PutUInt32BE(marker, kChunkEndMarker);
    PutUInt32BE(marker + 4, 0);
    Write(marker, 8);
    stored += 8;
  }
  else if ((flags & ENTRY_COMPRESSED) != 0)
  {
    TMemoryBuffer data;
    consumed = input.ReadToBuffer(data, 0);
    ok = !input.HasReadFailed() && consumed == input.GetLength();
    input.Close();
    if (ok && !data.Compress())
      ok = false;
    if (ok)
    {
      if (scrambled)
        key.Apply(data.GetData(), data.GetLength());
      WriteBuffer(data, false);
      stored = data.GetLength();
    }
  }
  else
  {
    // Blocks are a multiple of the key length, so scrambling each block from key position consumed
    // mod 16 equals one pass over the file. Flag 4 acts only in this branch and only without flag
    // 2: it scrambles the first 300 bytes of the source with key positions 0 to 299 and leaves
    // later bytes as read.
    std::unique_ptr<uint8_t[]> block = TakeBlock();
    if (!block)
      ok = false;
    while (ok)
    {
      const int32_t got = input.Read(block.get(), kBlockSize);
      if (got <= 0)
        break;
      if (scrambled)
        key.Apply(block.get(), size_t(got), size_t(consumed % TKeyStream::kKeyLength));
      else if ((flags & ENTRY_HEADER_SCRAMBLED) != 0 && consumed < kHeaderScrambleLength)
        key.Apply(block.get(), size_t(std::min<long long>(got, kHeaderScrambleLength - consumed)),
                  size_t(consumed % TKeyStream::kKeyLength));
      Write(block.get(), got);
      consumed += got;
      stored += got;
    }
  }

  // A source read error or more than 2,147,483,647 stored bytes fails the paste, with storedSize
  // clamped to that maximum.
  if (input.HasReadFailed() || stored > INT32_MAX)
    ok = false;
  storedSize = int32_t(std::min<long long>(stored, INT32_MAX));
  if (sourceSize != nullptr)
    *sourceSize = int32_t(consumed);
  return ok && !fWriteFailed;
}

bool TFile::ExtractTo(const wxFileName& target, bool exclusive)
{
  if (fMode != MODE_READ)
    return false;
  Seek(0, 0);
  TFile output;
  if (!(exclusive ? output.CreateExclusive(target) : output.CreateReplacement(target)))
    return false;
  std::unique_ptr<uint8_t[]> block = TakeBlock();
  if (!block)
    return false;
  long long copied = 0;
  for (;;)
  {
    const int32_t got = Read(block.get(), kBlockSize);
    if (got <= 0 || output.Write(block.get(), got) != got)
      break;
    copied += got;
  }
  // copied below fLength catches a window that runs past the file's end, since Read then stops
  // early without an error.
  if (copied < fLength || fReadFailed)
    return false; // the output's destructor removes the incomplete copy
  return output.Commit();
}

TBmdFile::TBmdFile()
  : fReadVersion(-1)
  , fWriteVersion(-1)
  , fSaveGameMode(false)
{
}

TBmdFile::~TBmdFile() = default;

void TBmdFile::SetVersions(int32_t readVersion, int32_t writeVersion)
{
  fReadVersion = readVersion;
  fWriteVersion = writeVersion;
}

// From 5 to 8 accepts 5, 6 and 7; to -1 accepts every version from 5 up. The unset version -1
// fails any from of 0 or more.
bool TBmdFile::IsVersionInRange(int32_t from, int32_t to) const
{
  const int32_t version = GetMode() == MODE_WRITE ? fWriteVersion : fReadVersion;
  return version >= from && (version < to || to == -1);
}
