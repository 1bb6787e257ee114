// The rectangle-packing tree of a texture page. Each node has a block at its
// top-left corner and three more regions around it (right, bottom, corner);
// a tile goes into the free region, or pair of neighbouring free regions,
// that it fills best, and a region larger than the tile gets a child node
// that splits it again. Freeing a tile clears its region bits and removes
// nodes that became empty, so that their space merges back into the parent.
#pragma once

#include <cstdint>
#include <memory>

// A rectangle in page texels, x1 and y1 exclusive.
struct TPageRect
{
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;

  bool operator==(const TPageRect&) const = default;
  bool Contains(const TPageRect& other) const
  {
    return x0 <= other.x0 && y0 <= other.y0 && other.x1 <= x1 && other.y1 <= y1;
  }
};

class TTexturePackNode;

// The result of a best-fit search: the node and the region kind that fit the
// request best, and how much of the region the request fills.
struct TPackFit
{
  double ratio = 0;
  TTexturePackNode* node = nullptr;
  int region = 0;
};

class TTexturePackNode
{
public:
  // Region bits; the merged kinds are their sums (3 top row, 5 left column,
  // 10 right column, 12 bottom row).
  enum TRegion : uint8_t
  {
    REGION_BLOCK = 1,
    REGION_RIGHT = 2,
    REGION_BOTTOM = 4,
    REGION_CORNER = 8,
  };

  // An empty node on (0, 0, 0, 0).
  TTexturePackNode();
  // A node on the rectangle with a block of the given size in use.
  TTexturePackNode(const TPageRect& rect, int blockWidth, int blockHeight,
                   TTexturePackNode* parent = nullptr);
  TTexturePackNode(const TTexturePackNode&) = delete;
  TTexturePackNode& operator=(const TTexturePackNode&) = delete;
  ~TTexturePackNode();

  // Makes this node a fresh node on the rectangle with the block in use;
  // its children are deleted.
  void Reset(const TPageRect& rect, int blockWidth, int blockHeight);

  // Searches this node and its subtree for the free region that a block of
  // width x height fills best (children first, so deeper nodes win ties).
  // False when nothing fits.
  bool FindBestFit(int width, int height, TPackFit& fit);
  // Takes the region found by FindBestFit and returns the block's space, at
  // the region's top-left corner.
  static TPageRect Place(const TPackFit& fit, int width, int height);
  // Releases a rectangle taken by Place somewhere below this node.
  void Free(const TPageRect& rect);

  const TPageRect& GetRect() const { return fRect; }
  uint8_t GetOccupied() const { return fOccupied; }
  int GetSplitX() const { return fRect.x0 + fBlockWidth; }
  int GetSplitY() const { return fRect.y0 + fBlockHeight; }
  const TTexturePackNode* GetChild(int slot) const { return fChildren[slot].get(); }
  const TTexturePackNode* GetParent() const { return fParent; }

private:
  int GetWidth() const { return fRect.x1 - fRect.x0; }
  int GetHeight() const { return fRect.y1 - fRect.y0; }
  void Visit(int width, int height, TPackFit& fit);
  void Offer(int region, int width, int height, int64_t area, TPackFit& fit);
  // Clears the bits of the regions that the rectangle overlaps.
  void ClearBits(const TPageRect& rect);
  TPageRect RegionRect(int region) const;

  TPageRect fRect;
  int fBlockWidth = 0;
  int fBlockHeight = 0;
  std::unique_ptr<TTexturePackNode> fChildren[4];
  TTexturePackNode* fParent = nullptr;
  uint8_t fOccupied = 0;
};
