// The player's log file ("messages.log"): a log target that appends every
// record as one line and flushes it at once, so that the file holds
// everything up to a crash. The crash-dump handler writes its own lines in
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

  // Opens the file for appending (created when missing, mode 0644 less the
  // umask); false when it cannot be opened. An open file is closed first.
  bool Open(const wxString& path);
  void Close();
  bool IsOpen() const { return fFile != nullptr; }
  // The open file's descriptor, -1 when none is open.
  int GetDescriptor() const;
  const wxString& GetPath() const { return fPath; }

protected:
  // Writes the line when a file is open, to stderr otherwise.
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;

private:
  std::FILE* fFile = nullptr;
  wxString fPath;
};
