// Loading a particle effect from its ParticleContainers row, and the 25 ms
// stepping cadence of its owners.
#include "scene/g_particle_system.h"

#include "data/stopwatch.h"
#include "particle_test_game.h"
#include "platform/fake_clock.h"
#include "scene/g_particle_emitter.h"

#include <gtest/gtest.h>

namespace
{

class ParticleSystemLoad : public ::testing::Test
{
protected:
  TParticleTestGame fGame{800, 600};
};

} // namespace

TEST_F(ParticleSystemLoad, OneEmitterPerParticlesRowInIndexOrderEachWithItsPicture)
{
  TBrindlemarObject container = fGame.AddContainer(1);
  container.SetFloat(ParticleContainerCameraZ, -6.0f, eSetIfChanged);
  container.SetFloat(ParticleContainerViewSlope, 0.5f, eSetIfChanged);
  TBrindlemarObject first = fGame.AddParticles(container, "first");
  TBrindlemarObject second = fGame.AddParticles(container, "second");
  first.SetInt(ParticleCapacity, 3, eSetIfChanged);
  second.SetInt(ParticleCapacity, 5, eSetIfChanged);
  // The list is stored first, second; the indices put second before first.
  first.SetIndex(second.GetIndex() + 1);

  TGParticleSystem system;
  for (int load = 0; load < 2; ++load)
  {
    SCOPED_TRACE(testing::Message() << "load " << load);
    ASSERT_TRUE(system.Load(container, wxString()));
    EXPECT_FLOAT_EQ(system.GetCameraZ(), -6.0f);
    EXPECT_FLOAT_EQ(system.GetViewSlope(), 0.5f);
    ASSERT_EQ(system.GetEmitterCount(), 2);
    EXPECT_EQ(system.GetEmitter(0)->GetCapacity(), 5);
    EXPECT_EQ(system.GetEmitter(1)->GetCapacity(), 3);
    for (int i = 0; i < 2; ++i)
    {
      EXPECT_NE(dynamic_cast<TGParticleEmitter*>(system.GetEmitter(i)), nullptr);
      EXPECT_NE(system.GetPicture(i), nullptr);
      // Configured and warmed up afresh: full pools of 41 steps at rate 1.
      EXPECT_EQ(system.GetEmitter(i)->GetCount(), system.GetEmitter(i)->GetCapacity());
    }
    system.Update();
  }

  // The owner's view size gives the units the emitters already had.
  const float before = system.GetEmitter(0)->fUnitsPerPixel;
  system.SetViewSize(800, 600);
  EXPECT_FLOAT_EQ(before, 6.0f / 600.0f);
  EXPECT_FLOAT_EQ(system.GetEmitter(0)->fUnitsPerPixel, before);
}

TEST_F(ParticleSystemLoad, AnInvalidRowLeavesTheSystemEmpty)
{
  TBrindlemarObject container = fGame.AddContainer();
  fGame.AddParticles(container);
  TBrindlemarObject notAContainer = fGame.AddParticles(container, "not a container");
  for (const TBrindlemarObject& row : {TBrindlemarObject(), notAContainer})
  {
    TGParticleSystem system;
    ASSERT_TRUE(system.Load(container, wxString()));
    ASSERT_EQ(system.GetEmitterCount(), 2);
    EXPECT_FALSE(system.Load(row, wxString()));
    EXPECT_EQ(system.GetEmitterCount(), 0);
  }
}

TEST_F(ParticleSystemLoad, AContainerWithoutParticlesGivesASystemWithoutEmitters)
{
  TBrindlemarObject container = fGame.AddContainer(2);
  TGParticleSystem system;
  EXPECT_TRUE(system.Load(container, wxString()));
  EXPECT_EQ(system.GetEmitterCount(), 0);
  system.SetViewSize(800, 600);
  system.Update();
  EXPECT_FALSE(system.Draw()); // no renderer here, and nothing to draw
}

TEST(ParticleSystemTimer, StepsOncePer25MsAndCarriesTheRemainder)
{
  struct TCase
  {
    int elapsed;
    int steps;
    int carried; // the timer's elapsed time right after
  };
  const TCase cases[] = {
      {0, 0, 0}, {24, 0, 24}, {25, 1, 0}, {50, 1, 25}, {60, 2, 10}, {51, 2, 1}, {1000, 39, 25},
  };
  TFakeClock clock;
  TParticleTestGame game;
  TBrindlemarObject container = game.AddContainer();
  TBrindlemarObject row = game.AddParticles(container);
  TParticleTestGame::MakeCounter(row);
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.elapsed << " ms");
    TGParticleSystem system;
    ASSERT_TRUE(system.Load(container, wxString()));
    TStopwatch timer;
    clock.Advance(c.elapsed);
    EXPECT_EQ(system.UpdateByTimer(timer), c.steps);
    EXPECT_EQ(timer.Elapsed(), c.carried);
    // The counter particle moved once per step after the load's one step.
    EXPECT_NEAR(system.GetEmitter(0)->GetVertices()[TParticleEmitter::VERTEX_Y], float(c.steps), 0.01f);
  }
}
