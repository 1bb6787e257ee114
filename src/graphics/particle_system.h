// One particle effect: an ordered list of emitters, each with the picture that
// textures its particles, stepped together and drawn by the renderer with a
// perspective view whose plane z = 0 shows the game's pixels.
#pragma once

#include "graphics/particle_emitter.h"

#include <memory>
#include <vector>

class TPictureIO;

class TParticleSystem
{
public:
  TParticleSystem();
  virtual ~TParticleSystem();
  TParticleSystem(const TParticleSystem&) = delete;
  TParticleSystem& operator=(const TParticleSystem&) = delete;

  // Appends an emitter and the picture that textures it (none: untextured).
  // The system owns both from now on. A null emitter is not appended (nor is
  // its picture).
  void AddEmitter(std::unique_ptr<TParticleEmitter> emitter);
  void AddEmitter(std::unique_ptr<TParticleEmitter> emitter, std::unique_ptr<TPictureIO> picture);

  // Steps every emitter once, in list order (one step stands for 25 ms).
  void Update();
  // Stores the view size in pixels and gives every emitter now in the list
  // its units per pixel: camera z × (−2) × view slope / height (4 / height
  // with the defaults). A height of 0 or less gives 0 units per pixel.
  void SetViewSize(int width, int height);
  void GetViewSize(float& width, float& height) const;
  // Deletes every emitter and its picture.
  void Clear();

  int GetEmitterCount() const { return int(fEmitters.size()); }
  TParticleEmitter* GetEmitter(int index) const { return fEmitters[size_t(index)].get(); }
  // The picture of emitter index, or null.
  TPictureIO* GetPicture(int index) const { return fPictures[size_t(index)].get(); }

  // Pixel offset by which the renderer shifts the particles.
  void SetOffset(float x, float y);
  float GetOffsetX() const { return fOffsetX; }
  float GetOffsetY() const { return fOffsetY; }
  float GetCameraZ() const { return fCameraZ; }
  float GetViewSlope() const { return fViewSlope; }
  // Sets the two camera constants; the emitters' units per pixel follow at
  // the next SetViewSize.
  void SetCamera(float cameraZ, float viewSlope);

private:
  std::vector<std::unique_ptr<TParticleEmitter>> fEmitters;
  std::vector<std::unique_ptr<TPictureIO>> fPictures; // picture i textures emitter i
  float fOffsetX = 0.0f;
  float fOffsetY = 0.0f;
  float fCameraZ = -3.0f;
  float fViewSlope = 2.0f / 3.0f; // tangent of half the vertical field of view
  float fViewWidth = 0.0f;
  float fViewHeight = 0.0f;
};
