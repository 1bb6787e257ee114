// The scene object between scene changes: its objects and the kept list,
// the draw list, the object under the cursor, painting with the
// brightness, the light colour, the marker fade, the savegame pages of a
// menu, placing characters, the switch between playable scenes and menus,
// and the reactions to field changes of the shown scene.
#include "scene/scene.h"

#include "app/m_savegame.h"
#include "app/m_savegame_area.h"
#include "game/running_actions.h"
#include "scene/h_object.h"
#include "scene_test_game.h"
#include "support/graphics/picture_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace
{

class Scene : public testing::Test
{
protected:
  Scene()
  {
    fRoom = fGame.AddScene("room");
    fHall = fGame.AddScene("hall");
  }

  THScene& Shown() { return fGame.control.GetScene(); }
  void Show(const TBrindlemarObject& scene) { Shown().ShowScene(scene, false); }

  // The names of the data objects of the entries, in order.
  template <typename T> static std::vector<std::string> Names(const std::vector<T*>& entries)
  {
    std::vector<std::string> names;
    for (const T* entry : entries)
      names.push_back(entry->GetName().ToStdString());
    return names;
  }

  TSceneTestGame fGame;
  TBrindlemarObject fRoom;
  TBrindlemarObject fHall;
};

using NameList = std::vector<std::string>;

} // namespace

TEST_F(Scene, ObjectsStandByDescendingIndexAndKeptObjectsAreReusedUntilTheirCountIsUsedUp)
{
  fGame.AddObject(fRoom, "low", 1, 0);
  fGame.AddObject(fRoom, "high", 3, 0);
  fGame.AddObject(fRoom, "middle", 2, 0);
  Show(fRoom);
  EXPECT_EQ(Names(Shown().GetSceneObjects()), (NameList{"high", "middle", "low"}));
  EXPECT_TRUE(Shown().GetKeptList().empty());
  const std::vector<TManagedObject*> first = Shown().GetSceneObjects();

  // Kept over two changes: away, back (reused, count 0 again).
  Shown().SetGraphicsKeepCount(KEEP_OBJECTS, 2);
  EXPECT_EQ(Shown().GetKeptList().size(), 3u);
  Show(fHall);
  EXPECT_TRUE(Shown().GetSceneObjects().empty());
  ASSERT_EQ(Shown().GetKeptList().size(), 3u);
  EXPECT_EQ(Shown().GetKeptList()[0]->GetGraphicsKeepCount(), 1);
  Show(fRoom);
  EXPECT_EQ(Shown().GetSceneObjects(), first);
  EXPECT_TRUE(Shown().GetKeptList().empty());
  for (const TManagedObject* object : first)
    EXPECT_EQ(object->GetGraphicsKeepCount(), 0);

  // A count of 1 is used up by the next change: the objects are deleted
  // (the sanitizer build sees a double delete or a leak here).
  Shown().SetGraphicsKeepCount(KEEP_OBJECTS, 1);
  Show(fHall);
  EXPECT_TRUE(Shown().GetKeptList().empty());

  // A count of 0 or less keeps nothing, also after a count above 0: the
  // objects are built anew (an object's alpha is not kept in its row).
  Show(fRoom);
  const float fresh = Shown().GetSceneObjects()[0]->GetAlpha();
  Shown().GetSceneObjects()[0]->SetAlpha(fresh + 0.25f);
  Shown().SetGraphicsKeepCount(KEEP_OBJECTS, 3);
  Shown().SetGraphicsKeepCount(KEEP_OBJECTS, 0);
  EXPECT_TRUE(Shown().GetKeptList().empty());
  Show(fHall);
  Show(fRoom);
  ASSERT_EQ(Shown().GetSceneObjects().size(), 3u);
  EXPECT_FLOAT_EQ(Shown().GetSceneObjects()[0]->GetAlpha(), fresh);
}

