// A command button of an interface (button kinds 3 and 6, the verbs): a
// click makes it the interface's active command before its own actions are
// matched, so that an action testing the active command sees this one.
#pragma once

#include "scene/h_button.h"

class TGCommand : public THButton
{
public:
  using THButton::THButton;

  // A left click, double click or release after a hold sets field 607 of
  // the interface row (the button's parent) to this button, notified; then
  // the interaction runs as for any managed object.
  void HandleInteraction(const TInteractionEvent& event) override;
};
