// The text, dialog, sound and video parts: a blocking text shown once and
// the next part run in the frame it ends, its removal by a cutscene skip,
// background texts of one speaker, the object-text alignments and their
// warnings, END_DIALOG before START_DIALOG in one run, sounds kept through
// fades, waits for sounds, SET_SOUND_VOLUME for the scene music and
// effects, CHANGE_VOLUME's kinds, operations and clamping, and the sounds a
// video paused resuming when the run stops.
#include "data/current_language.h"
#include "game/action_test_game.h"
#include "mmedialib/sfml_sound_item.h"
#include "mmedialib/sound_sfml.h"
#include "scene/text.h"
#include "support/mmedialib/audio_capture.h"
#include "support/test_paths.h"

#include <climits>

namespace
{

class TextSoundParts : public ActionTest
{
protected:
  TextSoundParts()
  {
    // Texts rows read their content in the current language, so the language is made and set
    // current before any Text row is built.
    fLanguage = game.Create(eLanguages, "English", game.GameObject(), GameLanguages);
    SetCurrentLanguage(fLanguage);
  }
  ~TextSoundParts() override
  {
    // Removes each text the game control still shows before the language is reset, so no text of
    // one test is left shown for the next.
    game.Control().DeleteAllTexts();
    ResetCurrentLanguage();
  }

  TGameControl& Control() { return game.Control(); }

  // A Texts row that reads the content in the game's language; a text of
  // n characters is shown for n x 130 ms.
  TBrindlemarObject Text(const std::string& content)
  {
    // The Texts row is named after its content, which the tests read back through
    // GetTextObject().GetName().
    TBrindlemarObject row = game.Create(eTexts, content);
    TBrindlemarObjectList languages;
    // The content goes only into the row's entry linked to the fixture's language; entries of
    // other languages keep what they had.
    row.GetLinkList(TextLanguageList, 0, languages);
    for (TBrindlemarObject& language : languages)
      if (language.GetLink(TextLanguageLanguage) == fLanguage)
        language.SetString(TextLanguageText, wxString::FromUTF8(content), eSetIfChangedQuietly);
    return row;
  }
  // A character in play in the shown scene.
  TGCharacter* Speaker(const std::string& name)
  {
    TBrindlemarObject row = game.Create(eCharacters, name, game.GameObject(), GameCharacters);
    // The character joins the game control's list so that a text part with it in link B shows it
    // as the speaker.
    TGCharacter* character = new THCharacter(row, game.Scene());
    Control().GetCharacters().push_back(character);
    return character;
  }
  // Appends a part of the command to the action; the caller sets its fields.
  TBrindlemarObject Part(const TBrindlemarObject& action, int command)
  {
    // AddParts appends at the end of the part list, so the last element read back is the part just
    // made.
    AddParts(action, {TPartSpec(command)});
    TBrindlemarObjectList parts;
    action.GetLinkList(ActionPartList, 0, parts);
    return parts[parts.size() - 1];
  }
  // Writes all three ints; those not given become 0, overwriting what the part held.
  static void Set(TBrindlemarObject part, int intA, int intB = 0, int intC = 0)
  {
    part.SetInt(ActionPartIntA, intA, eSetIfChangedQuietly);
    part.SetInt(ActionPartIntB, intB, eSetIfChangedQuietly);
    part.SetInt(ActionPartIntC, intC, eSetIfChangedQuietly);
  }
  // Link A is the Texts row; link B, when given, is the speaker, the font or the owning object,
  // depending on the command.
  TBrindlemarObject TextPart(const TBrindlemarObject& action, int command, const TBrindlemarObject& text,
                             const TBrindlemarObject& linkB = {})
  {
    TBrindlemarObject part = Part(action, command);
    part.SetLink(ActionPartLinkA, text, false);
    if (!linkB.IsInvalid())
      part.SetLink(ActionPartLinkB, linkB, false);
    return part;
  }
  TBrindlemarObject SoundPart(const TBrindlemarObject& action, int command, const std::string& file)
  {
    TBrindlemarObject part = Part(action, command);
    // Path writes the tone file on first use, so each sound part names a file that exists.
    part.SetPath(ActionPartPath, wxFileName(Path(file)), eSetIfChangedQuietly);
    return part;
  }

