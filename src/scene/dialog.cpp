// The dialog display: set-up from the current character's dialog style, the
// line layout and scrolling, hover and paint, and the dialog action built
// for a chosen line.
//
// The dialog action is one Actions row owned by game field 481. A chosen
// part's own action (field 206, else 655) is copied there, replacing the
// row before; a part without one empties the row and fills it again. The
// spoken line, the reply and the continuation (the next dialog, the same
// dialog, the dialog above or the end) are parts added to that row.
#include "scene/dialog.h"

#include "app/game_control.h"
#include "data/brindlemar.h"
#include "data/field_ids.h"
#include "data/link.h"
#include "data/table_ids.h"
#include "data/tt_condition.h"
#include "data/tt_text.h"
#include "data/value_substitution.h"
#include "data/value_type.h"
#include "game/action_part_table.h"
#include "game/character.h"
#include "game/running_actions.h"
#include "graphics/font_manager.h"
#include "graphics/picture_io.h"

#include <wx/log.h>

namespace
{

// The marker of a pause tag; a dialog line shows the text before it.
const wxString PAUSE_TAG = "<p";

// One of the dialog's parts is available (field 317). Conditions are not
// looked at: a part hidden by its condition still counts.
bool HasAvailablePart(const TBrindlemarObject& dialog)
{
  if (dialog.IsInvalid() || dialog.GetTableId() != eDialogs)
    return false;
  TBrindlemarObjectList parts;
  dialog.GetSortedLinkList(DialogPartList, parts);
  for (const TBrindlemarObject& part : parts)
    if (part.GetBool(DialogPartAvailable))
      return true;
  return false;
}

// A part whose next dialog (field 289) names a row that does not exist
// goes on as if it named none; the warning tells the game's author why.
void WarnOfMissingNextDialog(const TBrindlemarObject& part, const TBrindlemarObject& next)
{
  const void* value = part.GetValue(DialogPartNextDialog, eValueLink);
  if (value == nullptr || !next.IsInvalid())
    return;
  const TLink& link = *static_cast<const TLink*>(value);
  if (link.IsAny() || !link.HasTarget())
    return;
  wxLogWarning("Dialog part '%s' (id: %d) leads to the dialog with id %d, which does not exist.",
               part.GetNamePath(2), part.GetObjectId(), link.GetTarget().objectId);
}

// A new part of the action with the command and link A.
TBrindlemarObject AddPart(TBrindlemar& game, TBrindlemarObject& action, int command,
                          const TBrindlemarObject& linkA)
{
  TBrindlemarObject part;
  game.CreateObject(part, eActionParts, action, ActionPartList);
  part.SetInt(ActionPartCommand, command, eSetIfChangedQuietly);
  if (!linkA.IsInvalid())
    part.SetLink(ActionPartLinkA, linkA, false);
  return part;
}

// A spoken line at the front of the action: the text said by the speaker.
void AddSpokenLine(TBrindlemar& game, TBrindlemarObject& action, const TBrindlemarObject& text,
                   const TBrindlemarObject& speaker)
{
  TBrindlemarObject part = AddPart(game, action, eCmdDisplayText, text);
  if (!speaker.IsInvalid())
    part.SetLink(ActionPartLinkB, speaker, false);
  part.Move(eMoveToFirst);
}

// START_DIALOG of the dialog at the end of the action.
void AddStartDialog(TBrindlemar& game, TBrindlemarObject& action, const TBrindlemarObject& dialog)
{
  AddPart(game, action, eCmdStartDialog, dialog).Move(eMoveToLast);
}

std::unique_ptr<TPictureIO> MakePicture(const TBrindlemarObject& character, int fieldId)
{
  auto picture = std::make_unique<TPictureIO>();
  if (!character.IsInvalid())
    picture->Assign(character.GetSprite(fieldId));
  return picture;
}

} // namespace

