// An action area of an interface (button kind 4): a plain clickable region
// whose actions run like those of any button.
#pragma once

#include "scene/h_button.h"

class TGActionArea : public THButton
{
public:
  using THButton::THButton;
};
