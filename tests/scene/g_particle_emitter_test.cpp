// Configuring an emitter from its Particles row: the field-to-setting map
// with its conversions, the fall-backs, the source box, the warm-up steps
// and where the particles of the first steps start.
#include "scene/g_particle_emitter.h"

#include "particle_test_game.h"
#include "platform/log.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace
{

constexpr float DEG = 3.1415927f / 180.0f;

// Builds count evenly spaced values starting at start. For example, Ramp(100, 2.0f, 0.01f) gives
// 2.00 up to 2.99, which are the first and last values the size curve checks expect.
std::vector<float> Ramp(int count, float start, float step)
{
  std::vector<float> values;
  for (int i = 0; i < count; ++i)
    values.push_back(start + step * float(i));
  return values;
}

// Compares each component within 1e-5 and labels any failure with what, so a failing check names
// the vector that is off.
void ExpectVector(const TVector3& v, float x, float y, float z, const char* what)
{
  EXPECT_NEAR(v.x, x, 1e-5f) << what;
  EXPECT_NEAR(v.y, y, 1e-5f) << what;
  EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

// The y of the counter particle after its emitter was loaded: the number of
// steps minus one.
float CounterY(const TGParticleEmitter& emitter)
{
  // Reads the y float of the first particle in the vertex array, so it only has meaning when the
  // emitter holds a single particle.
  return emitter.GetVertices()[TParticleEmitter::VERTEX_Y];
}

// The members are initialised in declaration order, so the game exists before the container is
// added to it, and the container exists before the Particles row that is linked to it.
class ParticleEmitterLoad : public ::testing::Test
{
protected:
  TParticleTestGame fGame;
  TBrindlemarObject fContainer = fGame.AddContainer();
  TBrindlemarObject fRow = fGame.AddParticles(fContainer);
};

} // namespace

// Gives every field a value other than its default, loads the row once, and checks each engine
// setting. Degree fields (the spreads and force angles) come out in radians, the integer source
// position becomes floats with z 0, and vertex layout 3 gives 10 floats per particle.
TEST_F(ParticleEmitterLoad, EveryFieldReachesItsEngineSetting)
{
  TBrindlemarObject& r = fRow;
  r.SetInt(ParticleBlendMode, 1, eSetIfChanged);
  r.SetInt(ParticleFrameColumns, 4, eSetIfChanged);
  r.SetInt(ParticleFrameRows, 2, eSetIfChanged);
  r.SetInt(ParticleVertexLayout, 3, eSetIfChanged);
  r.SetInt(ParticleSourceKind, 1, eSetIfChanged);
  r.SetInt(ParticleSourceX, 120, eSetIfChanged);
  r.SetInt(ParticleSourceY, 80, eSetIfChanged);
  r.SetInt(ParticleSpread1, 30, eSetIfChanged);
  r.SetInt(ParticleSpread2, 45, eSetIfChanged);
  r.SetInt(ParticleCapacity, 7, eSetIfChanged);
  r.SetFloat(ParticleEmissionRate, 0.5f, eSetIfChanged);
  r.SetFloat(ParticleSizeMin, 0.1f, eSetIfChanged);
  r.SetFloat(ParticleSizeMax, 0.2f, eSetIfChanged);
  r.SetFloat(ParticleSpeedMin, 0.3f, eSetIfChanged);
  r.SetFloat(ParticleSpeedMax, 0.4f, eSetIfChanged);
  r.SetInt(ParticleLifeMin, 11, eSetIfChanged);
  r.SetInt(ParticleLifeMax, 22, eSetIfChanged);
  r.SetInt(ParticleColorA, 0x102030, eSetIfChanged);
  r.SetInt(ParticleColorB, 0x405060, eSetIfChanged);
  r.SetInt(ParticleColorCurveCount, 3, eSetIfChanged);
  // Each of the four curve slots gets its own colour (0x010101, 0x020202, ...) and a weight ramp
  // offset by 0.1 per slot, so values swapped between slots would fail the checks.
  const int curveColorFields[4] = {ParticleCurveColor1, ParticleCurveColor2, ParticleCurveColor3,
                                   ParticleCurveColor4};
  const int weightFields[4] = {ParticleCurveWeights1, ParticleCurveWeights2, ParticleCurveWeights3,
                               ParticleCurveWeights4};
  for (int k = 0; k < 4; ++k)
  {
    r.SetInt(curveColorFields[k], 0x010101 * (k + 1), eSetIfChanged);
    r.SetFloatList(weightFields[k], Ramp(100, 0.1f * float(k), 0.001f), eSetIfChanged);
  }
  r.SetInt(ParticleForceKind, 2, eSetIfChanged);
  r.SetFloat(ParticleForceStrength, 3.0f, eSetIfChanged);
  r.SetInt(ParticleForceAngleX, 10, eSetIfChanged);
  r.SetInt(ParticleForceAngleZ, 20, eSetIfChanged);
  r.SetFloat(ParticleForceCenterX, 1.5f, eSetIfChanged);
  r.SetFloat(ParticleForceCenterY, -2.5f, eSetIfChanged);
  r.SetFloat(ParticleForceCenterZ, 0.25f, eSetIfChanged);
  r.SetFloat(ParticleDamping, 0.9f, eSetIfChanged);
  r.SetFloatList(ParticleSizeCurve, Ramp(100, 2.0f, 0.01f), eSetIfChanged);
  r.SetInt(ParticleLastFrame, 5, eSetIfChanged);
  r.SetFloatList(ParticleFrameCurve, Ramp(100, 0.0f, 0.01f), eSetIfChanged);

  TGParticleEmitter e;
  ASSERT_TRUE(e.LoadFromData(r));

  EXPECT_EQ(e.fBlendMode, 1);
  EXPECT_EQ(e.fColumns, 4);
  EXPECT_EQ(e.fRows, 2);
  EXPECT_EQ(e.GetLayout(), 3);
  EXPECT_EQ(e.GetFloatsPerParticle(), 10);
  EXPECT_EQ(e.GetSourceKind(), TParticleEmitter::SOURCE_POINT);
  ExpectVector(e.GetPointSource(), 120.0f, 80.0f, 0.0f, "point source");
  EXPECT_FLOAT_EQ(e.GetSpread1(), 30.0f * DEG);
  EXPECT_FLOAT_EQ(e.GetSpread2(), 45.0f * DEG);
  EXPECT_EQ(e.GetCapacity(), 7);
  EXPECT_FLOAT_EQ(e.fEmissionRate, 0.5f);
  EXPECT_FLOAT_EQ(e.fSizeMinimum, 0.1f);
  EXPECT_FLOAT_EQ(e.fSizeMaximum, 0.2f);
  EXPECT_FLOAT_EQ(e.fSpeedMinimum, 0.3f);
  EXPECT_FLOAT_EQ(e.fSpeedMaximum, 0.4f);
  EXPECT_EQ(e.fLifeMinimum, 11);
  EXPECT_EQ(e.fLifeMaximum, 22);
  EXPECT_EQ(e.fColorA, 0x102030u);
  EXPECT_EQ(e.fColorB, 0x405060u);
  EXPECT_EQ(e.fColorCurveCount, 3);
  for (int k = 0; k < 4; ++k)
  {
    EXPECT_EQ(e.fCurveColors[k], 0x010101u * uint32_t(k + 1));
    EXPECT_FLOAT_EQ(e.fCurveWeights[k][0], 0.1f * float(k));
    EXPECT_FLOAT_EQ(e.fCurveWeights[k][99], 0.1f * float(k) + 0.099f);
  }
  EXPECT_EQ(e.fForceKind, 2);
  EXPECT_FLOAT_EQ(e.fForceStrength, 3.0f);
  EXPECT_FLOAT_EQ(e.fForceAngleX, 10.0f * DEG);
  EXPECT_FLOAT_EQ(e.fForceAngleZ, 20.0f * DEG);
  ExpectVector(e.fForceCenter, 1.5f, -2.5f, 0.25f, "force centre");
  EXPECT_FLOAT_EQ(e.fDamping, 0.9f);
  EXPECT_FLOAT_EQ(e.fSizeCurve[0], 2.0f);
  EXPECT_FLOAT_EQ(e.fSizeCurve[99], 2.99f);
  EXPECT_EQ(e.fLastFrame, 5);
  EXPECT_FLOAT_EQ(e.fFrameCurve[0], 0.0f);
  EXPECT_FLOAT_EQ(e.fFrameCurve[99], 0.99f);
  // One step at rate 0.5 emits nothing and keeps the half.
  EXPECT_EQ(e.GetCount(), 0);
  EXPECT_FLOAT_EQ(e.GetEmissionRemainder(), 0.5f);
}

TEST_F(ParticleEmitterLoad, DirectionAndForceTurnAboutXThenAboutZ)
{
  // The direction is (0, 1, 0) and the force (0, -1, 0) times the strength,
  // each turned about x by the first angle, then about z by the second.
  struct TCase
  {
    int angleX, angleZ;
    TVector3 direction, force;
  };
  // Each force is minus the direction times the strength of 2. The (90, 90) case is the one that
  // tells the order apart: the x turn puts the direction on the z axis, and the z turn then leaves
  // it there.
  const TCase cases[] = {
      {0, 0, {0, 1, 0}, {0, -2, 0}},   {90, 0, {0, 0, -1}, {0, 0, 2}},
      {0, 90, {-1, 0, 0}, {2, 0, 0}},  {90, 90, {0, 0, -1}, {0, 0, 2}}, // about z first would give (-1, 0, 0)
      {180, 0, {0, -1, 0}, {0, 2, 0}},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "angles " << c.angleX << ", " << c.angleZ);
    // The fixture's row is reused across cases, so every case rewrites all four angle fields and
    // the strength before loading.
    fRow.SetInt(ParticleDirectionAngleX, c.angleX, eSetIfChanged);
    fRow.SetInt(ParticleDirectionAngleZ, c.angleZ, eSetIfChanged);
    fRow.SetInt(ParticleForceAngleX, c.angleX, eSetIfChanged);
    fRow.SetInt(ParticleForceAngleZ, c.angleZ, eSetIfChanged);
    fRow.SetFloat(ParticleForceStrength, 2.0f, eSetIfChanged);
    TGParticleEmitter e;
    ASSERT_TRUE(e.LoadFromData(fRow));
    ExpectVector(e.GetDirection(), c.direction.x, c.direction.y, c.direction.z, "direction");
    ExpectVector(e.fForceVector, c.force.x, c.force.y, c.force.z, "force");
  }
}

