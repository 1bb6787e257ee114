// Loading a particle effect from its ParticleContainers row, and the
// stepping and drawing that scenes and objects do while painting.
#include "scene/g_particle_system.h"

#include "data/brindlemar_object.h"
#include "data/field_ids.h"
#include "data/stopwatch.h"
#include "data/table_ids.h"
#include "graphics/graphics_interface.h"
#include "graphics/picture_io.h"
#include "scene/g_particle_emitter.h"

#include <memory>

bool TGParticleSystem::Load(const TBrindlemarObject& container, const wxString& /*unused*/)
{
  // Clearing before the checks means a rejected row leaves an empty system rather than the
  // emitters of the previous effect.
  Clear();
  if (container.IsInvalid() || container.GetTableId() != eParticleContainers)
    return false;

  // The camera is set before any emitter loads; each emitter's LoadFromData reads the same two
  // container fields itself to place its warm-up particles.
  SetCamera(container.GetFloat(ParticleContainerCameraZ), container.GetFloat(ParticleContainerViewSlope));

  TBrindlemarObjectList rows;
  container.GetLinkList(ParticleContainerParticles, 1, rows);
  for (const TBrindlemarObject& row : rows)
  {
    auto emitter = std::make_unique<TGParticleEmitter>();
    emitter->LoadFromData(row);
    auto picture = std::make_unique<TPictureIO>();
    picture->LoadSprite(row.GetPath(ParticlePicture));
    AddEmitter(std::move(emitter), std::move(picture));
  }
  return true;
}

int TGParticleSystem::UpdateByTimer(TStopwatch& timer)
{
  // Worked: 60 ms steps twice (60, 35, then 10 left), restarts the timer and shifts it by the 10
  // ms, so they count towards the next call; exactly 50 ms steps once and carries 25 ms over.
  int elapsed = timer.Elapsed();
  if (elapsed < PARTICLE_STEP_MS)
    return 0;
  int steps = 0;
  do
  {
    Update();
    ++steps;
    elapsed -= PARTICLE_STEP_MS;
  } while (elapsed > PARTICLE_STEP_MS);
  timer.Restart();
  timer.Shift(-elapsed);
  return steps;
}

bool TGParticleSystem::Draw()
{
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  // Without a renderer nothing is drawn and the result is false.
  return renderer != nullptr && renderer->DrawParticleSystem(this, false);
}