TEST_F(Scene, DeleteKeptObjectsKeepsTheShownScenesOwnAndDeletesTheRest)
{
  fGame.AddObject(fHall, "lamp", 1, 0);
  fGame.AddObject(fRoom, "door", 1, 0);
  Show(fHall);
  Shown().SetGraphicsKeepCount(KEEP_OBJECTS, 5);
  Show(fRoom);
  Shown().SetGraphicsKeepCount(KEEP_OBJECTS, 5);
  ASSERT_EQ(Names(Shown().GetKeptList()), (NameList{"lamp", "door"}));
  Shown().DeleteKeptObjects();
  EXPECT_TRUE(Shown().GetKeptList().empty());
  ASSERT_EQ(Shown().GetSceneObjects().size(), 1u);
  EXPECT_EQ(Shown().GetSceneObjects()[0]->GetGraphicsKeepCount(), 0);
}

TEST_F(Scene, TheDrawListMergesCharactersBeforeFixedObjectsOfEqualOrder)
{
  // Scene objects in list order: back (index 3, order 10), front (index 2,
  // order 50), middle (index 1, order 30): fixed objects keep this order.
  fGame.AddObject(fRoom, "middle", 1, 30);
  fGame.AddObject(fRoom, "front", 2, 50);
  fGame.AddObject(fRoom, "back", 3, 10);
  fGame.AddCharacter("at ten", fRoom, {0, 10});
  fGame.AddCharacter("at forty", fRoom, {0, 40});
  fGame.AddCharacter("at five", fRoom, {0, 5});
  fGame.AddCharacter("at ninety", fRoom, {0, 90});
  fGame.AddCharacter("elsewhere", fHall, {0, 1});
  Show(fRoom);
  EXPECT_EQ(Names(Shown().GetCharacterList()), (NameList{"at ten", "at forty", "at five", "at ninety"}));
  EXPECT_EQ(Names(Shown().GetDrawList()),
            (NameList{"at five", "at ten", "back", "at forty", "front", "middle", "at ninety"}));
}

TEST_F(Scene, TheObjectUnderTheCursorIsTheOnePaintedLast)
{
  // Two overlapping objects without character animations: the lower
  // index is painted later and found; a character in front of both wins.
  fGame.AddObject(fRoom, "lower index", 1, 0, 0, 0, 20);
  fGame.AddObject(fRoom, "higher index", 2, 0, 10, 10, 20);
  Show(fRoom);
  Shown().SetViewSize(64, 48);
  TManagedObject* found = Shown().FindObjectAt({15, 15});
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetName(), "lower index");
  ASSERT_NE(Shown().FindObjectAt({25, 25}), nullptr);
  EXPECT_EQ(Shown().FindObjectAt({25, 25})->GetName(), "higher index");
  EXPECT_EQ(Shown().FindObjectAt({40, 5}), nullptr);
  EXPECT_EQ(Shown().FindObject(fRoom), nullptr);

  Shown().SetVisible(false);
  EXPECT_EQ(Shown().FindObjectAt({15, 15}), nullptr);
  Shown().SetVisible(true);

  Show(fHall);
  EXPECT_EQ(Shown().FindObjectAt({15, 15}), nullptr);
}

TEST_F(Scene, BrightnessTintsTheBackgroundAndIsClampedOnActivationAndChange)
{
  TTempDir folder;
  const std::string picture = folder.File("background.png");
  ASSERT_TRUE(RunShell("convert -size 8x6 xc:'rgb(200,100,50)' " + ShellQuote(picture)));
  fRoom.SetSprite(SceneBackground, TSprite(wxFileName(wxString::FromUTF8(picture))), eSetIfChangedQuietly);

  struct TCase
  {
    int stored;
    int kept;
    int tint;
  };
  for (const TCase& c : {TCase{100, 100, 0xffffff}, TCase{0, 0, 0x000000}, TCase{150, 100, 0xffffff},
                         TCase{-5, 0, 0x000000}, TCase{50, 50, 0x7f7f7f}})
  {
    SCOPED_TRACE(c.stored);
    fRoom.SetInt(SceneBrightness, c.stored, eSetIfChangedQuietly);
    Show(fRoom);
    EXPECT_EQ(fRoom.GetInt(SceneBrightness), c.kept);
    fGame.graphics.ClearCalls();
    Shown().Paint();
    const std::vector<TGraphicsCall> draws = fGame.graphics.Calls("DrawTextureSet");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].color & 0xffffff, c.tint);
    EXPECT_FLOAT_EQ(draws[0].alpha, 1.0f);
  }

  // A change of the shown scene's field is clamped and stored back too.
  fRoom.SetInt(SceneBrightness, 170, eSetIfChanged);
  EXPECT_EQ(fRoom.GetInt(SceneBrightness), 100);
  EXPECT_FLOAT_EQ(Shown().GetBrightness(), 1.0f);
  fRoom.SetInt(SceneBrightness, 25, eSetIfChanged);
  EXPECT_FLOAT_EQ(Shown().GetBrightness(), 0.25f);
}

