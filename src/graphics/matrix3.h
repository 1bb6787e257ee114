// The 3 × 3 float matrix of the particle engine (the emission rotation).
// Row-major: element (r, c) is m[3r + c]; it acts on column vectors.
#pragma once

class TMatrix3
{
public:
  float m[9] = {};

  float At(int r, int c) const { return m[3 * r + c]; }

  // Rotation about the x axis by a radians: rows (1, 0, 0), (0, cos a, sin a),
  // (0, −sin a, cos a).
  void SetRotationX(float a);
  // Rotation about the y axis by a radians: rows (cos a, 0, −sin a), (0, 1, 0),
  // (sin a, 0, cos a).
  void SetRotationY(float a);
  // out := this·b; out may be this or b. Returns out.
  TMatrix3& Multiply(TMatrix3& out, const TMatrix3& b) const;
};
