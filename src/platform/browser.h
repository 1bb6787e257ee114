// Opening a web address in the user's default browser: "xdg-open" with the
// address as its one argument, run directly (no shell reads the address).
#pragma once

#include <wx/string.h>

// True when the opener was started; it runs on without being waited for.
bool LaunchDefaultBrowser(const wxString& url);