TEST_F(ParticleEmitterLoad, BoxSourceSpansItsExtentAroundThePosition)
{
  // Kind 2 is a box: x spans 100 ± 10/2 and y spans 50 ± 20/2, and depth 0 leaves z at exactly 0.
  fRow.SetInt(ParticleSourceKind, 2, eSetIfChanged);
  fRow.SetInt(ParticleSourceX, 100, eSetIfChanged);
  fRow.SetInt(ParticleSourceY, 50, eSetIfChanged);
  fRow.SetInt(ParticleBoxWidth, 10, eSetIfChanged);
  fRow.SetInt(ParticleBoxHeight, 20, eSetIfChanged);
  fRow.SetInt(ParticleBoxDepth, 0, eSetIfChanged);
  fRow.SetInt(ParticleCapacity, 200, eSetIfChanged);
  // A rate equal to the capacity fills the emitter on the first step, and zero speeds keep each
  // particle where it was emitted.
  fRow.SetFloat(ParticleEmissionRate, 200.0f, eSetIfChanged);
  fRow.SetFloat(ParticleSpeedMin, 0.0f, eSetIfChanged);
  fRow.SetFloat(ParticleSpeedMax, 0.0f, eSetIfChanged);

  TGParticleEmitter e;
  ASSERT_TRUE(e.LoadFromData(fRow));
  EXPECT_EQ(e.GetSourceKind(), TParticleEmitter::SOURCE_BOX);
  ExpectVector(e.GetBoxMinimum(), 95.0f, 40.0f, 0.0f, "box minimum");
  ExpectVector(e.GetBoxMaximum(), 105.0f, 60.0f, 0.0f, "box maximum");

  // The particles of the first step lie in the box, in world units of the
  // 480-pixel-high game (y up).
  const float u = 4.0f / 480.0f;
  ASSERT_EQ(e.GetCount(), 200);
  for (int i = 0; i < e.GetCount(); ++i)
  {
    const float* v = e.GetVertices() + i * e.GetFloatsPerParticle();
    EXPECT_GE(v[0], 95.0f * u - 1e-5f);
    EXPECT_LE(v[0], 105.0f * u + 1e-5f);
    EXPECT_GE(v[1], -60.0f * u - 1e-5f);
    EXPECT_LE(v[1], -40.0f * u + 1e-5f);
    EXPECT_EQ(v[2], 0.0f);
  }
}

