// The game's own mouse cursor, drawn last but one in every frame (the system
// cursor is hidden). The cursor control knows every cursor of the game (rows
// of Cursors), which cursor is current, whether it shows its active look,
// and which command buttons each cursor is bound to. The cursor animations
// themselves are not drawn yet: the control keeps the choice of cursor and
// look and the mouse position, and paints nothing.
#pragma once

#include "data/brindlemar_object.h"
#include "data/geometry.h"
#include "graphics/paint_control.h"

#include <memory>
#include <vector>

// One registered cursor.
struct TCursorEntry
{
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

class TCursorControl : public TPaintControl
{
public:
  TCursorControl() = default;
  ~TCursorControl() override = default;

  void Paint() override {}

  TPoint GetPosition() const { return fPosition; }
  void SetPosition(const TPoint& position) { fPosition = position; }

  // Registers a Cursors row: its two animations (loops set to 0 and names
  // ending in " (active)" and " (inactive)"); a cursor id already known is
  // ignored. No cursor is current afterwards.
  void RegisterCursor(const TBrindlemarObject& cursor);
  // Binds a command button to the cursor of the id; nothing when no such
  // cursor is registered.
  void BindCommand(int cursorId, int commandId);
  // Makes a cursor current: byCursorId, the cursor of that id; otherwise
  // the first cursor, in registration order, bound to the command id.
  // None found: no cursor is current.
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

  // The item held as the cursor; DropHeldItem drops it. For now the
  // control keeps the item's row only and does not draw it.
  bool HasHeldItem() const { return !fHeldItem.IsInvalid(); }
  void DropHeldItem() { fHeldItem = TBrindlemarObject(); }
  // Takes the item (an Objects row) as the held item; an empty handle holds
  // none.
  void SetHeldItem(const TBrindlemarObject& item) { fHeldItem = item; }
  const TBrindlemarObject& GetHeldItem() const { return fHeldItem; }

private:
  std::vector<std::unique_ptr<TCursorEntry>> fCursors;
  TCursorEntry* fCurrent = nullptr;
  TPoint fPosition;
  TBrindlemarObject fHeldItem;
};
