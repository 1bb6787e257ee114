// The characters of the game: one run-time object per row of Characters,
// alive for the whole game, built from three layers. TMCharacter is the
// managed-object side (bounds, direction), TGCharacter the game logic
// (place, position, walking over way-point paths, following, action areas,
// step sound, scale, interface panels) and THCharacter, the one that is
// created, listens to its row and turns field changes into that logic.
//
// The outfit animations (which animation shows for a direction, a walk
// state and while idle, and outfit switches) are in character_animation.cpp.
#pragma once

#include "data/event_handler_interface.h"
#include "data/field_ids.h"
#include "data/geometry.h"
#include "data/stopwatch.h"
#include "game/character_path.h"
#include "scene/managed_object.h"

#include <wx/filename.h>

#include <vector>

class THInterface;
class TSceneActionArea;

// Walk states (field 511).
enum TWalkState
{
  WALK_STATE_STANDING = 2,
  WALK_STATE_WALKING = 3,
};

// Kinds of the character's current animation (field 508).
enum TCharacterAnimationKind
{
  CHARACTER_ANIMATION_NONE = 0,
  CHARACTER_ANIMATION_WALK = 1,
  CHARACTER_ANIMATION_TALK = 2,
  CHARACTER_ANIMATION_STANDING = 3,
  // An outfit animation started by an action part or a script.
  CHARACTER_ANIMATION_PART = 4,
  CHARACTER_ANIMATION_RANDOM = 5,
};

// The index in the directions whose direction is nearest to the direction,
// the list taken as a circle in ascending order (a tie goes to the lower
// direction, across 359/0 to the first); among a run of equal directions
// the variant picks the one that many places on (from the run's end when
// the nearest lies below the direction beyond the list's last entry), the
// run's first when the run is shorter. -1 for an empty list.
int SelectDirectionIndex(const std::vector<int>& directions, int direction, int variant);

class TMCharacter : public TManagedObject
{
public:
  explicit TMCharacter(const TBrindlemarObject& row);

  // The direction in degrees (field 599).
  int GetDirection() const override;
  // Hit when shown and inside the bounds, unless the current picture's
  // click mask marks the spot (scaled back to picture pixels) transparent;
  // without a picture inside the bounds everything hits.
  bool HitTest(const TPoint& point) override;
  // HitTest when the filter admits characters and does not exclude this
  // one.
  bool HitTestFor(const TPoint& point, const TTargetFilter& filter) override;
  // The text of field 271 in the current language.
  wxString GetDisplayName() const override;
  // The actions of field 280, by index.
  void GetActions(TBrindlemarObjectList& actions) const override;
  // A different current animation is given up and the given one becomes
  // the current one.
  void AddAnimation(TGAnimation* animation) override;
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
  // facing the direction (field 599; -1 keeps it), all silently; it stands,
  // takes the scene's way system and enters the scene's action areas at the
  // point (no leave actions for the areas it stood in before).
  void PlaceInScene(const TBrindlemarObject& scene, const TPoint& point, int direction);

  // ---- Walking ----
  // Starts a walk to the point: straight when nothing blocks the line, else
  // over the way points. keepDestinationObject false clears field 515.
  // Field 513 then holds where the walk ends; a walk that cannot start
  // stops the character with field 513 at its position.
  void WalkTo(const TPoint& target, bool keepDestinationObject);
  // Stops: standing, field 513 := the position, fields 515 and 505
  // cleared, step sound stopped (all silently); repick chooses the
  // standing animation. The followed character stays.
  void StopWalking(bool repick);
  // Puts a walking character at the end of its path at once (no stored
  // interaction runs).
  void FinishWalkImmediately();
  // Walks to the other character for an interaction of the kind.
  void WalkToCharacter(TGCharacter* target, int eventKind);
  // Whether the other character has reached this one (same scene): while
  // following within this one's follow distance scaled by both scales
  // (asked of the follower about the followed character); otherwise
  // exactly at this one's interaction position (field 734) when it has one,
  // else within 1.5 times this one's picture width.
  bool IsReachedBy(const TGCharacter* other, bool following) const;
  // Takes the walkable area and way points of a WaySystems row;
  // rebuildScaling rebuilds the scale table with its row count. A walk
  // stops.
  void SetWaySystem(const TBrindlemarObject& waySystem, bool rebuildScaling);
  // The scale table for a scene of that many rows.
  void RebuildScaleTable(int rows) { fPath.RebuildScaleTable(rows); }
  bool HasWalkableArea() const { return fHasWalkableArea; }
  const TCharacterPath& GetWalkPath() const { return fPath; }
  TGCharacter* GetFollowed() const { return fFollowed; }
  int GetFollowDistance() const { return fFollowDistance; }
  // The action areas the character stands in, in the order it entered them.
  const std::vector<TSceneActionArea*>& GetActionAreas() const { return fActionAreas; }

