/*
 * Tests for the running scene's objects. TGObject is checked for hit testing with parallax
 * scrolling, the scene's brightness tint, particle timing, its default, attached and marker
 * animations, and stored fades. THObject is checked for following its data row and condition, and
 * TGItem for pick-up and selection by command and for painting at a held position. Each test
 * changes data rows through their setters and builds the object from the row. The test game's
 * clock drives time, and its graphics records the draw calls the tests inspect. The fixture shows
 * the scene and makes it the current paint control before any object is painted.
 */
#include "scene/g_item.h"
#include "scene/g_object.h"
#include "scene/h_object.h"

#include "data/tt_condition.h"
#include "game/g_animation.h"
#include "graphics/particle_emitter.h"
#include "object_test_game.h"
#include "particle_test_game.h"
#include "platform/log.h"
#include "scene/cursor_target.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class SceneObject : public testing::Test
{
protected:
  SceneObject()
  {
    // The scene is shown first and given a 640 x 480 view, so parallax, scrolling and painting
    // below have a scene to work against.
    game.ShowScene(false);
    // Objects are painted while the scene is the current paint control.
    game.Control().GetScene().SetViewSize(640, 480);
    game.Control().GetScene().MakeCurrent();
  }

  // An object whose outline is the square (0, 0) - (100, 100).
  TBrindlemarObject Square(const std::string& name)
  {
    TBrindlemarObject row = game.Object(name);
    // The four corners give the square the hit tests below measure against; a point on x = 100
    // counts as outside in the parallax cases.
    row.SetPointList(ObjectPolygon, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, eSetIfChanged);
    return row;
  }

  // Gives the row the sample game's 500 x 24 bar picture.
  void GivePicture(TBrindlemarObject& row)
  {
    TBrindlemarObject sprite = game.Create(eSprites, row.GetName().ToStdString() + " picture");
    TSprite value;
    // The sample game's bar picture is 500 x 24, and the item test's draw rectangle is built from
    // that size.
    value.SetPath(wxFileName(wxString::FromUTF8(SourcePath("games/sample/pictures/bar.png"))));
    sprite.SetSprite(SpriteValue, value, eSetIfChanged);
    row.SetLink(ObjectPicture, sprite, false);
  }

  TBrindlemarObject Animation(const std::string& name) { return WithFrame(game.Create(eAnimations, name)); }
  // Animations without frames are never shown.
  static TBrindlemarObject WithFrame(TBrindlemarObject animation)
  {
    // A list of one default sprite is enough to give the animation the frame it needs to be shown.
    animation.SetSpriteList(AnimationSprites, TSpriteList(1), eSetIfChangedQuietly);
    return animation;
  }

  // The scroll position feeds both the parallax shift of the hit point and the particle system's
  // offset.
  void Scroll(int x, int y) { game.Control().GetScene().SetScrollPosition({x, y}); }

  TObjectTestGame game;
};

TEST_F(SceneObject, ParallaxMovesTheHitPointTruncatedTowardsZero)
{
  struct TCase
  {
    int factorX, factorY;
    TPoint scroll;
    TPoint point;
    bool hit;
  };
  // The hit point is moved by (factor - 100) x scroll / 100 before it is tested against the
  // square. Factor 150 with scroll 60 gives +30, so -20 is tested as 10 (hit) and 80 as 110
  // (miss). Factor 200 with y scroll 10 gives +10, so 95 becomes 105 (miss) and 85 becomes 95
  // (hit).
  const TCase cases[] = {
      {100, 100, {60, 0}, {50, 50}, true},
      {100, 100, {60, 0}, {-20, 50}, false},
      {150, 100, {60, 0}, {-20, 50}, true},
      {150, 100, {60, 0}, {80, 50}, false},
      // -50 x 33 / 100 = -16.5: -16 (towards zero), not -17.
      {50, 100, {33, 0}, {116, 50}, false},
      {50, 100, {33, 0}, {115, 50}, true},
      // 50 x -33 / 100 = -16.5 likewise.
      {150, 100, {-33, 0}, {116, 50}, false},
      {150, 100, {-33, 0}, {115, 50}, true},
      {100, 200, {0, 10}, {50, 95}, false},
      {100, 200, {0, 10}, {50, 85}, true},
  };
  for (const TCase& c : cases)
  {
    // Each case builds a fresh row and object, so factors from one case do not carry over into the
    // next.
    TBrindlemarObject row = Square("panel");
    row.SetInt(ObjectScrollFactorX, c.factorX, eSetIfChanged);
    row.SetInt(ObjectScrollFactorY, c.factorY, eSetIfChanged);
    TGObject object(row);
    Scroll(c.scroll.x, c.scroll.y);
    EXPECT_EQ(object.HasParallax(), c.factorX != 100 || c.factorY != 100);
    // The picture stores the factor relative to 100: 150 becomes 50, 50 becomes -50, and 100
    // becomes 0.
    EXPECT_EQ(object.GetPicture().GetScrollFactorX(), c.factorX - 100);
    EXPECT_EQ(object.HitTestFor(c.point, TTargetFilter{}), c.hit)
        << c.factorX << "," << c.factorY << " scroll " << c.scroll.x << "," << c.scroll.y << " point "
        << c.point.x << "," << c.point.y;
  }

  TGObject object(Square("plain"));
  TTargetFilter noObjects;
  // With objects switched off in the filter, the same point that hits below is refused.
  noObjects.objects = false;
  EXPECT_TRUE(object.HitTestFor({50, 50}, TTargetFilter{}));
  EXPECT_FALSE(object.HitTestFor({50, 50}, noObjects));
}

