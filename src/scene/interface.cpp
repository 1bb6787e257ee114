// Interface panels: set-up by button kind, refresh by conditions, the item
// window, the active command, fades, hit tests, painting and the reactions
// to the panel's fields.
//
// The panel counts its visible item slots at every refresh; the item window
// starts at the scroll position (609), and the visible slots, in creation
// order, show the items from there on. A slot hidden by its condition takes
// no item, so the items shift to the next visible slot; painting, the
// object under the cursor and FindSlotOfItem all count the same way.
#include "scene/interface.h"

#include "app/game_control.h"
#include "data/brindlemar.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/tt_button.h"
#include "data/tt_condition.h"
#include "game/active_animations.h"
#include "game/character.h"
#include "graphics/font_manager.h"
#include "scene/cursor_target.h"

#include <algorithm>

namespace
{

// Button kinds (Buttons field 297).
enum TButtonKind
{
  BUTTON_ITEM_SLOT = 0,
  BUTTON_SCROLL_BACK = 1,
  BUTTON_SCROLL_FORWARD = 2,
  BUTTON_COMMAND = 3,
  BUTTON_ACTION_AREA = 4,
  BUTTON_COMMAND_COMBINED = 6,
};

// The panel's opaque white: the background is drawn untinted.
constexpr int UNTINTED = static_cast<int>(0xFFFFFFFFu);

// Null without a game control; callers then skip telling the cursor target to forget items.
TCursorTarget* GameCursorTarget()
{
  TGameControl* control = GetGameControl();
  return control != nullptr ? &control->GetCursorTarget() : nullptr;
}

} // namespace

TGInterface::TGInterface(const TBrindlemarObject& row)
  : TTInterface(row)
{
  // Buttons, the active command and a first refresh all come from SetupButtons, so a constructed
  // panel already shows its buttons by their conditions.
  SetupButtons();
}

TGInterface::~TGInterface()
{
  // The non-owning lists and pointers are emptied before the owning vectors, so none of them
  // points at a button or item already destroyed.
  fAllButtons.clear();
  fItemSlotList.clear();
  fActiveCommand = nullptr;
  fScrollBack = nullptr;
  fScrollForward = nullptr;
  fScrollButtons.clear();
  fActionAreas.clear();
  fCommands.clear();
  fItemSlots.clear();
  fItems.clear();
}

// ---- Set-up and refresh ----

void TGInterface::SetupButtons()
{
  // No buttons exist yet, so a shown panel only takes its background size here; the full refresh
  // follows at the end.
  UpdateShown();
  // This only writes the link; marking the matching command button waits for SetActiveCommand
  // below, once the buttons exist.
  InitActiveCommand();
  fBackground.Assign(GetSprite(InterfaceBackground));
  // Sizes and bounds start at zero; Refresh later sets them from the background picture.
  SetViewSize(0, 0);
  SetContentSize(0, 0);
  fBounds = {};
  SetPolygon();

  TBrindlemarObjectList buttons;
  GetSortedLinkList(InterfaceButtons, buttons);
  for (const TBrindlemarObject& row : buttons)
  {
    if (row.IsInvalid())
      continue;
    THButton* button = nullptr;
    switch (row.GetInt(ButtonType))
    {
    case BUTTON_ITEM_SLOT:
      // A slot goes into the owning vector and into fItemSlotList, whose order is the slot order
      // used when counting items.
      fItemSlots.push_back(std::make_unique<TGPlaceHolder>(row, this));
      fItemSlotList.push_back(fItemSlots.back().get());
      button = fItemSlots.back().get();
      break;
    case BUTTON_SCROLL_BACK:
    case BUTTON_SCROLL_FORWARD:
    {
      const bool backwards = row.GetInt(ButtonType) == BUTTON_SCROLL_BACK;
      fScrollButtons.push_back(std::make_unique<TGScrollButton>(row, this, backwards));
      (backwards ? fScrollBack : fScrollForward) = fScrollButtons.back().get();
      button = fScrollButtons.back().get();
      break;
    }
    case BUTTON_COMMAND:
    case BUTTON_COMMAND_COMBINED:
      fCommands.push_back(std::make_unique<TGCommand>(row, this));
      button = fCommands.back().get();
      break;
    case BUTTON_ACTION_AREA:
      fActionAreas.push_back(std::make_unique<TGActionArea>(row, this));
      button = fActionAreas.back().get();
      break;
    // Kind 5 and any unlisted kind create no button, so such a row is neither painted nor hit.
    default:
      break;
    }
    if (button != nullptr)
      fAllButtons.push_back(button);
  }

  // With store false the row's own link marks the buttons without being written to the character
  // or the game.
  SetActiveCommand(GetLink(InterfaceActiveCommand), false);
  Refresh(true);
}

