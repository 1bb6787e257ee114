// The typed view of an ActionParts row, and the classification of part
// commands that the action-part interpreter asks.
#pragma once

#include "data/brindlemar_object.h"

class TTActionPart : public TBrindlemarObject
{
public:
  explicit TTActionPart(const TBrindlemarObject& object)
    : TBrindlemarObject(object)
  {
  }

  static TTypeGroup* GetTypeGroup();

  // True for the conditional commands: if value (69), if current character
  // (79), if character in scene (84), if language (92), if active command
  // (95), if current object (103), if savegame exists (123), if condition
  // (140).
  static bool IsPassThroughCommand(int command);
};
