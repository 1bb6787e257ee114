// Random sequences of tile placements and releases against the invariants of
// the texture pages: tiles lie inside their page and never overlap, a page's
// used area is the sum of its tiles' areas, a page without tiles is free, and
// releasing everything empties every page. The picture variant also checks
// that every live picture still reads back its own pixels.
#include "graphics/graphics_interface.h"
#include "graphics/sprite_texture.h"
#include "platform/log.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

// The bytes per texel requested for the tile, compared with the page format.
struct TLiveTile
{
  TTextureTile tile;
  int bytesPerTexel;
};

// Checks every invariant over all live tiles; returns false at the first
// broken one (with a gtest failure naming it).
bool CheckPages(const TGraphicsInterface& gfx, const std::vector<TLiveTile>& live)
{
  // Pages with no live tile have no entry here.
  std::map<int, std::vector<const TLiveTile*>> byPage;
  for (const TLiveTile& t : live)
    byPage[t.tile.pageIndex].push_back(&t);

  for (int index = 0; index < gfx.GetTexturePageCount(); ++index)
  {
    const TTexturePage* page = gfx.GetTexturePage(index);
    auto it = byPage.find(index);
    if (it == byPage.end())
    {
      // Outside preallocated mode a page with no tiles must be free. In either mode it must be
      // free or have zero used area.
      if (!gfx.IsPreallocatedMode() && !page->IsFree())
      {
        ADD_FAILURE() << "page " << index << " has no tile but is not free";
        return false;
      }
      if (page->usedArea != 0 && !page->IsFree())
      {
        ADD_FAILURE() << "page " << index << " has no tile but used area " << page->usedArea;
        return false;
      }
      continue;
    }
    if (page->IsFree())
    {
      ADD_FAILURE() << "page " << index << " holds tiles but is free";
      return false;
    }
    int area = 0;
    const auto& tiles = it->second;
    for (size_t i = 0; i < tiles.size(); ++i)
    {
      const TTextureTile& a = tiles[i]->tile;
      area += a.GetPageWidth() * a.GetPageHeight();
      if (tiles[i]->bytesPerTexel != page->bytesPerTexel)
      {
        ADD_FAILURE() << "tile of " << tiles[i]->bytesPerTexel << " bytes on a page of "
                      << page->bytesPerTexel;
        return false;
      }
      // Tiles are half-open, so x1 may equal the page width but x0 may not.
      if (a.pageX0 < 0 || a.pageY0 < 0 || a.pageX1 > page->width || a.pageY1 > page->height ||
          a.pageX0 >= a.pageX1 || a.pageY0 >= a.pageY1)
      {
        ADD_FAILURE() << "tile (" << a.pageX0 << "," << a.pageY0 << ")-(" << a.pageX1 << "," << a.pageY1
                      << ") outside page " << index;
        return false;
      }
      for (size_t j = i + 1; j < tiles.size(); ++j)
      {
        const TTextureTile& b = tiles[j]->tile;
        // Half-open overlap test: tiles that share an edge, such as a.pageX1 = b.pageX0 = 10, do
        // not overlap.
        if (a.pageX0 < b.pageX1 && b.pageX0 < a.pageX1 && a.pageY0 < b.pageY1 && b.pageY0 < a.pageY1)
        {
          ADD_FAILURE() << "tiles overlap on page " << index << ": (" << a.pageX0 << "," << a.pageY0 << ")-("
                        << a.pageX1 << "," << a.pageY1 << ") and (" << b.pageX0 << "," << b.pageY0 << ")-("
                        << b.pageX1 << "," << b.pageY1 << ")";
          return false;
        }
      }
    }
    // The used area must equal the summed tile areas exactly.
    if (area != page->usedArea)
    {
      ADD_FAILURE() << "page " << index << " used area " << page->usedArea << ", tiles " << area;
      return false;
    }
  }
  return true;
}

// Tile sizes: mostly small, some large, a few full pages.
int RandomSide(std::mt19937& random)
{
  // Sides 1..16, 1..64, 1..256, or 200..256 for the near-full case.
  switch (random() % 4)
  {
  case 0:
    return 1 + int(random() % 16);
  case 1:
    return 1 + int(random() % 64);
  case 2:
    return 1 + int(random() % 256);
  default:
    return 200 + int(random() % 57);
  }
}

