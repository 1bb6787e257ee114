// Scroll buttons: moving the interface's item window.
#include "scene/g_scroll_button.h"

#include "data/data_group.h"
#include "data/field_ids.h"

TGScrollButton::TGScrollButton(const TBrindlemarObject& row, TGInterface* owner, bool backwards)
  : THButton(row, owner)
  , fBackwards(backwards)
{
}

void TGScrollButton::HandleInteraction(const TInteractionEvent& event)
{
  // A right click or a cursor entering or leaving does not scroll; every kind still goes on to the
  // managed object's own handling below.
  if (event.kind == INTERACTION_LEFT_CLICK || event.kind == INTERACTION_DOUBLE_CLICK ||
      event.kind == INTERACTION_HOLD_RELEASE)
  {
    TBrindlemarObject interface = GetParent();
    const int step = interface.GetInt(InterfaceItemsPerPage);
    const int position = interface.GetInt(InterfaceScrollPosition);
    // Worked: 4 items per page at position 2 scrolling back stores -2, which the interface's
    // handler for the scroll position clamps to 0.
    interface.SetInt(InterfaceScrollPosition, fBackwards ? position - step : position + step, eSetAlways);
  }
  TManagedObject::HandleInteraction(event);
}

void TGScrollButton::AfterInteraction(const TInteractionEvent&, const TInteractionResult&)
{
}
