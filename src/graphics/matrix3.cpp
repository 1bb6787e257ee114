// The particle engine's 3 × 3 matrix.
#include "graphics/matrix3.h"

#include <cmath>

void TMatrix3::SetRotationX(float a)
{
  float c = std::cos(a), s = std::sin(a);
  float rows[9] = {1.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, -s, c};
  for (int i = 0; i < 9; ++i)
    m[i] = rows[i];
}

void TMatrix3::SetRotationY(float a)
{
  float c = std::cos(a), s = std::sin(a);
  float rows[9] = {c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c};
  for (int i = 0; i < 9; ++i)
    m[i] = rows[i];
}

TMatrix3& TMatrix3::Multiply(TMatrix3& out, const TMatrix3& b) const
{
  // Products go to result and are copied out only at the end, so writes to out never disturb the
  // reads of this or b.
  float result[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      result[3 * r + c] = m[3 * r] * b.m[c] + m[3 * r + 1] * b.m[3 + c] + m[3 * r + 2] * b.m[6 + c];
  for (int i = 0; i < 9; ++i)
    out.m[i] = result[i];
  return out;
}
