// The particle emitter: emission, life, curves, forces, sources and a recorded
// run with a fixed seed.
#include "graphics/particle_emitter.h"

#include "platform/fake_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// An emitter with one point source at the origin whose particles stand still
// (speed 0, no force), so each test sets only what it looks at.
struct TStillEmitter : TParticleEmitter
{
  explicit TStillEmitter(int capacity, int layout = 0, float rate = 1.0f)
  {
    Init(capacity, layout);
    SetPointSource({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f);
    fUnitsPerPixel = 1.0f;
    fSpeedMinimum = fSpeedMaximum = 0.0f;
    fForceKind = 3; // no force
    fEmissionRate = rate;
    fBlendMode = 1; // no depth sort
  }

  const float* Record(int i) const { return GetVertices() + i * GetFloatsPerParticle(); }
  uint32_t Color(int i) const { return GetWord(Record(i), VERTEX_COLOR); }
};

void ExpectMatrix(const TMatrix3& m, const float (&rows)[9])
{
  for (int i = 0; i < 9; ++i)
    EXPECT_NEAR(m.m[i], rows[i], 1e-6f) << "element " << i;
}

} // namespace

TEST(LerpColor, MixesChannelByChannel)
{
  struct TCase
  {
    uint32_t a, b;
    float x;
    uint32_t expected;
  } cases[] = {
      {0x0000FF, 0x00FF00, 1.0f, 0x0000FF},                                            // x = 1 gives a
      {0x0000FF, 0x00FF00, 0.0f, 0x00FF00},      {0x0000FF, 0xFF00FF, 0.5f, 0x7F00FF}, // trunc(127.5) = 127
      {0xFF102030, 0xAB000000, 0.25f, 0x04080C}, // bits 24 to 31 are dropped
      {0x000000, 0xFFFFFF, 7.0f, 0x000000},      // weights outside 0..1 stay in a byte
      {0x000000, 0xFFFFFF, -7.0f, 0xFFFFFF},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(LerpColor(c.a, c.b, c.x), c.expected) << std::hex << c.a << " " << c.b << " " << c.x;
}

TEST(TParticleEmitter, EmissionMatrixCarriesPlusZOntoTheDirection)
{
  TParticleEmitter e;
  e.SetDirection({0.0f, 1.0f, 0.0f});
  ExpectMatrix(e.GetEmissionMatrix(), {1, 0, 0, 0, 0, 1, 0, -1, 0});
  e.SetDirection({0.0f, 0.0f, 1.0f});
  ExpectMatrix(e.GetEmissionMatrix(), {1, 0, 0, 0, 1, 0, 0, 0, 1});
  // A zero direction has no rotation: it emits along +z.
  e.SetDirection({0.0f, 0.0f, 0.0f});
  ExpectMatrix(e.GetEmissionMatrix(), {1, 0, 0, 0, 1, 0, 0, 0, 1});

  const TVector3 directions[] = {{1, 0, 0}, {-1, 0, 0}, {0, -1, 0},          {0, 0, -1}, {0, 3, 0},
                                 {1, 1, 0}, {-2, 1, 3}, {0.3f, 0.8f, -0.5f}, {0, -1, -1}};
  for (const TVector3& d : directions)
  {
    e.SetDirection(d);
    TVector3 z{0.0f, 0.0f, 1.0f};
    z.Transform(e.GetEmissionMatrix());
    float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    EXPECT_NEAR(z.x, d.x / length, 1e-5f) << d.x << " " << d.y << " " << d.z;
    EXPECT_NEAR(z.y, d.y / length, 1e-5f) << d.x << " " << d.y << " " << d.z;
    EXPECT_NEAR(z.z, d.z / length, 1e-5f) << d.x << " " << d.y << " " << d.z;
  }
}

TEST(TParticleEmitter, FractionalRateAndFullPool)
{
  TStillEmitter half(100, 0, 0.5f);
  std::vector<int> counts;
  for (int i = 0; i < 5; ++i)
  {
    half.Update();
    counts.push_back(half.GetCount());
  }
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 2, 2}));
  EXPECT_FLOAT_EQ(half.GetEmissionRemainder(), 0.5f);

  // Three slots at 2.5 per update: the second update wants 3 and gets 1; the
  // two that did not fit are not carried over.
  TStillEmitter full(3, 0, 2.5f);
  full.Update();
  EXPECT_EQ(full.GetCount(), 2);
  EXPECT_FLOAT_EQ(full.GetEmissionRemainder(), 0.5f);
  full.Update();
  EXPECT_EQ(full.GetCount(), 3);
  EXPECT_FLOAT_EQ(full.GetEmissionRemainder(), 0.0f);
  full.fEmissionRate = 0.0f;
  full.Update();
  EXPECT_FLOAT_EQ(full.GetEmissionRemainder(), 0.0f);

  TStillEmitter none(0, 0, 5.0f);
  none.Update();
  EXPECT_EQ(none.GetCount(), 0);
  EXPECT_EQ(none.SortByDepth(), nullptr);
  TStillEmitter negative(-4, 0, 5.0f);
  negative.Update();
  EXPECT_EQ(negative.GetCapacity(), 0);
  EXPECT_EQ(negative.GetCount(), 0);
}

