// Displayed texts: the place over or beside the speaker, the lines of a
// part, the script events and the position hook, speakers that walk and
// talk, the menu pause, savegames, and what a text tells its owner and its
// row when it goes.
#include "scene/text.h"

#include "data/current_language.h"
#include "data/data_group.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "platform/log.h"
#include "scene/scene_test_game.h"
#include "scene/text_owner.h"
#include "scripting/lua_host.h"
#include "support/graphics/font_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <lua.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

TEST(TextPlacement, AboveTheSpeakerElseBesideItAndInsideTheArea)
{
  struct TCase
  {
    const char* what;
    TRect speaker;
    int width;
    TRect area;
    TPoint corner;
  };
  const TRect view{0, 0, 640, 480};
  // Blocks 40 high.
  const TCase cases[] = {
      {"centred above", {300, 200, 40, 80}, 60, view, {290, 160}},
      {"near the top, more room on the right", {100, 20, 40, 80}, 60, view, {139, 20}},
      {"near the top, more room on the left", {500, 20, 40, 80}, 60, view, {440, 20}},
      {"past the left edge", {0, 200, 20, 80}, 60, view, {0, 160}},
      {"past the right edge", {620, 200, 20, 80}, 60, view, {579, 160}},
      {"wider than the view", {300, 200, 40, 80}, 700, view, {0, 160}},
      {"wider than the scrolled view", {400, 200, 40, 80}, 700, {100, 0, 640, 480}, {100, 160}},
      {"above the scrolled view's top", {300, 130, 40, 80}, 60, {0, 100, 640, 480}, {290, 100}},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceTextBlock(c.speaker, c.width, 40, c.area), c.corner);
  }
}

// A character whose picture bounds the test chooses.
class TSpeaker : public THCharacter
{
public:
  using THCharacter::THCharacter;
  TRect GetBounds() const override { return bounds; }

  TRect bounds{300, 200, 40, 80};
};

// An owner that notes when its text goes.
class TNotedOwner : public TTextOwner
{
public:
  void OnTextRemoved(TGText* text) override { removed.push_back(text); }

  std::vector<TGText*> removed;
};

class DisplayedText : public testing::Test
{
protected:
  DisplayedText()
  {
    fLanguage = fGame.Create(eLanguages, "English", fGame.Game(), GameLanguages);
    SetCurrentLanguage(fLanguage);
    EXPECT_TRUE(WriteFontPicture(fPicture, 32, 20));
    fFont = MakeFontRow(fGame.Data(), fSpec, fPicture);
    TBrindlemarObjectList fonts;
    fonts.Add(fFont);
    fGame.control.GetFontManager()->LoadFonts(fonts);

    fScene = fGame.AddScene("hall");
    fGame.Game().SetLink(GameCurrentScene, fScene, false);
    Scene().ShowScene(fScene, false);
    Scene().SetViewSize(640, 480);
    Scene().SetScrollBounds({0, 0, 1280, 480}, 1280, 480);
    Scene().SetScrollPosition({0, 0});

    fSpeaker = AddSpeaker("hero");
  }
  ~DisplayedText() override
  {
    fTexts.clear();
    SetTextStartedHandler("");
    SetTextStoppedHandler("");
    SetTextPositionHook("");
    CloseLuaHost();
    ResetCurrentLanguage();
  }

  THScene& Scene() { return fGame.control.GetScene(); }

  // A character in the shown scene, owned by the game control, with the
  // test font as its text font and an outfit with one talk animation.
  TSpeaker* AddSpeaker(const std::string& name)
  {
    TBrindlemarObject row = fGame.Create(eCharacters, name, fGame.Game(), GameCharacters);
    row.SetLink(CharacterTextFont, fFont, false);
    auto* speaker = new TSpeaker(row, fScene);
    speaker->PlaceInScene(fScene, {320, 280}, 270);
    fGame.control.GetCharacters().push_back(speaker);
    TBrindlemarObject outfit = fGame.Create(eOutfits, name + " outfit", row, CharacterOutfits);
    TBrindlemarObject talk = fGame.Create(eAnimations, name + " talks", outfit, OutfitTalkAnimations);
    talk.SetSpriteList(AnimationSprites, {TSprite{wxFileName(wxString::FromUTF8(fPicture))}},
                       eSetIfChangedQuietly);
    speaker->SwitchOutfit(outfit);
    return speaker;
  }
  static bool Talks(const TGCharacter* speaker)
  {
    // Field 508: 2 is the talk animation.
    return speaker->GetInt(CharacterAnimationKind) == 2;
  }

