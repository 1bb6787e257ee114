// The browser launch through the desktop's opener. The address goes to the
// opener as one argument of an argument array, so that blanks, quotes or
// "$(...)" in it are never split or executed.
#include "platform/browser.h"

#include <wx/utils.h>

bool LaunchDefaultBrowser(const wxString& url)
{
  const wxString opener = "xdg-open";
  const wxString address = url;
  const wchar_t* argv[] = {opener.wc_str(), address.wc_str(), nullptr};
  return wxExecute(argv, wxEXEC_ASYNC) > 0;
}