void TGInterface::SetPolygon()
{
  TPointList outline;
  GetPointList(InterfacePolygon, outline);
  BuildPolygonSet(outline, fPolygons);
  // Without a polygon the bounds are left as they were.
  if (!fPolygons.empty())
    fBounds = BoundingRect(fPolygons);
}

bool TGInterface::IsItemSlot(const THButton* button) const
{
  return std::find(fItemSlotList.begin(), fItemSlotList.end(), button) != fItemSlotList.end();
}

bool TGInterface::ConditionHolds(const THButton& button)
{
  // The condition is evaluated afresh from the button's row on each call; nothing is cached.
  return TTButton(button).IsConditionMet();
}

void TGInterface::Refresh(bool repeatMouseMove)
{
  // The background is loaded if needed so that its picture size can give the view, content and hit
  // bounds.
  fBackground.EnsureLoaded(LOAD_MODE_TEXTURE);
  const int width = fBackground.GetImageWidth();
  const int height = fBackground.GetImageHeight();
  SetViewSize(width, height);
  SetContentSize(width, height);
  fBounds = {0, 0, width, height};
  // Counted anew on each refresh, since any condition may have changed since the last one.
  fVisibleItemSlots = 0;

  for (THButton* button : fAllButtons)
  {
    // An invalid button is hidden and, not being visible, adds no slot.
    if (button->IsInvalid())
    {
      button->SetVisible(false);
      continue;
    }
    // The scroll buttons are skipped here because their visibility also depends on the item
    // window, which UpdateItemWindow sets once the slot count is known.
    if (button != fScrollBack && button != fScrollForward)
      button->SetVisible(ConditionHolds(*button));
    if (button->IsVisible() && IsItemSlot(button))
      ++fVisibleItemSlots;
  }

  // The next command takes over; the panel hears field 607 and marks it.
  if (fActiveCommand != nullptr && !fActiveCommand->IsVisible())
    SelectNextCommand();

  // Runs after the count so that the window matches the slots now visible.
  UpdateItemWindow();

  if (repeatMouseMove)
    if (TGameControl* control = GetGameControl())
      control->RepeatMouseMove();
}

void TGInterface::UpdateItemWindow()
{
  // Worked: position 4, 3 visible slots and 10 items give last 6; back shows since 4 > 0, forward
  // since 6 < 9, and items 4 to 6 are visible. With no visible slot last is first - 1 and no item
  // shows.
  const int first = GetInt(InterfaceScrollPosition);
  const int last = first + fVisibleItemSlots - 1;
  const int count = static_cast<int>(fItems.size());
  if (fScrollBack != nullptr)
    fScrollBack->SetVisible(!fScrollBack->IsInvalid() && first > 0 && ConditionHolds(*fScrollBack));
  if (fScrollForward != nullptr)
    fScrollForward->SetVisible(!fScrollForward->IsInvalid() && last < count - 1 &&
                               ConditionHolds(*fScrollForward));
  for (int i = 0; i < count; ++i)
    fItems[size_t(i)]->SetVisible(first <= i && i <= last);
}

// ---- Items ----

void TGInterface::SetItems(const TBrindlemarObjectList& items)
{
  // Items already in the new list keep their TGItem, with its fade and animation state; only new
  // entries get a new object.
  std::vector<std::unique_ptr<TGItem>> old;
  old.swap(fItems);
  std::vector<std::unique_ptr<TGItem>> kept;
  for (const TBrindlemarObject& entry : items)
  {
    auto found = std::find_if(old.begin(), old.end(),
                              [&](const std::unique_ptr<TGItem>& item) {
                                // A matched item was moved out and left null, so a row listed
                                // twice matches once and its second entry gets a new item.
                                return item && *static_cast<const TBrindlemarObject*>(item.get()) == entry;
                              });
    if (found != old.end())
    {
      kept.push_back(std::move(*found));
      continue;
    }
    kept.push_back(std::make_unique<TGItem>(entry, false));
    // A new item takes the panel's current opacity at once instead of fading in.
    kept.back()->FadeTo(AlphaPercent(), 0);
  }
  TCursorTarget* target = GameCursorTarget();
  for (std::unique_ptr<TGItem>& item : old)
  {
    if (!item)
      continue;
    // Each dropped item is forgotten by the cursor target before it is destroyed.
    if (target != nullptr)
      target->ForgetObject(*item);
    item.reset();
  }
  fItems.swap(kept);

  const int count = static_cast<int>(fItems.size());
  const int perPage = GetInt(InterfaceItemsPerPage);
  int position = GetInt(InterfaceScrollPosition);
  if (count == 0)
    position = 0;
  else
  {
    // Worked: with 10 items and 4 per page, position 12 steps back to 8 and position 10 to 6; a
    // negative result becomes 0, and an empty list always gives 0.
    if (perPage > 0)
      while (position >= count)
        position -= perPage;
    if (position < 0)
      position = 0;
  }
  SetInt(InterfaceScrollPosition, position, eSetIfChangedQuietly);
  // Scroll buttons and item visibility then follow the new list and position.
  UpdateItemWindow();
}

