// Best-fit packing of tiles into the regions of a texture page's tree.
#include "graphics/texture_pack_node.h"

// The default node has a zero rectangle and no occupied bits.
TTexturePackNode::TTexturePackNode() = default;

TTexturePackNode::TTexturePackNode(const TPageRect& rect, int blockWidth, int blockHeight,
                                   TTexturePackNode* parent)
  : fParent(parent)
{
  // Place makes children this way: the node covers a whole region and its top-left block is the
  // tile just placed.
  Reset(rect, blockWidth, blockHeight);
}

TTexturePackNode::~TTexturePackNode() = default;

void TTexturePackNode::Reset(const TPageRect& rect, int blockWidth, int blockHeight)
{
  fRect = rect;
  fBlockWidth = blockWidth;
  fBlockHeight = blockHeight;
  // Resetting each child pointer deletes the whole subtree below this node.
  for (auto& child : fChildren)
    child.reset();
  // Only the block starts taken; the right, bottom and corner regions around it start free.
  fOccupied = REGION_BLOCK;
}

bool TTexturePackNode::FindBestFit(int width, int height, TPackFit& fit)
{
  // The fit is cleared first: ratio 0 lets any region with positive area win, and a null node
  // afterwards means nothing fitted.
  fit = TPackFit();
  // A page smaller than the request offers nothing (the merged regions
  // test one side only and rely on the node being large enough).
  if (width <= 0 || height <= 0 || GetWidth() < width || GetHeight() < height)
    return false;
  Visit(width, height, fit);
  return fit.node != nullptr;
}

void TTexturePackNode::Offer(int region, int width, int height, int64_t area, TPackFit& fit)
{
  // Zero-area regions are never candidates, which also keeps the division below from dividing by
  // zero.
  if (area <= 0)
    return;
  // The ratio is the share of the region the tile fills: a 16 x 16 tile in a 32 x 32 region gives
  // 256 / 1024 = 0.25. Only a strictly higher ratio replaces the best, so the first offer keeps
  // ties.
  double ratio = static_cast<double>(int64_t(width) * height) / static_cast<double>(area);
  if (ratio > fit.ratio)
  {
    fit.ratio = ratio;
    fit.node = this;
    fit.region = region;
  }
}

void TTexturePackNode::Visit(int width, int height, TPackFit& fit)
{
  // Children are searched before this node's own regions, and only those at least as large as the
  // request; because the first offer keeps ties, a child beats its parent at an equal ratio.
  for (auto& child : fChildren)
    if (child && child->GetWidth() >= width && child->GetHeight() >= height)
      child->Visit(width, height, fit);

  const int splitX = GetSplitX();
  const int splitY = GetSplitY();
  const int a = fBlockWidth;
  const int b = fBlockHeight;
  const int64_t w = GetWidth();
  const int64_t h = GetHeight();
  // Widths of the strips right of and below the block; they are zero when the block reaches the
  // node's edge, and the free flags below then count those regions as not free.
  const int rightWidth = fRect.x1 - splitX;
  const int bottomHeight = fRect.y1 - splitY;

  const bool blockFree = !(fOccupied & REGION_BLOCK);
  const bool rightFree = !(fOccupied & REGION_RIGHT) && splitX < fRect.x1;
  const bool bottomFree = !(fOccupied & REGION_BOTTOM) && splitY < fRect.y1;
  const bool cornerFree = !(fOccupied & REGION_CORNER) && splitX < fRect.x1 && splitY < fRect.y1;

  // A merged region that fits takes its two regions out of the single
  // candidates.
  bool useBlock = blockFree, useRight = rightFree, useBottom = bottomFree, useCorner = cornerFree;
  // Neighbouring free regions are tried as one rectangle. Only the side across the pair is
  // checked; the other side is the node's full height or width. Regions of an offered pair are not
  // offered again alone.
  if (blockFree && bottomFree && a >= width)
  {
    Offer(REGION_BLOCK | REGION_BOTTOM, width, height, a * h, fit);
    useBlock = useBottom = false;
  }
  if (blockFree && rightFree && b >= height)
  {
    Offer(REGION_BLOCK | REGION_RIGHT, width, height, w * b, fit);
    useBlock = useRight = false;
  }
  if (rightFree && cornerFree && rightWidth >= width)
  {
    Offer(REGION_RIGHT | REGION_CORNER, width, height, rightWidth * h, fit);
    useRight = useCorner = false;
  }
  if (bottomFree && cornerFree && bottomHeight >= height)
  {
    Offer(REGION_BOTTOM | REGION_CORNER, width, height, w * bottomHeight, fit);
    useBottom = useCorner = false;
  }

  // Single regions come after the pairs, so at an equal ratio a pair offered earlier stays the
  // best.
  if (useBlock && a >= width && b >= height)
    Offer(REGION_BLOCK, width, height, int64_t(a) * b, fit);
  if (useRight && rightWidth >= width && b >= height)
    Offer(REGION_RIGHT, width, height, int64_t(rightWidth) * b, fit);
  if (useCorner && rightWidth >= width && bottomHeight >= height)
    Offer(REGION_CORNER, width, height, int64_t(rightWidth) * bottomHeight, fit);
  if (useBottom && a >= width && bottomHeight >= height)
    Offer(REGION_BOTTOM, width, height, int64_t(a) * bottomHeight, fit);
}

