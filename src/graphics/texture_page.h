// One entry of the renderer's texture page list: a page texture shared by
// the tiles of many pictures, its packing tree and how much of it is used.
// An entry without page texture is free and is reused by the next new page;
// entries are never removed, since tiles refer to their page by index.
#pragma once

#include "graphics/page_texture.h"
#include "graphics/texture_pack_node.h"

#include <memory>

struct TTexturePage
{
  // None marks a free entry.
  std::unique_ptr<TPageTexture> texture;
  float width = 0;
  float height = 0;
  // Sum of the areas of the tile spaces in the page, borders included.
  int usedArea = 0;
  // 3 (RGB) or 4 (RGBA); only tiles of the same kind share a page.
  int bytesPerTexel = 0;
  TTexturePackNode root;

  bool IsFree() const { return !texture; }
};
