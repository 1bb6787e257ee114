// An object of the shown scene: its outline, the place a character walks to
// and the direction it then faces, its draw order, parallax scrolling, a
// particle effect and a marker animation. The scene builds one per object
// row (as a THObject, which also follows changes of the row).
#pragma once

#include "data/stopwatch.h"
#include "scene/g_particle_system.h"
#include "scene/m_object.h"

class TGObject : public TMObject
{
public:
  // Outline (field 341), character position (339), draw order (329),
  // parallax (538, 539), particles (467); then shown when its condition
  // (169) differs from its negate flag (359).
  explicit TGObject(const TBrindlemarObject& row);
  // Gives the marker animation up.
  ~TGObject() override;

  // False when the filter excludes objects; with parallax the point is
  // moved by the parallax share of the scene's scroll position first.
  bool HitTestFor(const TPoint& point, const TTargetFilter& filter) override;
  // Field 384.
  bool AllowsWalkTo() const override;
  // Turns the character to field 222 (not for -1).
  void AlignCharacter(TGCharacter* character) override;
  // Showing loads the particle effect; the animation gets the parallax.
  void SetVisible(bool show) override;
  // Tinted by the scene's brightness; then particles (every 25 ms one
  // step, the remainder carried) and the marker.
  void Paint() override;
  // Starts or gives up the marker animation (field 665).
  void ShowMarker(bool show) override;
  void OnAnimationRemoved(TGAnimation* animation) override;

  // The marker animation at field 666, moved against the parallax, with the
  // scene's marker fade value.
  void DrawMarker();

  bool HasParallax() const { return fHasParallax; }
  int GetParallaxX() const { return fParallaxX; }
  int GetParallaxY() const { return fParallaxY; }
  bool HasParticles() const { return fHasParticles; }
  TGParticleSystem& GetParticleSystem() { return fParticleSystem; }
  TStopwatch& GetParticleTimer() { return fParticleTimer; }
  TGAnimation* GetMarkerAnimation() const { return fMarkerAnimation; }

protected:
  // The parallax from the two scroll-factor percents (100: none).
  void SetParallax(int factorX, int factorY);

  bool fHasParallax = false;
  int32_t fParallaxX = 0;
  int32_t fParallaxY = 0;
  TGParticleSystem fParticleSystem;
  bool fHasParticles = false;
  TStopwatch fParticleTimer;
  TGAnimation* fMarkerAnimation = nullptr;
};
