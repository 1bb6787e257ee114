// One tile of a sprite texture: the part of the picture it holds and the
// space it occupies in a texture page. The same record is the result of a
// placement (page index -1 when no space could be found).
#pragma once

#include <cstdint>

// Border bits of a tile: the tile's space has a copy of its edge pixels on
// that side, so that linear filtering at its edge samples only its own colours.
enum TTileBorder : uint8_t
{
  TILE_BORDER_LEFT = 1,
  TILE_BORDER_RIGHT = 2,
  TILE_BORDER_TOP = 4,
  TILE_BORDER_BOTTOM = 8,
};

struct TTextureTile
{
  // The tile's part of the picture, without borders; x1 and y1 exclusive.
  int sourceX0 = 0;
  int sourceY0 = 0;
  int sourceX1 = 0;
  int sourceY1 = 0;
  // Top-left corner of the tile's space in the page, border included.
  float pageX = 0;
  float pageY = 0;
  // The tile's space in the page, border included; x1 and y1 exclusive.
  int pageX0 = 0;
  int pageY0 = 0;
  int pageX1 = 0;
  int pageY1 = 0;
  int pageIndex = -1;
  uint8_t borders = 0;

  int GetPageWidth() const { return pageX1 - pageX0; }
  int GetPageHeight() const { return pageY1 - pageY0; }
  bool HasBorder(TTileBorder border) const { return (borders & border) != 0; }
};
