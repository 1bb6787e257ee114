// Creating files safely: exclusively and without following links (files in
// the private temporary folder), or beside a target and renamed over it only
// when everything was written (savegames and other files that must never be
// left half-written).
#pragma once

#include <cstdio>

#include <wx/string.h>

// Opens an existing regular file for binary reading (devices, pipes and
// folders are refused, so that no read can block or misbehave) and gives its
// length. Null on failure (nothing logged).
std::FILE* OpenFileForReading(const wxString& path, long long& length);

// Opens an existing regular file for binary reading and writing in place.
// Null on failure (nothing logged).
std::FILE* OpenFileForUpdate(const wxString& path);

// Creates a new file for binary writing with mode 0600. Fails when anything
// exists at the path (also a dangling link); a link is never followed.
// Returns null on failure (nothing logged).
std::FILE* CreateExclusiveFile(const wxString& path);

// Creates a new, uniquely named file for binary writing in the folder of the
// target (name: the target's name followed by ".tmp" and six characters),
// with the permissions an ordinary new file gets. Null on failure (nothing
// logged). tempPath receives the new file's path.
std::FILE* CreateFileBeside(const wxString& target, wxString& tempPath);

// Flushes the stream, forces its bytes to the disk (unless sync is false:
// then they are only handed to the kernel, which keeps them through a kill
// of the process but not through a crash of the system) and closes it;
// false when any of that failed (the stream is closed in every case), with
// errno holding the reason of the first step that failed (EIO when only the
// stream's error flag tells of an earlier failed write).
bool FlushAndClose(std::FILE* stream, bool sync = true);

// Renames from over to (atomic on one file system); false on failure.
bool ReplaceFile(const wxString& from, const wxString& to);

// Removes a file or link without following it; false when nothing was
// removed.
bool RemoveFile(const wxString& path);
