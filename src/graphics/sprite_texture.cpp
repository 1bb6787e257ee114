// The texture record of a loaded picture.
#include "graphics/sprite_texture.h"

// The use count starts at 1 and the memory size at 0 until it is set.
TSpriteTexture::TSpriteTexture(int width, int height)
  : fWidth(width)
  , fHeight(height)
{
}

void TSpriteTexture::SetSize(int width, int height)
{
  fWidth = width;
  fHeight = height;
}

void TSpriteTexture::SetClickMask(std::unique_ptr<uint8_t[]> mask, int bytesPerRow)
{
  fClickMask = std::move(mask);
  // A null mask resets the row width to 0.
  fMaskBytesPerRow = fClickMask ? bytesPerRow : 0;
}