TEST_F(ParticleEmitterLoad, ValuesTheEngineDoesNotKnowKeepItsDefaults)
{
  // A default-built engine emitter supplies the defaults that unknown values must fall back to.
  const TParticleEmitter engine;
  struct TCase
  {
    int field;
    int value;
  };
  // Each case puts one field out of its known range, once above and once below, or at 0 for the
  // source kind.
  const TCase cases[] = {
      {ParticleBlendMode, 3},  {ParticleBlendMode, -1}, {ParticleVertexLayout, 4}, {ParticleVertexLayout, -1},
      {ParticleSourceKind, 0}, {ParticleSourceKind, 3}, {ParticleForceKind, 3},    {ParticleForceKind, -1},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "field " << c.field << " = " << c.value);
    // A fresh row per case keeps the out-of-range value of one case from reaching the next.
    TBrindlemarObject row = fGame.AddParticles(fContainer, "unknown");
    // Values other than the engine's defaults, so that a kept default shows.
    row.SetInt(ParticleBlendMode, 1, eSetIfChanged);
    row.SetInt(ParticleVertexLayout, 2, eSetIfChanged);
    row.SetInt(ParticleSourceKind, 1, eSetIfChanged);
    row.SetInt(ParticleForceKind, 2, eSetIfChanged);
    row.SetInt(c.field, c.value, eSetIfChanged);

    TGParticleEmitter e;
    ASSERT_TRUE(e.LoadFromData(row));
    // Only the field under test may fall back; the other three must keep the non-default values
    // set just above.
    EXPECT_EQ(e.fBlendMode, c.field == ParticleBlendMode ? engine.fBlendMode : 1);
    EXPECT_EQ(e.GetLayout(), c.field == ParticleVertexLayout ? engine.GetLayout() : 2);
    EXPECT_EQ(e.GetSourceKind(), c.field == ParticleSourceKind ? engine.GetSourceKind() : 1);
    EXPECT_EQ(e.fForceKind, c.field == ParticleForceKind ? engine.fForceKind : 2);
    // A rejected source kind must also leave the point source at the engine default rather than a
    // position taken from the row.
    if (c.field == ParticleSourceKind)
    {
      EXPECT_EQ(e.GetPointSource(), engine.GetPointSource());
    }
  }
}