  // ---- Once per frame ----
  // One step of a walk: the elapsed time (at most 500 ms) times the speed
  // of the outfit (field 270) and the scale; arrival turns to the
  // destination object and runs the stored interaction.
  virtual void WalkStep();
  // A walk to a character ends with its interaction once it is reached;
  // a following character stops near the followed one or re-targets its
  // walk every second.
  virtual void UpdateFollowing();

  // The last drawn screen rectangle of the animation's current picture,
  // else of the static picture; empty without either.
  TRect GetBounds() const override;

  // Places the current animation at the feet with the character's scale;
  // a character never draws a static picture.
  void PlaceAnimation();
  // Draws with the tint of field 664, or with the shown scene's light
  // colour at the feet when any of its top 8 bits is set.
  void Paint() override;

  // ---- Interactions ----
  // The acting character has reached this one (IsReachedBy, not following):
  // the interaction runs without a walk.
  bool HasSamePosition(const TManagedObject* other) const override;
  // Turns the acting character (field 599, notifying) towards this one.
  void AlignCharacter(TGCharacter* character) override;
  // The acting character walks to this one.
  void SendCharacterTo(TGCharacter* character, int eventKind) override;
  // An item used on a character with interface panels (field 585) moves
  // from the acting character to this one; false for the character's own
  // interaction and for one without panels.
  bool TakeOverInteraction(const TInteractionEvent& event) override;
  // Before a savegame: the followed character, the follow distance and the
  // position go into fields 504, 507 and 512, silently.
  void StoreState() override;
  // Field 595 := the alpha in percent, silently.
  void StoreAlpha() override;
  // After a savegame was read: position, way system and scale table of the
  // scene, following, walk state (a walk starts again towards field 513),
  // step sound and fade from the row.
  void RestoreState() override;
  // Drawn in the order of the feet's y.
  int GetDrawOrder() const override { return GetPosition().y; }
  // The position of the feet in scene pixels, truncated.
  TPoint GetPosition() const { return {int(fExactX), int(fExactY)}; }
  // Walk state neither 0 nor 2.
  bool IsWalking() const { return fWalkState != 0 && fWalkState != WALK_STATE_STANDING; }
  int GetWalkState() const { return fWalkState; }
  // Sets the walk state, mirrored silently in field 511.
  void SetWalkState(int state);
  // The scale percent: 100 when the character is not scaled (field 456),
  // else the scale table's percent at the feet times the size percent
  // (field 566) / 100.
  int GetScale() const;

  const wxFileName& GetStepSound() const { return fStepSound; }
  bool IsStepSoundPlaying() const { return fStepSoundPlaying; }
  // Stops a playing step sound, takes the path and plays it when walking.
  void SetStepSound(const wxFileName& path);
  // Starts the step sound (looping, faded in, through the sound system)
  // while the character walks in the game's current scene, balanced by its
  // x position in the view and as loud as its scale (at most 100);
  // StopStepSound stops it.
  void PlayStepSound();
  void StopStepSound();

