// The orbit camera of the 3D model renderer: it circles the point
// (0, height, 0) at distance 2 at a pitch in degrees, looking at that point,
// with a 45-degree perspective. It remembers whether height or pitch changed
// so that the model recomputes its screen bounds only then.
#pragma once

#include <glm/glm.hpp>

class TModelCamera
{
public:
  // A new camera counts as changed.
  TModelCamera(float height, float pitch);

  // Store the value; a different value marks the camera as changed.
  void SetHeight(float height);
  void SetPitch(float pitch);
  float GetHeight() const { return fHeight; }
  float GetPitch() const { return fPitch; }

  // Eye from height and pitch; the pitch is kept within -89 .. 89 degrees
  // once it reaches 90 either way.
  void UpdateEye();
  // Whether height or pitch changed since the last call; clears both flags.
  bool TakeChanged();

  const glm::vec3& GetEye() const { return fEye; }
  const glm::mat4& GetProjection() const { return fProjection; }
  glm::mat4 GetView() const;

private:
  glm::vec3 fEye{0.0f, 0.0f, 0.0f};
  glm::vec3 fUp{0.0f, 1.0f, 0.0f};
  glm::mat4 fProjection;
  float fHeight;
  float fPitch;
  bool fHeightChanged = true;
  bool fPitchChanged = true;
};
