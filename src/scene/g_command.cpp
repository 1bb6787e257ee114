// Command buttons: the click that makes the command active.
#include "scene/g_command.h"

#include "data/field_ids.h"

void TGCommand::HandleInteraction(const TInteractionEvent& event)
{
  if (event.kind == INTERACTION_LEFT_CLICK || event.kind == INTERACTION_DOUBLE_CLICK ||
      event.kind == INTERACTION_HOLD_RELEASE)
  {
    TBrindlemarObject interface = GetParent();
    const TBrindlemarObject& self = *this;
    interface.SetLink(InterfaceActiveCommand, self, true);
  }
  // The click may change what the caller's event refers to: the base works
  // on a copy.
  const TInteractionEvent copy = event;
  TManagedObject::HandleInteraction(copy);
}
