// The game's own mouse cursor, drawn last but one in every frame (the system
// cursor is hidden). The cursor control knows every cursor of the game (rows
// of Cursors), each with an active and an inactive animation, which cursor
// is current and whether it shows its active look, and which command
// buttons each cursor is bound to. It follows the mouse and draws either the
// current cursor's animation or, while the player holds an inventory item,
// that item.
#pragma once

#include "data/brindlemar_object.h"
#include "data/geometry.h"
#include "graphics/paint_control.h"
#include "scene/animation_owner.h"

#include <memory>
#include <vector>

class TGAnimation;
class TGItem;

// One registered cursor.
struct TCursorEntry
{
  // The preloaded looks are unloaded again.
  ~TCursorEntry();

  // The Animations rows of the active and the inactive look.
  TBrindlemarObject activeAnimation;
  TBrindlemarObject inactiveAnimation;
  // The cursor shows its active look.
  bool active = false;
  // Ids of the command buttons the cursor stands for.
  std::vector<int> commandIds;
  // Id of the Cursors row.
  int cursorId = -1;
};

class TCursorControl : public TPaintControl, public TAnimationOwner
{
public:
  // No cursors, none current, position (0, 0), no animation, no held item.
  TCursorControl();
  // Deletes the held item, then every cursor entry. An animation still
  // shown is given up, so that it keeps no pointer to this control.
  ~TCursorControl() override;

  TCursorControl(const TCursorControl&) = delete;
  TCursorControl& operator=(const TCursorControl&) = delete;

  // The held item at the mouse position, or else the shown animation at the
  // mouse position (its scale kept, alpha 1).
  void Paint() override;

  // ---- TAnimationOwner ----
  // Forgets the shown animation when it is that one.
  void OnAnimationRemoved(TGAnimation* animation) override;
  wxString GetOwnerName() const override { return "Cursor"; }
  TObjectId GetOwnerId() const override { return TObjectId{-1, -1}; }

  // The mouse position in game pixels.
  void SetPosition(const TPoint& position) { fMouse = position; }
  const TPoint& GetMousePosition() const { return fMouse; }
  // Where the action text begins: the held item's held position, or the
  // mouse position with x moved to the right edge of the shown animation's
  // current frame (mouse x - the animation's origin x + the frame's scaled
  // width).
  TPoint GetPosition() const;

  // Registers a Cursors row: its two animations get loops 0 and the names
  // "<cursor> (active)" and "<cursor> (inactive)" and are preloaded; a
  // cursor id already known is ignored. No cursor is current afterwards.
  void RegisterCursor(const TBrindlemarObject& cursor);
  // Binds a command button to the cursor of the id; nothing when no such
  // cursor is registered.
  void BindCommand(int cursorId, int commandId);
  // Makes a cursor current: byCursorId, the cursor of that id; otherwise
  // the first cursor, in registration order, bound to the command id. None
  // found: no cursor is current and the animation shown so far stays.
  // Otherwise the shown animation ends for all its owners and the found
  // cursor shows the look asked for.
  void SelectCursor(bool active, int key, bool byCursorId);
  // SelectCursor with the current look.
  void SelectCursorKeepState(int key, bool byCursorId) { SelectCursor(IsActive(), key, byCursorId); }
  // Switch the current cursor's look; nothing without a current cursor or
  // when it shows that look already.
  void ShowActiveAnimation();
  void ShowInactiveAnimation();
  // There is a current cursor and it shows its active look.
  bool IsActive() const;
  // The id of the current cursor; -1 when none is current.
  int GetCurrentCursorId() const;
  size_t GetCursorCount() const { return fCursors.size(); }
  // The running animation of the current look, or null.
  TGAnimation* GetShownAnimation() const { return fShownAnimation; }

  // Deletes the held item; for a valid item (an Objects row) a new item
  // object is made for it.
  void SetHeldItem(const TBrindlemarObject& item);
  bool HasHeldItem() const { return fHeldItem != nullptr; }
  // The item object held as the cursor, or null.
  TGItem* GetHeldItemObject() const { return fHeldItem.get(); }
  // The row of the held item; an empty handle when none is held.
  TBrindlemarObject GetHeldItem() const;
  // When an item is held: it is deleted, and the cursor shows its active
  // look when the cursor target has an active target, else its inactive
  // look.
  void DropHeldItem();

private:
  // Shows the look's animation with this control as owner, giving up the
  // animation shown so far.
  void ShowLook(const TBrindlemarObject& animation);

  std::vector<std::unique_ptr<TCursorEntry>> fCursors;
  TCursorEntry* fCurrent = nullptr;
  TPoint fMouse;
  TGAnimation* fShownAnimation = nullptr;
  std::unique_ptr<TGItem> fHeldItem;
};