TGDialog::TGDialog()
  : fUpArrowHoverPicture(std::make_unique<TPictureIO>())
  , fUpArrowPicture(std::make_unique<TPictureIO>())
  , fDownArrowHoverPicture(std::make_unique<TPictureIO>())
  , fDownArrowPicture(std::make_unique<TPictureIO>())
  , fBackgroundPicture(std::make_unique<TPictureIO>())
{
}

TGDialog::~TGDialog() = default;

// ---- Set-up ----

void TGDialog::Clear()
{
  Assign(nullptr);
  fLineUnderCursor = -1;
  fScrollOffset = 0;
  fLineTexts.clear();
  fLineRects.clear();
  fParts.clear();
}

void TGDialog::Setup(const TBrindlemarObject& dialog)
{
  Clear();
  if (dialog.IsInvalid())
    return;
  Assign(&dialog);

  TGameControl* control = GetGameControl();
  TGCharacter* current = control != nullptr ? control->GetCurrentCharacter() : nullptr;
  fCharacter = current != nullptr ? TBrindlemarObject(*current) : TBrindlemarObject();
  fActiveFont = fCharacter.GetLink(CharacterDialogFont);
  fInactiveFont = fCharacter.GetLink(CharacterDialogInactiveFont);
  fArea = fCharacter.GetRect(CharacterDialogArea);
  fUpArrowHoverPicture = MakePicture(fCharacter, CharacterDialogUpArrowHover);
  fUpArrowPicture = MakePicture(fCharacter, CharacterDialogUpArrow);
  fDownArrowHoverPicture = MakePicture(fCharacter, CharacterDialogDownArrowHover);
  fDownArrowPicture = MakePicture(fCharacter, CharacterDialogDownArrow);
  fBackgroundPicture = MakePicture(fCharacter, CharacterDialogBackground);
  fLineSpacing = fCharacter.GetInt(CharacterDialogLineSpacing);
  for (TPictureIO* arrow : GetArrowPictures())
    arrow->EnsureLoaded(LOAD_MODE_TEXTURE);

  if (fArea.y == -1 || fArea.height <= 1)
  {
    fArea = TRect{};
    if (control != nullptr)
      control->GetGameSize(fArea.width, fArea.height);
  }

  TFontManager* fonts = control != nullptr ? control->GetFontManager() : nullptr;
  if (fonts != nullptr)
    fonts->SelectFont(fInactiveFont);

  TBrindlemarObjectList parts;
  GetSortedLinkList(DialogPartList, parts);
  for (const TBrindlemarObject& part : parts)
  {
    if (!part.GetBool(DialogPartAvailable))
      continue;
    const TBrindlemarObject condition = part.GetLink(DialogPartCondition);
    if (!condition.IsInvalid() &&
        part.GetBool(DialogPartNegateCondition) == TTCondition(condition).Evaluate())
      continue;
    wxString text = TTText(part.GetLink(DialogPartText)).GetText();
    if (GetContainer() != nullptr)
      SubstituteTextValues(text, *GetContainer());
    const size_t pause = text.find(PAUSE_TAG);
    if (pause != wxString::npos)
      text.Truncate(pause);
    wxArrayString lines;
    lines.Add(text);
    if (fonts != nullptr)
      fonts->WrapLines(lines, fArea.width);
    fLineTexts.push_back(wxJoin(lines, '\n', '\0'));
    fLineRects.push_back(TRect{});
    fParts.push_back(part);
  }

  int y = fArea.y;
  for (size_t i = 0; i < fLineTexts.size(); ++i)
  {
    const TTextSize size = fonts != nullptr ? fonts->GetTextSize(fLineTexts[i]) : TTextSize{};
    fLineRects[i] = TRect{fArea.x, y, size.width, size.height};
    y += size.height + fLineSpacing;
  }

  TRect source, screen;
  for (TPictureIO* arrow : GetArrowPictures())
    arrow->ComputeDrawRects(source, screen);
  UpdateArrows();
}