TEST_F(SceneObject, TheSceneBrightnessTintsTheObject)
{
  TBrindlemarObject row = Square("lamp");
  GivePicture(row);
  TGObject object(row);
  ASSERT_TRUE(object.IsVisible());
  struct TCase
  {
    float brightness;
    int colour;
  };
  // 0.5 x 255 = 127.5, truncated: grey 127; 1.0 exactly: untinted (-1).
  const TCase cases[] = {
      {1.0f, -1}, {0.5f, int(0xFF7F7F7Fu)}, {0.0f, int(0xFF000000u)}, {1.5f, int(0xFF7E7E7Eu)}};
  for (const TCase& c : cases)
  {
    game.Control().GetScene().SetBrightness(c.brightness);
    // The calls are cleared so that exactly the one textured draw of this paint is checked.
    game.Graphics().ClearCalls();
    object.Paint();
    const std::vector<TGraphicsCall> draws = game.Graphics().Calls("DrawTextureSet");
    ASSERT_EQ(draws.size(), 1u) << c.brightness;
    EXPECT_EQ(draws[0].color, c.colour) << c.brightness;
    // The stored colour matches the drawn one; -1 reads back as 0xFFFFFFFF as a uint32_t.
    EXPECT_EQ(object.GetDrawColour(), uint32_t(c.colour));
  }
}

TEST_F(SceneObject, ParticlesStepEvery25MillisecondsAndCarryTheRest)
{
  TBrindlemarObject container =
      game.Create(eParticleContainers, "sparks", game.GameObject(), GameParticleContainers);
  TBrindlemarObject particles = game.Create(eParticles, "spark", container, ParticleContainerParticles);
  // The counter particle makes the emitter's first vertex Y count the steps taken, one per 25 ms
  // step, as the expectations below read it.
  TParticleTestGame::MakeCounter(particles);
  TBrindlemarObject row = Square("fire");
  row.SetLink(ObjectParticleContainer, container, false);
  TGObject object(row);
  ASSERT_TRUE(object.HasParticles());
  ASSERT_EQ(object.GetParticleSystem().GetEmitterCount(), 1);
  auto steps = [&]
  { return object.GetParticleSystem().GetEmitter(0)->GetVertices()[TParticleEmitter::VERTEX_Y]; };
  // Steps are measured from this start value, so steps taken while the object was being built do
  // not count.
  const float start = steps();

  object.GetParticleTimer().Restart();
  // 60 ms gives two steps and leaves 10 ms on the timer.
  game.Clock().Advance(60);
  object.Paint();
  EXPECT_NEAR(steps() - start, 2.0f, 0.01f);
  EXPECT_EQ(object.GetParticleTimer().Elapsed(), 10);

  object.GetParticleTimer().Restart();
  // After the restart, 50 ms gives one step and leaves 25 ms. The next paint, with no time added,
  // takes that 25 ms as a further step and leaves 0.
  game.Clock().Advance(50);
  object.Paint();
  EXPECT_NEAR(steps() - start, 3.0f, 0.01f);
  EXPECT_EQ(object.GetParticleTimer().Elapsed(), 25);
  object.Paint();
  EXPECT_NEAR(steps() - start, 4.0f, 0.01f);
  EXPECT_EQ(object.GetParticleTimer().Elapsed(), 0);

  // The system follows the scroll position, y negated, and is drawn.
  Scroll(30, 40);
  game.Graphics().ClearCalls();
  object.Paint();
  EXPECT_FLOAT_EQ(object.GetParticleSystem().GetOffsetX(), 30.0f);
  EXPECT_FLOAT_EQ(object.GetParticleSystem().GetOffsetY(), -40.0f);
  EXPECT_EQ(game.Graphics().Count("DrawParticleSystem"), 1);

  // A hidden object's particles neither step nor draw.
  object.SetVisible(false);
  // 100 ms would be several steps, yet a hidden object's paint issues no particle draw.
  game.Clock().Advance(100);
  game.Graphics().ClearCalls();
  object.Paint();
  EXPECT_EQ(game.Graphics().Count("DrawParticleSystem"), 0);
}

