// The debug console's completion: the word under the cursor, the list each
// word of a command is offered, narrowing while a word is typed, accepting a
// candidate (quoted when it holds a space), the popup's rows and its drawing
// with the "..." row.
#include "scripting/console.h"

#include "data/field_ids.h"
#include "data/table_ids.h"
#include "graphics/font_manager.h"
#include "support/app/input_test_game.h"
#include "support/graphics/font_fixtures.h"
#include "support/graphics/recording_graphics.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace
{

// The line with the cursor where '|' stands (at the end without one).
void SetLine(TConsole& console, const std::string& marked)
{
  std::string line = marked;
  const size_t mark = line.find('|');
  int cursor = int(line.size());
  if (mark != std::string::npos)
  {
    line.erase(mark, 1);
    cursor = int(mark);
  }
  console.SetInput(wxString::FromUTF8(line), cursor);
}

// Opens the console's completion as Tab does, then types the line one
// character at a time: each goes in at the cursor and the completion
// follows the edit, as it does for a key.
void TypeLine(TConsole& console, const std::string& line)
{
  console.ResetInput();
  console.BuildCompletions(TConsole::COMPLETE_COMMANDS);
  for (char c : line)
  {
    console.SetInput(console.GetInput() + wxUniChar(c), console.GetCursor() + 1);
    console.FollowEdit(c == ' ');
  }
}

// The candidates the popup offers: matches candidates from the first match.
std::vector<std::string> Offered(const TConsole& console)
{
  std::vector<std::string> names;
  for (int i = 0; i < console.GetMatches(); ++i)
    names.push_back(console.GetCandidates()[console.GetFirstMatch() + i].utf8_string());
  return names;
}

using TNames = std::vector<std::string>;

const TNames COMMANDS = {"ADD", "CHANGE", "CLEAR", "EXEC", "HELP", "PRINT", "REMOVE", "SET", "SHOW"};
const TNames SET_TARGETS = {"CHARACTERTOOBJECT",
                            "CHARACTERTOSCENE",
                            "CHARACTERTOSCENEOBJECT",
                            "CONDITION",
                            "CONSOLEALPHA",
                            "CONSOLEBGCOLOR",
                            "CONSOLEBGALPHA",
                            "CONSOLECOMMANDBGCOLOR",
                            "CONSOLECOMMANDBGALPHA",
                            "CONSOLEFONT",
                            "CONSOLETEXTWRAP",
                            "OUTFIT",
                            "TRACE",
                            "VALUE"};

// SDL key codes.
constexpr int KEY_TAB = 9;
constexpr int KEY_RETURN = 13;
constexpr int KEY_UP = 273;
constexpr int KEY_DOWN = 274;

class ConsoleCompletion : public testing::Test
{
protected:
  ConsoleCompletion()
  {
    // Characters, scenes with objects (one animated), items, conditions,
    // values, outfits whose lists share an animation, running actions.
    fGame.AddCharacter("Big Hero");
    fGame.AddCharacter("anna");
    TBrindlemarObject cellar = fGame.Create(eScenes, "cellar", fGame.GameObject(), GameScenes);
    fGame.Create(eObjects, "crate", cellar, SceneObjects);
    fGame.Create(eObjects, "barrel", cellar, SceneObjects);
    fGame.Create(eScenes, "attic", fGame.GameObject(), GameScenes);
    fGame.Object("door");
    TBrindlemarObject lamp = fGame.Object("lamp");
    TBrindlemarObjectList lampAnimations;
    lampAnimations.Add(fGame.Create(eAnimations, "glow"));
    lampAnimations.Add(fGame.Create(eAnimations, "flicker"));
    lamp.SetLinkList(ObjectAnimations, lampAnimations, false);
    fGame.Item("key");
    fGame.Item("coin");
    fGame.Create(eConditions, "opened");
    fGame.Create(eConditions, "lit");
    fGame.Create(eValues, "score");
    StartAction(fGame.Action("wake"));
    StartAction(fGame.Action("dawn"));

    TBrindlemarObject hero = *fGame.Hero();
    TBrindlemarObjectList outfits;
    outfits.Add(Outfit("coat", {"wave", "stand"}, {"walk"}));
    outfits.Add(Outfit("armour", {}, {"wave"}));
    hero.SetLinkList(CharacterOutfits, outfits, false);
  }

  TConsole& Console() { return fGame.Control().GetConsole(); }

  // Key presses with their SDL codes, characters as typed.
  void Keys(const std::vector<int>& codes)
  {
    for (int code : codes)
      Console().HandleKey(code, code, 0);
  }
  void Type(const std::string& text)
  {
    for (char c : text)
      Console().HandleKey(c, std::tolower(c), 0);
  }

  // An outfit with random and walk animations of those names.
  TBrindlemarObject Outfit(const std::string& name, const TNames& random, const TNames& walk)
  {
    TBrindlemarObject outfit = fGame.Create(eOutfits, name);
    for (auto [fieldId, names] : {std::pair{OutfitRandomAnimations, random}, {OutfitWalkAnimations, walk}})
    {
      TBrindlemarObjectList animations;
      for (const std::string& animation : names)
        animations.Add(fGame.Create(eAnimations, animation));
      outfit.SetLinkList(fieldId, animations, false);
    }
    TBrindlemarObjectList none;
    outfit.SetLinkList(OutfitStandingAnimations, none, false);
    return outfit;
  }

  TInputTestGame fGame;
};

TEST(ConsoleWordUnderCursor, IndexBoundsAndTextOfTheWord)
{
  struct TCase
  {
    const char* line;
    int index;
    int start;
    int end;
    const char* text;
    bool inside;
  };
  const TCase cases[] = {
      {"|", 0, 0, 0, "", false},
      {"SET|", 0, 0, 3, "SET", true},
      {"|SET", 0, 0, 3, "", false},
      {"  SE|T", 0, 2, 5, "SET", true},
      {"SET |", 1, 4, 4, "", false},
      {"SET CO|", 1, 4, 6, "CO", true},
      // The whole word, the end after the space that ends it.
      {"SET CO|NDITION lit", 1, 4, 14, "CONDITION", true},
      {"SET  VALUE|", 1, 5, 10, "VALUE", true},
      {"SET CONDITION lit |", 3, 18, 18, "", false},
      // A quoted word runs to the quote before a space; its text is inside
      // the quotes.
      {"CHANGE CHARACTER \"Big H|", 2, 18, 23, "Big H", true},
      {"CHANGE CHARACTER \"Bi|g Hero\" x", 2, 18, 28, "Big Hero", true},
      {"CHANGE CHARACTER \"Big Hero\" |", 3, 28, 28, "", false},
      // Words after a quoted one end at spaces again.
      {"SET CHARACTERTOSCENEOBJECT \"Big Hero\" cellar cr|", 4, 45, 47, "cr", true},
      {"SET CHARACTERTOSCENEOBJECT \"Big Hero\" cellar |", 4, 45, 45, "", false},
  };
  TConsole console;
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.line);
    SetLine(console, c.line);
    const TConsoleWord word = console.SplitAtCursor();
    EXPECT_EQ(word.index, c.index);
    EXPECT_EQ(word.start, c.start);
    EXPECT_EQ(word.end, c.end);
    EXPECT_EQ(word.text.utf8_string(), c.text);
    EXPECT_EQ(word.inside, c.inside);
  }
}

