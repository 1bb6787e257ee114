// The OpenGL renderer's particle drawing: the switch between the 2D
// projection of the game's pixels and the particle projection, and the
// drawing of a particle system emitter by emitter.
#include "graphics/graphics_ogl.h"

#include "graphics/matrix4.h"
#include "graphics/particle_system.h"
#include "graphics/particle_vertices.h"
#include "graphics/picture_io.h"

#include <GL/glew.h>

void TGraphicsOGL::SetProjection(int kind)
{
  if (kind == PROJECTION_PARTICLES)
  {
    TMatrix4 projection;
    TMatrix4 modelView;
    BuildParticleProjection(fRenderWidthF, fRenderHeightF, projection, modelView);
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
    glOrtho(0, fRenderWidthF, fRenderHeightF, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  fCurrentProjection = kind;
}

bool TGraphicsOGL::DrawParticleSystem(TParticleSystem* system, bool flag)
{
  fCurrentProjection = PROJECTION_NONE;
  if (!system)
    return true;
  float viewWidth = 0;
  float viewHeight = 0;
  system->GetViewSize(viewWidth, viewHeight);
  for (int i = 0; i < system->GetEmitterCount(); ++i)
  {
    TPictureIO* picture = system->GetPicture(i);
    if (!DrawParticleEmitter(system->GetEmitter(i), picture ? picture->GetTexture() : nullptr, flag,
                             system->GetOffsetX(), system->GetOffsetY(), viewWidth, viewHeight))
      return false;
  }
  return true;
}

bool TGraphicsOGL::DrawParticleEmitter(TParticleEmitter*, TSpriteTexture*, bool, float, float, float, float)
{
  // The emitters' vertex drawing, texture combiner and blend modes go here;
  // until then an emitter draws nothing, as one without live particles.
  return true;
}
