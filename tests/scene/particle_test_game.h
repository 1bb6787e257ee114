// Particle effects as game data for the tests of the scene's particle
// systems: a new game with ParticleContainers rows and their Particles rows,
// and a "counter" emitter whose one particle moves one world unit along +y
// per step, so that its y tells how many steps the emitter made.
#pragma once

#include "data/field_ids.h"
#include "data/table_ids.h"
#include "support/data/view_game.h"

#include <string>

class TParticleTestGame
{
public:
  explicit TParticleTestGame(int gameWidth = 640, int gameHeight = 480)
  {
    fViews.GameObject().SetPoint(GameSize, {gameWidth, gameHeight}, eSetIfChanged);
  }

  TBrindlemarGame& Game() { return fViews.Game(); }

  // A ParticleContainers row of the game with the warm-up time in seconds.
  TBrindlemarObject AddContainer(int warmUpSeconds = 0, const std::string& name = "effect")
  {
    TBrindlemarObject container =
        fViews.Create(eParticleContainers, name, fViews.GameObject(), GameParticleContainers);
    container.SetInt(ParticleContainerWarmUpTime, warmUpSeconds, eSetIfChanged);
    return container;
  }

  // A Particles row of the container, with the table's defaults; without a
  // container the row has no parent.
  TBrindlemarObject AddParticles(const TBrindlemarObject& container, const std::string& name = "emitter")
  {
    return container.IsInvalid() ? fViews.Create(eParticles, name)
                                 : fViews.Create(eParticles, name, container, ParticleContainerParticles);
  }

  // The row set to emit one particle at the first step from the pixel
  // (0, 0), straight up (+y in world units) at one unit per step, living
  // for ever, unchanged by any force.
  static void MakeCounter(TBrindlemarObject& row)
  {
    row.SetInt(ParticleSourceKind, 1, eSetIfChanged);
    row.SetInt(ParticleSourceX, 0, eSetIfChanged);
    row.SetInt(ParticleSourceY, 0, eSetIfChanged);
    row.SetInt(ParticleDirectionAngleX, 0, eSetIfChanged);
    row.SetInt(ParticleDirectionAngleZ, 0, eSetIfChanged);
    row.SetInt(ParticleSpread1, 0, eSetIfChanged);
    row.SetInt(ParticleSpread2, 0, eSetIfChanged);
    row.SetInt(ParticleCapacity, 1, eSetIfChanged);
    row.SetFloat(ParticleEmissionRate, 1.0f, eSetIfChanged);
    row.SetFloat(ParticleSpeedMin, 1.0f, eSetIfChanged);
    row.SetFloat(ParticleSpeedMax, 1.0f, eSetIfChanged);
    row.SetInt(ParticleLifeMin, 2000000000, eSetIfChanged);
    row.SetInt(ParticleLifeMax, 2000000000, eSetIfChanged);
    row.SetInt(ParticleForceKind, 0, eSetIfChanged);
    row.SetFloat(ParticleDamping, 1.0f, eSetIfChanged);
  }

private:
  TViewGame fViews;
};
