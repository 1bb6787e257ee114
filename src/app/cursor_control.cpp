#include "app/cursor_control.h"

#include "data/data_group.h"
#include "data/field_ids.h"

#include <algorithm>

namespace
{

// Loops 0 (endless) and the cursor's name with the look appended.
void PrepareCursorAnimation(TBrindlemarObject& animation, const wxString& name)
{
  if (animation.IsInvalid() || animation.IsAny())
    return;
  animation.SetInt(AnimationLoops, 0, eSetIfChanged);
  animation.SetName(name);
}

} // namespace

void TCursorControl::RegisterCursor(const TBrindlemarObject& cursor)
{
  if (cursor.IsInvalid())
    return;
  const int id = cursor.GetObjectId();
  for (const auto& entry : fCursors)
    if (entry->cursorId == id)
      return;
  auto entry = std::make_unique<TCursorEntry>();
  entry->cursorId = id;
  entry->activeAnimation = cursor.GetLink(CursorActiveAnimation);
  PrepareCursorAnimation(entry->activeAnimation, cursor.GetName() + " (active)");
  entry->inactiveAnimation = cursor.GetLink(CursorInactiveAnimation);
  PrepareCursorAnimation(entry->inactiveAnimation, cursor.GetName() + " (inactive)");
  fCursors.push_back(std::move(entry));
  fCurrent = nullptr;
}

void TCursorControl::BindCommand(int cursorId, int commandId)
{
  for (const auto& entry : fCursors)
    if (entry->cursorId == cursorId)
    {
      entry->commandIds.push_back(commandId);
      return;
    }
}

void TCursorControl::SelectCursor(bool active, int key, bool byCursorId)
{
  fCurrent = nullptr;
  TCursorEntry* found = nullptr;
  for (const auto& entry : fCursors)
  {
    if (byCursorId
            ? entry->cursorId == key
            : std::find(entry->commandIds.begin(), entry->commandIds.end(), key) != entry->commandIds.end())
    {
      found = entry.get();
      break;
    }
  }
  if (found == nullptr)
    return;
  fCurrent = found;
  // The flag is set opposite first, so that the switch always runs.
  fCurrent->active = !active;
  if (active)
    ShowActiveAnimation();
  else
    ShowInactiveAnimation();
}

void TCursorControl::ShowActiveAnimation()
{
  if (fCurrent == nullptr || fCurrent->active)
    return;
  fCurrent->active = true;
}

void TCursorControl::ShowInactiveAnimation()
{
  if (fCurrent == nullptr || !fCurrent->active)
    return;
  fCurrent->active = false;
}

bool TCursorControl::IsActive() const
{
  return fCurrent != nullptr && fCurrent->active;
}

int TCursorControl::GetCurrentCursorId() const
{
  return fCurrent != nullptr ? fCurrent->cursorId : -1;
}
