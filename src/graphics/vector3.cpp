// The particle engine's float vector.
#include "graphics/vector3.h"

#include "graphics/matrix3.h"

#include <cmath>

void TVector3::Transform(const TMatrix3& m)
{
  // The nine floats are read in row order, so e[0], e[1] and e[2] form the first row.
  const float* e = m.m;
  // New components go to temporaries first because each one needs all three old components.
  float nx = e[0] * x + e[1] * y + e[2] * z;
  float ny = e[3] * x + e[4] * y + e[5] * z;
  float nz = e[6] * x + e[7] * y + e[8] * z;
  x = nx;
  y = ny;
  z = nz;
}

void TVector3::RotateX(float a)
{
  float c = std::cos(a), s = std::sin(a);
  float ny = y * c + z * s;
  float nz = z * c - y * s;
  y = ny;
  z = nz;
}

void TVector3::RotateZ(float a)
{
  float c = std::cos(a), s = std::sin(a);
  float nx = x * c - y * s;
  float ny = x * s + y * c;
  x = nx;
  y = ny;
}

TVector3& TVector3::Scale(float f)
{
  x *= f;
  y *= f;
  z *= f;
  // Returns the vector so calls can be chained.
  return *this;
}