void TGInterface::DeleteItems()
{
  std::vector<std::unique_ptr<TGItem>> old;
  old.swap(fItems);
  TCursorTarget* target = GameCursorTarget();
  for (std::unique_ptr<TGItem>& item : old)
  {
    // As in SetItems, the cursor target forgets each item before it is destroyed.
    if (target != nullptr)
      target->ForgetObject(*item);
    item.reset();
  }
}

// ---- Active command ----

void TGInterface::SetActiveCommand(const TBrindlemarObject& command, bool store)
{
  // A command button is marked active only when it matches the command; an invalid command leaves
  // all of them inactive and fActiveCommand null.
  fActiveCommand = nullptr;
  for (const std::unique_ptr<TGCommand>& button : fCommands)
  {
    const bool active =
        !command.IsInvalid() && *static_cast<const TBrindlemarObject*>(button.get()) == command;
    button->SetActive(active);
    if (active)
      fActiveCommand = button.get();
  }
  // Only a stored, valid command reaches the current character's link and the game row's active
  // command.
  if (!store || command.IsInvalid())
    return;
  TGameControl* control = GetGameControl();
  if (control != nullptr && control->GetCurrentCharacter() != nullptr)
    control->GetCurrentCharacter()->SetLink(CharacterActiveCommand, command, false);
  if (TBrindlemar* container = GetContainer())
  {
    TBrindlemarObject game = container->GetGameObject();
    game.SetLink(GameActiveCommand, command, true);
  }
}

void TGInterface::InitActiveCommand()
{
  // Without a default command the first command button in sorted order is taken; if there is none
  // the active command link is left unchanged.
  TBrindlemarObject command = GetLink(InterfaceDefaultCommand);
  if (command.IsInvalid())
  {
    TBrindlemarObjectList buttons;
    GetSortedLinkList(InterfaceButtons, buttons);
    for (const TBrindlemarObject& button : buttons)
    {
      if (TTButton(button).IsCommandButton())
      {
        command = button;
        break;
      }
    }
  }
  if (!command.IsInvalid())
    SetLink(InterfaceActiveCommand, command, false);
}

// ---- Shown state and fades ----

void TGInterface::UpdateShown()
{
  const bool shown = GetBool(InterfaceShown);
  // Only a change of the shown flag acts, so repeated calls do not refresh again.
  if (IsVisible() == shown)
    return;
  SetVisible(shown);
  if (shown)
    Refresh(true);
  else
  {
    // Hiding covers buttons and items but leaves the slot count and the scroll position for the
    // next showing.
    for (THButton* button : fAllButtons)
      button->SetVisible(false);
    for (const std::unique_ptr<TGItem>& item : fItems)
      item->SetVisible(false);
  }
}

void TGInterface::HideAll()
{
  for (THButton* button : fAllButtons)
  {
    // Unlike hiding in UpdateShown, running animations are released too.
    button->ReleaseAllAnimations();
    button->SetVisible(false);
  }
  for (const std::unique_ptr<TGItem>& item : fItems)
    item->SetVisible(false);
}

int TGInterface::AlphaPercent() const
{
  // The alpha is truncated: 0.555 gives 55.
  return static_cast<int>(fAlpha * 100.0f);
}

void TGInterface::FadeChildren()
{
  const int percent = AlphaPercent();
  for (THButton* button : fAllButtons)
    button->FadeTo(percent, 0);
  for (const std::unique_ptr<TGItem>& item : fItems)
    item->FadeTo(percent, 0);
}