TEST_F(SceneObject, TheDefaultAnimationShowsOnlyWhenItIsTheObjectsOwn)
{
  TBrindlemarObject foreign = Animation("flicker");
  TBrindlemarObject row = Square("torch");
  row.SetLink(ObjectDefaultAnimation, foreign, false);
  {
    // flicker is not among the row's own animations, so it is not started and the object shows its
    // plain picture.
    TGObject object(row);
    EXPECT_TRUE(object.IsVisible());
    EXPECT_EQ(object.GetCurrentAnimation(), nullptr);
    EXPECT_EQ(object.GetCurrentPicture(), &object.GetPicture());
  }

  // Created under the row in its animation list, burn counts as the object's own and is started as
  // the default.
  TBrindlemarObject own = WithFrame(game.Create(eAnimations, "burn", row, ObjectAnimations));
  row.SetLink(ObjectDefaultAnimation, own, false);
  TGObject object(row);
  ASSERT_NE(object.GetCurrentAnimation(), nullptr);
  EXPECT_EQ(object.GetCurrentAnimation()->GetDefinition(), own);
  EXPECT_EQ(GetRunningAnimations().size(), 1u);

  // Hiding gives the animation up; the hit test and the fade stop with it.
  object.SetVisible(false);
  EXPECT_EQ(object.GetCurrentAnimation(), nullptr);
  EXPECT_TRUE(GetRunningAnimations().empty());
  EXPECT_FALSE(object.HitTestFor({50, 50}, TTargetFilter{}));
  object.SetVisible(true);
  ASSERT_NE(object.GetCurrentAnimation(), nullptr);

  // A removed animation is forgotten; RefreshAnimation starts it again.
  TGAnimation* running = object.GetCurrentAnimation();
  // The object is told of the removal before the animation is hidden, so afterwards it holds no
  // current animation.
  object.OnAnimationRemoved(running);
  HideAnimation(running, &object);
  EXPECT_EQ(object.GetCurrentAnimation(), nullptr);
  object.RefreshAnimation();
  EXPECT_NE(object.GetCurrentAnimation(), nullptr);
}

TEST_F(SceneObject, AnimationsAttachedToTheObject)
{
  TBrindlemarObject row = Square("statue");
  TBrindlemarObject own = WithFrame(game.Create(eAnimations, "idle", row, ObjectAnimations));
  TBrindlemarObject other = WithFrame(game.Create(eAnimations, "sparkle", row, ObjectAnimations));
  row.SetLink(ObjectDefaultAnimation, own, false);
  auto object = std::make_unique<TGObject>(row);
  TGAnimation* idle = object->GetCurrentAnimation();
  ASSERT_NE(idle, nullptr);

  // sparkle is started with the object as its owner.
  TGAnimation* sparkle = ShowAnimation(other, object.get(), false, 100);
  // Adding it twice keeps one entry, and a null animation is not added; sparkle does not replace
  // idle as the current animation.
  object->AddAnimation(sparkle);
  object->AddAnimation(sparkle);
  object->AddAnimation(nullptr);
  EXPECT_EQ(object->GetOwnedAnimations(), std::vector<TGAnimation*>{sparkle});
  EXPECT_EQ(object->GetCurrentAnimation(), idle);

  // Destroyed, the object gives its own animation up and leaves the others
  // running without it.
  object.reset();
  EXPECT_EQ(GetRunningAnimations(), std::vector<TGAnimation*>{sparkle});
  EXPECT_TRUE(sparkle->GetOwners().empty());
}

