// The 4 × 4 float matrix with which the renderer builds its particle
// projection. Row-major: element (r, c) is m[4r + c]; Transpose turns it into
// the column order that OpenGL loads.
#pragma once

class TMatrix4
{
public:
  float m[16] = {};

  float At(int r, int c) const { return m[4 * r + c]; }
  float& At(int r, int c) { return m[4 * r + c]; }

  void SetIdentity();
  // out := this·b; out may be this or b. Returns out.
  TMatrix4& Multiply(TMatrix4& out, const TMatrix4& b) const;
  // Multiplies all sixteen elements by f.
  TMatrix4& Scale(float f);
  // A left-handed perspective for row vectors whose view at the near plane
  // spans ±halfExtent in x and y: (0,0) = (1,1) = near / halfExtent,
  // (2,2) = far / (far − near), (2,3) = 1, (3,2) = −near·far / (far − near),
  // every other element 0.
  void SetPerspective(float nearPlane, float farPlane, float halfExtent);

  // destination (r, c) := source (c, r). destination may be source.
  static void Transpose(const TMatrix4& source, TMatrix4& destination);
};