void TGInterface::StartFade(int percent, int durationMs)
{
  fFadeStartAlpha = fAlpha;
  fFadeDuration = durationMs;
  // 75 percent gives a target alpha of 0.75.
  fFadeTargetAlpha = static_cast<float>(percent / 100.0);
  // With duration 0 the fade completes here: no elapsed time is below 0, so the alpha jumps to the
  // target and the children follow.
  if (durationMs == 0)
    UpdateFade();
  fFadeTimer.Restart();
}

void TGInterface::UpdateFade()
{
  // Returning once the target is reached means buttons and items are refaded only while the
  // panel's alpha changes.
  if (fAlpha == fFadeTargetAlpha)
    return;
  const int elapsed = fFadeTimer.Elapsed();
  // Linear: from 0 towards 1 over 500 ms, 250 ms elapsed gives 0.5.
  if (elapsed < fFadeDuration)
    fAlpha = static_cast<float>(fFadeStartAlpha +
                                double(elapsed) / fFadeDuration * (fFadeTargetAlpha - fFadeStartAlpha));
  else
    fAlpha = fFadeTargetAlpha;
  FadeChildren();
}

void TGInterface::Reset()
{
  UpdateShown();
  for (THButton* button : fAllButtons)
    button->RefreshAnimation();
  for (const std::unique_ptr<TGItem>& item : fItems)
    item->RefreshAnimation();
  for (THButton* button : fAllButtons)
    AttachOwnerToRunningAnimations(button);
  // The visibility value is applied at once, and the fade target then runs from there over the
  // fade duration.
  StartFade(GetInt(InterfaceVisibility), 0);
  StartFade(GetInt(InterfaceFadeTarget), GetInt(InterfaceFadeDuration));
  // Not stored, so the character and the game keep their own active command.
  SetActiveCommand(GetLink(InterfaceActiveCommand), false);
}

// ---- Hit tests ----

bool TGInterface::HitTest(const TPoint& point) const
{
  if (!IsVisible())
    return false;
  const TPoint at = GetScreenPosition();
  // The point is made relative to the panel's screen position before the bounds and polygon tests.
  const TPoint p{point.x - at.x, point.y - at.y};
  const TRect& r = fBounds;
  if (p.x < r.x || p.y < r.y || p.x >= r.x + r.width || p.y >= r.y + r.height)
    return false;
  // Without a polygon the whole bounding rectangle counts as hit.
  return fPolygons.empty() || PointInPolygonSet(p, fPolygons);
}

TManagedObject* TGInterface::FindObjectAt(const TPoint& point) const
{
  if (!IsVisible())
    return nullptr;
  // Buttons are tested in content coordinates; the first hit in fAllButtons order wins, the same
  // button that is painted on top.
  const TPoint p = ScreenToContent(point);
  const int first = GetInt(InterfaceScrollPosition);
  int slotsPassed = 0;
  for (THButton* button : fAllButtons)
  {
    const bool slot = IsItemSlot(button);
    if (button->HitTest(p))
    {
      if (!slot)
        return button;
      // Worked: position 3 and a hit on the third visible slot (two passed) gives item 5; a slot
      // past the last item returns the slot itself.
      const int index = first + slotsPassed;
      if (index >= 0 && index < static_cast<int>(fItems.size()))
        return fItems[size_t(index)].get();
      return button;
    }
    // Hidden slots are not counted, matching how Paint assigns items.
    if (slot && button->IsVisible())
      ++slotsPassed;
  }
  return nullptr;
}

TManagedObject* TGInterface::FindManagedObject(const TBrindlemarObject& object) const
{
  if (object.IsInvalid())
    return nullptr;
  // Buttons are searched before items.
  for (THButton* button : fAllButtons)
    if (*static_cast<const TBrindlemarObject*>(button) == object)
      return button;
  for (const std::unique_ptr<TGItem>& item : fItems)
    if (*static_cast<const TBrindlemarObject*>(item.get()) == object)
      return item.get();
  return nullptr;
}

TGPlaceHolder* TGInterface::FindSlotOfItem(const TBrindlemarObject& item) const
{
  // Starts at the scroll position and advances only on visible slots, as Paint and FindObjectAt
  // do; an item outside the window finds no slot.
  int index = GetInt(InterfaceScrollPosition);
  const int count = static_cast<int>(fItems.size());
  for (TGPlaceHolder* slot : fItemSlotList)
  {
    if (!slot->IsVisible())
      continue;
    if (index >= 0 && index < count &&
        *static_cast<const TBrindlemarObject*>(fItems[size_t(index)].get()) == item)
      return slot;
    ++index;
  }
  return nullptr;
}

