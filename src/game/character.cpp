/*
 * Implements characters at three layers: TMCharacter answers hit tests, names and action lists;
 * TGCharacter walks the character over a scene's way system, runs the actions of action areas it
 * enters and leaves, follows or approaches other characters, plays its step sound, picks comments
 * and hands its items to its panels; THCharacter listens to field changes of its row and its
 * outfit and turns the ones it knows into TGCharacter calls. The row's fields and the members
 * (exact position, walk state, path, followed character, action areas) describe the same state:
 * RestoreState rebuilds the members from the row, while StoreState and StoreAlpha write them back.
 * A walk starts in WalkTo, advances in WalkStep by the time fWalkStepTimer measured, and ends in
 * Arrive or StopWalking. GiveItem and GiveAllItems move items between character rows.
 */
#include "game/character.h"

#include "app/game_control.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/tt_character.h"
#include "data/tt_text.h"
#include "game/active_animations.h"
#include "game/g_animation.h"
#include "game/running_actions.h"
#include "graphics/model_instance.h"
#include "graphics/picture_io.h"
#include "mmedialib/sound_interface.h"
#include "platform/random.h"
#include "scene/interaction_event.h"
#include "scene/interface.h"
#include "scene/scene_action_area.h"
#include "scene/target_filter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace
{

// The sound kind of a step sound: a sound kept across scene changes.
constexpr int STEP_SOUND_KIND = 3;
// A walk step covers at most this much time: a long frame moves the
// character no farther.
constexpr int MAX_WALK_STEP_MS = 500;
// A follower that has not reached the followed character walks to where
// it stands now this often.
constexpr int FOLLOW_RETARGET_MS = 1000;
// Execution types of the actions of action areas.
constexpr int EXECUTION_AREA_ENTER = 29;
constexpr int EXECUTION_AREA_LEAVE = 30;
// The reach when a character has no picture to measure.
constexpr int DEFAULT_REACH = 50;
// (-1, -1) marks an unset point: an interaction position that is not set, or a path end that is
// missing.
constexpr TPoint NO_POINT{-1, -1};

// The difference of two coordinates as a float, taken exactly first: two
// points far apart do not overflow it.
float Difference(int to, int from)
{
  return float(int64_t(to) - from);
}

} // namespace

TMCharacter::TMCharacter(const TBrindlemarObject& row)
  : TManagedObject(row)
{
  fActsInPlace = false;
  fSkipsAfterInteraction = false;
}

int TMCharacter::GetDirection() const
{
  return GetInt(CharacterDirection);
}

// Only a visible character is hit, and only inside GetBounds. The frame of the current animation
// takes precedence over fCurrentPicture. Without a picture, or with one of zero size, any point in
// the bounds is a hit. Otherwise the point is taken into the picture's own coordinates by dividing
// by its scale, and the result is the negation of the picture's HitTest.
bool TMCharacter::HitTest(const TPoint& point)
{
  if (!fVisible)
    return false;
  const TRect bounds = GetBounds();
  // The bounds cover x to x + width - 1: with x = 10 and width 5, points 10 to 14 lie inside and
  // 15 does not.
  if (point.x < bounds.x || point.y < bounds.y || point.x - bounds.x >= bounds.width ||
      point.y - bounds.y >= bounds.height)
    return false;
  const TPictureIO* picture = fCurrentPicture;
  if (fCurrentAnimation != nullptr && fCurrentAnimation->HasValidFrame())
    picture = fCurrentAnimation->GetCurrentPicture();
  if (picture == nullptr || picture->GetImageWidth() <= 0 || picture->GetImageHeight() <= 0)
    return true;
  // A scale of 0 or less counts as 100 percent. At scale 50, a point 20 pixels right of the
  // bounds' left edge maps to image column 40.
  const float scale = picture->GetScale() > 0 ? float(picture->GetScale()) / 100.0f : 1.0f;
  const TPoint at{int(float(point.x - bounds.x) / scale), int(float(point.y - bounds.y) / scale)};
  return !picture->HitTest(at);
}

wxString TMCharacter::GetDisplayName() const
{
  const TBrindlemarObject text = GetLink(CharacterNameText);
  // Empty when no name text is linked.
  if (text.IsInvalid())
    return wxString();
  return TTText(text).GetText();
}

void TMCharacter::GetActions(TBrindlemarObjectList& actions) const
{
  GetSortedLinkList(CharacterActions, actions);
}

bool TMCharacter::HitTestFor(const TPoint& point, const TTargetFilter& filter)
{
  // No hit when the filter leaves out characters or names this one as excluded.
  if (!filter.characters || filter.excludedCharacter == *this)
    return false;
  return HitTest(point);
}

TGCharacter::TGCharacter(const TBrindlemarObject& row, const TBrindlemarObject& scene)
  : TMCharacter(row)
{
  // The walk state starts as standing and the animation kind as 0, both written quietly; the exact
  // and interaction positions start from the stored position.
  SetInt(CharacterWalkState, WALK_STATE_STANDING, eSetIfChangedQuietly);
  if (scene.IsInvalid())
    ClearLink(CharacterCurrentScene, false);
  else
    SetLink(CharacterCurrentScene, scene, false);
  SetInt(CharacterAnimationKind, 0, eSetIfChangedQuietly);
  const TPoint position = GetPoint(CharacterPosition);
  fExactX = position.x;
  fExactY = position.y;
  fInteractionPosition = position;
}

