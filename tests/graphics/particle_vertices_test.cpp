// The particle projection and the vertex blocks that the renderer draws.
#include "graphics/particle_vertices.h"

#include "graphics/particle_emitter.h"
#include "graphics/particle_system.h"
#include "platform/fake_clock.h"

#include <gtest/gtest.h>

namespace
{

// Column vector through a row-major matrix.
void Apply(const TMatrix4& m, const float (&in)[4], float (&out)[4])
{
  // Each output row r is the dot product of matrix row r, read through At(r, c), with the input
  // vector.
  for (int r = 0; r < 4; ++r)
    out[r] = m.At(r, 0) * in[0] + m.At(r, 1) * in[1] + m.At(r, 2) * in[2] + m.At(r, 3) * in[3];
}

} // namespace

TEST(ParticleProjection, MatricesAndPixelMapping)
{
  const float W = 800.0f, H = 600.0f;
  TMatrix4 projection, modelView;
  BuildParticleProjection(W, H, projection, modelView);
  // For 800×600 the x scale is 1.5·600/800 = 1.125 and the y scale is 1.5; all 16 entries are
  // compared with a tolerance of 1e-6.
  const float expected[16] = {1.5f * H / W,      0, 0, 0, 0, 1.5f, 0, 0, 0, 0, 1000.0f / 999.0f, 1, 0, 0,
                              -1000.0f / 999.0f, 0};
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(modelView.m[i], expected[i], 1e-6f) << i;
  // Indices 0, 5, 10 and 15 are the ones with i % 5 == 0, so the projection must be the identity
  // except that entry 14 is 3.
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(projection.m[i], i == 14 ? 3.0f : (i % 5 == 0 ? 1.0f : 0.0f)) << i;

  // A particle emitted at pixel (px, py, 0) of a system viewed at the game's
  // size lands on that pixel: the renderer translates the model-view by
  // (−(vw/2 + ox)·u, −(oy − vh/2)·u, 0).
  TFakeClock clock(1);
  TParticleSystem system;
  auto emitter = std::make_unique<TParticleEmitter>();
  emitter->Init(1, 1);
  system.AddEmitter(std::move(emitter));
  system.SetViewSize(int(W), int(H));
  TParticleEmitter& e = *system.GetEmitter(0);
  // The units per pixel are read back from the emitter after the system's view size has been set.
  const float u = e.fUnitsPerPixel;
  // Two corners, the centre and one arbitrary pixel.
  for (auto [px, py] : {std::pair{0.0f, 0.0f}, {400.0f, 300.0f}, {123.0f, 456.0f}, {799.0f, 1.0f}})
  {
    // Each pass starts from a freshly initialised emitter, so the first vertex record belongs to
    // the particle emitted in this pass.
    e.Init(1, 1);
    e.SetPointSource({px, py, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f);
    // With zero speed the particle stays at its source, and a rate of 1 lets one Update emit it.
    e.fSpeedMinimum = e.fSpeedMaximum = 0.0f;
    e.fEmissionRate = 1.0f;
    e.Update();
    const float* p = e.GetVertices();
    // The renderer's translation is applied by hand, with w = 1 for a point.
    float world[4] = {p[0] - (W * 0.5f + system.GetOffsetX()) * u,
                      p[1] - (system.GetOffsetY() - H * 0.5f) * u, p[2], 1.0f};
    float eye[4], clip[4];
    Apply(modelView, world, eye);
    Apply(projection, eye, clip);
    // Clip coordinates are divided by w and mapped to pixels, with y flipped. For example, a
    // normalised x of 0 gives pixel 400.
    float screenX = (clip[0] / clip[3] + 1.0f) * 0.5f * W;
    float screenY = (1.0f - clip[1] / clip[3]) * 0.5f * H;
    EXPECT_NEAR(screenX, px, 1e-3f);
    EXPECT_NEAR(screenY, py, 1e-3f);
  }
}

TEST(ParticleVertices, QuadsAndLinesFollowTheVertexRecords)
{
  TFakeClock clock(99);
  TParticleEmitter e;
  e.Init(3, 1);
  e.SetPointSource({30.0f, 60.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.0f, 0.0f);
  e.fUnitsPerPixel = 0.01f;
  e.fEmissionRate = 3.0f;
  e.fBlendMode = 1; // array order
  // Colour bytes come out low byte first: 0x11, 0x22, 0x33, with alpha 255.
  e.fColorA = e.fColorB = 0x332211;
  e.fColumns = 4;
  e.fRows = 2;
  e.fFrameAspect = 2.0f;
  e.Update();
  std::vector<TParticleQuadVertex> quads;
  // Three particles with four corners each give 12 vertices.
  ASSERT_EQ(BuildParticleQuads(e, quads), 12);
  ASSERT_EQ(quads.size(), 12u);
  for (int k = 0; k < 3; ++k)
  {
    const float* r = e.GetVertices() + k * e.GetFloatsPerParticle();
    // Frame aspect 2 makes the half-height s/2. With a 4×2 atlas, column cl spans u from cl/4 to
    // (cl+1)/4; for example, column 1 spans 0.25 to 0.5.
    float s = r[3], h = s / 2.0f, cl = r[5], rw = r[6];
    const float corners[4][4] = {{r[0] - s, r[1] + h, cl / 4, rw / 2},
                                 {r[0] + s, r[1] + h, (cl + 1) / 4, rw / 2},
                                 {r[0] + s, r[1] - h, (cl + 1) / 4, (rw + 1) / 2},
                                 {r[0] - s, r[1] - h, cl / 4, (rw + 1) / 2}};
    for (int c = 0; c < 4; ++c)
    {
      const TParticleQuadVertex& v = quads[size_t(k * 4 + c)];
      EXPECT_EQ(v.color[0], 0x11);
      EXPECT_EQ(v.color[1], 0x22);
      EXPECT_EQ(v.color[2], 0x33);
      EXPECT_EQ(v.color[3], 255);
      EXPECT_FLOAT_EQ(v.x, corners[c][0]);
      EXPECT_FLOAT_EQ(v.y, corners[c][1]);
      EXPECT_FLOAT_EQ(v.z, r[2]);
      EXPECT_FLOAT_EQ(v.u, corners[c][2]);
      EXPECT_FLOAT_EQ(v.v, corners[c][3]);
    }
  }

  std::vector<TParticleLineVertex> lines;
  EXPECT_EQ(BuildParticleLines(e, lines), 0); // not a streak emitter
  // This emitter yields lines and no quads, as the checks below show.
  e.Init(2, 2);
  e.fEmissionRate = 2.0f;
  e.fSpeedMinimum = e.fSpeedMaximum = 0.5f; // along +y
  e.Update();
  // The second Update moves the two particles without emitting new ones. Each line then runs from
  // r[1] to r[6], 0.5 apart.
  e.fEmissionRate = 0.0f;
  e.Update();
  ASSERT_EQ(BuildParticleLines(e, lines), 4);
  for (int k = 0; k < 2; ++k)
  {
    const float* r = e.GetVertices() + k * e.GetFloatsPerParticle();
    EXPECT_EQ(lines[size_t(2 * k)].y, r[1]);
    EXPECT_EQ(lines[size_t(2 * k + 1)].y, r[6]);
    EXPECT_FLOAT_EQ(lines[size_t(2 * k)].y - lines[size_t(2 * k + 1)].y, 0.5f);
    EXPECT_EQ(lines[size_t(2 * k)].color[3], 255);
  }
  EXPECT_EQ(BuildParticleQuads(e, quads), 0);
}

TEST(ParticleVertices, AlphaBlendedQuadsComeFarthestFirst)
{
  TFakeClock clock(5);
  TParticleEmitter e;
  e.Init(50, 1);
  // A z range of −100 to 100 spreads the particles in depth.
  e.SetBoxSource({0.0f, 0.0f, -100.0f}, {10.0f, 10.0f, 100.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f);
  e.fUnitsPerPixel = 0.01f;
  e.fEmissionRate = 50.0f;
  e.Update();
  std::vector<TParticleQuadVertex> quads;
  ASSERT_EQ(BuildParticleQuads(e, quads), 200);
  // The first corners of consecutive quads must have non-increasing z.
  for (size_t k = 4; k < quads.size(); k += 4)
    EXPECT_GE(quads[k - 4].z, quads[k].z);
  // The strict check rules out every quad sharing one depth.
  EXPECT_GT(quads.front().z, quads.back().z);
}
