// The game control: the one master control of the running game. It opens
// the game data file (a packed data container or a plain project data
// file), loads the game with the loading screen, chooses the language,
// registers the cursors and sets the running game up: the start scene, the
// characters with the current one, the interface panels, fonts, key
// bindings and definition scripts. It owns the scene object, the
// characters, the displayed texts, the dialog display, the key bindings and
// the debug console, runs the per-frame update in its fixed order, keeps the
// scene view scrolled after the scroll character and balances the step
// sounds.
//
// Exactly one game control exists at a time; GetGameControl reaches it.
#pragma once

#include "app/master_control.h"
#include "data/brindlemar_object.h"
#include "scene/dialog.h"
#include "scene/scene.h"
#include "scripting/console.h"

#include <wx/filename.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class TGCharacter;
class TManagedObject;
class THInterface;
class THText;
class TMSavegame;

// A key bound to an action of the game (game field 318).
struct TKeyBinding
{
  // The key's Unicode character, else its key code; releases 10000 higher.
  int keyCode = 0;
  // The action may start while a text runs (it skips texts or fades the
  // object markers out).
  bool usableWhileTexts = false;
  // The Actions row to start.
  TBrindlemarObject action;
};

class TGameControl : public TMasterControl
{
public:
  // Creates the game data container (and, through the master control, the
  // cursor control, loading control, sound system and font manager) and
  // becomes the process's game control.
  TGameControl();
  // Takes the running game apart: animations, 3D models, actions, texts,
  // characters, key bindings, part containers, interface panels and action
  // areas; the game data container only when it was not handed over.
  ~TGameControl() override;

  // The game's secrets: the identifier the container passwords are derived
  // from. Set by start-up before the game data is opened.
  void SetGameIdentifier(const wxString& identifier) { fGameIdentifier = identifier; }

  // ---- Opening and starting a game ----

  // Finds and opens the game data file, reads the game object and the
  // Loadings table, prepares the savegame folder, the loading-screen
  // description and the part containers. path: the file as given (relative
  // to the executable's folder when not absolute); on return the path of the
  // project data (a virtual file name in container mode). password: the
  // main container's password, "" for a plain project data file. False
  // when the file name is empty, the container does not open, the data file
  // is missing or cannot be read.
  bool OpenGameData(wxString& path, wxString& password, bool perUser);
  // Loads the whole game data with the loading screen, chooses the language
  // ("" : the game's current language; no match: the first language row),
  // registers the cursors and sets the game up (InitGame); the scene then
  // replaces the loading screen. Logs "Error loading game data from file
  // '%s'" or "Failed to initialize game." on failure.
  bool LoadGame(const wxString& path, const wxString& password, const wxString& language);
  // The start scene, the scroll state, the action areas, the characters,
  // the interface panels, fonts, key bindings, definition scripts and the
  // console's size. False when the characters cannot be created.
  bool InitGame();
  // One character per Characters row, placed at its start object; the
  // start character (game field 303) becomes the current and the scroll
  // character. Logs "There must be at least one character for a valid
  // game." or "An active character must be defined for a valid game." and
  // returns false.
  bool CreateCharacters();
  // Hands every Fonts row to the font manager.
  void LoadFonts();
  // Runs the definition scripts (type 1) of GameScripts in list order, each
  // "<br/>" made a line break.
  void RunDefinitionScripts();
  // Stops all sounds and shows the start scene.
  void EnterStartScene();
  // Starts the game's start action and steps the running actions once, so
  // that its first parts run before the first frame.
  void RunStartAction();
  // Builds the key bindings from the actions of game field 318.
  void BuildKeyBindings();

  // ---- The master control's game part ----
  // The per-frame update, in its fixed order (see the steps below).
  void Update() override;
  // Paints the dialog display; false when no dialog runs.
  bool PaintDialog() override;
  // Removes ended background texts, paints the background texts and the
  // running blocking text in scene coordinates; true when the blocking text
  // was painted.
  bool PaintTexts() override;
  void PaintConsole() override;

