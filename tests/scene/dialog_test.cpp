// The dialog display: which parts become lines, the layout in the current
// character's dialog area (and the whole game when the area is unset), the
// visible lines, hover and scrolling, the paint, and the dialog action that
// choosing a line builds.
#include "scene/dialog.h"

#include "app/game_control.h"
#include "data/brindlemar_game.h"
#include "data/current_language.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/link.h"
#include "data/table.h"
#include "data/table_ids.h"
#include "data/type_group.h"
#include "data/value_type.h"
#include "game/action_part_table.h"
#include "game/active_animations.h"
#include "game/character.h"
#include "game/running_actions.h"
#include "graphics/font_manager.h"
#include "platform/fake_clock.h"
#include "platform/log.h"
#include "support/data/test_game.h"
#include "support/graphics/font_fixtures.h"
#include "support/graphics/recording_graphics.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A game control whose game size the test sets.
class TDialogTestControl : public TGameControl
{
public:
  void SetGameSize(int width, int height)
  {
    fGameWidth = width;
    fGameHeight = height;
  }
};

// Both fonts share one picture: the inactive font's letters are 10 pixels
// wide, the active font's 8, so the drawn rectangles tell them apart.
const TFontSpec INACTIVE_FONT{.name = "inactive", .alphabet = "AB", .widths = {10, 10}, .height = 12};
const TFontSpec ACTIVE_FONT{.name = "active", .alphabet = "AB", .widths = {8, 8}, .height = 12};

class Dialog : public testing::Test
{
protected:
  Dialog()
  {
    Game().CreateTypeGroups(CURRENT_DATA_VERSION);
    fLanguage = Create(eLanguages, "English", GameObject(), GameLanguages);
    SetCurrentLanguage(fLanguage);
    control.SetGameSize(320, 200);
    // The dialog paints through the game control, as in a frame.
    control.Reset(320, 200);
    control.MakeCurrent();
    const std::string picture = fFolder.File("font.png");
    EXPECT_TRUE(WriteFontPicture(picture, 20, 12));
    fInactiveFont = MakeFontRow(Game(), INACTIVE_FONT, picture);
    fActiveFont = MakeFontRow(Game(), ACTIVE_FONT, picture);
    TBrindlemarObjectList fonts;
    fonts.Add(fInactiveFont);
    fonts.Add(fActiveFont);
    control.GetFontManager()->LoadFonts(fonts);

    fScene = Create(eScenes, "hall", GameObject(), GameScenes);
    hero = Create(eCharacters, "hero", GameObject(), GameCharacters);
    hero.SetLink(CharacterDialogFont, fActiveFont, false);
    hero.SetLink(CharacterDialogInactiveFont, fInactiveFont, false);
    hero.SetRect(CharacterDialogArea, {10, 100, 40, 44}, eSetIfChanged);
    hero.SetInt(CharacterDialogLineSpacing, 4, eSetIfChanged);
    control.GetCharacters().push_back(new THCharacter(hero, fScene));
    control.SetCurrentCharacter(hero, false, fScene);

    keeper = Create(eCharacters, "keeper", GameObject(), GameCharacters);
  }
  ~Dialog() override
  {
    dialog.Clear();
    ClearRunningActions();
    ClearRunningAnimations();
    ResetCurrentLanguage();
  }

  TBrindlemarGame& Game() { return *control.GetGameData(); }
  TBrindlemarObject GameObject() { return Game().GetGameObject(); }

  TBrindlemarObject Create(int tableId, const std::string& name, const TBrindlemarObject& parent = {},
                           int parentField = -1)
  {
    TBrindlemarObject row;
    Game().CreateObject(row, tableId, parent, parentField);
    row.SetName(wxString::FromUTF8(name));
    return row;
  }

  // Sets a text row (made with the part) to the content in the game's
  // language; the row is named after the content.
  void SetText(TBrindlemarObject text, const std::string& content)
  {
    text.SetName(wxString::FromUTF8(content));
    TBrindlemarObjectList languages;
    text.GetLinkList(TextLanguageList, 0, languages);
    for (TBrindlemarObject& language : languages)
      if (language.GetLink(TextLanguageLanguage) == fLanguage)
        language.SetString(TextLanguageText, wxString::FromUTF8(content), eSetIfChangedQuietly);
  }

