// The sample game played as an adventure, frame by frame on the fake clock
// with clicks as the mouse gives them: in the yard the hero walks around the
// well over its way points and is scaled by the rows he stands on, the shut
// tower door answers a plain click and opens to the key, the coin splashes
// into the well; in the tower taking the crystal ends the game, which the
// game's definition script reports and places. Savegame menus are tested
// end to end elsewhere.
#include "app/h_game_control.h"

#include "data/brindlemar_game.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "data/tt_condition.h"
#include "game/character.h"
#include "game/running_actions.h"
#include "platform/fake_clock.h"
#include "platform/log.h"
#include "scene/managed_object.h"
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

// Window points of the command bar's buttons and of the inventory's first
// slot.
constexpr TPoint kUse{356, 458};
constexpr TPoint kTake{426, 458};
constexpr TPoint kFirstSlot{440, 35};

class SampleAdventure : public TSampleGameTest
{
protected:
  // Loads the game as start-up does and puts the hero into the scene of the
  // object, where that object places him.
  void StartAt(const std::string& objectName)
  {
    scripting = std::make_unique<TSampleScripting>();
    ASSERT_TRUE(game.Load(control));
    control.RegisterFieldObserver();
    control.EnterStartScene();
    hero = control.GetCurrentCharacter();
    ASSERT_NE(hero, nullptr);
    const TBrindlemarObject place = Row(objectName, eObjects);
    ASSERT_FALSE(place.IsInvalid()) << objectName;
    control.GetScene().ShowSceneAtObject(*static_cast<TBrindlemarObject*>(hero), place, false, -1);
  }

  TBrindlemarObject Row(const std::string& name, int table) const
  {
    TBrindlemarObject row;
    control.GetGameData()->FindObjectByName(wxString::FromUTF8(name), table, row);
    return row;
  }

  bool RunUntilIdle()
  {
    return RunUntil([&] { return GetRunningActions().empty() && !hero->IsWalking(); });
  }

  void Click(const TPoint& point)
  {
    control.OnMouseMove(point);
    control.OnMouseUp(point, MOUSE_BUTTON_LEFT);
  }
  // Chooses Use, picks up the item of the inventory slot and clicks the
  // point with it.
  void UseItemOn(const TPoint& slot, const TPoint& target)
  {
    Click(kUse);
    Click(slot);
    Click(target);
  }

  std::string ObjectAt(const TPoint& point)
  {
    TManagedObject* object = control.GetScene().FindObjectAt(point);
    return object != nullptr ? object->GetName().utf8_string() : "";
  }
  std::vector<std::string> Items() const
  {
    TBrindlemarObjectList items;
    hero->GetLinkList(CharacterItems, 0, items);
    std::vector<std::string> names;
    for (const TBrindlemarObject& item : items)
      names.push_back(item.GetName().utf8_string());
    return names;
  }
  // The part shown of the running blocking text; empty when none runs.
  std::string Speech() const
  {
    THText* text = control.GetBlockingText();
    if (text == nullptr || !text->GetBool(ActiveTextRunning))
      return "";
    return text->GetString(ActiveTextCurrentPart).utf8_string();
  }
  bool Played(const std::string& sound) const
  {
    const std::vector<std::string>& calls = control.sound->calls;
    return std::any_of(calls.begin(), calls.end(),
                       [&](const std::string& call) { return call.rfind("Play " + sound + " ", 0) == 0; });
  }
};

} // namespace

TEST_F(SampleAdventure, TheHeroWalksAroundTheWellToTheShutTowerDoorSmallerAtTheBack)
{
  TLogCapture log;
  StartAt("Gate");
  EXPECT_EQ(control.GetScene().GetName(), "Yard");
  EXPECT_EQ(hero->GetPosition(), (TPoint{520, 350}));
  // Scale points: 60 % at row 330, 100 % at row 430.
  EXPECT_EQ(hero->GetScale(), 68);
  EXPECT_EQ(ObjectAt({120, 280}), "Tower door");

  // A plain click on the shut door: the hero walks there around the front
  // of the well, then finds it locked.
  Click({120, 280});
  ASSERT_TRUE(hero->IsWalking());
  int deepest = 0;
  int largest = 0;
  std::string said;
  ASSERT_TRUE(RunUntil(
      [&]
      {
        deepest = std::max(deepest, hero->GetPosition().y);
        largest = std::max(largest, hero->GetScale());
        if (said.empty())
          said = Speech();
        return !said.empty();
      }));
  EXPECT_EQ(deepest, 430) << "the way points in front of the well";
  EXPECT_EQ(largest, 100);
  EXPECT_EQ(hero->GetPosition(), (TPoint{120, 345}));
  EXPECT_EQ(hero->GetDirection(), 90);
  EXPECT_EQ(said, "Locked.");
  EXPECT_EQ(ObjectAt({120, 280}), "Tower door");
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_WARNING).empty()) << log.GetTexts(LOG_LEVEL_WARNING).front();
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_ERROR).empty()) << log.GetTexts(LOG_LEVEL_ERROR).front();
}

