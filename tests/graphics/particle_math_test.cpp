// The particle engine's vector and matrices.
#include "graphics/matrix3.h"
#include "graphics/matrix4.h"
#include "graphics/vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// At a quarter turn, the rotated components are exact up to float rounding, which fits the 1e-6
// tolerance.
constexpr float HALF_PI = std::numbers::pi_v<float> / 2.0f;

void ExpectVector(const TVector3& v, float x, float y, float z)
{
  EXPECT_NEAR(v.x, x, 1e-6f);
  EXPECT_NEAR(v.y, y, 1e-6f);
  EXPECT_NEAR(v.z, z, 1e-6f);
}
} // namespace

TEST(TVector3, RotatesScalesAndTransforms)
{
  TVector3 v{1.0f, 2.0f, 3.0f};
  v.RotateX(HALF_PI); // y' = z, z' = −y
  ExpectVector(v, 1.0f, 3.0f, -2.0f);
  v.RotateZ(HALF_PI); // x' = −y, y' = x
  ExpectVector(v, -3.0f, 1.0f, -2.0f);
  // Scale returns the vector itself, so calls can be chained.
  EXPECT_EQ(&v.Scale(2.0f), &v);
  ExpectVector(v, -6.0f, 2.0f, -4.0f);

  TMatrix3 m;
  for (int i = 0; i < 9; ++i)
    m.m[i] = float(i + 1); // rows (1 2 3), (4 5 6), (7 8 9)
  TVector3 w{1.0f, 0.0f, -1.0f};
  // Each row of m is multiplied by w: (1 − 3, 4 − 6, 7 − 9) = (−2, −2, −2).
  w.Transform(m);
  ExpectVector(w, -2.0f, -2.0f, -2.0f);
}

TEST(TMatrix3, RotationsAndProducts)
{
  TMatrix3 x, y;
  x.SetRotationX(HALF_PI);
  y.SetRotationY(HALF_PI);
  // Expected values listed row by row, in the same order as m.
  const float rowsX[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  const float rowsY[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
  for (int i = 0; i < 9; ++i)
  {
    EXPECT_NEAR(x.m[i], rowsX[i], 1e-6f) << i;
    EXPECT_NEAR(y.m[i], rowsY[i], 1e-6f) << i;
  }

  // (X·Y)·v equals X·(Y·v), also when the product is written over an operand.
  TVector3 v{0.5f, -2.0f, 3.0f}, expected = v;
  expected.Transform(y);
  expected.Transform(x);
  TMatrix3 product;
  EXPECT_EQ(&x.Multiply(product, y), &product);
  v.Transform(product);
  ExpectVector(v, expected.x, expected.y, expected.z);
  // The product is written into the left operand itself and must still equal product.
  x.Multiply(x, y);
  for (int i = 0; i < 9; ++i)
    EXPECT_FLOAT_EQ(x.m[i], product.m[i]);
}

TEST(TMatrix4, PerspectiveProductScaleAndTranspose)
{
  TMatrix4 p;
  // With 1, 1000 and a slope of 2/3, the diagonal is 1/slope = 1.5, [2][2] is 1000/(1000 − 1),
  // [3][2] is −1 · 1000/999, and [2][3] is 1.
  p.SetPerspective(1.0f, 1000.0f, 2.0f / 3.0f);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
    {
      float expected = 0.0f;
      if ((r == 0 && c == 0) || (r == 1 && c == 1))
        expected = 1.5f;
      else if (r == 2 && c == 2)
        expected = 1000.0f / 999.0f;
      else if (r == 2 && c == 3)
        expected = 1.0f;
      else if (r == 3 && c == 2)
        expected = -1000.0f / 999.0f;
      EXPECT_FLOAT_EQ(p.At(r, c), expected) << r << "," << c;
    }

  TMatrix4 a, b, out;
  for (int i = 0; i < 16; ++i)
  {
    a.m[i] = float(i);
    b.m[i] = float(16 - i);
  }
  a.Multiply(out, b);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
    {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k)
        sum += a.At(r, k) * b.At(k, c);
      EXPECT_FLOAT_EQ(out.At(r, c), sum);
    }
  TMatrix4 identity;
  identity.SetIdentity();
  identity.Multiply(identity, a); // written over an operand
  for (int i = 0; i < 16; ++i)
    EXPECT_FLOAT_EQ(identity.m[i], a.m[i]);

  EXPECT_EQ(&a.Scale(0.5f), &a);
  // At(3, 1) reads m[3 · 4 + 1] = 13, which Scale halves to 6.5.
  EXPECT_FLOAT_EQ(a.At(3, 1), 6.5f);
  TMatrix4 t;
  TMatrix4::Transpose(a, t);
  EXPECT_FLOAT_EQ(t.At(1, 3), 6.5f);
  // Transposing with the same matrix as source and target restores a.
  TMatrix4::Transpose(t, t);
  for (int i = 0; i < 16; ++i)
    EXPECT_FLOAT_EQ(t.m[i], a.m[i]);
}
