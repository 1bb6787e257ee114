// The OpenGL renderer's particle drawing: the switch between the 2D
// projection of the game's pixels and the particle projection, and the
// drawing of a particle system emitter by emitter.
#include "graphics/graphics_ogl.h"

#include "graphics/matrix4.h"
#include "graphics/particle_system.h"
#include "graphics/particle_vertices.h"
#include "graphics/picture_io.h"
#include "graphics/sprite_texture.h"

#include <GL/glew.h>

#include <cmath>
#include <type_traits>
#include <vector>

namespace
{

// Draws the vertices of a particle block with one vertex-array call: colour
// and position, and the texture coordinates of quads when textured. The
// arrays are turned off again, since they point into the block, which is
// freed after the draw.
template <typename TVertex>
void DrawVertexBlock(const std::vector<TVertex>& block, int count, GLenum mode, bool textured)
{
  // Besides skipping an empty draw, this keeps &block[0] below from indexing an empty vector when
  // the builder produced nothing.
  if (count <= 0)
    return;
  // The vertices are interleaved in one array: each attribute pointer starts at its field in the
  // first vertex and steps by the whole vertex size.
  const GLsizei stride = sizeof(TVertex);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glColorPointer(4, GL_UNSIGNED_BYTE, stride, &block[0].color);
  glVertexPointer(3, GL_FLOAT, stride, &block[0].x);
  // Only quad vertices carry texture coordinates; for line vertices this branch is not compiled,
  // so TParticleLineVertex needs no u field.
  if constexpr (std::is_same_v<TVertex, TParticleQuadVertex>)
  {
    if (textured)
    {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, stride, &block[0].u);
    }
  }
  glDrawArrays(mode, 0, count);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  // The texture-coordinate array is switched off even when it was never enabled, so all three
  // arrays end off on every path.
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

} // namespace

