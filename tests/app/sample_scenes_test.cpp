// The sample game's scenes: the hall's door leads to the yard's gate, the
// Escape key's action shows the menu with its savegame areas, and the
// menu's button returns to the hall; followed through the data the actions
// name and shown the way their parts show them. The menu shows which of
// saving and loading a click on a savegame area does. The debug console
// gives and takes the game's items by name.
#include "app/game_control.h"

#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/character.h"
#include "platform/fake_clock.h"
#include "scene/managed_object.h"
#include "scene/scene.h"
#include "scripting/console.h"
#include "support/app/sample_game_copy.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

namespace
{

// The first part of the first action of an object or a key binding.
TBrindlemarObject FirstPart(const TBrindlemarObject& action)
{
  TBrindlemarObjectList parts;
  action.GetSortedLinkList(ActionPartList, parts);
  return parts.empty() ? TBrindlemarObject() : parts[0];
}

// Enters a console line as Return does and gives the reply's last line.
std::string EnterConsoleLine(TConsole& console, const std::string& line)
{
  console.SetInput(wxString::FromUTF8(line), 0);
  console.ParseCommand();
  console.ExecuteCommand();
  return console.GetOutput().empty() ? std::string() : console.GetOutput().Last().utf8_string();
}

} // namespace

TEST(SampleScenes, TheDoorLeadsToTheYardAndEscapeShowsTheMenu)
{
  TFakeClock clock;
  TRecordingGraphics graphics;
  TGameControl control;
  TSampleGameCopy game;
  ASSERT_TRUE(game.Load(control));
  control.EnterStartScene();
  THScene& scene = control.GetScene();
  ASSERT_EQ(scene.GetName(), "Hall");
  // The hero and the warden.
  ASSERT_EQ(scene.GetCharacterList().size(), 2u);

  // The door in the middle of the hall: its action changes the scene to the
  // yard's gate (CHANGE_SCENE, 10).
  TManagedObject* door = scene.FindObjectAt({320, 200});
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->GetName(), "Door");
  TBrindlemarObjectList actions;
  door->GetActions(actions);
  ASSERT_EQ(actions.size(), 1u);
  const TBrindlemarObject toYard = FirstPart(actions[0]);
  EXPECT_EQ(toYard.GetInt(ActionPartCommand), 10);
  EXPECT_EQ(toYard.GetInt(ActionPartIntA), 1);
  // Shown without the transition, which would run on the real clock.
  scene.ShowSceneAtObject(toYard.GetLink(ActionPartLinkB), toYard.GetLink(ActionPartLinkA), false,
                          toYard.GetInt(ActionPartIntB));
  EXPECT_EQ(scene.GetName(), "Yard");
  TGCharacter* hero = control.GetCurrentCharacter();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->GetPoint(CharacterPosition), (TPoint{520, 350}));
  EXPECT_EQ(hero->GetInt(CharacterDirection), 270);
  ASSERT_NE(scene.FindObjectAt({520, 250}), nullptr);
  EXPECT_EQ(scene.FindObjectAt({520, 250})->GetName(), "Gate");

  // Escape (27) shows the menu (SHOW_SCENE, 46) with three savegame areas.
  const TKeyBinding* escape = nullptr;
  for (const TKeyBinding& binding : control.GetKeyBindings())
    if (binding.keyCode == 27)
      escape = &binding;
  ASSERT_NE(escape, nullptr);
  const TBrindlemarObject toMenu = FirstPart(escape->action);
  EXPECT_EQ(toMenu.GetInt(ActionPartCommand), 46);
  scene.ShowScene(toMenu.GetLink(ActionPartLinkA), false);
  EXPECT_EQ(scene.GetName(), "Menu");
  EXPECT_TRUE(scene.IsMenuShown());
  EXPECT_EQ(scene.GetSavegameAreas().size(), 3u);
  TBrindlemarObject remembered;
  TPoint scroll;
  scene.GetSceneAndScrollPosition(remembered, scroll);
  EXPECT_EQ(remembered.GetName(), "Yard");

  // The menu says which mode is on: saving at first; the condition
  // "Loading", which the Load button sets, shows the loading text instead.
  const auto shown = [&](const char* name)
  {
    TBrindlemarObject row;
    control.GetGameData()->FindObjectByName(name, eObjects, row);
    const TManagedObject* object = scene.FindObject(row);
    return object != nullptr && object->IsVisible();
  };
  EXPECT_TRUE(shown("Save mode"));
  EXPECT_FALSE(shown("Load mode"));
  TBrindlemarObject loading;
  ASSERT_TRUE(control.GetGameData()->FindObjectByName("Loading", eConditions, loading));
  loading.SetBool(ConditionValue, true, eSetIfChanged);
  EXPECT_FALSE(shown("Save mode"));
  EXPECT_TRUE(shown("Load mode"));
  loading.SetBool(ConditionValue, false, eSetIfChanged);
  EXPECT_TRUE(shown("Save mode"));

  // The menu's button shows the hero's scene again (SHOW_CHARACTER, 54).
  TManagedObject* back = scene.FindObjectAt({320, 400});
  ASSERT_NE(back, nullptr);
  TBrindlemarObjectList backActions;
  back->GetActions(backActions);
  ASSERT_EQ(backActions.size(), 1u);
  const TBrindlemarObject toHero = FirstPart(backActions[0]);
  EXPECT_EQ(toHero.GetInt(ActionPartCommand), 54);
  EXPECT_EQ(toHero.GetLink(ActionPartLinkA), *static_cast<TBrindlemarObject*>(hero));
  scene.ShowScene(hero->GetLink(CharacterCurrentScene), false);
  EXPECT_EQ(scene.GetName(), "Yard");
  EXPECT_FALSE(scene.IsMenuShown());
  // The warden stays in the hall.
  EXPECT_EQ(scene.GetCharacterList().size(), 1u);
}

TEST(SampleScenes, TheConsoleGivesAndTakesTheItems)
{
  TFakeClock clock;
  TRecordingGraphics graphics;
  TGameControl control;
  TSampleGameCopy game;
  ASSERT_TRUE(game.Load(control));
  control.EnterStartScene();
  TConsole& console = control.GetConsole();
  for (const char* item : {"Key", "Coin", "Apple"})
  {
    SCOPED_TRACE(item);
    EXPECT_EQ(EnterConsoleLine(console, std::string("ADD ITEM ") + item), "Item Added");
    EXPECT_EQ(EnterConsoleLine(console, std::string("REMOVE ITEM ") + item), "Item Removed");
  }
  // The door is an object of the hall, not an item.
  EXPECT_EQ(EnterConsoleLine(console, "ADD ITEM Door"), "Object Door Not Found");
}
