// The sample game's interfaces: the hero's command bar and inventory are
// shown once the start scene is entered, "Walk" is the active command, and
// the start action's ADD_REMOVE_ITEM parts give the hero three items, which
// the inventory's first slots show.
#include "app/game_control.h"

#include "data/field_ids.h"
#include "game/character.h"
#include "platform/fake_clock.h"
#include "scene/interface.h"
#include "support/app/sample_game_copy.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

TEST(SampleInterfaces, TheHeroShowsTheCommandBarAndTheInventoryWithItsItems)
{
  TFakeClock clock;
  TRecordingGraphics graphics;
  TGameControl control;
  TSampleGameCopy game;
  ASSERT_TRUE(game.Load(control));
  control.EnterStartScene();
  control.RunStartAction();

  TBrindlemarObjectList items;
  control.GetCurrentCharacter()->GetLinkList(CharacterItems, 0, items);
  EXPECT_EQ(items.size(), 3u);
  const std::vector<TPaintControl*>& shown = control.GetShownInterfaces();
  ASSERT_EQ(shown.size(), 2u);
  auto* commands = static_cast<THInterface*>(shown[0]);
  auto* inventory = static_cast<THInterface*>(shown[1]);
  EXPECT_EQ(commands->GetName(), "Commands");
  EXPECT_EQ(commands->GetScreenPosition(), (TPoint{180, 440}));
  ASSERT_NE(commands->GetActiveCommandButton(), nullptr);
  EXPECT_EQ(commands->GetActiveCommandButton()->GetName(), "Walk");
  EXPECT_EQ(inventory->GetScreenPosition(), (TPoint{400, 10}));
  ASSERT_EQ(inventory->GetItemCount(), 3u);
  EXPECT_EQ(inventory->GetItem(0)->GetName(), "Key");
  EXPECT_EQ(inventory->FindObjectAt({445, 34}), inventory->GetItem(0));
  EXPECT_FALSE(inventory->GetScrollForwardButton()->IsVisible());
}