TEST_F(Scene, TheLightColourIsTheLightMapsPixelOrTheGreyOfTheBrightness)
{
  TTempDir folder;
  const std::string background = folder.File("background.png");
  const std::string map = folder.File("light.png");
  ASSERT_TRUE(RunShell("convert -size 40x20 xc:black " + ShellQuote(background)));
  // A light map of half the size with a colour in every pixel.
  ASSERT_TRUE(RunShell(
      "convert -size 20x10 gradient:'rgb(250,10,40)-rgb(20,200,90)' -rotate 90 -resize 20x10! -depth 8 " +
      ShellQuote(map)));
  const TRgbaImage reference = ConvertReference(map);
  ASSERT_EQ(reference.width, 20);
  ASSERT_EQ(reference.height, 10);

  fRoom.SetInt(SceneBrightness, 100, eSetIfChangedQuietly);
  fRoom.SetSprite(SceneBackground, TSprite(wxFileName(wxString::FromUTF8(background))), eSetIfChangedQuietly);
  fRoom.SetPath(SceneLightMap, wxFileName(wxString::FromUTF8(map)), eSetIfChangedQuietly);
  Show(fRoom);
  ASSERT_TRUE(Shown().GetLightMap().HasPixels());

  struct TCase
  {
    TPoint scene;
    TPoint map;
  };
  for (const TCase& c : {TCase{{0, 0}, {0, 0}}, TCase{{13, 7}, {6, 3}}, TCase{{39, 19}, {19, 9}},
                         TCase{{100, 100}, {19, 9}}, TCase{{-8, 3}, {0, 1}}})
  {
    SCOPED_TRACE(testing::Message() << c.scene.x << "," << c.scene.y);
    EXPECT_EQ(Shown().GetLightColorAt(c.scene), reference.At(c.map.x, c.map.y) & 0xffffff);
  }

  // The brightness darkens each channel.
  fRoom.SetInt(SceneBrightness, 50, eSetIfChanged);
  const uint32_t full = reference.At(6, 3);
  const uint32_t expected =
      (full & 0xff) / 2 | ((full >> 8 & 0xff) / 2) << 8 | ((full >> 16 & 0xff) / 2) << 16;
  EXPECT_EQ(Shown().GetLightColorAt({13, 7}), expected);

  // Without a light map: the opaque grey of the brightness.
  fRoom.SetPath(SceneLightMap, wxFileName(), eSetIfChanged);
  EXPECT_FALSE(Shown().GetLightMap().HasPixels());
  EXPECT_EQ(Shown().GetLightColorAt({13, 7}), 0xFF7F7F7Fu);

  // A light map over a background that did not load: the grey as well.
  fHall.SetPath(SceneLightMap, wxFileName(wxString::FromUTF8(map)), eSetIfChangedQuietly);
  fHall.SetInt(SceneBrightness, 100, eSetIfChangedQuietly);
  Show(fHall);
  EXPECT_FALSE(Shown().GetLightMap().HasPixels());
  EXPECT_EQ(Shown().GetLightColorAt({13, 7}), 0xFFFFFFFFu);
}

