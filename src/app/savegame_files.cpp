// The savegame files: names, listing, password and titles.
#include "app/savegame_files.h"

#include "app/game_control.h"
#include "app/player_settings.h"
#include "data/tt_scene.h"
#include "platform/safe_file.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <climits>

namespace
{

// The password lives in a function-local static, built from the default on first use.
// SetSavegamePassword replaces it for every later call of GetSavegamePassword.
wxString& SavegamePassword()
{
  static wxString password = DEFAULT_SAVEGAME_PASSWORD;
  return password;
}

std::function<std::tm()>& SavegameClock()
{
  static std::function<std::tm()> clock;
  return clock;
}

// Uses the clock set by SetSavegameClock when there is one, and otherwise the system time
// converted to local time with localtime_r.
std::tm LocalTimeNow()
{
  if (SavegameClock())
    return SavegameClock()();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// Opens the folder for listing; false when it is missing or cannot be read.
bool OpenFolder(const wxString& folder, wxDir& dir)
{
  // An empty folder name is refused before wxDirExists is asked.
  if (folder.empty() || !wxDirExists(folder))
    return false;
  return dir.Open(folder);
}

const wxString kSavegamePrefix = "savegame";
constexpr int kAllEntries = wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN;
// CreateFileBeside: the target's name, ".tmp" and six characters.
const wxString kTempInfix = ".tmp";
constexpr size_t kTempSuffixLength = 6;

} // namespace

// Example: "savegame04.dat.tmpAbC123" has its last ".tmp" at 14 and length 24 = 14 + 4 + 6. The
// check at > 0 rejects a name that starts with ".tmp".
bool IsSavegameTempFile(const wxString& name)
{
  const size_t at = name.rfind(kTempInfix);
  return at != wxString::npos && at > 0 && name.length() == at + kTempInfix.length() + kTempSuffixLength;
}

void RemoveSavegameTempFiles(const wxString& target)
{
  const wxFileName path(target);
  wxDir dir;
  if (!OpenFolder(path.GetPath(), dir))
    return;
  // The names are collected first and removed only after the listing ends, so no file is removed
  // while the directory is still being walked.
  std::vector<wxString> leftovers;
  wxString name;
  // The pattern only narrows the listing to the target's name plus ".tmp". IsSavegameTempFile then
  // demands exactly six characters after it.
  for (bool more = dir.GetFirst(&name, path.GetFullName() + kTempInfix + "*", wxDIR_FILES | wxDIR_HIDDEN);
       more; more = dir.GetNext(&name))
    if (IsSavegameTempFile(name))
      leftovers.push_back(path.GetPath() + "/" + name);
  for (const wxString& leftover : leftovers)
    RemoveFile(leftover);
}

wxString GetSavegameFolder()
{
  const TGameControl* control = GetGameControl();
  return control != nullptr ? control->GetSavegameFolder() : wxString();
}

wxString SavegameFileName(const wxString& folder, bool bookmark, int number)
{
  // Numbers 0 to 9 get a leading zero: 3 gives "savegame03.dat", 12 gives "savegame12.dat". A
  // negative number gets none: -1 gives "savegame-1.dat".
  return folder + (bookmark ? "/bookmark" : "/savegame") + (number >= 0 && number < 10 ? "0" : "") +
         wxString::Format("%d", number) + ".dat";
}

void SetSavegamePassword(const wxString& password)
{
  SavegamePassword() = password;
}

const wxString& GetSavegamePassword()
{
  return SavegamePassword();
}

bool ListSavegameNumbers(std::vector<int>& numbers)
{
  numbers.clear();
  const TGameControl* control = GetGameControl();
  if (control == nullptr)
    return false;
  return ListSavegameNumbers(control->GetSavegameFolder(), numbers);
}

bool ListSavegameNumbers(const wxString& folder, std::vector<int>& numbers)
{
  numbers.clear();
  wxDir dir;
  if (!OpenFolder(folder, dir))
    return false;
  wxString name;
  for (bool more = dir.GetFirst(&name, kSavegamePrefix + "*.*", kAllEntries); more; more = dir.GetNext(&name))
  {
    if (IsSavegameTempFile(name))
      continue;
    // "savegame07.dat" gives Mid(8) = "07.dat", and the text before the first '.' is "07", which
    // reads as 7. The INT range check keeps the value when long is wider than int.
    const wxString digits = name.Mid(kSavegamePrefix.length()).BeforeFirst('.');
    long number = 0;
    if (!digits.empty() && digits.ToLong(&number, 10) && number >= INT_MIN && number <= INT_MAX)
      numbers.push_back(int(number));
  }
  std::sort(numbers.begin(), numbers.end());
  // False both for a folder that cannot be opened and for one without savegames.
  return !numbers.empty();
}

bool AnySavegameExists()
{
  return AnySavegameExists(GetSavegameFolder());
}

bool AnySavegameExists(const wxString& folder)
{
  wxDir dir;
  if (!OpenFolder(folder, dir))
    return false;
  wxString name;
  for (bool more = dir.GetFirst(&name, kSavegamePrefix + "*.*", kAllEntries); more; more = dir.GetNext(&name))
    if (!IsSavegameTempFile(name))
      return true;
  return false;
}

wxString FormatSavegameTitle(const wxString& sceneName, const std::tm& localTime)
{
  // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900. Only the minutes get a "0"
  // before values below 10.
  return sceneName + wxString::Format(" %d.%d.%04d, %d:%s%dh", localTime.tm_mday, localTime.tm_mon + 1,
                                      localTime.tm_year + 1900, localTime.tm_hour,
                                      localTime.tm_min < 10 ? "0" : "", localTime.tm_min);
}

wxString BuildSavegameTitle(const TBrindlemarObject& scene)
{
  return FormatSavegameTitle(TTScene(scene).GetDisplayName(), LocalTimeNow());
}

void SetSavegameClock(std::function<std::tm()> clock)
{
  SavegameClock() = std::move(clock);
}
