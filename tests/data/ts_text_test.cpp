/*
 * Tests a text running on an ActiveTexts row. It covers the parts cut at pause tags, part times
 * from the character count and the game text speed, value tags and invalid tags. It also covers
 * how the start mode, a speech file and the sound interface decide whether a part waits for
 * speech, a click or a timer. The fixture builds a game with a scene, an object and that object's
 * name text, and sets speed 100 and text-and-speech mode. Each test starts a recording text on a
 * new row, drives time with a fake clock, and compares the row's fields through State.
 */
#include "data/current_language.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/ts_text.h"
#include "platform/fake_clock.h"
#include "platform/log.h"
#include "support/data/fake_sound_interface.h"
#include "support/data/recording_text.h"
#include "support/data/view_game.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace
{

// What the ActiveTexts row says about the text.
struct TTextState
{
  std::string part;
  std::string rest;
  // Display time of the current part in ms. -1 means the part waits for a click or for speech.
  int time;
  bool waitForSpeech;
  bool running;

  bool operator==(const TTextState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TTextState& s)
{
  return out << "{part '" << s.part << "', rest '" << s.rest << "', time " << s.time << ", wait "
             << s.waitForSpeech << ", running " << s.running << "}";
}

// A running part with a timer and no wait for speech.
TTextState Shown(const std::string& part, int time, const std::string& rest = "")
{
  return {part, rest, time, false, true};
}

// What a finished text leaves on the row: empty strings, time 0, not running.
const TTextState STOPPED = {"", "", 0, false, false};

class ActiveTextTest : public ::testing::Test
{
protected:
  ActiveTextTest()
  {
    fGame = fViews.GameObject();
    // Speed 100 leaves times unscaled, so "Hello" shows for 5 x 130 = 650 ms.
    fGame.SetInt(GameTextSpeed, 100, 1);
    fGame.SetInt(GameTextStartMode, eTextAndSpeech, 1);
    const TBrindlemarObject forest = fViews.Create(eScenes, "Forest", fGame, GameScenes);
    const TBrindlemarObject stone = fViews.Create(eObjects, "Stone", forest, SceneObjects);
    fText = stone.GetLink(ObjectNameText);
    // Value gold reads as 12 through <v=> and as "twelve" through <vs=>.
    fViews.AddValue("gold", 12, "twelve");
  }

  // A text on a new ActiveTexts row, started in the game's start mode.
  std::unique_ptr<TRecordingText> Start(const std::string& content, const std::string& speech = "",
                                        bool timed = true, bool withSound = true)
  {
    fViews.SetText(fText, content, speech);
    TBrindlemarObject row;
    fViews.Game().CreateSaveGameObject(row, eActiveTexts, fText);
    // Passing false for withSound gives the text a null sound interface. Passing false for timed
    // makes parts wait for a click.
    return std::make_unique<TRecordingText>(row, fText, withSound ? &fSound : nullptr, timed);
  }

  static TTextState State(const TSText& text)
  {
    return {text.GetString(ActiveTextCurrentPart).utf8_string(),
            text.GetString(ActiveTextRemaining).utf8_string(), text.GetInt(ActiveTextPartTime),
            text.GetBool(ActiveTextWaitForSpeech), text.GetBool(ActiveTextRunning)};
  }

  // Lets ms pass and runs one frame.
  void Frame(TSText& text, int ms)
  {
    fClock.Advance(ms);
    // The clock is advanced before Update so that the frame sees the new time.
    text.Update();
  }

  TFakeClock fClock;
  TViewGame fViews;
  TBrindlemarObject fGame;
  TBrindlemarObject fText;
  TFakeSoundInterface fSound;
  TLogCapture fLog;
};

} // namespace

TEST_F(ActiveTextTest, UntaggedTextIsTimedBy130MsPerCharacterAndTheSpeed)
{
  struct
  {
    int speed;
    int time;
  } cases[] = {{100, 650}, {200, 325}, {50, 1300}, {0, 650}, {-20, 650}, {300, 216}};
  for (const auto& c : cases)
  {
    fGame.SetInt(GameTextSpeed, c.speed, 1);
    auto text = Start("Hello");
    EXPECT_EQ(State(*text), Shown("Hello", c.time)) << "speed " << c.speed;
    // One ms short of its time the text still runs. The last ms stops it, and exactly one stop is
    // recorded.
    Frame(*text, c.time - 1);
    EXPECT_TRUE(State(*text).running) << "speed " << c.speed;
    Frame(*text, 1);
    EXPECT_EQ(State(*text), STOPPED) << "speed " << c.speed;
    EXPECT_EQ(text->stops, std::vector<bool>{true});
  }
  EXPECT_TRUE(fLog.GetTexts().empty());
}

TEST_F(ActiveTextTest, PauseTagsCutTheTextIntoParts)
{
  struct
  {
    int speed;
    const char* text;
    // Each part with its time; -1 waits for a click.
    std::vector<std::pair<std::string, int>> parts;
  } cases[] = {
      {100, "Hi<p>there", {{"Hi", -1}, {"there", 650}}},
      {100, "Hi<pt>there", {{"Hi", 260}, {"there", 650}}},
      {100, "Wait<p1500ms>done", {{"Wait", 1500}, {"done", 520}}},
      {100, "Wait<p2>done", {{"Wait", 2000}, {"done", 520}}},
      {100, "Wait<p2s>done", {{"Wait", 2000}, {"done", 520}}},
      {200, "Wait<p2s>done", {{"Wait", 1000}, {"done", 260}}},
      {200, "Hi<pt>ok<p>", {{"Hi", 130}, {"ok", -1}}},
      {100, "<p0>x", {{"", 0}, {"x", 130}}},
      {100, "Long<p99999999999s>", {{"Long", INT_MAX}}},
      {50, "Long<p99999999999ms>", {{"Long", INT_MAX}}},
  };
  // <p> waits for a click. <pt> times a part by its own length, and <pN>, <pNs> and <pNms> give a
  // fixed pause, all scaled by the speed. A bare number means seconds, and numbers too big for an
  // int clamp to INT_MAX.
  for (const auto& c : cases)
  {
    fGame.SetInt(GameTextSpeed, c.speed, 1);
    auto text = Start(c.text);
    const std::string where = std::string(c.text) + " at speed " + std::to_string(c.speed);
    for (const auto& [part, time] : c.parts)
    {
      const TTextState state = State(*text);
      EXPECT_EQ(state.part, part) << where;
      EXPECT_EQ(state.time, time) << where;
      EXPECT_TRUE(state.running) << where;
      if (time < 0)
      {
        // Stays until a click; the next part's time counts from the click.
        Frame(*text, 100000);
        EXPECT_EQ(State(*text).part, part) << where;
        text->CallNextPart();
      }
      else if (time < 100000)
      {
        Frame(*text, time);
      }
      else
      {
        // Parts longer than 100000 ms are ended with a click and not waited out.
        text->CallNextPart();
      }
    }
    EXPECT_EQ(State(*text), STOPPED) << where;
  }
  EXPECT_TRUE(fLog.GetTexts().empty());
}

TEST_F(ActiveTextTest, UntimedTextWaitsForAClick)
{
  auto text = Start("Hello", "", false);
  // An untimed text keeps time -1 however long the frames run; only CallNextPart ends it.
  EXPECT_EQ(State(*text), Shown("Hello", -1));
  Frame(*text, 60000);
  EXPECT_EQ(State(*text), Shown("Hello", -1));
  text->CallNextPart();
  EXPECT_EQ(State(*text), STOPPED);
}

TEST_F(ActiveTextTest, ValueTagsAreSubstitutedBeforeTheParts)
{
  auto text = Start("You have <v=gold> coins<p>(<vs=gold>)");
  // Values are substituted across the whole text first, so the remaining part already holds
  // "twelve".
  EXPECT_EQ(State(*text), Shown("You have 12 coins", -1, "(twelve)"));
}

TEST_F(ActiveTextTest, InvalidTagsEndTheText)
{
  struct
  {
    const char* text;
    const char* logged;
  } cases[] = {
      {"Hi<p", "Hi<p"},
      {"Hi<px>yo", "Hi<px>yo"},
      {"Hi<p5m>yo", "Hi<p5m>yo"},
      {"Hi<ps>yo", "Hi<ps>yo"},
      {"Hi<p1x2>yo", "Hi<p1x2>yo"},
      {"<vx=gold> coins", "<vx=gold> coins"},
      {"<v=gold> and <v=gold", "12 and <v=gold"},
  };
  // An invalid tag stops the text at once with a single warning that quotes the text after
  // substitution. In the last case the first <v=gold> has already become 12 when the unclosed
  // second tag fails.
  for (const auto& c : cases)
  {
    fLog.Clear();
    auto text = Start(c.text);
    EXPECT_EQ(State(*text), STOPPED) << c.text;
    EXPECT_EQ(fLog.GetTexts(LOG_LEVEL_WARNING),
              std::vector<std::string>{std::string("Invalid tag in text: '") + c.logged + "'"})
        << c.text;
  }

  // A bad tag in a later part is found when that part comes.
  fLog.Clear();
  auto text = Start("Good<p>bad<pz>");
  // Tags are checked only when a part comes, so "bad<pz>" waits in the remainder until the click.
  EXPECT_EQ(State(*text), Shown("Good", -1, "bad<pz>"));
  text->CallNextPart();
  EXPECT_EQ(State(*text), STOPPED);
  EXPECT_TRUE(fLog.Has("Invalid tag in text: 'bad<pz>'", LOG_LEVEL_WARNING));
  EXPECT_EQ(text->stops, std::vector<bool>{true});
}

TEST_F(ActiveTextTest, SpeechPauseTagWaitsForTheSpeech)
{
  auto text = Start("Hi<pa>there", "speech/hi.ogg");
  // A <pa> part ends when the speech ends: time -1 with the speech wait set, and even a 5000 ms
  // frame does not move on.
  EXPECT_EQ(State(*text), (TTextState{"Hi", "there", -1, true, true}));
  ASSERT_TRUE(fSound.IsPlaying("speech/hi.ogg"));
  Frame(*text, 5000);
  EXPECT_EQ(State(*text).part, "Hi");

  fSound.Finish("speech/hi.ogg");
  Frame(*text, 10);
  // The last part of a timed text with speech waits for the speech too.
  EXPECT_EQ(State(*text), (TTextState{"there", "", -1, true, true}));
  Frame(*text, 10);
  EXPECT_EQ(State(*text), STOPPED);
  // The sound interface gets exactly two calls for the file, both shown here.
  EXPECT_EQ(fSound.Describe(true),
            (std::vector<std::string>{"4104 speech/hi.ogg 100 0 0 2", "4111 speech/hi.ogg"}));
  EXPECT_TRUE(fLog.GetTexts().empty());
}

TEST_F(ActiveTextTest, SpeechPauseTagWithoutSpeechFile)
{
  fGame.SetInt(GameTextSpeed, 200, 1);
  auto text = Start("Hi<pa>there");
  // 130 ms per character, not scaled by the speed.
  EXPECT_EQ(State(*text), Shown("Hi", 260, "there"));
  // Without a speech file the warning names the text's scene, object and id. The next part is
  // timed normally: 5 x 130 at speed 200 gives 325.
  const std::string warning = "text of 'Forest: Stone' (id: " + std::to_string(fText.GetObjectId()) +
                              ") has a <pa> pause tag but no speech file.";
  EXPECT_EQ(fLog.GetTexts(LOG_LEVEL_WARNING), std::vector<std::string>{warning});
  Frame(*text, 260);
  EXPECT_EQ(State(*text), Shown("there", 325));

  // Suppressed speech (text only) gives no warning.
  fLog.Clear();
  fGame.SetInt(GameTextStartMode, eTextOnly, 1);
  // Text-only mode never requests the speech file, even though one is given.
  auto quiet = Start("Hi<pa>there", "speech/hi.ogg");
  EXPECT_EQ(State(*quiet), Shown("Hi", 260, "there"));
  EXPECT_TRUE(fLog.GetTexts().empty());
  EXPECT_EQ(fSound.Describe(true), std::vector<std::string>{});
}

TEST_F(ActiveTextTest, SpeechOnlyModePlaysTheSpeechAndEndsWithIt)
{
  fGame.SetInt(GameTextStartMode, eSpeechOnly, 1);
  // The request is at full volume whatever the speech volume: the sound
  // system applies the speech volume to speech itself.
  fSound.speechVolume = 65;
  auto text = Start("Hello there", "speech/hello.ogg");
  // In speech-only mode no part is shown. The row waits for the speech and stops in the first
  // frame after the speech ends.
  EXPECT_EQ(State(*text), (TTextState{"", "", -1, true, true}));
  Frame(*text, 100);
  EXPECT_TRUE(State(*text).running);
  fSound.Finish("speech/hello.ogg");
  Frame(*text, 100);
  EXPECT_EQ(State(*text), STOPPED);
  EXPECT_EQ(fSound.Describe(), (std::vector<std::string>{"4099", "4101", "4104 speech/hello.ogg 100 0 0 2",
                                                         "4096 speech/hello.ogg", "4096 speech/hello.ogg",
                                                         "4111 speech/hello.ogg"}));
}

TEST_F(ActiveTextTest, SpeechOnlyModeWithSoundsDisabledShowsTheText)
{
  fGame.SetInt(GameTextStartMode, eSpeechOnly, 1);
  // With sounds disabled, speech-only mode falls back to showing the text with its usual 650 ms.
  fSound.disabled = true;
  auto text = Start("Hello", "speech/hello.ogg");
  EXPECT_EQ(State(*text), Shown("Hello", 650));
  Frame(*text, 650);
  EXPECT_EQ(State(*text), STOPPED);
  EXPECT_EQ(fSound.Describe(), std::vector<std::string>{"4099"});
}

TEST_F(ActiveTextTest, TextAndSpeechModeShowsAndSpeaks)
{
  auto text = Start("Hello", "speech/hello.ogg");
  // Shown text that has speech waits for the speech (time -1), not for a timer.
  EXPECT_EQ(State(*text), (TTextState{"Hello", "", -1, true, true}));
  EXPECT_EQ(fSound.Describe(), (std::vector<std::string>{"4099", "4101", "4104 speech/hello.ogg 100 0 0 2"}));

  // A click ends the text and its speech.
  text->CallNextPart();
  EXPECT_EQ(State(*text), STOPPED);
  EXPECT_FALSE(fSound.IsPlaying("speech/hello.ogg"));

  // A sound interface that answers nothing gets no play request.
  fSound.Clear();
  fSound.answers = false;
  auto mute = Start("Hello", "speech/hello.ogg");
  EXPECT_EQ(fSound.Describe(), (std::vector<std::string>{"4099", "4101"}));
  // The row still waits for speech, although none was requested.
  EXPECT_EQ(State(*mute), (TTextState{"Hello", "", -1, true, true}));
}

TEST_F(ActiveTextTest, WithoutSoundInterfaceSpeechWaitsForAClick)
{
  fGame.SetInt(GameTextStartMode, eSpeechOnly, 1);
  auto text = Start("Hello", "speech/hello.ogg", true, false);
  // With no sound interface the wait for speech never ends by itself, so only a click stops the
  // text.
  EXPECT_EQ(State(*text), (TTextState{"", "", -1, true, true}));
  Frame(*text, 60000);
  EXPECT_TRUE(State(*text).running);
  text->CallNextPart();
  EXPECT_EQ(State(*text), STOPPED);
}

TEST_F(ActiveTextTest, EmptyTextStopsAtOnce)
{
  // Its speech is stopped, never played.
  auto text = Start("", "speech/none.ogg");
  EXPECT_EQ(State(*text), STOPPED);
  EXPECT_EQ(fSound.Describe(true), std::vector<std::string>{"4111 speech/none.ogg"});

  // Texts without a row for the current language are empty too.
  const TBrindlemarObject orphan = fViews.Create(eTexts, "orphan");
  // A newly added current language leaves the orphan text with no row for that language.
  SetCurrentLanguage(fViews.AddLanguage());
  TBrindlemarObject row;
  fViews.Game().CreateSaveGameObject(row, eActiveTexts, orphan);
  TRecordingText other(row, orphan, &fSound, true);
  EXPECT_EQ(State(other), STOPPED);
}

TEST_F(ActiveTextTest, SetTextAndRestartBeginFromTheStart)
{
  auto text = Start("One<p>Two");
  text->CallNextPart();
  EXPECT_EQ(State(*text).part, "Two");
  // Start goes back to the first part. After the restart exactly one stop is recorded.
  text->Start(eTextAndSpeech);
  EXPECT_EQ(State(*text), Shown("One", -1, "Two"));
  EXPECT_EQ(text->stops, std::vector<bool>{true});

  const TBrindlemarObject other = fViews.Create(eTexts, "other");
  fViews.SetText(other, "Three");
  // SetText switches the text object and starts over with its content.
  text->SetText(other);
  EXPECT_EQ(text->GetTextObject(), other);
  EXPECT_EQ(State(*text), Shown("Three", 650));

  // Frames after the end keep the text stopped.
  Frame(*text, 650);
  Frame(*text, 650);
  EXPECT_EQ(State(*text), STOPPED);
}

TEST_F(ActiveTextTest, TextOnAnEmptyRowDoesNothing)
{
  // A text with no row is invalid. Update and CallNextPart then do nothing and make no call to the
  // sound interface.
  TRecordingText text(TBrindlemarObject(), fText, &fSound, true);
  EXPECT_TRUE(text.IsInvalid());
  text.Update();
  text.CallNextPart();
  EXPECT_EQ(fSound.Describe(true), std::vector<std::string>{});
}
