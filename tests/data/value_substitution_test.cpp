/*
 * Tests SubstituteTextValues, which rewrites a text in place, replacing <v=name>, <vi=name> and
 * <vs=name> tags with the numbers or strings the view game holds under that name. Unknown names
 * give '?' in quotes. A malformed tag makes the call return false, with the text rewritten only up
 * to that tag. Inserted strings are scanned again, so bounds on passes and on length end values
 * that refer to themselves.
 */
#include "data/field_ids.h"
#include "data/value_substitution.h"
#include "support/data/view_game.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class ValueSubstitutionTest : public ::testing::Test
{
protected:
  ValueSubstitutionTest()
  {
    fViews.AddValue("gold", 12, "twelve");
    fViews.AddValue("name", -4, "Ann");
    // Gold differs from gold only in case; the cases show that lookup is case-sensitive, since
    // <vs=GOLD> finds neither.
    fViews.AddValue("Gold", 99, "");
  }

  // The text after substitution, and whether it succeeded.
  std::pair<bool, std::string> Substitute(const std::string& input)
  {
    wxString text = wxString::FromUTF8(input);
    // The text is changed in place, so after a failure the returned text holds the part already
    // substituted.
    const bool ok = SubstituteTextValues(text, fViews.Game());
    return {ok, text.utf8_string()};
  }

  TViewGame fViews;
};

using TResult = std::pair<bool, std::string>;

} // namespace

TEST_F(ValueSubstitutionTest, TagForms)
{
  struct
  {
    const char* input;
    TResult expected;
  } cases[] = {
      {"no tags at all", {true, "no tags at all"}},
      {"You have <v=gold> coins.", {true, "You have 12 coins."}},
      {"<vi=gold>", {true, "12"}},
      {"<vs=gold>!", {true, "twelve!"}},
      {"<vs=name> has <v=name> and <vi=Gold>", {true, "Ann has -4 and 99"}},
      {"<v=silver> coins", {true, "'?' coins"}},
      {"<vs=GOLD>", {true, "'?'"}},
      {"<v=>", {true, "'?'"}},
      {"<v>", {false, "<v>"}},
      {"a <v=gold", {false, "a <v=gold"}},
      {"<vx=gold>", {false, "<vx=gold>"}},
      {"<vi-gold>", {false, "<vi-gold>"}},
      {"<vi=>", {false, "<vi=>"}},
      {"<v=gold> then <vq=gold>", {false, "12 then <vq=gold>"}},
      {"<p> pause tags stay <pt>", {true, "<p> pause tags stay <pt>"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Substitute(c.input), c.expected) << c.input;
}

TEST_F(ValueSubstitutionTest, TagsInsideSubstitutedStringsAreReplacedToo)
{
  fViews.AddValue("greeting", 0, "Hello <vs=name>, you own <v=gold>");
  EXPECT_EQ(Substitute("<vs=greeting>."), TResult(true, "Hello Ann, you own 12."));
  // A tag completed by the character in front of the substituted string.
  fViews.AddValue("half", 0, "v=gold>");
  // The inserted v=gold> joins the < in front of it into a new tag, which only a rescan that
  // reaches back before the insertion can find.
  EXPECT_EQ(Substitute("<<vs=half>"), TResult(true, "12"));
}

TEST_F(ValueSubstitutionTest, SelfReferenceEndsAsMalformed)
{
  fViews.AddValue("same", 0, "<vs=same>");
  fViews.AddValue("grow", 0, "ab<vs=grow>");
  fViews.AddValue("ping", 0, "<vs=pong>");
  fViews.AddValue("pong", 0, "x<vs=ping>");
  for (const char* input : {"<vs=same>", "<vs=grow>", "<vs=ping>"})
  {
    wxString text = wxString::FromUTF8(input);
    EXPECT_FALSE(SubstituteTextValues(text, fViews.Game())) << input;
    EXPECT_LE(text.length(), MAX_SUBSTITUTED_TEXT_LENGTH) << input;
  }

  // A long value reaches the length bound before the pass bound.
  fViews.AddValue("wide", 0, std::string(1000, 'w') + "<vs=wide>");
  wxString text = "<vs=wide>";
  EXPECT_FALSE(SubstituteTextValues(text, fViews.Game()));
  EXPECT_LE(text.length(), MAX_SUBSTITUTED_TEXT_LENGTH);

  // Many tags below the bound are fine.
  std::string many;
  for (int i = 0; i < MAX_VALUE_SUBSTITUTIONS; ++i)
    many += "<v=gold>";
  // Exactly MAX_VALUE_SUBSTITUTIONS replacements succeed and one more fails, so the bound counts
  // every tag replaced, not only nested ones.
  EXPECT_EQ(Substitute(many).first, true);
  EXPECT_EQ(Substitute(many + "<v=gold>").first, false);
}
