// The savegame files of the running game: where they live, how they are
// named, which exist, the password they are written with, and the title a
// savegame gets (its scene's name and the local date and time).
#pragma once

#include <wx/string.h>

#include <ctime>
#include <functional>
#include <vector>

class TBrindlemarObject;

// The game control's savegame folder; empty while no game control exists.
wxString GetSavegameFolder();
// folder + "/bookmark" or "/savegame" + the number with two digits at least
// + ".dat" (savegame03.dat, savegame12.dat, bookmark00.dat).
wxString SavegameFileName(const wxString& folder, bool bookmark, int number);

// The password of the savegame containers, a setting of the player (the
// default until start-up sets it).
void SetSavegamePassword(const wxString& password);
const wxString& GetSavegamePassword();

// A file a save composes beside its target before renaming it over it
// ("savegame04.dat.tmpAbC123"); one left by a save that was killed is not a
// savegame.
bool IsSavegameTempFile(const wxString& name);
// Removes what killed saves of the target left beside it.
void RemoveSavegameTempFiles(const wxString& target);

// The numbers of the savegame files of the game control's savegame folder,
// ascending; true when there is at least one.
bool ListSavegameNumbers(std::vector<int>& numbers);
// The same for a folder. Every entry named "savegame*.*" counts (files,
// folders and hidden entries; not the temporary files of saves) whose text
// between "savegame" and the first "." reads as a decimal number, so "savegame7.dat" and "savegame07.dat"
// are both 7 and "savegame.dat" or "savegameX.dat" are ignored.
bool ListSavegameNumbers(const wxString& folder, std::vector<int>& numbers);

// True when the folder can be opened and holds an entry "savegame*.*"
// (bookmarks and temporary files of saves do not count); the first form asks the game control's folder.
bool AnySavegameExists();
bool AnySavegameExists(const wxString& folder);

// The title of a savegame: the scene's display name, a blank, the date and
// time as "5.3.2012, 9:07h" (no leading zeros but on the minutes).
wxString FormatSavegameTitle(const wxString& sceneName, const std::tm& localTime);
// FormatSavegameTitle with the scene's name in the current language and the
// local time now.
wxString BuildSavegameTitle(const TBrindlemarObject& scene);
// Replaces the source of the local time (tests); an empty function restores
// the system's clock.
void SetSavegameClock(std::function<std::tm()> clock);
