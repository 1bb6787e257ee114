// The listening entry class: reactions to its own ActiveAnimations row.
#include "game/h_animation.h"

#include "data/field_ids.h"
#include "game/active_animations.h"

#include <wx/log.h>

THAnimation::THAnimation(const TBrindlemarObject& row, const TBrindlemarObject& definition)
  : TGAnimation(row, definition)
{
  AddEventHandler(this, CHANGE_KIND_FIELD);
}

THAnimation::~THAnimation()
{
  RemoveEventHandler(this);
}

void THAnimation::OnFieldChanged(int, int fieldId, TBrindlemarObject*)
{
  switch (fieldId)
  {
  case ActiveAnimationActivate:
  {
    // Only a change to true restarts the entry; clearing the field stops nothing here.
    if (!GetBool(ActiveAnimationActivate))
      return;
    if (IsAnimationTraceOn())
      wxLogInfo("Activating preloaded animation: \"%s\" (Id: %d)", GetName(), GetDefinition().GetObjectId());
    // A handle on the entry's own row, copied before Start; its validity afterwards tells whether
    // the handler removed the entry.
    const TBrindlemarObject row(*this);
    Start(false, 100);
    // The "animationStarted" function may have removed the entry.
    if (!row.IsInvalid())
      Step();
    return;
  }
  case ActiveAnimationFirstFrame:
  case ActiveAnimationLastFrame:
    // This is the same clamp that WatchFrameRange installs for a preloaded entry.
    ClampFrameRange(fieldId);
    return;
  default:
    return;
  }
}
