// Temporary files of the player: the savegame thumbnail and an extracted
// movie. They are named here, inside the process's private temporary folder,
// and remembered so that DeleteTempFiles can remove them.
#pragma once

#include <wx/filename.h>
#include <wx/string.h>

// The path of a file with the name and extension in the private temporary
// folder (only the file-name part of name is used, so the file stays inside
// the folder). A file left at that path by an earlier use is removed, so the
// caller can create it exclusively (TFile::CreateExclusive). The path is
// remembered. An empty path when the folder cannot be made.
wxFileName MakeTempFileName(const wxString& name, const wxString& extension);

// Deletes every remembered file (one that cannot be deleted is passed over
// silently) and forgets them all.
void DeleteTempFiles();
