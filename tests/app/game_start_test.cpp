// Starting a game: the characters with the start character, the start
// scene, the definition scripts and the start action, on copies of the
// sample game changed where a case needs it.
#include "app/h_game_control.h"

#include "data/brindlemar_game.h"
#include "data/current_language.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/character.h"
#include "game/running_actions.h"
#include "platform/log.h"
#include "scripting/lua_host.h"
#include "support/app/sample_game_copy.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

#include <lua.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// The element of the project file that starts with the text, through its
// end tag.
std::string Element(const std::string& start, const std::string& endTag)
{
  // The element is cut from the sample's own project file, so an edit built on it matches that
  // file's text exactly.
  const std::string text = ReadFileBytes(SourcePath("games/sample/sample.bmd"));
  const size_t from = text.find(start);
  // The end tag is searched only from the start text on; for a start at 10 and a seven-character
  // end tag at 50, the result is the 47 characters from 10, end tag included.
  const size_t to = text.find(endTag, from);
  if (from == std::string::npos || to == std::string::npos)
    return "(not found)";
  return text.substr(from, to + endTag.size() - from);
}

class GameStart : public testing::Test
{
protected:
  // Every test closes the Lua host on teardown, so a host started by one test, as in
  // DefinitionScriptsRunWithTheirLineBreaks, is not carried into the next.
  ~GameStart() override { CloseLuaHost(); }

  // The recording graphics exist for each test before the game is loaded; the start scene test
  // reads its recorded draw calls.
  TRecordingGraphics graphics;
};

} // namespace

TEST_F(GameStart, AGameWithoutCharactersOrStartCharacterDoesNotStart)
{
  // The loader refuses such project files already; the game data changed
  // after loading reaches the game's set-up.
  struct TCase
  {
    // Each change gets the game object and the start character, both taken after loading and
    // before the change.
    std::function<void(TBrindlemarObject& game, TBrindlemarObject& hero)> change;
    std::string message;
  };
  // Each case pairs one change of the loaded data with the single error that set-up must log for
  // it.
  const TCase cases[] = {
      {[](TBrindlemarObject& game, TBrindlemarObject&)
       {
         TBrindlemarObjectList characters;
         game.GetLinkList(GameCharacters, 0, characters);
         for (TBrindlemarObject& character : characters)
           character.Delete();
       },
       "There must be at least one character for a valid game."},
      {[](TBrindlemarObject& game, TBrindlemarObject&) { game.ClearLink(GameFirstCharacter, false); },
       "An active character must be defined for a valid game."},
  };
  // A fresh copy and control per case keep one case's deleted characters or cleared link from
  // reaching the next.
  for (const TCase& c : cases)
  {
    TSampleGameCopy game;
    THGameControl control;
    ASSERT_TRUE(game.Load(control));
    TBrindlemarObject gameObject = control.GetGameData()->GetGameObject();
    TBrindlemarObject hero = gameObject.GetLink(GameFirstCharacter);
    c.change(gameObject, hero);
    // The capture starts after loading, so only the errors of InitGame are compared, and exactly
    // one must be logged.
    TLogCapture log;
    EXPECT_FALSE(control.InitGame()) << c.message;
    EXPECT_EQ(log.GetTexts(LOG_LEVEL_ERROR), (std::vector<std::string>{c.message})) << c.message;
  }
}