  // ---- Input (game_control_input.cpp) ----
  // A button goes down: nothing happens until it goes up.
  void OnMouseDown(const TPoint&, int) override {}
  // The cursor moves (game coordinates): a dialog's hover, or the panel
  // under the cursor and its button or item, else the scene's object,
  // becomes the cursor target's object; panels the cursor left start their
  // leave action.
  void OnMouseMove(const TPoint& position) override;
  // A click (TMouseButtonKind): skips the text while the cursor is hidden,
  // chooses a dialog line, starts the game's click actions, walks the
  // current character to the point or hands the click to the cursor target.
  void OnMouseUp(const TPoint& position, int buttonKind) override;
  // The left button is held: the game's hold action (kind 4).
  void OnMouseHold(const TPoint& position) override;
  // A key press, or a release with 10000 added: the console first, Escape
  // skips a running cutscene, then the key bindings.
  void OnKey(int unicode, int symbol, int modifiers) override;
  // A key release: both codes with 10000 added when not 0, then OnKey.
  void OnKeyUp(int unicode, int symbol, int modifiers);
  // The mouse move again at the last known position.
  void RepeatMouseMove();
  // A click while the cursor is hidden: the running blocking text goes on
  // to its next part (unless the interaction is disabled and texts may not
  // be skipped then); a text that ended goes.
  void SkipText();
  // The right click by game field 304; true when it is fully handled.
  bool HandleRightClick();
  // Starts the action bound to the key when it may start now.
  void RunKeyBinding(int unicode, int symbol, int modifiers);
  // The last mouse position; (-1, -1) when none is known.
  const TPoint& GetLastMousePosition() const { return fLastMouse; }
  // The Interfaces rows of the panels that contained the mouse at the last
  // move.
  const std::vector<TBrindlemarObject>& GetEnteredInterfaces() const { return *fEnteredInterfaces; }
  // Takes the text (owned) as the blocking text, deleting one there was.
  void SetBlockingText(THText* text);
  THText* GetBlockingText() const { return fBlockingText; }

  // ---- Scrolling of the scene view ----
  // Follows a scroll request (game fields 471, 472) or the scroll character
  // (game field 561); true when the view moved by a step this frame.
  virtual bool UpdateScrolling();
  // Starts following scrolls when the character (a Characters row) is the
  // scroll character and close to the view's edges.
  void CheckScrollToCharacter(const TBrindlemarObject& character);
  // Centres the view on the current character when it stands in the shown
  // scene.
  void CenterOnCharacter();
  // Jumps to the scroll target at once.
  void ApplyScrollPosition();
  // Pixels per millisecond: GameScrollSpeed / 1000.
  float GetScrollSpeed() const { return fScrollSpeed; }

  // ---- Texts and the dialog (game_control_texts.cpp) ----
  // Shows the Texts row as the blocking text spoken by the speaker (or
  // none); the int parameter (the alignment), the handle parameter (a Fonts
  // row) and the position go to the text unchanged. The speaker's first
  // background text ends and the previous blocking text goes first. While
  // the new text runs, GameCurrentText links its ActiveTexts row (notified);
  // a text that does not run is deleted at once.
  void ShowSpeechText(const TBrindlemarObject& text, TGCharacter* speaker, int intParameter,
                      const TBrindlemarObject& handleParameter, const TPoint& position);
  // Appends a background text (kept until the paint after it ends); nothing
  // when the speaker already speaks (IsCharacterSpeaking).
  void ShowBackgroundText(const TBrindlemarObject& text, TGCharacter* speaker, int intParameter,
                          const TBrindlemarObject& handleParameter, const TPoint& position);
  // Shows the Texts row attached to the object (a data object): it replaces
  // the object's text (RemoveObjectText) and goes to the object's managed
  // object when one is found.
  void ShowObjectText(const TBrindlemarObject& text, const TBrindlemarObject& object, int intParameter,
                      const TBrindlemarObject& handleParameter, const TPoint& position);
  // Ends and deletes the first background text that shows the Texts row,
  // then ends the blocking text when it shows the row.
  void RemoveShownText(const TBrindlemarObject& text);
  // Deletes the first object text attached to the object; it goes without
  // its end notice ("textStopped"), as a replaced text.
  void RemoveObjectText(const TBrindlemarObject& object);
  // Deletes the blocking text; GameCurrentText cleared (notified).
  void EndCurrentText();
  // A blocking text exists, shows the Texts row and runs.
  bool IsBlockingTextOf(const TBrindlemarObject& text) const;
  // 7. of the update: the running background texts advance (ended ones
  // stay until the next paint); the running blocking text advances and goes
  // when it ended.
  virtual void UpdateTexts();
  // After a scene change: every object text whose object (an Objects row)
  // is in the new scene is given to that object.
  void ReattachObjectTexts();
  // Ends and deletes every background and object text, then the blocking
  // text.
  void DeleteAllTexts();
  // False while a blocking text runs or a dialog runs.
  bool IsInputFree() const;
  // Whether the running blocking text or a background text is spoken by
  // the character (a Characters row).
  bool IsCharacterSpeaking(const TBrindlemarObject& character) const;
  // Shows the dialog (a Dialogs row) with the current character's dialog
  // cursor (CharacterLink283) and links it in GameCurrentDialog (notified);
  // nothing while a dialog runs.
  void StartDialog(const TBrindlemarObject& dialog);
  // Clears the dialog display and GameCurrentDialog (notified); the active
  // command's cursor comes back.
  void EndDialog();
  const std::vector<THText*>& GetBackgroundTexts() const { return fBackgroundTexts; }
  const std::vector<THText*>& GetObjectTexts() const { return fObjectTexts; }