TGCharacter::~TGCharacter()
{
  StopStepSound();
  // The current animation goes first, so that the unloading entries find
  // no current animation to stop.
  HideCurrentAnimation();
  UnloadOutfitAnimations();
  ClearOutfitLists();
}

void TGCharacter::Initialize()
{
  // Loads what the constructor leaves out: outfit, comment set and step sound. An empty step-sound
  // path means no step sound. The walk-step timer restarts so that the first WalkStep does not
  // count the time since construction.
  SwitchOutfit(GetLink(CharacterOutfit));
  SetCommentSet(GetLink(CharacterCommentSet));
  fStepSound = GetPath(CharacterStepSound);
  fHasStepSound = !fStepSound.GetFullPath().empty();
  RestartIdleTimer();
  fWalkStepTimer.Restart();
}

void TGCharacter::SetExactPosition(const TPoint& point)
{
  fExactX = point.x;
  fExactY = point.y;
  // A character interacts where it stands.
  fInteractionPosition = point;
}

void TGCharacter::PlaceInScene(const TBrindlemarObject& scene, const TPoint& point, int direction)
{
  // Puts the character into a scene without walking there. The walk ends with repick false, and
  // only then is the current animation stopped with true; the scale table is not rebuilt.
  if (scene.IsInvalid())
    ClearLink(CharacterCurrentScene, false);
  else
    SetLink(CharacterCurrentScene, scene, false);
  SetExactPosition(point);
  SetPoint(CharacterPosition, point, eSetIfChangedQuietly);
  // A direction of -1 keeps the present one.
  if (direction != -1)
  {
    fDirectionIndex = SelectAnimationForDirection(direction, 0);
    SetInt(CharacterDirection, direction, eSetIfChangedQuietly);
  }
  StopWalking(false);
  SetInt(CharacterWalkState, fWalkState, eSetIfChangedQuietly);
  StopCurrentAnimation(true);
  SetWaySystem(scene.GetLink(SceneWaySystem), false);

  // The area list starts from empty, so areas of the old scene get no leave actions. Each area of
  // the new scene that applies to the character and contains the point runs its enter actions.
  fActionAreas.clear();
  if (const TSceneActionAreaList* areas = FindSceneActionAreas(scene); areas != nullptr)
    for (TSceneActionArea* area : *areas)
      if (area->AppliesTo(*this) && area->Contains(point))
      {
        fActionAreas.push_back(area);
        StartAreaActions(*area, EXECUTION_AREA_ENTER);
      }
}

void TGCharacter::SetWaySystem(const TBrindlemarObject& waySystem, bool rebuildScaling)
{
  // fHasWalkableArea takes the result of the path's SetWaySystem; WalkTo snaps targets to way
  // points when it is false. A walk in progress is stopped, which clears its legs.
  fHasWalkableArea = fPath.SetWaySystem(waySystem);
  if (rebuildScaling)
    fPath.RebuildScaleTable(fPath.GetRowCount());
  if (IsWalking())
    StopWalking(true);
}

void TGCharacter::WalkTo(const TPoint& requested, bool keepDestinationObject)
{
  // Unless keepDestinationObject is set, a walk to a plain point drops the destination object, so
  // Arrive does not turn to it.
  if (!keepDestinationObject)
    ClearLink(CharacterDestinationObject, false);
  TPoint target = requested;
  // Without a walkable area the target becomes the nearest way point, or (0, 0) when there is
  // none, and the destination field is set to it.
  if (!fHasWalkableArea)
  {
    const int nearest = fPath.NearestWayPoint(target);
    target = nearest == -1 ? TPoint{0, 0} : fPath.GetWayPointPosition(nearest);
    SetPoint(CharacterDestination, target, eSetIfChangedQuietly);
  }
  const TPoint position = GetPosition();
  // Already there: the walk ends at once and the animation is re-picked.
  if (position == target)
  {
    StopWalking(true);
    return;
  }

  const int previousIndex = fDirectionIndex;
  int direction = 0;
  // A blocked straight line needs a path through the way system. With no way point near the
  // target, or no path, the destination collapses to the current position and the character
  // stands.
  if (fPath.IsBlocked(position, target))
  {
    const int goal = fPath.NearestWayPoint(target);
    if (goal == -1 || !fPath.FindPath(goal, position, target))
    {
      SetPoint(CharacterDestination, position, eSetIfChangedQuietly);
      StopWalking(true);
      return;
    }
    const TPoint end = fPath.GetEnd();
    SetPoint(CharacterDestination, end, eSetIfChangedQuietly);
    // The direction points at the path's end, not at its first leg; WalkStep turns the character
    // when Advance reports a new direction.
    direction = DirectionFromVector(Difference(end.x, position.x), Difference(end.y, position.y));
  }
  else
  {
    fPath.SetDirect(target);
    direction = DirectionFromVector(Difference(target.x, position.x), Difference(target.y, position.y));
  }

  fDirectionIndex = SelectAnimationForDirection(direction, 0);
  SetInt(CharacterDirection, direction, eSetIfChangedQuietly);
  // The step timer restarts so that the first step does not count idle time. A character already
  // walking keeps its step sound and restarts the walk animation only when the direction index
  // changed; a standing one starts walking, its walk animation and its step sound.
  fWalkStepTimer.Restart();
  if (fWalkState == WALK_STATE_WALKING)
  {
    if (fDirectionIndex != previousIndex)
    {
      StopCurrentAnimation(false);
      PlayWalkAnimation();
    }
    return;
  }
  SetWalkState(WALK_STATE_WALKING);
  PlayWalkAnimation();
  PlayStepSound();
}

