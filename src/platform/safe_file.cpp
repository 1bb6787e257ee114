/*
 * Opens, creates, flushes and replaces files through raw descriptors wrapped in stdio streams.
 * Existing files are accepted only when fstat shows a regular file. New files are created with
 * O_EXCL and O_NOFOLLOW, so an existing name or link is never reused. A save fits the pieces
 * together: CreateFileBeside makes a temporary next to the target, FlushAndClose finishes it, and
 * ReplaceFile moves it over the target.
 */
#include "platform/safe_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// Takes ownership of fd: the descriptor is closed when no stream can be made, and a negative fd
// gives null.
std::FILE* OpenStream(int fd)
{
  if (fd < 0)
    return nullptr;
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr)
    ::close(fd);
  return stream;
}

wxString RandomSuffix()
{
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<unsigned> counter{0};
  // One generator per thread, seeded from the random device and the process id.
  thread_local std::mt19937 generator(std::random_device{}() ^ unsigned(::getpid()));
  // The shared counter changes on every call, so two threads whose generators return the same
  // number still get different values.
  unsigned value = unsigned(generator()) ^ counter.fetch_add(0x9e3779b9u);
  wxString suffix;
  for (int i = 0; i < 6; ++i)
  {
    // Each round takes the next base-62 digit of value, lowest digit first.
    suffix += wxUniChar(kLetters[value % 62]);
    value /= 62;
  }
  return suffix;
}

std::FILE* OpenRegular(const wxString& path, int flags, const char* mode, long long* length)
{
  const int fd = ::open(path.fn_str(), flags | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  // Anything but a regular file (a pipe, device or folder) is closed and refused. A file that
  // passes has O_NONBLOCK cleared, so the stream reads and writes normally.
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
  {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* stream = ::fdopen(fd, mode);
  if (stream == nullptr)
  {
    ::close(fd);
    return nullptr;
  }
  // Reports the size the file had when it was opened.
  if (length != nullptr)
    *length = (long long)info.st_size;
  return stream;
}

} // namespace

std::FILE* OpenFileForReading(const wxString& path, long long& length)
{
  // Opened non-blocking: a pipe named here must not stall the open.
  return OpenRegular(path, O_RDONLY | O_NONBLOCK, "rb", &length);
}

std::FILE* OpenFileForUpdate(const wxString& path)
{
  return OpenRegular(path, O_RDWR | O_NONBLOCK, "r+b", nullptr);
}

std::FILE* CreateExclusiveFile(const wxString& path)
{
  return OpenStream(::open(path.fn_str(), kCreateFlags, 0600));
}

std::FILE* CreateFileBeside(const wxString& target, wxString& tempPath)
{
  // Tries up to 100 names; only a name already taken (EEXIST) leads to another try, and any other
  // error ends the search at once.
  for (int attempt = 0; attempt < 100; ++attempt)
  {
    const wxString candidate = target + ".tmp" + RandomSuffix();
    // Uses mode 0666 less the umask, unlike the 0600 of CreateExclusiveFile.
    const int fd = ::open(candidate.fn_str(), kCreateFlags, 0666);
    if (fd >= 0)
    {
      tempPath = candidate;
      return OpenStream(fd);
    }
    if (errno != EEXIST)
      return nullptr;
  }
  return nullptr;
}

bool FlushAndClose(std::FILE* stream, bool sync)
{
  if (stream == nullptr)
    return false;
  // The first error wins and is left in errno; the stream is closed whatever happened before.
  int error = 0;
  if (std::fflush(stream) != 0)
    error = errno;
  else if (std::ferror(stream))
    error = EIO; // errno no longer holds the reason
  // Syncs only when asked and only if nothing has failed yet.
  if (error == 0 && sync && ::fsync(::fileno(stream)) != 0)
    error = errno;
  if (std::fclose(stream) != 0 && error == 0)
    error = errno;
  if (error != 0)
    errno = error;
  return error == 0;
}

bool ReplaceFile(const wxString& from, const wxString& to)
{
  // rename replaces an existing target in one step, but only within one file system.
  return ::rename(from.fn_str(), to.fn_str()) == 0;
}

bool RemoveFile(const wxString& path)
{
  return ::unlink(path.fn_str()) == 0;
}
