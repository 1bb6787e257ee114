// An item slot of an interface (button kind 0): a place in the interface's
// item window. The slot itself is a plain button; the interface decides
// which item each visible slot shows, paints the item centred in it and
// hands the item to the cursor when the slot is hit.
#pragma once

#include "scene/h_button.h"

class TGPlaceHolder : public THButton
{
public:
  using THButton::THButton;
};