  // A Texts row that reads the content (and has the speech file) in the
  // game's language.
  TBrindlemarObject Text(const std::string& content, const std::string& speech = "")
  {
    TBrindlemarObject row = fGame.Create(eTexts, "line", TBrindlemarObject(), -1);
    TBrindlemarObjectList languages;
    row.GetLinkList(TextLanguageList, 0, languages);
    for (TBrindlemarObject& language : languages)
      if (language.GetLink(TextLanguageLanguage) == fLanguage)
      {
        language.SetString(TextLanguageText, wxString::FromUTF8(content), eSetIfChangedQuietly);
        if (!speech.empty())
          language.SetPath(TextLanguageSpeechFile, wxFileName(wxString::FromUTF8(speech)),
                           eSetIfChangedQuietly);
      }
    return row;
  }

  // A new displayed text on a new ActiveTexts row: centred lines, the test
  // font, at (50, 60) unless a speaker places it.
  THText* Show(const std::string& content, TGCharacter* speaker, bool background, bool timed = true,
               const TBrindlemarObject& owner = TBrindlemarObject(), const std::string& speech = "")
  {
    const TBrindlemarObject text = Text(content, speech);
    TBrindlemarObject row;
    fGame.Data().CreateSaveGameObject(row, eActiveTexts, text);
    fTexts.push_back(std::make_unique<THText>(row, text, speaker, owner, eAlignCenter, fFont, TPoint{50, 60},
                                              background, timed));
    return fTexts.back().get();
  }

  // The characters Paint draws, as "c@x,y".
  std::string Drawn(TGText* text)
  {
    fGame.graphics.ClearCalls();
    text->Paint(1.0f);
    return DrawnCharacters(fGame.graphics, fSpec);
  }

  void StartLua(const char* script)
  {
    StartLuaHost(&fGame.Data());
    RunLuaString(script);
  }
  static std::string LuaGlobal(const char* name)
  {
    lua_State* state = GetLuaState();
    lua_getfield(state, LUA_GLOBALSINDEX, name);
    const char* value = lua_tostring(state, -1);
    std::string text = value != nullptr ? value : "(nil)";
    lua_pop(state, 1);
    return text;
  }

  TSceneTestGame fGame{640, 480};
  TTempDir fDir;
  std::string fPicture = fDir.File("font.png");
  // Three characters 10 wide and 20 high, lines without spacing.
  TFontSpec fSpec{.alphabet = "ABC", .widths = {10, 10, 10}, .height = 20, .lineSpacing = 0};
  TBrindlemarObject fLanguage;
  TBrindlemarObject fFont;
  TBrindlemarObject fScene;
  TSpeaker* fSpeaker = nullptr;
  std::vector<std::unique_ptr<THText>> fTexts;
};

} // namespace

TEST_F(DisplayedText, GoesBesideASpeakerNearTheTopOnTheSideWithMoreRoom)
{
  fSpeaker->bounds = {100, 20, 40, 80};
  THText* text = Show("AB<br/>ABC", fSpeaker, false);
  ASSERT_TRUE(text->IsRunning());
  EXPECT_TRUE(text->GetLink(ActiveTextFont) == fFont) << "the speaker's text font";
  EXPECT_TRUE(text->GetLink(ActiveTextOwner) == *fSpeaker);
  EXPECT_EQ(text->GetLines().size(), 2u);
  EXPECT_EQ(text->GetLineWidths(), (std::vector<int>{20, 30}));

  // 30 x 40: right of the speaker at its top; field 523 holds the centre
  // of the block's top, around which each line is centred.
  EXPECT_EQ(Drawn(text), "A@144,20 B@154,20 A@139,40 B@149,40 C@159,40");
  EXPECT_EQ(text->GetPoint(ActiveTextPosition), (TPoint{154, 20}));

  // A standing speaker's text stays where it was placed.
  fSpeaker->bounds = {200, 20, 40, 80};
  Drawn(text);
  EXPECT_EQ(text->GetPoint(ActiveTextPosition), (TPoint{154, 20}));
}

TEST_F(DisplayedText, WiderThanTheViewStartsAtTheViewsLeftEdge)
{
  Scene().SetScrollPosition({200, 0});
  Scene().SetViewSize(100, 480);
  THText* text = Show("ABCABCABCABC", fSpeaker, false); // 120 wide
  Drawn(text);
  EXPECT_EQ(text->GetPoint(ActiveTextPosition), (TPoint{200 + 60, 180}));
}

