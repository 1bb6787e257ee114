// The common layer of the two managed objects built from rows of Objects:
// the objects of the shown scene (TGObject) and inventory items (TGItem). It
// adds the static picture (the sprite of the row the object's picture field
// links to), the opacity stored in the row, and the object's default
// animation, which replaces the picture while the object is shown when it is
// one of the object's own animations.
#pragma once

#include "graphics/picture_io.h"
#include "scene/managed_object.h"

class TMObject : public TManagedObject
{
public:
  // The object starts hidden, with the opacity of field 600 and the fade
  // its row holds (fields 601, 602) running. usesDefaultAnimation: show the
  // default animation; an object without a picture always does.
  TMObject(const TBrindlemarObject& row, bool usesDefaultAnimation);
  ~TMObject() override;

  // Showing starts the default animation (field 171) when the object uses
  // it and it is among the object's animations (field 176); hiding gives
  // the animation up and releases the picture's texture.
  void SetVisible(bool show) override;
  // The object's name text in the current language.
  wxString GetDisplayName() const override;
  // Field 600 := opacity in percent, truncated, silently.
  void StoreAlpha() override;
  // The object's actions (field 172) by index.
  void GetActions(TBrindlemarObjectList& actions) const override;

  // A visible object with a default animation but no current one shows
  // itself again (which starts the animation anew).
  void RefreshAnimation();

  TPictureIO& GetPicture() { return fPicture; }
  bool UsesDefaultAnimation() const { return fUsesDefaultAnimation; }

protected:
  TPictureIO fPicture;
  bool fUsesDefaultAnimation = false;
};
