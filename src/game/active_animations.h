// The active animations: every running animation of the game, in one list
// owned by the process, advanced once per frame by the game control's
// update and deleted when the game control goes.
#pragma once

#include <vector>

class TGAnimation;

// The list in start order; its entries are owned by the list.
std::vector<TGAnimation*>& GetRunningAnimations();
// One frame step of every running animation, front to back.
void UpdateRunningAnimations();
// Deletes every running animation.
void ClearRunningAnimations();
// Pause and continue on the change between a scene and a menu scene;
// animations do not advance yet, so there is nothing to pause.
void StopAnimationsForMenu();
void ContinueAnimationsAfterMenu();
class TManagedObject;
// Attaches the running animations of the object's row to a newly built
// object; animations do not know their owner rows yet: nothing.
void AttachOwnerToRunningAnimations(TManagedObject* owner);

class TAnimationOwner;
class TBrindlemarObject;

// The running animation of the definition (an Animations row), started on
// a new ActiveAnimations row when there is none, with the owner added (a
// null owner is not added); null for an invalid definition.
TGAnimation* ShowAnimation(const TBrindlemarObject& definition, TAnimationOwner* owner, bool backwards,
                           int scale);
// The owner gives the animation up; the animation is deleted when no owner
// is left.
void HideAnimation(TGAnimation* animation, TAnimationOwner* owner);
// True while an animation of the definition (an Animations row) runs.
bool IsAnimationActive(const TBrindlemarObject& definition);
// The running animation of the definition ends for all its owners: each is
// told, then it is deleted. Nothing when it does not run.
void HideAnimationForAllOwners(const TBrindlemarObject& definition);
