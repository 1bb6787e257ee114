/*
 * Provides thin wrappers over wxWidgets' global log level, an exit for fatal errors, and the
 * TLogCapture target for tests. TLogCapture makes itself the active target on construction and
 * stores each record under a mutex. Its readers and its destructor flush pending worker-thread
 * messages first, but only on the main thread, so a reader on another thread may miss lines still
 * buffered.
 */
#include "platform/log.h"

#include <wx/thread.h>

#include <cstdio>
#include <cstdlib>

void SetLogLevel(int level)
{
  wxLog::SetLogLevel(wxLogLevel(level));
}

int GetLogLevel()
{
  return int(wxLog::GetLogLevel());
}

void FatalError(const wxString& text)
{
  // Logged first so the active target receives the text; the flush happens only on the main
  // thread.
  wxLogError("%s", text);
  if (wxThread::IsMain())
    wxLog::FlushActive();
  // Also written straight to stderr, which works even when no log target is active.
  std::fprintf(stderr, "Fatal error: %s\n", text.utf8_str().data());
  std::fflush(stderr);
  std::exit(1);
}

TLogCapture::TLogCapture()
  : fPrevious(wxLog::SetActiveTarget(this))
  , fPreviousLevel(GetLogLevel())
{
}

TLogCapture::~TLogCapture()
{
  // Flushes before detaching, so buffered worker messages still reach this capture rather than the
  // restored target.
  if (wxThread::IsMain())
    wxLog::FlushActive();
  wxLog::SetActiveTarget(fPrevious);
  SetLogLevel(fPreviousLevel);
}

void TLogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
  std::lock_guard<std::mutex> lock(fMutex);
  // Locked because records may arrive from other threads while a test reads the lines.
  fLines.push_back({int(level), std::string(msg.utf8_str().data())});
}

std::vector<TLogCapture::TLine> TLogCapture::GetLines()
{
  if (wxThread::IsMain())
    wxLog::FlushActive();
  std::lock_guard<std::mutex> lock(fMutex);
  // Returns a copy, so the caller iterates without holding the lock.
  return fLines;
}

std::vector<std::string> TLogCapture::GetTexts(int level)
{
  std::vector<std::string> texts;
  for (const TLine& line : GetLines())
    if (level == 0 || line.level == level)
      texts.push_back(line.text);
  return texts;
}

bool TLogCapture::Has(const std::string& text, int level)
{
  for (const std::string& t : GetTexts(level))
    if (t == text)
      return true;
  return false;
}

bool TLogCapture::HasSubstring(const std::string& part, int level)
{
  for (const std::string& t : GetTexts(level))
    if (t.find(part) != std::string::npos)
      return true;
  return false;
}

void TLogCapture::Clear()
{
  if (wxThread::IsMain())
    wxLog::FlushActive();
  std::lock_guard<std::mutex> lock(fMutex);
  fLines.clear();
}
