// An entry of the running-animation list: the playback of one animation
// (TCAnimation) with the objects that show it (its owners), the frame events
// of its definition (a sound and an action at a given frame) and the owner
// object, the row the animation belongs to (an object, a button, a cursor,
// or for an outfit animation the character). The list (active_animations.h)
// creates, steps and deletes the entries.
#pragma once

#include "data/brindlemar_object.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "game/c_animation.h"

#include <memory>
#include <vector>

class TAnimationOwner;
class TEventHandlerInterface;

class TGAnimation : public TCAnimation
{
public:
  // Reads the frame events and the owner object from the definition.
  TGAnimation(const TBrindlemarObject& row, const TBrindlemarObject& definition);
  // Withdraws the frame pictures from the preloader and tells the owners
  // that still hold the entry; the playback part deletes the row.
  ~TGAnimation() override;

  // Playback start, then the "animationStarted" script function when one is
  // registered.
  void Start(bool backwards, int16_t scale) override;
  // Not preloaded, one loop left, a frame set and no random pause.
  bool IsInLastLoop() const override;
  // Fires the frame events of the new frame index.
  void OnFrameChanged() override;

  // The owners that show the entry, each at most once when added through
  // ShowAnimation or AttachOwnerToRunningAnimations.
  const std::vector<TAnimationOwner*>& GetOwners() const { return fOwners; }
  bool HasOwner(const TAnimationOwner* owner) const;
  // Appends the owner unless it is there already.
  void AddOwner(TAnimationOwner* owner);
  // Removes the first occurrence of the owner; nothing else.
  void RemoveOwner(TAnimationOwner* owner);
  // Tells every owner in order that the entry is gone and empties the owner
  // array (owners told may give the entry up meanwhile).
  void NotifyOwnersRemoved();

  // The row the animation belongs to: the definition's parent, or the
  // character for an outfit animation.
  const TBrindlemarObject& GetOwnerObject() const { return fOwnerObject; }
  // Field 577: a preloaded entry stays in the list when it ends or is hidden.
  bool IsPreloaded() const { return GetBool(ActiveAnimationPreloaded); }
  // Field 580.
  bool IsPlaying() const { return GetBool(ActiveAnimationActivate); }
  // Started by an action part or a script: the row goes into savegames
  // (field 691, silently).
  void SetKeepInSavegame(bool keep) { SetBool(ActiveAnimationKeepInSavegame, keep, eSetIfChangedQuietly); }

  // Back from a menu: a menu-paused entry goes on, its frame time shifted
  // by the time spent in the menu.
  void ContinueAfterMenu();
  // Before a savegame: preloaded entries and playing entries kept in
  // savegames store their frame time and are saved; the others are not.
  void PrepareSave();
  // After a savegame load: the frame time and the current frame from the
  // row; a cursor's animation is inactive (the cursor shows it again).
  void RestoreAfterLoad();
  // The parallax factors of the owning object for every frame picture.
  void SetFrameAdjustment(int x, int y);

  // Clamps field 644 or 645 to 1 .. number of frame pictures, written back
  // silently when it changed; other fields are left alone.
  void ClampFrameRange(int fieldId);
  // Keeps the frame range clamped for an entry without a listener of its
  // own (a preloaded entry): a listener on the row for fields 644 and 645.
  void WatchFrameRange();

  // Whether the pointer names an entry that exists (constructed and not
  // yet destroyed); an owner may hold a pointer the list no longer has.
  static bool IsLive(const TGAnimation* animation);

  // Set while the list removes the entry, so that a script or action called
  // meanwhile does not remove or delete it a second time.
  bool IsBeingRemoved() const { return fBeingRemoved; }
  void SetBeingRemoved(bool removing) { fBeingRemoved = removing; }

private:
  // Whether the owner object is in the game's current scene (frame sounds
  // play only there).
  bool IsOwnerInCurrentScene() const;

  std::vector<TAnimationOwner*> fOwners;
  TBrindlemarObjectList fFrameEvents;
  TBrindlemarObject fOwnerObject;
  std::unique_ptr<TEventHandlerInterface> fRangeListener;
  bool fBeingRemoved = false;
};