TEST_F(ConsoleCompletion, PlanOfEachCommandAndTarget)
{
  struct TCase
  {
    const char* line;
    std::vector<int32_t> plan;
    int sceneWord;
  };
  const TCase cases[] = {
      {"CHANGE CHARACTER", {0, 1, 5}, -1},
      {"CHANGE SCENE hall", {0, 1, 6, 8}, 0},
      {"SET CONDITION", {0, 1, 10, 3}, -1},
      {"SET VALUE", {0, 1, 11, 23}, -1},
      {"SET CONSOLEBGALPHA", {0, 1, 23}, -1},
      {"SET CHARACTERTOSCENEOBJECT a b", {0, 1, 5, 6, 8}, 1},
      {"SET TRACE", {0, 1, 21, 4}, -1},
      {"SET CONSOLEFONT", {0, 1, 25}, -1},
      {"SET CONSOLECOMMANDBGCOLOR", {0, 1, 24}, -1},
      {"SHOW OBJECTANIMATION", {0, 1, 9, 14}, -1},
      {"SHOW TEXTURES", {0, 1, 4}, -1},
      {"CLEAR TRACE", {0, 22, 21}, -1},
      {"CLEAR LOG", {0, 22}, -1},
      {"CLEAR", {0, 22}, -1},
      {"ADD THING", {0, 1, 16}, -1},
      {"REMOVE ANIMATION", {0, 1, 18}, -1},
      {"REMOVE THING", {0, 1}, -1},
      {"PRINT VALUES", {0, 1}, -1},
      {"SET", {0, 1}, -1},
      {"EXEC x = 1", {0}, -1},
      {"HELP", {0}, -1},
      {"set CONDITION", {0}, -1},
  };
  TConsole& console = Console();
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.line);
    SetLine(console, c.line);
    console.ParseCommand();
    console.BuildCompletionPlan();
    EXPECT_EQ(console.GetCompletionPlan(), c.plan);
    EXPECT_EQ(console.GetSceneWord(), c.sceneWord);
  }
}

