// One emitter of a scene's or an object's particle effect: the engine's
// emitter configured from a row of the Particles table and run ahead by its
// effect's warm-up time before it is first painted.
#pragma once

#include "graphics/particle_emitter.h"

class TBrindlemarObject;

// The painting time one step of a particle system stands for: owners step
// their systems once for every 25 ms, and a warm-up runs 40 steps a second.
constexpr int PARTICLE_STEP_MS = 25;

class TGParticleEmitter : public TParticleEmitter
{
public:
  TGParticleEmitter() = default;

  // Configures the emitter from a Particles row in a fixed order (blend
  // mode, sheet, layout, source, pool, ranges, colours, curves, force), with
  // the engine's defaults kept for blend modes, layouts, source kinds and
  // force kinds the engine does not know, and flat curves for curve lists
  // that do not hold exactly 100 values. Then steps it once and runs it
  // ahead by the warm-up time (field 442 of the row's ParticleContainers
  // row) at 40 steps a second. Before stepping, the emitter takes its units
  // per pixel from the container's camera constants and the game's height,
  // so that the particles emitted here start at their source. False, with
  // nothing changed, for an invalid handle or a row of another table.
  bool LoadFromData(const TBrindlemarObject& row);
};

// Whole degrees to radians, with single-precision pi.
float ParticleDegreesToRadians(int degrees);
