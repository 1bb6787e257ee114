/*
 * Reads a movie part file through stdio and undoes the scramble on its leading bytes only. Open
 * resolves a virtual name and passes the path to OpenPath, which closes any previous stream and
 * resets key, position and length. Read and Seek keep fPosition in step with the stream, so Read
 * knows which bytes are protected and where in the key they fall.
 */
#include "files/movie_part_file.h"

#include "files/data_file.h"
#include "files/file.h"
#include "platform/safe_file.h"

#include <algorithm>

TMoviePartFile::TMoviePartFile()
  : fStream(nullptr)
  , fKey(wxString())
  , fPosition(0)
  , fLength(0)
{
}

TMoviePartFile::~TMoviePartFile()
{
  Close();
}

bool TMoviePartFile::Open(const wxString& virtualName, const wxString& password)
{
  wxFileName path;
  if (!ResolveMoviePart(virtualName, path))
  {
    Close();
    return false;
  }
  return OpenPath(path, password);
}

bool TMoviePartFile::OpenPath(const wxFileName& path, const wxString& password)
{
  Close();
  long long length = 0;
  // OpenFileForReading also reports the file's length, which SEEK_END uses later.
  fStream = OpenFileForReading(path.GetFullPath(), length);
  if (fStream == nullptr)
    return false;
  fPath = path;
  fKey = TKeyStream(password);
  fPosition = 0;
  fLength = length;
  return true;
}

void TMoviePartFile::Close()
{
  if (fStream != nullptr)
    std::fclose(fStream);
  fStream = nullptr;
  fPosition = 0;
  fLength = 0;
}

size_t TMoviePartFile::Read(void* destination, size_t n)
{
  if (fStream == nullptr || destination == nullptr || n == 0)
    return 0;
  const size_t got = std::fread(destination, 1, n, fStream);
  const int64_t protectedEnd = TFile::kHeaderScrambleLength;
  if (fPosition < protectedEnd && got > 0)
  {
    const size_t count = size_t(std::min<int64_t>(int64_t(got), protectedEnd - fPosition));
    // Only bytes before protectedEnd are unscrambled, with the key offset taken from the stream
    // position, so reads split anywhere give the same bytes. At position protectedEnd - 10, a
    // 50-byte read unscrambles only its first 10.
    fKey.Apply(destination, count, size_t(fPosition % int64_t(TKeyStream::kKeyLength)));
  }
  fPosition += int64_t(got);
  return got;
}

int64_t TMoviePartFile::Seek(int64_t offset, int whence)
{
  if (fStream == nullptr)
    return -1;
  int64_t target;
  switch (whence)
  {
  case SEEK_SET:
    target = offset;
    break;
  case SEEK_CUR:
    target = fPosition + offset;
    break;
  case SEEK_END:
    target = fLength + offset;
    break;
  default:
    return -1;
  }
  // fPosition changes only after fseek succeeds. A target past the end is accepted, and SEEK_END
  // counts from the length recorded at open.
  if (target < 0 || std::fseek(fStream, long(target), SEEK_SET) != 0)
    return -1;
  fPosition = target;
  return fPosition;
}
