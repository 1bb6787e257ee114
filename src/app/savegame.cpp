// Saving and loading the running game: the game control's savegame
// operations. A savegame holds only rows and fields of the game data (the
// savegame fields and the rows of ActiveTexts, ActiveActions,
// ActiveAnimations and ScriptVariables); before a save the run-time objects
// write their state into their rows, after a load they are rebuilt from the
// rows in a fixed order (RestoreAfterLoad).
//
// Two rules keep the running game safe:
// - a savegame is read into a scratch game data container before it is read
//   into the live one, so a savegame whose document does not load leaves
//   the running game untouched;
// - the scene written into the game object for the savegame is written
//   quietly: a notifying write would make the game control's listener show
//   the scene again, with its leave and enter actions.
#include "app/game_control.h"

#include "app/m_savegame.h"
#include "app/savegame_files.h"
#include "app/script_variables.h"
#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "files/container_registry.h"
#include "files/temp_files.h"
#include "files/xml_writer.h"
#include "game/active_animations.h"
#include "game/character.h"
#include "game/running_actions.h"
#include "graphics/graphics_interface.h"
#include "scene/interface.h"
#include "scene/text.h"

#include <wx/log.h>

#include <memory>

namespace
{

const wxString kSaveDataName = "bmt_savedata.xml";
const wxString kSaveDataEntry = "bmt_savedata.xml#g#-01#00000#";

// Sets a flag for the lifetime of the scope and restores its value after.
class TFlagScope
{
public:
  TFlagScope(bool& flag, bool value)
    : fFlag(flag)
    , fPrevious(flag)
  {
    fFlag = value;
  }
  ~TFlagScope() { fFlag = fPrevious; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& fFlag;
  bool fPrevious;
};

} // namespace

bool TGameControl::SaveGame(int number)
{
  std::unique_ptr<TMSavegame> bookmark;
  TMSavegame* slot = nullptr;
  // A slot made for this save on an empty area goes again when the save
  // fails, so the menu shows no savegame that was never written.
  TMSavegame* createdSlot = nullptr;
  if (number >= 0)
  {
    bookmark = std::make_unique<TMSavegame>(true, number, 0, 0);
    slot = bookmark.get();
  }
  else if (number == -1)
  {
    slot = fScene.GetSelectedSavegame(false);
    if (slot == nullptr)
      slot = createdSlot = fScene.GetSelectedSavegame(true);
  }
  if (slot == nullptr || fGameData == nullptr)
  {
    fScene.ForgetSavegame(createdSlot);
    return false;
  }

  bool saved = PrepareSaveData();
  if (!saved)
  {
    // A game script broke the walk over its globals: nothing is written,
    // an old savegame in the slot stays.
    wxLogWarning("SaveGame: Saving the script variables failed");
  }
  else
  {
    // The thumbnail is made on a worker thread while the document is
    // written.
    TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
    slot->PrepareThumbnail(renderer != nullptr ? renderer->GetScreenPicture() : nullptr);
    TXMLStringWriter writer;
    writer.SetFileName(wxFileName(kSaveDataName));
    saved = fGameData->WriteSaveGame(writer) && slot->WriteFile(writer);
    DeleteTempFiles();
  }
  // The rows made for the script globals belong to the savegame only.
  fGameData->ClearSaveGameTable(eScriptVariables);
  bookmark.reset();
  if (!saved)
    fScene.ForgetSavegame(createdSlot);
  GetGameData()->GetGameObject().SetLink(GameCurrentScene, fScene, false);
  return saved;
}

bool TGameControl::PrepareSaveData()
{
  TBrindlemarObject game = fGameData->GetGameObject();
  if (fCurrentCharacter != nullptr)
    game.SetString(GameSavegameTitle, BuildSavegameTitle(fCurrentCharacter->GetLink(CharacterCurrentScene)),
                   eSetIfChanged);

  TBrindlemarObject playable;
  TPoint scroll;
  fScene.GetSceneAndScrollPosition(playable, scroll);
  game.SetLink(GameCurrentScene, fScene, false);
  game.SetPoint(GameScrollPosition, scroll, eSetIfChangedQuietly);
  game.SetLink(GameCurrentDialog, fDialog, true);

  if (fBlockingText != nullptr)
    fBlockingText->StoreElapsedTime();
  for (THText* text : fBackgroundTexts)
    text->StoreElapsedTime();
  for (THText* text : fObjectTexts)
    text->StoreElapsedTime();

  PrepareRunningActionsForSave();
  PrepareRunningAnimationsForSave();
  for (TGCharacter* character : fCharacters)
    character->StoreState();
  return SaveLuaGlobals(*fGameData);
}

bool TGameControl::LoadGameByNumber(int number)
{
  TFlagScope loading(fLoadingSavegame, true);
  if (number >= 0)
  {
    TMSavegame bookmark(true, number, 0, 0);
    return LoadSavegame(bookmark);
  }
  if (number != -1)
    return false;
  TMSavegame* slot = fScene.GetSelectedSavegame(false);
  return slot != nullptr && LoadSavegame(*slot);
}

bool TGameControl::LoadSavegame(TMSavegame& slot)
{
  if (fGameData == nullptr || !OpenSaveGameContainer(slot.GetFileName(), GetSavegamePassword()))
    return false;
  const wxFileName entry(kSaveDataEntry);
  {
    // The live load empties the savegame tables before it reads: only a
    // document that reads whole may reach it.
    TBrindlemarGame scratch;
    if (!scratch.LoadSaveGameData(entry, GetSavegamePassword()))
      return false;
  }
  if (!fGameData->LoadSaveGameData(entry, GetSavegamePassword()))
    return false;
  RestoreAfterLoad();
  return true;
}

void TGameControl::RestoreAfterLoad()
{
  TBrindlemarObject game = fGameData->GetGameObject();
  // 1. to 4.
  GetMenuStopwatch().Restart();
  fScrollSpeed = float(game.GetInt(GameScrollSpeed)) / 1000.0f;
  // Ending the texts of the game before the load clears the current-text
  // link, which now belongs to the loaded game: it is set back.
  const TBrindlemarObject currentText = game.GetLink(GameCurrentText);
  DeleteAllTexts();
  game.SetLinkIfChanged(GameCurrentText, currentText);
  fCurrentCharacter = FindCharacterOrCurrent(game.GetLink(GameCurrentCharacter));
  const TBrindlemarObject scene = game.GetLink(GameCurrentScene);
  // 5. and 6.
  fDialog.Setup(game.GetLink(GameCurrentDialog));
  if (fCurrentCharacter != nullptr)
    fCurrentCharacter->SetBool(CharacterScaling, true, eSetIfChangedQuietly);

  // 7. The displayed texts from their rows.
  TBrindlemarObjectList rows;
  fGameData->GetObjects(eActiveTexts, rows, false);
  for (const TBrindlemarObject& row : rows)
  {
    const TBrindlemarObject definition = row.GetLink(ActiveTextDefinition);
    if (definition.IsInvalid() || definition.GetTableId() != eTexts)
      continue;
    THText* text = new THText(row);
    text->RestoreAfterLoad();
    // Field 684 links the speaker of a spoken text as well as the owner
    // object of an object text: a character there is a speaker, and its
    // text is the blocking or a background text like one without an owner.
    const TBrindlemarObject owner = row.GetLink(ActiveTextOwner);
    if (owner.IsInvalid() || owner.GetTableId() == eCharacters)
    {
      if (row == currentText)
        SetBlockingText(text);
      else
        fBackgroundTexts.push_back(text);
      continue;
    }
    fObjectTexts.push_back(text);
    if (TManagedObject* object = FindManagedObject(owner); object != nullptr)
      object->SetCurrentText(text);
  }

  // 8. to 14.
  for (TPaintControl* panel : GetInterfaces())
    static_cast<THInterface*>(panel)->DeleteItems();
  fScene.DeleteKeptObjects();
  LoadRunningActions();
  LoadRunningAnimations();
  for (TGCharacter* character : fCharacters)
    character->RestoreState();
  for (TPaintControl* panel : GetInterfaces())
    static_cast<THInterface*>(panel)->Reset();
  GetCursorTarget().RestoreSavedObject();
  UpdateShownInterfaces();

  // 15. to 19.
  RestoreLuaGlobals(*fGameData);
  fArrangedCharacter = nullptr;
  fScene.SetPendingScrollPosition(game.GetPoint(GameScrollPosition));
  fScene.ShowScene(scene, false);
  fScene.SetScrollable(game.GetBool(GameScrollToTarget) ? false : fScene.GetBool(SceneScrollable));
  SetScrollCharacter(FindCharacterOrCurrent(game.GetLink(GameScrollCharacter)));

  // 20. The language again: both writes notify, the second sets it.
  const TBrindlemarObject language = game.GetLink(GameCurrentLanguage);
  game.ClearLink(GameCurrentLanguage, true);
  game.SetLinkIfChanged(GameCurrentLanguage, language);

  // 21. and 22.
  if (game.GetBool(GameScreenShaking))
    StartShake(game.GetInt(GameShakeStrength), game.GetInt(GameShakeSpeed));
  else
    StopShake();
  RepeatMouseMove();
}

bool TGameControl::SavegameExists(int number)
{
  if (number >= 0)
    return TMSavegame(true, number, 0, 0).Exists();
  switch (number)
  {
  case -1:
  {
    const TMSavegame* slot = fScene.GetSelectedSavegame(false);
    return slot != nullptr && slot->Exists();
  }
  case -2:
  {
    const TMSavegame* slot = fScene.FindSavegameAt(GetLastMousePosition());
    return slot != nullptr && slot->Exists();
  }
  case -3:
    return AnySavegameExists();
  default:
    return false;
  }
}

bool TGameControl::DeleteSavegame(int number)
{
  if (number != -1)
    return TMSavegame(true, number, 0, 0).Delete();
  TMSavegame* slot = fScene.GetSelectedSavegame(false);
  if (slot == nullptr || !slot->Delete())
    return false;
  fScene.DeleteSelectedSavegame();
  return true;
}
