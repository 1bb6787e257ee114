// The particle system: its emitters, their pictures and the view scale.
#include "graphics/particle_system.h"

#include "graphics/picture_io.h"

TParticleSystem::TParticleSystem() = default;

TParticleSystem::~TParticleSystem()
{
  // Destroys every emitter and picture through Clear, so the pairs go in index order, each emitter
  // just before its picture.
  Clear();
}

void TParticleSystem::AddEmitter(std::unique_ptr<TParticleEmitter> emitter)
{
  AddEmitter(std::move(emitter), nullptr);
}

void TParticleSystem::AddEmitter(std::unique_ptr<TParticleEmitter> emitter,
                                 std::unique_ptr<TPictureIO> picture)
{
  // Returning before either push keeps the two vectors the same length, so index i of fPictures
  // always belongs to emitter i; the picture is destroyed with its parameter.
  if (!emitter)
    return; // the picture goes with it
  fEmitters.push_back(std::move(emitter));
  fPictures.push_back(std::move(picture));
}

void TParticleSystem::Update()
{
  for (auto& emitter : fEmitters)
    emitter->Update();
}

void TParticleSystem::SetViewSize(int width, int height)
{
  fViewWidth = float(width);
  fViewHeight = float(height);
  // With the defaults this is -3 × -2 × (2/3) / height, so a 600-pixel-high view gives 4 / 600,
  // about 0.0067 units per pixel. The height test keeps the division away from zero.
  float units = height > 0 ? fCameraZ * -2.0f * fViewSlope / fViewHeight : 0.0f;
  for (auto& emitter : fEmitters)
    emitter->fUnitsPerPixel = units;
}

void TParticleSystem::GetViewSize(float& width, float& height) const
{
  width = fViewWidth;
  height = fViewHeight;
}

void TParticleSystem::Clear()
{
  // Resets emitter i and then picture i, relying on the equal lengths that AddEmitter keeps.
  for (size_t i = 0; i < fEmitters.size(); ++i)
  {
    fEmitters[i].reset();
    fPictures[i].reset();
  }
  fEmitters.clear();
  fPictures.clear();
}

void TParticleSystem::SetCamera(float cameraZ, float viewSlope)
{
  fCameraZ = cameraZ;
  fViewSlope = viewSlope;
}

void TParticleSystem::SetOffset(float x, float y)
{
  fOffsetX = x;
  fOffsetY = y;
}
