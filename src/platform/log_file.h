// The player's log file ("messages.log"): a log target that writes every
// record as one line and flushes it at once, so that the file holds
// everything of the run up to a crash. The crash-dump handler writes its own lines in
// the same form (platform/crash_dump.h).
#pragma once

#include <wx/log.h>
#include <wx/string.h>

#include <cstdio>
#include <ctime>
#include <string>

// One line as the log file holds it, without the line end: the local time
// "HH:MM:SS: ", then "Error: " for level 1 or "Warning: " for level 2, then
// the text (UTF-8).
std::string FormatLogFileLine(int level, const wxString& text, std::time_t when);

class TLogFile : public wxLog
{
public:
  TLogFile() = default;
  ~TLogFile() override;
  TLogFile(const TLogFile&) = delete;
  TLogFile& operator=(const TLogFile&) = delete;

  // Opens the file for writing: created when missing (mode 0666 less the
  // umask), emptied when it exists. Every line is appended at the file's
  // end, so a file that someone else empties meanwhile goes on from its
  // start. False when it cannot be opened (GetOpenError tells why). An open
  // file is closed first.
  bool Open(const wxString& path);
  void Close();
  bool IsOpen() const { return fFile != nullptr; }
  // The system's error number of the last Open that failed; 0 after one
  // that succeeded.
  int GetOpenError() const { return fOpenError; }
  // The open file's descriptor, -1 when none is open.
  int GetDescriptor() const;
  const wxString& GetPath() const { return fPath; }

protected:
  // Writes the line when a file is open, to stderr otherwise.
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;

private:
  std::FILE* fFile = nullptr;
  wxString fPath;
  int fOpenError = 0;
};
