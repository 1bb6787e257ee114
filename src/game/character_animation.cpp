// The character's outfit animations: the outfit's walk, talk and standing
// animations in lists by kind with their directions, the choice of the one
// nearest to the character's direction, playing and stopping them through
// the active animations, outfit switches, and the random idle animations
// on a random timer.
//
// A character shows itself only through its current animation; field 508
// names the kind of it. Every stop sets the kind to 0 and restarts the idle
// stopwatch; a stop with repick lets a standing character show its standing
// animation again. Only the characters of the game's current scene play
// animations, except those that action parts and scripts start (kind 4).
#include "game/character.h"

#include "app/game_control.h"
#include "data/field_ids.h"
#include "game/active_animations.h"
#include "game/g_animation.h"
#include "platform/random.h"

#include <algorithm>
#include <cstdint>

namespace
{

// The idle delay lies between these many milliseconds and 20 seconds more.
constexpr int IDLE_DELAY_MIN_MS = 10000;
constexpr int IDLE_DELAY_RANGE_MS = 20000;
constexpr int FULL_CIRCLE = 360;

int NewIdleDelay()
{
  return PlatformRand() % IDLE_DELAY_RANGE_MS + IDLE_DELAY_MIN_MS;
}

// The index the variant picks in the run of equal directions that starts
// at the index, counted forwards; the run's first when it is shorter.
int ForwardInRun(const std::vector<int>& directions, int first, int variant)
{
  int length = 0;
  while (first + length < int(directions.size()) &&
         directions[size_t(first + length)] == directions[size_t(first)])
    ++length;
  return variant < length ? first + variant : first;
}

// The first index of the run of equal directions that ends at the index.
int RunStart(const std::vector<int>& directions, int last)
{
  int first = last;
  while (first > 0 && directions[size_t(first - 1)] == directions[size_t(last)])
    --first;
  return first;
}

} // namespace

int SelectDirectionIndex(const std::vector<int>& directions, int direction, int variant)
{
  const int count = int(directions.size());
  if (count == 0)
    return -1;
  variant = std::max(variant, 0);
  const int last = count - 1;
  // The distances on the circle are taken in 64 bits, so that directions
  // and animation directions far outside 0 to 359 (damaged data) compare
  // without overflow.
  const int64_t a = direction;
  const auto above = std::find_if(directions.begin(), directions.end(), [&](int d) { return d > direction; });
  if (above == directions.end())
  {
    // At or above every direction: the last run, or around the circle to
    // the first (a tie goes up).
    const int64_t below = a - directions[size_t(last)];
    const int64_t up = directions[0] - a + FULL_CIRCLE;
    if (below < up)
    {
      const int length = last - RunStart(directions, last) + 1;
      return variant < length ? last - variant : last;
    }
    return ForwardInRun(directions, 0, variant);
  }

  const int index = int(above - directions.begin());
  const int64_t up = directions[size_t(index)] - a;
  // Below every direction the lower neighbour is the last, around the
  // circle.
  const int lowerIndex = index > 0 ? index - 1 : last;
  const int64_t below = index > 0 ? a - directions[size_t(lowerIndex)] : a - directions[size_t(last)] + FULL_CIRCLE;
  if (up < below)
    return ForwardInRun(directions, index, variant);
  // A tie goes down: the run that ends at the lower neighbour, counted from
  // its first index.
  const int first = RunStart(directions, lowerIndex);
  const int length = lowerIndex - first + 1;
  return variant < length ? first + variant : first;
}

void TMCharacter::AddAnimation(TGAnimation* animation)
{
  if (fCurrentAnimation != animation)
    HideCurrentAnimation();
  fCurrentAnimation = animation;
}

bool TGCharacter::IsInCurrentScene() const
{
  const TBrindlemarObject scene = GetLink(CharacterCurrentScene);
  return !scene.IsInvalid() && scene == GetGameObject().GetLink(GameCurrentScene);
}

int TGCharacter::SelectAnimationForDirection(int direction, int kind) const
{
  if (kind == CHARACTER_ANIMATION_NONE)
    kind = GetInt(CharacterAnimationKind);
  const std::vector<int>& directions = kind == CHARACTER_ANIMATION_TALK       ? fTalkDirections
                                       : kind == CHARACTER_ANIMATION_STANDING ? fStandingDirections
                                                                              : fWalkDirections;
  return SelectDirectionIndex(directions, direction, GetInt(CharacterAnimationVariant));
}

