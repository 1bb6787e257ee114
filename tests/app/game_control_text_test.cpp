// The game control's displayed texts: one text per speaker, the blocking
// text linked in GameCurrentText, object texts that replace each other
// without an end notice and follow their objects into a new scene; and the
// dialog with its cursor.
#include "app/game_control.h"

#include "app/cursor_control.h"
#include "data/current_language.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/character.h"
#include "platform/random.h"
#include "scene/managed_object.h"
#include "scene/scene_test_game.h"
#include "scene/text.h"
#include "scripting/lua_host.h"

#include <gtest/gtest.h>

#include <lua.h>

#include <string>

namespace
{

// A 640x480 test game with English as its current language and the hall as its current scene. The
// hero stands at 100,400 and Ada at 300,400, and a Lua host appends each stopped text's name to a
// global.
class GameControlTexts : public testing::Test
{
protected:
  GameControlTexts()
  {
    fLanguage = fGame.Create(eLanguages, "English", fGame.Game(), GameLanguages);
    SetCurrentLanguage(fLanguage);
    fHall = fGame.AddScene("hall");
    fGame.Game().SetLink(GameCurrentScene, fHall, false);
    fHero = fGame.AddCharacter("hero", fHall, {100, 400});
    fAda = fGame.AddCharacter("ada", fHall, {300, 400});

    // The script notes the texts of the "textStopped" events. A text's
    // set-up starts it a second time, which notes it once: the tests clear
    // the notes after showing texts.
    StartLuaHost(&fGame.Data());
    RunLuaString("stopped = '' function onStopped(text) stopped = stopped .. text:getName() .. ';' end");
    SetTextStoppedHandler("onStopped");
  }
  ~GameControlTexts() override
  {
    // DeleteAllTexts can raise textStopped for running texts, so it runs while the handler and the
    // Lua host still exist, and the host closes last.
    Control().DeleteAllTexts();
    SetTextStoppedHandler("");
    CloseLuaHost();
    ResetCurrentLanguage();
  }

  TGameControl& Control() { return fGame.control; }

  // A Texts row that reads the content in the game's language.
  TBrindlemarObject Text(const std::string& content)
  {
    // The row is named by its content, so the tests read texts back by name.
    TBrindlemarObject row = fGame.Create(eTexts, content, TBrindlemarObject(), -1);
    TBrindlemarObjectList languages;
    row.GetLinkList(TextLanguageList, 0, languages);
    // Only the entry for fLanguage receives the content; other language entries stay as created.
    for (TBrindlemarObject& language : languages)
      if (language.GetLink(TextLanguageLanguage) == fLanguage)
        language.SetString(TextLanguageText, wxString::FromUTF8(content), eSetIfChangedQuietly);
    return row;
  }
  void Speak(TGCharacter* speaker, const TBrindlemarObject& text)
  {
    // A speech becomes the blocking text and the game's current text, while a remark joins the
    // background texts.
    Control().ShowSpeechText(text, speaker, 0, TBrindlemarObject(), {0, 0});
  }
  void Remark(TGCharacter* speaker, const TBrindlemarObject& text)
  {
    Control().ShowBackgroundText(text, speaker, 0, TBrindlemarObject(), {0, 0});
  }
  // The texts noted as stopped since the last call.
  static std::string Stopped()
  {
    // Reads the global and pops it to leave the Lua stack as it was. Then it resets the global, so
    // each call reports only what came since. A missing global reads as "(nil)".
    lua_State* state = GetLuaState();
    lua_getfield(state, LUA_GLOBALSINDEX, "stopped");
    const char* value = lua_tostring(state, -1);
    std::string names = value != nullptr ? value : "(nil)";
    lua_pop(state, 1);
    RunLuaString("stopped = ''");
    return names;
  }
  // The Texts rows of the background texts, by name, in list order.
  std::string BackgroundTexts()
  {
    std::string names;
    for (const THText* text : Control().GetBackgroundTexts())
      names += (names.empty() ? "" : ",") + text->GetTextObject().GetName().ToStdString();
    return names;
  }
  size_t ActiveTextRows()
  {
    TBrindlemarObjectList rows;
    // Counting ActiveTexts rows shows whether a removed text left its row behind.
    fGame.Data().GetObjects(eActiveTexts, rows, false);
    return rows.size();
  }