void TGCharacter::WalkStep()
{
  if (fWalkState != WALK_STATE_WALKING)
    return;
  // The time since the last step, clamped to 0 to 500 ms, times the outfit's speed per second,
  // scaled by the character's scale. Example: scale 80, speed 150 and 40 ms give 0.8 * 0.15 * 40 =
  // 4.8 units; after a two-second stall the step is capped at what 500 ms give.
  const float elapsed = float(std::clamp(fWalkStepTimer.Elapsed(), 0, MAX_WALK_STEP_MS));
  int speed = GetLink(CharacterOutfit).GetInt(OutfitSpeed);
  const float step = float(GetScale()) / 100.0f * float(speed) / 1000.0f * elapsed;
  fWalkStepTimer.Restart();

  int newDirection = -1;
  // Advance moves the exact position along the path by the step and returns whether it arrived;
  // newDirection stays -1 unless the walk turns.
  const bool arrived = fPath.Advance(fExactX, fExactY, newDirection, step);
  fInteractionPosition = GetPosition();
  SetPoint(CharacterPosition, GetPosition(), eSetIfChangedQuietly);
  if (arrived)
    Arrive();
  else if (newDirection != -1)
  {
    SetInt(CharacterDirection, newDirection, eSetIfChangedQuietly);
    StopCurrentAnimation(false);
    PlayWalkAnimation();
  }
  // Areas are checked after every step, including the one that arrives.
  UpdateActionAreas();
}

void TGCharacter::Arrive()
{
  // StopWalking clears fields 515 and 505: take them first, so that the
  // stored interaction still finds its object or character.
  const TBrindlemarObject destination = GetLink(CharacterDestinationObject);
  const TBrindlemarObject walkTarget = GetLink(CharacterWalkTarget);
  TGameControl* control = GetGameControl();
  // With a destination object, the character turns to the object's character direction unless it
  // is -1, stops walking and tells the cursor target.
  if (!destination.IsInvalid())
  {
    const int direction = destination.GetInt(ObjectCharacterDirection);
    if (direction != -1)
      SetInt(CharacterDirection, direction, eSetIfChanged);
    StopWalking(true);
    if (control != nullptr)
      control->GetCursorTarget().OnCharacterArrived(*this, destination);
    ClearLink(CharacterDestinationObject, true);
    return;
  }
  // Otherwise a walk target with an interaction position runs the stored interaction only when
  // this character's stored position equals that interaction position. Walk targets without one
  // are handled in UpdateFollowing.
  if (!walkTarget.IsInvalid() && walkTarget.GetPoint(CharacterInteractionPosition) != NO_POINT &&
      control != nullptr)
    if (TGCharacter* target = control->FindCharacter(walkTarget);
        target != nullptr && target->IsReachedBy(this, false))
      control->GetCursorTarget().RunStoredInteraction(target);
  StopWalking(true);
}

void TGCharacter::StartAreaActions(const TSceneActionArea& area, int executionType)
{
  TBrindlemarObjectList areaActions;
  area.GetLinkList(ActionAreaActions, 0, areaActions);
  for (const TBrindlemarObject& areaAction : areaActions)
  {
    const TBrindlemarObject character = areaAction.GetLink(AreaActionCharacter);
    // An area action with an IsAny character, an invalid character or this character applies; one
    // tied to another character is skipped. Only actions whose execution type matches start.
    if (!character.IsAny() && !character.IsInvalid() && !(character == *this))
      continue;
    const TBrindlemarObject action = areaAction.GetLink(AreaActionAction);
    if (!action.IsInvalid() && action.GetInt(ActionExecutionType) == executionType)
      StartAction(action);
  }
}

// Compares the areas that contain the position with the remembered ones. Example: remembered A and
// B, now inside B and C: A runs its leave actions, B is kept without actions, C runs its enter
// actions, and the list becomes B, C. When the scene has no area list, the list stays as it was.
void TGCharacter::UpdateActionAreas()
{
  const TSceneActionAreaList* areas = FindSceneActionAreas(GetLink(CharacterCurrentScene));
  if (areas == nullptr)
    return;
  const TPoint position = GetPosition();
  std::vector<TSceneActionArea*> current;
  for (TSceneActionArea* area : *areas)
    if (area->AppliesTo(*this) && area->Contains(position))
      current.push_back(area);

  // Leave actions run before enter actions.
  const std::vector<TSceneActionArea*> remembered = fActionAreas;
  fActionAreas.clear();
  for (TSceneActionArea* area : remembered)
  {
    auto at = std::find(current.begin(), current.end(), area);
    if (at != current.end())
    {
      current.erase(at);
      fActionAreas.push_back(area);
    }
    else
      StartAreaActions(*area, EXECUTION_AREA_LEAVE);
  }
  for (TSceneActionArea* area : current)
  {
    fActionAreas.push_back(area);
    StartAreaActions(*area, EXECUTION_AREA_ENTER);
  }
}

void TGCharacter::StopWalking(bool repick)
{
  // Returns to standing. The destination becomes the stored position, the destination object and
  // walk target are dropped, and the step sound stops. Only an animation of kind 1 is stopped
  // here. repick is passed to StopCurrentAnimation and, when true, also picks the animation for
  // the new state.
  SetWalkState(WALK_STATE_STANDING);
  SetPoint(CharacterDestination, GetPoint(CharacterPosition), eSetIfChangedQuietly);
  ClearLink(CharacterDestinationObject, false);
  if (GetInt(CharacterAnimationKind) == 1)
    StopCurrentAnimation(repick);
  StopStepSound();
  ClearLink(CharacterWalkTarget, false);
  // A walk state set to walking from outside starts nothing.
  fPath.ClearLegs();
  if (repick)
    UpdateAnimationForState();
}