  // A dialog of the keeper, or under a part (which leads to it).
  TBrindlemarObject NewDialog(const std::string& name, const TBrindlemarObject& leadingPart = {})
  {
    if (leadingPart.IsInvalid())
      return Create(eDialogs, name, keeper, CharacterDialogs);
    return Create(eDialogs, name, leadingPart, DialogPartNextDialog);
  }
  // An available part of the dialog (as read from project data) with its
  // line, the reply "<text> reply" and the alternative "<text> instead".
  TBrindlemarObject Part(const TBrindlemarObject& owner, const std::string& text)
  {
    TBrindlemarObject part = Create(eDialogParts, text, owner, DialogPartList);
    part.SetBool(DialogPartAvailable, true, eSetIfChangedQuietly);
    SetText(part.GetLink(DialogPartText), text);
    SetText(part.GetLink(DialogPartReplyText), text + " reply");
    SetText(part.GetLink(DialogPartAlternativeText), text + " instead");
    return part;
  }

  // Shows the dialog and chooses the line of the part.
  void Choose(const TBrindlemarObject& shown, const TBrindlemarObject& part)
  {
    dialog.Setup(shown);
    const std::vector<TBrindlemarObject>& parts = dialog.GetParts();
    for (size_t i = 0; i < parts.size(); ++i)
    {
      if (parts[i] == part)
      {
        const TRect& line = dialog.GetLineRects()[i];
        dialog.UpdateHover({line.x, line.y});
        ASSERT_EQ(dialog.GetLineUnderCursor(), int(i));
        dialog.ChoosePart();
        return;
      }
    }
    FAIL() << "the part has no line";
  }

  // The parts of the game's dialog action as "<command> <link A> <link B>"
  // (names; "-" for none).
  std::vector<std::string> DialogAction()
  {
    std::vector<std::string> parts;
    TBrindlemarObjectList rows;
    GameObject().GetLink(GameDialogAction).GetSortedLinkList(ActionPartList, rows);
    const auto name = [](const TBrindlemarObject& row)
    { return row.IsInvalid() ? std::string("-") : row.GetName().utf8_string(); };
    for (const TBrindlemarObject& row : rows)
      parts.push_back(std::to_string(row.GetInt(ActionPartCommand)) + " " +
                      name(row.GetLink(ActionPartLinkA)) + " " + name(row.GetLink(ActionPartLinkB)));
    return parts;
  }

  // The letters drawn since the calls were cleared: upper case in the
  // inactive font, lower case in the active one, each "<letter>@x,y".
  std::string Drawn()
  {
    std::string text;
    for (const TGraphicsCall& call : graphics.Calls("DrawTextureSet"))
    {
      std::string letter = "?";
      if (call.source.width == 10)
        letter = call.source.x == 0 ? "A" : "B";
      else if (call.source.width == 8)
        letter = call.source.x == 0 ? "a" : "b";
      if (!text.empty())
        text += ' ';
      text += letter + "@" + std::to_string(call.rect.x) + "," + std::to_string(call.rect.y);
    }
    return text;
  }

  TTempDir fFolder;
  TRecordingGraphics graphics;
  TFakeClock clock;
  TDialogTestControl control;
  TBrindlemarObject fLanguage;
  TBrindlemarObject fInactiveFont;
  TBrindlemarObject fActiveFont;
  TBrindlemarObject fScene;
  TBrindlemarObject hero;
  TBrindlemarObject keeper;
  TGDialog dialog;
};