TGAnimation* TGCharacter::PlayAnimation(const TBrindlemarObject& animation, int kind, bool backwards)
{
  if (kind != CHARACTER_ANIMATION_PART && !IsInCurrentScene())
    return nullptr;
  if (GetInt(CharacterAnimationKind) != CHARACTER_ANIMATION_NONE)
    StopCurrentAnimation(false);
  HideCurrentAnimation();
  TBrindlemarObject definition = animation;
  definition.SetPoint(AnimationPosition, GetPosition(), eSetIfChanged);
  fCurrentAnimation = ShowAnimation(animation, this, backwards, GetScale());
  PrepareAnimation();
  if (fWalkState != WALK_STATE_STANDING && fWalkState != WALK_STATE_WALKING)
    StopWalking(false);
  if (fCurrentAnimation != nullptr)
    SetInt(CharacterAnimationKind, kind, eSetIfChangedQuietly);
  return fCurrentAnimation;
}

void TGCharacter::PlayDirectionAnimation(int kind)
{
  const std::vector<TBrindlemarObject>& animations = kind == CHARACTER_ANIMATION_TALK ? fTalkAnimations
                                                     : kind == CHARACTER_ANIMATION_STANDING
                                                         ? fStandingAnimations
                                                         : fWalkAnimations;
  const int index = SelectAnimationForDirection(GetInt(CharacterDirection), kind);
  if (index < 0 || index >= int(animations.size()))
    return;
  // The list may change while the animation starts: play a copy.
  const TBrindlemarObject animation = animations[size_t(index)];
  PlayAnimation(animation, kind, false);
}

void TGCharacter::PlayWalkAnimation()
{
  if (GetInt(CharacterAnimationKind) != CHARACTER_ANIMATION_WALK)
    PlayDirectionAnimation(CHARACTER_ANIMATION_WALK);
}

void TGCharacter::PlayTalkAnimation()
{
  if (GetInt(CharacterAnimationKind) != CHARACTER_ANIMATION_TALK)
    PlayDirectionAnimation(CHARACTER_ANIMATION_TALK);
}

void TGCharacter::PlayStandingAnimation()
{
  if (GetInt(CharacterAnimationKind) == CHARACTER_ANIMATION_STANDING || fWalkState != WALK_STATE_STANDING ||
      !IsInCurrentScene())
    return;
  PlayDirectionAnimation(CHARACTER_ANIMATION_STANDING);
}

void TGCharacter::UpdateAnimationForState()
{
  if (fWalkState == WALK_STATE_STANDING)
  {
    TGameControl* control = GetGameControl();
    if (control != nullptr && control->IsCharacterSpeaking(*this))
      PlayTalkAnimation();
    else
      PlayStandingAnimation();
  }
  else if (fWalkState == WALK_STATE_WALKING)
    PlayWalkAnimation();
}

void TGCharacter::StopCurrentAnimation(bool repick)
{
  HideCurrentAnimation();
  const int previous = GetInt(CharacterAnimationKind);
  SetInt(CharacterAnimationKind, CHARACTER_ANIMATION_NONE, eSetIfChangedQuietly);
  fIdleTimer.Restart();
  if (repick && previous != CHARACTER_ANIMATION_STANDING && fWalkState == WALK_STATE_STANDING)
    PlayStandingAnimation();
}

void TGCharacter::StopTalkAnimation()
{
  if (GetInt(CharacterAnimationKind) == CHARACTER_ANIMATION_TALK)
    StopCurrentAnimation(true);
}

void TGCharacter::StopStandingAnimation()
{
  if (GetInt(CharacterAnimationKind) == CHARACTER_ANIMATION_STANDING)
    StopCurrentAnimation(true);
}

void TGCharacter::OnAnimationRemoved(TGAnimation* animation)
{
  TGameControl* control = GetGameControl();
  const bool loading = control != nullptr && control->IsLoadingSavegame();
  if (!loading && animation != nullptr && animation == fCurrentAnimation)
  {
    fCurrentAnimation = nullptr;
    StopCurrentAnimation(true);
    return;
  }
  TMCharacter::OnAnimationRemoved(animation);
}

void TGCharacter::OnDirectionChanged(int direction)
{
  const int index = SelectAnimationForDirection(direction, CHARACTER_ANIMATION_NONE);
  if (index == fDirectionIndex)
    return;
  fDirectionIndex = index;
  switch (GetInt(CharacterAnimationKind))
  {
  case CHARACTER_ANIMATION_RANDOM:
    StopCurrentAnimation(true);
    break;
  case CHARACTER_ANIMATION_WALK:
    // The walk sets its own directions silently: a direction set from
    // outside ends the walk.
    StopWalking(true);
    break;
  case CHARACTER_ANIMATION_TALK:
    StopCurrentAnimation(false);
    PlayTalkAnimation();
    break;
  case CHARACTER_ANIMATION_STANDING:
    StopCurrentAnimation(false);
    PlayStandingAnimation();
    break;
  default:
    break;
  }
}

