// The debug console's keys, parsing, history and drawing: it opens with Tab
// only for a plain project, takes every key while open (releases do
// nothing), parses quoted arguments, keeps 25 lines of history recalled
// with left Alt, pages its output and draws the viewers.
#include "scripting/console.h"

#include "data/field_ids.h"
#include "data/table_ids.h"
#include "files/container_registry.h"
#include "game/active_animations.h"
#include "graphics/font_manager.h"
#include "support/app/input_test_game.h"
#include "support/files/container_fixtures.h"
#include "support/graphics/font_fixtures.h"
#include "support/graphics/recording_graphics.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr int TAB = 9;
constexpr int RETURN = 13;
constexpr int ESCAPE = 27;
constexpr int UP = 273;
constexpr int LEFT = 276;
constexpr int HOME = 278;
constexpr int END = 279;
constexpr int PAGE_UP = 280;
constexpr int PAGE_DOWN = 281;
constexpr int LEFT_ALT = 0x0100;
constexpr int LEFT_CTRL = 0x0040;

class Console : public testing::Test
{
protected:
  Console() { TContainerRegistry::Get().Clear(); }
  ~Console() override { TContainerRegistry::Get().Clear(); }

  TConsole& Con() { return fGame.Control().GetConsole(); }

  // Presses the key of each character (key code and character alike).
  void Type(const std::string& text)
  {
    for (char c : text)
      EXPECT_TRUE(Con().HandleKey(c, c, 0));
  }
  bool Press(int keyCode, int modifiers = 0) { return Con().HandleKey(0, keyCode, modifiers); }
  // Opens the console, types the line and enters it (closing a popup with
  // Escape first, so Return enters the line).
  void Enter(const std::string& line)
  {
    if (!Con().IsOpen())
      Press(TAB);
    Type(line);
    if (Con().IsPopupShown())
      Press(ESCAPE);
    Press(RETURN);
  }

  TInputTestGame fGame;
};

TEST_F(Console, TabOpensItOnlyForAPlainProject)
{
  TConsole& console = Con();
  EXPECT_FALSE(Press('a'));
  EXPECT_FALSE(console.IsOpen());
  EXPECT_TRUE(Press(TAB));
  EXPECT_TRUE(console.IsOpen());
  // Opened, the popup offers the command words at once.
  EXPECT_EQ(console.GetMatches(), 9);
  // Tab with a popup accepts; without one it closes the console, which
  // keeps its input until it opens again.
  Type("HEL");
  Press(TAB);
  EXPECT_EQ(console.GetInput(), "HELP");
  EXPECT_TRUE(console.IsOpen());
  Press(TAB);
  EXPECT_FALSE(console.IsOpen());
  EXPECT_EQ(console.GetInput(), "HELP");
  Press(TAB);
  EXPECT_EQ(console.GetInput(), "");

  // In container mode Tab is the game's.
  Press(ESCAPE);
  Press(TAB);
  ASSERT_FALSE(console.IsOpen());
  TTempDir dir;
  ASSERT_FALSE(ComposeContainer(dir.Path(), dir.File("game.brd"), {{"a.txt", "abc"}}, "pw").empty());
  ASSERT_TRUE(OpenMainContainer(wxFileName(wxString::FromUTF8(dir.File("game.brd"))), "pw"));
  ASSERT_TRUE(IsContainerMode());
  EXPECT_FALSE(Press(TAB));
  EXPECT_FALSE(console.IsOpen());
}

TEST_F(Console, OpenConsoleTakesEveryKeyAndIgnoresReleases)
{
  Press(TAB);
  Type("SE");
  // Releases of a letter, of Return and of Backspace change nothing.
  EXPECT_TRUE(Con().HandleKey(0, 10000 + 'T', 0));
  EXPECT_TRUE(Con().HandleKey(10000 + 'T', 10000 + 'T', 0));
  EXPECT_TRUE(Con().HandleKey(0, 10000 + RETURN, 0));
  EXPECT_TRUE(Con().HandleKey(0, 10000 + 8, 0));
  EXPECT_EQ(Con().GetInput(), "SE");
  EXPECT_EQ(Con().GetCursor(), 2);
  EXPECT_TRUE(Con().GetHistory().IsEmpty());
  // A key without a character (F1) is taken and inserts nothing.
  EXPECT_TRUE(Press(282));
  EXPECT_EQ(Con().GetInput(), "SE");
}

TEST_F(Console, LineEditingKeys)
{
  Press(TAB);
  Type("SET");
  Press(LEFT);
  EXPECT_FALSE(Con().IsPopupShown());
  Press(8);
  EXPECT_EQ(Con().GetInput(), "ST");
  EXPECT_EQ(Con().GetCursor(), 1);
  Press(HOME);
  EXPECT_EQ(Con().GetCursor(), 0);
  Press(127);
  EXPECT_EQ(Con().GetInput(), "T");
  Press(END);
  EXPECT_EQ(Con().GetCursor(), 1);
  Type("X");
  EXPECT_EQ(Con().GetInput(), "TX");
  // Escape without a popup empties the line.
  Press(ESCAPE);
  EXPECT_EQ(Con().GetInput(), "");
}

