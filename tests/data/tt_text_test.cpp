/*
 * Tests the current language setting and language-dependent text reading through TTText. A text
 * row has one row per language, holding the content and an optional speech file. It also tests
 * display names of scenes, objects and buttons taken from their text rows, and that views report
 * the type group of their table.
 */
#include "data/current_language.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_button.h"
#include "data/tt_object.h"
#include "data/tt_scene.h"
#include "data/tt_text.h"
#include "support/data/view_game.h"

#include <gtest/gtest.h>

namespace
{

class TextViewTest : public ::testing::Test
{
protected:
  TViewGame fViews;
};

std::string Utf8Of(const wxString& text)
{
  return text.utf8_string();
}

} // namespace

TEST_F(TextViewTest, CurrentLanguageTakesOnlyLanguagesRows)
{
  const int language = fViews.Language().GetObjectId();
  // The view game starts with one language, and it is already current.
  EXPECT_EQ(GetCurrentLanguage(), language);

  const TBrindlemarObject second = fViews.AddLanguage();
  // Rows of other tables and invalid handles are ignored, so the current language stays as it was.
  SetCurrentLanguage(fViews.Create(eScenes, "Forest"));
  EXPECT_EQ(GetCurrentLanguage(), language);
  SetCurrentLanguage(TBrindlemarObject());
  EXPECT_EQ(GetCurrentLanguage(), language);
  SetCurrentLanguage(second);
  EXPECT_EQ(GetCurrentLanguage(), second.GetObjectId());
}

TEST_F(TextViewTest, TextIsReadInTheCurrentLanguage)
{
  const TBrindlemarObject second = fViews.AddLanguage();
  const TBrindlemarObject text = fViews.Create(eTexts, "Greeting");
  ASSERT_TRUE(fViews.SetText(text, "Hello", "speech/hello.ogg"));
  // The second language gets content but no speech file.
  ASSERT_TRUE(fViews.SetText(text, "Hallo", "", &second));

  const TTText view(text);
  EXPECT_EQ(Utf8Of(view.GetText()), "Hello");
  wxString content;
  wxFileName speech;
  view.GetTextAndSpeech(content, speech);
  EXPECT_EQ(Utf8Of(content), "Hello");
  EXPECT_EQ(Utf8Of(speech.GetFullPath(wxPATH_UNIX)), "speech/hello.ogg");
  // GetTextLanguage returns the text's row for the current language, which links back to that
  // language.
  EXPECT_EQ(view.GetTextLanguage().GetLink(TextLanguageLanguage), fViews.Language());

  SetCurrentLanguage(second);
  EXPECT_EQ(Utf8Of(view.GetText()), "Hallo");
  view.GetTextAndSpeech(content, speech);
  // The second language has no speech path, so the file name is left invalid.
  EXPECT_FALSE(speech.IsOk());
}

TEST_F(TextViewTest, TextWithoutARowForTheLanguageIsEmpty)
{
  const TBrindlemarObject text = fViews.Create(eTexts, "Old");
  ASSERT_TRUE(fViews.SetText(text, "Only in the first language", "a.ogg"));
  // Texts made before a language was added have no row for it.
  SetCurrentLanguage(fViews.AddLanguage());
  const TTText view(text);
  EXPECT_TRUE(view.GetTextLanguage().IsInvalid());
  EXPECT_EQ(view.GetText(), "");
  wxString content = "stale";
  // Stale content and a stale speech path must be overwritten when the language has no row for
  // this text.
  wxFileName speech("stale.ogg");
  view.GetTextAndSpeech(content, speech);
  EXPECT_EQ(content, "");
  EXPECT_FALSE(speech.IsOk());
}

TEST_F(TextViewTest, EveryTextIsEmptyBeforeALanguageIsSet)
{
  const TBrindlemarObject text = fViews.Create(eTexts, "Greeting");
  ASSERT_TRUE(fViews.SetText(text, "Hello"));
  ResetCurrentLanguage();
  // After a reset, there is no current language (-1), so every text reads as empty.
  EXPECT_EQ(GetCurrentLanguage(), -1);
  EXPECT_EQ(TTText(text).GetText(), "");
  EXPECT_TRUE(TTText(text).GetTextLanguage().IsInvalid());
}

TEST_F(TextViewTest, DisplayNames)
{
  const TBrindlemarObject scene = fViews.Create(eScenes, "forest_01", fViews.GameObject(), GameScenes);
  ASSERT_TRUE(fViews.SetTextOf(scene, SceneNameText, "The Forest"));
  EXPECT_EQ(Utf8Of(TTScene(scene).GetDisplayName()), "The Forest");

  // An object without a name text in the language falls back on its name.
  const TBrindlemarObject stone = fViews.Create(eObjects, "stone", scene, SceneObjects);
  // Without a name text row in the language, the object's own row name is shown.
  EXPECT_EQ(Utf8Of(TTObject(stone).GetDisplayName()), "stone");
  ASSERT_TRUE(fViews.SetTextOf(stone, ObjectNameText, "a grey stone"));
  EXPECT_EQ(Utf8Of(TTObject(stone).GetDisplayName()), "a grey stone");

  // A button's name has no fall-back; the join text is its own text row.
  const TBrindlemarObject panel = fViews.Create(eInterfaces, "Verbs", fViews.GameObject(), GameInterfaces);
  const TBrindlemarObject button = fViews.Create(eButtons, "use_button", panel, InterfaceButtons);
  // A button without a name text gives an empty name rather than "use_button".
  EXPECT_EQ(TTButton(button).GetName(), "");
  ASSERT_TRUE(fViews.SetTextOf(button, ButtonNameText, "Use"));
  EXPECT_EQ(Utf8Of(TTButton(button).GetName()), "Use");
  EXPECT_EQ(TTButton(button).GetJoinText(), "");
  // The join text is a separate text row created as a child of the button and linked through
  // ButtonJoinText.
  const TBrindlemarObject join = fViews.Create(eTexts, "join", button, ButtonJoinText);
  ASSERT_TRUE(fViews.SetText(join, "with"));
  EXPECT_EQ(Utf8Of(TTButton(button).GetJoinText()), "with");

  // Empty views give empty names.
  EXPECT_EQ(TTScene().GetDisplayName(), "");
  EXPECT_EQ(TTObject().GetDisplayName(), "");
  EXPECT_EQ(TTButton().GetName(), "");
}

TEST_F(TextViewTest, ViewsGiveTheTypeGroupOfTheirTable)
{
  const TBrindlemarObject scene = fViews.Create(eScenes, "forest");
  // The qualified call forces the base-class member, so the static group of the view is compared
  // with the row's own group.
  EXPECT_EQ(TTScene::GetTypeGroup(), scene.TBrindlemarObject::GetTypeGroup());
  // This relies on a newly created scene already having a linked name text row.
  EXPECT_EQ(TTText::GetTypeGroup(), scene.GetLink(SceneNameText).GetTypeGroup());
}