void RunTileSequence(unsigned seed, int preallocated)
{
  SCOPED_TRACE(testing::Message() << "seed " << seed << ", preallocated " << preallocated);
  TLogCapture log; // running past the preallocated pages warns each time
  TRecordingGraphics gfx;
  gfx.PreallocateTextures(preallocated);
  std::mt19937 random(seed);
  std::vector<TLiveTile> live;
  for (int step = 0; step < 3000; ++step)
  {
    // Places a tile 55% of the time, and always when nothing is live.
    if (live.empty() || random() % 100 < 55)
    {
      int width = RandomSide(random);
      int height = RandomSide(random);
      int bytesPerTexel = random() % 3 == 0 ? 3 : 4;
      bool exact = random() % 25 == 0;
      TTextureTile tile = gfx.FindTextureSpace(width, height, bytesPerTexel, exact);
      // Every placement must succeed on some page at exactly the requested size.
      ASSERT_GE(tile.pageIndex, 0);
      ASSERT_EQ(tile.GetPageWidth(), width);
      ASSERT_EQ(tile.GetPageHeight(), height);
      live.push_back({tile, bytesPerTexel});
    }
    else
    {
      size_t victim = random() % live.size();
      gfx.FreeTile(live[victim].tile);
      // Removes by moving the last tile into the freed slot, since the order of live tiles does
      // not matter.
      live[victim] = live.back();
      live.pop_back();
    }
    // CheckPages compares every pair of tiles on a page, so it runs on steps 0, 25, 50 and so on,
    // and once after the loop.
    if (step % 25 == 0)
    {
      ASSERT_TRUE(CheckPages(gfx, live)) << "after step " << step;
    }
  }
  ASSERT_TRUE(CheckPages(gfx, live));

  while (!live.empty())
  {
    gfx.FreeTile(live.back().tile);
    live.pop_back();
  }
  // With nothing live, every page must have zero used area and must be free when not preallocated.
  ASSERT_TRUE(CheckPages(gfx, live));
  for (int index = 0; index < gfx.GetTexturePageCount(); ++index)
  {
    const TTexturePage* page = gfx.GetTexturePage(index);
    EXPECT_EQ(page->usedArea, 0) << index;
    if (!preallocated)
    {
      EXPECT_TRUE(page->IsFree()) << index;
      continue;
    }
    // Preallocated pages remain, but an emptied page's root must have no children in any of its
    // four slots.
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_EQ(page->root.GetChild(slot), nullptr) << "an emptied page keeps no nodes";
  }
}

} // namespace

TEST(TexturePackProperty, RandomPlacementsAndReleasesKeepThePagesConsistent)
{
  for (unsigned seed : {1u, 2u, 3u})
    RunTileSequence(seed, 0);
}

TEST(TexturePackProperty, PreallocatedPagesStayConsistent)
{
  for (unsigned seed : {11u, 12u})
    RunTileSequence(seed, 6);
}

TEST(TexturePackProperty, LivePicturesKeepTheirPixelsWhileOthersComeAndGo)
{
  TRecordingGraphics gfx;
  std::mt19937 random(77);
  struct TLivePicture
  {
    TSpriteTexture* texture;
    std::vector<uint8_t> pixels;
  };
  std::vector<TLivePicture> live;
  for (int step = 0; step < 300; ++step)
  {
    if (live.empty() || random() % 100 < 60)
    {
      // Pictures are up to 300x120 with 3 or 4 bytes per pixel, and rows are packed with no
      // padding.
      int width = 1 + int(random() % 300);
      int height = 1 + int(random() % 120);
      int c = random() % 2 ? 4 : 3;
      std::vector<uint8_t> pixels(size_t(width) * height * c);
      for (auto& p : pixels)
        p = static_cast<uint8_t>(random());
      TSpriteTexture* texture = nullptr;
      ASSERT_TRUE(
          gfx.CreateTextureSet(texture, pixels.data(), width, height, c, width * c, random() % 10 == 0));
      live.push_back({texture, std::move(pixels)});
    }
    else
    {
      size_t victim = random() % live.size();
      gfx.FreeTextureSet(live[victim].texture);
      live[victim] = std::move(live.back());
      live.pop_back();
    }
    if (step % 10 == 0)
    {
      for (const TLivePicture& picture : live)
        ASSERT_EQ(gfx.ReadTexturePixels(picture.texture), picture.pixels) << "step " << step;
    }
  }
  for (const TLivePicture& picture : live)
    gfx.FreeTextureSet(picture.texture);
  // Once every picture is freed, each page must be free and no texture may remain alive.
  for (int index = 0; index < gfx.GetTexturePageCount(); ++index)
    EXPECT_TRUE(gfx.GetTexturePage(index)->IsFree()) << index;
  EXPECT_EQ(gfx.LiveTextureCount(), 0);
}
