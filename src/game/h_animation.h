// The entry class of every animation that ShowAnimation and a savegame load
// build: a running animation that also listens to its own ActiveAnimations
// row, so that an action part, a script or the console can start it again
// (field 580) or narrow its frame range (fields 644 and 645).
#pragma once

#include "data/event_handler_interface.h"
#include "game/g_animation.h"

class THAnimation : public TGAnimation, public TEventHandlerInterface
{
public:
  // Registers itself as listener on the row.
  THAnimation(const TBrindlemarObject& row, const TBrindlemarObject& definition);
  // Removes the listener.
  ~THAnimation() override;

  // 580 set to true: starts again (forwards, scale 100) with one step; 644
  // and 645: clamped to the frame pictures.
  void OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object) override;
};