TEST(TParticleEmitter, LifeStepsAndRemoval)
{
  // Life 1: created by one update, gone in the next.
  TStillEmitter once(10);
  once.fLifeMinimum = once.fLifeMaximum = 1;
  once.Update();
  EXPECT_EQ(once.GetCount(), 1);
  once.fEmissionRate = 0.0f;
  once.Update();
  EXPECT_EQ(once.GetCount(), 0);

  // Life 3 with a size curve that shows the step: 0 at creation, then
  // (3 − remaining) × 99 / 3.
  TStillEmitter three(10);
  three.fLifeMinimum = three.fLifeMaximum = 3;
  three.fSizeMinimum = three.fSizeMaximum = 1.0f;
  for (int s = 0; s < PARTICLE_CURVE_STEPS; ++s)
    three.fSizeCurve[s] = float(s);
  std::vector<float> sizes;
  for (int i = 0; i < 3; ++i)
  {
    three.Update();
    three.fEmissionRate = 0.0f;
    sizes.push_back(three.Record(0)[TParticleEmitter::VERTEX_SIZE]);
  }
  EXPECT_EQ(sizes, (std::vector<float>{0.0f, 33.0f, 66.0f}));
  three.Update();
  EXPECT_EQ(three.GetCount(), 0);

  // A dead particle's slot is taken by the last live one, which is processed
  // in the same update: A (life 3) and B (life 2) die in update 4, where C
  // (life 5) moves into A's slot and still ages once.
  TStillEmitter mixed(10, 0, 1.0f);
  for (int life : {3, 2, 5})
  {
    mixed.fLifeMinimum = mixed.fLifeMaximum = life;
    mixed.Update();
  }
  ASSERT_EQ(mixed.GetCount(), 3);
  mixed.fEmissionRate = 0.0f;
  mixed.Update();
  ASSERT_EQ(mixed.GetCount(), 1);
  EXPECT_EQ(mixed.GetMotion(0).total, 5);
  EXPECT_EQ(mixed.GetMotion(0).remaining, 4);
}

TEST(TParticleEmitter, LifeFromDataIsAtLeastOneUpdate)
{
  for (int life : {0, -5})
  {
    TStillEmitter e(4);
    e.fLifeMinimum = e.fLifeMaximum = life;
    e.Update();
    ASSERT_EQ(e.GetCount(), 1) << life;
    EXPECT_EQ(e.GetMotion(0).total, 1);
    e.fEmissionRate = 0.0f;
    e.Update();
    EXPECT_EQ(e.GetCount(), 0) << life;
  }
}

