// The player's log: wxWidgets' log with the levels error (1), warning (2),
// plain message (3) and info (5); the default level is 2. Code logs with
// wxLogError, wxLogWarning, wxLogMessage and wxLogInfo. Messages logged from
// worker threads are buffered by wxWidgets until the main thread flushes.
#pragma once

#include <wx/log.h>

#include <mutex>
#include <string>
#include <vector>

enum TLogLevel
{
  LOG_LEVEL_ERROR = 1,
  LOG_LEVEL_WARNING = 2,
  LOG_LEVEL_MESSAGE = 3,
  LOG_LEVEL_INFO = 5,
};

constexpr int DEFAULT_LOG_LEVEL = LOG_LEVEL_WARNING;

// Messages above this level are dropped.
void SetLogLevel(int level);
int GetLogLevel();

// Writes a fatal error to the log and to stderr and ends the process with
// exit code 1. Used only where the program cannot go on (start-up tables).
[[noreturn]] void FatalError(const wxString& text);

// A log target that keeps every line it receives, with its level, instead of
// writing it anywhere. While it lives it is the active log target; its
// destructor restores the previous one. Tests assert exact log texts with it.
class TLogCapture : public wxLog
{
public:
  struct TLine
  {
    int level;
    std::string text;  // UTF-8, without time stamp or prefix
  };

  TLogCapture();
  ~TLogCapture() override;

  // All lines so far (flushes what worker threads logged first).
  std::vector<TLine> GetLines();
  // The texts of the lines at the given level, or of all lines for level 0.
  std::vector<std::string> GetTexts(int level = 0);
  // True when some line's text equals the given text exactly.
  bool Has(const std::string& text, int level = 0);
  // True when some line's text contains the given text.
  bool HasSubstring(const std::string& part, int level = 0);
  void Clear();

protected:
  void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
  std::mutex fMutex;
  std::vector<TLine> fLines;
  wxLog* fPrevious;
  int fPreviousLevel;
};
