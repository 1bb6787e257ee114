// The game control: the one master control of the running game. It opens
// the game data file (a packed data container or a plain project data
// file), loads the game with the loading screen, chooses the language, and
// runs the game's per-frame update and input. The scenes, characters,
// interfaces, actions, scripts and sounds it drives come with their own
// parts of the player; until they are there the game control loads the
// game, keeps the loaded data, and paints what the master control owns.
#pragma once

#include "app/master_control.h"

#include <wx/filename.h>
#include <wx/string.h>

class TGameControl : public TMasterControl
{
public:
  // Creates the game data container (and, through the master control, the
  // cursor control, loading control, sound system and font manager).
  TGameControl();
  ~TGameControl() override;

  // The game's secrets: the identifier the container passwords are derived
  // from. Set by start-up before the game data is opened.
  void SetGameIdentifier(const wxString& identifier) { fGameIdentifier = identifier; }

  // Finds and opens the game data file, reads the game object and the
  // Loadings table, prepares the savegame folder, the loading-screen
  // description and the part containers. path: the file as given (relative
  // to the executable's folder when not absolute); on return the path of the
  // project data (a virtual file name in container mode). password: the
  // main container's password, "" for a plain project data file. False
  // when the file name is empty, the container does not open, the data file
  // is missing or cannot be read.
  bool OpenGameData(wxString& path, wxString& password, bool perUser);
  // Loads the whole game data with the loading screen, then chooses the
  // language ("" : the game's current language; no match: the first
  // language row). Logs "Error loading game data from file '%s'" on
  // failure.
  bool LoadGame(const wxString& path, const wxString& password, const wxString& language);

  // Key input: a key press and a key release (both codes with 10000 added
  // when not 0, then handed on as a key press).
  void OnKey(int unicode, int symbol, int modifiers) override;
  void OnKeyUp(int unicode, int symbol, int modifiers);

  // Stops all sounds and shows the start scene.
  void EnterStartScene();
  // Starts the game's start action.
  void RunStartAction();

  // ---- The master control's game part ----
  void Update() override;
  bool PaintDialog() override { return false; }
  bool PaintTexts() override { return false; }
  void PaintConsole() override {}
  void OnMouseDown(const TPoint&, int) override {}
  void OnMouseMove(const TPoint&) override {}
  void OnMouseUp(const TPoint&, int) override {}
  void OnMouseHold(const TPoint&) override {}

  // Hands the game data container over (shut-down deletes it after the
  // script state is closed); the destructor deletes it when it was kept.
  TBrindlemarGame* ReleaseGameData();

  const wxFileName& GetDataFileName() const { return fDataFileName; }
  // Where savegames go: the per-user game folder, else "Savegames" beside
  // the data file.
  const wxString& GetSavegameFolder() const { return fSavegameFolder; }

private:
  wxString fGameIdentifier;
  wxFileName fDataFileName;
  wxString fSavegameFolder;
  bool fPerUser = false;
};
