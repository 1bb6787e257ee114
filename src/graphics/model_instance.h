// One use of a cached 3D model by one animation: which of the model's
// animations it plays, at which rate and for how long, and the calls that
// set the facing, render, anchor and hit-test the shared model for it. All
// instances of a model share its render picture; each animation renders
// right before it draws.
#pragma once

#include "data/geometry.h"

#include <wx/string.h>

class TModel;
class TPictureIO;

class TModelInstance
{
public:
  // The model fills in the rest (TModel::CreateInstance).
  explicit TModelInstance(TModel* model);

  // Playback rate in ticks per second.
  void SetFramesPerSecond(double ticksPerSecond) { fTicksPerSecond = ticksPerSecond; }
  double GetFramesPerSecond() const { return fTicksPerSecond; }
  // The model's facing and settings for this frame. Nothing without model.
  void SetDirection(int angle);
  // Renders the model at the time with the instance's rate. Nothing without
  // model.
  void Render(int timeMs);
  // Makes the instance's animation the model's current one. Nothing without
  // model.
  void ApplyAnimation();
  // Whether the instance's animation is the model's current one; false
  // without model.
  bool IsAnimationApplied() const;
  // The animation's duration in milliseconds at the instance's rate (15
  // ticks per second when the rate is 0), rounded.
  int GetTimeMs() const;
  // Where the model's origin lands in the render picture; (0, 0) without
  // model.
  TPoint GetAnchorPoint() const;
  // The rectangle narrowed to the model; as given without model.
  TRect GetHitRect(int x, int y, int width, int height) const;

  const wxString& GetModelName() const { return fModelName; }
  TPictureIO* GetRenderPicture() const { return fRenderPicture; }
  int GetRenderTexture() const { return fRenderTexture; }
  int GetAnimationIndex() const { return fAnimationIndex; }
  const wxString& GetAnimationName() const { return fAnimationName; }
  double GetDuration() const { return fDuration; }
  TModel* GetModel() const { return fModel; }

private:
  friend class TModel;

  TPictureIO* fRenderPicture = nullptr;
  int fRenderTexture = -1;
  int fAnimationIndex = 0;
  // In ticks.
  double fDuration = 0.0;
  double fTicksPerSecond = 15.0;
  wxString fAnimationName;
  wxString fModelName;
  TModel* fModel;
};
