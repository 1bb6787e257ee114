// The particle projection and the vertex blocks of the quad and streak layouts.
#include "graphics/particle_vertices.h"

#include "graphics/particle_emitter.h"

namespace
{

void SetRows(TMatrix4& m, const float (&rows)[16])
{
  for (int i = 0; i < 16; ++i)
    m.m[i] = rows[i];
}

// The low byte of the colour word becomes red, the next green and the third blue; the top byte is
// dropped and alpha is set to 255. For example, 0x00336699 gives red 0x99, green 0x66 and blue
// 0x33.
void CopyColor(const float* record, uint8_t (&color)[4])
{
  uint32_t word = TParticleEmitter::GetWord(record, TParticleEmitter::VERTEX_COLOR);
  color[0] = uint8_t(word);
  color[1] = uint8_t(word >> 8);
  color[2] = uint8_t(word >> 16);
  color[3] = 255;
}

} // namespace

void BuildParticleProjection(float width, float height, TMatrix4& projection, TMatrix4& modelView)
{
  TMatrix4 identity, depthToW;
  identity.SetIdentity();
  depthToW.SetIdentity();
  depthToW.At(3, 2) = 3.0f;
  identity.Multiply(projection, depthToW);

  // Pixels to world units and back, with the y axis turned: together they
  // scale x by height / width, so that a world unit is as wide as it is high.
  TMatrix4 toPixels, toWorld, aspect, perspective;
  SetRows(toPixels, {height / 4, 0, 0, 0, 0, -height / 4, 0, 0, 0, 0, 1, 0, width / 4, height / 4, 0, 1});
  SetRows(toWorld, {4 / width, 0, 0, 0, 0, -4 / height, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1});
  toPixels.Multiply(aspect, toWorld);
  // The half extent 2/3 is the same value as TParticleSystem's default view slope. SetCamera
  // changes only the system's value, not this one.
  perspective.SetPerspective(1.0f, 1000.0f, 2.0f / 3.0f);
  aspect.Multiply(modelView, perspective);
}

int BuildParticleQuads(TParticleEmitter& emitter, std::vector<TParticleQuadVertex>& block)
{
  // The block is emptied first, so every early return leaves it empty and not holding the vertices
  // of a previous call.
  block.clear();
  const int count = emitter.GetCount();
  if (count <= 0 || emitter.GetLayout() != 1)
    return 0;
  const int stride = emitter.GetFloatsPerParticle();
  const float* vertices = emitter.GetVertices();
  const int* ranks = nullptr;
  if (emitter.fBlendMode == 0)
  {
    // The ranks are added straight to the vertex pointer, so they are float offsets into the
    // vertex records and not particle indices. The unsorted path multiplies k by stride instead.
    ranks = emitter.SortByDepth();
    if (!ranks)
      return 0;
  }
  // These are the width and height of one frame in texture coordinates. For a sheet of 4 columns
  // and 2 rows, du is 0.25 and dv is 0.5, so column 1, row 1 spans u 0.25 to 0.5 and v 0.5 to 1.
  const float du = 1.0f / float(emitter.GetSheetColumns());
  const float dv = 1.0f / float(emitter.GetSheetRows());
  const float aspect = emitter.fFrameAspect;

  block.resize(size_t(count) * 4);
  TParticleQuadVertex* out = block.data();
  for (int k = 0; k < count; ++k)
  {
    // Alpha-blended particles are drawn back to front: the highest z first.
    const float* r = ranks ? vertices + ranks[count - 1 - k] : vertices + size_t(k) * stride;
    const float x = r[TParticleEmitter::VERTEX_X], y = r[TParticleEmitter::VERTEX_Y];
    const float z = r[TParticleEmitter::VERTEX_Z], s = r[TParticleEmitter::VERTEX_SIZE];
    // For example, size 10 and frame aspect 2 give a half height of 5, so the quad is 20 × 10.
    const float h = s / aspect;
    const float column = r[TParticleEmitter::VERTEX_FRAME_COLUMN],
                row = r[TParticleEmitter::VERTEX_FRAME_ROW];
    // The corners go top-left, top-right, bottom-right, bottom-left in y-up coordinates. The v
    // coordinate grows as y falls, so the frame's top row lands at the quad's top.
    const float corners[4][4] = {
        {x - s, y + h, column * du, row * dv},
        {x + s, y + h, (column + 1) * du, row * dv},
        {x + s, y - h, (column + 1) * du, (row + 1) * dv},
        {x - s, y - h, column * du, (row + 1) * dv},
    };
    for (const auto& c : corners)
    {
      CopyColor(r, out->color);
      out->x = c[0];
      out->y = c[1];
      out->z = z;
      out->u = c[2];
      out->v = c[3];
      ++out;
    }
  }
  return count * 4;
}

int BuildParticleLines(const TParticleEmitter& emitter, std::vector<TParticleLineVertex>& block)
{
  block.clear();
  const int count = emitter.GetCount();
  if (count <= 0 || emitter.GetLayout() != 2)
    return 0;
  const int stride = emitter.GetFloatsPerParticle();
  block.resize(size_t(count) * 2);
  TParticleLineVertex* out = block.data();
  for (int k = 0; k < count; ++k)
  {
    // Streaks are never depth-sorted, whatever the blend mode.
    const float* r = emitter.GetVertices() + size_t(k) * stride;
    CopyColor(r, out[0].color);
    out[0].x = r[TParticleEmitter::VERTEX_X];
    out[0].y = r[TParticleEmitter::VERTEX_Y];
    out[0].z = r[TParticleEmitter::VERTEX_Z];
    CopyColor(r, out[1].color);
    // The second end is the previous position, so each segment runs from where the particle was to
    // where it is now.
    out[1].x = r[TParticleEmitter::VERTEX_PREVIOUS_X];
    out[1].y = r[TParticleEmitter::VERTEX_PREVIOUS_Y];
    out[1].z = r[TParticleEmitter::VERTEX_PREVIOUS_Z];
    out += 2;
  }
  return count * 2;
}