TEST_F(Dialog, OnlyAvailablePartsWhoseConditionHoldsBecomeLinesCutBeforeThePause)
{
  TBrindlemarObject talk = NewDialog("talk");
  TBrindlemarObject plain = Part(talk, "A");
  TBrindlemarObject paused = Part(talk, "AB<p1000>BA");
  TBrindlemarObject gone = Part(talk, "B");
  gone.SetBool(DialogPartAvailable, false, eSetIfChanged);
  // A condition that is false: the part shows only when negated.
  TBrindlemarObject never = Create(eConditions, "never");
  TBrindlemarObject unless = Part(talk, "BB");
  unless.SetLink(DialogPartCondition, never, false);
  unless.SetBool(DialogPartNegateCondition, true, eSetIfChanged);
  TBrindlemarObject when = Part(talk, "AA");
  when.SetLink(DialogPartCondition, never, false);

  dialog.Setup(talk);
  EXPECT_EQ(dialog.GetParts(), (std::vector<TBrindlemarObject>{plain, paused, unless}));
  EXPECT_EQ(dialog.GetLineTexts(), (std::vector<wxString>{"A", "AB", "BB"}));
  EXPECT_TRUE(dialog == talk);

  dialog.Setup(TBrindlemarObject());
  EXPECT_TRUE(dialog.IsInvalid());
  EXPECT_TRUE(dialog.GetParts().empty());
  EXPECT_TRUE(dialog.GetLineTexts().empty());
}

TEST_F(Dialog, LinesAreWrappedAndLaidOutDownTheAreaAndOnlyThoseInsideAreVisible)
{
  TBrindlemarObject talk = NewDialog("talk");
  Part(talk, "AB");
  Part(talk, "AB AB"); // 50 pixels: wrapped at the area's 40
  Part(talk, "B");
  dialog.Setup(talk);

  // Area (10, 100, 40, 44), bottom row 143; line spacing 4; two lines
  // measure 12 + 3 + 12.
  EXPECT_EQ(dialog.GetLineTexts(), (std::vector<wxString>{"AB", "AB\nAB", "B"}));
  EXPECT_EQ(dialog.GetLineRects(),
            (std::vector<TRect>{{10, 100, 20, 12}, {10, 116, 20, 27}, {10, 147, 10, 12}}));
  EXPECT_TRUE(dialog.IsLineVisible(0));
  EXPECT_TRUE(dialog.IsLineVisible(1));
  EXPECT_FALSE(dialog.IsLineVisible(2));
  EXPECT_FALSE(dialog.IsUpArrowShown());
  EXPECT_TRUE(dialog.IsDownArrowShown());

  struct TCase
  {
    TPoint point;
    int line;
  };
  const TCase cases[] = {
      {{10, 100}, 0},
      {{29, 111}, 0},
      {{30, 111}, -1},
      {{29, 112}, -1},
      {{12, 130}, 1},
      // The third line lies below the area (and outside it): never hovered.
      {{12, 150}, -1},
      // Left of the area.
      {{5, 105}, -1},
  };
  for (const TCase& c : cases)
  {
    dialog.UpdateHover(c.point);
    EXPECT_EQ(dialog.GetLineUnderCursor(), c.line) << c.point.x << "," << c.point.y;
    EXPECT_EQ(dialog.HasPartUnderCursor(), c.line != -1);
  }

  // Painted: the hovered line in the active font, the other visible one in
  // the inactive font, the third not at all.
  dialog.UpdateHover({12, 105});
  graphics.ClearCalls();
  dialog.Paint();
  EXPECT_EQ(Drawn(), "a@10,100 b@18,100 A@10,116 B@20,116 A@10,131 B@20,131");
}

TEST_F(Dialog, AnUnsetAreaIsTheWholeGame)
{
  TBrindlemarObject talk = NewDialog("talk");
  Part(talk, "AB");
  Part(talk, "B");
  for (const TRect& area : {TRect{10, -1, 40, 44}, TRect{10, 100, 40, 1}, TRect{10, 100, 40, 0}})
  {
    hero.SetRect(CharacterDialogArea, area, eSetIfChanged);
    dialog.Setup(talk);
    EXPECT_EQ(dialog.GetArea(), (TRect{0, 0, 320, 200}));
    EXPECT_EQ(dialog.GetLineRects(), (std::vector<TRect>{{0, 0, 20, 12}, {0, 16, 10, 12}}));
  }
}