TEST_F(ConsoleCompletion, TypingOffersAndNarrowsTheListOfEachWord)
{
  struct TCase
  {
    const char* typed;
    TNames offered;
  };
  const TCase cases[] = {
      {"", COMMANDS},
      {"S", {"SET", "SHOW"}},
      {"SET ", SET_TARGETS},
      {"SET CO",
       {"CONDITION", "CONSOLEALPHA", "CONSOLEBGCOLOR", "CONSOLEBGALPHA", "CONSOLECOMMANDBGCOLOR",
        "CONSOLECOMMANDBGALPHA", "CONSOLEFONT", "CONSOLETEXTWRAP"}},
      {"SET CONSOLEBG", {"CONSOLEBGCOLOR", "CONSOLEBGALPHA"}},
      // A word typed out closes the popup; so does one nothing fits, and
      // small letters (keywords are case-sensitive).
      {"SET CONDITION", {}},
      {"SET CONDITIONS", {}},
      {"SET co", {}},
      {"SET CHARACTERTOSCENE", {"CHARACTERTOSCENE", "CHARACTERTOSCENEOBJECT"}},
      {"PRINT ",
       {"ANIMATIONS", "ACTIONS", "CACHE", "CHARACTERS", "CONDITIONS", "LOG", "PRELOADEDANIMATIONS", "SCENES",
        "SOUNDS", "TEXTURES", "VALUES"}},
      {"SHOW ",
       {"ANIMATIONDETAILS", "CHARACTER", "CHARACTERANIMATION", "OBJECTANIMATION", "SCENE", "TEXTURES"}},
      {"CLEAR ", {"LOG", "TRACE"}},
      {"CLEAR TRACE ", {"ACTION", "ANIMATION"}},
      {"SET TRACE ALL ", {"OFF", "ON"}},
      {"SET CONDITION lit ", {"FALSE", "TRUE"}},
      {"SET VALUE score ", {"0", "20", "40", "60", "80", "100"}},
      {"SET CONSOLEBGCOLOR D", {"DARKBLUE", "DARKGREEN", "DARKRED"}},
      {"SET CONSOLEFONT ", {}},
      {"EXEC ", {}},
      {"set ", {}},
      // Names of the game's rows, sorted case-sensitively.
      {"CHANGE CHARACTER ", {"Big Hero", "anna", "hero"}},
      {"CHANGE SCENE ", {"attic", "cellar", "hall"}},
      {"CHANGE SCENE cellar ", {"barrel", "crate"}},
      {"CHANGE SCENE nowhere ", {}},
      {"SET CHARACTERTOOBJECT hero ", {"barrel", "coin", "crate", "door", "key", "lamp"}},
      {"SET CHARACTERTOSCENEOBJECT hero cellar ", {"barrel", "crate"}},
      {"SET CHARACTERTOSCENEOBJECT \"Big Hero\" cellar ", {"barrel", "crate"}},
      {"SET CONDITION ", {"lit", "opened"}},
      {"SET VALUE ", {"score"}},
      {"ADD ITEM ", {"coin", "key"}},
      {"REMOVE ITEM k", {"key"}},
      {"SET OUTFIT hero ", {"armour", "coat"}},
      {"SET OUTFIT nobody ", {}},
      // Every outfit list in turn, an animation in two lists twice.
      {"SHOW CHARACTERANIMATION hero ", {"stand", "walk", "wave", "wave"}},
      {"SHOW OBJECTANIMATION ", {"lamp"}},
      {"SHOW OBJECTANIMATION lamp ", {"flicker", "glow"}},
      {"REMOVE ACTION ", {"dawn", "wake"}},
  };
  TConsole& console = Console();
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.typed);
    TypeLine(console, c.typed);
    EXPECT_EQ(Offered(console), c.offered);
    EXPECT_EQ(console.GetSelectedRow(), 0);
  }
}

