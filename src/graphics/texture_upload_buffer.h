// The OpenGL renderer's CPU copy of one texture page waiting for upload.
// Tiles are copied into it as pictures are created, and the whole page is
// uploaded once before the page is drawn, so that many tiles written into
// one page one after the other cost one upload.
#pragma once

#include "graphics/page_texture.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class TTextureUploadBuffer
{
public:
  // Room for one 256 x 256 page of 4 bytes per texel.
  static constexpr size_t BUFFER_SIZE = 256 * 256 * 4;

  TTextureUploadBuffer()
    : pixels(new uint8_t[BUFFER_SIZE]())
  {
  }

  // True when the buffer holds the pixels of this page (the page's texture
  // has not been replaced by another one meanwhile).
  bool BelongsTo(const TPageTexture* page) const
  {
    return page && pageTexture == page && textureId == page->textureId;
  }

  // Rows top to bottom, page width x bytes per texel bytes per row.
  std::unique_ptr<uint8_t[]> pixels;
  // The pixels differ from the texture and must be uploaded.
  bool dirty = false;
  unsigned int textureId = 0;
  TPageTexture* pageTexture = nullptr;
};