TEST_F(SceneObject, TheMarkerRunsWhileShownAndTheObjectPlacesTheCharacter)
{
  TBrindlemarObject row = Square("well");
  TBrindlemarObject marker = Animation("glint");
  row.SetLink(ObjectMarkerAnimation, marker, false);
  row.SetBool(ObjectAllowsWalkTo, true, eSetIfChanged);
  row.SetInt(ObjectCharacterDirection, 180, eSetIfChanged);
  auto object = std::make_unique<TGObject>(row);

  object->ShowMarker(true);
  TGAnimation* glint = object->GetMarkerAnimation();
  ASSERT_NE(glint, nullptr);
  // A second ShowMarker(true) keeps the running marker rather than starting another one.
  object->ShowMarker(true);
  EXPECT_EQ(object->GetMarkerAnimation(), glint);
  EXPECT_EQ(GetRunningAnimations().size(), 1u);
  object->ShowMarker(false);
  EXPECT_EQ(object->GetMarkerAnimation(), nullptr);
  EXPECT_TRUE(GetRunningAnimations().empty());

  // The end of the marker is not taken for the end of another animation.
  object->ShowMarker(true);
  // Told that the marker has gone, the object drops only its marker pointer; no other animation is
  // affected.
  object->OnAnimationRemoved(object->GetMarkerAnimation());
  EXPECT_EQ(object->GetMarkerAnimation(), nullptr);
  object->ShowMarker(true);
  // A fresh marker is started just before destruction, so that the check below sees it given up
  // with the object.
  object.reset();
  EXPECT_TRUE(GetRunningAnimations().empty()) << "the destroyed object gave its marker up";

  TGObject well(row);
  EXPECT_TRUE(well.AllowsWalkTo());
  auto hero = game.Character({0, 0});
  hero->SetInt(CharacterDirection, 90, eSetIfChanged);
  // The character takes the object's direction, 180. Once the object's direction is set to -1, the
  // character keeps its own 90.
  well.AlignCharacter(hero.get());
  EXPECT_EQ(hero->GetInt(CharacterDirection), 180);
  row.SetInt(ObjectCharacterDirection, -1, eSetIfChanged);
  hero->SetInt(CharacterDirection, 90, eSetIfChanged);
  well.AlignCharacter(hero.get());
  EXPECT_EQ(hero->GetInt(CharacterDirection), 90);
}

TEST_F(SceneObject, AStoredFadeResumesAndStoresItsOpacity)
{
  TBrindlemarObject row = Square("ghost");
  row.SetInt(ObjectVisibility, 20, eSetIfChanged);
  row.SetInt(ObjectFadeTarget, 100, eSetIfChanged);
  row.SetInt(ObjectFadeTime, 1000, eSetIfChanged);
  TGObject object(row);
  EXPECT_FLOAT_EQ(object.GetAlpha(), 0.2f);
  // The fade runs from 20 to 100 over 1000 ms. After 500 ms the value is 20 + 80 x 0.5 = 60: alpha
  // 0.6, and 60 is written back to the row.
  game.Clock().Advance(500);
  object.Paint();
  EXPECT_FLOAT_EQ(object.GetAlpha(), 0.6f);
  EXPECT_EQ(row.GetInt(ObjectVisibility), 60);
  // Now 1100 ms in, past the fade's end, so the row holds the target 100.
  game.Clock().Advance(600);
  object.Paint();
  EXPECT_EQ(row.GetInt(ObjectVisibility), 100);

  // Out-of-range opacities are clamped.
  row.SetInt(ObjectVisibility, 250, eSetIfChanged);
  row.SetInt(ObjectFadeTarget, 250, eSetIfChanged);
  // A stored visibility of 250 gives alpha 1.0, not 2.5.
  EXPECT_FLOAT_EQ(TGObject(row).GetAlpha(), 1.0f);
}