  // Declared first, so the game exists before the constructor body creates rows in it.
  TSceneTestGame fGame{640, 480};
  TBrindlemarObject fLanguage;
  TBrindlemarObject fHall;
  TGCharacter* fHero = nullptr;
  TGCharacter* fAda = nullptr;
};

TEST_F(GameControlTexts, ABackgroundTextOfACharacterThatSpeaksIsRefused)
{
  Remark(fHero, Text("first"));
  Remark(fHero, Text("second"));
  Remark(fAda, Text("ada's"));
  // The hero's second remark is dropped while his first still runs, so each character shows at
  // most one background text.
  EXPECT_EQ(BackgroundTexts(), "first,ada's");

  Speak(fAda, Text("speech"));
  Remark(fAda, Text("while speaking"));
  // Ada's speech ends her remark, and her next remark is refused while she speaks.
  EXPECT_EQ(BackgroundTexts(), "first");
  EXPECT_TRUE(Control().IsCharacterSpeaking(*fAda));
  // The hero counts as speaking too, since his background text "first" still runs.
  EXPECT_TRUE(Control().IsCharacterSpeaking(*fHero));

  // Without a speaker a background text always shows.
  Remark(nullptr, Text("narration"));
  EXPECT_EQ(BackgroundTexts(), "first,narration");
}

TEST_F(GameControlTexts, SpeechEndsTheSpeakersFirstBackgroundTextAndIsTheCurrentText)
{
  Remark(fHero, Text("mumble"));
  Remark(fAda, Text("hum"));
  // Clears the notes from the remarks' set-up, so only what the speech causes is counted.
  Stopped();
  const TBrindlemarObject line = Text("hello");
  Speak(fHero, line);

  EXPECT_EQ(BackgroundTexts(), "hum");
  // "mumble" ends because its speaker began a speech; "hello" is the note from the speech's own
  // set-up.
  EXPECT_EQ(Stopped(), "mumble;hello;");
  ASSERT_NE(Control().GetBlockingText(), nullptr);
  // GameCurrentText links the shown text's own object, and IsBlockingTextOf compares against the
  // Texts row given to Speak.
  EXPECT_EQ(fGame.Game().GetLink(GameCurrentText),
            *static_cast<TBrindlemarObject*>(Control().GetBlockingText()));
  EXPECT_TRUE(Control().IsBlockingTextOf(line));
  EXPECT_FALSE(Control().IsInputFree());

  // A new speech replaces the old one; ending it clears the current text.
  const TBrindlemarObject reply = Text("goodbye");
  Speak(fAda, reply);
  EXPECT_FALSE(Control().IsBlockingTextOf(line));
  EXPECT_TRUE(Control().IsBlockingTextOf(reply));
  Control().RemoveShownText(reply);
  EXPECT_EQ(Control().GetBlockingText(), nullptr);
  EXPECT_TRUE(fGame.Game().GetLink(GameCurrentText).IsInvalid());
  EXPECT_TRUE(Control().IsInputFree());
  // Ada's remark ended with her speech; no row is left behind.
  EXPECT_EQ(BackgroundTexts(), "");
  EXPECT_EQ(ActiveTextRows(), 0u);
}

TEST_F(GameControlTexts, AnEmptySpeechGoesAtOnce)
{
  // Empty content ends the speech within the same call, so it never becomes blocking and leaves no
  // row.
  Speak(fHero, Text(""));
  EXPECT_EQ(Control().GetBlockingText(), nullptr);
  EXPECT_TRUE(fGame.Game().GetLink(GameCurrentText).IsInvalid());
  EXPECT_EQ(ActiveTextRows(), 0u);
}

// The comment said when no action matches is drawn from the game's one
// random sequence, as every other random choice of the game is.
TEST_F(GameControlTexts, ARandomCommentIsDrawnFromTheGamesRandomSequence)
{
  const TBrindlemarObject set = fGame.Create(eCommentSets, "comments", TBrindlemarObject(), -1);
  const std::vector<std::string> lines = {"hmm", "no", "why"};
  for (const std::string& line : lines)
  {
    TBrindlemarObject entry = fGame.Create(eCommentSetEntries, "", set, CommentSetEntryList);
    entry.SetLink(CommentSetEntryText, Text(line), false);
    // Each entry carries its text and has no CommentSetEntryLink560 link.
    entry.ClearLink(CommentSetEntryLink560, false);
  }
  fHero->SetCommentSet(set);

  // Drawing 12 values mod 3 and then reseeding predicts the comments only if each comment draws
  // once from the same PlatformRand sequence and takes entry rand % 3.
  constexpr uint32_t SEED = 4711;
  PlatformSRand(SEED);
  std::vector<std::string> expected;
  for (int i = 0; i < 12; ++i)
    expected.push_back(lines[size_t(PlatformRand() % 3)]);
  PlatformSRand(SEED);
  std::vector<std::string> said;
  for (int i = 0; i < 12; ++i)
  {
    // An empty object is passed, so no action matches and the random comment is said.
    fHero->SayRandomComment(TBrindlemarObject());
    ASSERT_NE(Control().GetBlockingText(), nullptr);
    said.push_back(Control().GetBlockingText()->GetTextObject().GetName().ToStdString());
  }
  EXPECT_EQ(said, expected);
}

TEST_F(GameControlTexts, RemoveShownTextEndsTheFirstBackgroundTextOfTheRow)
{
  const TBrindlemarObject line = Text("again");
  // The same Texts row shown twice, first by the hero and then by Ada.
  Remark(fHero, line);
  Remark(fAda, line);
  Stopped();
  // Only the first match in list order, the hero's, ends, and it is noted as stopped once.
  Control().RemoveShownText(line);
  ASSERT_EQ(Control().GetBackgroundTexts().size(), 1u);
  EXPECT_EQ(Control().GetBackgroundTexts()[0]->GetCharacter(), fAda);
  EXPECT_EQ(Stopped(), "again;");
}

TEST_F(GameControlTexts, ASecondObjectTextReplacesTheFirstWithoutTextStopped)
{
  const TBrindlemarObject door = fGame.AddObject(fHall, "door", 0, 0);
  Control().GetScene().ShowScene(fHall, false);
  TManagedObject* shownDoor = Control().FindManagedObject(door);
  ASSERT_NE(shownDoor, nullptr);

  // An object text is kept on the scene's managed object for the door, looked up above after
  // ShowScene.
  Control().ShowObjectText(Text("closed"), door, 0, TBrindlemarObject(), {10, 10});
  Stopped();
  Control().ShowObjectText(Text("locked"), door, 0, TBrindlemarObject(), {10, 10});

  ASSERT_EQ(Control().GetObjectTexts().size(), 1u);
  THText* shown = Control().GetObjectTexts()[0];
  EXPECT_EQ(shown->GetTextObject().GetName(), "locked");
  EXPECT_EQ(shownDoor->GetCurrentText(), shown);
  // The replaced text "closed" leaves no note and no row: one text and one row remain.
  EXPECT_EQ(Stopped(), "locked;") << "only the new text's own set-up";
  EXPECT_EQ(ActiveTextRows(), 1u);

  // Removing it deletes it without the notice as well; ending all texts
  // notices the running ones.
  Control().ShowObjectText(Text("open"), fGame.AddObject(fHall, "window", 1, 0), 0, TBrindlemarObject(), {});
  Stopped();
  // Deleting the door's text this way gives no textStopped note, and the door's current text is
  // cleared.
  Control().RemoveObjectText(door);
  EXPECT_EQ(shownDoor->GetCurrentText(), nullptr);
  EXPECT_EQ(Stopped(), "");
  Control().DeleteAllTexts();
  EXPECT_EQ(Stopped(), "open;");
  EXPECT_EQ(ActiveTextRows(), 0u);
}

TEST_F(GameControlTexts, ObjectTextsFollowTheirObjectsBackIntoTheScene)
{
  const TBrindlemarObject door = fGame.AddObject(fHall, "door", 0, 0);
  const TBrindlemarObject window = fGame.AddObject(fHall, "window", 1, 0, 20, 0);
  const TBrindlemarObject garden = fGame.AddScene("garden");
  Control().GetScene().ShowScene(fHall, false);
  Control().ShowObjectText(Text("closed"), door, 0, TBrindlemarObject(), {});
  Control().ShowObjectText(Text("dusty"), window, 0, TBrindlemarObject(), {});

  // Leaving for the garden and coming back; the managed objects are looked up only after the
  // return.
  Control().GetScene().ShowScene(garden, false);
  Control().GetScene().ShowScene(fHall, false);

  ASSERT_EQ(Control().GetObjectTexts().size(), 2u);
  TManagedObject* shownDoor = Control().FindManagedObject(door);
  TManagedObject* shownWindow = Control().FindManagedObject(window);
  ASSERT_NE(shownDoor, nullptr);
  ASSERT_NE(shownWindow, nullptr);
  // The texts keep their order: the door's first, the window's second, each attached to its object
  // again.
  EXPECT_EQ(shownDoor->GetCurrentText(), Control().GetObjectTexts()[0]);
  EXPECT_EQ(shownWindow->GetCurrentText(), Control().GetObjectTexts()[1]);
}

TEST_F(GameControlTexts, ADialogShowsWithTheDialogCursorAndEndsWithTheCommandCursor)
{
  // Two cursors: one for dialogs, one bound to the active command.
  TBrindlemarObject talking = fGame.Create(eCursors, "talking", fGame.Game(), GameCursors);
  TBrindlemarObject pointing = fGame.Create(eCursors, "pointing", fGame.Game(), GameCursors);
  TBrindlemarObject panel = fGame.Create(eInterfaces, "commands", fGame.Game(), GameInterfaces);
  TBrindlemarObject look = fGame.Create(eButtons, "look", panel, InterfaceButtons);
  TCursorControl& cursors = *Control().GetCursorControl();
  cursors.RegisterCursor(talking);
  cursors.RegisterCursor(pointing);
  // The pointing cursor is bound to the look button, and look is then made the active command.
  cursors.BindCommand(pointing.GetObjectId(), look.GetObjectId());
  fGame.Game().SetLink(GameActiveCommand, look, false);
  Control().GetScene().ShowScene(fHall, false);
  Control().SetCurrentCharacter(*fHero, false, fHall);
  // The hero, the current character, links the talking cursor in CharacterLink283; starting the
  // dialog shows that cursor.
  fHero->SetLink(CharacterLink283, talking, false);

  const TBrindlemarObject dialog = fGame.Create(eDialogs, "talk", TBrindlemarObject(), -1);
  const TBrindlemarObject other = fGame.Create(eDialogs, "other", TBrindlemarObject(), -1);
  // The dialog is kept both in the control and in GameCurrentDialog, and it blocks input until it
  // ends.
  Control().StartDialog(dialog);
  EXPECT_EQ(cursors.GetCurrentCursorId(), talking.GetObjectId());
  EXPECT_EQ(fGame.Game().GetLink(GameCurrentDialog), dialog);
  EXPECT_EQ(Control().GetDialog(), dialog);
  EXPECT_FALSE(Control().IsInputFree());

  // A running dialog is not replaced.
  Control().StartDialog(other);
  EXPECT_EQ(Control().GetDialog(), dialog);

  Control().EndDialog();
  EXPECT_TRUE(Control().GetDialog().IsInvalid());
  EXPECT_TRUE(fGame.Game().GetLink(GameCurrentDialog).IsInvalid());
  // Ending the dialog returns to the cursor bound to the active command, look.
  EXPECT_EQ(cursors.GetCurrentCursorId(), pointing.GetObjectId());
  EXPECT_TRUE(Control().IsInputFree());
}

} // namespace