TEST_F(Console, ParsesCommandTargetAndWords)
{
  using C = TConsole;
  struct TCase
  {
    const char* line;
    int command;
    int target;
    int switchWord;
    int traceKind;
    std::vector<std::string> words; // arguments 1 to 3 and the value word
    bool tooMany;
  };
  const TCase cases[] = {
      {"", C::CONSOLE_NO_COMMAND, 0, 0, 0, {"", "", "", ""}, false},
      {"set condition lit TRUE", C::CONSOLE_NO_COMMAND, 0, 0, 0, {"", "", "", ""}, false},
      {"  SET   CONDITION  lit  TRUE ",
       C::CONSOLE_SET,
       C::TARGET_CONDITION,
       C::SWITCH_TRUE,
       0,
       {"lit", "", "", ""},
       false},
      {"SET VALUE score 12", C::CONSOLE_SET, C::TARGET_VALUE, 0, 0, {"score", "", "", "12"}, false},
      {"SET TRACE ALL ON",
       C::CONSOLE_SET,
       C::TARGET_TRACE,
       C::SWITCH_ON,
       C::TRACE_KIND_ALL,
       {"", "", "", ""},
       false},
      {"SET TRACE SOUND MAYBE", C::CONSOLE_SET, C::TARGET_TRACE, -1, -1, {"", "", "", ""}, false},
      // Quoted arguments may hold spaces; without a closing quote the rest of
      // the line is the argument.
      {"SET CHARACTERTOSCENEOBJECT \"Big Hero\" \"dark cellar\" crate",
       C::CONSOLE_SET,
       C::TARGET_CHARACTERTOSCENEOBJECT,
       0,
       0,
       {"Big Hero", "dark cellar", "crate", ""},
       false},
      {"CHANGE SCENE \"a\"b\" c", C::CONSOLE_CHANGE, C::TARGET_SCENE, 0, 0, {"a\"b", "c", "", ""}, false},
      {"CHANGE CHARACTER \"Big Hero",
       C::CONSOLE_CHANGE,
       C::TARGET_CHARACTER,
       0,
       0,
       {"Big Hero", "", "", ""},
       false},
      // A target of another command is no target of this one.
      {"PRINT CONDITION", C::CONSOLE_PRINT, -1, 0, 0, {"", "", "", ""}, false},
      {"PRINT VALUES x", C::CONSOLE_PRINT, C::TARGET_VALUES, 0, 0, {"", "", "", ""}, true},
      {"CHANGE CHARACTER hero extra",
       C::CONSOLE_CHANGE,
       C::TARGET_CHARACTER,
       0,
       0,
       {"hero", "", "", ""},
       true},
      {"CLEAR TRACE ACTION",
       C::CONSOLE_CLEAR,
       C::TARGET_TRACE,
       0,
       C::TRACE_KIND_ACTION,
       {"", "", "", ""},
       false},
      {"EXEC  print( 'a b' ) ", C::CONSOLE_EXEC, 0, 0, 0, {"", "", "", "print( 'a b' ) "}, false},
      {"HELP", C::CONSOLE_HELP, 0, 0, 0, {"", "", "", ""}, false},
      {"HELP ME", C::CONSOLE_HELP, 0, 0, 0, {"", "", "", ""}, true},
  };
  TConsole console;
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.line);
    console.SetInput(wxString::FromUTF8(c.line), 0);
    console.ParseCommand();
    EXPECT_EQ(console.GetInput(), wxString::FromUTF8(c.line));
    EXPECT_EQ(console.GetCommand(), c.command);
    EXPECT_EQ(console.GetTarget(), c.target);
    EXPECT_EQ(console.GetSwitch(), c.switchWord);
    EXPECT_EQ(console.GetTraceKind(), c.traceKind);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(console.GetWord(i).utf8_string(), c.words[i]) << "word " << i;
    EXPECT_EQ(console.HasTooManyWords(), c.tooMany);
  }
}