void TGCharacter::FinishWalkImmediately()
{
  // Jumps to the end of the walk: to the path's end when it has one, facing the destination
  // object's direction unless that is -1. Unlike Arrive, it does not tell the cursor target and
  // runs no stored interaction.
  if (!IsWalking())
    return;
  const TPoint end = fPath.GetEnd();
  if (end != NO_POINT)
  {
    SetExactPosition(end);
    SetPoint(CharacterPosition, end, eSetIfChangedQuietly);
  }
  const TBrindlemarObject destination = GetLink(CharacterDestinationObject);
  if (!destination.IsInvalid())
  {
    const int direction = destination.GetInt(ObjectCharacterDirection);
    if (direction != -1)
      SetInt(CharacterDirection, direction, eSetIfChanged);
    ClearLink(CharacterDestinationObject, true);
  }
  StopWalking(true);
}

bool TGCharacter::IsReachedBy(const TGCharacter* other, bool following) const
{
  // Whether other reaches this character. Both must be in the same scene, and a null other never
  // reaches it. The distance is the sum of the x and y differences.
  if (other == nullptr || !(GetLink(CharacterCurrentScene) == other->GetLink(CharacterCurrentScene)))
    return false;
  const TPoint a = GetPosition();
  const TPoint b = other->GetPosition();
  // In 64 bits: positions far apart and any follow distance stay defined.
  const int64_t c = std::abs(int64_t(a.y) - b.y) + std::abs(int64_t(a.x) - b.x);
  // When following, the limit is the follow distance scaled by the mean of both scales: scales 100
  // and 60 with a follow distance of 50 allow 160 * 50 / 200 = 40.
  if (following)
    return c <= (int64_t(other->GetScale()) + GetScale()) * fFollowDistance / 200;
  const TPoint interaction = GetPoint(CharacterInteractionPosition);
  // When an interaction position is set, only an exact match with the other's stored position
  // counts.
  if (interaction != NO_POINT)
    return other->GetPoint(CharacterPosition) == interaction;
  // Otherwise the reach is 1.5 times the scaled width of this character's picture, or 50 without
  // one; fCurrentPicture comes before the animation's frame. A width of 40 gives a reach of 60.
  int reach = DEFAULT_REACH;
  const TPictureIO* picture = fCurrentPicture;
  if (picture == nullptr && fCurrentAnimation != nullptr && fCurrentAnimation->HasValidFrame())
    picture = fCurrentAnimation->GetCurrentPicture();
  if (picture != nullptr)
    reach = int(1.5 * picture->GetScaledWidth());
  return c <= reach;
}

void TGCharacter::WalkToCharacter(TGCharacter* target, int eventKind)
{
  if (target == nullptr)
    return;
  // Sets up an approach to target: the walk target is stored and following ends. In the same scene
  // the destination is the target's interaction position, or its position when none is set, and
  // the cursor target stores the event kind to run on arrival. In another scene only the walk
  // target is kept.
  SetLink(CharacterWalkTarget, *target, false);
  fFollowed = nullptr;
  if (GetLink(CharacterCurrentScene) == target->GetLink(CharacterCurrentScene))
  {
    TPoint point = target->GetPoint(CharacterInteractionPosition);
    if (point == NO_POINT)
      point = target->GetPosition();
    SetPoint(CharacterDestination, point, eSetIfChanged);
    if (TGameControl* control = GetGameControl(); control != nullptr)
      control->GetCursorTarget().StoreInteraction(eventKind);
  }
  fFollowTimer.Restart();
}

void TGCharacter::UpdateFollowing()
{
  TGameControl* control = GetGameControl();
  // A walk target without an interaction position runs the stored interaction once this character
  // is within the target's reach, and the walk stops.
  const TBrindlemarObject walkTarget = GetLink(CharacterWalkTarget);
  if (!walkTarget.IsInvalid() && walkTarget.GetPoint(CharacterInteractionPosition) == NO_POINT &&
      control != nullptr)
    if (TGCharacter* target = control->FindCharacter(walkTarget);
        target != nullptr && target->IsReachedBy(this, false))
    {
      control->GetCursorTarget().RunStoredInteraction(target);
      StopWalking(true);
    }

  // Following needs a followed character in the same scene.
  if (fFollowed == nullptr || !(GetLink(CharacterCurrentScene) == fFollowed->GetLink(CharacterCurrentScene)))
    return;
  // The follower stands within its own follow distance of the followed.
  if (IsReachedBy(fFollowed, true))
  {
    StopWalking(true);
    if (const TBrindlemarObject action = GetLink(CharacterArrivalAction); !action.IsInvalid())
      StartAction(action);
    fFollowTimer.Restart();
    return;
  }
  // Until the followed character is reached, the destination moves to its present position at most
  // once every FOLLOW_RETARGET_MS.
  if (fFollowTimer.Elapsed() < FOLLOW_RETARGET_MS)
    return;
  SetPoint(CharacterDestination, fFollowed->GetPosition(), eSetIfChanged);
  fFollowTimer.Restart();
}

