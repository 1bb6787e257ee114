// The cursor control: registering cursors, choosing one by its id or by a
// bound command, switching its look, drawing the look's animation or the
// held item at the mouse, and where the action text begins.
#include "app/cursor_control.h"

#include "app/game_control.h"
#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table.h"
#include "data/table_ids.h"
#include "data/type_group.h"
#include "game/active_animations.h"
#include "game/g_animation.h"
#include "platform/fake_clock.h"
#include "scene/cursor_target.h"
#include "scene/managed_object.h"
#include "support/graphics/font_fixtures.h"
#include "support/graphics/recording_graphics.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// Tests the cursor control against a 640 by 480 game control whose drawing goes to a recording
// graphics. Each test builds Cursors rows whose two looks show one generated picture each,
// registers them, and selects one by its id or by a bound command. It then checks the rectangles
// the cursor paints and where the action text begins. Registering puts both looks into the running
// animations, so the destructor clears them after every test.
class CursorControl : public testing::Test
{
protected:
  CursorControl()
  {
    // The type groups for the current data version are created before the control is reset to 640
    // by 480 and made current.
    Game().CreateTypeGroups(CURRENT_DATA_VERSION);
    control.Reset(640, 480);
    control.MakeCurrent();
  }
  // Registered looks stay in the running animations until they are cleared here.
  ~CursorControl() override { ClearRunningAnimations(); }

  TBrindlemarGame& Game() { return *control.GetGameData(); }
  TCursorControl& Cursor() { return *control.GetCursorControl(); }

  // A picture file of the size (written once per size).
  std::string Picture(int width, int height)
  {
    // One file per size in the test's own folder, for example "24x16.png". An empty read means it
    // has not been written yet.
    const std::string path = fFolder.File(std::to_string(width) + "x" + std::to_string(height) + ".png");
    if (ReadFileBytes(path).empty())
    {
      // EXPECT rather than ASSERT, so the path is still returned and the caller goes on.
      EXPECT_TRUE(WriteFontPicture(path, width, height));
    }
    return path;
  }
  // The scale is a percentage: the action text test computes the picture width as (width x scale +
  // 50) / 100.
  static TSprite Sprite(const std::string& path, int scale = 100)
  {
    TSprite sprite{wxFileName(wxString::FromUTF8(path))};
    sprite.SetScale(int16_t(scale));
    return sprite;
  }

  // A Cursors row whose looks show one frame each: the active look a
  // picture of the active width, the inactive look one of the inactive
  // width, both 16 high.
  TBrindlemarObject NewCursor(const std::string& name, int activeWidth = 24, int inactiveWidth = 20)
  {
    TBrindlemarObject row;
    // The row is created under the game object's GameCursors field. Registering later renames its
    // looks, for example to "Arrow (active)".
    Game().CreateObject(row, eCursors, Game().GetGameObject(), GameCursors);
    row.SetName(wxString::FromUTF8(name));
    row.GetLink(CursorActiveAnimation)
        .SetSpriteList(AnimationSprites, {Sprite(Picture(activeWidth, 16))}, eSetAlways);
    row.GetLink(CursorInactiveAnimation)
        .SetSpriteList(AnimationSprites, {Sprite(Picture(inactiveWidth, 16))}, eSetAlways);
    return row;
  }

  // The destinations of the pictures drawn since the calls were cleared.
  std::vector<TRect> Drawn() const
  {
    std::vector<TRect> rects;
    // Only DrawTextureSet calls count as drawn pictures.
    for (const TGraphicsCall& call : graphics.Calls("DrawTextureSet"))
      rects.push_back(call.rect);
    return rects;
  }
  std::vector<TRect> Paint()
  {
    // The calls are cleared first, so only this Paint's pictures are returned.
    graphics.ClearCalls();
    Cursor().Paint();
    return Drawn();
  }

  TTempDir fFolder;
  TRecordingGraphics graphics;
  TFakeClock clock;
  TGameControl control;
};

TEST_F(CursorControl, ACursorIsRegisteredOnceWithBothLooksPreloaded)
{
  TBrindlemarObject arrow = NewCursor("Arrow");
  Cursor().RegisterCursor(arrow);
  // The second registration of the same row is not counted, and registering alone selects no
  // cursor.
  Cursor().RegisterCursor(arrow);
  EXPECT_EQ(Cursor().GetCursorCount(), 1u);
  EXPECT_EQ(Cursor().GetCurrentCursorId(), -1);
  for (int field : {CursorActiveAnimation, CursorInactiveAnimation})
  {
    const TBrindlemarObject look = arrow.GetLink(field);
    TGAnimation* entry = FindRunningAnimation(look);
    ASSERT_NE(entry, nullptr) << look.GetName();
    EXPECT_TRUE(entry->IsPreloaded());
    EXPECT_EQ(look.GetInt(AnimationLoops), 0);
  }
  EXPECT_EQ(arrow.GetLink(CursorActiveAnimation).GetName(), "Arrow (active)");
  EXPECT_EQ(arrow.GetLink(CursorInactiveAnimation).GetName(), "Arrow (inactive)");
}