// ---- Painting ----

void TGInterface::Paint()
{
  if (!IsVisible() || IsInvalid())
    return;
  // The fade advances with each painting.
  UpdateFade();
  MakeCurrent();
  fBackground.Draw(fAlpha, UNTINTED);

  // The visible slots, in creation order, show the items first .. last.
  const int first = GetInt(InterfaceScrollPosition);
  // Worked: position 8, 4 visible slots and 10 items give last 9, so the third and fourth visible
  // slots stay empty.
  const int last = std::min(first + fVisibleItemSlots - 1, static_cast<int>(fItems.size()) - 1);
  // Indexed like fAllButtons so that the reversed painting loop can look up each slot's item.
  std::vector<TGItem*> shownItem(fAllButtons.size(), nullptr);
  int index = first;
  for (size_t i = 0; i < fAllButtons.size(); ++i)
  {
    THButton* button = fAllButtons[i];
    const bool slot = IsItemSlot(button);
    if (!slot || !button->IsVisible())
      continue;
    if (index >= 0 && index <= last)
      shownItem[i] = fItems[size_t(index)].get();
    ++index;
  }

  // Reverse order: the first button ends on top.
  for (size_t i = fAllButtons.size(); i-- > 0;)
  {
    THButton* button = fAllButtons[i];
    const bool slot = IsItemSlot(button);
    if (!slot)
    {
      button->Paint();
      continue;
    }
    if (!button->IsVisible())
      continue;
    button->Paint();
    if (TGItem* item = shownItem[i])
    {
      const TRect& r = button->GetPolygonBounds();
      // The item is centred on the slot's polygon bounds: a slot at x 10 with width 40 holds it at
      // x 30.
      item->SetHeldPosition({r.x + r.width / 2, r.y + r.height / 2});
      item->Paint();
    }
  }

  if (GetBool(InterfaceShowsActionText))
  {
    TGameControl* control = GetGameControl();
    TFontManager* fonts = control != nullptr ? control->GetFontManager() : nullptr;
    if (fonts != nullptr)
    {
      fonts->SelectFont(GetLink(InterfaceActionTextFont));
      const wxString text = control->GetCursorTarget().BuildActionText();
      const TRect& r = GetRect(InterfaceActionTextRect);
      const TTextSize size = fonts->GetTextSize(text);
      // Centred horizontally at the rectangle's top: x 100, width 200 and a text width of 80 start
      // the text at x 160.
      fonts->DrawText(text, 0, {r.x + r.width / 2 - size.width / 2, r.y}, fAlpha);
    }
  }
}

// ---- The listening panel ----

THInterface::THInterface(const TBrindlemarObject& row)
  : TGInterface(row)
{
  // The panel listens to changes of its own row's fields.
  AddEventHandler(this, CHANGE_KIND_FIELD);
}

THInterface::~THInterface()
{
  if (!IsInvalid())
    RemoveEventHandler(this);
}

void THInterface::OnFieldChanged(int, int fieldId, TBrindlemarObject*)
{
  TGameControl* control = GetGameControl();
  switch (fieldId)
  {
  case InterfacePosition:
  case InterfacePlacement:
  case InterfaceEdgeSize:
    // Moving, placing or resizing rearranges the interfaces with false; a changed shown flag does
    // so with true, after the panel itself is shown or hidden.
    if (control != nullptr)
      control->ArrangeInterfaces(false, this);
    break;
  case InterfaceVisibility:
    StartFade(GetInt(InterfaceVisibility), 0);
    break;
  case InterfaceFadeTarget:
    StartFade(GetInt(InterfaceFadeTarget), GetInt(InterfaceFadeDuration));
    break;
  case InterfaceShown:
    UpdateShown();
    if (control != nullptr)
      control->ArrangeInterfaces(true, this);
    break;
  case InterfaceActiveCommand:
    // Unlike at set-up, a changed link is stored to the current character and the game.
    SetActiveCommand(GetLink(InterfaceActiveCommand), true);
    break;
  case InterfaceScrollPosition:
  {
    const int count = static_cast<int>(GetItemCount());
    const int position = GetInt(InterfaceScrollPosition);
    // Worked: with 10 items, 12 becomes 9 and -2 becomes 0; with no items the position is 0.
    const int clamped = count == 0 ? 0 : std::clamp(position, 0, count - 1);
    SetInt(InterfaceScrollPosition, clamped, eSetIfChangedQuietly);
    UpdateItemWindow();
    break;
  }
  default:
    break;
  }
}
