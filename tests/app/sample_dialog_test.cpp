// The sample game's warden, frame by frame on the fake clock: the start
// action chimes, walks him from the side door to his post, turns him to the
// viewer, lets him bow and greet the hero and ends with its log line; a
// click on him opens his dialog, whose lines the hero says and the warden
// answers, one line leading to a second dialog and back, the last one
// ringing the bell and ending the dialog, after which the hall takes clicks
// again.
#include "app/h_game_control.h"

#include "app/cursor_control.h"
#include "data/field_ids.h"
#include "game/character.h"
#include "game/running_actions.h"
#include "platform/fake_clock.h"
#include "platform/log.h"
#include "scene/text.h"
#include "support/app/sample_game_test.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

class SampleWarden : public TSampleGameTest
{
protected:
  // Loads and starts the game as start-up does.
  void Start()
  {
    scripting = std::make_unique<TSampleScripting>();
    ASSERT_TRUE(game.Load(control));
    control.RegisterFieldObserver();
    control.EnterStartScene();
    control.RunStartAction();
    hero = control.GetCurrentCharacter();
    for (TGCharacter* character : control.GetCharacters())
      if (character->GetName() == "Warden")
        warden = character;
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(warden, nullptr);
  }

  // The text of the running blocking text and its speaker's name; empty
  // when none runs.
  std::string Speech() const
  {
    THText* text = control.GetBlockingText();
    if (text == nullptr || !text->GetBool(ActiveTextRunning))
      return "";
    const TGCharacter* speaker = text->GetCharacter();
    return (speaker != nullptr ? speaker->GetName().utf8_string() : "") + ": " +
           text->GetTextObject().GetText().utf8_string();
  }
  // Clicks a point of the game area.
  void Click(const TPoint& point)
  {
    control.OnMouseMove(point);
    control.OnMouseUp(point, MOUSE_BUTTON_LEFT);
  }
  // Clicks the dialog's line (0 the first) and collects what is said until
  // the dialog shows again or has ended.
  std::vector<std::string> Choose(int line)
  {
    Click({60, 30 + line * 23});
    std::vector<std::string> said;
    RunUntil(
        [&]
        {
          const std::string speech = Speech();
          if (!speech.empty() && (said.empty() || said.back() != speech))
            said.push_back(speech);
          return speech.empty() && GetRunningActions().empty();
        });
    return said;
  }

  TGCharacter* warden = nullptr;
};

} // namespace

TEST_F(SampleWarden, TheStartActionChimesWalksTurnsBowsGreetsAndEndsWithItsLogLine)
{
  // The script's print is a plain message.
  TLogCapture log;
  SetLogLevel(LOG_LEVEL_INFO);
  Start();
  // Before the first frame: the items, the chime and the walk from the side
  // door.
  TBrindlemarObjectList items;
  hero->GetLinkList(CharacterItems, 0, items);
  EXPECT_EQ(items.size(), 3u);
  const std::vector<std::string>& sounds = control.sound->calls;
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Play sounds/chime.wav 100 0 0 1"), sounds.end());
  EXPECT_EQ(warden->GetLink(CharacterCurrentScene).GetName(), "Hall");
  EXPECT_TRUE(warden->IsWalking());
  EXPECT_EQ(warden->GetPoint(CharacterDestination), (TPoint{200, 380}));
  ASSERT_EQ(GetRunningActions().size(), 1u);

  // He stands at his post facing the viewer, bows (the action waits for
  // the bow) and greets the hero in the background, so the hero may act
  // meanwhile.
  ASSERT_TRUE(RunUntil([&] { return !warden->IsWalking(); }));
  EXPECT_EQ(warden->GetPoint(CharacterPosition), (TPoint{200, 380}));
  ASSERT_TRUE(RunUntil([&] { return warden->IsPlayingPartAnimation(); }, 200));
  EXPECT_EQ(warden->GetDirection(), 270);
  EXPECT_TRUE(control.GetBackgroundTexts().empty()) << "the greeting follows the bow";
  ASSERT_TRUE(RunUntil([&] { return GetRunningActions().empty(); }));
  EXPECT_FALSE(warden->IsPlayingPartAnimation());
  ASSERT_EQ(control.GetBackgroundTexts().size(), 1u);
  const THText& greeting = *control.GetBackgroundTexts().front();
  EXPECT_EQ(greeting.GetCharacter(), warden);
  EXPECT_EQ(greeting.GetTextObject().GetText(), "Good morning. The hall is yours today.");
  EXPECT_TRUE(greeting.GetBool(ActiveTextRunning));
  EXPECT_TRUE(control.IsInputFree());
  EXPECT_TRUE(log.Has("The warden has greeted the hero.", LOG_LEVEL_MESSAGE));
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_WARNING).empty()) << log.GetTexts(LOG_LEVEL_WARNING).front();
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_ERROR).empty()) << log.GetTexts(LOG_LEVEL_ERROR).front();
}