TEST_F(Scene, MarkerFadeTimes)
{
  Show(fRoom);
  THScene& scene = Shown();
  EXPECT_EQ(scene.GetMarkerFadeState(), MARKER_FADE_NONE);

  scene.StartMarkerFade(true, 400);
  EXPECT_EQ(scene.GetMarkerFadeState(), MARKER_FADE_IN);
  fGame.clock.Advance(100);
  scene.UpdateMarkerFade();
  EXPECT_FLOAT_EQ(scene.GetMarkerFadeValue(), 0.25f);
  // Showing again while fading in changes nothing.
  scene.StartMarkerFade(true, 4000);
  fGame.clock.Advance(300);
  scene.UpdateMarkerFade();
  EXPECT_FLOAT_EQ(scene.GetMarkerFadeValue(), 1.0f);
  EXPECT_EQ(scene.GetMarkerFadeState(), MARKER_FADE_IN);
  // The state follows one call after the value.
  scene.UpdateMarkerFade();
  EXPECT_EQ(scene.GetMarkerFadeState(), MARKER_FADE_SHOWN);

  // Hiding from fully shown takes the whole duration.
  scene.StartMarkerFade(false, 200);
  EXPECT_EQ(scene.GetMarkerFadeState(), MARKER_FADE_OUT);
  fGame.clock.Advance(50);
  scene.UpdateMarkerFade();
  EXPECT_FLOAT_EQ(scene.GetMarkerFadeValue(), 0.75f);
  // Turning round after a quarter: from 3/4 over a quarter of the new
  // duration.
  scene.StartMarkerFade(true, 800);
  EXPECT_EQ(scene.GetMarkerFadeState(), MARKER_FADE_IN);
  fGame.clock.Advance(100);
  scene.UpdateMarkerFade();
  EXPECT_FLOAT_EQ(scene.GetMarkerFadeValue(), 0.75f + 0.5f * 0.25f);
  fGame.clock.Advance(100);
  scene.UpdateMarkerFade();
  EXPECT_FLOAT_EQ(scene.GetMarkerFadeValue(), 1.0f);

  // Hiding while fading in halfway: from 1/2 over half the new duration.
  scene.UpdateMarkerFade();
  scene.StartMarkerFade(false, 1000);
  fGame.clock.Advance(1000);
  scene.UpdateMarkerFade();
  EXPECT_FLOAT_EQ(scene.GetMarkerFadeValue(), 0.0f);
  scene.UpdateMarkerFade();
  EXPECT_EQ(scene.GetMarkerFadeState(), MARKER_FADE_NONE);
  // Hiding while nothing shows changes nothing.
  scene.StartMarkerFade(false, 100);
  EXPECT_EQ(scene.GetMarkerFadeState(), MARKER_FADE_NONE);
}

