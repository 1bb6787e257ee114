#include "game/active_animations.h"

#include "data/brindlemar.h"
#include "data/table_ids.h"
#include "game/g_animation.h"
#include "scene/animation_owner.h"

#include <algorithm>

std::vector<TGAnimation*>& GetRunningAnimations()
{
  static std::vector<TGAnimation*> animations;
  return animations;
}

void UpdateRunningAnimations()
{
  std::vector<TGAnimation*>& animations = GetRunningAnimations();
  for (size_t i = 0; i < animations.size(); ++i)
    animations[i]->Advance();
}

TGAnimation* ShowAnimation(const TBrindlemarObject& definition, TAnimationOwner* owner, bool, int)
{
  if (definition.IsInvalid() || definition.GetContainer() == nullptr)
    return nullptr;
  std::vector<TGAnimation*>& animations = GetRunningAnimations();
  TGAnimation* entry = nullptr;
  for (TGAnimation* animation : animations)
  {
    if (animation->GetDefinition() == definition)
    {
      entry = animation;
      break;
    }
  }
  if (entry == nullptr)
  {
    TBrindlemarObject row;
    definition.GetContainer()->CreateSaveGameObject(row, eActiveAnimations, definition);
    entry = new TGAnimation(row, definition);
    animations.push_back(entry);
  }
  if (owner != nullptr)
    entry->AddOwner(owner);
  return entry;
}

void HideAnimation(TGAnimation* animation, TAnimationOwner* owner)
{
  if (animation == nullptr)
    return;
  animation->RemoveOwner(owner);
  if (!animation->GetOwners().empty())
    return;
  std::vector<TGAnimation*>& animations = GetRunningAnimations();
  auto at = std::find(animations.begin(), animations.end(), animation);
  if (at == animations.end())
    return;
  animations.erase(at);
  delete animation;
}

namespace
{

TGAnimation* FindRunningAnimation(const TBrindlemarObject& definition)
{
  if (definition.IsInvalid())
    return nullptr;
  for (TGAnimation* animation : GetRunningAnimations())
    if (animation->GetDefinition() == definition)
      return animation;
  return nullptr;
}

} // namespace

bool IsAnimationActive(const TBrindlemarObject& definition)
{
  return FindRunningAnimation(definition) != nullptr;
}

void HideAnimationForAllOwners(const TBrindlemarObject& definition)
{
  TGAnimation* animation = FindRunningAnimation(definition);
  if (animation == nullptr)
    return;
  std::vector<TGAnimation*>& animations = GetRunningAnimations();
  animations.erase(std::find(animations.begin(), animations.end(), animation));
  // A copy: an owner told may give the animation up through RemoveOwner.
  const std::vector<TAnimationOwner*> owners = animation->GetOwners();
  for (TAnimationOwner* owner : owners)
    owner->OnAnimationRemoved(animation);
  delete animation;
}

void ClearRunningAnimations()
{
  std::vector<TGAnimation*> animations;
  animations.swap(GetRunningAnimations());
  for (TGAnimation* animation : animations)
    delete animation;
}

void StopAnimationsForMenu()
{
}

void ContinueAnimationsAfterMenu()
{
}

void AttachOwnerToRunningAnimations(TManagedObject*)
{
}