void TGDialog::UpdateArrows()
{
  fUpArrowShown = fScrollOffset > 0;
  fDownArrowShown = false;
  if (!fLineRects.empty())
  {
    const TRect& last = fLineRects.back();
    fDownArrowShown = last.y + last.height - 1 > fArea.y + fArea.height - 1;
  }
}

bool TGDialog::IsLineVisible(size_t line) const
{
  if (line >= fLineRects.size())
    return false;
  const TRect& rect = fLineRects[line];
  return rect.y >= fArea.y && rect.y + rect.height - 1 <= fArea.y + fArea.height - 1;
}

// ---- Hover and paint ----

namespace
{

bool Contains(const TRect& rect, const TPoint& point)
{
  return rect.x <= point.x && point.x < rect.x + rect.width && rect.y <= point.y &&
         point.y < rect.y + rect.height;
}

} // namespace

void TGDialog::UpdateHover(const TPoint& point)
{
  fLineUnderCursor = -1;
  fUpArrowHovered = fUpArrowShown && Contains(fUpArrowHoverPicture->GetDrawRect(), point);
  fDownArrowHovered = fDownArrowShown && Contains(fDownArrowHoverPicture->GetDrawRect(), point);
  if (!Contains(fArea, point))
    return;
  for (size_t i = 0; i < fLineRects.size(); ++i)
  {
    if (IsLineVisible(i) && Contains(fLineRects[i], point))
    {
      fLineUnderCursor = static_cast<int>(i);
      return;
    }
  }
}

void TGDialog::Paint()
{
  fBackgroundPicture->Draw(1.0f, -1);
  TGameControl* control = GetGameControl();
  TFontManager* fonts = control != nullptr ? control->GetFontManager() : nullptr;
  if (fonts != nullptr)
  {
    const bool arrowHovered = fUpArrowHovered || fDownArrowHovered;
    for (size_t i = 0; i < fLineTexts.size(); ++i)
    {
      if (!IsLineVisible(i))
        continue;
      const bool active = static_cast<int>(i) == fLineUnderCursor && !arrowHovered;
      fonts->SelectFont(active ? fActiveFont : fInactiveFont);
      fonts->DrawText(fLineTexts[i], 0, TPoint{fLineRects[i].x, fLineRects[i].y}, 1.0f);
    }
  }
  if (fUpArrowShown)
    (fUpArrowHovered ? fUpArrowHoverPicture : fUpArrowPicture)->Draw(1.0f, -1);
  if (fDownArrowShown)
    (fDownArrowHovered ? fDownArrowHoverPicture : fDownArrowPicture)->Draw(1.0f, -1);
}

// ---- Scrolling and choosing ----

void TGDialog::ShiftLines(int dy)
{
  for (TRect& rect : fLineRects)
    rect.y += dy;
}

void TGDialog::ChoosePart()
{
  const int lineCount = static_cast<int>(fLineRects.size());
  if (fUpArrowHovered)
  {
    if (lineCount == 0 || fScrollOffset < 1)
      return;
    if (fScrollOffset < lineCount)
    {
      ShiftLines(fLineRects[fScrollOffset - 1].height + fLineSpacing);
      --fScrollOffset;
      UpdateArrows();
    }
    return;
  }
  if (fDownArrowHovered)
  {
    if (lineCount == 0)
      return;
    if (fScrollOffset < lineCount)
    {
      ShiftLines(-(fLineRects[fScrollOffset].height + fLineSpacing));
      ++fScrollOffset;
      UpdateArrows();
    }
    return;
  }
  if (fLineUnderCursor < 0 || fLineUnderCursor >= static_cast<int>(fParts.size()))
    return;
  const TBrindlemarObject part = fParts[fLineUnderCursor];
  RunPart(part);
  Clear();
}