TEST_F(SceneObject, TheListeningObjectFollowsItsRowAndCondition)
{
  TBrindlemarObject lit = game.Create(eConditions, "lit");
  lit.SetBool(ConditionIsValue, true, eSetIfChanged);
  lit.SetBool(ConditionValue, false, eSetIfChanged);
  TBrindlemarObject row = Square("candle");
  row.SetLink(ObjectCondition, lit, false);
  THObject object(row);
  // The condition is a plain value that is false, so the object starts hidden, and that one
  // condition is watched.
  EXPECT_FALSE(object.IsVisible());
  EXPECT_EQ(object.GetWatchedConditions().size(), 1u);

  TTCondition(lit).SetValue(true);
  EXPECT_TRUE(object.IsVisible());
  // With negation on, false shows the object and true hides it.
  row.SetBool(ObjectNegateCondition, true, eSetIfChanged);
  TTCondition(lit).SetValue(false);
  EXPECT_TRUE(object.IsVisible()) << "negated";
  TTCondition(lit).SetValue(true);
  EXPECT_FALSE(object.IsVisible());

  // Opacity: 600 at once, 601 over the time of 602.
  row.SetInt(ObjectVisibility, 40, eSetAlways);
  EXPECT_FLOAT_EQ(object.GetAlpha(), 0.4f);
  row.SetInt(ObjectFadeTime, 200, eSetIfChanged);
  // The fade goes from 40 to 0 over 200 ms. After 100 ms, StepFade gives 40 - 40 x 0.5 = 20: alpha
  // 0.2.
  row.SetInt(ObjectFadeTarget, 0, eSetAlways);
  game.Clock().Advance(100);
  object.StepFade();
  EXPECT_FLOAT_EQ(object.GetAlpha(), 0.2f);

  // A negative scroll factor from a script is stored back as 0.
  row.SetInt(ObjectScrollFactorX, -20, eSetAlways);
  EXPECT_EQ(row.GetInt(ObjectScrollFactorX), 0);
  // The stored 0 is still read relative to 100, giving -100 for both the object and its picture.
  EXPECT_EQ(object.GetParallaxX(), -100);
  EXPECT_EQ(object.GetPicture().GetScrollFactorX(), -100);
  row.SetInt(ObjectScrollFactorX, 100, eSetAlways);
  EXPECT_FALSE(object.HasParallax());

  // A new condition is watched instead of the old one.
  TBrindlemarObject open = game.Create(eConditions, "open");
  open.SetBool(ConditionIsValue, true, eSetIfChanged);
  open.SetBool(ConditionValue, false, eSetIfChanged);
  row.SetBool(ObjectNegateCondition, false, eSetIfChanged);
  row.SetLink(ObjectCondition, open, true);
  EXPECT_EQ(object.GetWatchedConditions().size(), 1u);
  EXPECT_EQ(object.GetWatchedConditions()[0], open);
  TTCondition(open).SetValue(true);
  EXPECT_TRUE(object.IsVisible());
}

TEST_F(SceneObject, ACyclicConditionIsReportedAndTheRestWatched)
{
  TBrindlemarObject value = game.Create(eConditions, "value");
  value.SetBool(ConditionIsValue, true, eSetIfChanged);
  TBrindlemarObject loop = game.Create(eConditions, "loop");
  loop.SetBool(ConditionIsValue, false, eSetIfChanged);
  // loop names itself as its first operand; value, its second operand, is the one plain condition
  // behind it.
  loop.SetLink(ConditionFirstOperand, loop, false);
  loop.SetLink(ConditionSecondOperand, value, false);
  TBrindlemarObject row = Square("mirror");
  row.SetLink(ObjectCondition, loop, false);
  TLogCapture log;
  THObject object(row);
  const std::string id = std::to_string(loop.GetObjectId());
  // The warning names the cycle loop - loop. The watcher still collects value, the only condition
  // outside the cycle.
  EXPECT_TRUE(log.Has("Condition 'loop' (id: " + id + ") has a cyclic reference: 'loop' (id: " + id +
                          ") - 'loop' (id: " + id + ")",
                      LOG_LEVEL_WARNING));
  ASSERT_EQ(object.GetWatchedConditions().size(), 1u);
  EXPECT_EQ(object.GetWatchedConditions()[0], value);
}