TEST_F(Dialog, TheArrowsScrollOneLineAtATimeWithinTheLines)
{
  // Arrows of 20 x 12 (the font picture): up at (100, 100), down at
  // (100, 130); the hovered pictures at the same places.
  const auto arrow = [&](int field, int y)
  {
    TSprite sprite{wxFileName(wxString::FromUTF8(fFolder.File("font.png")))};
    sprite.SetPosition({100, y});
    hero.SetSprite(field, sprite, eSetIfChanged);
  };
  arrow(CharacterDialogUpArrow, 100);
  arrow(CharacterDialogUpArrowHover, 100);
  arrow(CharacterDialogDownArrow, 130);
  arrow(CharacterDialogDownArrowHover, 130);
  TBrindlemarObject talk = NewDialog("talk");
  Part(talk, "AB");
  Part(talk, "AB AB");
  Part(talk, "B");
  dialog.Setup(talk);
  const TPoint up{105, 105};
  const TPoint down{105, 135};

  // At the top the up arrow is not shown and scrolls nothing.
  dialog.UpdateHover(up);
  EXPECT_FALSE(dialog.IsUpArrowHovered());
  dialog.ChoosePart();
  EXPECT_EQ(dialog.GetScrollOffset(), 0);

  // Down: every line moves up by the first line and the spacing (16); the
  // third line becomes visible, and with it the last line is inside.
  dialog.UpdateHover(down);
  ASSERT_TRUE(dialog.IsDownArrowHovered());
  dialog.ChoosePart();
  EXPECT_EQ(dialog.GetScrollOffset(), 1);
  EXPECT_EQ(dialog.GetLineRects(),
            (std::vector<TRect>{{10, 84, 20, 12}, {10, 100, 20, 27}, {10, 131, 10, 12}}));
  EXPECT_FALSE(dialog.IsLineVisible(0));
  EXPECT_TRUE(dialog.IsLineVisible(2));
  EXPECT_TRUE(dialog.IsUpArrowShown());
  EXPECT_FALSE(dialog.IsDownArrowShown());
  dialog.UpdateHover(down);
  EXPECT_FALSE(dialog.IsDownArrowHovered()) << "a hidden arrow is not hovered";
  dialog.ChoosePart();
  EXPECT_EQ(dialog.GetScrollOffset(), 1);

  // The hovered line is drawn in the inactive font while an arrow is
  // hovered; the arrows drawn are the shown ones.
  dialog.UpdateHover(up);
  ASSERT_TRUE(dialog.IsUpArrowHovered());
  graphics.ClearCalls();
  dialog.Paint();
  EXPECT_EQ(Drawn(), "A@10,100 B@20,100 A@10,115 B@20,115 B@10,131 ?@100,100");

  // Up: back by the height of the line scrolled out and the spacing.
  dialog.ChoosePart();
  EXPECT_EQ(dialog.GetScrollOffset(), 0);
  EXPECT_EQ(dialog.GetLineRects(),
            (std::vector<TRect>{{10, 100, 20, 12}, {10, 116, 20, 27}, {10, 147, 10, 12}}));
  EXPECT_FALSE(dialog.IsUpArrowShown());
  EXPECT_TRUE(dialog.IsDownArrowShown());
  // Still hovered from before, but at offset 0 the up arrow does nothing.
  dialog.ChoosePart();
  EXPECT_EQ(dialog.GetScrollOffset(), 0);
}

