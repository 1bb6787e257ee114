/*
 * Turns a fatal signal into a dump file and two log lines, using only async-signal-safe calls
 * inside the handler. InstallCrashDumpHandler first fills the shared state: the application name,
 * the dump path, the UTC offset, a warmed-up unwinder and the alternate stack. Only then does it
 * register CrashHandler, so the handler never finds the path unset. SetDumpDirectory and
 * SetCrashLogDescriptor later swap the path and the log descriptor through atomics, which the
 * handler reads once each. The handler builds every text in fixed TSafeText buffers, writes the
 * dump through WriteDump, reports the outcome through LogErrorLine and then raises the signal
 * again.
 */
#include "platform/crash_dump.h"

#include "platform/log.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// Only these signals get the handler; every other signal keeps its previous action.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr const char* kVersion = "3.7.1";
constexpr const char* kBuildDate = "Sep 23 2012";
constexpr const char* kBuildNumber = "1150";
// Frames beyond this count are cut from the backtrace.
constexpr int kMaxFrames = 64;
constexpr size_t kSignalStackSize = 256 * 1024;

bool gInstalled = false;
// Holds at most 63 characters plus the terminator, since InstallCrashDumpHandler cuts longer
// names. It is used in the dump text and in the dump file name.
char gApplicationName[64] = "Application";
// The dump path, replaced whole by SetDumpDirectory; old paths are never
// freed, so a handler that runs meanwhile always reads a valid text.
std::atomic<const char*> gDumpPath{nullptr};
// -1 means there is no log file, and the handler then writes its lines to stderr only.
std::atomic<int> gLogDescriptor{-1};
// Local time minus UTC in seconds, taken on the main thread (localtime_r is
// not safe inside a signal handler).
std::atomic<long> gUtcOffset{0};
// The handler runs on this stack (SA_ONSTACK), so a SIGSEGV caused by an exhausted stack can still
// be handled, but only on the thread that called InstallCrashDumpHandler.
alignas(16) char gSignalStack[kSignalStackSize];

// ---- Async-signal-safe text building ----

