// The texture of one loaded picture: its tiles on texture pages, its size,
// an optional click mask and a use count. Created and freed by the renderer;
// shared between pictures through the sprite cache, which counts the uses.
#pragma once

#include "graphics/texture_tile.h"

#include <cstdint>
#include <memory>
#include <vector>

class TSpriteTexture
{
public:
  TSpriteTexture(int width = 0, int height = 0);
  TSpriteTexture(const TSpriteTexture&) = delete;
  TSpriteTexture& operator=(const TSpriteTexture&) = delete;

  int GetWidth() const { return fWidth; }
  int GetHeight() const { return fHeight; }
  void SetSize(int width, int height);

  // Width x height x bytes per texel of the picture; 0 after a failed
  // allocation.
  int GetMemorySize() const { return fMemorySize; }
  void SetMemorySize(int size) { fMemorySize = size; }

  // Rows of tiles from the top, tiles from the left within a row.
  std::vector<TTextureTile>& GetTiles() { return fTiles; }
  const std::vector<TTextureTile>& GetTiles() const { return fTiles; }

  // The hit-test mask built by the picture; freed with the texture.
  void SetClickMask(std::unique_ptr<uint8_t[]> mask, int bytesPerRow);
  const uint8_t* GetClickMask() const { return fClickMask.get(); }
  int GetMaskBytesPerRow() const { return fMaskBytesPerRow; }

  // Starts at 1 for the picture that created the texture. The sprite cache
  // and every picture that shares the texture hold one use each.
  int GetUseCount() const { return fUseCount; }
  void AddUse() { ++fUseCount; }
  // Drops one use and returns the uses left; the texture is freed by the
  // caller when none is left.
  int ReleaseUse() { return --fUseCount; }

private:
  int fMemorySize = 0;
  std::vector<TTextureTile> fTiles;
  std::unique_ptr<uint8_t[]> fClickMask;
  int fMaskBytesPerRow = 0;
  int fWidth = 0;
  int fHeight = 0;
  int fUseCount = 1;
};