TEST_F(Dialog, ChoosingAPartBuildsTheDialogActionAndClearsTheDisplay)
{
  // "above" has the part "lead" that leads to "talk"; "next" follows the
  // part "onward" when one of its parts is available.
  struct TCase
  {
    const char* what;
    int afterChoice;
    bool once;
    bool otherAvailable; // a second part of "talk"
    bool aboveAvailable;
    bool nextAvailable;
    bool withNext; // the chosen part leads to "next"
    std::vector<std::string> parts;
  };
  const std::vector<std::string> spoken{"23 A hero", "23 A reply keeper"};
  const auto with = [&](const std::string& last)
  {
    std::vector<std::string> parts = spoken;
    parts.push_back(last);
    return parts;
  };
  const TCase cases[] = {
      {"0: the same dialog again", 0, false, false, false, false, false, with("13 talk -")},
      {"0, the once-only part was the last: the dialog above", 0, true, false, true, false, false,
       with("13 above -")},
      {"0, nothing left anywhere: the end", 0, true, false, false, false, false, with("14 talk -")},
      {"1: the dialog above", 1, false, true, true, false, false, with("13 above -")},
      {"1, nothing available above: the end", 1, false, true, false, false, false, with("14 talk -")},
      {"2: the end", 2, false, true, true, false, false, with("14 talk -")},
      {"7 counts as 2", 7, false, true, true, false, false, with("14 talk -")},
      {"the next dialog first", 2, false, true, true, true, true, with("13 next -")},
      {"a next dialog without available parts counts as none", 0, false, true, false, false, true,
       with("13 talk -")},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    TBrindlemarObject above = NewDialog("above");
    TBrindlemarObject lead = Part(above, "lead");
    lead.SetBool(DialogPartAvailable, c.aboveAvailable, eSetIfChanged);
    TBrindlemarObject talk = NewDialog("talk", lead);
    TBrindlemarObject chosen = Part(talk, "A");
    chosen.SetInt(DialogPartAfterChoice, c.afterChoice, eSetIfChanged);
    chosen.SetBool(DialogPartOnce, c.once, eSetIfChanged);
    Part(talk, "B").SetBool(DialogPartAvailable, c.otherAvailable, eSetIfChanged);
    if (c.withNext)
    {
      TBrindlemarObject next;
      Game().CreateObject(next, eDialogs, chosen, DialogPartNextDialog);
      next.SetName("next");
      Part(next, "AA").SetBool(DialogPartAvailable, c.nextAvailable, eSetIfChanged);
    }

    Choose(talk, chosen);
    EXPECT_EQ(DialogAction(), c.parts);
    EXPECT_EQ(chosen.GetBool(DialogPartAvailable), !c.once);
    EXPECT_TRUE(dialog.IsInvalid()) << "the display is cleared";
    EXPECT_TRUE(dialog.GetLineTexts().empty());
    ASSERT_FALSE(GetRunningActions().empty());
    EXPECT_TRUE(GetRunningActions().back()->GetDefinition() == GameObject().GetLink(GameDialogAction));
    ClearRunningActions();
  }
}

// Data whose next-dialog link names a row that is not there: the dialog goes
// on as without a next dialog and the warning names the part.
TEST_F(Dialog, ANextDialogThatDoesNotExistIsWarnedOfAndCountsAsNone)
{
  TBrindlemarObject talk = NewDialog("talk");
  TBrindlemarObject chosen = Part(talk, "A");
  Part(talk, "B");
  static_cast<TLink*>(chosen.GetValue(DialogPartNextDialog, eValueLink))
      ->Set(4711, eDialogs, DialogPartNextDialog, false, false);
  TLogCapture log;
  Choose(talk, chosen);
  EXPECT_EQ(DialogAction(), (std::vector<std::string>{"23 A hero", "23 A reply keeper", "13 talk -"}));
  EXPECT_EQ(
      log.GetTexts(2),
      (std::vector<std::string>{"Dialog part 'keeper: talk: A' (id: " + std::to_string(chosen.GetObjectId()) +
                                ") leads to the dialog with id 4711, which does not exist."}));
  ClearRunningActions();

  // A part without a next dialog says nothing.
  log.Clear();
  Choose(talk, Part(talk, "C"));
  EXPECT_TRUE(log.GetTexts(2).empty());
}