TEST_F(Console, HistoryKeepsTwentyFiveLinesRecalledWithLeftAlt)
{
  TConsole& console = Con();
  Press(TAB);
  // Nothing to recall yet.
  Press(UP, LEFT_ALT);
  EXPECT_EQ(console.GetInput(), "");
  for (int i = 1; i <= 26; ++i)
    Enter("X" + std::to_string(i));
  ASSERT_EQ(console.GetHistory().GetCount(), 25u);
  EXPECT_EQ(console.GetHistory()[0], "X2");
  EXPECT_EQ(console.GetOutput()[0], "Invalid Command");

  // Up recalls the newest line, then older ones, wrapping to the newest.
  Press(UP, LEFT_ALT);
  EXPECT_EQ(console.GetInput(), "X26");
  EXPECT_EQ(console.GetCursor(), 3);
  EXPECT_FALSE(console.IsPopupShown());
  Press(UP, LEFT_ALT);
  EXPECT_EQ(console.GetInput(), "X25");
  for (int i = 0; i < 23; ++i)
    Press(UP, LEFT_ALT);
  EXPECT_EQ(console.GetInput(), "X2");
  Press(UP, LEFT_ALT);
  EXPECT_EQ(console.GetInput(), "X26");
  // Down goes forward, wrapping from the newest to the oldest.
  Press(274, LEFT_ALT);
  EXPECT_EQ(console.GetInput(), "X2");

  // An empty line is kept too, and Up right after Return recalls it.
  Press(ESCAPE);
  Press(RETURN);
  EXPECT_EQ(console.GetHistory().Last(), "");
  Press(UP, LEFT_ALT);
  EXPECT_EQ(console.GetInput(), "");
  Press(UP, LEFT_ALT);
  EXPECT_EQ(console.GetInput(), "X26");
}

TEST_F(Console, PopupAfterAnEnteredLineExceptForListings)
{
  struct TCase
  {
    const char* line;
    bool popup;
  };
  const TCase cases[] = {{"SET VALUE x 1", true},      {"PRINT VALUES", false},     {"HELP", false},
                         {"SHOW TEXTURES OFF", false}, {"SHOW TEXTURES ON", false}, {"FOO", true}};
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.line);
    Enter(c.line);
    EXPECT_EQ(Con().IsPopupShown(), c.popup);
    EXPECT_EQ(Con().GetInput(), "");
  }
}

TEST_F(Console, MarginsFollowTheGameWidth)
{
  const std::pair<int, int> cases[] = {{1280, 30}, {1024, 30}, {1023, 20}, {800, 20}, {799, 10}, {640, 10}};
  for (auto [width, margin] : cases)
  {
    SCOPED_TRACE(width);
    TConsole console;
    fGame.GameObject().SetPoint(GameSize, {width, 480}, eSetIfChangedQuietly);
    console.AdjustToScreenSize();
    EXPECT_EQ(console.GetMarginX(), margin);
    EXPECT_EQ(console.GetMarginY(), margin);
  }
}

// Drawing with a console font of 3-pixel characters and lines 20 high in a
// 640 x 480 game: with margin 10 a page holds (480 - 20 - 10) / 20 = 22
// lines.
class ConsoleDrawing : public Console
{
protected:
  ConsoleDrawing()
  {
    fSpec.alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789:/_>.";
    fSpec.widths.assign(fSpec.alphabet.size(), 3);
    EXPECT_TRUE(WriteFontPicture(fPicture, int(fSpec.alphabet.size()) * 3, 16));
    TBrindlemarObjectList fonts;
    fonts.Add(MakeFontRow(fGame.Game(), fSpec, fPicture));
    fGame.Control().GetFontManager()->LoadFonts(fonts);
    fGame.GameObject().SetPoint(GameSize, {640, 480}, eSetIfChangedQuietly);
    // The game control paints the console in game coordinates.
    fGame.Control().Reset(640, 480);
  }

  TRecordingGraphics& Renderer()
  {
    return *dynamic_cast<TRecordingGraphics*>(TGraphicsInterface::GetRenderer());
  }

  // The texts drawn since the last clearing, one per row (y), spaces left
  // out, rows from the top.
  std::vector<std::string> DrawnRows() { return ::DrawnRows(Renderer(), fSpec); }

  TTempDir fDir;
  std::string fPicture = fDir.File("font.png");
  TFontSpec fSpec{.height = 16, .lineSpacing = 4};
};

