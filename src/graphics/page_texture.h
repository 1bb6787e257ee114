// The renderer's record of the texture behind one texture page.
#pragma once

class TTextureUploadBuffer;

struct TPageTexture
{
  // The upload buffer that last received pixels for this page, if any.
  TTextureUploadBuffer* owner = nullptr;
  // The texture name the renderer gave the page.
  unsigned int textureId = 0;
  int width = 0;
  int height = 0;
  int bytesPerTexel = 0;
};
