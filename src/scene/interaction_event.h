// One interaction delivered to a managed object: a click, a double click, a
// release after a hold, or the cursor entering or leaving it. Built on the
// stack for each delivery by the cursor target.
#pragma once

#include "data/tt_button.h"
#include "data/tt_object.h"

class TGCharacter;

// The kinds of interaction.
enum TInteractionKind
{
  INTERACTION_LEFT_CLICK = 1,
  INTERACTION_RIGHT_CLICK = 2,
  INTERACTION_DOUBLE_CLICK = 3,
  INTERACTION_HOLD_RELEASE = 4,
  INTERACTION_CURSOR_ENTERS = 5,
  INTERACTION_CURSOR_LEAVES = 6,
};

struct TInteractionEvent
{
  TInteractionEvent() = default;
  TInteractionEvent(int eventKind, const TBrindlemarObject& activeCommand, const TBrindlemarObject& usedItem,
                    bool usedItemInUse, TGCharacter* acting)
    : item(usedItem)
    , itemInUse(usedItemInUse)
    , kind(eventKind)
    , command(activeCommand)
    , character(acting)
  {
  }

  // The used item, or an empty handle.
  TTObject item;
  // The used item is held as the cursor.
  bool itemInUse = false;
  // TInteractionKind.
  int kind = 0;
  // The active command, or an empty handle.
  TTButton command;
  // The character that would perform the interaction; null in a scene
  // without the current character.
  TGCharacter* character = nullptr;
};
