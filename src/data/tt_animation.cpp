// The Animations view.
#include "data/tt_animation.h"

#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/schema_type_groups.h"
#include "data/table_ids.h"

TTypeGroup* TTAnimation::GetTypeGroup()
{
  return GetSchemaTypeGroup(eAnimations);
}

bool TTAnimation::IsModelAnimation() const
{
  if (IsInvalid())
    return false;
  // Only an animation whose direct parent is an Outfits row can be a model animation. Under any
  // other parent, or with no parent, the result is false.
  const TBrindlemarObject outfit = GetParent();
  if (outfit.IsInvalid() || outfit.GetTableId() != eOutfits)
    return false;
  return !outfit.GetPath(OutfitModelFile).GetFullName().empty();
}

void TTAnimation::SetFramesFlag(bool flag)
{
  if (IsInvalid())
    return;
  TSpriteList sprites;
  // Fills a local list; the row is only touched by the single SetSpriteList call after every
  // sprite has the same flag.
  GetSpriteList(AnimationSprites, sprites);
  for (TSprite& sprite : sprites)
    sprite.SetMirrored(flag);
  SetSpriteList(AnimationSprites, sprites, eSetIfChanged);
}
