// The recording renderer of the tests with real OpenGL textures behind its
// texture pages, for the GL tests that render into textures the renderer
// made (the 3D models' render pictures): every page texture it makes also
// gets a GL texture of the page's size, and GetTextureId, EnableMipmaps and
// AllocateTextureStorage work on those. Needs the test GL window's context.
#pragma once

#include "support/graphics/recording_graphics.h"

#include <map>

class TGLTestGraphics : public TRecordingGraphics
{
public:
  TGLTestGraphics();
  // Deletes the GL textures of the pages still alive.
  ~TGLTestGraphics() override;

  bool CreatePageTexture(int width, int height, int bytesPerTexel, TTexturePage& page) override;
  void DeletePageTexture(TTexturePage& page) override;
  // The GL texture of the first tile's page, -1 when there is none.
  int GetTextureId(TSpriteTexture* texture) override;
  void EnableMipmaps(int textureId) override;
  void AllocateTextureStorage(int width, int height, int textureId) override;

  // GL textures made and not yet deleted.
  int LiveGLTextureCount() const { return int(fGLTextures.size()); }

private:
  // Page texture id of the recording renderer -> GL texture name.
  std::map<unsigned int, unsigned int> fGLTextures;
};