TPageRect TTexturePackNode::RegionRect(int region) const
{
  const int sx = GetSplitX();
  const int sy = GetSplitY();
  const TPageRect& r = fRect;
  switch (region)
  {
  case REGION_BLOCK:
    return {r.x0, r.y0, sx, sy};
  case REGION_RIGHT:
    return {sx, r.y0, r.x1, sy};
  case REGION_BLOCK | REGION_RIGHT:
    return {r.x0, r.y0, r.x1, sy};
  case REGION_BOTTOM:
    return {r.x0, sy, sx, r.y1};
  case REGION_BLOCK | REGION_BOTTOM:
    return {r.x0, r.y0, sx, r.y1};
  case REGION_CORNER:
    return {sx, sy, r.x1, r.y1};
  case REGION_RIGHT | REGION_CORNER:
    return {sx, r.y0, r.x1, r.y1};
  case REGION_BOTTOM | REGION_CORNER:
    return {r.x0, sy, r.x1, r.y1};
  default:
    // Any other bit combination, including the diagonal pairs, gives an empty rectangle.
    return {};
  }
}

TPageRect TTexturePackNode::Place(const TPackFit& fit, int width, int height)
{
  TTexturePackNode* node = fit.node;
  if (!node)
    return {};
  TPageRect region = node->RegionRect(fit.region);
  // The region's bits are set in its own node even when the tile is smaller; the new child then
  // tracks the rest of it.
  node->fOccupied |= static_cast<uint8_t>(fit.region);
  // A region larger than the tile gets a child whose block is the tile. For example, placing 20 x
  // 10 in region (16, 0, 64, 16) makes a child with split (36, 10) and returns (16, 0, 36, 10).
  if (region.x1 - region.x0 != width || region.y1 - region.y0 != height)
  {
    // The child goes into the first empty slot of the four.
    for (auto& child : node->fChildren)
      if (!child)
      {
        child = std::make_unique<TTexturePackNode>(region, width, height, node);
        break;
      }
  }
  return {region.x0, region.y0, region.x0 + width, region.y0 + height};
}

void TTexturePackNode::ClearBits(const TPageRect& rect)
{
  const int sx = GetSplitX();
  const int sy = GetSplitY();
  // A rectangle overlaps a region when it reaches past the split on that region's side. With split
  // (16, 16), freeing (0, 0, 16, 64) clears only the block and bottom bits.
  if (rect.x0 < sx && rect.y0 < sy)
    fOccupied &= ~REGION_BLOCK;
  if (rect.x1 > sx && rect.y0 < sy)
    fOccupied &= ~REGION_RIGHT;
  if (rect.x1 > sx && rect.y1 > sy)
    fOccupied &= ~REGION_CORNER;
  if (rect.x0 < sx && rect.y1 > sy)
    fOccupied &= ~REGION_BOTTOM;
}

void TTexturePackNode::Free(const TPageRect& rect)
{
  // The walk ends at the deepest node whose rectangle contains the freed one, which is the child
  // Place made when the region was larger than the tile.
  TTexturePackNode* node = this;
  for (bool descended = true; descended;)
  {
    descended = false;
    for (auto& child : node->fChildren)
      if (child && child->fRect.Contains(rect))
      {
        node = child.get();
        descended = true;
        break;
      }
  }
  node->ClearBits(rect);

  // An emptied node gives its whole space back to its parent.
  while (node != this && node->fParent && node->fOccupied == 0)
  {
    // The parent and the child's rectangle are read before the child is deleted below, since node
    // points at freed memory afterwards.
    TTexturePackNode* parent = node->fParent;
    TPageRect whole = node->fRect;
    for (auto& child : parent->fChildren)
      if (child.get() == node)
        child.reset();
    // Clearing may leave the parent empty and continue the loop; the node Free was called on is
    // never deleted.
    parent->ClearBits(whole);
    node = parent;
  }
}
