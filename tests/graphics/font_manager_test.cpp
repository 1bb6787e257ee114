// The font manager: loading and selecting fonts, the pass-throughs without
// and with a current font, line wrapping in place and the draw-text
// messages.
#include "graphics/font_manager.h"

#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/type_group.h"
#include "support/graphics/font_fixtures.h"
#include "support/graphics/recording_graphics.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

namespace
{

class FontManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    fGame.CreateTypeGroups(CURRENT_DATA_VERSION);
    ASSERT_TRUE(WriteFontPicture(fPicture, 64, 16));
    TRect viewport;
    ASSERT_TRUE(fRenderer.Init(640, 480, 640, 480, viewport));
  }

  // Fonts whose characters are 10, 20, 30 ... pixels high.
  TBrindlemarObjectList Rows(int count)
  {
    TBrindlemarObjectList rows;
    for (int i = 0; i < count; ++i)
    {
      TFontSpec spec = fSpec;
      spec.name = "Font" + std::to_string(fRowCount++);
      spec.height = 10 * fRowCount;
      rows.Add(MakeFontRow(fGame, spec, fPicture));
    }
    return rows;
  }

  static wxArrayString Array(const std::vector<std::string>& texts)
  {
    wxArrayString lines;
    for (const std::string& text : texts)
      lines.Add(wxString::FromUTF8(text));
    return lines;
  }

  std::vector<std::string> Lines(const wxArrayString& lines)
  {
    std::vector<std::string> texts;
    for (const wxString& line : lines)
      texts.push_back(std::string(line.utf8_str().data()));
    return texts;
  }

  TTempDir fDir;
  std::string fPicture = fDir.File("font.png");
  TRecordingGraphics fRenderer;
  TBrindlemarGame fGame;
  TFontSpec fSpec{.alphabet = "ab", .widths = {10, 10}};
  int fRowCount = 0;
  TFontManager fManager;
};

} // namespace

TEST_F(FontManagerTest, SelectingByIndexWrapsAroundAndWritesTheIndexBack)
{
  // No fonts: nothing is selected and nothing divides by the count.
  int index = 4;
  fManager.SelectFontByIndex(index);
  EXPECT_EQ(fManager.GetCurrentFont(), nullptr);

  fManager.LoadFonts(Rows(3));
  const std::vector<std::pair<int, int>> cases{{-5, 2}, {7, 1}, {3, 0}, {1, 1}, {-1, 2}};
  for (const auto& [given, selected] : cases)
  {
    index = given;
    fManager.SelectFontByIndex(index);
    EXPECT_EQ(index, selected) << given;
    EXPECT_EQ(fManager.GetCurrentFont(), fManager.GetFont(selected)) << given;
  }
}

TEST_F(FontManagerTest, SelectingByRowAndLoadingMoreFonts)
{
  TBrindlemarObjectList rows = Rows(2);
  fManager.LoadFonts(rows);
  EXPECT_EQ(fManager.GetFontCount(), 2);
  fManager.SelectFont(rows[1]);
  EXPECT_EQ(fManager.GetCurrentFont(), fManager.GetFont(1));
  EXPECT_EQ(fManager.GetLineHeight(), 20 + 3);

  // Loading again appends and keeps the current font.
  fManager.LoadFonts(Rows(1));
  EXPECT_EQ(fManager.GetFontCount(), 3);
  EXPECT_EQ(fManager.GetCurrentFont(), fManager.GetFont(1));

  // A row without a font leaves none current: zero values, no drawing.
  TBrindlemarObject other;
  fGame.CreateObject(other, eFonts, fGame.GetGameObject(), GameFonts);
  fManager.SelectFont(other);
  EXPECT_EQ(fManager.GetCurrentFont(), nullptr);
  EXPECT_EQ(fManager.GetLineHeight(), 0);
  EXPECT_EQ(fManager.GetTextSize("ab"), (TTextSize{0, 0}));
  wxArrayString lines = Array({"ab"});
  EXPECT_EQ(fManager.GetLinesSize(lines), (TTextSize{0, 0}));
  fManager.WrapLines(lines, 5);
  EXPECT_EQ(Lines(lines), (std::vector<std::string>{"ab"}));
  fManager.DrawText("ab", 0, {0, 0}, 1.0f);
  fManager.DrawLines(lines, {20}, 0, {0, 0}, 1.0f);
  EXPECT_EQ(fRenderer.Count("DrawTextureSet"), 0);
}

TEST_F(FontManagerTest, PassesThroughToTheCurrentFont)
{
  fSpec.wrap = true;
  fSpec.wrapWidth = 35;
  TBrindlemarObjectList rows = Rows(1);
  fManager.LoadFonts(rows);
  fManager.SelectFont(rows[0]);
  EXPECT_EQ(fManager.GetTextSize("ab\nb"), (TTextSize{20, 10 + 3 + 10}));
  wxArrayString lines;
  fManager.WrapText("ab ab ab", lines);
  EXPECT_EQ(Lines(lines), (std::vector<std::string>{"ab", "ab", "ab"}));
  EXPECT_EQ(fManager.GetLinesSize(lines), (TTextSize{20, 3 * 10 + 2 * 3}));

  // Lines that break are replaced in place by their parts.
  wxArrayString block = Array({"a", "ab ab", "b", "ab ab ab"});
  fManager.WrapLines(block, 35);
  EXPECT_EQ(Lines(block), (std::vector<std::string>{"a", "ab", "ab", "b", "ab", "ab", "ab"}));

  // An empty text draws nothing even with a font.
  fManager.DrawText("", 0, {0, 0}, 1.0f);
  EXPECT_EQ(fRenderer.Count("DrawTextureSet"), 0);
  fManager.DrawText("ab", 0, {5, 6}, 1.0f);
  EXPECT_EQ(DrawnCharacters(fRenderer, fSpec), "a@5,6 b@15,6");
}

TEST_F(FontManagerTest, DrawTextMessages)
{
  TBrindlemarObjectList rows = Rows(1);
  fManager.LoadFonts(rows);
  fManager.SelectFont(rows[0]);

  // 8195: the text centred on x, line breaks kept.
  TMessage request;
  request.code = MSG_DRAW_TEXT;
  request.text = "ab\nb";
  request.int0 = 100;
  request.int1 = 50;
  TMessage reply;
  reply.code = 77;
  fManager.HandleSignal(request, reply);
  EXPECT_EQ(reply.code, MSG_DRAW_TEXT);
  EXPECT_EQ(DrawnCharacters(fRenderer, fSpec), "a@90,50 b@100,50 b@95,63");

  // 8196: lines split at line feeds, empty ones dropped, the second one line
  // height below the first.
  fRenderer.ClearCalls();
  request.code = MSG_DRAW_TEXT_LINES;
  request.text = "\nab\n\nb\n";
  fManager.HandleSignal(request, reply);
  EXPECT_EQ(reply.code, MSG_DRAW_TEXT_LINES);
  EXPECT_EQ(DrawnCharacters(fRenderer, fSpec), "a@90,50 b@100,50 b@95,63");

  // Other codes are not answered.
  fRenderer.ClearCalls();
  request.code = MSG_PAINT_FRAME;
  fManager.HandleSignal(request, reply);
  EXPECT_EQ(reply.code, 0);
  EXPECT_EQ(fRenderer.Count("DrawTextureSet"), 0);
}
