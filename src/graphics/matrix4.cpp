// The renderer's 4 × 4 matrix for the particle projection.
#include "graphics/matrix4.h"

void TMatrix4::SetIdentity()
{
  // Indices 0, 5, 10 and 15 satisfy i % 5 == 0: they are the diagonal, (r, r) = m[5r].
  for (int i = 0; i < 16; ++i)
    m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

TMatrix4& TMatrix4::Multiply(TMatrix4& out, const TMatrix4& b) const
{
  // result holds all sixteen sums until the copy, which is what lets out alias this or b.
  float result[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
    {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k)
        sum += m[4 * r + k] * b.m[4 * k + c];
      result[4 * r + c] = sum;
    }
  for (int i = 0; i < 16; ++i)
    out.m[i] = result[i];
  return out;
}

TMatrix4& TMatrix4::Scale(float f)
{
  for (float& e : m)
    e *= f;
  return *this;
}

void TMatrix4::SetPerspective(float nearPlane, float farPlane, float halfExtent)
{
  for (float& e : m)
    e = 0.0f;
  // Example: near 1, far 101 and halfExtent 2 give (0,0) = (1,1) = 0.5, (2,2) = 101/100 = 1.01 and
  // (3,2) = -1.01.
  At(0, 0) = nearPlane / halfExtent;
  At(1, 1) = nearPlane / halfExtent;
  At(2, 2) = farPlane / (farPlane - nearPlane);
  At(2, 3) = 1.0f;
  At(3, 2) = -nearPlane * farPlane / (farPlane - nearPlane);
}

void TMatrix4::Transpose(const TMatrix4& source, TMatrix4& destination)
{
  // The temporary makes an in-place transpose work, as SetProjection uses it.
  float result[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      result[4 * r + c] = source.m[4 * c + r];
  for (int i = 0; i < 16; ++i)
    destination.m[i] = result[i];
}
