// The game control's displayed texts and its dialog display: the blocking
// speech text (only one; GameCurrentText links its row while it runs and
// the cursor is hidden meanwhile), the background texts of characters and
// the texts attached to objects, each a THText on a new ActiveTexts row;
// and starting and ending the dialog with its cursor.
//
// A character speaks one text at a time: a background text for a character
// that already speaks is refused, and a new speech text of a character ends
// its background text. An object shows one text: a new one replaces the old
// one without the old one's end notice.
#include "app/game_control.h"

#include "app/cursor_control.h"
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/character.h"
#include "scene/managed_object.h"
#include "scene/text.h"

#include <algorithm>

namespace
{

// The ActiveTexts row for the Texts row; empty when the game data has no
// such table.
TBrindlemarObject NewActiveTextRow(TBrindlemarGame* data, const TBrindlemarObject& text)
{
  TBrindlemarObject row;
  if (data != nullptr)
    data->CreateSaveGameObject(row, eActiveTexts, text);
  return row;
}

bool IsSpokenBy(const THText* text, const TBrindlemarObject& character)
{
  const TGCharacter* speaker = text->GetCharacter();
  return speaker != nullptr && *static_cast<const TBrindlemarObject*>(speaker) == character;
}

// Ends the text (its "textStopped" notice, the speech, the talk animation)
// and deletes it.
void EndAndDelete(THText* text)
{
  text->Stop();
  delete text;
}

} // namespace

// ---- Showing texts ----

void TGameControl::ShowSpeechText(const TBrindlemarObject& text, TGCharacter* speaker, int intParameter,
                                  const TBrindlemarObject& handleParameter, const TPoint& position)
{
  if (speaker != nullptr)
  {
    auto spoken = std::find_if(fBackgroundTexts.begin(), fBackgroundTexts.end(),
                               [&](const THText* shown) { return IsSpokenBy(shown, *speaker); });
    if (spoken != fBackgroundTexts.end())
    {
      THText* ended = *spoken;
      fBackgroundTexts.erase(spoken);
      EndAndDelete(ended);
    }
  }
  EndCurrentText();

  const TBrindlemarObject row = NewActiveTextRow(fGameData, text);
  fBlockingText = new THText(row, text, speaker, TBrindlemarObject(), intParameter, handleParameter, position,
                             false, true);
  if (fBlockingText->IsRunning())
  {
    TBrindlemarObject game = fGameData->GetGameObject();
    game.SetLinkIfChanged(GameCurrentText, *fBlockingText);
    return;
  }
  // An empty text, or one without a row: nothing to wait for.
  delete fBlockingText;
  fBlockingText = nullptr;
}

void TGameControl::ShowBackgroundText(const TBrindlemarObject& text, TGCharacter* speaker, int intParameter,
                                      const TBrindlemarObject& handleParameter, const TPoint& position)
{
  if (speaker != nullptr && IsCharacterSpeaking(*speaker))
    return;
  const TBrindlemarObject row = NewActiveTextRow(fGameData, text);
  // Kept even when it does not run: the next paint removes it.
  fBackgroundTexts.push_back(new THText(row, text, speaker, TBrindlemarObject(), intParameter,
                                        handleParameter, position, true, true));
}

void TGameControl::ShowObjectText(const TBrindlemarObject& text, const TBrindlemarObject& object,
                                  int intParameter, const TBrindlemarObject& handleParameter,
                                  const TPoint& position)
{
  RemoveObjectText(object);
  const TBrindlemarObject row = NewActiveTextRow(fGameData, text);
  auto* shown = new THText(row, text, nullptr, object, intParameter, handleParameter, position, true, false);
  fObjectTexts.push_back(shown);
  if (TManagedObject* managed = FindManagedObject(object); managed != nullptr)
    managed->SetCurrentText(shown);
}

// ---- Ending texts ----

void TGameControl::RemoveShownText(const TBrindlemarObject& text)
{
  auto shown =
      std::find_if(fBackgroundTexts.begin(), fBackgroundTexts.end(),
                   [&](const THText* background)
                   { return static_cast<const TBrindlemarObject&>(background->GetTextObject()) == text; });
  if (shown != fBackgroundTexts.end())
  {
    THText* ended = *shown;
    fBackgroundTexts.erase(shown);
    EndAndDelete(ended);
  }
  if (fBlockingText != nullptr &&
      static_cast<const TBrindlemarObject&>(fBlockingText->GetTextObject()) == text)
    EndCurrentText();
}