TEST_F(CursorControl, SelectingByIdOrByTheFirstCursorBoundToTheCommand)
{
  TBrindlemarObject arrow = NewCursor("Arrow");
  TBrindlemarObject hand = NewCursor("Hand");
  Cursor().RegisterCursor(arrow);
  Cursor().RegisterCursor(hand);
  // Command 7 is bound to arrow before hand. The cursor id 99 has no row, so command 9 leads
  // nowhere.
  Cursor().BindCommand(hand.GetObjectId(), 8);
  Cursor().BindCommand(arrow.GetObjectId(), 7);
  Cursor().BindCommand(hand.GetObjectId(), 7);
  Cursor().BindCommand(99, 9); // no such cursor

  struct TCase
  {
    int key;
    bool byCursorId;
    bool active;
    int cursor;
    int look;
  };
  // Command 7 picks arrow, the first cursor bound to it, although hand was bound later. Command 9
  // finds no registered cursor, so the current id becomes -1.
  const TCase cases[] = {
      {7, false, false, arrow.GetObjectId(), CursorInactiveAnimation},
      {8, false, true, hand.GetObjectId(), CursorActiveAnimation},
      {hand.GetObjectId(), true, false, hand.GetObjectId(), CursorInactiveAnimation},
      {arrow.GetObjectId(), true, true, arrow.GetObjectId(), CursorActiveAnimation},
      {9, false, true, -1, -1},
  };
  for (const TCase& c : cases)
  {
    // With byCursorId the key is taken as a cursor's object id; otherwise it is a bound command.
    Cursor().SelectCursor(c.active, c.key, c.byCursorId);
    EXPECT_EQ(Cursor().GetCurrentCursorId(), c.cursor) << c.key;
    // Without a current cursor there is no look to check.
    if (c.cursor == -1)
      continue;
    EXPECT_EQ(Cursor().IsActive(), c.active) << c.key;
    const TBrindlemarObject cursor = c.cursor == arrow.GetObjectId() ? arrow : hand;
    ASSERT_NE(Cursor().GetShownAnimation(), nullptr);
    EXPECT_TRUE(Cursor().GetShownAnimation()->GetDefinition() == cursor.GetLink(c.look)) << c.key;
  }
}

TEST_F(CursorControl, WithoutACurrentCursorTheLookStaysAsItWas)
{
  TBrindlemarObject arrow = NewCursor("Arrow", 24, 20);
  Cursor().RegisterCursor(arrow);
  Cursor().SelectCursor(false, arrow.GetObjectId(), true);
  Cursor().SetPosition({100, 50});
  // The inactive look is 20 by 16 and has no origin, so its corner sits at the mouse.
  EXPECT_EQ(Paint(), (std::vector<TRect>{{100, 50, 20, 16}}));

  // An unknown id clears the current cursor, and ShowActiveAnimation then changes nothing.
  Cursor().SelectCursor(false, 1234, true);
  EXPECT_EQ(Cursor().GetCurrentCursorId(), -1);
  EXPECT_FALSE(Cursor().IsActive());
  Cursor().ShowActiveAnimation();
  EXPECT_FALSE(Cursor().IsActive());
  EXPECT_EQ(Paint(), (std::vector<TRect>{{100, 50, 20, 16}})) << "the inactive look is still drawn";
}

TEST_F(CursorControl, TheLookSwitchesOnceAndHidesTheLookBefore)
{
  TBrindlemarObject arrow = NewCursor("Arrow", 24, 20);
  Cursor().RegisterCursor(arrow);
  Cursor().SelectCursor(false, arrow.GetObjectId(), true);
  TGAnimation* inactive = Cursor().GetShownAnimation();
  ASSERT_NE(inactive, nullptr);

  Cursor().ShowActiveAnimation();
  TGAnimation* active = Cursor().GetShownAnimation();
  ASSERT_NE(active, nullptr);
  EXPECT_TRUE(active->GetDefinition() == arrow.GetLink(CursorActiveAnimation));
  // Switching to the active look hides the inactive one.
  EXPECT_FALSE(IsAnimationActive(arrow.GetLink(CursorInactiveAnimation))) << "the inactive look was given up";
  // The row count shows that a second switch to the look already shown adds no active animation.
  const int rows = Game().GetTable(eActiveAnimations)->GetObjectCount();
  Cursor().ShowActiveAnimation();
  EXPECT_EQ(Cursor().GetShownAnimation(), active);
  EXPECT_EQ(Game().GetTable(eActiveAnimations)->GetObjectCount(), rows);

  Cursor().SetPosition({10, 20});
  EXPECT_EQ(Paint(), (std::vector<TRect>{{10, 20, 24, 16}}));

  // The animation ended by someone else is forgotten.
  HideAnimationForAllOwners(arrow.GetLink(CursorActiveAnimation));
  // When the look is hidden from outside, the control drops its pointer and paints nothing.
  EXPECT_EQ(Cursor().GetShownAnimation(), nullptr);
  EXPECT_TRUE(Paint().empty());
}