  // ---- Interface panels and the current character ----
  // One panel per interface of game field 662, in list order.
  void CreateInterfaces();
  // Every character rebuilds its list of interface panels.
  void RefreshCharacterInterfaces();
  // The shown panels become the current character's: panels it does not
  // list are hidden, its own are refreshed.
  void UpdateShownInterfaces();
  // The active command of the current character's first panel that has one
  // goes to the character (field 517), or to GameActiveCommand when the
  // character has it already.
  void SyncActiveCommand();
  // Lays out the shown panels (top, bottom, left, right, absolute, at the
  // mouse) and gives the scene the rest of the game area; with moving, the
  // panel (kind 5) follows the mouse. Nothing is laid out for a panel that
  // is not shown, while a menu is shown or GameInterfacesHidden is set.
  void ArrangeInterfaces(bool moving, THInterface* panel);
  // Makes the character current and shows its scene (or the given one);
  // in the shown scene only the panels are laid out and the view scrolls.
  void SetCurrentCharacter(const TBrindlemarObject& character, bool show, const TBrindlemarObject& scene);
  // Forgets the object under the cursor, the used item, the saved object
  // and the entered panels.
  void ResetInteraction();
  // Puts every walking character at the end of its path at once (no
  // stored interaction runs).
  void FinishAllWalks();

  // ---- Savegames (app/savegame.cpp) ----
  // number >= 0 saves bookmark number; -1 the menu scene's selected slot (a
  // new slot on an empty area). False when there is no slot or nothing was
  // written. The shown scene is not changed and none of its actions run.
  bool SaveGame(int number);
  // number >= 0 loads bookmark number; -1 the selected slot. The loading
  // flag is set meanwhile. False when there is no slot or it did not load.
  bool LoadGameByNumber(int number);
  // Opens the slot's file and loads it. The document is read into a scratch
  // container first, so a damaged savegame leaves the running game as it
  // is; then into the game data, and the running game is rebuilt
  // (RestoreAfterLoad). False when it did not load.
  bool LoadSavegame(TMSavegame& slot);
  // Prepares the game's rows for saving: title, scene and scroll position,
  // dialog, elapsed text times, running actions and animations, characters
  // and the script globals. False when the script globals could not be
  // walked (a game script's metamethod broke the walk): nothing may be
  // written then.
  bool PrepareSaveData();
  // Rebuilds every run-time object from the loaded rows, in a fixed order.
  void RestoreAfterLoad();
  // -1 the selected slot's file, -2 the file of the slot under the last
  // mouse position, -3 any savegame file, >= 0 the bookmark's file; other
  // numbers false.
  bool SavegameExists(int number);
  // -1 deletes the selected slot's file and, when that worked, the slot;
  // other numbers the bookmark file. True when a file was removed.
  bool DeleteSavegame(int number);

