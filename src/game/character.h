// The characters of the game: one run-time object per row of Characters,
// alive for the whole game, built from three layers. TMCharacter is the
// managed-object side (bounds, direction), TGCharacter the game logic
// (place, position, walk state, step sound, scale, interface panels) and
// THCharacter, the one that is created, listens to its row.
//
// For now a character stands where it is placed: walking, following, idle
// and outfit animations, scaling by the scene's rows and the field reactions
// come with the characters' own subsystem; the per-frame operations exist
// and change nothing, and the scale is the character's size percent.
#pragma once

#include "data/event_handler_interface.h"
#include "data/field_ids.h"
#include "data/geometry.h"
#include "scene/managed_object.h"

#include <wx/filename.h>

#include <vector>

class THInterface;

// Walk states (field 511).
enum TWalkState
{
  WALK_STATE_STANDING = 2,
  WALK_STATE_WALKING = 3,
};

class TMCharacter : public TManagedObject
{
public:
  explicit TMCharacter(const TBrindlemarObject& row);

  // The direction in degrees (field 599).
  int GetDirection() const override;
  // The screen rectangle of the character's current picture; empty when it
  // shows none.
  virtual TRect GetBounds() const = 0;
};

class TGCharacter : public TMCharacter
{
public:
  // The row and the scene the character starts in (field 503, silently);
  // standing (field 511 = 2), animation kind 0.
  TGCharacter(const TBrindlemarObject& row, const TBrindlemarObject& scene);
  ~TGCharacter() override;

  // Takes the step sound of field 272.
  void Initialize();
  // Puts the character into a scene (field 503) at the point (field 512),
  // facing the direction (field 599; -1 keeps it); all silently.
  void PlaceInScene(const TBrindlemarObject& scene, const TPoint& point, int direction);

  // ---- Once per frame ----
  virtual void UpdateIdleAnimation() {}
  virtual void WalkStep() {}
  virtual void UpdateFollowing() {}

  TRect GetBounds() const override { return {}; }
  // Drawn in the order of the feet's y.
  int GetDrawOrder() const override { return GetPosition().y; }
  // The position of the feet in scene pixels, truncated.
  TPoint GetPosition() const { return {int(fExactX), int(fExactY)}; }
  // Walk state neither 0 nor 2.
  bool IsWalking() const { return fWalkState != 0 && fWalkState != WALK_STATE_STANDING; }
  int GetWalkState() const { return fWalkState; }
  // Sets the walk state, mirrored silently in field 511.
  void SetWalkState(int state);
  // The scale percent: the size percent (field 566).
  int GetScale() const;

  const wxFileName& GetStepSound() const { return fStepSound; }
  bool IsStepSoundPlaying() const { return fStepSoundPlaying; }
  // Starts the step sound (looping, through the sound system) when the
  // character has one; StopStepSound stops it.
  void PlayStepSound();
  void StopStepSound();

  // The character's interface panels (field 585), in the field's order.
  std::vector<THInterface*> GetInterfaces() const { return fInterfaces; }
  void RefreshInterfaces();
  void RestartIdleTimer() {}
  // True while the character plays an animation started by an action part
  // or a script (animation kind, field 508, is 4).
  bool IsPlayingPartAnimation() const { return GetInt(CharacterAnimationKind) == 4; }
  // Plays the animation (an Animations row of the character's outfits) as
  // its current animation of the kind (field 508); the running animation,
  // or null when none plays. Character animations come with the
  // characters' own subsystem: none plays yet.
  TGAnimation* PlayAnimation(const TBrindlemarObject& animation, int kind, bool backwards)
  {
    (void)animation;
    (void)kind;
    (void)backwards;
    return nullptr;
  }
  // Gives the current animation up; with repick the standing animation
  // follows. No character animation plays yet: nothing.
  void StopCurrentAnimation(bool repick) { (void)repick; }
  // The way system the character walks on (a WaySystems row) and, with
  // rebuildScaling, its scaling; walking comes with the characters' own
  // subsystem: nothing yet.
  void SetWaySystem(const TBrindlemarObject& waySystem, bool rebuildScaling)
  {
    (void)waySystem;
    (void)rebuildScaling;
  }
  // The scale of every row of a scene of the height; the scale is the size
  // percent for now.
  void RebuildScaleTable(int sceneHeight) { (void)sceneHeight; }
  // The outfit's animations load before the character is shown and unload
  // when its scene goes; no outfit animations play yet.
  void PreloadOutfitAnimations() {}
  void UnloadOutfitAnimations() {}
  // The animation of the walk state, and the standing animation; none yet.
  void UpdateAnimationForState() {}
  void PlayStandingAnimation() {}
  // Back from a menu: the character's timers go on as if the time in the
  // menu had not passed (shifted by the menu stopwatch's elapsed time; one
  // that would run backwards restarts).
  void ResumeTimers();
  // Stops a walk; repick chooses the standing animation again. Walking
  // comes with the characters' own subsystem: nothing yet.
  void StopWalking(bool repick) { (void)repick; }
  // Says a random comment of the character's comment set for the command;
  // nothing yet.
  void SayRandomComment(const TBrindlemarObject& command) { (void)command; }

private:
  double fExactX = 0;
  double fExactY = 0;
  int fWalkState = WALK_STATE_STANDING;
  wxFileName fStepSound;
  bool fHasStepSound = false;
  bool fStepSoundPlaying = false;
  std::vector<THInterface*> fInterfaces;
};

// The character that is created: it listens to its row from construction
// to destruction. No field of the row has a reaction yet.
class THCharacter : public TGCharacter, public TEventHandlerInterface
{
public:
  THCharacter(const TBrindlemarObject& row, const TBrindlemarObject& scene);
  ~THCharacter() override;

  void OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object) override;
};