TEST(TParticleEmitter, ColorCurves)
{
  TStillEmitter e(4);
  e.fColorA = e.fColorB = 0x102030;
  e.fLifeMinimum = e.fLifeMaximum = 3;
  e.fColorCurveCount = 2;
  e.fCurveColors[0] = 0x0000FF;
  e.fCurveColors[1] = 0x00FF00;
  // Curve 0 fully at step 33, curve 1 half at step 66; both 0 at step 0.
  e.fCurveWeights[0][33] = 1.0f;
  e.fCurveWeights[1][66] = 0.5f;
  std::vector<uint32_t> colors;
  for (int i = 0; i < 3; ++i)
  {
    e.Update();
    e.fEmissionRate = 0.0f;
    colors.push_back(e.Color(0));
  }
  // Red 0x30 / 2 = 0x18, green (0x20 + 0xFF) / 2 = 0x8F, blue 0x10 / 2 = 0x08.
  EXPECT_EQ(colors, (std::vector<uint32_t>{0x102030, 0x0000FF, 0x088F18}));

  // Curve counts from data are held to 0..4.
  for (int count : {-3, 0, 4, 9})
  {
    TStillEmitter c(4);
    c.fColorA = c.fColorB = 0x000000;
    c.fColorCurveCount = count;
    for (int j = 0; j < PARTICLE_COLOR_CURVES; ++j)
    {
      c.fCurveColors[j] = 0x010101u << j;
      c.fCurveWeights[j][0] = 1.0f;
    }
    c.Update();
    EXPECT_EQ(c.Color(0), count <= 0 ? 0x000000u : 0x080808u) << count;
  }
}