void TGCharacter::SetWalkState(int state)
{
  // Keeps the member and the walk-state field equal; the field is written quietly.
  fWalkState = state;
  SetInt(CharacterWalkState, state, eSetIfChangedQuietly);
}

int TGCharacter::GetScale() const
{
  // 100 without scaling. Otherwise it is the way system's scale at the position times the size
  // percent: scale 80 and size 150 give 120. The product is cut to 16 bits.
  if (!GetBool(CharacterScaling))
    return 100;
  const int scale = fPath.GetScaleAt(GetPosition());
  const int size = GetInt(CharacterSizePercent);
  return size == 100 ? scale : int16_t(int64_t(scale) * size / 100);
}

void TGCharacter::SetStepSound(const wxFileName& path)
{
  // The old sound is stopped under its old path, since StopStepSound stops by path. The new sound
  // plays at once if the character is walking.
  StopStepSound();
  fStepSound = path;
  fHasStepSound = !fStepSound.GetFullPath().empty();
  PlayStepSound();
}

void TGCharacter::PlayStepSound()
{
  // Plays only while walking, only once, and only in the game's current scene.
  if (fWalkState != WALK_STATE_WALKING || !fHasStepSound || fStepSoundPlaying)
    return;
  TGameControl* control = GetGameControl();
  if (control == nullptr || control->GetSound() == nullptr)
    return;
  const TBrindlemarObject scene = GetLink(CharacterCurrentScene);
  if (scene.IsInvalid() || !(scene == GetGameObject().GetLink(GameCurrentScene)))
    return;
  // The view's width is the game's width; the game control's volume and
  // balance updates use it as well.
  const int width = control->GetScene().GetViewWidth();
  // The balance runs from -100 at the view's left edge to 100 at its right edge: x = 200 in an
  // 800-wide view gives -50. Positions off screen are clamped to the edges. The volume is the
  // scale, clamped to 0 to 100.
  const int x =
      std::clamp(GetPosition().x - control->GetScene().GetScrollPosition().x, 0, std::max(width, 0));
  const int balance = width > 0 ? int(double(x) / double(width) * 200.0 - 100.0) : 0;
  const int volume = std::clamp(GetScale(), 0, 100);
  control->GetSound()->PlaySound(fStepSound.GetFullPath(), volume, balance, true, STEP_SOUND_KIND, true);
  fStepSoundPlaying = true;
}

void TGCharacter::StopStepSound()
{
  // Does nothing unless PlayStepSound started the sound.
  if (!fStepSoundPlaying)
    return;
  if (TGameControl* control = GetGameControl(); control != nullptr && control->GetSound() != nullptr)
    control->GetSound()->Stop(fStepSound.GetFullPath());
  fStepSoundPlaying = false;
}

void TGCharacter::RefreshInterfaces()
{
  // Each linked row takes the first game-control panel equal to it, and rows without a panel are
  // left out. The list stays empty without a game control.
  fInterfaces.clear();
  TGameControl* control = GetGameControl();
  if (control == nullptr)
    return;
  // By the rows' index; rows of equal index keep their stored order.
  TBrindlemarObjectList rows;
  GetLinkList(CharacterInterfaces, true, rows);
  for (size_t i = 0; i < rows.size(); ++i)
    for (TPaintControl* panel : control->GetInterfaces())
    {
      auto* interface = static_cast<THInterface*>(panel);
      if (*static_cast<TBrindlemarObject*>(interface) == rows[i])
      {
        fInterfaces.push_back(interface);
        break;
      }
    }
}

void TGCharacter::ShowItemsIn(const std::vector<THInterface*>& panels) const
{
  // Every panel gets the same item list.
  if (panels.empty())
    return;
  TBrindlemarObjectList items;
  GetLinkList(CharacterItems, 0, items);
  for (THInterface* panel : panels)
    panel->SetItems(items);
}

TRect TGCharacter::GetBounds() const
{
  // The animation's frame picture takes precedence over fCurrentPicture. An empty rectangle means
  // there is no picture at all.
  if (fCurrentAnimation != nullptr)
    if (const TPictureIO* picture = fCurrentAnimation->GetCurrentPicture(); picture != nullptr)
    {
      const TRect drawn = picture->GetDrawRect();
      // A model fills only part of its render picture.
      if (const TModelInstance* model = fCurrentAnimation->GetModelInstance(); model != nullptr)
        return model->GetHitRect(drawn.x, drawn.y, drawn.width, drawn.height);
      return drawn;
    }
  if (fCurrentPicture != nullptr)
    return fCurrentPicture->GetDrawRect();
  return {};
}

void TGCharacter::PlaceAnimation()
{
  // Each paint clears fCurrentPicture, so GetBounds and HitTest then go by the animation's picture
  // alone. The animation is moved and scaled only when it has a frame to show or a model.
  fCurrentPicture = nullptr;
  if (fCurrentAnimation != nullptr && (fCurrentAnimation->HasValidFrame() || fCurrentAnimation->HasModel()))
    fCurrentAnimation->SetPositionAndScale(GetPosition(), GetScale());
}

void TGCharacter::Paint()
{
  PlaceAnimation();
  const uint32_t tint = uint32_t(GetInt(CharacterTint));
  // A tint whose top byte is zero is drawn as given. Any other value takes the scene's light
  // colour at the character's position instead.
  if ((tint & 0xFF000000u) == 0)
    SetDrawColour(tint);
  else if (TGameControl* control = GetGameControl(); control != nullptr)
    SetDrawColour(control->GetScene().GetLightColorAt(GetPosition()));
  TMCharacter::Paint();
}

