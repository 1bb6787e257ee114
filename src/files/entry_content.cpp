/*
 * Turns an entry's stored bytes, read through a TFile window, into its content. Chunked entries
 * are handled chunk by chunk and others in one piece, and the bytes are unscrambled with a key
 * stream of the file's password before they are inflated. Every failure goes through Fail, which
 * logs the reason and clears the content, so a caller never receives partial data.
 */
#include "files/entry_content.h"

#include "files/composed_file_ref.h"
#include "files/file.h"
#include "files/key_stream.h"
#include "files/memory_buffer.h"

#include <wx/log.h>

#include <algorithm>

namespace
{

// zlib never packs more than this many bytes into one stored byte.
constexpr long long kMaxInflationRatio = 1032;

bool Fail(const TFile& file, const wxString& reason, TMemoryBuffer& content)
{
  wxLogError("Failed to read '%s': %s", file.GetLogicalName().GetFullPath(), reason);
  content.Clear();
  return false;
}

// Each chunk holds its uncompressed size and its stored size as big-endian 32-bit words, followed
// by the stored bytes. A size equal to kChunkEndMarker ends the sequence and is followed by one
// more word, which is consumed here.
bool ReadChunks(TFile& file, const TKeyStream& key, TMemoryBuffer& content)
{
  TMemoryBuffer chunk;
  for (;;)
  {
    uint32_t size = 0;
    if (!file.ReadUInt32BE(size))
      return Fail(file, "the end marker is missing.", content);
    if (size == TFile::kChunkEndMarker)
    {
      uint32_t zero = 0;
      if (!file.ReadUInt32BE(zero))
        return Fail(file, "the end marker is missing.", content);
      return true;
    }
    uint32_t stored = 0;
    if (!file.ReadUInt32BE(stored))
      return Fail(file, "the stored data ends early.", content);
    if (size > uint32_t(TFile::kChunkSize) || stored == 0 || stored > uint32_t(TFile::kChunkSize))
      return Fail(file, "invalid chunk.", content);
    if (file.ReadToBuffer(chunk, int32_t(stored)) != int32_t(stored))
      return Fail(file, "the stored data ends early.", content);
    // Each chunk is unscrambled before it is inflated, and its inflated length must equal the size
    // it declared.
    if (file.IsEncrypted())
      key.Apply(chunk.GetData(), chunk.GetLength());
    if (!chunk.Deompress(int32_t(size)) || chunk.GetLength() != size)
      return Fail(file, "the data could not be inflated.", content);
    if (!content.Append(chunk.GetData(), chunk.GetLength()))
      return Fail(file, "the data could not be inflated.", content);
  }
}

} // namespace

bool ReadEntryContent(TFile& file, TMemoryBuffer& content)
{
  content.Clear();
  if (file.GetMode() != TFile::MODE_READ)
    return false;
  // Seeks to the start of the window so that earlier reads on the same file do not shift the
  // content.
  file.Seek(0, 0);
  const TKeyStream key(file.GetPassword());

  if (file.IsChunked())
    return ReadChunks(file, key, content);

  const int32_t length = file.GetLength();
  if (file.ReadToBuffer(content, 0) != length)
    return Fail(file, "the stored data ends early.", content);

  if (file.IsCompressed())
  {
    const int32_t size = file.GetOriginalSize();
    // Bounds the declared size before inflating: 100 stored bytes allow at most 100 * 1032 + 1024
    // = 104,224 bytes.
    if (size < 0 || size > (long long)length * kMaxInflationRatio + 1024)
      return Fail(file, wxString::Format("invalid uncompressed size %d.", int(size)), content);
    if (file.IsEncrypted())
      key.Apply(content.GetData(), content.GetLength());
    if (!content.Deompress(size))
      return Fail(file, "the data could not be inflated.", content);
    return true;
  }

  // Stored plain.
  if (file.IsEncrypted())
    key.Apply(content.GetData(), content.GetLength());
  else if ((file.GetFlags() & ENTRY_HEADER_SCRAMBLED) != 0)
    key.Apply(content.GetData(), std::min<size_t>(content.GetLength(), size_t(TFile::kHeaderScrambleLength)));
  // Bytes 16 to 23 of a PNG are the width and height in its IHDR chunk. They are scrambled with a
  // key of the base name, such as "hall" for "pictures/hall.png#s#001#00012#", which needs at
  // least 24 bytes.
  if (file.IsPNGHeaderEncrypted() && content.GetLength() >= 24)
  {
    const wxString base = GetVirtualBaseName(file.GetLogicalName().GetFullPath());
    if (!base.empty())
      TKeyStream(base).Apply(content.GetData() + 16, 8);
  }
  return true;
}
