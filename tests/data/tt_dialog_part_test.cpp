/*
 * Tests outline names of dialog parts. Each name is the part's 1-based position in its dialog,
 * prefixed by the numbers of the parts that own each enclosing dialog, followed by the part text
 * cut to 80 characters. The fixture gives a hero with one top dialog, and a helper adds parts with
 * their text rows.
 */
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_dialog.h"
#include "data/tt_dialog_part.h"
#include "support/data/view_game.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class DialogPartTest : public ::testing::Test
{
protected:
  DialogPartTest()
  {
    fHero = fViews.Create(eCharacters, "Hero", fViews.GameObject(), GameCharacters);
    fTop = fViews.Create(eDialogs, "Top", fHero, CharacterDialogs);
  }

  TBrindlemarObject Part(const TBrindlemarObject& dialog, const std::string& text)
  {
    // Parts are numbered by their position in the dialog's part list, starting at 1.
    TBrindlemarObject part = fViews.Create(eDialogParts, "part", dialog, DialogPartList);
    fViews.SetTextOf(part, DialogPartText, text);
    return part;
  }

  std::string Outline(const TBrindlemarObject& part)
  {
    return TTDialogPart(part).BuildOutlineName().utf8_string();
  }

  TViewGame fViews;
  TBrindlemarObject fHero;
  TBrindlemarObject fTop;
};

} // namespace

TEST_F(DialogPartTest, OutlineNameNumbersEveryDialogOnTheWayUp)
{
  const TBrindlemarObject first = Part(fTop, "Who are you?");
  Part(fTop, "Goodbye.");
  // Sub is the next dialog of the first part, so the parts of Sub get the prefix "1.".
  const TBrindlemarObject sub = fViews.Create(eDialogs, "Sub", first, DialogPartNextDialog);
  Part(sub, "Really?");
  const TBrindlemarObject deep = Part(sub, "Tell me more.");

  EXPECT_EQ(Outline(first), "1. Who are you?");
  EXPECT_EQ(Outline(deep), "1.2. Tell me more.");
}

TEST_F(DialogPartTest, OutlineTextIsCutAfter80Characters)
{
  const std::string eighty(80, 'a');
  const std::string eightyOne = std::string(80, 'b') + "c";
  EXPECT_EQ(Outline(Part(fTop, eighty)), "1. " + eighty);
  // An 81-character text becomes 77 characters plus "...", so the text part stays at 80
  // characters.
  EXPECT_EQ(Outline(Part(fTop, eightyOne)), "2. " + std::string(77, 'b') + "...");

  // A part without a text row ends with the blank.
  TBrindlemarObject silent = Part(fTop, "");
  // Deleting the linked text row leaves the outline as the number and the blank only.
  silent.GetLink(DialogPartText).Delete();
  EXPECT_EQ(Outline(silent), "3. ");
}

TEST_F(DialogPartTest, ParentCycleEnds)
{
  // Damaged data: a dialog owned by one of its own parts.
  const TBrindlemarObject looped = fViews.Create(eDialogs, "Looped");
  const TBrindlemarObject part = Part(looped, "again");
  // The dialog's parent becomes its own part, so climbing up never reaches the top.
  TBrindlemarObject(looped).SetParentId(part.GetId(), DialogPartNextDialog);
  std::string numbers;
  // The expected outline has MAX_OUTLINE_DEPTH / 2 numbers, so climbing stops at that bound
  // instead of looping.
  for (int i = 0; i < TTDialogPart::MAX_OUTLINE_DEPTH / 2; ++i)
    numbers += "1.";
  EXPECT_EQ(Outline(part), numbers + " again");

  TTDialog empty;
  // A default-constructed dialog view is invalid.
  EXPECT_TRUE(empty.IsInvalid());
}
