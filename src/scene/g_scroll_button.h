// A scroll button of an interface (button kind 1 scrolls back, kind 2
// forward): a click moves the interface's item window by its items per
// page. The interface shows the button only while there is something to
// scroll to.
#pragma once

#include "scene/h_button.h"

class TGScrollButton : public THButton
{
public:
  // backwards: true for button kind 1.
  TGScrollButton(const TBrindlemarObject& row, TGInterface* owner, bool backwards);

  // A left click, double click or release after a hold changes field 609
  // of the interface row (the button's parent) by its field 138, minus for
  // a backwards button, notified (the interface clamps and applies it);
  // then the interaction runs as for any managed object.
  void HandleInteraction(const TInteractionEvent& event) override;
  // Nothing.
  void AfterInteraction(const TInteractionEvent& event, const TInteractionResult& result) override;

  bool IsBackwards() const { return fBackwards; }

private:
  bool fBackwards = false;
};
