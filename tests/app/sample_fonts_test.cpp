// The sample game's four fonts: every character of a font's alphabet has a
// rectangle, the rectangles lie side by side over the whole picture, each
// holds ink, and every character a Lua line, its messages and the debug
// console's prompt and cursor need has a record of its own in every font
// (a character a font lacks would be drawn as its first one, "A"). The
// console shows a typed Lua line and Lua's reply with those characters.
#include "app/game_control.h"

#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/sprite.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "platform/fake_clock.h"
#include "scripting/console.h"
#include "scripting/lua_host.h"
#include "support/app/sample_game_copy.h"
#include "support/app/sample_game_test.h"
#include "support/graphics/font_fixtures.h"
#include "support/graphics/picture_fixtures.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

#include <lua.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The characters of Lua lines and of Lua's messages ("'=' expected near
// '1'", "[string \"...\"]:1:"), and those of the console's prompt, cursor
// and quoted names.
const std::string kSampleFontCharacters = "=+-*/(){}[]#%&',.:;~^!?<>_\"|ABZaz09";

// Whether any pixel of the columns x0..x1 of the picture is not transparent.
bool FontCellHasInk(const TRgbaImage& picture, int x0, int x1)
{
  for (int y = 0; y < picture.height; ++y)
    for (int x = x0; x <= x1; ++x)
      if ((picture.At(x, y) >> 24) != 0)
        return true;
  return false;
}

// The alphabet and the widths of the character rectangles of a font row, as
// the reading of drawn characters takes them.
TFontSpec SampleFontSpec(const TBrindlemarObject& font)
{
  TFontSpec spec;
  spec.alphabet = font.GetString(FontAlphabet).utf8_string();
  TRectList rects;
  font.GetRectList(FontCharacterRects, rects);
  spec.widths.clear();
  for (const TRect& rect : rects)
    spec.widths.push_back(rect.width);
  return spec;
}

std::string WithoutSpaces(std::string text)
{
  std::erase(text, ' ');
  return text;
}

// The sample game loaded, with its four font rows.
class SampleFonts : public testing::Test
{
protected:
  void LoadFonts()
  {
    ASSERT_TRUE(game.Load(control));
    control.GetGameData()->GetGameObject().GetSortedLinkList(GameFonts, fonts);
    ASSERT_EQ(fonts.size(), 4u);
  }

  TFakeClock clock;
  TRecordingGraphics graphics;
  TGameControl control;
  TSampleGameCopy game;
  TBrindlemarObjectList fonts;
};

class SampleConsoleFont : public TSampleGameTest
{
protected:
  // Types the text key by key (character and key code alike).
  void Type(const std::string& text)
  {
    for (const char c : text)
      control.GetConsole().HandleKey(c, c, 0);
  }
};

} // namespace

TEST_F(SampleFonts, EveryCharacterHasAnInkedCellOfItsPicture)
{
  ASSERT_NO_FATAL_FAILURE(LoadFonts());

  for (const TBrindlemarObject& font : fonts)
  {
    SCOPED_TRACE(font.GetName().utf8_string());
    const wxString alphabet = font.GetString(FontAlphabet);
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

TEST_F(SampleFonts, EveryCharacterOfLuaAndTheConsoleHasItsOwnRecord)
{
  ASSERT_NO_FATAL_FAILURE(LoadFonts());

  for (const TBrindlemarObject& row : fonts)
  {
    SCOPED_TRACE(row.GetName().utf8_string());
    const TCFont font(row);
    const wxString alphabet = font.GetString(FontAlphabet);
    for (const char c : kSampleFontCharacters)
    {
      SCOPED_TRACE(std::string("character ") + c);
      // Once in the alphabet, and the record found for it is its own.
      EXPECT_EQ(alphabet.Freq(wxUniChar(c)), 1);
      const TFontChar& record = font.GetChar(wxChar(c));
      EXPECT_EQ(record.code, wxChar(c));
      EXPECT_GT(record.rect.width, 1);
    }
  }
}

// The console (font 0) shows an EXEC line as typed, and Lua's message about
// a line it cannot read with its quotes, brackets and "=".
TEST_F(SampleConsoleFont, TheConsoleShowsALuaLineAndLuaMessagesAsTheyAre)
{
  scripting = std::make_unique<TSampleScripting>();
  ASSERT_TRUE(game.Load(control));
  control.RegisterFieldObserver();
  control.EnterStartScene();
  TConsole& console = control.GetConsole();
  ASSERT_GT(control.GetFontManager()->GetFontCount(), 0);
  const TFontSpec spec = SampleFontSpec(*control.GetFontManager()->GetFont(0));

  ASSERT_TRUE(console.HandleKey(9, 9, 0));
  ASSERT_TRUE(console.IsOpen());
  Type("EXEC x = 1 + 2 * 3");
  if (console.IsPopupShown())
    console.HandleKey(27, 27, 0);
  graphics.ClearCalls();
  console.Draw();
  std::vector<std::string> rows = DrawnRows(graphics, spec);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], ">EXECx=1+2*3_");

  console.HandleKey(13, 13, 0);
  lua_State* lua = GetLuaState();
  ASSERT_NE(lua, nullptr);
  lua_getglobal(lua, "x");
  EXPECT_EQ(lua_tonumber(lua, -1), 7);
  lua_pop(lua, 1);

  Type("EXEC x 1");
  if (console.IsPopupShown())
    console.HandleKey(27, 27, 0);
  console.HandleKey(13, 13, 0);
  if (console.IsPopupShown())
    console.HandleKey(27, 27, 0);
  ASSERT_EQ(console.GetOutput().GetCount(), 1u);
  const std::string reply = console.GetOutput()[0].utf8_string();
  ASSERT_NE(reply.find("'=' expected"), std::string::npos) << reply;
  graphics.ClearCalls();
  console.Draw();
  rows = DrawnRows(graphics, spec);
  // The command bar holds the prompt, the cursor and the page number.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], ">_Page1/1");
  EXPECT_EQ(rows[1], WithoutSpaces(reply));
}
