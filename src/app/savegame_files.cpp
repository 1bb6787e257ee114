#include "app/savegame_files.h"

#include "app/game_control.h"

#include <wx/dir.h>
#include <wx/filefn.h>

#include <algorithm>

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
  if (folder.empty() || !wxDirExists(folder))
    return false;
  wxDir dir(folder);
  if (!dir.IsOpened())
    return false;
  const wxString prefix = "savegame";
  wxString name;
  for (bool more = dir.GetFirst(&name, prefix + "*.*", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
       more = dir.GetNext(&name))
  {
    const wxString digits = name.Mid(prefix.length()).BeforeFirst('.');
    long number = 0;
    if (!digits.empty() && digits.ToLong(&number, 10))
      numbers.push_back(int(number));
  }
  std::sort(numbers.begin(), numbers.end());
  return !numbers.empty();
}
