// Scene objects: outline, parallax, particles, marker and tint.
#include "scene/g_object.h"

#include "app/game_control.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/tt_condition.h"
#include "game/active_animations.h"
#include "game/character.h"
#include "game/g_animation.h"
#include "scene/cursor_target.h"
#include "scene/scene.h"

#include <algorithm>
#include <cstdint>

namespace
{

// Without a scene the scroll is zero, so every parallax shift is zero.
TPoint ShownSceneScroll(const TGScene* scene)
{
  return scene != nullptr ? scene->GetScrollPosition() : TPoint{};
}

// factor * scroll / divisor, the quotient truncated towards zero.
int ParallaxShift(int factor, int scroll, int divisor)
{
  // The product is taken in 64 bits so that large factors and scrolls do not overflow. For factor
  // -50, scroll 301 and divisor 100, -15050 / 100 gives -150.
  return static_cast<int>(static_cast<int64_t>(factor) * scroll / divisor);
}

// The draw colour for a brightness factor: untinted at exactly 1.0, else
// opaque grey of b * 255, truncated, modulo 256.
uint32_t BrightnessColour(float brightness)
{
  if (brightness == 1.0f)
    return DRAW_COLOUR_UNTINTED;
  // The clamp keeps the conversion to int64 defined for huge values. For 0.5, 127.5 truncates to
  // 127, giving 0xFF7F7F7F. For 2.0, 510 & 0xFF gives 254.
  const double scaled = std::clamp(static_cast<double>(brightness * 255.0f), -2.0e9, 2.0e9);
  const uint32_t v = static_cast<uint32_t>(static_cast<int64_t>(scaled)) & 0xFFu;
  return 0xFF000000u | v << 16 | v << 8 | v;
}

} // namespace

TGObject::TGObject(const TBrindlemarObject& row)
  : TMObject(row, true)
{
  std::vector<TPoint> outline;
  GetPointList(ObjectPolygon, outline);
  LoadPolygon(outline);
  fInteractionPosition = GetPoint(ObjectCharacterPosition);
  fDrawOrder = GetInt(ObjectDrawOrder);
  SetParallax(GetInt(ObjectScrollFactorX), GetInt(ObjectScrollFactorY));
  // The picture gets the same shifted factors as the hit test, so a factor of 100 leaves it
  // unshifted.
  fPicture.SetScrollFactor(fParallaxX, fParallaxY);
  fHasParticles = !GetLink(ObjectParticleContainer).IsInvalid();
  SetVisible(GetBool(ObjectNegateCondition) != TTCondition(GetLink(ObjectCondition)).Evaluate());
}

TGObject::~TGObject()
{
  // The member is cleared before the hide call, so nothing reached during that call still finds
  // the marker through it.
  TGAnimation* marker = fMarkerAnimation;
  fMarkerAnimation = nullptr;
  if (marker != nullptr)
    HideAnimation(marker, this);
}

void TGObject::SetParallax(int factorX, int factorY)
{
  // A factor of 100 on both axes means the object scrolls with the scene. Factors 50 and 100 give
  // parallax -50 and 0, and fHasParallax is true.
  fHasParallax = !(factorX == 100 && factorY == 100);
  // Damaged data may hold any int: subtract without overflowing.
  fParallaxX = static_cast<int32_t>(static_cast<int64_t>(factorX) - 100);
  fParallaxY = static_cast<int32_t>(static_cast<int64_t>(factorY) - 100);
}

bool TGObject::HitTestFor(const TPoint& point, const TTargetFilter& filter)
{
  if (!filter.objects)
    return false;
  TPoint moved = point;
  if (fHasParallax)
  {
    const TPoint scroll = ShownSceneScroll(GetShownScene());
    // With parallax -50 and a scroll of 200, the point is moved 100 to the left before the outline
    // test.
    moved.x += ParallaxShift(fParallaxX, scroll.x, 100);
    moved.y += ParallaxShift(fParallaxY, scroll.y, 100);
  }
  return HitTest(moved);
}