  // The character's interface panels (field 585), by the rows' index.
  std::vector<THInterface*> GetInterfaces() const { return fInterfaces; }
  // Rebuilds the panel list from field 585: the game's panel object of each
  // row, by the rows' index (equal indices in stored order); rows without a
  // panel object are skipped.
  void RefreshInterfaces();
  // Each of the panels shows the character's items (field 663, unsorted).
  void ShowItemsIn(const std::vector<THInterface*>& panels) const;
  // True while the character plays an animation started by an action part
  // or a script (animation kind, field 508, is 4).
  bool IsPlayingPartAnimation() const { return GetInt(CharacterAnimationKind) == CHARACTER_ANIMATION_PART; }
  // Back from a menu: the character's timers go on as if the time in the
  // menu had not passed (shifted by the menu stopwatch's elapsed time; one
  // that would run backwards restarts).
  void ResumeTimers();

  // ---- Outfit animations (character_animation.cpp) ----
  // Takes the outfit's walk, talk and standing animations (each list by
  // index, marked as character animations playing endlessly), preloads
  // them in the game's current scene and shows the one of the walk state.
  // The same outfit again does nothing.
  void SwitchOutfit(const TBrindlemarObject& outfit);
  // The walk, talk and standing animations, in that order, through the
  // active animations' preload and unload; unloading sets walk state 0
  // meanwhile, so that no standing animation is chosen while they go.
  void PreloadOutfitAnimations();
  void UnloadOutfitAnimations();
  // While false an outfit switch leaves the old outfit's animations loaded.
  void SetUnloadOnOutfitSwitch(bool unload) { fUnloadOnOutfitSwitch = unload; }
  bool GetUnloadOnOutfitSwitch() const { return fUnloadOnOutfitSwitch; }
  // The index in the list of the kind (0: the current kind of field 508;
  // 2 talk, 3 standing, any other walk) whose direction is nearest to the
  // direction, with the variant of field 564; -1 for an empty list.
  int SelectAnimationForDirection(int direction, int kind) const;
  // Plays the animation (an Animations row of the character's outfits) as
  // the current animation of the kind (field 508, silently); only in the
  // game's current scene unless the kind is 4. The running animation, or
  // null when none plays.
  TGAnimation* PlayAnimation(const TBrindlemarObject& animation, int kind, bool backwards);
  // The walk, talk and standing animation of the direction (field 599);
  // the standing one only while standing in the game's current scene.
  void PlayWalkAnimation();
  void PlayTalkAnimation();
  void PlayStandingAnimation();
  // Gives the current animation up (field 508 := 0, the idle stopwatch
  // restarts); with repick a standing character that did not stand before
  // shows its standing animation.
  void StopCurrentAnimation(bool repick);
  // Stop the talk or standing animation when it is the current one; the
  // standing animation follows a talk animation.
  void StopTalkAnimation();
  void StopStandingAnimation();
  // Standing: the talk animation while the character speaks, else the
  // standing one; walking: the walk animation.
  void UpdateAnimationForState();
  // The reaction to a direction set from outside (field 599): a new
  // animation when the direction index changes; a walk stops.
  void OnDirectionChanged(int direction);
  // A new idle delay of 10 to 30 seconds from now.
  void RestartIdleTimer();
  // Once per frame in the shown scene: a random animation of the outfit
  // after the idle delay of standing still while input is free.
  virtual void UpdateIdleAnimation();
  // One of the outfit's random animations (field 321) for any direction or
  // the current walk direction, at random.
  void PlayRandomAnimation();
  // After a new animation was shown: placed at once in the current scene.
  void PrepareAnimation();
  // An ended or removed animation that is the current one: stopped with
  // repick (not while a savegame loads).
  void OnAnimationRemoved(TGAnimation* animation) override;
  const TBrindlemarObject& GetOutfit() const { return fOutfit; }
  const std::vector<TBrindlemarObject>& GetWalkAnimations() const { return fWalkAnimations; }
  const std::vector<TBrindlemarObject>& GetTalkAnimations() const { return fTalkAnimations; }
  const std::vector<TBrindlemarObject>& GetStandingAnimations() const { return fStandingAnimations; }
  int GetDirectionIndex() const { return fDirectionIndex; }
  int GetIdleDelay() const { return fIdleDelay; }

