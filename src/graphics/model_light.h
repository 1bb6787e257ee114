// The one light of the 3D model renderer: a direction (the position, used as
// a direction towards the light) with an ambient and a diffuse colour.
#pragma once

#include <glm/glm.hpp>

class TModelLight
{
public:
  // Colours as the outfit stores them: red in bits 16 to 23, green in bits 8
  // to 15, blue in bits 0 to 7. The position's y is turned (SetPosition).
  TModelLight(float x, float y, float z, int ambientColor, int diffuseColor);

  // Position := (x, -y, z).
  void SetPosition(float x, float y, float z);
  void SetAmbientColor(int color) { fAmbient = ColorToVector(color); }
  void SetDiffuseColor(int color) { fDiffuse = ColorToVector(color); }

  const glm::vec3& GetPosition() const { return fPosition; }
  const glm::vec4& GetAmbientColor() const { return fAmbient; }
  const glm::vec4& GetDiffuseColor() const { return fDiffuse; }

  // Red from bits 16 to 23, green from 8 to 15, blue from 0 to 7, each / 255;
  // alpha 1.
  static glm::vec4 ColorToVector(int color);

private:
  glm::vec3 fPosition{0.0f};
  glm::vec4 fAmbient{0.0f};
  glm::vec4 fDiffuse{0.0f};
};
