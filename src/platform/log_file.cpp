/*
 * Writes wxWidgets log records as time-stamped lines to a file, or to stderr while no file is
 * open. Open truncates the file and then appends through a stdio stream built over the raw
 * descriptor. GetDescriptor exposes that descriptor so the crash handler can write to the same
 * file. Each record is flushed at once.
 */
#include "platform/log_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

std::string FormatLogFileLine(int level, const wxString& text, std::time_t when)
{
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d: ", local.tm_hour, local.tm_min, local.tm_sec);
  std::string line(stamp);
  // Both error levels share the "Error: " prefix; levels other than these three get no prefix.
  if (level == wxLOG_Error || level == wxLOG_FatalError)
    line += "Error: ";
  else if (level == wxLOG_Warning)
    line += "Warning: ";
  line += text.utf8_str().data();
  return line;
}

TLogFile::~TLogFile()
{
  Close();
}

bool TLogFile::Open(const wxString& path)
{
  Close();
  fPath = path;
  fOpenError = 0;
  const int descriptor =
      ::open(path.utf8_str().data(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
  if (descriptor < 0)
  {
    fOpenError = errno;
    return false;
  }
  // On failure the descriptor is closed here; on success the stream owns it, and Close releases
  // both.
  fFile = ::fdopen(descriptor, "a");
  if (fFile == nullptr)
  {
    fOpenError = errno;
    ::close(descriptor);
    return false;
  }
  return true;
}

void TLogFile::Close()
{
  if (fFile != nullptr)
    std::fclose(fFile);
  fFile = nullptr;
}

int TLogFile::GetDescriptor() const
{
  return fFile != nullptr ? fileno(fFile) : -1;
}

void TLogFile::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info)
{
  // A record without a time stamp (0) gets the current time, to the second.
  const std::time_t when = info.timestampMS != 0 ? std::time_t(info.timestampMS / 1000) : std::time(nullptr);
  const std::string line = FormatLogFileLine(int(level), message, when) + "\n";
  std::FILE* target = fFile != nullptr ? fFile : stderr;
  std::fputs(line.c_str(), target);
  std::fflush(target);
}