bool TGCharacter::HasSamePosition(const TManagedObject* other) const
{
  // A managed object that is not a TGCharacter never shares the position.
  return IsReachedBy(dynamic_cast<const TGCharacter*>(other), false);
}

void TGCharacter::AlignCharacter(TGCharacter* character)
{
  // Turns character to face this one. The direction is written with eSetIfChanged, not quietly.
  if (character == nullptr || character == this)
    return;
  const TPoint from = character->GetPosition();
  const TPoint to = GetPosition();
  character->SetInt(CharacterDirection, DirectionFromVector(Difference(to.x, from.x), Difference(to.y, from.y)),
                    eSetIfChanged);
}

void TGCharacter::SendCharacterTo(TGCharacter* character, int eventKind)
{
  if (character != nullptr)
    character->WalkToCharacter(this, eventKind);
}

bool TGCharacter::TakeOverInteraction(const TInteractionEvent& event)
{
  // A character takes nothing from its own event, and one without panels takes nothing at all.
  // Without an event character, the item comes from no one and is only added.
  if (event.character == this || GetListSize(CharacterInterfaces) == 0)
    return false;
  const TBrindlemarObject giver =
      event.character != nullptr ? TBrindlemarObject(*event.character) : TBrindlemarObject();
  return GiveItem(giver, *this, event.item);
}

void TGCharacter::StoreState()
{
  // Writes back the members the row does not track by itself: the followed character (or none),
  // the follow distance and the position.
  if (fFollowed != nullptr)
    SetLink(CharacterFollowTarget, *fFollowed, false);
  else
    ClearLink(CharacterFollowTarget, false);
  SetInt(CharacterFollowDistance, fFollowDistance, eSetIfChangedQuietly);
  SetPoint(CharacterPosition, GetPosition(), eSetIfChangedQuietly);
}

void TGCharacter::SetCommentSet(const TBrindlemarObject& commentSet)
{
  // Groups the set's entries by button, in order of first appearance. The first entry has a
  // default button; it collects the fallback texts, together with entries whose button equals that
  // default.
  fComments.clear();
  fComments.push_back({});
  TBrindlemarObjectList entries;
  commentSet.GetLinkList(CommentSetEntryList, 0, entries);
  for (const TBrindlemarObject& entry : entries)
  {
    const TBrindlemarObject button = entry.GetLink(CommentSetEntryLink560);
    const TBrindlemarObject text = entry.GetLink(CommentSetEntryText);
    auto at = std::find_if(fComments.begin(), fComments.end(),
                           [&](const TCommentEntry& e) { return e.button == button; });
    if (at != fComments.end())
      at->texts.push_back(text);
    else
      fComments.push_back({button, {text}});
  }
}

std::vector<TBrindlemarObject> TGCharacter::GetCommentTexts(const TBrindlemarObject& button) const
{
  if (fComments.empty())
    return {};
  // The button itself matches, and so does a valid button of type 5 or 6 whose command list
  // contains it; the first match in entry order wins. If nothing matches, the fallback texts are
  // returned, which may be empty.
  for (const TCommentEntry& entry : fComments)
  {
    if (entry.button == button)
      return entry.texts;
    const int kind = entry.button.GetInt(ButtonType);
    if (!entry.button.IsInvalid() && (kind == 5 || kind == 6))
    {
      TBrindlemarObjectList items;
      entry.button.GetLinkList(ButtonCommands, 0, items);
      for (const TBrindlemarObject& item : items)
        if (item == button)
          return entry.texts;
    }
  }
  return fComments.front().texts;
}

void TGCharacter::SayRandomComment(const TBrindlemarObject& command)
{
  const std::vector<TBrindlemarObject> texts = GetCommentTexts(command);
  TGameControl* control = GetGameControl();
  if (texts.empty() || control == nullptr)
    return;
  // Picks one text at random with PlatformRand modulo the count. Without texts or a game control
  // there is no speech.
  const TBrindlemarObject& text = texts[size_t(PlatformRand() % int(texts.size()))];
  control->ShowSpeechText(text, this, GetGameObject().GetInt(GameSpeechTextAlignment), TBrindlemarObject(),
                          {0, 0});
}

bool GiveItem(const TBrindlemarObject& giver, const TBrindlemarObject& receiver,
              const TBrindlemarObject& item)
{
  // Needs a valid receiver and item. Without a giver the item is only added.
  if (receiver.IsInvalid() || item.IsInvalid())
    return false;
  if (!giver.IsInvalid())
    TTCharacter(giver).RemoveItem(item);
  TTCharacter(receiver).AddItem(item, true);
  return true;
}

void GiveAllItems(const TBrindlemarObject& giver, const TBrindlemarObject& receiver)
{
  // A character giving to itself would only lose its items.
  if (receiver.IsInvalid() || giver == receiver)
    return;
  TBrindlemarObjectList items;
  // The items go over in sorted order, then the giver's list is emptied.
  giver.GetSortedLinkList(CharacterItems, items);
  TTCharacter(receiver).AddItems(items);
  TBrindlemarObject emptied = giver;
  emptied.SetLinkList(CharacterItems, TBrindlemarObjectList(), true);
}