TEST_F(GameStart, TheStartCharacterStandsAtItsStartObject)
{
  struct TCase
  {
    std::string direction;
    int faces;
  };
  // The sample's direction attribute reads 270; it is replaced by each case's text, and -1 leaves
  // the hero facing 270 while 90 and 0 are taken as they stand.
  for (const TCase& c : {TCase{"-1", 270}, TCase{"90", 90}, TCase{"0", 0}})
  {
    TSampleGameCopy game({{"T222=\"270\"", "T222=\"" + c.direction + "\""}});
    THGameControl control;
    ASSERT_TRUE(game.Load(control));
    // The hero, the warden and the automaton.
    ASSERT_EQ(control.GetCharacters().size(), 3u);
    TGCharacter* hero = control.GetCurrentCharacter();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero, control.GetCharacters().front());
    EXPECT_EQ(hero, control.GetScrollCharacter());
    EXPECT_EQ(hero->GetDirection(), c.faces) << c.direction;
    EXPECT_EQ(hero->GetPosition(), (TPoint{320, 400}));
    const TBrindlemarObject gameObject = control.GetGameData()->GetGameObject();
    EXPECT_EQ(hero->GetLink(CharacterCurrentScene), gameObject.GetLink(GameFirstScene));
    // The current and scroll character links must name the same row that the running hero
    // character stands for.
    EXPECT_EQ(gameObject.GetLink(GameCurrentCharacter), *static_cast<TBrindlemarObject*>(hero));
    EXPECT_EQ(gameObject.GetLink(GameScrollCharacter), *static_cast<TBrindlemarObject*>(hero));
    EXPECT_TRUE(gameObject.GetBool(GameFollowCharacter));
  }
}

TEST_F(GameStart, TheStartSceneReplacesTheLoadingScreenWithTheSoundsStopped)
{
  TSampleGameCopy game;
  struct TControl : THGameControl
  {
    // The recording sound is put in place in the constructor, before loading, so every sound call
    // from loading on is recorded.
    TControl() { ReplaceSound(sound = new TRecordingSound()); }
    TRecordingSound* sound;
  } control;
  ASSERT_TRUE(game.Load(control));
  // Once loading ends, the loading screen is gone and the scene is the content.
  EXPECT_EQ(control.GetContentControl(), &control.GetScene());
  EXPECT_EQ(control.GetLoadingControl(), nullptr);
  control.RegisterFieldObserver();
  control.EnterStartScene();
  // Entering the start scene stops all sounds before any other sound call.
  EXPECT_EQ(control.sound->calls.front(), "StopAll");
  const TBrindlemarObject gameObject = control.GetGameData()->GetGameObject();
  EXPECT_EQ(static_cast<TBrindlemarObject&>(control.GetScene()), gameObject.GetLink(GameFirstScene));
  EXPECT_EQ(gameObject.GetLink(GameCurrentScene), gameObject.GetLink(GameFirstScene));
  EXPECT_FALSE(control.GetScene().IsMenuShown());
  EXPECT_EQ(control.GetScene().GetBackground().GetImageWidth(), 640);
  // The hall shows the hero and the warden; the automaton stands in the tower.
  const std::vector<TGCharacter*>& characters = control.GetCharacters();
  ASSERT_EQ(characters.size(), 3u);
  // Only the first two characters, the hero and the warden, are in the hall's list.
  EXPECT_EQ(control.GetScene().GetCharacterList(),
            std::vector<TGCharacter*>(characters.begin(), characters.begin() + 2));

  // The frame paints the hall's picture over the whole game area.
  graphics.ClearCalls();
  control.PaintFrame(true);
  const std::vector<TGraphicsCall> draws = graphics.Calls("DrawTextureSet");
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.front().rect, (TRect{0, 0, 640, 480}));
}

TEST_F(GameStart, DefinitionScriptsRunWithTheirLineBreaks)
{
  TSampleGameCopy game;
  THGameControl control;
  ASSERT_TRUE(game.Load(control));
  TBrindlemarGame& data = *control.GetGameData();
  // The Lua host runs on the loaded data until the fixture's destructor closes it.
  StartLuaHost(&data);
  struct TScript
  {
    int type;
    const char* text;
  };
  // The first script's break tag stands for a line break; the definitions of type 1 are separated
  // by a type 0 script that must not run.
  for (const TScript& script : {TScript{1, "-- the definitions<br/>marker = 'defined'"},
                                TScript{0, "executed = true"}, TScript{1, "second = marker .. '!'"}})
  {
    TBrindlemarObject row;
    // Each row is appended to the game's script list, and RunDefinitionScripts runs them in that
    // list order.
    data.CreateObject(row, eScripts, data.GetGameObject(), GameScripts);
    // The fields are set quietly, with no notification to any listener.
    row.SetInt(ScriptType, script.type, eSetIfChangedQuietly);
    row.SetString(ScriptText, script.text, eSetIfChangedQuietly);
  }
  control.RunDefinitionScripts();
  lua_State* state = GetLuaState();
  // The three globals are pushed in order, so marker sits at -3, executed at -2 and second at -1.
  lua_getglobal(state, "marker");
  lua_getglobal(state, "executed");
  lua_getglobal(state, "second");
  // Without the line break the whole script would be a comment.
  EXPECT_STREQ(lua_tostring(state, -3), "defined");
  EXPECT_TRUE(lua_isnil(state, -2)) << "scripts of type 0 run only when an action runs them";
  EXPECT_STREQ(lua_tostring(state, -1), "defined!") << "in list order";
  // The stack is emptied so the three values don't remain on the shared state.
  lua_settop(state, 0);
}