TEST_F(Scene, SavegamesArePagedThroughTheMenusAreas)
{
  TTempDir folder;
  for (int n = 0; n < 7; ++n)
    std::ofstream(folder.File("savegame0" + std::to_string(n) + ".dat")) << "x";
  std::ofstream(folder.File("savegameX.dat")) << "x";
  fGame.control.SetSavegameFolder(wxString::FromUTF8(folder.Path()));

  TBrindlemarObject menu = fGame.AddScene("menu", true);
  menu.SetRectList(SceneSavegameAreas, {{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 10, 10}},
                   eSetIfChangedQuietly);
  menu.SetInt(SceneSavegamesPerPage, 3, eSetIfChangedQuietly);
  Show(menu);
  THScene& scene = Shown();
  ASSERT_EQ(scene.GetSavegames().size(), 7u);
  ASSERT_EQ(scene.GetSavegameAreas().size(), 3u);

  auto visible = [&]()
  {
    std::vector<int> numbers;
    for (const TMSavegame* slot : scene.GetSavegames())
      if (slot->IsVisible())
        numbers.push_back(slot->GetNumber());
    return numbers;
  };
  // The last page: one slot and two empty areas.
  EXPECT_EQ(scene.GetFirstShownSavegame(), 6);
  EXPECT_EQ(visible(), (std::vector<int>{6}));
  scene.ScrollSavegames(false);
  EXPECT_EQ(scene.GetFirstShownSavegame(), 6); // 9 > 7: refused
  scene.ScrollSavegames(true);
  EXPECT_EQ(scene.GetFirstShownSavegame(), 3);
  EXPECT_EQ(visible(), (std::vector<int>{3, 4, 5}));
  scene.ScrollSavegames(false);
  EXPECT_EQ(scene.GetFirstShownSavegame(), 6);
  scene.ScrollSavegames(true);
  scene.ScrollSavegames(true);
  scene.ScrollSavegames(true);
  EXPECT_EQ(scene.GetFirstShownSavegame(), 0);

  // Finding and selecting by area on the shown page.
  scene.ScrollSavegames(false);
  ASSERT_NE(scene.FindSavegameAt({25, 5}), nullptr);
  EXPECT_EQ(scene.FindSavegameAt({25, 5})->GetNumber(), 4);
  EXPECT_EQ(scene.FindSavegameAt({15, 5}), nullptr);
  EXPECT_EQ(scene.GetSelectedSavegame(true), nullptr);

  // An empty area of the last page: a new slot one above the last.
  scene.ScrollSavegames(false);
  scene.SelectSavegameAt({45, 5});
  EXPECT_EQ(scene.GetSelectedSavegameIndex(), 8);
  EXPECT_EQ(scene.GetSelectedSavegame(false), nullptr);
  scene.SelectSavegameAt({25, 5});
  EXPECT_EQ(scene.GetSelectedSavegameIndex(), 7);
  TMSavegame* created = scene.GetSelectedSavegame(true);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetNumber(), 7);
  EXPECT_EQ(scene.GetSavegames().size(), 8u);

  scene.SelectSavegameAt({5, 5});
  scene.DeleteSelectedSavegame();
  EXPECT_EQ(scene.GetSavegames().size(), 7u);
  EXPECT_EQ(scene.GetSavegames()[6]->GetNumber(), 7);

  // A playable scene has no slots.
  Show(fRoom);
  EXPECT_TRUE(scene.GetSavegames().empty());
  EXPECT_TRUE(scene.GetSavegameAreas().empty());
}

TEST_F(Scene, PlacingCharacters)
{
  TBrindlemarObject first = fGame.AddObject(fHall, "first", 1, 0);
  first.SetPoint(ObjectCharacterPosition, {30, 40}, eSetIfChangedQuietly);
  TBrindlemarObject second = fGame.AddObject(fHall, "second", 2, 0);
  second.SetPoint(ObjectCharacterPosition, {5, 6}, eSetIfChangedQuietly);
  TBrindlemarObject third = fGame.AddObject(fGame.AddScene("cellar"), "third", 1, 0);
  TGCharacter* hero = fGame.AddCharacter("hero", fRoom, {1, 2});
  Show(fRoom);
  ASSERT_EQ(Shown().GetCharacterList().size(), 1u);

  // (-1, -1) takes the first object of the scene the character goes to,
  // not of the shown one.
  Shown().PlaceCharacter(*hero, {-1, -1}, 90, fHall);
  EXPECT_EQ(hero->GetLink(CharacterCurrentScene), fHall);
  EXPECT_EQ(hero->GetPoint(CharacterPosition), (TPoint{30, 40}));

  // Into the shown scene: the list of characters is rebuilt.
  Shown().SetCharacterToObject(*hero, TBrindlemarObject(), 0);
  Shown().SetCharacterToScene(*hero, fRoom, {7, 8});
  EXPECT_EQ(hero->GetPoint(CharacterPosition), (TPoint{7, 8}));
  EXPECT_EQ(Shown().GetCharacterList().size(), 1u);
  // Within its scene only the position (and direction) change.
  Shown().SetCharacterToScene(*hero, fRoom, {9, 9});
  EXPECT_EQ(hero->GetPoint(CharacterPosition), (TPoint{9, 9}));
  Shown().SetCharacterToObject(*hero, second, 180);
  EXPECT_EQ(hero->GetLink(CharacterCurrentScene), fHall);
  EXPECT_TRUE(Shown().GetCharacterList().empty());
  Shown().SetCharacterToObject(*hero, first, 0);
  EXPECT_EQ(hero->GetPoint(CharacterPosition), (TPoint{30, 40}));
  EXPECT_EQ(hero->GetInt(CharacterDirection), 0);
  // Between two scenes that are not shown: the list stays as it is.
  Shown().SetCharacterToObject(*hero, third, -1);
  EXPECT_EQ(hero->GetLink(CharacterCurrentScene), third.GetParent());
}

