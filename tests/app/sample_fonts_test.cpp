// The sample game's four fonts: every character of a font's alphabet has a
// rectangle, the rectangles lie side by side over the whole picture, each
// holds ink, and the characters the debug console draws for its prompt and
// cursor are in every alphabet.
#include "app/game_control.h"

#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/sprite.h"
#include "platform/fake_clock.h"
#include "support/app/sample_game_copy.h"
#include "support/graphics/picture_fixtures.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Whether any pixel of the columns x0..x1 of the picture is not transparent.
bool FontCellHasInk(const TRgbaImage& picture, int x0, int x1)
{
  for (int y = 0; y < picture.height; ++y)
    for (int x = x0; x <= x1; ++x)
      if ((picture.At(x, y) >> 24) != 0)
        return true;
  return false;
}

} // namespace

TEST(SampleFonts, EveryCharacterHasAnInkedCellOfItsPicture)
{
  TFakeClock clock;
  TRecordingGraphics graphics;
  TGameControl control;
  TSampleGameCopy game;
  ASSERT_TRUE(game.Load(control));
  TBrindlemarObjectList fonts;
  control.GetGameData()->GetGameObject().GetSortedLinkList(GameFonts, fonts);
  ASSERT_EQ(fonts.size(), 4u);

  for (const TBrindlemarObject& font : fonts)
  {
    SCOPED_TRACE(font.GetName().utf8_string());
    const wxString alphabet = font.GetString(FontAlphabet);
    for (const char c : std::string("ABZaz09.,!?'-:;()/<>_\"[]|"))
      EXPECT_NE(alphabet.Find(wxUniChar(c)), wxNOT_FOUND) << c;
    TRectList rects;
    font.GetRectList(FontCharacterRects, rects);
    ASSERT_EQ(rects.size(), alphabet.size());

    TRgbaImage picture;
    const std::string path = std::filesystem::path(game.ProjectFile()).parent_path().string() + "/" +
                             font.GetSprite(FontSprite).GetPath().GetFullPath(wxPATH_UNIX).utf8_string();
    ASSERT_TRUE(DecodePicture(path, picture)) << path;
    int left = 0;
    for (size_t i = 0; i < rects.size(); ++i)
    {
      const TRect& rect = rects[i];
      EXPECT_EQ(rect.x, left) << "character " << i;
      EXPECT_EQ(rect.y, 0);
      EXPECT_EQ(rect.height, picture.height);
      EXPECT_GT(rect.width, 1);
      EXPECT_TRUE(FontCellHasInk(picture, rect.x, rect.x + rect.width - 1)) << "character " << i;
      left = rect.x + rect.width;
    }
    EXPECT_EQ(left, picture.width);
  }
}