TEST_F(ConsoleCompletion, TheListFollowsTheWordTheCursorIsIn)
{
  TConsole& console = Console();
  TypeLine(console, "SET COX");
  EXPECT_EQ(console.GetMatches(), 0);
  // Taking the letter back offers the word's list again.
  SetLine(console, "SET CO");
  console.FollowEdit(false);
  EXPECT_EQ(console.GetMatches(), 8);
  // An edit in another word closes the popup.
  SetLine(console, "SE| CO");
  console.FollowEdit(false);
  EXPECT_EQ(console.GetMatches(), 0);
  // An emptied line offers the command words again.
  SetLine(console, "");
  console.FollowEdit(false);
  EXPECT_EQ(Offered(console), COMMANDS);
  EXPECT_EQ(console.GetPopupWord(), 0);
}

TEST_F(ConsoleCompletion, AcceptingReplacesTheWordUnderTheCursor)
{
  struct TCase
  {
    const char* typed;
    // Text standing after the cursor.
    const char* after;
    const char* line;
    int cursor;
  };
  const TCase cases[] = {
      {"SET CO", "", "SET CONDITION", 13},
      {"SET ", "", "SET CHARACTERTOOBJECT", 21},
      // A name with a space goes in quotes, also over an opened quote.
      {"CHANGE CHARACTER B", "", "CHANGE CHARACTER \"Big Hero\"", 27},
      {"CHANGE CHARACTER \"Bi", "", "CHANGE CHARACTER \"Big Hero\"", 27},
      // The whole word goes; the text after it stays, with the space that
      // ends the word.
      {"SET CHARACTERTOSCENE an", " cellar", "SET CHARACTERTOSCENE anna cellar", 25},
      {"SET CHARACTERTOSCENE an", "n cellar", "SET CHARACTERTOSCENE anna cellar", 25},
  };
  TConsole& console = Console();
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.typed);
    TypeLine(console, c.typed);
    console.SetInput(console.GetInput() + c.after, console.GetCursor());
    ASSERT_GT(console.GetMatches(), 0);
    console.AcceptCompletion();
    EXPECT_EQ(console.GetInput().utf8_string(), c.line);
    EXPECT_EQ(console.GetCursor(), c.cursor);
    EXPECT_EQ(console.GetMatches(), 0);
  }

  // The quoted name is one argument, and the next space offers the next
  // word's list.
  TypeLine(console, "SET CHARACTERTOSCENE \"Big");
  console.AcceptCompletion();
  console.SetInput(console.GetInput() + " ", console.GetCursor() + 1);
  console.FollowEdit(true);
  EXPECT_EQ(console.GetWord(0).utf8_string(), "Big Hero");
  EXPECT_EQ(Offered(console), (TNames{"attic", "cellar", "hall"}));
}

TEST_F(ConsoleCompletion, WithAViewerOnTheCommandWordIsShowOnly)
{
  Keys({KEY_TAB});
  Type("SHOW TEXTURES ON");
  Keys({KEY_RETURN});
  ASSERT_EQ(Console().GetViewer(), TConsole::VIEWER_TEXTURES);
  EXPECT_EQ(Console().GetMatches(), 0);
  // Tab without a popup closes the console; the next Tab opens it again.
  Keys({KEY_TAB, KEY_TAB});
  ASSERT_TRUE(Console().IsOpen());
  EXPECT_EQ(Offered(Console()), (TNames{"SHOW"}));
  Type("SHOW ");
  EXPECT_EQ(Offered(Console()), (TNames{"ANIMATIONDETAILS", "TEXTURES"}));
}

// The console font: the characters of the names "a100" and so on and of
// "...", every one 8 wide, lines 20 high.
class ConsolePopup : public ConsoleCompletion
{
protected:
  ConsolePopup()
  {
    const std::string alphabet = "a0123456789.";
    fSpec.alphabet = alphabet;
    fSpec.widths.assign(alphabet.size(), 8);
    EXPECT_TRUE(WriteFontPicture(fPicture, int(alphabet.size()) * 8, 16));
    TBrindlemarObjectList fonts;
    fonts.Add(MakeFontRow(fGame.Game(), fSpec, fPicture));
    fGame.Control().GetFontManager()->LoadFonts(fonts);
  }

  // The game's size, which the console draws in.
  void SetGameHeight(int height)
  {
    fGame.GameObject().SetPoint(GameSize, {640, height}, eSetIfChangedQuietly);
    fGame.Control().Reset(640, height);
  }

  TRecordingGraphics& Renderer()
  {
    return *dynamic_cast<TRecordingGraphics*>(TGraphicsInterface::GetRenderer());
  }