TEST_F(Scene, MenusPauseThePlayableSceneAndTheTimeInThemDoesNotCount)
{
  TBrindlemarObject menu = fGame.AddScene("menu", true);
  TBrindlemarObject options = fGame.AddScene("options", true);
  TGCharacter* hero = fGame.AddCharacter("hero", fRoom);
  TBrindlemarObject dialog = fGame.Create(eDialogs, "talk", *hero, CharacterDialogs);
  THScene& scene = Shown();

  Show(fRoom);
  EXPECT_FALSE(scene.IsMenuShown());
  fGame.control.StartDialog(dialog);
  hero->FadeTo(0, 1000);
  fGame.clock.Advance(200);

  Show(menu);
  EXPECT_TRUE(scene.IsMenuShown());
  EXPECT_EQ(GetMenuStopwatch().Elapsed(), 0);
  EXPECT_TRUE(fGame.control.GetDialog().IsInvalid());
  EXPECT_EQ(fGame.Game().GetLink(GameDialogBeforeMenu), dialog);
  TBrindlemarObject remembered;
  TPoint scroll;
  scene.GetSceneAndScrollPosition(remembered, scroll);
  EXPECT_EQ(remembered, fRoom);

  fGame.clock.Advance(5000);
  Show(options);
  // A second menu pauses nothing again.
  EXPECT_EQ(GetMenuStopwatch().Elapsed(), 5000);
  fGame.clock.Advance(3000);

  fGame.graphics.ClearCalls();
  Show(fRoom);
  EXPECT_FALSE(scene.IsMenuShown());
  EXPECT_EQ(fGame.graphics.Count("ReleaseScreenPicture"), 1);
  EXPECT_EQ(fGame.control.GetDialog(), dialog);
  EXPECT_TRUE(fGame.Game().GetLink(GameDialogBeforeMenu).IsInvalid());
  // The character's fade went on for 200 ms before the menu; the 8 s in the
  // menus do not count.
  fGame.clock.Advance(300);
  hero->StepFade();
  EXPECT_NEAR(hero->GetAlpha(), 0.5f, 0.001f);
}

TEST_F(Scene, TheListenerFollowsTheShownSceneAlsoWhenACharacterShowsIt)
{
  TGCharacter* hero = fGame.AddCharacter("hero", fRoom);
  fGame.Game().SetLink(GameCurrentCharacter, *hero, false);
  Show(fRoom);
  Shown().ShowSceneWithCharacter(*hero, fHall, false, {3, 4}, 90);
  EXPECT_EQ(*static_cast<TBrindlemarObject*>(&Shown()), fHall);
  EXPECT_EQ(hero->GetPoint(CharacterPosition), (TPoint{3, 4}));
  fHall.SetInt(SceneBrightness, 40, eSetIfChanged);
  EXPECT_FLOAT_EQ(Shown().GetBrightness(), 0.4f);
  // The old scene is no longer listened to.
  fRoom.SetInt(SceneBrightness, 10, eSetIfChanged);
  EXPECT_FLOAT_EQ(Shown().GetBrightness(), 0.4f);

  fGame.log.clear();
  fHall.SetPath(SceneMusicFile, wxFileName("music/hall.ogg"), eSetIfChanged);
  fHall.SetInt(SceneMusicVolume, 70, eSetIfChanged);
  EXPECT_EQ(fGame.log, (TCallLog{"FinishFade()", "PlaySound(music/hall.ogg,100,0,1,0,1)",
                                 "StartFade(4,3000,0)", "SetVolumeAndBalance(music/hall.ogg,70,0,0)"}));
  fHall.SetBool(SceneScrollable, true, eSetIfChanged);
  EXPECT_TRUE(Shown().IsScrollable());
}
