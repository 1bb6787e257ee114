// One savegame slot of a menu scene: a savegame or a bookmark, by number,
// placed in a savegame area of the scene. For now a slot knows its number,
// its place and whether it is shown; reading its title and thumbnail from
// its file comes with the savegame files.
#pragma once

#include "scene/managed_object.h"

class TMSavegame : public TManagedObject
{
public:
  // Hidden until the scene shows its page.
  TMSavegame(bool bookmark, int number, int thumbnailWidth, int thumbnailHeight);

  // Shows or hides the slot.
  void SetVisible(bool show) override;
  // Paints nothing yet.
  void Paint() override;

  int GetNumber() const { return fNumber; }
  bool IsBookmark() const { return fBookmark; }
  // Places the slot in an area of the scene.
  void SetArea(const TRect& area) { fArea = area; }
  const TRect& GetArea() const { return fArea; }

private:
  int fNumber = 0;
  int fThumbnailWidth = 0;
  int fThumbnailHeight = 0;
  bool fBookmark = false;
  TRect fArea;
};
