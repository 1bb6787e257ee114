/*
 * Tests view classes over game data: which numbers count as direct execution types and
 * pass-through commands, and when an animation counts as a model animation. It also checks that
 * setting the frames flag mirrors every sprite of an animation and fires an event only when
 * something changes.
 */
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_action.h"
#include "data/tt_action_part.h"
#include "data/tt_animation.h"
#include "support/data/test_game.h"
#include "support/data/view_game.h"

#include <gtest/gtest.h>

#include <set>

TEST(ViewClassification, DirectExecutionTypesAndPassThroughCommands)
{
  const std::set<int> direct = {1, 2, 7, 13, 15, 16, 18, 19, 20, 22, 24, 26, 28};
  const std::set<int> passThrough = {69, 79, 84, 92, 95, 103, 123, 140};
  // Every number from -1 to 200 is checked, so numbers outside the two sets are shown to be false
  // as well.
  for (int i = -1; i <= 200; ++i)
  {
    EXPECT_EQ(TTAction::IsDirectExecutionType(i), direct.count(i) == 1) << i;
    EXPECT_EQ(TTActionPart::IsPassThroughCommand(i), passThrough.count(i) == 1) << i;
  }
}

TEST(AnimationView, ModelAnimationNeedsAnOutfitWithAModelFile)
{
  TViewGame views;
  const TBrindlemarObject hero = views.Create(eCharacters, "Hero", views.GameObject(), GameCharacters);
  TBrindlemarObject outfit = hero.GetLink(CharacterOutfit);
  TBrindlemarObjectList walks;
  outfit.GetSortedLinkList(OutfitWalkAnimations, walks);
  ASSERT_FALSE(walks.empty());
  const TTAnimation walk(walks[0]);

  EXPECT_FALSE(walk.IsModelAnimation());
  // A path that names only a folder is not enough; the outfit's model file needs a file name.
  outfit.SetPath(OutfitModelFile, wxFileName("models/"), 1);
  EXPECT_FALSE(walk.IsModelAnimation());
  outfit.SetPath(OutfitModelFile, wxFileName("models/hero.dae"), 1);
  EXPECT_TRUE(walk.IsModelAnimation());

  // An animation that belongs to no outfit.
  const TBrindlemarObject object = views.Create(eObjects, "door", views.GameObject(), GameObjects);
  const TBrindlemarObject animation = views.Create(eAnimations, "open", object, ObjectAnimations);
  // An animation outside any outfit, and a view with no row, are never model animations.
  EXPECT_FALSE(TTAnimation(animation).IsModelAnimation());
  EXPECT_FALSE(TTAnimation().IsModelAnimation());
}

TEST(AnimationView, SetFramesFlagMirrorsEverySprite)
{
  TViewGame views;
  TBrindlemarObject animation = views.Create(eAnimations, "walk");
  TSpriteList sprites(3);
  sprites[1].SetMirrored(true);
  animation.SetSpriteList(AnimationSprites, sprites, 1);
  TRecordingListener listener;
  animation.AddEventHandler(&listener, 1);

  // Only sprite 1 was mirrored before. Setting the flag mirrors all three sprites and fires one
  // event.
  TTAnimation(animation).SetFramesFlag(true);
  TSpriteList read;
  ASSERT_EQ(animation.GetSpriteList(AnimationSprites, read), 3);
  for (const TSprite& sprite : read)
    EXPECT_TRUE(sprite.IsMirrored());
  EXPECT_EQ(listener.calls.size(), 1u);

  // Setting the same flag again changes no sprite, so no further event fires.
  TTAnimation(animation).SetFramesFlag(true);
  EXPECT_EQ(listener.calls.size(), 1u);
  TTAnimation(animation).SetFramesFlag(false);
  animation.GetSpriteList(AnimationSprites, read);
  for (const TSprite& sprite : read)
    EXPECT_FALSE(sprite.IsMirrored());
  // The listener lives on the stack, so it is removed before it goes out of scope.
  animation.RemoveEventHandler(&listener);
}
