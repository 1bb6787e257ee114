// The particle effect of a scene (its SceneParticles) or of a scene object:
// the engine's particle system filled from a ParticleContainers row, one
// emitter per Particles row of the container, each with its texture. The
// scene object and every scene object with particles hold one by value.
#pragma once

#include "graphics/particle_system.h"

#include <wx/string.h>

class TBrindlemarObject;
class TStopwatch;

class TGParticleSystem : public TParticleSystem
{
public:
  TGParticleSystem() = default;

  // Rebuilds the system from a ParticleContainers row: clears it, takes the
  // row's camera constants and appends, for each Particles row of the
  // container in index order, a TGParticleEmitter configured (and warmed
  // up) by TGParticleEmitter::LoadFromData with a picture loaded from the
  // row's texture path. A texture that does not load leaves its emitter in
  // the list (the picture layer reports it). The text is not used. False,
  // with the system left empty, for an invalid row or a row of another
  // table; a container without Particles rows loads as a system without
  // emitters. The owner gives the view size afterwards (SetViewSize with
  // the game's size).
  bool Load(const TBrindlemarObject& container, const wxString& unused);

  // The painting cadence of the owners: with at least 25 ms on the timer
  // the system is stepped once, and once more for every further 25 ms while
  // more than 25 ms remain; the timer then restarts, shifted back by the
  // remainder so that it counts towards the next frame. Fewer than 25 ms
  // leave system and timer alone. Returns the number of steps.
  int UpdateByTimer(TStopwatch& timer);

  // Draws every emitter with its picture through the renderer, shifted by
  // the system's offset; false without a renderer or when the renderer
  // draws nothing.
  bool Draw();
};
