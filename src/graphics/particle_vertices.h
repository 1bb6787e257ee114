// What the renderer hands to OpenGL for particles: the particle projection
// (the plane z = 0 shows the game's pixels) and the vertex blocks of the
// quad layout (1) and the streak layout (2), built on the processor from an
// emitter's vertex records.
#pragma once

#include "graphics/matrix4.h"

#include <cstdint>
#include <vector>

class TParticleEmitter;

// One corner of a particle quad: colour (R, G, B, 255), position, texture
// coordinates. 24 bytes, the layout of the vertex arrays.
struct TParticleQuadVertex
{
  uint8_t color[4];
  float x, y, z;
  float u, v;
};
static_assert(sizeof(TParticleQuadVertex) == 24);

// One end of a particle streak: colour (R, G, B, 255) and position. 16 bytes.
struct TParticleLineVertex
{
  uint8_t color[4];
  float x, y, z;
};
static_assert(sizeof(TParticleLineVertex) == 16);

// The matrices of the particle projection for a render size of width × height
// pixels, row-major and acting on column vectors (hand them to OpenGL through
// TMatrix4::Transpose): the projection makes clip w = w + 3z; the model-view
// is the perspective of near 1, far 1000 and half extent 2/3, with x scaled by
// height / width.
void BuildParticleProjection(float width, float height, TMatrix4& projection, TMatrix4& modelView);

// Four corners per live particle of a layout-1 emitter, centred on the
// particle with half width size and half height size / frame aspect, textured
// with the particle's sprite-sheet frame. Blend mode 0 gives the depth order,
// farthest (highest z) first, and nothing when the emitter has no order; the
// other blend modes give the order of the particle array. Returns the number
// of vertices written into block (which is resized to it).
int BuildParticleQuads(TParticleEmitter& emitter, std::vector<TParticleQuadVertex>& block);

// Two ends per live particle of a layout-2 emitter: the current position, then
// the previous one, in the order of the particle array. Returns the number of
// vertices written into block.
int BuildParticleLines(const TParticleEmitter& emitter, std::vector<TParticleLineVertex>& block);
