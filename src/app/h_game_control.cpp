#include "app/h_game_control.h"

void THGameControl::RegisterFieldObserver()
{
  // The game fields the running game reacts to (long-press time, shake,
  // interfaces, current scene) come with the game control's update; there
  // is nothing to listen to yet.
}