TEST_F(DisplayedText, StoppedThenStartedEventsAndNoneForATextThatDoesNotStart)
{
  StartLua("log = ''\n"
           "function started(text) log = log .. 'started ' .. type(text) .. ';' end\n"
           "function stopped(text) log = log .. 'stopped ' .. type(text) .. ';' end");
  SetTextStartedHandler("started");
  SetTextStoppedHandler("stopped");

  THText* text = Show("AB<p>ABC", fSpeaker, false);
  // The set-up starts the running text once more.
  EXPECT_EQ(LuaGlobal("log"), "stopped userdata;started userdata;");
  text->CallNextPart();
  text->CallNextPart();
  EXPECT_FALSE(text->IsRunning());
  EXPECT_EQ(LuaGlobal("log"), "stopped userdata;started userdata;stopped userdata;");
  fTexts.clear();
  EXPECT_EQ(LuaGlobal("log"), "stopped userdata;started userdata;stopped userdata;") << "stopped only once";

  RunLuaString("log = ''");
  TGCharacter* other = AddSpeaker("ada");
  THText* empty = Show("", other, false);
  EXPECT_FALSE(empty->IsRunning());
  EXPECT_EQ(LuaGlobal("log").find("started"), std::string::npos);
  EXPECT_FALSE(Talks(other));
}

TEST_F(DisplayedText, AHookThatPlacesTheTextKeepsItWhereTheScriptPutIt)
{
  StartLua("function place(text) return true end\n"
           "function broken(text) end");
  SetTextPositionHook("place");
  THText* text = Show("AB", fSpeaker, false);
  text->SetPoint(ActiveTextPosition, {5, 6}, eSetIfChanged);
  Drawn(text);
  EXPECT_EQ(text->GetPoint(ActiveTextPosition), (TPoint{5, 6}));

  // A hook without a boolean result counts as false: the engine places it.
  SetTextPositionHook("broken");
  TLogCapture log;
  Drawn(text);
  EXPECT_EQ(text->GetPoint(ActiveTextPosition), (TPoint{320, 180}));
  EXPECT_TRUE(log.HasSubstring("Hook function 'broken' must return a boolean value"));
}

TEST_F(DisplayedText, BlockingTextsStopTheSpeakerBackgroundTextsFollowItsWalk)
{
  fSpeaker->SetWalkState(WALK_STATE_WALKING);
  THText* background = Show("AB", fSpeaker, true);
  EXPECT_TRUE(fSpeaker->IsWalking());
  EXPECT_FALSE(Talks(fSpeaker));
  // Placed anew every frame while the speaker walks.
  Drawn(background);
  EXPECT_EQ(background->GetPoint(ActiveTextPosition), (TPoint{320, 180}));
  fSpeaker->bounds.x += 100;
  Drawn(background);
  EXPECT_EQ(background->GetPoint(ActiveTextPosition), (TPoint{420, 180}));

  TSpeaker* ada = AddSpeaker("ada");
  ada->SetWalkState(WALK_STATE_WALKING);
  THText* blocking = Show("AB", ada, false);
  EXPECT_FALSE(ada->IsWalking());
  EXPECT_TRUE(Talks(ada));

  // Ending the text ends the talk and forgets the speaker.
  blocking->Stop();
  EXPECT_FALSE(Talks(ada));
  EXPECT_EQ(blocking->GetCharacter(), nullptr);
  EXPECT_TRUE(blocking->GetLink(ActiveTextOwner).IsInvalid());
}

TEST_F(DisplayedText, TheSpeechPlaysThroughTheGamesSoundSystem)
{
  fGame.log.clear();
  Show("AB", fSpeaker, false, true, TBrindlemarObject(), "hello.ogg");
  // Speech volume 100, centred, once, kind 2 (speech).
  EXPECT_NE(std::find(fGame.log.begin(), fGame.log.end(), "PlaySound(hello.ogg,100,0,0,2,1)"),
            fGame.log.end());
}

TEST_F(DisplayedText, ASpeakerOutsideTheShownSceneHidesItsText)
{
  THText* text = Show("AB", fSpeaker, false);
  fSpeaker->SetLink(CharacterCurrentScene, fGame.AddScene("cellar"), false);
  EXPECT_EQ(Drawn(text), "");
  EXPECT_TRUE(text->IsRunning());
}