TEST_F(ParticleEmitterLoad, CurvesOfAnotherLengthThan100FallBack)
{
  // Colour curves fall back to 0 (no effect), size and frame curves to 1.
  for (int length : {0, 99, 101})
  {
    SCOPED_TRACE(testing::Message() << length << " values");
    // The lengths 0, 99 and 101 sit at and on either side of the only accepted length, 100.
    const std::vector<float> values(size_t(length), 0.5f);
    for (int field : {ParticleCurveWeights1, ParticleCurveWeights2, ParticleCurveWeights3,
                      ParticleCurveWeights4, ParticleSizeCurve, ParticleFrameCurve})
      fRow.SetFloatList(field, values, eSetIfChanged);
    TGParticleEmitter e;
    ASSERT_TRUE(e.LoadFromData(fRow));
    // The first, middle and last steps are checked in every curve.
    for (int step : {0, 50, 99})
    {
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(e.fCurveWeights[k][step], 0.0f);
      EXPECT_EQ(e.fSizeCurve[step], 1.0f);
      EXPECT_EQ(e.fFrameCurve[step], 1.0f);
    }
  }
}

TEST_F(ParticleEmitterLoad, WarmUpRunsFortyStepsASecondAfterTheFirstStep)
{
  // Gives the row one particle whose y counts the steps, as read by CounterY.
  TParticleTestGame::MakeCounter(fRow);
  struct TCase
  {
    int seconds;
    int steps;
  };
  // Steps are 1 plus 40 per second: 0 s gives 1 step, 2 s gives 1 + 80 = 81, and a negative time
  // runs no warm-up, giving 1 step.
  for (const TCase& c : {TCase{0, 1}, TCase{2, 81}, TCase{-3, 1}})
  {
    SCOPED_TRACE(testing::Message() << c.seconds << " s");
    fContainer.SetInt(ParticleContainerWarmUpTime, c.seconds, eSetIfChanged);
    TGParticleEmitter e;
    ASSERT_TRUE(e.LoadFromData(fRow));
    ASSERT_EQ(e.GetCount(), 1);
    EXPECT_NEAR(CounterY(e), float(c.steps - 1), 0.01f);
  }

  // A row without a container has no warm-up.
  TBrindlemarObject lone = fGame.AddParticles(TBrindlemarObject(), "lone");
  TParticleTestGame::MakeCounter(lone);
  TGParticleEmitter e;
  ASSERT_TRUE(e.LoadFromData(lone));
  EXPECT_NEAR(CounterY(e), 0.0f, 0.01f);
}