TEST_F(GameStart, TheStartActionsFirstPartsRunBeforeTheFirstFrame)
{
  TSampleGameCopy game;
  THGameControl control;
  ASSERT_TRUE(game.Load(control));
  TBrindlemarGame& data = *control.GetGameData();
  TBrindlemarObject gameObject = data.GetGameObject();

  // Without a start action nothing runs (the sample's own is left out).
  gameObject.ClearLink(GameStartAction, false);
  control.RunStartAction();
  EXPECT_TRUE(GetRunningActions().empty());

  TBrindlemarObject action;
  data.CreateObject(action, eActions, gameObject, GameActions);
  action.SetName("Intro");
  // The two parts are left empty, so they finish at once when the action starts.
  for (int i = 0; i < 2; ++i)
  {
    TBrindlemarObject part;
    data.CreateObject(part, eActionParts, action, ActionPartList);
  }
  gameObject.SetLink(GameStartAction, action, false);
  control.RunStartAction();
  ASSERT_EQ(GetRunningActions().size(), 1u);
  const TGAction& running = *GetRunningActions().front();
  EXPECT_EQ(running.GetDefinition(), action);
  EXPECT_EQ(running.GetName(), "Intro");
  // An index of 2 lies past both parts, at 0 and 1.
  EXPECT_EQ(running.GetInt(ActiveActionPartIndex), 2) << "its parts were passed at once";
}

TEST_F(GameStart, TheLanguageIsChosenByNameAndAnUnknownNameFallsBackSilently)
{
  // The English language row is copied whole, so Deutsch can be inserted right after it.
  const std::string english = Element("<T261 T12=\"English\"", "</T261>");
  // The first edit raises the languages element's attribute from 1 to 2 together with the added
  // Deutsch row.
  const std::vector<std::pair<std::string, std::string>> twoLanguages = {
      {"<T260 T18=\"1\"", "<T260 T18=\"2\""},
      {english, english + "\n\t\t<T261 T12=\"Deutsch\" T13=\"1\" T14=\"1\" T55=\"-1\">\n\t\t</T261>"}};
  struct TCase
  {
    std::string asked;
    std::string chosen;
  };
  // The game's current language is English; an unknown name takes the
  // first row.
  for (const TCase& c : {TCase{"", "English"}, TCase{"Deutsch", "Deutsch"}, TCase{"Klingon", "English"},
                         TCase{"deutsch", "English"}})
  {
    TSampleGameCopy game(twoLanguages);
    ASSERT_TRUE(game.AllEditsApplied());
    THGameControl control;
    // The capture starts before loading, so any error or warning from the fallback would be
    // caught.
    TLogCapture log;
    ASSERT_TRUE(game.Load(control, c.asked));
    TBrindlemarObject chosen;
    // The expected language is looked up by name in the loaded data, so its id comes from the data
    // and not from a fixed number.
    ASSERT_TRUE(control.GetGameData()->FindObjectByName(c.chosen, eLanguages, chosen));
    EXPECT_EQ(GetCurrentLanguage(), chosen.GetObjectId()) << c.asked;
    EXPECT_TRUE(log.GetTexts(LOG_LEVEL_ERROR).empty());
    EXPECT_TRUE(log.GetTexts(LOG_LEVEL_WARNING).empty());
  }
}
