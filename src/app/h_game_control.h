// The game control that is created: the game control plus its listener on
// the game object's fields, registered once the game has loaded so that the
// writes of the loading itself notify nobody.
#pragma once

#include "app/game_control.h"

class THGameControl : public TGameControl
{
public:
  THGameControl() = default;
  ~THGameControl() override = default;

  // Registers the listener on the game object.
  void RegisterFieldObserver();
};
