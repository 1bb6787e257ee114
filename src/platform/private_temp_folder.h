// The process's own temporary folder: one folder per process, created with
// mkdtemp (mode 0700) under $TMPDIR or /tmp on first use and removed with
// its content when the process exits. Temporary files of the player (the
// savegame thumbnail, an extracted movie) live only in here, so no other user
// can see, replace or redirect them.
#pragma once

#include <wx/string.h>

// The folder's path, created on first call (safe from any thread). Empty
// when it could not be created; the error "Could not create a temporary
// folder in '%s'." is then logged with the parent folder.
wxString GetPrivateTempFolder();

// Removes the folder and the files in it (links are removed, never
// followed). A later GetPrivateTempFolder makes a new folder. Runs at exit.
void RemovePrivateTempFolder();
