/*
 * Answers questions about the user and the machine from the environment, the password database and
 * /proc. XDG variables give the folders when they are usable, and the home folder is the fallback.
 * Trailing slashes are stripped, but a lone "/" is kept. The German-language check decides by the
 * first non-empty locale variable.
 */
#include "platform/user_folders.h"

#include <wx/filefn.h>
#include <wx/utils.h>

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The value of an environment variable as UTF-8 text; empty when unset.
wxString Environment(const char* name)
{
  const char* value = std::getenv(name);
  return value != nullptr ? wxString::FromUTF8(value) : wxString();
}

wxString HomeFolder()
{
  wxString home = Environment("HOME");
  if (home.empty())
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_dir != nullptr)
      home = wxString::FromUTF8(entry->pw_dir);
  // A path made only of slashes becomes "/". For example, "/home/u//" becomes "/home/u".
  while (home.length() > 1 && home.EndsWith("/"))
    home.RemoveLast();
  return home;
}

bool IsAbsolute(const wxString& path)
{
  return !path.empty() && path[0] == '/';
}

} // namespace

wxString GetExecutableFolder()
{
  char buffer[PATH_MAX + 1];
  // readlink does not terminate the buffer. Reading at most PATH_MAX bytes leaves room for the
  // terminator written below.
  const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
  if (length <= 0)
    return wxGetCwd();
  buffer[length] = '\0';
  wxString path = wxString::FromUTF8(buffer, size_t(length));
  const int slash = path.Find('/', true);
  // A slash at position 0 means the executable lies in the root folder. A result of -1 (no slash
  // at all) also yields "/".
  if (slash <= 0)
    return "/";
  return path.Left(size_t(slash));
}

wxString GetUserLocalDataFolder()
{
  wxString folder = Environment("XDG_DATA_HOME");
  if (IsAbsolute(folder))
  {
    while (folder.length() > 1 && folder.EndsWith("/"))
      folder.RemoveLast();
    return folder;
  }
  return HomeFolder() + "/.local/share";
}

wxString GetUserRuntimeFolder()
{
  wxString folder = Environment("XDG_RUNTIME_DIR");
  struct stat info
  {
  };
  if (IsAbsolute(folder) && stat(folder.utf8_str().data(), &info) == 0 && S_ISDIR(info.st_mode))
  {
    while (folder.length() > 1 && folder.EndsWith("/"))
      folder.RemoveLast();
    return folder;
  }
  return HomeFolder();
}

wxString GetUserLoginName()
{
  return wxGetUserId();
}

bool IsGermanLocaleName(const wxString& locale)
{
  // language[_territory][.codeset][@modifier]
  wxString name = locale.BeforeFirst('@').BeforeFirst('.');
  const wxString language = name.BeforeFirst('_');
  const wxString territory = name.Contains("_") ? name.AfterFirst('_') : wxString();
  // Only lower-case "de" matches. The empty territory entry accepts a bare "de" such as
  // "de.UTF-8". "de_CH.UTF-8@euro" is cut to "de_CH", giving territory "CH".
  if (language != "de")
    return false;
  static const char* const kTerritories[] = {"", "DE", "AT", "BE", "LI", "LU", "CH"};
  for (const char* known : kTerritories)
    if (territory == known)
      return true;
  return false;
}

bool IsGermanSystemLanguage()
{
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
  {
    const wxString value = Environment(name);
    if (!value.empty())
      return IsGermanLocaleName(value);
  }
  return false;
}
