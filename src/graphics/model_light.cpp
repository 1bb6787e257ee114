// The light of the 3D model renderer.
#include "graphics/model_light.h"

TModelLight::TModelLight(float x, float y, float z, int ambientColor, int diffuseColor)
  : fAmbient(ColorToVector(ambientColor))
  , fDiffuse(ColorToVector(diffuseColor))
{
  SetPosition(x, y, z);
}

void TModelLight::SetPosition(float x, float y, float z)
{
  // The y axis is flipped, so y = 2 is stored as -2.
  fPosition = glm::vec3(x, -y, z);
}

glm::vec4 TModelLight::ColorToVector(int color)
{
  // Example: 0xFF8000 gives (1, 128 / 255 ≈ 0.502, 0, 1).
  return glm::vec4(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                   float(color & 0xFF) / 255.0f, 1.0f);
}
