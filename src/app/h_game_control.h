// The game control that is created: the game control plus its listener on
// the game object's fields, registered once the game has loaded so that the
// writes of the loading itself notify nobody. From then on a notifying
// write of one of the game fields below takes effect at once:
//   246 scroll speed, 306 language, 377 long-press time, 468 current
//   character, 469 current scene, 470 scroll position, 471 scroll target,
//   477 and 480 cursor visibility, 479 interface layout, 486 saved object,
//   610 active command, 611 scroll character, 629 to 631 screen shake.
#pragma once

#include "app/game_control.h"
#include "data/event_handler_interface.h"

class THGameControl : public TGameControl, public TEventHandlerInterface
{
public:
  THGameControl() = default;
  // Removes the listener.
  ~THGameControl() override;

  // Registers the listener on the game object (when it is valid).
  void RegisterFieldObserver();
  // Removes the listener from the game object, if it is registered there.
  void UnregisterFieldObserver();

  // Removes the listener before the game data goes, so that no write to the
  // game object after the hand-over (while the script state closes at
  // shut-down, or while this control is destroyed) reaches this control.
  TBrindlemarGame* ReleaseGameData() override;

  void OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object) override;
};
