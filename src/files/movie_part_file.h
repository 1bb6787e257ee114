// Reading a protected movie file: the first 300 bytes of a movie part file
// are scrambled with the movie password. This reader unscrambles them in
// memory as they are read, so the installed file is never rewritten; the
// movie player feeds its decoder from it. Movie files may exceed 2 GiB, so
// positions are 64-bit here.
#pragma once

#include "files/key_stream.h"

#include <cstdint>
#include <cstdio>

#include <wx/filename.h>
#include <wx/string.h>

class TMoviePartFile
{
public:
  TMoviePartFile();
  ~TMoviePartFile();
  TMoviePartFile(const TMoviePartFile&) = delete;
  TMoviePartFile& operator=(const TMoviePartFile&) = delete;

  // Opens the movie part file that a virtual name of kind m resolves to
  // (ResolveMoviePart). False for other names or when it cannot be opened.
  bool Open(const wxString& virtualName, const wxString& password);
  // Opens a movie file whose first 300 bytes are scrambled with the password.
  bool OpenPath(const wxFileName& path, const wxString& password);
  void Close();
  bool IsOpen() const { return fStream != nullptr; }
  const wxFileName& GetPath() const { return fPath; }

  // Reads up to n bytes at the current position, the protected bytes
  // unscrambled. Returns the bytes read (0 at the end or on failure).
  size_t Read(void* destination, size_t n);
  // whence as fseek (SEEK_SET, SEEK_CUR, SEEK_END). The new position, or -1
  // when it would lie before the start or seeking failed.
  int64_t Seek(int64_t offset, int whence);
  int64_t Tell() const { return fPosition; }
  int64_t GetLength() const { return fLength; }

private:
  std::FILE* fStream;
  wxFileName fPath;
  TKeyStream fKey;
  int64_t fPosition;
  int64_t fLength;
};
