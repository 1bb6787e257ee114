// The game control's interface panels: the layout of the current
// character's shown panels by their position kinds and what is left of the
// game area for the scene, and the switch of the current character.
#include "app/game_control.h"

#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/character.h"
#include "scene/interface.h"
#include "scene/scene_test_game.h"
#include "support/graphics/picture_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One panel of a layout case: its position kind (field 314), the size of
// its background picture, the reserved size (324), field 302 and the screen
// position it had before.
struct TPanelSpec
{
  int kind;
  int width;
  int height;
  int reserved = 0;
  TPoint point302{0, 0};
  TPoint before{0, 0};
};

// A 640 x 480 game with one scene, a hero standing in it and the panels
// the hero uses, created and shown the way the game starts.
class TPanelGame
{
public:
  explicit TPanelGame(const std::vector<TPanelSpec>& specs, bool hidden = false)
  {
    fGame.Game().SetBool(GameInterfacesHidden, hidden, eSetIfChangedQuietly);
    fScene = fGame.AddScene("hall");
    fGame.Game().SetLink(GameCurrentScene, fScene, false);
    fGame.control.GetScene().ShowScene(fScene, false);
    hero = fGame.AddCharacter("hero", fScene, {100, 400});
    TBrindlemarObjectList rows;
    for (size_t i = 0; i < specs.size(); ++i)
    {
      const TPanelSpec& spec = specs[i];
      TBrindlemarObject row =
          fGame.Create(eInterfaces, "panel" + std::to_string(i), fGame.Game(), GameInterfaces);
      row.SetInt(InterfacePlacement, spec.kind, eSetIfChangedQuietly);
      row.SetInt(InterfaceEdgeSize, spec.reserved, eSetIfChangedQuietly);
      row.SetPoint(InterfacePosition, spec.point302, eSetIfChangedQuietly);
      TSprite background;
      background.SetPath(wxFileName(wxString::FromUTF8(Picture(spec.width, spec.height))));
      row.SetSprite(InterfaceBackground, background, eSetIfChangedQuietly);
      rows.Add(row);
    }
    hero->SetLinkList(CharacterInterfaces, rows, false);
    fGame.control.CreateInterfaces();
    fGame.control.RefreshCharacterInterfaces();
    fGame.control.SetCurrentCharacter(*hero, false, fScene);
    for (size_t i = 0; i < specs.size(); ++i)
      Panel(i)->SetScreenPosition(specs[i].before);
  }

  TGameControl& Control() { return fGame.control; }
  TBrindlemarObject Game() { return fGame.Game(); }
  THInterface* Panel(size_t index) { return hero->GetInterfaces().at(index); }
  // The scene's part of the game area: screen position and view size.
  TRect SceneArea()
  {
    TRect area;
    const TPoint at = fGame.control.GetScene().GetScreenPosition();
    area.x = at.x;
    area.y = at.y;
    fGame.control.GetScene().GetViewSize(area.width, area.height);
    return area;
  }
  TBrindlemarObject AddScene(const std::string& name) { return fGame.AddScene(name); }
  TGCharacter* AddCharacter(const std::string& name, const TBrindlemarObject& scene)
  {
    return fGame.AddCharacter(name, scene);
  }
  TBrindlemarObject SceneRow() const { return fScene; }
  bool ShowsScene(const TBrindlemarObject& scene)
  {
    return static_cast<TBrindlemarObject&>(fGame.control.GetScene()) == scene;
  }

  TGCharacter* hero = nullptr;

private:
  std::string Picture(int width, int height)
  {
    const std::string path = fDir.File(std::to_string(width) + "x" + std::to_string(height) + ".gif");
    WriteFileBytes(path, GifFile(width, height, {0x2080C0, 0x2080C0}, "", 0, {},
                                 GifImageData(2, std::vector<int>(size_t(width * height), 0))));
    return path;
  }

  TTempDir fDir;
  TSceneTestGame fGame{640, 480};
  TBrindlemarObject fScene;
};