  // ---- Look-ups ----
  THScene& GetScene() { return fScene; }
  TGCharacter* GetCurrentCharacter() const { return fCurrentCharacter; }
  TGCharacter* GetScrollCharacter() const { return fScrollCharacter; }
  // The characters, owned by the game control.
  std::vector<TGCharacter*>& GetCharacters() { return fCharacters; }
  // The running dialog (empty when none).
  TBrindlemarObject GetDialog() const { return fDialog; }
  bool IsLoadingSavegame() const { return fLoadingSavegame; }
  // The character of the data object; null for an invalid handle or when
  // none matches.
  TGCharacter* FindCharacter(const TBrindlemarObject& object) const;
  // FindCharacter, else the current character.
  TGCharacter* FindCharacterOrCurrent(const TBrindlemarObject& object) const;
  // The scene's object for it, else the character, else what the first
  // shown interface panel finds; null when none.
  TManagedObject* FindManagedObject(const TBrindlemarObject& object);
  const std::vector<TKeyBinding>& GetKeyBindings() const { return fKeyBindings; }
  TConsole& GetConsole() { return fConsole; }

  // The script function called at the end of every update; empty for none.
  void SetMainLoopHandler(const wxString& name) { fMainLoopHandler = name; }

  // Hands the game data container over (shut-down deletes it after the
  // script state is closed); the destructor deletes it when it was kept.
  // From then on the control has no game data.
  virtual TBrindlemarGame* ReleaseGameData();

  const wxFileName& GetDataFileName() const { return fDataFileName; }
  // Where savegames go: the per-user game folder, else "Savegames" beside
  // the data file.
  const wxString& GetSavegameFolder() const { return fSavegameFolder; }
  void SetSavegameFolder(const wxString& folder) { fSavegameFolder = folder; }

protected:
  // ---- The steps of the update, in the order Update runs them ----
  // 2. Re-balances the step sounds of the shown scene's characters, at
  // most every 500 ms.
  virtual void UpdateStepSounds();
  // 3. The idle animations of the shown scene's characters.
  virtual void UpdateIdleAnimations();
  // 4. The active animations.
  virtual void StepAnimations();
  // 5. One walking step and the following logic of every character, unless
  // a menu is shown.
  virtual void StepCharacters();
  // 6. The cursor's active or inactive look.
  virtual void UpdateCursorLook();
  // 8. One step of every running action.
  virtual void StepActions();
  // 9. Unless the scene is changing: the finished actions go.
  virtual void RemoveActions();
  // 10. EdgeScroll (the master control's). 11. The scene's draw list and
  // marker fade.
  virtual void UpdateSceneDrawing();
  // 12. The sound system's update and fade step.
  virtual void UpdateSound();
  // 13. Textures for the pictures the preloader threads have finished.
  virtual void CreatePreloadedTextures();
  // 14. A trim of the sprite cache when its count of released pictures
  // changed.
  virtual void TrimSpriteCache();
  // 15. The script's main-loop handler.
  virtual void CallMainLoopHandler();

  void SetScrollCharacter(TGCharacter* character) { fScrollCharacter = character; }

private:
  bool IsInShownScene(const TGCharacter* character) const;
  // The scroll character's bounds; a rectangle narrower or lower than 1
  // becomes (position x, position y, 0, 0).
  TRect GetScrollCharacterBounds() const;

  TGCharacter* fScrollCharacter = nullptr;
  THScene fScene;
  TGCharacter* fCurrentCharacter = nullptr;
  std::vector<TGCharacter*> fCharacters;
  TGCharacter* fArrangedCharacter = nullptr;
  THText* fBlockingText = nullptr;
  std::vector<THText*> fBackgroundTexts;
  std::vector<THText*> fObjectTexts;
  TGDialog fDialog;
  TPoint fLastMouse{0, 0};
  std::unique_ptr<std::vector<TBrindlemarObject>> fEnteredInterfaces;
  std::vector<TKeyBinding> fKeyBindings;
  wxString fMainLoopHandler;
  TConsole fConsole;
  wxFileName fDataFileName;
  bool fLoadingSavegame = false;
  int fSpriteCacheCount = 0;

  TStopwatch fScrollStopwatch;
  TStopwatch fStepSoundStopwatch;

  wxString fGameIdentifier;
  wxString fSavegameFolder;
  bool fPerUser = false;
};

// The game control of the process; null while none exists.
TGameControl* GetGameControl();
