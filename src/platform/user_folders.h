// Where this platform keeps what the player needs of the user and the
// machine: the folder of the running executable, the per-user folders for
// application data and for run-time files, the user's login name and whether
// the user's language is German (the window caption depends on it).
#pragma once

#include <wx/string.h>

// The folder of the running executable (from /proc/self/exe), without a
// trailing separator; the current directory when it cannot be read.
wxString GetExecutableFolder();

// The per-user folder for local application data: $XDG_DATA_HOME when it is
// an absolute path, otherwise "~/.local/share" (home from $HOME, else from
// the password database). No trailing separator.
wxString GetUserLocalDataFolder();

// The per-user folder for run-time files such as lock files:
// $XDG_RUNTIME_DIR when it is an absolute path of an existing folder,
// otherwise the home folder. No trailing separator.
wxString GetUserRuntimeFolder();

// The user's login name from the password database; empty when unknown.
wxString GetUserLoginName();

// True when the locale environment ($LC_ALL, else $LC_MESSAGES, else $LANG:
// the first one set and not empty) names German of Germany, Austria,
// Belgium, Liechtenstein, Luxembourg or Switzerland, or German without a
// territory.
bool IsGermanSystemLanguage();
// The same rule for one locale name such as "de_AT.UTF-8".
bool IsGermanLocaleName(const wxString& locale);