  // Groups the texts of the comment set's entries (field 557) by their
  // button; entry 0 holds the texts without a button.
  void SetCommentSet(const TBrindlemarObject& commentSet);
  // The texts for the button: the first entry whose button is the button
  // or a combined button (kind 5 or 6) listing it (field 584), else entry 0.
  std::vector<TBrindlemarObject> GetCommentTexts(const TBrindlemarObject& button) const;
  // Says one of GetCommentTexts at random as a speech text of the
  // character; nothing without texts.
  void SayRandomComment(const TBrindlemarObject& command);

  // Follows the character (null: none) within the distance.
  void SetFollowed(TGCharacter* followed) { fFollowed = followed; }
  void SetFollowDistance(int distance) { fFollowDistance = distance; }
  void RestartFollowTimer() { fFollowTimer.Restart(); }
  // Integer and exact position, without a write to field 512.
  void SetExactPosition(const TPoint& point);

private:
  void Arrive();
  void UpdateActionAreas();
  // Starts the area actions of the area that apply to this character and
  // whose action has the execution type.
  void StartAreaActions(const TSceneActionArea& area, int executionType);

  double fExactX = 0;
  double fExactY = 0;
  int fWalkState = WALK_STATE_STANDING;
  int fDirectionIndex = -1;
  TStopwatch fWalkStepTimer;
  TCharacterPath fPath;
  TStopwatch fFollowTimer;
  TGCharacter* fFollowed = nullptr;
  int fFollowDistance = -1;
  bool fHasWalkableArea = false;
  std::vector<TSceneActionArea*> fActionAreas;
  struct TCommentEntry
  {
    TBrindlemarObject button;
    std::vector<TBrindlemarObject> texts;
  };
  std::vector<TCommentEntry> fComments;
  wxFileName fStepSound;
  bool fHasStepSound = false;
  bool fStepSoundPlaying = false;
  std::vector<THInterface*> fInterfaces;

  // Clears the outfit's lists: gives the current animation up (field 508 :=
  // 0), restarts the idle stopwatch and drops the static picture.
  void ClearOutfitLists();
  // Plays the animation of the list at the direction index for field 599.
  void PlayDirectionAnimation(int kind);
  bool IsInCurrentScene() const;

  TBrindlemarObject fOutfit;
  std::vector<TBrindlemarObject> fWalkAnimations;
  std::vector<TBrindlemarObject> fTalkAnimations;
  std::vector<TBrindlemarObject> fStandingAnimations;
  std::vector<int> fWalkDirections;
  std::vector<int> fTalkDirections;
  std::vector<int> fStandingDirections;
  bool fUnloadOnOutfitSwitch = true;
  TStopwatch fIdleTimer;
  int fIdleDelay = 0;
};

// Moves the item from the giver's items (field 663) to the receiver's;
// false when the receiver or the item is empty.
bool GiveItem(const TBrindlemarObject& giver, const TBrindlemarObject& receiver,
              const TBrindlemarObject& item);
// The receiver gets every item of the giver it lacks (field 663 by index)
// and the giver's list is emptied, notifying; nothing without a receiver
// or when the giver is the receiver.
void GiveAllItems(const TBrindlemarObject& giver, const TBrindlemarObject& receiver);

// The character that is created: it listens to its row from construction
// to destruction and turns changes of its walking fields into walks.
class THCharacter : public TGCharacter, public TEventHandlerInterface
{
public:
  THCharacter(const TBrindlemarObject& row, const TBrindlemarObject& scene);
  ~THCharacter() override;

  void OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object) override;

private:
  // The reaction to field 503: the character goes to the new scene through
  // the scene object, at the first scene object's character position when
  // the scene has objects, else where it stands.
  void MoveToScene(const TBrindlemarObject& previousScene);
  // The reaction to field 585: the panels are found again, those that are
  // new to the current character show its items, the game shows the
  // current character's panels, an active command of a panel is set again
  // unless the character's command (field 517) belongs to one of its
  // panels, and the panels are laid out.
  void OnInterfacesChanged();

  // The outfit row the listener is registered on (field 276).
  TBrindlemarObject fListenedOutfit;
};