TEST_F(DisplayedText, MenuTimeDoesNotCount)
{
  THText* spoken = Show("AB<p2s>ABC", fSpeaker, false);
  THText* plain = Show("AB<p2s>ABC", nullptr, true);
  TSpeaker* walker = AddSpeaker("ada");
  walker->SetWalkState(WALK_STATE_WALKING);
  THText* walking = Show("AB", walker, true);
  THText* late = Show("AB<p2s>ABC<p2s>A", nullptr, true);
  fGame.clock.Advance(1000);

  PauseTextsForMenu();
  EXPECT_EQ(Drawn(spoken), "");
  EXPECT_EQ(Drawn(plain), "");
  fSpeaker->StopCurrentAnimation(false);
  fGame.clock.Advance(10000);
  // A savegame written in the menu keeps the time before it.
  plain->StoreElapsedTime();
  EXPECT_EQ(plain->GetInt(ActiveTextElapsed), 1000);
  // Texts go on in the menu, unseen: a part that begins there has no menu
  // time to take out.
  late->Update();
  EXPECT_EQ(late->GetString(ActiveTextCurrentPart), "ABC");
  late->StoreElapsedTime();
  EXPECT_EQ(late->GetInt(ActiveTextElapsed), 0);

  ContinueTextsAfterMenu();
  for (THText* text : {spoken, plain, walking})
    EXPECT_FALSE(text->IsPaused());
  EXPECT_NE(Drawn(plain), "");
  EXPECT_TRUE(Talks(fSpeaker)) << "a standing speaker talks again";
  EXPECT_FALSE(Talks(walker));
  EXPECT_TRUE(walker->IsWalking());

  fGame.clock.Advance(900);
  plain->Update();
  EXPECT_EQ(plain->GetString(ActiveTextCurrentPart), "AB");
  fGame.clock.Advance(200);
  plain->Update();
  EXPECT_EQ(plain->GetString(ActiveTextCurrentPart), "ABC");
  fGame.clock.Advance(900);
  late->Update();
  EXPECT_EQ(late->GetString(ActiveTextCurrentPart), "A");
}

TEST_F(DisplayedText, RestoredTextsContinueTheirTimeAndJoinTheList)
{
  const TBrindlemarObject text = Text("AB<p2s>ABC");
  TBrindlemarObject row;
  fGame.Data().CreateSaveGameObject(row, eActiveTexts, text);
  row.SetInt(ActiveTextElapsed, 1500, eSetIfChangedQuietly);
  row.SetLink(ActiveTextOwner, *fSpeaker, false);
  row.SetLink(ActiveTextFont, fFont, false);

  fTexts.push_back(std::make_unique<THText>(row));
  THText* restored = fTexts.back().get();
  restored->RestoreAfterLoad();
  EXPECT_EQ(restored->GetCharacter(), fSpeaker);
  EXPECT_EQ(restored->GetLineWidths(), std::vector<int>{20});
  const std::vector<TGText*>& listed = GetDisplayedTexts();
  EXPECT_NE(std::find(listed.begin(), listed.end(), restored), listed.end());

  fGame.clock.Advance(400);
  restored->Update();
  EXPECT_EQ(restored->GetString(ActiveTextCurrentPart), "AB");
  fGame.clock.Advance(200);
  restored->Update();
  EXPECT_EQ(restored->GetString(ActiveTextCurrentPart), "ABC");

  PauseTextsForMenu();
  EXPECT_TRUE(restored->IsPaused());
  ContinueTextsAfterMenu();
}

TEST_F(DisplayedText, AnObjectTextTellsItsOwnerAndDeletesItsRowWhenItGoes)
{
  // Texts of objects start in their own mode: speech only waits for a
  // speech that is not there, and shows no part.
  fGame.Game().SetInt(GameObjectTextStartMode, eSpeechOnly, eSetIfChangedQuietly);
  const TBrindlemarObject door = fGame.Create(eObjects, "door", fScene, SceneObjects);
  THText* text = Show("AB", nullptr, true, false, door);
  EXPECT_TRUE(text->GetLink(ActiveTextOwner) == door);
  EXPECT_EQ(text->GetString(ActiveTextCurrentPart), "");
  TNotedOwner owner;
  text->SetOwner(&owner);
  const TBrindlemarObject row = *text;

  fTexts.clear();
  EXPECT_EQ(owner.removed, std::vector<TGText*>{text});
  EXPECT_TRUE(row.IsInvalid());
  EXPECT_TRUE(GetDisplayedTexts().empty());
}