  int ActiveTextRows()
  {
    TBrindlemarObjectList rows;
    // Counts the eActiveTexts rows; the tests expect one while a text is shown and none after it
    // ends.
    game.Game().GetObjects(eActiveTexts, rows, false);
    return int(rows.size());
  }
  // The Texts row of the blocking text; empty without one.
  TBrindlemarObject BlockingText()
  {
    const THText* shown = Control().GetBlockingText();
    // An empty object when nothing blocks, so a comparison with a row simply fails.
    return shown != nullptr ? TBrindlemarObject(shown->GetTextObject()) : TBrindlemarObject();
  }

  // ---- Sounds: tone files in a temporary folder, played by the game
  // control's sound system ----
  wxString Path(const std::string& file)
  {
    // The file is written only when it is missing, so repeated calls for one name return the same
    // path for both the parts and the checks.
    if (!wxFileExists(wxString::FromUTF8(fDir.File(file))))
      WriteFileBytes(fDir.File(file), audio_capture::SineWave(440, 1.0));
    return wxString::FromUTF8(fDir.File(file));
  }
  // The static_cast takes the game control's sound system to be the SFML one; items, fades and
  // volumes are read through that type.
  TSoundSFML& Sound() { return *static_cast<TSoundSFML*>(Control().GetSound()); }
  TSFMLSoundItem* Item(const std::string& file)
  {
    // Items are matched by the full path Path returns; a file not played, or already removed,
    // gives null.
    for (TSoundItem* item : Sound().GetItems())
      if (item->name == Path(file))
        return static_cast<TSFMLSoundItem*>(item);
    return nullptr;
  }
  bool Plays(const std::string& file) { return Sound().IsPlaying(Path(file)); }