TEST_F(SampleAdventure, TheKeyOpensTheTowerDoorAndTheCoinSplashesIntoTheWell)
{
  StartAt("Gate");
  control.RunStartAction();
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(Items(), (std::vector<std::string>{"Key", "Coin", "Apple"}));

  UseItemOn(kFirstSlot, {120, 280});
  ASSERT_TRUE(RunUntil([&] { return Speech() == "The key turns. The door is open."; }));
  EXPECT_TRUE(Played("sounds/unlock.wav"));
  EXPECT_TRUE(Row("Door open", eConditions).GetBool(ConditionValue));
  EXPECT_EQ(ObjectAt({120, 280}), "Open door");
  EXPECT_EQ(Items(), (std::vector<std::string>{"Coin", "Apple"}));
  ASSERT_TRUE(RunUntilIdle());

  // The coin is now in the first slot.
  UseItemOn(kFirstSlot, {320, 360});
  ASSERT_TRUE(RunUntil([&] { return Speech() == "Splash! The coin is gone for good."; }));
  EXPECT_EQ(hero->GetPosition(), (TPoint{320, 420}));
  EXPECT_TRUE(Played("sounds/splash.wav"));
  EXPECT_EQ(Items(), (std::vector<std::string>{"Apple"}));
  ASSERT_TRUE(RunUntilIdle());

  // The apple on the door does nothing: the door stays open, the apple is
  // kept.
  UseItemOn(kFirstSlot, {120, 280});
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(ObjectAt({120, 280}), "Open door");
  EXPECT_EQ(Items(), (std::vector<std::string>{"Apple"}));
}

TEST_F(SampleAdventure, TakingTheCrystalEndsTheGameAsTheDefinitionScriptReportsAndPlacesIt)
{
  TLogCapture log;
  SetLogLevel(LOG_LEVEL_INFO);
  StartAt("Tower entrance");
  EXPECT_EQ(control.GetScene().GetName(), "Tower");
  EXPECT_TRUE(log.Has("The definitions are loaded.", LOG_LEVEL_MESSAGE));
  // The hero and the automaton.
  EXPECT_EQ(control.GetScene().GetCharacterList().size(), 2u);
  EXPECT_EQ(ObjectAt({500, 265}), "Crystal on the plinth");

  Click(kTake);
  Click({500, 265});
  THText* end = nullptr;
  ASSERT_TRUE(RunUntil(
      [&]
      {
        if (Speech() == "The end.")
          end = control.GetBlockingText();
        return end != nullptr;
      }));
  EXPECT_EQ(hero->GetPosition(), (TPoint{500, 370}));
  EXPECT_EQ(Items(), (std::vector<std::string>{"Crystal"}));
  EXPECT_EQ(ObjectAt({500, 265}), "") << "the crystal is gone from the plinth";
  EXPECT_TRUE(Played("sounds/pickup.wav"));
  // The script's hook placed the text instead of the engine.
  EXPECT_EQ(end->GetPoint(ActiveTextPosition), (TPoint{320, 200}));
  EXPECT_TRUE(log.Has("The crystal is found.", LOG_LEVEL_MESSAGE));
  EXPECT_FALSE(control.IsQuitRequested());

  // After its three seconds the game quits.
  ASSERT_TRUE(RunUntil([&] { return control.IsQuitRequested(); }, 5000));
  // The recording renderer has no framebuffer objects, so the automaton's
  // model is not drawn here; nothing else warns.
  std::vector<std::string> warnings = log.GetTexts(LOG_LEVEL_WARNING);
  std::erase(warnings, "GL_EXT_framebuffer_object is not supported, 3D models cannot be displayed.");
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_ERROR).empty()) << log.GetTexts(LOG_LEVEL_ERROR).front();
}