void TGraphicsOGL::SetProjection(int kind)
{
  if (kind == PROJECTION_PARTICLES)
  {
    TMatrix4 projection;
    TMatrix4 modelView;
    BuildParticleProjection(fRenderWidthF, fRenderHeightF, projection, modelView);
    // BuildParticleProjection fills row-major matrices in TMatrix4's layout; glLoadMatrixf reads
    // column order, so both are transposed in place.
    TMatrix4::Transpose(projection, projection);
    TMatrix4::Transpose(modelView, modelView);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView.m);
  }
  else
  {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Any other kind gets the 2D projection: bottom and top are swapped so that y = 0 is the top
    // edge and y grows downward, one unit per render pixel. For a render of 800 × 600, point (800,
    // 600) maps to the lower-right corner.
    glOrtho(0, fRenderWidthF, fRenderHeightF, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  // Both branches finish in model-view mode; DrawParticleEmitter's glTranslatef relies on that.
  fCurrentProjection = kind;
}

bool TGraphicsOGL::DrawParticleSystem(TParticleSystem* system, bool flag)
{
  // The recorded projection is cleared even for a null system; it stays PROJECTION_NONE only when
  // no emitter is drawn, since each drawn emitter ends with SetProjection(PROJECTION_2D).
  fCurrentProjection = PROJECTION_NONE;
  if (!system)
    return true;
  float viewWidth = 0;
  float viewHeight = 0;
  // The view size is read once and passed to every emitter for its translation.
  system->GetViewSize(viewWidth, viewHeight);
  for (int i = 0; i < system->GetEmitterCount(); ++i)
  {
    // A missing picture draws the emitter without a texture; a layout 3 emitter needs one, so it
    // then fails and stops the loop.
    TPictureIO* picture = system->GetPicture(i);
    // The first emitter that fails ends the draw with false; the emitters after it are not drawn
    // this call.
    if (!DrawParticleEmitter(system->GetEmitter(i), picture ? picture->GetTexture() : nullptr, flag,
                             system->GetOffsetX(), system->GetOffsetY(), viewWidth, viewHeight))
      return false;
  }
  return true;
}

TTexturePage* TGraphicsOGL::FirstTilePage(TSpriteTexture* texture)
{
  // Only the first tile's page counts: null for a null texture, a texture without tiles, an
  // unknown page index or a page without a GL texture.
  if (!texture || texture->GetTiles().empty())
    return nullptr;
  TTexturePage* page = GetTexturePage(texture->GetTiles().front().pageIndex);
  return page && page->texture ? page : nullptr;
}

bool TGraphicsOGL::DrawParticleEmitter(TParticleEmitter* emitter, TSpriteTexture* texture, bool,
                                       float offsetX, float offsetY, float viewWidth, float viewHeight)
{
  // A null or empty emitter touches no GL state and counts as drawn.
  if (!emitter || emitter->GetCount() <= 0)
    return true;

  const float u = emitter->fUnitsPerPixel;
  glMatrixMode(GL_MODELVIEW);
  // The push saves the caller's model-view; SetProjection then loads its own, and the pop at the
  // end brings the saved one back. The projection matrix is not pushed: it is reloaded as 2D
  // afterwards.
  glPushMatrix();
  SetProjection(PROJECTION_PARTICLES);
  // Shifts by half the view plus the system offset, scaled to particle units: with a 640 × 480
  // view, offset (10, 0) and 0.01 units per pixel, x moves by -(320 + 10) × 0.01 = -3.3 and y by
  // -(0 - 240) × 0.01 = 2.4.
  glTranslatef(-(viewWidth * 0.5f + offsetX) * u, -(offsetY - viewHeight * 0.5f) * u, 0.0f);

  // Whether the state could be set or not, the 2D projection, the texture
  // units of everything else and the caller's model-view come back.
  bool textured = false;
  const bool applied = ApplyEmitterState(emitter, texture, textured);
  if (applied)
    DrawEmitterVertices(*emitter, texture, textured);
  SetProjection(PROJECTION_2D);
  ResetTextureUnits();
  glPopMatrix();
  // False only when ApplyEmitterState refused the emitter, in which case nothing was drawn.
  return applied;
}

void TGraphicsOGL::DrawEmitterVertices(TParticleEmitter& emitter, TSpriteTexture* texture, bool textured)
{
  // Layout 1 draws quads, 2 untextured lines, 3 depth-sorted quads blending two sheet frames; any
  // other value draws nothing, though its frame aspect is still updated.
  const int layout = emitter.GetLayout();
  if (layout != 2)
  {
    // Width : height of one frame of the sheet. A texture whose page is
    // unknown or empty would give 0 (quads of infinite height): the emitter
    // keeps the aspect it had.
    if (const TTexturePage* page = FirstTilePage(texture))
    {
      // A 256 × 128 page cut into 4 columns and 2 rows gives 64 × 64 frames, aspect 1. Zero
      // columns give an infinite ratio and zero rows a ratio of 0; both fail the test below.
      const float aspect =
          (page->width / float(emitter.GetSheetColumns())) / (page->height / float(emitter.GetSheetRows()));
      if (std::isfinite(aspect) && aspect > 0.0f)
        emitter.fFrameAspect = aspect;
    }
  }

  if (layout == 1)
  {
    std::vector<TParticleQuadVertex> block;
    // The textured flag only adds texture coordinates; ApplyEmitterState has already bound the
    // page.
    DrawVertexBlock(block, BuildParticleQuads(emitter, block), GL_QUADS, textured);
  }
  else if (layout == 2)
  {
    std::vector<TParticleLineVertex> block;
    // Lines get no texture coordinates, and ApplyEmitterState binds no page for layout 2.
    DrawVertexBlock(block, BuildParticleLines(emitter, block), GL_LINES, false);
  }
  else if (layout == 3)
    DrawBlendedFrames(emitter);
}

void TGraphicsOGL::DrawBlendedFrames(TParticleEmitter& emitter)
{
  // The count is read before sorting; when SortByDepth returns false the whole emitter is skipped.
  const int count = emitter.GetCount();
  if (!emitter.SortByDepth())
    return;
  // Each particle is a run of stride floats in GetVertices(); colour words are read out of it with
  // GetWord.
  const int stride = emitter.GetFloatsPerParticle();
  // du and dv are one frame's size in texture space: with 4 columns, column 2 spans u 0.5 to 0.75.
  const float du = 1.0f / float(emitter.GetSheetColumns());
  const float dv = 1.0f / float(emitter.GetSheetRows());
  const float aspect = emitter.fFrameAspect;
  // Per corner, a steps one frame right and b one frame down; the corners go top-left, top-right,
  // bottom-right, bottom-left, so v grows as y falls.
  static constexpr float kCornerA[4] = {0, 1, 1, 0};
  static constexpr float kCornerB[4] = {0, 0, 1, 1};

  // Unit 0 is active so that glTexEnvfv below sets the constant colour its interpolation uses.
  glActiveTexture(GL_TEXTURE0);
  for (int k = 0; k < count; ++k)
  {
    const float* r = emitter.GetVertices() + size_t(k) * stride;
    const uint32_t blend = TParticleEmitter::GetWord(r, TParticleEmitter::VERTEX_BLEND);
    // The blend word is unpacked low byte first: 0xFF000080 gives red 128/255 ≈ 0.5, green and
    // blue 0, alpha 1. Unit 0 computes next × constant + current × (1 - constant) per channel.
    const GLfloat blendColor[4] = {float(blend & 0xFF) / 255.0f, float((blend >> 8) & 0xFF) / 255.0f,
                                   float((blend >> 16) & 0xFF) / 255.0f, float(blend >> 24) / 255.0f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, blendColor);

    const uint32_t color = TParticleEmitter::GetWord(r, TParticleEmitter::VERTEX_COLOR);
    const float x = r[TParticleEmitter::VERTEX_X], y = r[TParticleEmitter::VERTEX_Y];
    const float z = r[TParticleEmitter::VERTEX_Z], s = r[TParticleEmitter::VERTEX_SIZE];
    // s is half the quad's width and h half its height: size 8 with aspect 2 gives a 16 × 8 quad.
    const float h = s / aspect;
    const float corners[4][2] = {{x - s, y + h}, {x + s, y + h}, {x + s, y - h}, {x - s, y - h}};
    const float column = r[TParticleEmitter::VERTEX_CURRENT_COLUMN];
    const float row = r[TParticleEmitter::VERTEX_CURRENT_ROW];
    const float nextColumn = r[TParticleEmitter::VERTEX_NEXT_COLUMN];
    const float nextRow = r[TParticleEmitter::VERTEX_NEXT_ROW];

    glBegin(GL_QUADS);
    // Only the colour word's low three bytes are used; alpha is always 255.
    glColor4ub(GLubyte(color), GLubyte(color >> 8), GLubyte(color >> 16), 255);
    for (int corner = 0; corner < 4; ++corner)
    {
      const float a = kCornerA[corner], b = kCornerB[corner];
      // Unit 0 samples the next frame and unit 1 the current one, at the same corner offsets
      // within their frames.
      glMultiTexCoord2f(GL_TEXTURE0, (nextColumn + a) * du, (nextRow + b) * dv);
      glMultiTexCoord2f(GL_TEXTURE1, (column + a) * du, (row + b) * dv);
      glVertex3f(corners[corner][0], corners[corner][1], z);
    }
    glEnd();
  }
}

bool TGraphicsOGL::ApplyEmitterState(TParticleEmitter* emitter, TSpriteTexture* texture, bool& textured)
{
  // textured stays false on the early return below and for lines or emitters without a usable
  // page.
  textured = false;
  const int layout = emitter->GetLayout();
  // A texture without a usable page draws as no texture.
  TTexturePage* page = FirstTilePage(texture);
  // Blended frames cannot be drawn without a sheet: false, and the caller draws nothing.
  if (layout == 3 && !page)
    return false;

  if (layout != 2 && page)
  {
    TPageTexture* pageTexture = page->texture.get();
    // Tiles copied into the upload ring but not yet sent reach the GL texture before it is bound.
    UploadPendingPixels(pageTexture);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, pageTexture->textureId);
    textured = true;
    if (layout == 3)
    {
      // Without multitexturing the page is bound but false is returned; the caller's
      // ResetTextureUnits still runs.
      if (!GLEW_ARB_multitexture)
        return false;
      glActiveTexture(GL_TEXTURE0);
      // Unit 0 combines as source0 × source2 + source1 × (1 - source2) for colour and alpha: unit
      // 0's texture, unit 1's texture and the per-particle constant colour.
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE0);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE1);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_INTERPOLATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE0);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_TEXTURE1);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA, GL_CONSTANT);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, GL_SRC_ALPHA);

      glActiveTexture(GL_TEXTURE1);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, pageTexture->textureId);
      // Filter and wrap modes belong to the texture object, so these settings are made on the page
      // texture itself and remain on it after the draw.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      // Unit 1 multiplies its own texture by the vertex colour.
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
      // Unit 0 is made active again for the draw in DrawBlendedFrames.
      glActiveTexture(GL_TEXTURE0);
    }
  }
  else
    glDisable(GL_TEXTURE_2D);

  // 1 adds source to destination; 2 gives src × (1 - dst) + dst, a screen blend; any other value
  // is ordinary alpha blending.
  switch (emitter->fBlendMode)
  {
  case 1:
    glBlendFunc(GL_ONE, GL_ONE);
    break;
  case 2:
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
    break;
  default:
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    break;
  }
  return true;
}

void TGraphicsOGL::ResetTextureUnits()
{
  // Undoes the emitter's blend mode.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Everything else draws textured: an emitter that turned texturing off
  // must not leave it off, with or without multitexturing.
  if (!GLEW_ARB_multitexture)
  {
    glEnable(GL_TEXTURE_2D);
    return;
  }
  // Unit 1, enabled for blended frames, is switched off; unit 0 goes back to texture × previous
  // for colour and alpha, which on unit 0 is texture × vertex colour.
  glActiveTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PREVIOUS);
}