TEST_F(Dialog, ThePartsOwnActionFollowsTheSpokenLines)
{
  TBrindlemarObject talk = NewDialog("talk");
  TBrindlemarObject other = NewDialog("other");
  Part(other, "B");

  // The part's own action: its parts follow the spoken line and the reply;
  // a START_DIALOG among them suppresses the END_DIALOG of after-choice 2.
  TBrindlemarObject chosen = Part(talk, "A");
  chosen.SetInt(DialogPartAfterChoice, 2, eSetIfChanged);
  TBrindlemarObject own = Create(eActions, "own", chosen, DialogPartAction);
  TBrindlemarObject start = Create(eActionParts, "", own, ActionPartList);
  start.SetInt(ActionPartCommand, eCmdStartDialog, eSetIfChanged);
  start.SetLink(ActionPartLinkA, other, false);
  Choose(talk, chosen);
  EXPECT_EQ(DialogAction(), (std::vector<std::string>{"23 A hero", "23 A reply keeper", "13 other -"}));
  EXPECT_FALSE(GameObject().GetLink(GameDialogAction) == own) << "a copy runs";
  TBrindlemarObjectList ownParts;
  own.GetSortedLinkList(ActionPartList, ownParts);
  EXPECT_EQ(ownParts.size(), 1u) << "the part's action is left as it is";

  // The second action when there is no first one; no reply, and the
  // alternative text instead of the line.
  TBrindlemarObject second = Part(talk, "B");
  second.ClearLink(DialogPartReplyText, false);
  second.SetBool(DialogPartUseAlternativeText, true, eSetIfChanged);
  TBrindlemarObject secondAction = Create(eActions, "second", second, DialogPartSecondAction);
  Create(eActionParts, "", secondAction, ActionPartList).SetInt(ActionPartCommand, 55, eSetIfChanged);
  ClearRunningActions();
  Choose(talk, second);
  EXPECT_EQ(DialogAction(), (std::vector<std::string>{"23 B instead hero", "55 - -", "13 talk -"}));

  // An action whose first part refers to the chosen part runs unchanged.
  TBrindlemarObject scripted = Part(talk, "AB");
  TBrindlemarObject scriptedAction = Create(eActions, "scripted", scripted, DialogPartAction);
  TBrindlemarObject first = Create(eActionParts, "", scriptedAction, ActionPartList);
  first.SetInt(ActionPartCommand, 60, eSetIfChanged);
  first.SetLink(ActionPartLinkA, scripted, false);
  ClearRunningActions();
  Choose(talk, scripted);
  EXPECT_EQ(DialogAction(), (std::vector<std::string>{"60 AB -"}));
}

TEST_F(Dialog, ThePlainDialogActionRowIsReusedAndTheOnceFlagIsSetSilently)
{
  TBrindlemarObject talk = NewDialog("talk");
  TBrindlemarObject chosen = Part(talk, "A");
  chosen.SetBool(DialogPartOnce, true, eSetIfChanged);
  TBrindlemarObject other = Part(talk, "B");
  TRecordingListener listener;
  chosen.AddEventHandler(&listener, 1);

  Choose(talk, chosen);
  chosen.RemoveEventHandler(&listener);
  EXPECT_FALSE(chosen.GetBool(DialogPartAvailable));
  EXPECT_TRUE(listener.calls.empty());
  const TBrindlemarObject row = GameObject().GetLink(GameDialogAction);
  ASSERT_FALSE(row.IsInvalid());
  EXPECT_EQ(DialogAction(), (std::vector<std::string>{"23 A hero", "23 A reply keeper", "13 talk -"}));

  // The once-only part is gone from the dialog; choosing the other empties
  // the same row and fills it again.
  ClearRunningActions();
  const int partRows = Game().GetTable(eActionParts)->GetObjectCount();
  dialog.Setup(talk);
  EXPECT_EQ(dialog.GetParts(), (std::vector<TBrindlemarObject>{other}));
  Choose(talk, other);
  EXPECT_TRUE(GameObject().GetLink(GameDialogAction) == row);
  EXPECT_EQ(DialogAction(), (std::vector<std::string>{"23 B hero", "23 B reply keeper", "13 talk -"}));
  EXPECT_EQ(Game().GetTable(eActionParts)->GetObjectCount(), partRows) << "the old parts were deleted";
}

TEST_F(Dialog, AClickWithoutALineOrOnADialogWithoutLinesChangesNothing)
{
  TBrindlemarObject talk = NewDialog("talk");
  Part(talk, "A");
  dialog.Setup(talk);
  dialog.UpdateHover({300, 190});
  dialog.ChoosePart();
  EXPECT_TRUE(dialog == talk);
  EXPECT_TRUE(GameObject().GetLink(GameDialogAction).IsInvalid());
  EXPECT_TRUE(GetRunningActions().empty());

  // The owner is the first character up the parent chain; none for a
  // dialog of the game itself.
  TBrindlemarObject owner;
  dialog.FindOwnerCharacter(owner);
  EXPECT_TRUE(owner == keeper);
  dialog.Setup(Create(eDialogs, "loose"));
  dialog.FindOwnerCharacter(owner);
  EXPECT_TRUE(owner.IsInvalid());
  dialog.UpdateHover({12, 105});
  dialog.ChoosePart();
  EXPECT_TRUE(GetRunningActions().empty());
}

} // namespace