  TBrindlemarObject fLanguage;
  TTempDir fDir;
};

// ---- Texts ----

TEST_F(TextSoundParts, ABlockingTextIsShownOnceAndTheNextPartRunsInTheFrameItEnds)
{
  // The game's speech alignment reaches the shown text, read back below as 1.
  game.GameObject().SetInt(GameSpeechTextAlignment, 1, eSetIfChangedQuietly);
  TGCharacter* hero = Speaker("hero");
  TBrindlemarObject said = game.Create(eValues, "said", game.Scene(), SceneValues);
  said.SetInt(ValueInt, 0, eSetIfChangedQuietly);
  // Five characters at 130 ms each give 650 ms: still shown after 600 ms, ended after 700 ms.
  const TBrindlemarObject line = Text("hello"); // 650 ms
  TBrindlemarObject action = Action("talk");
  TextPart(action, eCmdDisplayText, line, *hero);
  // The SET_VALUE after the text turns said to 1, which shows the frame in which the run went on.
  AddParts(action, {{eCmdSetValue, 0, 1, said}});
  TGAction* entry = StartAction(action);

  // Whole frames of the game control: its texts advance before the
  // actions step.
  Control().Update();
  // The first frame shows the text and marks the part started, so later frames only test whether
  // it has ended.
  ASSERT_EQ(BlockingText(), line);
  const THText* shown = Control().GetBlockingText();
  EXPECT_EQ(shown->GetCharacter(), hero);
  EXPECT_EQ(shown->GetInt(ActiveTextAlignment), 1);
  EXPECT_TRUE(entry->GetBool(ActiveActionPartStarted));

  // While it runs the part only tests it: the same text, no new row.
  const int shownId = shown->GetObjectId();
  // 600 of the 650 ms pass: the same text stays and the SET_VALUE has not run.
  game.Clock().Advance(600);
  Control().Update();
  ASSERT_NE(Control().GetBlockingText(), nullptr);
  EXPECT_EQ(Control().GetBlockingText()->GetObjectId(), shownId);
  EXPECT_EQ(ActiveTextRows(), 1);
  EXPECT_EQ(said.GetInt(ValueInt), 0);

  // The frame that ends the text runs the next part.
  game.Clock().Advance(100);
  // 700 ms have now passed, beyond 650, so this one Update ends the text and then runs the
  // SET_VALUE.
  Control().Update();
  EXPECT_EQ(Control().GetBlockingText(), nullptr);
  EXPECT_EQ(ActiveTextRows(), 0);
  EXPECT_EQ(said.GetInt(ValueInt), 1);
  EXPECT_TRUE(Running().empty()) << "the finished action was removed in that frame";
}

TEST_F(TextSoundParts, AnEmptyTextDoesNotWait)
{
  TBrindlemarObject action = Action("mute");
  // An empty content gives nothing to wait for: the part never counts as started and the marker
  // after it runs in the same step.
  TextPart(action, eCmdDisplayText, Text(""));
  AddParts(action, {Mark("after")});
  TGAction* entry = StartAction(action);
  StepRunningActions();
  EXPECT_EQ(Running(), (std::vector<std::string>{"mute", "after"}));
  EXPECT_FALSE(entry->GetBool(ActiveActionPartStarted));
}

TEST_F(TextSoundParts, ASkippedCutsceneRemovesItsWaitingTextAndShowsNoMoreTexts)
{
  const TBrindlemarObject first = Text("first line");
  const TBrindlemarObject font = game.Create(eFonts, "narrator", game.GameObject(), GameFonts);
  TBrindlemarObject action = Action("scene");
  AddParts(action, {{eCmdCutscene, 0}});
  // The narration text blocks, so the first step stops here with the two later texts not yet
  // shown.
  TextPart(action, eCmdDisplayNarrationText, first, font);
  TextPart(action, eCmdDisplayText, Text("second line"));
  // Int A 1 marks a background text, as in the mumble test; the skip must not show it either.
  TextPart(action, eCmdDisplayText, Text("in the background"))
      .SetInt(ActionPartIntA, 1, eSetIfChangedQuietly);
  AddParts(action, {{eCmdCutscene, 1}, Mark("after")});
  TGAction* entry = StartAction(action);
  StepRunningActions();
  ASSERT_EQ(BlockingText(), first);
  EXPECT_EQ(Control().GetBlockingText()->GetLink(ActiveTextFont), font);

  TSkipContext context;
  // The skip runs from the waiting narration to the cutscene end: the narration is removed and
  // neither later text appears, blocking or in the background.
  entry->ExecuteActionParts(ACTION_RUN_SKIP, &context);
  EXPECT_EQ(Control().GetBlockingText(), nullptr);
  EXPECT_TRUE(Control().GetBackgroundTexts().empty());
  EXPECT_EQ(ActiveTextRows(), 0);
  EXPECT_FALSE(entry->GetBool(ActiveActionPartStarted));
  // The skip stopped at the cutscene's end; the next frame goes on.
  StepRunningActions();
  // The marker runs in the step after the skip, not during it.
  EXPECT_EQ(Running(), (std::vector<std::string>{"scene", "after"}));
  EXPECT_EQ(ActiveTextRows(), 0);
}

TEST_F(TextSoundParts, BackgroundTextsDoNotWaitAndASpeakerSaysOneAtATime)
{
  // Narration alignment 2 is expected on the narration text below.
  game.GameObject().SetInt(GameNarrationTextAlignment, 2, eSetIfChangedQuietly);
  TGCharacter* hero = Speaker("hero");
  const TBrindlemarObject font = game.Create(eFonts, "narrator", game.GameObject(), GameFonts);
  TBrindlemarObject action = Action("mumble");
  // Int A 1 shows these texts in the background, so neither holds the run.
  TextPart(action, eCmdDisplayText, Text("first"), *hero).SetInt(ActionPartIntA, 1, eSetIfChangedQuietly);
  TextPart(action, eCmdDisplayText, Text("second"), *hero).SetInt(ActionPartIntA, 1, eSetIfChangedQuietly);
  // Ints 30, 40 and 1 go on the narration part, yet the shown text still takes alignment 2 from
  // the game's narration setting.
  Set(TextPart(action, eCmdDisplayNarrationText, Text("narration"), font), 30, 40, 1);
  AddParts(action, {Mark("after")});
  StartAction(action);
  StepRunningActions();

  // No part waited: each ran in the one step and the marker started.
  EXPECT_EQ(Running(), (std::vector<std::string>{"mumble", "after"}));
  EXPECT_EQ(Control().GetBlockingText(), nullptr);
  const std::vector<THText*>& texts = Control().GetBackgroundTexts();
  // Only first and narration are listed; the hero's second text is not a second background text of
  // that speaker.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->GetTextObject().GetName(), "first");
  EXPECT_EQ(texts[0]->GetCharacter(), hero);
  EXPECT_EQ(texts[1]->GetTextObject().GetName(), "narration");
  EXPECT_EQ(texts[1]->GetCharacter(), nullptr);
  EXPECT_EQ(texts[1]->GetLink(ActiveTextFont), font);
  EXPECT_EQ(texts[1]->GetInt(ActiveTextAlignment), 2);
}

TEST_F(TextSoundParts, ObjectTextsMapTheirAlignmentAndWarnOfBadCodesAndAMissingFont)
{
  const TBrindlemarObject door = game.Object("door");
  const TBrindlemarObject font = game.Create(eFonts, "labels", game.GameObject(), GameFonts);
  struct TCase
  {
    int code;
    int alignment;
    bool warns;
  } cases[] = {{0, 0, false}, {1, 2, false}, {2, 1, false}, {7, 0, true}, {-1, 0, true}};
  for (const TCase& c : cases)
  {
    log.Clear();
    // The font is set again each round, so the missing-font warning must stay absent throughout
    // the loop.
    game.GameObject().SetLink(GameObjectTextFont, font, false);
    TBrindlemarObject action = Action("label");
    Set(TextPart(action, eCmdDisplayObjectText, Text("a door"), door), 12, 34, c.code);
    StartAction(action);
    StepRunningActions();

    // The warning names the action by its name path of three levels and its data id, built here in
    // the same way.
    const std::string path = action.GetNamePath(3).utf8_string();
    const std::string id = std::to_string(action.GetObjectId());
    ASSERT_EQ(Control().GetObjectTexts().size(), 1u) << c.code;
    const THText* shown = Control().GetObjectTexts().front();
    EXPECT_EQ(shown->GetInt(ActiveTextAlignment), c.alignment) << c.code;
    EXPECT_EQ(shown->GetLink(ActiveTextOwner), door);
    EXPECT_EQ(shown->GetLink(ActiveTextFont), font);
    EXPECT_EQ(log.Has("Invalid alignment for text in 'Display object text' action part of action '" + path +
                          "' (data id: " + id + ").",
                      2),
              c.warns)
        << c.code;
    EXPECT_FALSE(log.HasSubstring("No object font set"));
    // Clears the running entries so each round's action runs alone; the door keeps one object
    // text, replaced each round.
    ClearRunningActions();
  }

  // Without the font the text still replaces the door's text, unseen.
  game.GameObject().ClearLink(GameObjectTextFont, false);
  TBrindlemarObject action = Action("unfont");
  TextPart(action, eCmdDisplayObjectText, Text("no font"), door);
  StartAction(action);
  StepRunningActions();
  EXPECT_TRUE(log.Has("No object font set. The text in 'Display object text' action part of action '" +
                          action.GetNamePath(3).utf8_string() +
                          "' (data id: " + std::to_string(action.GetObjectId()) + ") will not be visible.",
                      2));
  ASSERT_EQ(Control().GetObjectTexts().size(), 1u);
  EXPECT_EQ(Control().GetObjectTexts().front()->GetTextObject().GetName(), "no font");

  TBrindlemarObject hide = Action("hide");
  // HIDE_OBJECT_TEXT takes the object in link A and removes that object's text.
  Part(hide, eCmdHideObjectText).SetLink(ActionPartLinkA, door, false);
  StartAction(hide);
  StepRunningActions();
  EXPECT_TRUE(Control().GetObjectTexts().empty());
}

TEST_F(TextSoundParts, SkipTextEndsTheRunningTextAndTheOutputModeAndSpeedAreSet)
{
  const TBrindlemarObject line = Text("hello");
  // A blocking text shown directly, for the SKIP_TEXT part at the end to remove.
  Control().ShowSpeechText(line, nullptr, 0, {}, {0, 0});
  ASSERT_NE(Control().GetBlockingText(), nullptr);
  TBrindlemarObject value = game.Create(eValues, "speed", game.Scene(), SceneValues);
  // 150 is used when link A names this row, in place of the part's speed of 0.
  value.SetInt(ValueInt, 150, eSetIfChangedQuietly);

  TBrindlemarObject game_ = game.GameObject();
  // Cases run in order, each from the settings the one before left: modes 3 and -1 end with 1, the
  // mode the case before set, and speed 0 is taken as given unless a value row supplies it.
  struct TCase
  {
    int mode;
    int expectedMode;
    bool fromValue;
    int speed;
    int expectedSpeed;
  } cases[] = {{2, 2, false, 80, 80},
               {1, 1, true, 0, 150},
               {3, 1, false, 0, 0},
               {-1, 1, false, 120, 120},
               {0, 0, false, 100, 100}};
  for (const TCase& c : cases)
  {
    TBrindlemarObject action = Action("settings");
    AddParts(action, {{eCmdSetTextOutputMode, c.mode}, {eCmdSetTextSpeed, c.speed}});
    if (c.fromValue)
    {
      TBrindlemarObjectList parts;
      action.GetLinkList(ActionPartList, 0, parts);
      // The speed part is the last of the two, so link A goes on it.
      parts[parts.size() - 1].SetLink(ActionPartLinkA, value, false);
    }
    StartAction(action);
    StepRunningActions();
    EXPECT_EQ(game_.GetInt(GameTextStartMode), c.expectedMode) << c.mode;
    EXPECT_EQ(game_.GetInt(GameTextSpeed), c.expectedSpeed) << c.speed;
    ClearRunningActions();
  }

  // SKIP_TEXT ends the text shown at the start without its time running out.
  TBrindlemarObject skip = Action("skip", {{eCmdSkipText}});
  StartAction(skip);
  StepRunningActions();
  EXPECT_EQ(Control().GetBlockingText(), nullptr);
}

// ---- Dialogs ----

TEST_F(TextSoundParts, ADialogEndedInARunIsNotStartedAgainByTheSameRun)
{
  const TBrindlemarObject first = game.Create(eDialogs, "first");
  const TBrindlemarObject second = game.Create(eDialogs, "second");
  // Started outside the action, so END_DIALOG has a dialog to end.
  Control().StartDialog(first);
  ASSERT_EQ(game.GameObject().GetLink(GameCurrentDialog), first);

  TBrindlemarObject action = Action("switch", {{eCmdEndDialog}});
  // This START_DIALOG follows END_DIALOG in the same run and is not carried out: no dialog is
  // current after the first step.
  Part(action, eCmdStartDialog).SetLink(ActionPartLinkA, second, false);
  // The one-second pause ends this run; the START_DIALOG after it belongs to a later run.
  AddParts(action, {PauseSeconds(1)});
  Part(action, eCmdStartDialog).SetLink(ActionPartLinkA, second, false);
  StartAction(action);
  StepRunningActions();
  EXPECT_TRUE(game.GameObject().GetLink(GameCurrentDialog).IsInvalid());
  EXPECT_TRUE(Control().GetDialog().IsInvalid());

  // The next run of the action may start one.
  game.Clock().Advance(1500);
  // 1500 ms exceed the pause, so this step passes it and the second START_DIALOG makes second
  // current.
  StepRunningActions();
  EXPECT_EQ(game.GameObject().GetLink(GameCurrentDialog), second);
}

// ---- Sounds ----

TEST_F(TextSoundParts, AKeptSoundPlaysThroughTheNextFadeThatFadesOutTheOthers)
{
  TBrindlemarObject action = Action("loops");
  // Int A 80 is the volume, read back below as the source volume; int C 0 goes with kept.wav, int
  // C 1 with unkept.wav.
  Set(SoundPart(action, eCmdPlaySoundLooped, "kept.wav"), 80, -20, 0);
  Set(SoundPart(action, eCmdPlaySoundLooped, "unkept.wav"), 80, 0, 1);
  Set(SoundPart(action, eCmdPlaySound, "once.wav"), 70, 0, 0);
  StartAction(action);
  StepRunningActions();
  ASSERT_TRUE(Plays("kept.wav"));
  ASSERT_TRUE(Plays("unkept.wav"));
  ASSERT_NE(Item("once.wav"), nullptr);
  EXPECT_FLOAT_EQ(Item("kept.wav")->GetSourceVolume(), 80.0f);

  // The first fade-out, run to its end, removes unkept.wav but leaves kept.wav playing.
  Sound().StartFade(eFadeOut, 1000, true);
  Sound().FinishFade();
  EXPECT_TRUE(Plays("kept.wav"));
  EXPECT_EQ(Item("unkept.wav"), nullptr);

  // The second fade removes kept.wav as well, so it is kept through a single fade only.
  Sound().StartFade(eFadeOut, 1000, true);
  Sound().FinishFade();
  EXPECT_EQ(Item("kept.wav"), nullptr);
}

TEST_F(TextSoundParts, SoundsWaitedForStopAndSkippedSoundsNeitherPlayNorWait)
{
  TBrindlemarObject action = Action("listen");
  SoundPart(action, eCmdPlaySoundLooped, "hum.wav");
  // The wait holds the run while hum.wav plays, so two steps leave only listen running.
  SoundPart(action, eCmdWaitForSound, "hum.wav");
  // never.wav is never played, so once hum.wav stops this wait passes without holding.
  SoundPart(action, eCmdWaitForSound, "never.wav");
  AddParts(action, {Mark("heard")});
  StartAction(action);
  StepRunningActions();
  StepRunningActions();
  EXPECT_EQ(Running(), (std::vector<std::string>{"listen"}));

  TBrindlemarObject stop = Action("stop");
  SoundPart(stop, eCmdStopSound, "hum.wav");
  StartAction(stop);
  StepRunningActions();
  EXPECT_EQ(Item("hum.wav"), nullptr);
  // Stopped after the wait's test of this frame: the next frame goes on.
  EXPECT_EQ(Running(), (std::vector<std::string>{"listen", "stop"}));
  // The next step passes both waits and starts heard.
  StepRunningActions();
  EXPECT_EQ(Running(), (std::vector<std::string>{"listen", "stop", "heard"}));
  ClearRunningActions();

  // Skipped: nothing plays and nothing waits.
  TBrindlemarObject skipped = Action("skipped");
  SoundPart(skipped, eCmdPlaySoundLooped, "hum.wav");
  SoundPart(skipped, eCmdPlaySound, "hum.wav");
  SoundPart(skipped, eCmdWaitForSound, "hum.wav");
  AddParts(skipped, {Mark("done")});
  // other.wav plays from outside the action; the skip must leave it playing.
  Sound().PlaySound(Path("other.wav"), 100, 0, true, eSoundEffect, false);
  TGAction* entry = StartAction(skipped);
  TSkipContext context;
  // In skip mode both plays of hum.wav start nothing and the wait does not hold, so the action
  // finishes within this one call.
  entry->ExecuteActionParts(ACTION_RUN_SKIP, &context);
  EXPECT_EQ(Item("hum.wav"), nullptr);
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_TRUE(Plays("other.wav"));
}

TEST_F(TextSoundParts, SoundVolumeIsAShareOfTheMusicVolumeForTheScenesMusicElseOfTheSoundVolume)
{
  // The shown scene's music file becomes music.wav, which makes that sound the scene's music for
  // SET_SOUND_VOLUME.
  const TBrindlemarObject scene = game.ShowScene(false);
  TBrindlemarObject shown = scene;
  shown.SetPath(SceneMusicFile, wxFileName(Path("music.wav")), eSetIfChangedQuietly);
  // The first two volumes are music 60 and sound 50, the order the getters follow in the
  // CHANGE_VOLUME test.
  Sound().SetVolumes(60, 50, -1, -1, -1);
  ASSERT_TRUE(Sound().PlaySound(Path("music.wav"), 100, 0, true, eSoundMusic, false));
  ASSERT_TRUE(Sound().PlaySound(Path("effect.wav"), 100, 0, true, eSoundEffect, false));

  TBrindlemarObject action = Action("volumes");
  // music.wav: a share of 50 of music volume 60 is 30, and the sound system scales it by 60 again,
  // 30 x 60 / 100 = 18.
  Set(SoundPart(action, eCmdSetSoundVolume, "music.wav"), 50, 0);
  // effect.wav: a share of 80 of sound volume 50 is 40, scaled by 50 again to 20; int B -40
  // becomes balance -0.4.
  Set(SoundPart(action, eCmdSetSoundVolume, "effect.wav"), 80, -40);
  // silent.wav is not playing: no item is made for it and the run goes on to the marker.
  SoundPart(action, eCmdSetSoundVolume, "silent.wav");
  AddParts(action, {Mark("after")});
  StartAction(action);
  StepRunningActions();

  // Each share is scaled by its kind's volume once more by the sound system.
  EXPECT_FLOAT_EQ(Item("music.wav")->GetSourceVolume(), 60 * 50 / 100 * 60 / 100.0f);
  EXPECT_FLOAT_EQ(Item("effect.wav")->GetSourceVolume(), 50 * 80 / 100 * 50 / 100.0f);
  EXPECT_FLOAT_EQ(Item("effect.wav")->balance, -0.4f);
  EXPECT_EQ(Item("silent.wav"), nullptr);
  EXPECT_EQ(Running().back(), "after");
}

TEST_F(TextSoundParts, ChangeVolumeSetsRaisesOrLowersOneVolumeWithinZeroToHundred)
{
  // Each case starts all five volumes at 50 and runs one CHANGE_VOLUME part with int A as kind,
  // int B as operation and int C as amount.
  struct TCase
  {
    int kind;
    int operation;
    int amount;
    // Music, sound, speech, movie, global after the part; all start at 50.
    std::vector<int> expected;
  } cases[] = {
      {0, 2, 30, {50, 80, 50, 50, 50}},
      {0, 1, 70, {50, 100, 50, 50, 50}},
      {1, 4, 150, {0, 50, 50, 50, 50}},
      {2, 0, 40, {50, 50, 40, 50, 50}},
      {3, 3, -20, {50, 50, 50, 30, 50}},
      {4, 0, -5, {50, 50, 50, 50, 0}},
      {4, 9, 10, {50, 50, 50, 50, 50}},
      {5, 0, 10, {50, 50, 50, 50, 50}},
      // Beyond the range of 32 bits the result still clamps.
      {0, 1, INT_MAX, {50, 100, 50, 50, 50}},
      {1, 4, INT_MIN, {100, 50, 50, 50, 50}},
      {2, 4, INT_MAX, {50, 50, 0, 50, 50}},
  };
  // By the expected rows, kind 0 changes the second volume and kind 1 the first; operation 0 sets,
  // 1, 2 and 3 add (50 + 30 = 80, 50 - 20 = 30), 4 subtracts (50 - 150 clamps to 0), and kind 5 or
  // operation 9 change nothing.
  for (const TCase& c : cases)
  {
    // Resets every volume so no case builds on the one before.
    Sound().SetVolumes(50, 50, 50, 50, 50);
    StartAction(Action("volume", {{eCmdChangeVolume, c.kind, c.operation, {}, c.amount}}));
    StepRunningActions();
    const std::vector<int> volumes = {Sound().GetMusicVolume(), Sound().GetSoundVolume(),
                                      Sound().GetSpeechVolume(), Sound().GetMovieVolume(),
                                      Sound().GetGlobalVolume()};
    EXPECT_EQ(volumes, c.expected) << c.kind << " " << c.operation << " " << c.amount;
    ClearRunningActions();
  }
}

// ---- Video ----

TEST_F(TextSoundParts, SoundsPausedByAVideoResumeWhenTheRunStopsOnlyForKindZero)
{
  // Videos are disabled, so the part shows nothing and only its handling of the paused sounds is
  // tested.
  Control().SetVideosEnabled(false);
  struct TCase
  {
    int kind;
    bool resumes;
  } cases[] = {{0, true}, {1, false}, {3, false}};
  for (const TCase& c : cases)
  {
    ASSERT_TRUE(Sound().PlaySound(Path("hum.wav"), 100, 0, true, eSoundEffect, false));
    // What the video did with the sounds.
    Sound().PauseAll();
    ASSERT_FALSE(Plays("hum.wav"));

    TBrindlemarObject action = Action("movie");
    // Int B carries the kind: only kind 0 resumes the paused sounds once the run stops at the
    // pause.
    Set(SoundPart(action, eCmdPlayVideo, "intro.ogv"), 0, c.kind);
    AddParts(action, {PauseSeconds(5)});
    StartAction(action);
    StepRunningActions();
    EXPECT_EQ(Running(), (std::vector<std::string>{"movie"})) << "the run waits at the pause";
    // Checked while the run waits at the pause, so the resume comes when the run stops, before the
    // action ends.
    EXPECT_EQ(Plays("hum.wav"), c.resumes) << c.kind;
    // Stops hum.wav so the next case plays it afresh.
    Sound().StopAll();
    ClearRunningActions();
  }
}

} // namespace