TEST(TParticleEmitter, Forces)
{
  // Particle at (1, 2, 0) standing still, damping k = 0.5.
  struct TCase
  {
    int kind;
    TVector3 center;
    float strength;
    TVector3 expected; // velocity after one force step
  } cases[] = {
      {0, {}, 0.0f, {1.0f, -2.0f, 0.5f}}, // (1 − k)·F
      // Kind 1: F / distance, no lower bound: 0.05 away gives 20·F.
      {1, {0.95f, 2.0f, 0.0f}, 0.0f, {20.0f, -40.0f, 10.0f}},
      // Kind 2: s·D / max(distance, 0.1)²; 0.05 away counts as 0.1 away.
      {2, {0.95f, 2.0f, 0.0f}, 3.0f, {0.5f * 3.0f * 0.05f / 0.01f, 0.0f, 0.0f}},
      {2, {1.0f, 2.5f, 0.0f}, 3.0f, {0.0f, 0.5f * 3.0f * -0.5f / 0.25f, 0.0f}},
      {7, {}, 0.0f, {0.0f, 0.0f, 0.0f}}, // unknown kinds leave the velocity
  };
  for (const TCase& c : cases)
  {
    TStillEmitter e(2);
    e.SetPointSource({1.0f, -2.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f);
    e.Update();
    e.fEmissionRate = 0.0f;
    e.fForceKind = c.kind;
    e.fDamping = 0.5f;
    e.fForceVector = {2.0f, -4.0f, 1.0f};
    e.fForceCenter = c.center;
    e.fForceStrength = c.strength;
    e.Update();
    const TVector3& v = e.GetMotion(0).velocity;
    EXPECT_NEAR(v.x, c.expected.x, 1e-3f) << "kind " << c.kind;
    EXPECT_NEAR(v.y, c.expected.y, 1e-3f) << "kind " << c.kind;
    EXPECT_NEAR(v.z, c.expected.z, 1e-3f) << "kind " << c.kind;
  }
}

TEST(TParticleEmitter, BoxCornersInEitherOrder)
{
  const TVector3 a{300.0f, 50.0f, 20.0f}, b{100.0f, 150.0f, -20.0f};
  std::vector<std::vector<float>> runs;
  for (bool swapped : {false, true})
  {
    TFakeClock clock(777);
    TParticleEmitter e;
    e.Init(200, 0);
    e.SetBoxSource(swapped ? b : a, swapped ? a : b, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f);
    e.fUnitsPerPixel = 0.5f;
    e.fEmissionRate = 200.0f;
    e.fBlendMode = 1;
    EXPECT_EQ(e.GetBoxMinimum(), (TVector3{100.0f, 50.0f, -20.0f}));
    EXPECT_EQ(e.GetBoxMaximum(), (TVector3{300.0f, 150.0f, 20.0f}));
    EXPECT_EQ(e.GetBoxExtent(), (TVector3{200.0f, 100.0f, 40.0f}));
    e.Update();
    ASSERT_EQ(e.GetCount(), 200);
    std::vector<float> positions;
    for (int i = 0; i < e.GetCount(); ++i)
    {
      // Positions are taken before the first move: emitted this update.
      const float* p = e.GetVertices() + i * e.GetFloatsPerParticle();
      EXPECT_GE(p[0], 50.0f);
      EXPECT_LT(p[0], 150.0f);
      EXPECT_LE(p[1], -25.0f);
      EXPECT_GT(p[1], -75.0f);
      EXPECT_GE(p[2], -10.0f);
      EXPECT_LT(p[2], 10.0f);
      positions.insert(positions.end(), p, p + 3);
    }
    runs.push_back(positions);
  }
  EXPECT_EQ(runs[0], runs[1]);
}

TEST(TParticleEmitter, SheetFramesFromDataAreBounded)
{
  TFakeClock clock(31337);
  // Layout 1 with zero columns and rows: one frame, column 0, row 0.
  TStillEmitter one(50, 1, 50.0f);
  one.fColumns = 0;
  one.fRows = -2;
  one.Update();
  for (int i = 0; i < one.GetCount(); ++i)
  {
    EXPECT_EQ(one.Record(i)[TParticleEmitter::VERTEX_FRAME_COLUMN], 0.0f);
    EXPECT_EQ(one.Record(i)[TParticleEmitter::VERTEX_FRAME_ROW], 0.0f);
  }

  // Layout 1, a 3 × 2 sheet limited to frame 4 (also when the limit is out
  // of range, all six frames).
  for (int lastFrame : {4, -1, 99, -7})
  {
    TStillEmitter e(400, 1, 400.0f);
    e.fColumns = 3;
    e.fRows = 2;
    e.fLastFrame = lastFrame;
    e.Update();
    int highest = lastFrame == 4 ? 4 : 5;
    std::vector<int> seen(6, 0);
    for (int i = 0; i < e.GetCount(); ++i)
    {
      int column = int(e.Record(i)[TParticleEmitter::VERTEX_FRAME_COLUMN]);
      int row = int(e.Record(i)[TParticleEmitter::VERTEX_FRAME_ROW]);
      ASSERT_TRUE(column >= 0 && column < 3 && row >= 0 && row < 2);
      seen[size_t(row * 3 + column)]++;
    }
    for (int f = 0; f < 6; ++f)
      EXPECT_EQ(seen[size_t(f)] > 0, f <= highest) << "last " << lastFrame << " frame " << f;
  }

  // Layout 3 follows the frame curve and cross-fades; positions outside 0..1
  // are held to the sheet.
  struct TCase
  {
    float position;
    uint32_t blend;
    float column, row, nextColumn, nextRow;
  } cases[] = {
      {0.0f, 0x00000000u, 0, 0, 1, 0},  {0.5f, 0x7F7F7F7Fu, 2, 0, 0, 1}, // t = 2.5 of frames 0..5
      {1.0f, 0x00000000u, 2, 1, 2, 1},                                   // the last frame has no next one
      {-3.0f, 0x00000000u, 0, 0, 1, 0}, {1e30f, 0x00000000u, 2, 1, 2, 1},
  };
  for (const TCase& c : cases)
  {
    TStillEmitter e(1, 3);
    e.fColumns = 3;
    e.fRows = 2;
    e.fFrameCurve[0] = c.position;
    e.Update();
    const float* r = e.Record(0);
    EXPECT_EQ(TParticleEmitter::GetWord(r, TParticleEmitter::VERTEX_BLEND), c.blend) << c.position;
    EXPECT_EQ(r[TParticleEmitter::VERTEX_CURRENT_COLUMN], c.column) << c.position;
    EXPECT_EQ(r[TParticleEmitter::VERTEX_CURRENT_ROW], c.row) << c.position;
    EXPECT_EQ(r[TParticleEmitter::VERTEX_NEXT_COLUMN], c.nextColumn) << c.position;
    EXPECT_EQ(r[TParticleEmitter::VERTEX_NEXT_ROW], c.nextRow) << c.position;
  }
}

TEST(TParticleEmitter, StreaksKeepThePreviousPosition)
{
  TStillEmitter e(1, 2);
  e.fSpeedMinimum = e.fSpeedMaximum = 0.25f; // along +z
  e.Update();
  const float* r = e.Record(0);
  EXPECT_EQ(r[TParticleEmitter::VERTEX_PREVIOUS_Z], r[TParticleEmitter::VERTEX_Z]);
  e.Update();
  EXPECT_FLOAT_EQ(r[TParticleEmitter::VERTEX_PREVIOUS_Z], 0.0f);
  EXPECT_FLOAT_EQ(r[TParticleEmitter::VERTEX_Z], 0.25f);
}

TEST(TParticleEmitter, InitReseedsFromTheClockAndDiscardsParticles)
{
  auto run = [](int64_t ms)
  {
    TFakeClock clock(ms);
    TParticleEmitter e;
    e.Init(8, 0);
    e.SetPointSource({}, {0.0f, 0.0f, 1.0f}, 1.0f, 1.0f);
    e.fEmissionRate = 8.0f;
    e.fBlendMode = 1;
    e.Update();
    return std::vector<float>(e.GetVertices(), e.GetVertices() + 8 * 5);
  };
  EXPECT_EQ(run(5000), run(5000));
  EXPECT_NE(run(5000), run(5001));

  TStillEmitter e(8);
  e.Update();
  e.Update();
  e.Init(8, 2);
  EXPECT_EQ(e.GetCount(), 0);
  EXPECT_EQ(e.GetFloatsPerParticle(), 8);
  EXPECT_FLOAT_EQ(e.GetEmissionRemainder(), 0.0f);
  e.Init(8, 9); // an unknown layout draws nothing
  EXPECT_EQ(e.GetLayout(), 0);
  EXPECT_EQ(e.GetFloatsPerParticle(), 5);
}

// A box emitter of layout 3 with a fixed seed: the first three updates, as
// computed by an independent reference of the emission and update rules.
TEST(TParticleEmitter, GoldenBoxRun)
{
  struct TRecord
  {
    float x, y, z, size;
    uint32_t color, blend;
    int column, row, nextColumn, nextRow, remaining;
  };
  const std::vector<std::vector<TRecord>> expected = {
      {
          {1.65460205f, -0.537404418f, 0.0208251961f, 0.0532066338f, 0x008876u, 0x00000000u, 0, 0, 1, 0, 3},
          {1.92523193f, -0.88192749f, 0.0595092773f, 0.0683540329f, 0x0017E7u, 0x00000000u, 0, 0, 1, 0, 2},
      },
      {
          {1.66321719f, -0.520443261f, 0.0125593711f, 0.088323012f, 0x555A4Eu, 0x55555555u, 2, 0, 3, 0, 2},
          {1.92466569f, -0.874791861f, 0.0489420928f, 0.135340989f, 0x7E0B74u, 0x76767676u, 3, 0, 0, 1, 1},
          {1.98177087f, -0.877543151f, -0.0688191727f, 0.0578071587f, 0x00E31Bu, 0x00000000u, 0, 0, 1, 0, 2},
          {1.39729822f, -0.476216644f, -0.082604982f, 0.0875556916f, 0x00BF3Fu, 0x00000000u, 0, 0, 1, 0, 1},
          {1.71396899f, -0.811482787f, -0.0591389984f, 0.0829696655f, 0x00E717u, 0x00000000u, 0, 0, 1, 0, 1},
      },
      {
          {1.67097092f, -0.50617826f, 0.00512012886f, 0.123439386f, 0xAA2D27u, 0xAAAAAAAAu, 0, 1, 1, 1, 1},
          {1.98045349f, -0.866868675f, -0.0757047608f, 0.114458174f, 0x7E720Du, 0x76767676u, 3, 0, 0, 1, 1},
          {0.760620117f, -0.474538177f, 0.0921793655f, 0.0710067749f, 0x001CE2u, 0x00000000u, 0, 0, 1, 0, 1},
          {1.70648193f, -0.768280029f, 0.00532633485f, 0.0966308564f, 0x0048B6u, 0x00000000u, 0, 0, 1, 0, 2},
      },
  };
  const float remainders[] = {0.5f, 0.0f, 0.5f};

  TFakeClock clock(4242);
  TParticleEmitter e;
  e.Init(6, 3);
  e.SetBoxSource({300.0f, 50.0f, 20.0f}, {100.0f, 150.0f, -20.0f}, {0.3f, 0.8f, -0.5f}, 0.5f, 1.0f);
  e.fUnitsPerPixel = 4.0f / 600.0f;
  e.fEmissionRate = 2.5f;
  e.fSpeedMinimum = 0.01f;
  e.fSpeedMaximum = 0.03f;
  e.fSizeMinimum = 0.05f;
  e.fSizeMaximum = 0.1f;
  e.fLifeMinimum = 1;
  e.fLifeMaximum = 4;
  e.fColorA = 0x0000FF;
  e.fColorB = 0x00FF00;
  e.fColorCurveCount = 1;
  e.fCurveColors[0] = 0xFF0000;
  for (int s = 0; s < PARTICLE_CURVE_STEPS; ++s)
  {
    e.fCurveWeights[0][s] = float(s / 99.0);
    e.fSizeCurve[s] = float(1.0 + s / 50.0);
    e.fFrameCurve[s] = float(s / 99.0);
  }
  e.fColumns = 4;
  e.fRows = 2;
  e.fDamping = 0.9f;
  e.fForceVector = {0.0f, -0.01f, 0.0f};
  e.fBlendMode = 1;

  for (size_t update = 0; update < expected.size(); ++update)
  {
    e.Update();
    SCOPED_TRACE("update " + std::to_string(update + 1));
    EXPECT_FLOAT_EQ(e.GetEmissionRemainder(), remainders[update]);
    ASSERT_EQ(size_t(e.GetCount()), expected[update].size());
    for (int i = 0; i < e.GetCount(); ++i)
    {
      const TRecord& x = expected[update][size_t(i)];
      const float* r = e.GetVertices() + i * e.GetFloatsPerParticle();
      EXPECT_NEAR(r[0], x.x, 1e-5f) << i;
      EXPECT_NEAR(r[1], x.y, 1e-5f) << i;
      EXPECT_NEAR(r[2], x.z, 1e-5f) << i;
      EXPECT_NEAR(r[3], x.size, 1e-6f) << i;
      EXPECT_EQ(TParticleEmitter::GetWord(r, TParticleEmitter::VERTEX_COLOR), x.color) << i;
      EXPECT_EQ(TParticleEmitter::GetWord(r, TParticleEmitter::VERTEX_BLEND), x.blend) << i;
      EXPECT_EQ(r[TParticleEmitter::VERTEX_CURRENT_COLUMN], float(x.column)) << i;
      EXPECT_EQ(r[TParticleEmitter::VERTEX_CURRENT_ROW], float(x.row)) << i;
      EXPECT_EQ(r[TParticleEmitter::VERTEX_NEXT_COLUMN], float(x.nextColumn)) << i;
      EXPECT_EQ(r[TParticleEmitter::VERTEX_NEXT_ROW], float(x.nextRow)) << i;
      EXPECT_EQ(e.GetMotion(i).remaining, x.remaining) << i;
    }
  }
}

TEST(TParticleEmitter, AlphaBlendedParticlesKeepADepthOrder)
{
  TFakeClock clock(2024);
  // Short lives change the count every update; a full pool of long lives
  // keeps it, so that only the update's own sort keeps the order.
  for (int layout : {0, 3})
  {
    TParticleEmitter e;
    e.Init(layout == 0 ? 300 : 60, layout);
    e.SetBoxSource({0.0f, 0.0f, -50.0f}, {100.0f, 100.0f, 50.0f}, {0.0f, 1.0f, -1.0f}, 1.0f, 2.0f);
    e.fUnitsPerPixel = 0.01f;
    e.fEmissionRate = layout == 0 ? 40.0f : 60.0f;
    e.fLifeMinimum = layout == 0 ? 1 : 10000;
    e.fLifeMaximum = layout == 0 ? 12 : 10000;
    e.fSpeedMinimum = 0.0f;
    e.fSpeedMaximum = 0.05f;
    const int stride = e.GetFloatsPerParticle();
    for (int update = 0; update < 12; ++update)
    {
      e.Update();
      const int* ranks = e.SortByDepth();
      ASSERT_NE(ranks, nullptr);
      std::vector<bool> seen(size_t(e.GetCount()), false);
      for (int i = 0; i < e.GetCount(); ++i)
      {
        ASSERT_EQ(ranks[i] % stride, 0);
        int index = ranks[i] / stride;
        ASSERT_TRUE(index >= 0 && index < e.GetCount());
        EXPECT_FALSE(seen[size_t(index)]);
        seen[size_t(index)] = true;
        if (i > 0)
        {
          EXPECT_LE(e.GetVertices()[ranks[i - 1] + 2], e.GetVertices()[ranks[i] + 2]);
        }
      }
    }
  }
}
