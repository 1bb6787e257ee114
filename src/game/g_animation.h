// A running animation: an animation of the game (an Animations row) played
// on a row of ActiveAnimations. For now a running animation keeps its row
// and its definition; a frame step changes nothing.
#pragma once

#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/geometry.h"
#include "data/ts_animation.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class TAnimationOwner;
class TPictureIO;

class TGAnimation : public TSAnimation
{
public:
  TGAnimation(const TBrindlemarObject& row, const TBrindlemarObject& definition)
    : TSAnimation(row)
    , fDefinition(definition)
  {
  }
  ~TGAnimation() override = default;

  // One frame step of the animation.
  virtual void Advance() {}

  const TBrindlemarObject& GetDefinition() const { return fDefinition; }
  // Started by an action part or a script: the row goes into savegames
  // (field 691, silently).
  void SetKeepInSavegame(bool keep) { SetBool(ActiveAnimationKeepInSavegame, keep, eSetIfChangedQuietly); }

  // The owners that show the animation, each at most once when added
  // through ShowAnimation.
  const std::vector<TAnimationOwner*>& GetOwners() const { return fOwners; }
  void AddOwner(TAnimationOwner* owner)
  {
    if (std::find(fOwners.begin(), fOwners.end(), owner) == fOwners.end())
      fOwners.push_back(owner);
  }
  // Removes the first occurrence of the owner; nothing else.
  void RemoveOwner(TAnimationOwner* owner)
  {
    auto at = std::find(fOwners.begin(), fOwners.end(), owner);
    if (at != fOwners.end())
      fOwners.erase(at);
  }

  // Playback (frames, models, drawing) comes with the animations' own
  // subsystem: for now a running animation has no frame to draw.
  bool HasValidFrame() const { return false; }
  bool HasModel() const { return false; }
  TPictureIO* GetCurrentPicture() const { return nullptr; }
  void Draw(float alpha, int colour, int direction) { (void)alpha, (void)colour, (void)direction; }
  void UnloadFrameTextures() {}
  // Sets the draw position; a scale of -1 keeps the scale.
  void SetPositionAndScale(const TPoint& position, int scale) { (void)position, (void)scale; }
  // The parallax factors of the owning object for every frame picture.
  void SetFrameAdjustment(int x, int y) { (void)x, (void)y; }

private:
  TBrindlemarObject fDefinition;
  std::vector<TAnimationOwner*> fOwners;
};
