// The particle system: emitter list, stepping and the view scale.
#include "graphics/particle_system.h"

#include "graphics/picture_io.h"

#include <gtest/gtest.h>

TEST(TParticleSystem, SetViewSizeScalesTheEmittersInTheList)
{
  TParticleSystem system;
  EXPECT_FLOAT_EQ(system.GetCameraZ(), -3.0f);
  EXPECT_FLOAT_EQ(system.GetViewSlope(), 2.0f / 3.0f);
  system.AddEmitter(std::make_unique<TParticleEmitter>());
  system.AddEmitter(std::make_unique<TParticleEmitter>());
  system.SetViewSize(800, 600);
  for (int i = 0; i < system.GetEmitterCount(); ++i)
    EXPECT_FLOAT_EQ(system.GetEmitter(i)->fUnitsPerPixel, 4.0f / 600.0f);
  float width = 0.0f, height = 0.0f;
  system.GetViewSize(width, height);
  EXPECT_EQ(width, 800.0f);
  EXPECT_EQ(height, 600.0f);

  // An emitter appended later keeps 0 until the next call.
  system.AddEmitter(std::make_unique<TParticleEmitter>());
  EXPECT_EQ(system.GetEmitter(2)->fUnitsPerPixel, 0.0f);
  EXPECT_EQ(system.GetPicture(2), nullptr);
  system.SetViewSize(1024, 768);
  EXPECT_FLOAT_EQ(system.GetEmitter(2)->fUnitsPerPixel, 4.0f / 768.0f);

  // A height of 0 from the game data gives no scale instead of infinity.
  system.SetViewSize(640, 0);
  EXPECT_EQ(system.GetEmitter(0)->fUnitsPerPixel, 0.0f);
}

TEST(TParticleSystem, UpdatesEveryEmitterAndClears)
{
  TParticleSystem system;
  for (float rate : {1.0f, 3.0f})
  {
    auto emitter = std::make_unique<TParticleEmitter>();
    emitter->Init(10, 0);
    emitter->SetPointSource({10.0f, 20.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.2f, 0.2f);
    emitter->fEmissionRate = rate;
    system.AddEmitter(std::move(emitter));
  }
  system.SetViewSize(640, 480);
  system.Update();
  system.Update();
  EXPECT_EQ(system.GetEmitter(0)->GetCount(), 2);
  EXPECT_EQ(system.GetEmitter(1)->GetCount(), 6);
  // Emitted at the point in world units: (10, −20, 0) × 4 / 480, then moved.
  EXPECT_NEAR(system.GetEmitter(0)->GetVertices()[0], 10.0f * 4.0f / 480.0f, 0.2f);

  system.AddEmitter(nullptr);
  system.AddEmitter(nullptr, std::make_unique<TPictureIO>());
  EXPECT_EQ(system.GetEmitterCount(), 2);
  system.Update();

  // Each emitter keeps its picture; Clear deletes both.
  auto picture = std::make_unique<TPictureIO>();
  TPictureIO* raw = picture.get();
  system.AddEmitter(std::make_unique<TParticleEmitter>(), std::move(picture));
  EXPECT_EQ(system.GetPicture(2), raw);
  EXPECT_EQ(system.GetPicture(0), nullptr);

  system.SetOffset(5.0f, -7.0f);
  EXPECT_EQ(system.GetOffsetX(), 5.0f);
  EXPECT_EQ(system.GetOffsetY(), -7.0f);
  system.Clear();
  EXPECT_EQ(system.GetEmitterCount(), 0);
  system.Update();
}