void TGameControl::RemoveObjectText(const TBrindlemarObject& object)
{
  auto attached =
      std::find_if(fObjectTexts.begin(), fObjectTexts.end(),
                   [&](const THText* shown) { return shown->GetLink(ActiveTextOwner) == object; });
  if (attached == fObjectTexts.end())
    return;
  THText* replaced = *attached;
  fObjectTexts.erase(attached);
  // Deleting a text ends it; a replaced text has no end to report, so it
  // stops running silently first and "textStopped" is not called for it.
  replaced->SetBool(ActiveTextRunning, false, eSetIfChangedQuietly);
  delete replaced;
}

void TGameControl::EndCurrentText()
{
  if (fBlockingText == nullptr)
    return;
  THText* ended = fBlockingText;
  fBlockingText = nullptr;
  // The link is cleared while the text's row still exists: deleting the row
  // first empties the link quietly, the change would go unnoticed and the
  // cursor would stay hidden.
  if (fGameData != nullptr)
  {
    TBrindlemarObject game = fGameData->GetGameObject();
    game.SetLinkIfChanged(GameCurrentText, TBrindlemarObject());
  }
  delete ended;
}

void TGameControl::DeleteAllTexts()
{
  std::vector<THText*> texts;
  texts.swap(fBackgroundTexts);
  for (THText* text : texts)
    EndAndDelete(text);
  texts.clear();
  texts.swap(fObjectTexts);
  for (THText* text : texts)
    EndAndDelete(text);
  EndCurrentText();
}

// ---- Per frame and after a scene change ----

void TGameControl::UpdateTexts()
{
  for (THText* text : fBackgroundTexts)
    if (text->IsRunning())
      text->Update();
  if (fBlockingText != nullptr && fBlockingText->IsRunning())
  {
    fBlockingText->Update();
    if (!fBlockingText->IsRunning())
      EndCurrentText();
  }
}

void TGameControl::ReattachObjectTexts()
{
  // Every object text whose object is in the new scene shows there again,
  // not only the first one: the others would run on unseen.
  for (THText* text : fObjectTexts)
  {
    const TBrindlemarObject owner = text->GetLink(ActiveTextOwner);
    if (owner.IsInvalid() || owner.GetTableId() != eObjects)
      continue;
    if (TManagedObject* object = fScene.FindObject(owner); object != nullptr)
      object->SetCurrentText(text);
  }
}

// ---- Questions ----

bool TGameControl::IsBlockingTextOf(const TBrindlemarObject& text) const
{
  return fBlockingText != nullptr &&
         static_cast<const TBrindlemarObject&>(fBlockingText->GetTextObject()) == text &&
         fBlockingText->IsRunning();
}

bool TGameControl::IsInputFree() const
{
  const bool textRuns = fBlockingText != nullptr && fBlockingText->IsRunning();
  return !textRuns && fDialog.IsInvalid();
}

bool TGameControl::IsCharacterSpeaking(const TBrindlemarObject& character) const
{
  if (fBlockingText != nullptr && fBlockingText->IsRunning() && IsSpokenBy(fBlockingText, character))
    return true;
  return std::any_of(fBackgroundTexts.begin(), fBackgroundTexts.end(),
                     [&](const THText* text) { return IsSpokenBy(text, character); });
}

// ---- The dialog ----

void TGameControl::StartDialog(const TBrindlemarObject& dialog)
{
  if (!fDialog.IsInvalid() || dialog.IsInvalid() || fGameData == nullptr)
    return;
  TCursorControl* cursor = GetCursorControl();
  if (cursor != nullptr && fCurrentCharacter != nullptr)
    cursor->SelectCursorKeepState(fCurrentCharacter->GetLink(CharacterLink283).GetObjectId(), true);
  TBrindlemarObject game = fGameData->GetGameObject();
  game.SetLinkIfChanged(GameCurrentDialog, dialog);
  fDialog.Setup(dialog);
}

void TGameControl::EndDialog()
{
  fDialog.Clear();
  if (fGameData == nullptr)
    return;
  TBrindlemarObject game = fGameData->GetGameObject();
  game.SetLinkIfChanged(GameCurrentDialog, TBrindlemarObject());
  const TBrindlemarObject command = game.GetLink(GameActiveCommand);
  if (!command.IsInvalid() && GetCursorControl() != nullptr)
    GetCursorControl()->SelectCursor(false, command.GetObjectId(), false);
}
