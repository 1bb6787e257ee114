// The interface of everything that displays running animations (scene
// objects, items, buttons, characters, the cursor). A running animation
// keeps a list of its owners and tells each of them when it ends or is
// removed, so that no owner keeps a pointer to a deleted animation.
#pragma once

#include "data/object_id.h"

#include <wx/string.h>

class TGAnimation;

class TAnimationOwner
{
public:
  virtual ~TAnimationOwner() = default;

  // The animation has ended or was removed: the owner forgets it.
  virtual void OnAnimationRemoved(TGAnimation* animation) = 0;
  // A name for messages.
  virtual wxString GetOwnerName() const = 0;
  // The data object the owner shows.
  virtual TObjectId GetOwnerId() const = 0;
};
