// The three-component float vector of the particle engine: positions,
// velocities, directions and forces in world units.
#pragma once

class TMatrix3;

struct TVector3
{
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // v := m·v, the vector taken as a column.
  void Transform(const TMatrix3& m);
  // Rotates about the x axis by a radians: y' = y·cos a + z·sin a,
  // z' = z·cos a − y·sin a.
  void RotateX(float a);
  // Rotates about the z axis by a radians: x' = x·cos a − y·sin a,
  // y' = x·sin a + y·cos a.
  void RotateZ(float a);
  // Multiplies all three components by f.
  TVector3& Scale(float f);

  bool operator==(const TVector3&) const = default;
};