TEST_F(CursorControl, TheActionTextBeginsRightOfTheCursorPicture)
{
  struct TCase
  {
    TPoint origin;
    int width;
    int scale;
    int x;
  };
  // x = mouse x - origin x + (width x scale + 50) / 100; y stays.
  const TCase cases[] = {
      {{0, 0}, 24, 100, 124},
      {{5, 3}, 24, 100, 119},
      {{5, 3}, 24, 150, 131},
      {{0, 0}, 25, 33, 108},
  };
  for (const TCase& c : cases)
  {
    // Only the inactive look is measured, because the cursor is selected inactive; the active
    // width of 30 does not count.
    TBrindlemarObject cursor = NewCursor("Arrow", 30, c.width);
    TBrindlemarObject look = cursor.GetLink(CursorInactiveAnimation);
    look.SetSpriteList(AnimationSprites, {Sprite(Picture(c.width, 16), c.scale)}, eSetAlways);
    look.SetPoint(AnimationOrigin, c.origin, eSetAlways);
    Cursor().RegisterCursor(cursor);
    Cursor().SelectCursor(false, cursor.GetObjectId(), true);
    Cursor().SetPosition({100, 50});
    EXPECT_EQ(Cursor().GetPosition(), (TPoint{c.x, 50})) << c.width << " at " << c.scale << "%";
  }

  // Without a shown animation: the mouse position.
  HideAnimationForAllOwners(Cursor().GetShownAnimation()->GetDefinition());
  // This uses the last case's cursor, which is still selected.
  EXPECT_EQ(Cursor().GetPosition(), (TPoint{100, 50}));
}

TEST_F(CursorControl, AHeldItemReplacesTheCursorUntilItIsDropped)
{
  TBrindlemarObject arrow = NewCursor("Arrow", 24, 20);
  Cursor().RegisterCursor(arrow);
  Cursor().SelectCursor(false, arrow.GetObjectId(), true);
  TBrindlemarObject key;
  Game().CreateObject(key, eObjects, TBrindlemarObject(), -1);
  key.SetBool(ObjectIsItem, true, eSetIfChanged);
  key.GetLink(ObjectPicture).SetSprite(SpriteValue, Sprite(Picture(40, 30)), eSetAlways);

  Cursor().SetHeldItem(key);
  ASSERT_TRUE(Cursor().HasHeldItem());
  EXPECT_TRUE(Cursor().GetHeldItem() == key);
  Cursor().SetPosition({200, 100});
  // Centred on the mouse; the cursor's own look is not drawn.
  EXPECT_EQ(Paint(), (std::vector<TRect>{{180, 85, 40, 30}}));
  // The action text begins right of the item's centre.
  EXPECT_EQ(Cursor().GetPosition(), (TPoint{220, 100}));

  // Dropped over an object that can be used: the active look at once.
  TBrindlemarObject door;
  Game().CreateObject(door, eObjects, TBrindlemarObject(), -1);
  TManagedObject target(door);
  // The target lives on the stack, so it is unset again right after the drop.
  control.GetCursorTarget().SetObjectUnderCursor(&target);
  Cursor().DropHeldItem();
  control.GetCursorTarget().SetObjectUnderCursor(nullptr);
  EXPECT_FALSE(Cursor().HasHeldItem());
  EXPECT_TRUE(Cursor().GetHeldItem().IsInvalid());
  EXPECT_TRUE(Cursor().IsActive());
  // After the drop the active look, 24 wide, is drawn with its corner at the mouse again.
  EXPECT_EQ(Paint(), (std::vector<TRect>{{200, 100, 24, 16}}));

  // An empty handle holds nothing.
  Cursor().SetHeldItem(key);
  // An invalid handle clears the held item.
  Cursor().SetHeldItem(TBrindlemarObject());
  EXPECT_FALSE(Cursor().HasHeldItem());

  // The game may end while an item is held.
  Cursor().SetHeldItem(key);
}

} // namespace