class TSafeText
{
public:
  // Copies as much as fits and silently drops the rest, always leaving the buffer terminated; one
  // byte is reserved for the terminator, so at most 8191 characters are kept.
  void Add(const char* text)
  {
    while (*text != '\0' && fLength + 1 < sizeof fBuffer)
      fBuffer[fLength++] = *text++;
    fBuffer[fLength] = '\0';
  }
  void AddDecimal(long long value)
  {
    char digits[24];
    int count = 0;
    // Negates in unsigned arithmetic, so even the most negative value has a magnitude. For
    // example, -305 gives magnitude 305; the digits are collected as 5, 0, 3 and written in
    // reverse after the sign as "-305".
    unsigned long long magnitude = value < 0 ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    do
    {
      digits[count++] = char('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
      Add("-");
    char text[2] = {0, 0};
    while (count > 0)
    {
      text[0] = digits[--count];
      Add(text);
    }
  }
  void AddTwoDigits(long value)
  {
    // Writes only the last two decimal digits, zero-padded: 7 gives "07" and 123 gives "23".
    char text[3] = {char('0' + value / 10 % 10), char('0' + value % 10), 0};
    Add(text);
  }
  void AddHex(unsigned long long value)
  {
    static const char kDigits[] = "0123456789abcdef";
    char text[19] = "0x";
    // Always writes sixteen digits, most significant first, so 0x1f appears as 0x000000000000001f.
    for (int i = 0; i < 16; ++i)
      text[2 + i] = kDigits[(value >> (60 - 4 * i)) & 0xf];
    text[18] = '\0';
    Add(text);
  }
  const char* Text() const { return fBuffer; }
  size_t Length() const { return fLength; }

private:
  // Long enough for any dump path the handler names in its lines.
  char fBuffer[8192] = {};
  size_t fLength = 0;
};

// Repeats write until every byte is out, because one write may take only part of the data. An
// interrupted write (EINTR) is retried; any other failure returns false and leaves errno from
// write.
bool WriteAll(int fd, const char* data, size_t length)
{
  while (length > 0)
  {
    const ssize_t written = write(fd, data, length);
    if (written < 0)
    {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += written;
    length -= size_t(written);
  }
  return true;
}

const char* SignalName(int signal)
{
  switch (signal)
  {
  case SIGSEGV:
    return "SIGSEGV";
  case SIGBUS:
    return "SIGBUS";
  case SIGFPE:
    return "SIGFPE";
  case SIGILL:
    return "SIGILL";
  case SIGABRT:
    return "SIGABRT";
  default:
    return "unknown";
  }
}

// One error line of the log, in the log file's form, onto stderr and into
// the log file.
void LogErrorLine(const char* text)
{
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Computes the local time of day from the stored offset. For example, 23:30 UTC with an offset
  // of 3600 gives (84600 + 3600) % 86400 = 1800, shown as 00:30:00; a negative remainder is moved
  // back into 0..86399.
  long seconds = long((now.tv_sec + gUtcOffset.load()) % 86400);
  if (seconds < 0)
    seconds += 86400;
  TSafeText line;
  line.AddTwoDigits(seconds / 3600);
  line.Add(":");
  line.AddTwoDigits(seconds / 60 % 60);
  line.Add(":");
  line.AddTwoDigits(seconds % 60);
  line.Add(": Error: ");
  line.Add(text);
  line.Add("\n");
  // Failures of both writes are ignored, since there is nowhere left to report them.
  WriteAll(STDERR_FILENO, line.Text(), line.Length());
  const int fd = gLogDescriptor.load();
  if (fd >= 0)
    WriteAll(fd, line.Text(), line.Length());
}

// Writes the header as one buffer and then the frames. Returns false only when the header write
// fails. A null info gives code 0 and address 0.
bool WriteDump(int fd, int signal, const siginfo_t* info)
{
  TSafeText head;
  head.Add("Brindlemar crash dump\nApplication: ");
  head.Add(gApplicationName);
  head.Add("\nSignal: ");
  head.AddDecimal(signal);
  head.Add(" (");
  head.Add(SignalName(signal));
  head.Add(")\nCode: ");
  head.AddDecimal(info != nullptr ? info->si_code : 0);
  head.Add("\nAddress: ");
  head.AddHex(info != nullptr ? (unsigned long long)(uintptr_t)info->si_addr : 0);
  head.Add("\nProcess: ");
  head.AddDecimal(getpid());
  head.Add("\nBuild: Brindlemar ");
  head.Add(kVersion);
  head.Add(" (Build date: ");
  head.Add(kBuildDate);
  head.Add(", Build ");
  head.Add(kBuildNumber);
  head.Add(")\nBacktrace:\n");
  if (!WriteAll(fd, head.Text(), head.Length()))
    return false;
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  // Writes the symbolised frames straight to the descriptor without allocating, unlike
  // backtrace_symbols.
  backtrace_symbols_fd(frames, count, fd);
  return true;
}

void CrashHandler(int signal, siginfo_t* info, void*)
{
  // Restored just before the signal is raised again, so the interrupted code sees its errno
  // unchanged.
  const int savedErrno = errno;
  const char* path = gDumpPath.load();
  TSafeText message;
  // O_NOFOLLOW refuses a symbolic link at the path, and O_TRUNC drops an older dump; the file is
  // readable by its owner only.
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
  {
    const int error = errno;
    message.Add("Abnormal program termination. Failed to create dump file '");
    message.Add(path);
    message.Add("' (error ");
    message.AddDecimal(error);
    message.Add(")");
  }
  else
  {
    const bool written = WriteDump(fd, signal, info);
    // Taken before close, which may change errno.
    const int error = errno;
    if (close(fd) == 0 && written)
    {
      message.Add("Abnormal program termination. Saved dump file to '");
      message.Add(path);
      message.Add("'");
    }
    else
    {
      message.Add("Abnormal program termination. Failed to save dump file to '");
      message.Add(path);
      message.Add("' (error ");
      message.AddDecimal(error);
      message.Add(")");
    }
  }
  LogErrorLine(message.Text());
  TSafeText build;
  build.Add("Executable: Brindlemar ");
  build.Add(kVersion);
  build.Add(" (Build date: ");
  build.Add(kBuildDate);
  build.Add(", Build ");
  build.Add(kBuildNumber);
  build.Add(")");
  LogErrorLine(build.Text());
  errno = savedErrno;
  // The handler was reset to the default action when it was entered: the
  // signal raised again ends the process with it once the handler returns.
  raise(signal);
}

// The handler's time stamps keep the offset taken by the last call of this function, because the
// handler never computes it itself.
long CurrentUtcOffset()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_gmtoff;
}

void StoreDumpPath(const wxString& folder)
{
  // The text must outlive its UTF-8 buffer (wxWidgets keeps the converted
  // bytes inside the string).
  const wxString text = folder + wxString::FromUTF8(gApplicationName) + ".dmp";
  const wxScopedCharBuffer bytes = text.utf8_str();
  // Copies the bytes, including the terminator, into a buffer of its own that lives until the
  // process ends.
  char* path = new char[bytes.length() + 1];
  std::memcpy(path, bytes.data(), bytes.length() + 1);
  gDumpPath.store(path);
}

} // namespace

void InstallCrashDumpHandler(const char* applicationName)
{
  // FatalError ends the process, so the flag is set only on the first call.
  if (gInstalled)
    FatalError("InstallCrashDumpHandler: the crash handler is installed already.");
  gInstalled = true;
  // A null or empty name keeps "Application"; longer names are cut to 63 bytes.
  if (applicationName != nullptr && applicationName[0] != '\0')
  {
    std::strncpy(gApplicationName, applicationName, sizeof gApplicationName - 1);
    gApplicationName[sizeof gApplicationName - 1] = '\0';
  }
  // An empty folder gives a bare file name, which open resolves against the current directory when
  // the handler runs.
  StoreDumpPath(wxString());
  gUtcOffset.store(CurrentUtcOffset());

  // The first backtrace loads the unwinder; do it now, not in the handler.
  void* frames[2];
  // Loading the unwinder may allocate, which the handler must not do.
  backtrace(frames, 2);

  stack_t stack{};
  stack.ss_sp = gSignalStack;
  stack.ss_size = sizeof gSignalStack;
  // Affects only the calling thread; signals on other threads run on their own stacks.
  sigaltstack(&stack, nullptr);

  struct sigaction action
  {
  };
  action.sa_sigaction = CrashHandler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals)
    sigaction(signal, &action, nullptr);
}

void SetDumpDirectory(const wxString& folder)
{
  StoreDumpPath(folder);
  // Refreshes the offset too, so time stamps after this call use the offset in force now.
  gUtcOffset.store(CurrentUtcOffset());
}

wxString GetCrashDumpPath()
{
  const char* path = gDumpPath.load();
  // Empty only before InstallCrashDumpHandler has run.
  return path != nullptr ? wxString::FromUTF8(path) : wxString();
}

void SetCrashLogDescriptor(int fd)
{
  gUtcOffset.store(CurrentUtcOffset());
  // The offset is refreshed before the descriptor is published.
  gLogDescriptor.store(fd);
}