TEST(PanelLayout, PanelsTakeTheirEdgesAndTheSceneKeepsTheRest)
{
  struct TCase
  {
    const char* what;
    std::vector<TPanelSpec> panels;
    bool hidden;
    // The mouse position for a drag of the last panel; none: no drag.
    TPoint mouse;
    std::vector<TPoint> at;
    TRect scene;
  };
  const TPoint noDrag{-1, -1};
  const TCase cases[] = {
      {"hidden panels leave the whole game to the scene",
       {{1, 640, 80}, {3, 100, 300}},
       true,
       noDrag,
       {{0, 0}, {0, 0}},
       {0, 0, 640, 480}},
      {"two right-side panels stack leftwards",
       {{3, 100, 300}, {3, 60, 200}},
       false,
       noDrag,
       {{540, 0}, {480, 0}},
       {0, 0, 480, 480}},
      {"top and left panels move the scene, the reserved size wins over the panel's own",
       {{0, 640, 80, 50}, {2, 120, 400}, {1, 640, 60}},
       false,
       noDrag,
       {{0, 0}, {0, 0}, {0, 420}},
       {120, 50, 520, 370}},
      {"an absolute panel takes field 302 and leaves the scene alone",
       {{4, 50, 50, 0, {300, 200}}},
       false,
       noDrag,
       {{300, 200}},
       {0, 0, 640, 480}},
      {"a kind-5 panel dragged past the bottom right stays inside",
       {{5, 100, 80, 0, {10, 20}}},
       false,
       {700, 500},
       {{540, 400}},
       {0, 0, 640, 480}},
      {"a kind-5 panel dragged past the top left stays inside",
       {{5, 100, 80, 0, {10, 20}}},
       false,
       {5, 5},
       {{0, 0}},
       {0, 0, 640, 480}},
      {"a kind-5 panel left outside is brought back in place",
       {{5, 100, 80, 0, {10, 20}, {-30, 450}}},
       false,
       noDrag,
       {{0, 400}},
       {0, 0, 640, 480}},
      {"an unknown kind stands at the origin",
       {{9, 40, 40, 0, {0, 0}, {200, 200}}},
       false,
       noDrag,
       {{0, 0}},
       {0, 0, 640, 480}},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    TPanelGame game(c.panels, c.hidden);
    const bool drag = !(c.mouse == noDrag);
    if (drag)
      game.Control().DispatchMouseEvent(MOUSE_EVENT_MOVE, c.mouse);
    game.Control().ArrangeInterfaces(drag, drag ? game.Panel(c.panels.size() - 1) : nullptr);

    for (size_t i = 0; i < c.panels.size(); ++i)
    {
      SCOPED_TRACE("panel " + std::to_string(i));
      if (c.hidden)
      {
        // Not laid out at all: field 688 keeps its value.
        EXPECT_EQ(game.Panel(i)->GetPoint(InterfaceScreenPosition), TPoint(0, 0));
        continue;
      }
      EXPECT_EQ(game.Panel(i)->GetScreenPosition(), c.at[i]);
      EXPECT_EQ(game.Panel(i)->GetPoint(InterfaceScreenPosition), c.at[i]);
    }
    EXPECT_EQ(game.SceneArea(), c.scene);
  }
}

TEST(PanelLayout, APanelPartlyOutsideSeesOnlyItsVisiblePart)
{
  TPanelGame game({{4, 200, 100, 0, {500, 420}}});
  game.Control().ArrangeInterfaces(false, nullptr);
  int width = 0;
  int height = 0;
  game.Panel(0)->GetViewSize(width, height);
  EXPECT_EQ(width, 140);
  EXPECT_EQ(height, 60);
  EXPECT_EQ(game.Panel(0)->GetContentWidth(), 200);
}

TEST(PanelLayout, APanelThatIsNotShownStopsTheLayout)
{
  TPanelGame game({{1, 640, 80}});
  THInterface* panel = game.Panel(0);
  ASSERT_EQ(panel->GetPoint(InterfaceScreenPosition), TPoint(0, 400));
  panel->SetInt(InterfacePlacement, 4, eSetIfChangedQuietly);
  panel->SetPoint(InterfacePosition, {7, 7}, eSetIfChangedQuietly);
  game.Control().GetShownInterfaces().clear();
  game.Control().ArrangeInterfaces(true, panel);
  // Nothing was laid out: the scene keeps what it had, the panel too.
  EXPECT_EQ(panel->GetPoint(InterfaceScreenPosition), TPoint(0, 400));
  EXPECT_EQ(game.SceneArea(), (TRect{0, 0, 640, 400}));
}

TEST(CurrentCharacter, AnotherSceneIsShownTheSameSceneOnlyArrangesThePanels)
{
  TPanelGame game({{1, 640, 80}});
  TGCharacter* hero = game.hero;
  TGCharacter* guard = game.AddCharacter("guard", game.SceneRow());
  const TBrindlemarObject garden = game.AddScene("garden");
  TGCharacter* gardener = game.AddCharacter("gardener", garden);
  game.Control().RefreshCharacterInterfaces();
  game.Control().ArrangeInterfaces(false, nullptr);
  ASSERT_EQ(game.SceneArea(), (TRect{0, 0, 640, 400}));

  // The guard in the hall has no panels: the hero's go, the scene grows.
  game.Control().SetCurrentCharacter(*guard, false, TBrindlemarObject());
  EXPECT_EQ(game.Control().GetCurrentCharacter(), guard);
  EXPECT_EQ(game.Game().GetLink(GameCurrentCharacter), *static_cast<TBrindlemarObject*>(guard));
  EXPECT_EQ(game.Game().GetLink(GameScrollCharacter), *static_cast<TBrindlemarObject*>(guard));
  EXPECT_TRUE(game.Control().GetShownInterfaces().empty());
  EXPECT_EQ(game.SceneArea(), (TRect{0, 0, 640, 480}));
  EXPECT_TRUE(game.ShowsScene(game.SceneRow()));

  // The gardener stands in the garden: the garden is shown.
  game.Control().SetCurrentCharacter(*gardener, false, TBrindlemarObject());
  EXPECT_EQ(game.Control().GetCurrentCharacter(), gardener);
  EXPECT_TRUE(game.ShowsScene(garden));

  // Back to the hero: its panel is shown again.
  game.Control().SetCurrentCharacter(*hero, false, TBrindlemarObject());
  ASSERT_EQ(game.Control().GetShownInterfaces().size(), 1u);
  EXPECT_EQ(game.Control().GetShownInterfaces()[0], game.Panel(0));
  EXPECT_TRUE(game.ShowsScene(game.SceneRow()));
}

} // namespace
