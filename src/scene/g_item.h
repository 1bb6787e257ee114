// An inventory item: a managed object built from an Objects row, shown in
// an item slot of an interface or held as the cursor. It is drawn centred
// on its held position and is never hit itself (the cursor finds items
// through their slots). Clicking it with a command that takes items makes
// it the used item, or picks it up as the cursor.
#pragma once

#include "scene/m_object.h"

class TGItem : public TMObject
{
public:
  // Acts in place; a default animation (field 171) is set to run endlessly
  // (its loops, field 187, := 0 silently); then the item is shown.
  TGItem(const TBrindlemarObject& row, bool usesDefaultAnimation);

  // Drawn centred on the held position.
  void Paint() override;
  // The slot that shows this item in the first shown interface that has
  // one handles the event first.
  void BeforeInteraction(const TInteractionEvent& event) override;
  // A click without an item on an item that started nothing: picked up as
  // the cursor (game field 305 and the command's field 567), or made the
  // used item (the command's field 612 is 1 or 2); otherwise the base.
  void AfterInteraction(const TInteractionEvent& event, const TInteractionResult& result) override;

  void SetHeldPosition(const TPoint& position) { fHeldPosition = position; }
  // The held position moved right by half the scaled width of the picture
  // the item shows (loaded first when needed).
  TPoint GetHeldPosition();

private:
  // The current frame of the animation when it has one, else the picture.
  TPictureIO* GetShownPicture() const;

  TPoint fHeldPosition;
};
