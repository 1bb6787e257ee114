// The orbit camera of the 3D model renderer.
#include "graphics/model_camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

// Aspect ratio 1, near plane 0.01 and far plane 100, built once; height and pitch never change the
// projection.
TModelCamera::TModelCamera(float height, float pitch)
  : fProjection(glm::perspective(glm::radians(45.0f), 1.0f, 0.01f, 100.0f))
  , fHeight(height)
  , fPitch(pitch)
{
}

void TModelCamera::SetHeight(float height)
{
  if (height != fHeight)
    fHeightChanged = true;
  fHeight = height;
}

void TModelCamera::SetPitch(float pitch)
{
  if (pitch != fPitch)
    fPitchChanged = true;
  fPitch = pitch;
}

void TModelCamera::UpdateEye()
{
  float pitch = fPitch;
  if (pitch >= 90.0f)
    pitch = 89.0f;
  else if (pitch <= -90.0f)
    pitch = -89.0f;
  const float p = glm::radians(pitch);
  // Example: pitch 30 gives sin 0.5 and cos about 0.866, so the eye sits at (0, height - 1, 1.73).
  fEye = glm::vec3(0.0f, fHeight - 2.0f * std::sin(p), 2.0f * std::cos(p));
}

bool TModelCamera::TakeChanged()
{
  // Both flags start out true, so the first call reports a change.
  bool changed = fHeightChanged || fPitchChanged;
  fHeightChanged = false;
  fPitchChanged = false;
  return changed;
}

glm::mat4 TModelCamera::GetView() const
{
  return glm::lookAt(fEye, glm::vec3(0.0f, fHeight, 0.0f), fUp);
}