void TGDialog::FindOwnerCharacter(TBrindlemarObject& owner) const
{
  owner = TBrindlemarObject();
  TBrindlemarObject current = GetParent();
  for (int depth = 0; depth < MAX_PARENT_DEPTH && !current.IsInvalid(); ++depth)
  {
    if (current.GetTableId() == eCharacters)
    {
      owner = current;
      return;
    }
    current = current.GetParent();
  }
}

void TGDialog::RunPart(const TBrindlemarObject& chosen)
{
  TBrindlemar* game = GetContainer();
  if (game == nullptr)
    return;
  TBrindlemarObject part = chosen;
  TBrindlemarObject owner;
  FindOwnerCharacter(owner);
  if (part.GetBool(DialogPartOnce))
    part.SetBool(DialogPartAvailable, false, eSetIfChangedQuietly);

  // The dialog action row: a copy of the part's own action, or the row of
  // field 481 emptied, or a new row there.
  TBrindlemarObject gameObject = game->GetGameObject();
  TBrindlemarObject action;
  const TBrindlemarObject ownAction = part.GetLink(DialogPartAction);
  const TBrindlemarObject secondAction = part.GetLink(DialogPartSecondAction);
  const TBrindlemarObject previous = gameObject.GetLink(GameDialogAction);
  const TBrindlemarObject source = !ownAction.IsInvalid() ? ownAction : secondAction;
  if (!source.IsInvalid())
  {
    // The row before goes first: a row created under a link that still
    // owns a row would lose the link when the old row is deleted.
    if (!previous.IsInvalid())
      gameObject.RemoveLink(GameDialogAction, previous.GetId(), false);
    game->CopyObject(action, source, gameObject, GameDialogAction);
  }
  else if (!previous.IsInvalid())
  {
    action = previous;
    TBrindlemarObjectList parts;
    action.GetSortedLinkList(ActionPartList, parts);
    for (const TBrindlemarObject& old : parts)
      action.RemoveLink(ActionPartList, old.GetId(), false);
  }
  else
  {
    game->CreateObject(action, eActions, gameObject, GameDialogAction);
  }
  if (action.IsInvalid())
    return;

  TBrindlemarObjectList actionParts;
  action.GetSortedLinkList(ActionPartList, actionParts);
  bool hasStartDialog = false;
  for (const TBrindlemarObject& actionPart : actionParts)
    if (actionPart.GetInt(ActionPartCommand) == eCmdStartDialog)
      hasStartDialog = true;

  // An action that begins with the chosen part itself runs as it is.
  const bool runsUnchanged = !actionParts.empty() && actionParts[0].GetLink(ActionPartLinkA) == part;
  if (!runsUnchanged)
  {
    const TBrindlemarObject reply = part.GetLink(DialogPartReplyText);
    if (!reply.IsInvalid())
      AddSpokenLine(*game, action, reply, owner);
    const TBrindlemarObject line =
        part.GetLink(part.GetBool(DialogPartUseAlternativeText) ? DialogPartAlternativeText : DialogPartText);
    if (!line.IsInvalid())
      AddSpokenLine(*game, action, line, fCharacter);

    const TBrindlemarObject shown(static_cast<const TBrindlemarObject&>(*this));
    const TBrindlemarObject next = part.GetLink(DialogPartNextDialog);
    WarnOfMissingNextDialog(part, next);
    if (HasAvailablePart(next))
    {
      AddStartDialog(*game, action, next);
    }
    else
    {
      bool continued = false;
      const int afterChoice = part.GetInt(DialogPartAfterChoice);
      if (afterChoice == 0 && HasAvailablePart(shown))
      {
        AddStartDialog(*game, action, shown);
        continued = true;
      }
      if (!continued && (afterChoice == 0 || afterChoice == 1))
      {
        const TBrindlemarObject above = shown.GetParent().GetParent();
        if (HasAvailablePart(above))
        {
          AddStartDialog(*game, action, above);
          continued = true;
        }
      }
      if (!continued && !hasStartDialog)
        AddPart(*game, action, eCmdEndDialog, shown).Move(eMoveToLast);
    }
  }
  StartAction(action);
}
