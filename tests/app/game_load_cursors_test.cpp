// Loading a game registers its cursors with the cursor control and binds
// each command button that names a cursor to it; on a copy of the sample
// game with two more cursors, one of which a command names.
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
  // The sample's cursor "Pointer" (id 0) stands for every command; the copy
  // adds "Arrow" and "Hand" on the hero's walk animations and binds "Look"
  // (id 1) to the hand instead.
  const std::string look = "\t\t<T152 T12=\"Look\" T13=\"1\" T14=\"1\" T55=\"-1\" T297=\"3\" T612=\"0\" "
                           "T336=\"2\" T544=\"F\" T567=\"F\">\n";
  TSampleGameCopy sample({
      {"\t\t<T215>\n", "\t\t<T215>\n\t\t\t<T15 T21=\"T\" T13=\"1\" T19=\"15\" T36=\"F\"/>\n"
                       "\t\t\t<T15 T21=\"T\" T13=\"2\" T19=\"15\" T36=\"F\"/>\n"},
      {"\t<T225 T18=\"1\" T52=\"-1\" T19=\"15\">\n", "\t<T225 T18=\"3\" T52=\"-1\" T19=\"15\">\n"},
      {"\t\t</T226>\n\t</T225>\n",
       "\t\t</T226>\n" + CursorRow(1, "Arrow", 0, 1) + CursorRow(2, "Hand", 2, 3) + "\t</T225>\n"},
      {look + "\t\t\t<T229 T21=\"F\" T13=\"0\" T19=\"15\" T36=\"F\"/>\n",
       look + "\t\t\t<T229 T21=\"F\" T13=\"2\" T19=\"15\" T36=\"F\"/>\n"},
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

  TCursorControl& cursor = *control.GetCursorControl();
  EXPECT_EQ(cursor.GetCursorCount(), 3u);
  struct TCase
  {
    int command;
    int cursor;
  };
  // Walk, Look, Take; the inventory's slots (4 on) stand for no cursor.
  for (const TCase& c : {TCase{0, 0}, TCase{1, 2}, TCase{3, 0}, TCase{4, -1}})
  {
    cursor.SelectCursor(true, c.command, false);
    EXPECT_EQ(cursor.GetCurrentCursorId(), c.cursor) << c.command;
  }
  cursor.SelectCursor(true, 1, true);
  EXPECT_EQ(cursor.GetCurrentCursorId(), 1) << "the arrow by its cursor id";
}