void TGCharacter::ClearOutfitLists()
{
  HideCurrentAnimation();
  SetInt(CharacterAnimationKind, CHARACTER_ANIMATION_NONE, eSetIfChangedQuietly);
  fIdleTimer.Restart();
  fWalkAnimations.clear();
  fTalkAnimations.clear();
  fStandingAnimations.clear();
  fWalkDirections.clear();
  fTalkDirections.clear();
  fStandingDirections.clear();
  fCurrentPicture = nullptr;
}

void TGCharacter::SwitchOutfit(const TBrindlemarObject& outfit)
{
  if (outfit == fOutfit)
    return;
  StopCurrentAnimation(false);
  if (fUnloadOnOutfitSwitch)
    UnloadOutfitAnimations();
  fOutfit = outfit;
  ClearOutfitLists();

  struct TOutfitList
  {
    int field;
    std::vector<TBrindlemarObject>& animations;
    std::vector<int>& directions;
  };
  const TOutfitList lists[] = {
      {OutfitTalkAnimations, fTalkAnimations, fTalkDirections},
      {OutfitStandingAnimations, fStandingAnimations, fStandingDirections},
      {OutfitWalkAnimations, fWalkAnimations, fWalkDirections},
  };
  for (const TOutfitList& list : lists)
  {
    TBrindlemarObjectList rows;
    outfit.GetSortedLinkList(list.field, rows);
    for (TBrindlemarObject& row : rows)
    {
      list.directions.push_back(row.GetInt(AnimationDirection));
      row.SetBool(AnimationIsCharacterAnimation, true, eSetIfChanged);
      row.SetInt(AnimationLoops, 0, eSetIfChanged);
      list.animations.push_back(row);
    }
  }

  const bool shown = IsInCurrentScene();
  if (shown)
    PreloadOutfitAnimations();
  fDirectionIndex = SelectAnimationForDirection(GetInt(CharacterDirection), CHARACTER_ANIMATION_NONE);
  if (shown)
    UpdateAnimationForState();
}

void TGCharacter::PreloadOutfitAnimations()
{
  for (const auto* list : {&fWalkAnimations, &fTalkAnimations, &fStandingAnimations})
    for (const TBrindlemarObject& animation : std::vector<TBrindlemarObject>(*list))
      PreloadAnimation(animation);
}

void TGCharacter::UnloadOutfitAnimations()
{
  // With walk state 0 the stops of the animations that go choose no
  // standing animation. Field 511 keeps its value: a savegame being
  // restored reads the walk state from it after the outfit is set.
  const int walkState = fWalkState;
  fWalkState = 0;
  for (const auto* list : {&fWalkAnimations, &fTalkAnimations, &fStandingAnimations})
    for (const TBrindlemarObject& animation : std::vector<TBrindlemarObject>(*list))
      UnloadAnimation(animation);
  fWalkState = walkState;
}

void TGCharacter::RestartIdleTimer()
{
  fIdleDelay = NewIdleDelay();
  fIdleTimer.Restart();
}

void TGCharacter::UpdateIdleAnimation()
{
  const int kind = GetInt(CharacterAnimationKind);
  if (kind == CHARACTER_ANIMATION_RANDOM)
    return;
  TGameControl* control = GetGameControl();
  const bool inputFree = control == nullptr || control->IsInputFree();
  if (fWalkState == WALK_STATE_WALKING || !inputFree ||
      (kind != CHARACTER_ANIMATION_NONE && kind != CHARACTER_ANIMATION_STANDING))
    fIdleTimer.Restart();
  if (fIdleTimer.Elapsed() <= fIdleDelay)
    return;
  PlayRandomAnimation();
  fIdleDelay = NewIdleDelay();
  fIdleTimer.Restart();
}

void TGCharacter::PlayRandomAnimation()
{
  TBrindlemarObjectList animations;
  GetLink(CharacterOutfit).GetSortedLinkList(OutfitRandomAnimations, animations);
  if (animations.empty())
    return;
  const int direction = fDirectionIndex >= 0 && fDirectionIndex < int(fWalkDirections.size())
                            ? fWalkDirections[size_t(fDirectionIndex)]
                            : -1;
  TBrindlemarObjectList candidates;
  for (const TBrindlemarObject& animation : animations)
  {
    const int own = animation.GetInt(AnimationDirection);
    if (own == -1 || own == direction)
      candidates.Add(animation);
  }
  if (candidates.empty())
    return;
  PlayAnimation(candidates[size_t(PlatformRand() % int(candidates.size()))], CHARACTER_ANIMATION_RANDOM,
                false);
}

void TGCharacter::PrepareAnimation()
{
  if (!IsInCurrentScene())
    return;
  if (TGameControl* control = GetGameControl(); control != nullptr)
    control->GetScene().MakeCurrent();
  PlaceAnimation();
}