TEST_F(ParticleEmitterLoad, AWarmUpOfDamagedLengthIsCutToAnHour)
{
  TParticleTestGame::MakeCounter(fRow);
  fRow.SetName("sparks");
  // Both 3601 and INT_MAX are over the hour, so each is cut to 3600 s. That gives 1 + 3600 × 40
  // steps, and the counter reads 144000.
  for (int seconds : {3601, INT_MAX})
  {
    fContainer.SetInt(ParticleContainerWarmUpTime, seconds, eSetIfChanged);
    // The capture is made fresh before each load, so the check sees only the warning from that
    // load.
    TLogCapture log;
    TGParticleEmitter e;
    ASSERT_TRUE(e.LoadFromData(fRow));
    EXPECT_NEAR(CounterY(e), 3600.0f * 40.0f, 0.5f);
    // The warning quotes the seconds as set in the container, not the cut value, and names the
    // effect by the row's name.
    EXPECT_TRUE(log.Has("Particle warm-up of " + std::to_string(seconds) +
                            " seconds (effect: sparks) is cut to 3600 seconds.",
                        LOG_LEVEL_WARNING));
  }
}

TEST_F(ParticleEmitterLoad, ParticlesOfTheFirstStepsStartAtTheirSource)
{
  // Units per pixel come from the container's camera constants and the
  // game's height before the first step: camera z x (-2) x slope / height.
  struct TCase
  {
    float cameraZ, slope;
    int gameHeight;
    float unitsPerPixel;
  };
  // Worked through the formula: -3 × -2 × (2/3) / 600 = 4/600, and -6 × -2 × 0.5 / 300 = 6/300.
  const TCase cases[] = {{-3.0f, 2.0f / 3.0f, 600, 4.0f / 600.0f}, {-6.0f, 0.5f, 300, 6.0f / 300.0f}};
  for (const TCase& c : cases)
  {
    // A new game per case, because the units per pixel depend on the game's height.
    TParticleTestGame game(800, c.gameHeight);
    TBrindlemarObject container = game.AddContainer(1);
    container.SetFloat(ParticleContainerCameraZ, c.cameraZ, eSetIfChanged);
    container.SetFloat(ParticleContainerViewSlope, c.slope, eSetIfChanged);
    TBrindlemarObject row = game.AddParticles(container);
    row.SetInt(ParticleSourceKind, 1, eSetIfChanged);
    row.SetInt(ParticleSourceX, 100, eSetIfChanged);
    row.SetInt(ParticleSourceY, 50, eSetIfChanged);
    // Zero speeds and zero force keep every particle from the warm-up steps still at its source.
    row.SetFloat(ParticleSpeedMin, 0.0f, eSetIfChanged);
    row.SetFloat(ParticleSpeedMax, 0.0f, eSetIfChanged);
    row.SetFloat(ParticleForceStrength, 0.0f, eSetIfChanged);

    TGParticleEmitter e;
    ASSERT_TRUE(e.LoadFromData(row));
    EXPECT_FLOAT_EQ(e.fUnitsPerPixel, c.unitsPerPixel);
    // The 41 particles are one from the first step plus 40 from one second of warm-up.
    ASSERT_EQ(e.GetCount(), 41); // rate 1: one particle per step
    for (int i = 0; i < e.GetCount(); ++i)
    {
      const float* v = e.GetVertices() + i * e.GetFloatsPerParticle();
      EXPECT_FLOAT_EQ(v[0], 100.0f * c.unitsPerPixel);
      // Pixel y grows downward while world y grows upward, so the source's y is negated.
      EXPECT_FLOAT_EQ(v[1], -50.0f * c.unitsPerPixel);
    }
  }
}

TEST_F(ParticleEmitterLoad, AnInvalidRowChangesNothing)
{
  const TParticleEmitter engine;
  // Neither an empty object nor the container itself is a Particles row, so loading must fail.
  for (const TBrindlemarObject& row : {TBrindlemarObject(), fContainer})
  {
    TGParticleEmitter e;
    EXPECT_FALSE(e.LoadFromData(row));
    // A failed load leaves the emitter as constructed: no capacity, and the engine's default rate
    // and source kind.
    EXPECT_EQ(e.GetCapacity(), 0);
    EXPECT_EQ(e.fEmissionRate, engine.fEmissionRate);
    EXPECT_EQ(e.GetSourceKind(), engine.GetSourceKind());
  }
}
