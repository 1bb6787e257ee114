// The savegame files of the running game as a list: which slot numbers have
// a file in the savegame folder ("savegame" followed by the number, any
// extension).
#pragma once

#include <wx/string.h>

#include <vector>

// The numbers of the savegame files of the game control's savegame folder,
// ascending; true when there is at least one.
bool ListSavegameNumbers(std::vector<int>& numbers);
// The same for a folder. Every entry named "savegame*.*" counts (files,
// folders and hidden entries) whose text between "savegame" and the first
// "." reads as a decimal number, so "savegame7.dat" and "savegame07.dat"
// are both 7 and "savegame.dat" or "savegameX.dat" are ignored.
bool ListSavegameNumbers(const wxString& folder, std::vector<int>& numbers);
