// An interface panel of the game (a row of Interfaces): an inventory, a
// command bar or a menu bar drawn over the scene. A panel has a background
// picture, buttons of several kinds built from its Buttons rows, the items
// of the current character shown in its item slots through a scrollable
// item window, an active command, an opacity that can fade, and optionally
// the action text.
//
// The game control creates one THInterface per interface of the game,
// shows those of the current character, places them on the screen and
// paints the shown ones; the mouse handling asks them for the button or
// item under the cursor. THInterface listens to its row: the action parts,
// scripts and the console steer a panel by setting its fields.
//
// Positions of buttons, item slots and the action text are in the panel's
// content coordinates (the panel's paint control is current while they
// paint); HitTest and FindObjectAt take screen points.
#pragma once

#include "data/event_handler_interface.h"
#include "data/stopwatch.h"
#include "data/tt_interface.h"
#include "graphics/paint_control.h"
#include "graphics/picture_io.h"
#include "scene/g_action_area.h"
#include "scene/g_command.h"
#include "scene/g_item.h"
#include "scene/g_place_holder.h"
#include "scene/g_scroll_button.h"
#include "scene/polygon_list.h"

#include <memory>
#include <vector>

class TGInterface : public TPaintControl, public TTInterface
{
public:
  // The row's state, then SetupButtons.
  explicit TGInterface(const TBrindlemarObject& row);
  TGInterface(const TGInterface&) = delete;
  TGInterface& operator=(const TGInterface&) = delete;
  // Deletes the buttons and the items.
  ~TGInterface() override;

  // Follows the shown flag (606), sets the active command (the default
  // command or the first command button), takes the background and the
  // outline (325), builds one object per button by its kind (0 item slot,
  // 1 and 2 scroll back and forward, 3 and 6 command, 4 action area; other
  // kinds are skipped), marks the active command and refreshes.
  void SetupButtons();
  // Size from the background picture; every button shown by its condition
  // (a button whose row is gone is hidden; the scroll buttons are left to
  // the item window); an active command that is hidden gives way to the
  // next command; the item window; with repeatMouseMove, the object under
  // the cursor is found again.
  void Refresh(bool repeatMouseMove);
  // Items from the scroll position (609) on, as many as there are visible
  // item slots, are shown; the scroll buttons are shown while there is
  // something to scroll to and their condition holds.
  void UpdateItemWindow();
  // The item objects become those of the list, in its order: existing ones
  // are kept, new ones faded at once to the panel's opacity, others
  // forgotten by the cursor target and deleted. The scroll position is
  // brought back into the list (stored silently) and the window updated.
  void SetItems(const TBrindlemarObjectList& items);
  // Deletes every item object (they are forgotten by the cursor target).
  void DeleteItems();
  // Marks the command button of the data object active and every other
  // command inactive. With store and a valid command: the current
  // character's field 517 := it (silently) and game field 610 := it
  // (notified).
  void SetActiveCommand(const TBrindlemarObject& command, bool store);
  // Field 607 := the default command (298), else the first command button
  // by index; nothing when there is none. Not notified.
  void InitActiveCommand();
  // Follows field 606: showing refreshes (with the mouse move repeated),
  // hiding hides every button and item. Nothing when it already agrees.
  void UpdateShown();
  // Hides every button (its animations released) and every item.
  void HideAll();
  // Fades the panel's opacity from its current value to percent / 100
  // over the duration; 0 ms sets it at once.
  void StartFade(int percent, int durationMs);
  // One fade step; every button and item takes the opacity. Nothing when
  // the opacity is at the target.
  void UpdateFade();
  // After a savegame was loaded: shown state, button and item animations,
  // running animations attached, opacity (603) at once, the fade of 604 and
  // 605, and the active command (607) marked.
  void Reset();

  // The screen point lies in the visible panel's bounds and, when it has an
  // outline, inside it.
  bool HitTest(const TPoint& point) const;
  // The visible button under the screen point, in creation order; a hit
  // item slot yields the item it shows (an empty slot the slot itself).
  // Null when the panel is hidden or nothing is hit.
  TManagedObject* FindObjectAt(const TPoint& point) const;
  // The button (searched first) or item of the data object; null when none.
  TManagedObject* FindManagedObject(const TBrindlemarObject& object) const;
  // The visible item slot that shows the item (an Objects row); null when
  // none does.
  TGPlaceHolder* FindSlotOfItem(const TBrindlemarObject& item) const;

  // Background, buttons with the items in their slots (the first button on
  // top) and the action text, at the panel's opacity. Only while the panel
  // is visible and its row exists.
  void Paint() override;

  float GetAlpha() const { return fAlpha; }
  float GetFadeTarget() const { return fFadeTargetAlpha; }
  const TRect& GetBounds() const { return fBounds; }
  const std::vector<THButton*>& GetAllButtons() const { return fAllButtons; }
  const std::vector<TGPlaceHolder*>& GetItemSlots() const { return fItemSlotList; }
  TGScrollButton* GetScrollBackButton() const { return fScrollBack; }
  TGScrollButton* GetScrollForwardButton() const { return fScrollForward; }
  TGCommand* GetActiveCommandButton() const { return fActiveCommand; }
  int GetVisibleItemSlots() const { return fVisibleItemSlots; }
  size_t GetItemCount() const { return fItems.size(); }
  TGItem* GetItem(size_t index) const { return fItems[index].get(); }

private:
  // The outline (325) split into polygons; the bounds become its bounding
  // rectangle when it has any.
  void SetPolygon();
  // The panel's opacity in percent, truncated, for its buttons and items.
  int AlphaPercent() const;
  // Every button and item takes the opacity at once.
  void FadeChildren();
  bool IsItemSlot(const THButton* button) const;
  // The button is shown by its condition and negate flag.
  static bool ConditionHolds(const THButton& button);

  float fAlpha = 1.0f;
  float fFadeStartAlpha = 1.0f;
  float fFadeTargetAlpha = 1.0f;
  int fFadeDuration = 0;
  TStopwatch fFadeTimer;
  TRect fBounds;
  TPolygonList fPolygons;
  TPictureIO fBackground;
  std::vector<std::unique_ptr<TGActionArea>> fActionAreas;
  std::vector<std::unique_ptr<TGCommand>> fCommands;
  std::vector<std::unique_ptr<TGItem>> fItems;
  // Every scroll button is owned here; the last of each kind scrolls.
  std::vector<std::unique_ptr<TGScrollButton>> fScrollButtons;
  TGScrollButton* fScrollBack = nullptr;
  TGScrollButton* fScrollForward = nullptr;
  std::vector<std::unique_ptr<TGPlaceHolder>> fItemSlots;
  std::vector<TGPlaceHolder*> fItemSlotList;
  std::vector<THButton*> fAllButtons;
  TGCommand* fActiveCommand = nullptr;
  int fVisibleItemSlots = 0;
};

// The interface panel that is created: it listens to its row.
class THInterface : public TGInterface, public TEventHandlerInterface
{
public:
  explicit THInterface(const TBrindlemarObject& row);
  // Removes the listener from the row.
  ~THInterface() override;

  // 302, 314, 324: the panels are laid out again; 603: the opacity at once;
  // 604: the fade with the duration of 605; 606: shown or hidden, then laid
  // out; 607: the active command (stored for the character and the game);
  // 609: the scroll position is brought into the item list (stored back
  // silently) and the window updated.
  void OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object) override;
};