TEST_F(SceneObject, AnItemIsPickedUpOrSelectedByItsCommand)
{
  struct TCase
  {
    const char* label;
    bool gamePicksUp;    // game field 305
    bool commandPicksUp; // command field 567
    int use;             // command field 612
    int kind;
    bool withItem;
    bool ownAction;
    bool selected;
    bool held;
  };
  // A case selects the row when the game's used item becomes that row, and holds it when
  // GameItemInUse is set. Both need a click kind the labels call a use, no item in hand and no
  // action of the row's own for the command. Pick-up also needs both the game's and the command's
  // flags.
  const TCase cases[] = {
      {"use 1 selects", false, false, 1, 1, false, false, true, false},
      {"use 2 selects", false, false, 2, 3, false, false, true, false},
      {"pick-up holds", true, true, 0, 1, false, false, true, true},
      {"pick-up needs the game's consent", false, true, 0, 4, false, false, false, false},
      {"pick-up needs the command's", true, false, 0, 1, false, false, false, false},
      {"right click", false, false, 1, 2, false, false, false, false},
      {"with an item", false, false, 1, 1, true, false, false, false},
      {"an action started", false, false, 1, 1, false, true, false, false},
  };
  TBrindlemarObject gem = game.Create(eObjects, "gem");
  for (const TCase& c : cases)
  {
    TBrindlemarObject command = game.Command(std::string("take ") + c.label);
    command.SetBool(ButtonBool567, c.commandPicksUp, eSetIfChanged);
    command.SetInt(ButtonInt612, c.use, eSetIfChanged);
    TBrindlemarObject gameObject = game.GameObject();
    gameObject.SetBool(GameBool305, c.gamePicksUp, eSetIfChanged);
    gameObject.SetLink(GameActiveCommand, command, false);
    // The used item and the in-use flag are reset each round, so a result from the case before
    // cannot pass for this one.
    gameObject.ClearLink(GameUsedItem, false);
    gameObject.SetBool(GameItemInUse, false, eSetIfChanged);
    TBrindlemarObject row = game.Create(eObjects, std::string("coin ") + c.label);
    if (c.ownAction)
      game.Action(row, 6, {}, command);
    TGItem item(row, false);
    item.HandleInteraction(
        TInteractionEvent(c.kind, command, c.withItem ? gem : TBrindlemarObject(), false, nullptr));
    EXPECT_EQ(gameObject.GetLink(GameUsedItem) == row, c.selected) << c.label;
    EXPECT_EQ(gameObject.GetBool(GameItemInUse), c.held) << c.label;
  }
}

TEST_F(SceneObject, AnItemIsDrawnCentredOnItsHeldPositionAndNeverHit)
{
  TBrindlemarObject row = game.Create(eObjects, "scroll");
  GivePicture(row);
  TBrindlemarObject animation = Animation("shine");
  animation.SetInt(AnimationLoops, 3, eSetIfChanged);
  row.SetLink(ObjectDefaultAnimation, animation, false);
  TGItem item(row, false);
  // Building the item sets its default animation's loop count from 3 to 0.
  EXPECT_EQ(animation.GetInt(AnimationLoops), 0);
  EXPECT_TRUE(item.IsVisible());
  EXPECT_TRUE(item.ActsInPlace());

  item.SetHeldPosition({300, 200});
  // The held position reads back 250 further right than the one set, half the 500-pixel picture
  // width.
  EXPECT_EQ(item.GetHeldPosition(), (TPoint{550, 200}));
  const TPoint before = item.GetPicture().GetPosition();
  game.Graphics().ClearCalls();
  item.Paint();
  const std::vector<TGraphicsCall> draws = game.Graphics().Calls("DrawTextureSet");
  ASSERT_EQ(draws.size(), 1u);
  // The picture is drawn centred on (300, 200): x 300 - 250 = 50 and y 200 - 12 = 188, at full
  // size 500 x 24.
  EXPECT_EQ(draws[0].rect, (TRect{50, 188, 500, 24}));
  // Drawing at the held position leaves the picture's own position unchanged.
  EXPECT_EQ(item.GetPicture().GetPosition(), before);
  EXPECT_FALSE(item.HitTestFor({300, 200}, TTargetFilter{}));
}

} // namespace