TEST_F(ConsoleDrawing, OutputPagesClampToTheLastPage)
{
  TConsole& console = Con();
  Press(TAB);
  Enter("HELP");
  ASSERT_EQ(console.GetOutput().GetCount(), 48u);
  Renderer().ClearCalls();
  console.Draw();
  // The command bar, then the page's background under its 22 lines.
  const std::vector<TGraphicsCall> fills = Renderer().Calls("FillRect");
  ASSERT_GE(fills.size(), 2u);
  EXPECT_EQ(fills[0].text, "FillRect((0,10,640,20),0xa00000,0.7)");
  EXPECT_EQ(fills[1].text, "FillRect((0,30,640,440),0xff0000,0.6)");
  std::vector<std::string> rows = DrawnRows();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], ">_Page1/3");
  EXPECT_EQ(rows[1], "ADDITEMitem");

  // Ctrl+End shows the last page (48 - 44 = 4 lines).
  Press(END, LEFT_CTRL);
  Renderer().ClearCalls();
  console.Draw();
  EXPECT_EQ(console.GetPage(), 2);
  EXPECT_EQ(Renderer().Calls("FillRect").at(1).rect.height, 4 * 20);
  EXPECT_EQ(DrawnRows().at(0), ">_Page3/3");

  // Page Down past the last page shows the last page again; Page Up and
  // Ctrl+Home go back.
  Press(PAGE_DOWN);
  console.Draw();
  EXPECT_EQ(console.GetPage(), 2);
  Press(PAGE_UP);
  EXPECT_EQ(console.GetPage(), 1);
  Press(HOME, LEFT_CTRL);
  EXPECT_EQ(console.GetPage(), 0);
  Press(PAGE_UP);
  EXPECT_EQ(console.GetPage(), 0);
}

TEST_F(ConsoleDrawing, AnimationViewerWithoutAnimations)
{
  TConsole& console = Con();
  Press(TAB);
  Enter("SHOW ANIMATIONDETAILS ON");
  ASSERT_EQ(console.GetViewer(), TConsole::VIEWER_ANIMATIONS);
  // With a viewer on, the command words shrink to SHOW.
  EXPECT_EQ(console.GetMatches(), 1);
  Press(ESCAPE);
  Renderer().ClearCalls();
  console.Draw();
  const std::vector<std::string> rows = DrawnRows();
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[1], "Animation:0/0");
  EXPECT_EQ(rows[2], "InvalidAnimation");
  EXPECT_EQ(rows[3], "Totalsizeofallactiveanimationsingraphicsmemory:0Bytes");

  Enter("SHOW ANIMATIONDETAILS OFF");
  EXPECT_EQ(console.GetViewer(), TConsole::VIEWER_NONE);
}

TEST_F(ConsoleDrawing, TextureViewerShowsThePageAndItsDescription)
{
  TConsole& console = Con();
  Press(TAB);
  Enter("SHOW TEXTURES ON");
  ASSERT_EQ(console.GetViewer(), TConsole::VIEWER_TEXTURES);
  // No popup after SHOW TEXTURES; the font's page is the only one, so
  // Ctrl+End and Page Down stay at it.
  EXPECT_FALSE(console.IsPopupShown());
  Press(END, LEFT_CTRL);
  Press(PAGE_DOWN);
  EXPECT_EQ(console.GetViewerIndex(), 0);
  Renderer().ClearCalls();
  console.Draw();
  const std::vector<std::string> rows = DrawnRows();
  // The index line, the page drawn under it, then its description.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1], "TextureIndex:1/1");
  EXPECT_EQ(rows[3].rfind("Ratio:", 0), 0u) << rows[3];
}

TEST_F(ConsoleDrawing, PopupAnchorsAtTheTextCursor)
{
  TConsole& console = Con();
  Press(TAB);
  console.Draw();
  // Margin 10, then "> " (3 and a space of 10).
  EXPECT_EQ(console.GetPopupX(), 23);
  EXPECT_FALSE(console.IsAnchorPending());
  Type("SET ");
  console.Draw();
  EXPECT_EQ(console.GetPopupX(), 23 + 3 * 3 + 10);
}

TEST_F(ConsoleDrawing, RepliesWrapToTheGameWidthWhileTextWrapIsOn)
{
  // 3-pixel characters and spaces of 10 in a game 100 wide: lines break at
  // spaces to stay below 90 pixels.
  fGame.GameObject().SetPoint(GameSize, {100, 480}, eSetIfChangedQuietly);
  Press(TAB);
  Enter("HELP");
  const wxArrayString& output = Con().GetOutput();
  EXPECT_GT(output.GetCount(), 48u);
  const int at = output.Index("CHARACTERTOSCENEOBJECT");
  ASSERT_GT(at, 0);
  EXPECT_EQ(output[at - 1], "SET");
  EXPECT_EQ(output[at + 1], "character scene object");
  Enter("SET CONSOLETEXTWRAP OFF");
  Enter("HELP");
  EXPECT_EQ(Con().GetOutput().GetCount(), 48u);
}

TEST_F(ConsoleDrawing, LongInputScrollsByHalfTheWidth)
{
  TConsole& console = Con();
  Press(TAB);
  // 3 pixels a character: past 0.8 * 640 = 512 pixels before the cursor
  // the line scrolls by 320; back below 128 it scrolls back.
  Type(std::string(170, 'a'));
  console.Draw();
  EXPECT_EQ(console.GetScroll(), 0);
  Type("a");
  console.Draw();
  EXPECT_EQ(console.GetScroll(), 320);
  Press(HOME);
  console.Draw();
  EXPECT_EQ(console.GetScroll(), 0);
}

} // namespace
