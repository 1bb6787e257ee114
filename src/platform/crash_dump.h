// The crash dump: when the process meets a fatal signal (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT), a handler running on a signal stack of its own
// writes a small dump file of the player's own format (application, signal,
// fault address, build line, backtrace), logs what happened into the log
// file and onto stderr, and raises the signal again so that the process
// ends with it. The handler uses async-signal-safe calls only.
//
// The dump file is the dump folder + application name + ".dmp" ("bsplayer.dmp"
// in the configuration folder, or in the current directory while start-up
// has not chosen that folder yet). Its lines:
//   "Brindlemar crash dump"
//   "Application: <name>"
//   "Signal: <number> (<name>)"
//   "Code: <si_code>"
//   "Address: 0x<hex>"
//   "Process: <pid>"
//   "Build: Brindlemar 3.7.1 (Build date: Sep 23 2012, Build 1150)"
//   "Backtrace:" followed by one line per frame.
#pragma once

#include <wx/string.h>

// Installs the handler once per process, before SDL is initialised (SDL
// installs its own handler only on signals still at their default). An
// empty or null name becomes "Application". A second installation is a
// programming error and ends the program.
void InstallCrashDumpHandler(const char* applicationName);

// The folder the dump goes into, taken whole (no length limit); it should
// end with a separator. Empty: the current directory.
void SetDumpDirectory(const wxString& folder);

// The path the handler would write the dump to now.
wxString GetCrashDumpPath();

// The descriptor of the open log file that receives the handler's log lines
// besides stderr; -1 when there is none.
void SetCrashLogDescriptor(int fd);