bool TGObject::AllowsWalkTo() const
{
  return GetBool(ObjectAllowsWalkTo);
}

void TGObject::AlignCharacter(TGCharacter* character)
{
  const int direction = GetInt(ObjectCharacterDirection);
  // A direction of -1 leaves the character facing as it was.
  if (character != nullptr && direction != -1)
    character->SetInt(CharacterDirection, direction, eSetAlways);
}

void TGObject::SetVisible(bool show)
{
  // Showing or hiding again is a no-op, so the particles reload only on a real change to shown.
  if (fVisible == show)
    return;
  if (fHasParticles && show)
  {
    fParticleSystem.Load(GetLink(ObjectParticleContainer), wxString());
    int width = 0;
    int height = 0;
    // With no game control the particle view size stays 0 by 0.
    if (TGameControl* control = GetGameControl())
      control->GetGameSize(width, height);
    fParticleSystem.SetViewSize(width, height);
  }
  TMObject::SetVisible(show);
  // This runs after the base call, on hiding as well as showing, for whatever animation is current
  // at that point.
  if (fCurrentAnimation != nullptr && fHasParallax)
    fCurrentAnimation->SetFrameAdjustment(fParallaxX, fParallaxY);
}

void TGObject::Paint()
{
  const TGScene* scene = GetShownScene();
  fDrawColour = BrightnessColour(scene != nullptr ? scene->GetBrightness() : 1.0f);
  TManagedObject::Paint();
  if (fVisible && fHasParticles)
  {
    fParticleSystem.UpdateByTimer(fParticleTimer);
    const TPoint scroll = ShownSceneScroll(scene);
    // The particle offset follows the scene's scroll with y negated.
    fParticleSystem.SetOffset(static_cast<float>(scroll.x), static_cast<float>(-scroll.y));
    fParticleSystem.Draw();
  }
  // The marker is drawn last, over the object and its particles.
  DrawMarker();
}

void TGObject::ShowMarker(bool show)
{
  if (show)
  {
    const TBrindlemarObject marker = GetLink(ObjectMarkerAnimation);
    // While a marker is already running, no second one is started.
    if (!marker.IsInvalid() && fMarkerAnimation == nullptr)
      fMarkerAnimation = ShowAnimation(marker, this, false, 100);
    return;
  }
  TGAnimation* marker = fMarkerAnimation;
  fMarkerAnimation = nullptr;
  if (marker != nullptr)
    HideAnimation(marker, this);
}

void TGObject::OnAnimationRemoved(TGAnimation* animation)
{
  // Removing the marker only forgets the pointer; the base never sees that animation.
  if (animation != nullptr && animation == fMarkerAnimation)
  {
    fMarkerAnimation = nullptr;
    return;
  }
  TMObject::OnAnimationRemoved(animation);
}

void TGObject::DrawMarker()
{
  if (!fVisible || fMarkerAnimation == nullptr || !fMarkerAnimation->HasValidFrame())
    return;
  const TGScene* scene = GetShownScene();
  TPoint position = GetPoint(ObjectPoint666);
  if (fHasParallax)
  {
    const TPoint scroll = ShownSceneScroll(scene);
    // The negative divisor reverses the sign of the hit-test shift. Parallax -50 with scroll 200
    // moves the marker 100 to the right.
    position.x += ParallaxShift(fParallaxX, scroll.x, -100);
    position.y += ParallaxShift(fParallaxY, scroll.y, -100);
  }
  fMarkerAnimation->SetPositionAndScale(position, -1);
  // Without a scene the marker is drawn with alpha 0.
  const float alpha = scene != nullptr ? scene->GetMarkerFadeValue() : 0.0f;
  fMarkerAnimation->Draw(alpha, static_cast<int>(fDrawColour), -1);
}
