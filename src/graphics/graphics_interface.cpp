// The shared part of every renderer: pools, settings, the sprite cache and
// the texture pages with their packing, tiling, release and statistics.
#include "graphics/graphics_interface.h"

#include "graphics/picture_preload_queue.h"
#include "graphics/sprite_texture.h"

#include <wx/log.h>

#include <algorithm>
#include <climits>

namespace {

// The program-wide renderer pointer, which this file does not own. SetRenderer only stores it, and
// a renderer's destructor clears it only when it is the one registered, so destroying some other
// renderer leaves it alone.
TGraphicsInterface* gRenderer = nullptr;

constexpr int DEFAULT_PICTURE_POOL_KB = 40000;
constexpr int DEFAULT_PRELOADER_BUFFER_KB = 16384;

// A failed allocation is only logged, and construction goes on with that pool left empty.
void AllocatePool(TPixelPool& pool, size_t size, const char* what)
{
  if (!pool.Allocate(size))
    wxLogError("Could not allocate %s of %llu bytes.", what, static_cast<unsigned long long>(size));
}

// Saturates a 64-bit byte count into an int. For example, 70000 x 70000 x 4 = 19600000000 becomes
// INT_MAX instead of wrapping around.
int ClampToInt(int64_t value)
{
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

// The sprite cache is given this renderer in the initializer list, before any pool or queue
// exists, so its constructor must not depend on them.
TGraphicsInterface::TGraphicsInterface(int picturePoolKB, int preloaderThreads, int preloaderBufferKB)
  : fSpriteCache(*this)
{
  if (picturePoolKB <= 0)
    picturePoolKB = DEFAULT_PICTURE_POOL_KB;
  // The size is multiplied in size_t, so large KB values cannot overflow int. The default gives
  // 40000 x 1024 = 40960000 bytes.
  AllocatePool(fPicturePool, size_t(picturePoolKB) * 1024, "the picture memory");
  AllocatePool(fLightMapPool, LIGHT_MAP_POOL_SIZE, "the light map memory");
  fPreloaderThreads = preloaderThreads > 0 ? preloaderThreads : 1;
  fPreloaderBufferSize =
      size_t(preloaderBufferKB > 0 ? preloaderBufferKB : DEFAULT_PRELOADER_BUFFER_KB) * 1024;
  // The queue's threads start as soon as the pools exist. The destructor deletes the queue first,
  // so the threads end before the pools go away.
  fPreloadQueue = new TPicturePreloadQueue();
  fPreloadQueue->StartThreads(fPreloaderThreads, fPreloaderBufferSize);
}

TGraphicsInterface::~TGraphicsInterface()
{
  // The preloader threads end before anything they might read goes away.
  delete fPreloadQueue;
  fPreloadQueue = nullptr;
  if (gRenderer == this)
    gRenderer = nullptr;
  // Only the page records go here. Their page textures must already be gone, because
  // DeletePageTexture is pure virtual and cannot reach the derived renderer from this destructor.
  fPages.clear();
}

TGraphicsInterface* TGraphicsInterface::GetRenderer()
{
  return gRenderer;
}

void TGraphicsInterface::SetRenderer(TGraphicsInterface* renderer)
{
  gRenderer = renderer;
}

wxWindow* TGraphicsInterface::CreateCanvas(wxWindow*)
{
  return nullptr;
}

void TGraphicsInterface::AttachWindow(void*, wxWindow*)
{
}

void TGraphicsInterface::SetTextureFilters(int minFilter, int magFilter)
{
  fMinFilter = minFilter;
  fMagFilter = magFilter;
}

void TGraphicsInterface::GetPixelLayout(bool& redFirst, bool& bottomUp) const
{
  redFirst = fRedFirst;
  bottomUp = fBottomUpRows;
}

void TGraphicsInterface::SetSpriteCacheSize(int megabytes)
{
  if (megabytes < 20)
  {
    wxLogWarning("Invalid cache size. Cache size set to minimum size of 20 MB.");
    megabytes = 20;
  }
  else if (megabytes > 500)
  {
    wxLogWarning("Invalid cache size. Cache size set to maximum size of 500 MB.");
    megabytes = 500;
  }
  // For example, 100 MB gives a limit of 104857600 bytes and a target of int(90.0) = 90 MB, which
  // is 94371840 bytes. The minimum of 20 MB gives a target of 18 MB.
  int target = std::max(static_cast<int>(megabytes * 0.9), 10);
  fSpriteCache.SetLimits(int64_t(megabytes) * 1048576, int64_t(target) * 1048576);
}

TTexturePage* TGraphicsInterface::GetTexturePage(int index)
{
  // Tiles store page indices, so an index that is out of range (for example the -1 of a failed
  // placement) yields null instead of touching the vector.
  if (index < 0 || index >= GetTexturePageCount())
    return nullptr;
  return fPages[size_t(index)].get();
}

const TTexturePage* TGraphicsInterface::GetTexturePage(int index) const
{
  return const_cast<TGraphicsInterface*>(this)->GetTexturePage(index);
}

// Free entries are reused before any new one is appended. This file removes page entries only in
// the destructor, so the index stored in a tile stays valid.
TTexturePage& TGraphicsInterface::TakeFreePage(int& index)
{
  for (size_t i = 0; i < fPages.size(); ++i)
    if (fPages[i]->IsFree())
    {
      index = static_cast<int>(i);
      return *fPages[i];
    }
  fPages.push_back(std::make_unique<TTexturePage>());
  index = static_cast<int>(fPages.size()) - 1;
  return *fPages.back();
}

bool TGraphicsInterface::AllocateSpriteTiles(int width, int height, int bytesPerTexel,
                                             TSpriteTexture* texture, bool exact)
{
  if (!texture)
    return false;
  auto& tiles = texture->GetTiles();
  // The picture is cut into a grid of 256-texel steps. For example, 600 x 300 gives columns at x =
  // 0, 256 and 512 and rows at y = 0 and 256, so six tiles.
  for (int y = 0; y < height; y += PAGE_SIZE)
  {
    for (int x = 0; x < width; x += PAGE_SIZE)
    {
      // The last column or row is narrower. With a width of 600 the last tile is 88 wide, which
      // becomes 90 with a left and a right border.
      int tileWidth = x + PAGE_SIZE <= width ? PAGE_SIZE : width - x;
      int tileHeight = y + PAGE_SIZE <= height ? PAGE_SIZE : height - y;
      uint8_t borders = 0;
      if (!exact)
      {
        // Tiles of 256 get no border; 255 gets only the left or top one.
        if (tileWidth < PAGE_SIZE - 1)
        {
          tileWidth += 2;
          borders |= TILE_BORDER_LEFT | TILE_BORDER_RIGHT;
        }
        else if (tileWidth == PAGE_SIZE - 1)
        {
          tileWidth = PAGE_SIZE;
          borders |= TILE_BORDER_LEFT;
        }
        if (tileHeight < PAGE_SIZE - 1)
        {
          tileHeight += 2;
          borders |= TILE_BORDER_TOP | TILE_BORDER_BOTTOM;
        }
        else if (tileHeight == PAGE_SIZE - 1)
        {
          tileHeight = PAGE_SIZE;
          borders |= TILE_BORDER_TOP;
        }
      }
      TTextureTile tile = FindTextureSpace(tileWidth, tileHeight, bytesPerTexel, exact);
      // Placement is all or nothing. Every tile already placed is returned to its page, so a
      // failed texture holds no page space.
      if (tile.pageIndex < 0)
      {
        for (const TTextureTile& placed : tiles)
          FreeTile(placed);
        tiles.clear();
        texture->SetMemorySize(0);
        return false;
      }
      tile.sourceX0 = x;
      tile.sourceY0 = y;
      // The source rectangle excludes the border texels. For x = 512 and a width of 600 it spans
      // 512 to 600.
      tile.sourceX1 = std::min(x + PAGE_SIZE, width);
      tile.sourceY1 = std::min(y + PAGE_SIZE, height);
      tile.borders = borders;
      tiles.push_back(tile);
    }
  }
  // The memory size counts only the picture's own texels, without borders or unused page space. An
  // empty picture counts 0.
  texture->SetMemorySize(width > 0 && height > 0 ? ClampToInt(int64_t(width) * height * bytesPerTexel) : 0);
  return true;
}

TTextureTile TGraphicsInterface::FindTextureSpace(int tileWidth, int tileHeight, int bytesPerTexel,
                                                  bool exact)
{
  TTextureTile result;
  // A tile that cannot lie inside a page has no place.
  if (tileWidth <= 0 || tileHeight <= 0 || (!exact && (tileWidth > PAGE_SIZE || tileHeight > PAGE_SIZE)))
    return result;

  // Exact tiles skip the search, so each one gets a page of exactly its own size.
  if (!exact)
  {
    for (size_t i = 0; i < fPages.size(); ++i)
    {
      TTexturePage& page = *fPages[i];
      // Only pages that are in use and have the same texel size can share. A free entry has no
      // texture to pack into.
      if (page.IsFree() || page.bytesPerTexel != bytesPerTexel)
        continue;
      TPackFit fit;
      if (!page.root.FindBestFit(tileWidth, tileHeight, fit))
        continue;
      // Place cuts the best-fitting slot, and the page's used area grows by the tile's full size,
      // borders included.
      TPageRect rect = TTexturePackNode::Place(fit, tileWidth, tileHeight);
      page.usedArea += tileWidth * tileHeight;
      result.pageX = static_cast<float>(rect.x0);
      result.pageY = static_cast<float>(rect.y0);
      result.pageX0 = rect.x0;
      result.pageY0 = rect.y0;
      result.pageX1 = rect.x1;
      result.pageY1 = rect.y1;
      result.pageIndex = static_cast<int>(i);
      return result;
    }
  }

  // Reached whenever no existing page took the tile. In preallocated mode that means a page
  // texture is created beyond the preallocated ones.
  if (fPreallocatedMode)
    wxLogWarning("Preallocated textures are used but no free texture was found. You should increase the "
                 "preallocated textures.");
  int pageWidth = exact ? tileWidth : PAGE_SIZE;
  int pageHeight = exact ? tileHeight : PAGE_SIZE;
  int index = -1;
  TTexturePage& page = TakeFreePage(index);
  // The new page is reset with the tile's size, so the tile sits at the page origin. The result
  // keeps the default origin, and only its far corner is set below.
  page.root.Reset({0, 0, pageWidth, pageHeight}, tileWidth, tileHeight);
  page.usedArea = tileWidth * tileHeight;
  // If no texture can be made, the entry is left without a texture and with a used area of 0, so
  // TakeFreePage can hand it out again. The result keeps page index -1.
  if (!CreatePageTexture(pageWidth, pageHeight, bytesPerTexel, page))
  {
    page.texture.reset();
    page.usedArea = 0;
    return result;
  }
  page.width = static_cast<float>(pageWidth);
  page.height = static_cast<float>(pageHeight);
  page.bytesPerTexel = bytesPerTexel;
  result.pageX1 = tileWidth;
  result.pageY1 = tileHeight;
  result.pageIndex = index;
  return result;
}

void TGraphicsInterface::FreeTile(const TTextureTile& tile)
{
  // Tiles with an invalid index, or on a page that is already free, are ignored. This is what
  // keeps a repeated free harmless at this level.
  TTexturePage* page = GetTexturePage(tile.pageIndex);
  if (!page || page->IsFree())
    return;
  page->root.Free({tile.pageX0, tile.pageY0, tile.pageX1, tile.pageY1});
  // The used area shrinks by the tile's page rectangle, which includes its borders, matching what
  // FindTextureSpace added.
  page->usedArea -= tile.GetPageWidth() * tile.GetPageHeight();
  // Resetting the texture after DeletePageTexture is what marks the entry free. Preallocated pages
  // keep their texture even when empty.
  if (page->root.GetOccupied() == 0 && !fPreallocatedMode)
  {
    DeletePageTexture(*page);
    page->texture.reset();
    page->usedArea = 0;
  }
}

bool TGraphicsInterface::CreateSingleTexture(int width, int height, int bytesPerTexel,
                                             TSpriteTexture* texture)
{
  if (!texture)
    return false;
  int index = -1;
  TTexturePage& page = TakeFreePage(index);
  // The page root is reset before the size check, so a rejected size still passes through the same
  // reset-to-free path below.
  page.root.Reset({0, 0, width, height}, width, height);
  if (width <= 0 || height <= 0 || !CreatePageTexture(width, height, bytesPerTexel, page))
  {
    page.texture.reset();
    page.usedArea = 0;
    texture->GetTiles().clear();
    texture->SetMemorySize(0);
    return false;
  }
  page.width = static_cast<float>(width);
  page.height = static_cast<float>(height);
  page.bytesPerTexel = bytesPerTexel;
  // The whole page counts as used, since its one tile fills it.
  page.usedArea = width * height;
  TTextureTile tile;
  tile.sourceX1 = tile.pageX1 = width;
  tile.sourceY1 = tile.pageY1 = height;
  tile.pageIndex = index;
  texture->GetTiles().push_back(tile);
  texture->SetMemorySize(ClampToInt(int64_t(width) * height * bytesPerTexel));
  return true;
}

void TGraphicsInterface::PreallocateTextures(int count)
{
  if (count <= 0)
    return;
  // Preallocated mode is set once and is never cleared in this file. From then on FreeTile never
  // deletes a page texture.
  fPreallocatedMode = true;
  for (int i = 0; i < count; ++i)
  {
    auto page = std::make_unique<TTexturePage>();
    page->width = page->height = PAGE_SIZE;
    page->bytesPerTexel = 4;
    // The root is reset with a tile size of 0 x 0, so the page starts empty but is already a 256 x
    // 256 page of 4 bytes per texel.
    page->root.Reset({0, 0, PAGE_SIZE, PAGE_SIZE}, 0, 0);
    fPages.push_back(std::move(page));
    CreatePageTexture(PAGE_SIZE, PAGE_SIZE, 4, *fPages.back());
  }
}

void TGraphicsInterface::ListTextureStatistics(wxArrayString& lines) const
{
  int used = 0;
  int unused = 0;
  int64_t needed = 0;
  int64_t usedSize = 0;
  for (const auto& page : fPages)
  {
    if (page->IsFree())
    {
      ++unused;
      continue;
    }
    ++used;
    int width = static_cast<int>(page->width);
    int height = static_cast<int>(page->height);
    int64_t memory = int64_t(width) * height * page->bytesPerTexel;
    needed += memory;
    if (width > 0 && height > 0)
      usedSize += static_cast<int64_t>(page->usedArea / (double(width) * height) * double(memory));
  }
  // Without any page the fill ratio is 0.
  int fillRatio = needed > 0 ? static_cast<int>(double(usedSize) / double(needed) * 100) : 0;
  lines.Add(wxString::Format("Total Number Of Used Textures: %d (Unused: %d)", used, unused));
  // The shift by 10 converts bytes to KB. A single full RGBA page shows 256 KB.
  lines.Add(wxString::Format("Total Needed Texture Size: %ld KB", static_cast<long>(needed >> 10)));
  lines.Add(wxString::Format("Total Used Texture Size: %ld KB", static_cast<long>(usedSize >> 10)));
  lines.Add(wxString::Format("Average Fill Ratio: %d %%", fillRatio));
  // The fifth line is empty and separates this block from what follows in the console.
  lines.Add(wxString());
}

bool TGraphicsInterface::DrawTexturePage(int index, TPoint& position, int color, float alpha, wxString& text)
{
  const TTexturePage* page = GetTexturePage(index);
  if (!page || page->IsFree())
    return false;
  int width = static_cast<int>(page->width);
  int height = static_cast<int>(page->height);
  // The background rectangle is one pixel larger on each side, which frames the page in the
  // colour.
  FillRect({position.x - 1, position.y - 1, width + 2, height + 2}, color, alpha);

  // A temporary texture with one tile that covers the whole page.
  TSpriteTexture whole(width, height);
  TTextureTile tile;
  tile.sourceX1 = tile.pageX1 = width;
  tile.sourceY1 = tile.pageY1 = height;
  tile.pageIndex = index;
  whole.GetTiles().push_back(tile);
  // The page is drawn fully opaque and untinted. The alpha argument only affects the background.
  DrawTextureSet(&whole, {0, 0, width, height}, {position.x, position.y, width, height}, 1.0f, 0xFFFFFF);
  position.y += height;

  // With the 32768-texel example on a 256 x 256 x 4 page, the text reads a ratio of 50% and a
  // memory size of 128/256 KB.
  double ratio = width > 0 && height > 0 ? page->usedArea / (double(width) * height) : 0;
  int kilobytes = static_cast<int>((int64_t(width) * height * page->bytesPerTexel) >> 10);
  text = wxString::Format("Ratio: %d%%, Memory Size: %d/%d KB, Byte/Texel: %d", static_cast<int>(ratio * 100),
                          static_cast<int>(ratio * kilobytes), kilobytes, page->bytesPerTexel);
  return true;
}