  // One character as DrawnCharacters gives it.
  static std::string Drawn(const std::string& c, int x, int y)
  {
    return c + "@" + std::to_string(x) + "," + std::to_string(y) + " ";
  }

  TTempDir fDir;
  std::string fPicture = fDir.File("font.png");
  TFontSpec fSpec{.height = 16, .lineSpacing = 4};
};

TEST_F(ConsolePopup, RowsFromTheGameHeightAndTheLineHeight)
{
  // (H - 3h - margin) / h with h = 20 and margin 10; at least one row.
  const std::pair<int, int> cases[] = {{480, 20}, {270, 10}, {289, 10}, {290, 11}, {60, 1}, {10, 1}};
  for (auto [height, rows] : cases)
  {
    SCOPED_TRACE(height);
    SetGameHeight(height);
    Console().UpdatePopupRows();
    EXPECT_EQ(Console().GetPopupRows(), rows);
  }
}

TEST_F(ConsolePopup, LongListShowsItsFirstRowsAndADotsRow)
{
  for (int i = 0; i < 27; ++i)
    fGame.Create(eScenes, "a" + std::to_string(100 + i), fGame.GameObject(), GameScenes);
  SetGameHeight(270);
  TConsole& console = Console();
  console.UpdatePopupRows();
  ASSERT_EQ(console.GetPopupRows(), 10);
  Keys({KEY_TAB});
  Type("CHANGE SCENE ");
  ASSERT_EQ(console.GetMatches(), 30);

  // The selection stops at the tenth row.
  Keys(std::vector<int>(15, KEY_DOWN));
  EXPECT_EQ(console.GetSelectedRow(), 9);
  Keys({KEY_UP});
  EXPECT_EQ(console.GetSelectedRow(), 8);

  // The popup is drawn last, under the word: rows 20 high from y 10 + 20 +
  // 1, as wide as the names a100 to a109.
  Renderer().ClearCalls();
  console.Draw();
  const int x = console.GetPopupX();
  const auto rect = [](const char* call, int x, int y, int width, int height, const char* rest)
  {
    return std::string(call) + "((" + std::to_string(x) + "," + std::to_string(y) + "," +
           std::to_string(width) + "," + std::to_string(height) + ")," + rest + ")";
  };
  const std::vector<std::string> popup = {
      rect("DrawRect", x - 1, 31, 34, 11 * 20 + 2, "0xa0a0a0,1"),
      rect("FillRect", x, 32, 32, 160, "0x000000,0.7"),
      rect("FillRect", x, 192, 32, 20, "0x0000d0,0.9"),
      rect("FillRect", x, 212, 32, 20, "0x000000,0.7"),
      rect("FillRect", x, 232, 32, 20, "0xa0a0a0,0.7"),
  };
  std::vector<std::string> rects;
  for (const std::string& text : Renderer().Texts())
    if (text.rfind("DrawRect", 0) == 0 || text.rfind("FillRect", 0) == 0)
      rects.push_back(text);
  ASSERT_GE(rects.size(), popup.size());
  EXPECT_EQ(std::vector<std::string>(rects.end() - popup.size(), rects.end()), popup);
  // The dots, then the ten names.
  std::string names = Drawn(".", x, 232) + Drawn(".", x + 8, 232) + Drawn(".", x + 16, 232);
  for (int row = 0; row < 10; ++row)
    names += Drawn("a", x, 32 + 20 * row) + Drawn("1", x + 8, 32 + 20 * row) +
             Drawn("0", x + 16, 32 + 20 * row) + Drawn(std::to_string(row), x + 24, 32 + 20 * row);
  const std::string drawn = DrawnCharacters(Renderer(), fSpec) + " ";
  ASSERT_GE(drawn.size(), names.size());
  EXPECT_EQ(drawn.substr(drawn.size() - names.size()), names);

  // More letters narrow the list: "a12" fits seven names, no dots row.
  Type("a12");
  EXPECT_EQ(console.GetMatches(), 7);
  EXPECT_EQ(console.GetSelectedRow(), 0);
  Renderer().ClearCalls();
  console.Draw();
  EXPECT_EQ(Renderer().Calls("DrawRect").back().rect.height, 7 * 20 + 2);

  // Return takes the selected row.
  Keys({KEY_DOWN, KEY_DOWN, KEY_RETURN});
  EXPECT_EQ(console.GetInput(), "CHANGE SCENE a122");
  EXPECT_EQ(console.GetMatches(), 0);
}

} // namespace