THCharacter::THCharacter(const TBrindlemarObject& row, const TBrindlemarObject& scene)
  : TGCharacter(row, scene)
{
  // Listens to field changes of its row and of its outfit row; OnFieldChanged answers both.
  AddEventHandler(this, CHANGE_KIND_FIELD);
  fListenedOutfit = GetLink(CharacterOutfit);
  if (!fListenedOutfit.IsInvalid())
    fListenedOutfit.AddEventHandler(this, CHANGE_KIND_FIELD);
}

THCharacter::~THCharacter()
{
  // The outfit listener is removed only if one was added.
  RemoveEventHandler(this);
  if (!fListenedOutfit.IsInvalid())
    fListenedOutfit.RemoveEventHandler(this);
}

void THCharacter::MoveToScene(const TBrindlemarObject& previousScene)
{
  // The scene machinery moves the character: the field goes back to the
  // scene it left until then.
  const TBrindlemarObject scene = GetLink(CharacterCurrentScene);
  if (previousScene.IsInvalid())
    ClearLink(CharacterCurrentScene, false);
  else
    SetLink(CharacterCurrentScene, previousScene, false);
  TGameControl* control = GetGameControl();
  if (control == nullptr || scene.IsInvalid())
    return;
  // The character appears at the character position of the scene's first object in sorted order,
  // or keeps its position when the scene has none. The current character brings its scene on
  // screen with its direction; any other character is only placed there.
  TPoint point = GetPosition();
  TBrindlemarObjectList objects;
  scene.GetSortedLinkList(SceneObjects, objects);
  if (!objects.empty() && !objects[0].IsInvalid())
    point = objects[0].GetPoint(ObjectCharacterPosition);
  if (GetGameObject().GetLink(GameCurrentCharacter) == *this)
    control->GetScene().ShowSceneWithCharacter(*this, scene, true, point, GetInt(CharacterDirection));
  else
    control->GetScene().SetCharacterToScene(*this, scene, point);
}

void THCharacter::OnInterfacesChanged()
{
  // The panel list from before the refresh shows which panels are new.
  const std::vector<THInterface*> before = GetInterfaces();
  RefreshInterfaces();
  TGameControl* control = GetGameControl();
  if (control == nullptr)
    return;
  // A panel that joins the current character's panels shows his items
  // before it is shown (another character's panels get theirs when he
  // becomes the current one).
  if (control->GetCurrentCharacter() == this)
  {
    std::vector<THInterface*> joined;
    for (THInterface* panel : GetInterfaces())
      if (std::find(before.begin(), before.end(), panel) == before.end())
        joined.push_back(panel);
    ShowItemsIn(joined);
  }
  control->UpdateShownInterfaces();
  // The active command stays when it belongs to one of the character's
  // panels; otherwise the first panel with an active command sets it again,
  // so that the game takes it up.
  const TBrindlemarObject parent = GetLink(CharacterActiveCommand).GetParent();
  const std::vector<THInterface*> panels = GetInterfaces();
  const bool own =
      !parent.IsInvalid() &&
      std::any_of(panels.begin(), panels.end(),
                  [&](THInterface* panel) { return *static_cast<TBrindlemarObject*>(panel) == parent; });
  if (!own)
    for (THInterface* panel : panels)
    {
      const TBrindlemarObject command = panel->GetLink(InterfaceActiveCommand);
      if (command.IsInvalid())
        continue;
      // Clearing first makes the next set a change even when the command is the same.
      panel->ClearLink(InterfaceActiveCommand, false);
      panel->SetLink(InterfaceActiveCommand, command, true);
      break;
    }
  control->ArrangeInterfaces(false, nullptr);
}