TEST_F(SampleWarden, HisDialogIsSpokenLineByLineThroughASecondDialogToTheBell)
{
  TLogCapture log;
  Start();
  // Ended background texts stay listed until the next paint.
  ASSERT_TRUE(RunUntil(
      [&]
      {
        return GetRunningActions().empty() &&
               std::none_of(control.GetBackgroundTexts().begin(), control.GetBackgroundTexts().end(),
                            [](THText* text) { return text->GetBool(ActiveTextRunning); });
      }));

  // A click on the warden opens his dialog; the hero stays where he is.
  Click({200, 350});
  RunUntil([&] { return GetRunningActions().empty(); });
  EXPECT_EQ(control.GetDialog().GetName(), "Greeting");
  EXPECT_FALSE(control.IsInputFree());
  EXPECT_EQ(hero->GetPoint(CharacterPosition), (TPoint{320, 400}));

  // Each chosen line is said by the hero and answered by the warden; the
  // dialog shows again afterwards without the line that is said once.
  EXPECT_EQ(Choose(0), (std::vector<std::string>{"Hero: Who are you?",
                                                 "Warden: I keep this hall, and the hall keeps me."}));
  EXPECT_EQ(control.GetDialog().GetName(), "Greeting");
  // The door is now the first line, and leads to the second dialog.
  EXPECT_EQ(Choose(0), (std::vector<std::string>{"Hero: What lies beyond the door?",
                                                 "Warden: The yard. Ask me anything about it."}));
  EXPECT_EQ(control.GetDialog().GetName(), "The yard");
  EXPECT_EQ(Choose(0),
            (std::vector<std::string>{"Hero: Is it safe out there?", "Warden: Safe enough by day."}));
  EXPECT_EQ(control.GetDialog().GetName(), "The yard");
  // Its last line leads back to the dialog above without a reply.
  EXPECT_EQ(Choose(1), (std::vector<std::string>{"Hero: Let us talk about something else."}));
  EXPECT_EQ(control.GetDialog().GetName(), "Greeting");

  // Goodbye rings the bell after the reply and ends the dialog.
  control.sound->calls.clear();
  EXPECT_EQ(Choose(1),
            (std::vector<std::string>{"Hero: Goodbye.", "Warden: Mind the fireflies on your way."}));
  EXPECT_TRUE(control.GetDialog().IsInvalid());
  EXPECT_TRUE(control.IsInputFree());
  const std::vector<std::string>& sounds = control.sound->calls;
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Play sounds/bell.wav 100 0 0 1"), sounds.end());
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_WARNING).empty()) << log.GetTexts(LOG_LEVEL_WARNING).front();

  // The hall takes clicks again: the cursor shows and a click on the floor
  // sends the hero walking.
  ASSERT_NE(control.GetCursorControl(), nullptr);
  EXPECT_TRUE(control.GetCursorControl()->IsVisible());
  Click({500, 420});
  EXPECT_TRUE(hero->IsWalking());
  EXPECT_EQ(hero->GetPoint(CharacterDestination), (TPoint{500, 420}));
}
