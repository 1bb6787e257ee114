// Loading a game registers its cursors with the cursor control and binds
// each command button that names a cursor to it; on a copy of the sample
// game with two cursors and a panel whose button names the second.
#include "app/h_game_control.h"

#include "app/cursor_control.h"
#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "support/app/sample_game_copy.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// A Cursors row whose looks are the Animations rows of the two ids.
std::string CursorRow(int id, const std::string& name, int active, int inactive)
{
  const std::string number = std::to_string(id);
  return "\t\t<T226 T12=\"" + name + "\" T13=\"" + number + "\" T14=\"" + number + "\" T55=\"-1\">\n" +
         "\t\t\t<T647 T21=\"F\" T13=\"" + std::to_string(active) + "\" T19=\"9\" T36=\"F\"/>\n" +
         "\t\t\t<T648 T21=\"F\" T13=\"" + std::to_string(inactive) + "\" T19=\"9\" T36=\"F\"/>\n" +
         "\t\t</T226>\n";
}

} // namespace

TEST(GameLoadCursors, CursorsAreRegisteredAndBoundToTheirButtons)
{
  TRecordingGraphics graphics;
  TSampleGameCopy sample({
      {"\t\t<T215>\n", "\t\t<T215>\n\t\t\t<T15 T21=\"T\" T13=\"0\" T19=\"15\" T36=\"F\"/>\n"
                       "\t\t\t<T15 T21=\"T\" T13=\"1\" T19=\"15\" T36=\"F\"/>\n"},
      {"\t<T225 T18=\"0\" T52=\"-1\" T19=\"15\">\n", "\t<T225 T18=\"2\" T52=\"-1\" T19=\"15\">\n" +
                                                         CursorRow(0, "Arrow", 0, 1) +
                                                         CursorRow(1, "Hand", 2, 3)},
      // The sample's command "Take" (id 3) is bound to the hand.
      {"\t\t<T152 T12=\"Take\" T13=\"3\" T14=\"3\" T55=\"-1\" T297=\"3\" T612=\"0\" T336=\"2\" T544=\"F\" "
       "T567=\"F\">\n",
       "\t\t<T152 T12=\"Take\" T13=\"3\" T14=\"3\" T55=\"-1\" T297=\"3\" T612=\"0\" T336=\"2\" T544=\"F\" "
       "T567=\"F\">\n\t\t\t<T229 T21=\"F\" T13=\"1\" T19=\"15\" T36=\"F\"/>\n"},
  });
  ASSERT_TRUE(sample.AllEditsApplied());
  THGameControl control;
  ASSERT_TRUE(sample.Load(control));
  TBrindlemarGame& data = *control.GetGameData();

  // Each look's animation loops forever and is named after its cursor.
  struct TLook
  {
    int animation;
    std::string name;
  };
  for (const TLook& look : {TLook{0, "Arrow (active)"}, TLook{1, "Arrow (inactive)"},
                            TLook{2, "Hand (active)"}, TLook{3, "Hand (inactive)"}})
  {
    TBrindlemarObject animation;
    ASSERT_TRUE(data.GetObject({look.animation, eAnimations}, animation, true));
    EXPECT_EQ(animation.GetName().utf8_string(), look.name);
    EXPECT_EQ(animation.GetInt(AnimationLoops), 0) << look.name;
  }

  // The button "Take" (id 3) stands for the hand; no button is bound to the
  // arrow.
  TCursorControl& cursor = *control.GetCursorControl();
  cursor.SelectCursor(true, 3, false);
  EXPECT_TRUE(cursor.IsActive()) << "the button's cursor is current";
  cursor.SelectCursor(true, 1, false);
  EXPECT_FALSE(cursor.IsActive()) << "no cursor is bound to button 1";
  cursor.SelectCursor(true, 0, true);
  EXPECT_TRUE(cursor.IsActive()) << "the arrow by its cursor id";
}