void THCharacter::OnFieldChanged(int, int fieldId, TBrindlemarObject* previous)
{
  // Answers a change of one field of the row or the outfit; fields without a case are ignored.
  switch (fieldId)
  {
  case CharacterStepSound:
    SetStepSound(GetPath(CharacterStepSound));
    break;
  case CharacterOutfit:
  {
    // The listener follows the outfit link.
    if (previous != nullptr && !previous->IsInvalid())
      previous->RemoveEventHandler(this);
    // The old listener is removed here unless previous already named it, so it is not removed
    // twice.
    if (!fListenedOutfit.IsInvalid() && (previous == nullptr || !(fListenedOutfit == *previous)))
      fListenedOutfit.RemoveEventHandler(this);
    fListenedOutfit = GetLink(CharacterOutfit);
    if (!fListenedOutfit.IsInvalid())
      fListenedOutfit.AddEventHandler(this, CHANGE_KIND_FIELD);
    SwitchOutfit(fListenedOutfit);
    break;
  }
  case CharacterDirection:
    OnDirectionChanged(GetInt(CharacterDirection));
    break;
  case CharacterActive:
    SetVisible(GetBool(CharacterActive));
    break;
  case CharacterFollowTarget:
  {
    // An empty follow target ends following and the walk. Otherwise the walk target is dropped and
    // the followed character is looked up with FindCharacterOrCurrent. In the same scene, the
    // destination moves to that character.
    const TBrindlemarObject followed = GetLink(CharacterFollowTarget);
    if (followed.IsInvalid())
    {
      StopWalking(true);
      SetFollowed(nullptr);
      break;
    }
    ClearLink(CharacterWalkTarget, false);
    TGameControl* control = GetGameControl();
    TGCharacter* character = control != nullptr ? control->FindCharacterOrCurrent(followed) : nullptr;
    SetFollowed(character);
    if (character != nullptr && GetLink(CharacterCurrentScene) == character->GetLink(CharacterCurrentScene))
      SetPoint(CharacterDestination, character->GetPosition(), eSetIfChanged);
    RestartFollowTimer();
    break;
  }
  case CharacterCurrentScene:
    // previous is the scene that was left; MoveToScene needs it.
    if (previous != nullptr)
      MoveToScene(*previous);
    break;
  case CharacterActiveCommand:
    GetGameObject().SetLink(GameActiveCommand, GetLink(CharacterActiveCommand), true);
    break;
  case CharacterCommentSet:
    SetCommentSet(GetLink(CharacterCommentSet));
    break;
  case CharacterFollowDistance:
    SetFollowDistance(GetInt(CharacterFollowDistance));
    break;
  case CharacterWalkState:
    // Only a change to standing acts here.
    if (GetInt(CharacterWalkState) == WALK_STATE_STANDING)
      StopWalking(true);
    break;
  case CharacterPosition:
  {
    // A position set from outside is a jump: the exact position follows it, the standing animation
    // and the walk stop, and the view may scroll.
    SetExactPosition(GetPoint(CharacterPosition));
    StopStandingAnimation();
    StopWalking(true);
    if (TGameControl* control = GetGameControl(); control != nullptr)
      control->CheckScrollToCharacter(*this);
    break;
  }
  case CharacterDestination:
    WalkTo(GetPoint(CharacterDestination), false);
    break;
  case CharacterDestinationObject:
  {
    // The destination is written quietly, and WalkTo keeps the object, since it would otherwise
    // clear the link just set.
    const TBrindlemarObject object = GetLink(CharacterDestinationObject);
    if (object.IsInvalid())
      break;
    const TPoint point = object.GetPoint(ObjectCharacterPosition);
    SetPoint(CharacterDestination, point, eSetIfChangedQuietly);
    WalkTo(point, true);
    break;
  }
  case CharacterVisibility:
    // Visibility is reached at once; target visibility fades over the fade time.
    FadeTo(GetInt(CharacterVisibility), 0);
    break;
  case CharacterTargetVisibility:
    FadeTo(GetInt(CharacterTargetVisibility), GetInt(CharacterFadeTime));
    break;
  case CharacterItems:
    // The current character's panels show its items.
    if (TGameControl* control = GetGameControl();
        control != nullptr && control->GetCurrentCharacter() == this)
      ShowItemsIn(GetInterfaces());
    break;
  case CharacterInterfaces:
    OnInterfacesChanged();
    break;
  default:
    break;
  }
}

void TGCharacter::RestoreState()
{
  // Rebuilds the members from a loaded row. An unchanged outfit keeps its animations: only the
  // direction's animation is reselected and the running animations are reattached. A changed
  // outfit is switched.
  SetGraphicsKeepCount(0);
  if (fOutfit == GetLink(CharacterOutfit))
  {
    fDirectionIndex = SelectAnimationForDirection(GetInt(CharacterDirection), CHARACTER_ANIMATION_NONE);
    AttachOwnerToRunningAnimations(this);
  }
  else
    SwitchOutfit(GetLink(CharacterOutfit));
  SetCommentSet(GetLink(CharacterCommentSet));
  fVisible = GetBool(CharacterActive);
  SetExactPosition(GetPoint(CharacterPosition));

  const TBrindlemarObject scene = GetLink(CharacterCurrentScene);
  fHasWalkableArea = fPath.SetWaySystem(scene.GetLink(SceneWaySystem));
  // The scale table is rebuilt for the scene background's scaled height, or for 0 without a scene.
  fPath.RebuildScaleTable(scene.IsInvalid() ? 0 : scene.GetSprite(SceneBackground).GetScaledHeight());

  const TBrindlemarObject followed = GetLink(CharacterFollowTarget);
  TGameControl* control = GetGameControl();
  fFollowed = followed.IsInvalid() || control == nullptr ? nullptr : control->FindCharacter(followed);
  fFollowDistance = GetInt(CharacterFollowDistance);
  fWalkState = GetInt(CharacterWalkState);
  fStepSound = GetPath(CharacterStepSound);
  fHasStepSound = !fStepSound.GetFullPath().empty();
  // Cleared before WalkTo so that a restored walk starts its step sound again.
  fStepSoundPlaying = false;
  if (fWalkState == WALK_STATE_WALKING)
    WalkTo(GetPoint(CharacterDestination), false);

  // Alpha comes from the stored visibility percent, and the fade toward the target resumes from
  // now.
  SetAlpha(float(GetInt(CharacterVisibility)) / 100.0f);
  fFadeTimer.Restart();
  FadeTo(GetInt(CharacterTargetVisibility), GetInt(CharacterFadeTime));
  // Items go to the panels already in fInterfaces; the list is not refreshed here.
  ShowItemsIn(fInterfaces);
  RestartIdleTimer();
}

void TGCharacter::StoreAlpha()
{
  // Stored as a truncated percent: alpha 0.555 gives 55.
  SetInt(CharacterVisibility, int(GetAlpha() * 100.0f), eSetIfChangedQuietly);
}

void TGCharacter::ResumeTimers()
{
  // Both timers are shifted by the menu stopwatch's time, so menu time counts neither as walking
  // nor as fading. A timer that would then show negative time restarts.
  fWalkStepTimer.Shift(GetMenuStopwatch().Elapsed());
  if (fWalkStepTimer.Elapsed() < 0)
    fWalkStepTimer.Restart();
  fFadeTimer.Shift(GetMenuStopwatch().Elapsed());
  if (fFadeTimer.Elapsed() < 0)
    fFadeTimer.Restart();
}
