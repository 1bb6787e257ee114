// The running-animation list: every animation that is shown, preloaded or
// waiting in a savegame is one entry (TGAnimation, mostly THAnimation) of
// this process-wide list, built on a row of ActiveAnimations. There is at
// most one entry per definition (an Animations row); several owners may
// share it, and it is shown until the last owner hides it. The game control
// steps the list once per frame; the entries are owned by the list.
//
// Scripts and actions run from inside the list's operations (the
// "animationStarted" and "animationStopped" functions, end actions, frame
// events) may show, hide, unload and remove animations: passes walk a
// snapshot and skip entries deleted meanwhile, and an entry being removed
// is not removed again.
//
// Every informational line is written only while the animation trace is on
// (trace_flags.h).
#pragma once

#include "data/geometry.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

class TAnimationOwner;
class TBrindlemarObject;
class TBrindlemarObjectList;
class TGAnimation;
class TManagedObject;

// Whether the animation trace (bit 0 of the trace flags) is on.
bool IsAnimationTraceOn();

// The list in start order.
std::vector<TGAnimation*>& GetRunningAnimations();
int GetRunningAnimationCount();

// The entry of the definition, started on a new ActiveAnimations row when
// there is none (its frames loaded and stepped once) or a preloaded one
// started, with the owner added (a null owner is not added). Null for an
// invalid definition, a definition without frames that is no 3D model
// animation, and an entry that has ended and waits for deletion. A playing
// entry is not restarted: backwards and scale are then ignored.
TGAnimation* ShowAnimation(const TBrindlemarObject& definition, TAnimationOwner* owner, bool backwards,
                           int scale);
// The owner gives the entry up; with no owner left it is removed.
void HideAnimation(TGAnimation* animation, TAnimationOwner* owner);
// Removes the entry of the definition whatever its owners.
void HideAnimationForAllOwners(const TBrindlemarObject& definition);
// A preloaded, inactive entry whose frame pictures are queued for the
// preloader threads (an existing entry is only marked preloaded).
void PreloadAnimation(const TBrindlemarObject& definition);
// Deletes a preloaded entry (also while it plays); nothing for others.
void UnloadAnimation(const TBrindlemarObject& definition);

// Once per frame: steps every playing entry that is not menu-paused and
// handles the ends (owners of preloaded entries told, end action,
// "animationStopped"), then deletes the entries that are neither playing
// nor preloaded.
void UpdateRunningAnimations();
// Deletes every entry.
void ClearRunningAnimations();

// Pause and continue on the change between a scene and a menu scene; the
// animations of a menu scene's objects keep playing.
void StopAnimationsForMenu();
void ContinueAnimationsAfterMenu();

// Before a savegame is written: which rows are saved, with their frame
// time.
void PrepareRunningAnimationsForSave();
// After a savegame was loaded into the data: the list rebuilt from the
// ActiveAnimations rows.
void LoadRunningAnimations();

// A newly built object takes over the playing entries of its data object.
void AttachOwnerToRunningAnimations(TManagedObject* object);

// An entry of the definition exists and plays (field 580).
bool IsAnimationActive(const TBrindlemarObject& definition);
TGAnimation* FindRunningAnimation(const TBrindlemarObject& definition);
// The row of the entry of that name (exact); empty when none.
TBrindlemarObject FindRunningAnimationByName(const wxString& name);
// The row of the entry whose definition has that object id; empty when none.
TBrindlemarObject FindRunningAnimationByDataId(int definitionId);
// Empties the list, then adds every entry's row in list order.
void CollectRunningAnimations(TBrindlemarObjectList& rows);
// Bytes of texture memory of all frame pictures of all entries.
int GetAnimationsTextureMemory();

// Console searches: the animation of that name of the first object of that
// name in the scene that has one; the animation of that name among the
// character's outfits (random, standing, talk, walk lists in that order).
TBrindlemarObject FindObjectAnimation(const TBrindlemarObject& scene, const wxString& objectName,
                                      const wxString& animationName);
TBrindlemarObject FindCharacterAnimation(const TBrindlemarObject& character, const wxString& name);

// Console printouts: every entry (or only the preloaded ones that are no
// cursor animations) with its details; the details of one entry.
void PrintRunningAnimations(wxArrayString& lines, bool onlyPreloaded);
void PrintAnimationDetails(TGAnimation* animation, wxArrayString& lines);
// The console's texture view of the entry at the index: its current (or
// first) frame stretched into a 256 x 256 box at the position, then its
// details; the position moves down by 256.
void DrawRunningAnimationTexture(int index, TPoint& position, int color, float alpha, wxArrayString& lines,
                                 bool showFirstFrame);

// The script functions of the "animationStarted" and "animationStopped"
// events; empty for none.
void SetAnimationStartedHandler(const wxString& name);
void SetAnimationStoppedHandler(const wxString& name);
const wxString& GetAnimationStartedHandler();
const wxString& GetAnimationStoppedHandler();
