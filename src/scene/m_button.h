// The managed-object layer of an interface button (a row of Buttons): the
// active and the inactive picture, the button animation that replaces the
// pictures while the button is shown, and the visibility condition. Buttons
// act in place, skip the after-interaction step and never search the used
// item's actions. Their outline (field 454) is in the interface's content
// coordinates.
#pragma once

#include "graphics/picture_io.h"
#include "scene/managed_object.h"

class TMButton : public TManagedObject
{
public:
  // Loads both pictures and the outline, then shows the button exactly when
  // its negate flag (544) differs from its condition (543; none is true).
  explicit TMButton(const TBrindlemarObject& row);
  // Releases both pictures.
  ~TMButton() override;

  // Nothing when the flag already has the value. Showing starts the button
  // animation (545) when there is one; hiding gives the animation up and
  // releases the textures of both pictures.
  void SetVisible(bool show) override;
  // The active or the inactive picture becomes the one drawn.
  void SetActive(bool active) override;
  // The textures of both pictures; the animation is given up.
  void ReleaseGraphics() override;
  // With the button animation (545) as the default animation.
  void AddAnimation(TGAnimation* animation) override;
  // The button's actions (455) by index.
  void GetActions(TBrindlemarObjectList& actions) const override;

  // A visible button with a button animation but no running one shows
  // itself again, which starts the animation anew.
  void RefreshAnimation();

  TPictureIO& GetActivePicture() { return fActivePicture; }
  TPictureIO& GetInactivePicture() { return fInactivePicture; }

protected:
  TPictureIO fActivePicture;
  TPictureIO fInactivePicture;
};
