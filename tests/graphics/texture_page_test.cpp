/*
 * Tests how sprite textures are cut into tiles and packed onto shared texture pages, using a
 * recording graphics double that logs page texture calls. The fixture gives each test pixel-less
 * textures whose tiles are placed by AllocateSpriteTiles and returned with FreeTile. The tests
 * check tile geometry and borders, sharing pages by bytes per texel, deleting and reusing emptied
 * pages, exact-sized pages, rollback on a failed page texture, preallocated mode, single textures,
 * statistics, page drawing and refused or stale tiles.
 */
#include "graphics/graphics_interface.h"
#include "graphics/sprite_texture.h"
#include "platform/log.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Warning expected in the log once preallocated mode needs a page beyond the preallocated ones.
const char* const kPreallocationWarning = "Preallocated textures are used but no free texture was found. You "
                                          "should increase the preallocated textures.";

class TexturePages : public ::testing::Test
{
protected:
  // A texture with tiles but without pixels (the tiling alone).
  TSpriteTexture* Allocate(int width, int height, int bytesPerTexel, bool exact = false)
  {
    // fOwned keeps the object alive until the fixture ends; Release frees only the tiles, never
    // the texture itself.
    auto* texture = new TSpriteTexture(width, height);
    fOwned.emplace_back(texture);
    // EXPECT rather than ASSERT, since gtest ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(gfx.AllocateSpriteTiles(width, height, bytesPerTexel, texture, exact));
    return texture;
  }
  // Gives every tile's area back to its page and clears the list, so the texture no longer refers
  // to page space; this is what empties a page in these tests.
  void Release(TSpriteTexture* texture)
  {
    for (const TTextureTile& tile : texture->GetTiles())
      gfx.FreeTile(tile);
    texture->GetTiles().clear();
  }

  TRecordingGraphics gfx;
  // Declared after gfx, so the textures are destroyed before the graphics object.
  std::vector<std::unique_ptr<TSpriteTexture>> fOwned;
};

} // namespace

TEST_F(TexturePages, SmallPictureGetsOneBorderedTileOnANewPage)
{
  TSpriteTexture* texture = Allocate(100, 50, 4);
  ASSERT_EQ(texture->GetTiles().size(), 1u);
  const TTextureTile& tile = texture->GetTiles()[0];
  // One border pixel on each side: 100 + 2 = 102 and 50 + 2 = 52.
  EXPECT_EQ(tile.GetPageWidth(), 102);
  EXPECT_EQ(tile.GetPageHeight(), 52);
  EXPECT_EQ(tile.borders, TILE_BORDER_LEFT | TILE_BORDER_RIGHT | TILE_BORDER_TOP | TILE_BORDER_BOTTOM);
  EXPECT_EQ(tile.pageX0, 0);
  EXPECT_EQ(tile.pageY0, 0);
  EXPECT_EQ(tile.pageIndex, 0);
  EXPECT_EQ(tile.sourceX1, 100);
  EXPECT_EQ(tile.sourceY1, 50);
  // Memory size counts the source pixels only, without borders: 100 * 50 * 4 = 20000.
  EXPECT_EQ(texture->GetMemorySize(), 100 * 50 * 4);
  const TTexturePage* page = gfx.GetTexturePage(0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->width, 256);
  EXPECT_EQ(page->height, 256);
  EXPECT_EQ(page->bytesPerTexel, 4);
  // The used area is the bordered tile: 102 * 52 = 5304 of 65536.
  EXPECT_EQ(page->usedArea, 5304);
  EXPECT_EQ(gfx.Texts(), std::vector<std::string>{"CreatePageTexture(256,256,4)"});
}

TEST_F(TexturePages, TilesAreCutInRowsWithBordersByTheirSize)
{
  struct Tile
  {
    int x0, y0, x1, y1;
    int pageWidth, pageHeight;
    uint8_t borders;
  };
  struct Case
  {
    int width, height;
    std::vector<Tile> tiles;
  };
  const uint8_t all = 15;
  // A side of 256 fills the page and gets no border, 255 has room for one (left or top) and 254
  // for both; 600 x 300 is cut at 256: 600 = 256 + 256 + 88, so the last column is 88 + 2 = 90
  // wide, and 300 = 256 + 44 gives a last row 46 high.
  const Case cases[] = {
      {255, 256, {{0, 0, 255, 256, 256, 256, TILE_BORDER_LEFT}}},
      {256, 255, {{0, 0, 256, 255, 256, 256, TILE_BORDER_TOP}}},
      {256, 256, {{0, 0, 256, 256, 256, 256, 0}}},
      {254, 1, {{0, 0, 254, 1, 256, 3, all}}},
      {600,
       300,
       {{0, 0, 256, 256, 256, 256, 0},
        {256, 0, 512, 256, 256, 256, 0},
        {512, 0, 600, 256, 90, 256, TILE_BORDER_LEFT | TILE_BORDER_RIGHT},
        {0, 256, 256, 300, 256, 46, TILE_BORDER_TOP | TILE_BORDER_BOTTOM},
        {256, 256, 512, 300, 256, 46, TILE_BORDER_TOP | TILE_BORDER_BOTTOM},
        {512, 256, 600, 300, 90, 46, all}}},
  };
  for (const Case& c : cases)
  {
    TSpriteTexture* texture = Allocate(c.width, c.height, 4);
    const auto& tiles = texture->GetTiles();
    ASSERT_EQ(tiles.size(), c.tiles.size()) << c.width << "x" << c.height;
    for (size_t i = 0; i < tiles.size(); ++i)
    {
      const Tile& want = c.tiles[i];
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " tile " << i);
      EXPECT_EQ(tiles[i].sourceX0, want.x0);
      EXPECT_EQ(tiles[i].sourceY0, want.y0);
      EXPECT_EQ(tiles[i].sourceX1, want.x1);
      EXPECT_EQ(tiles[i].sourceY1, want.y1);
      EXPECT_EQ(tiles[i].GetPageWidth(), want.pageWidth);
      EXPECT_EQ(tiles[i].GetPageHeight(), want.pageHeight);
      EXPECT_EQ(tiles[i].borders, want.borders);
    }
    // Frees the case's tiles before the next case.
    Release(texture);
  }
}

TEST_F(TexturePages, PicturesOfOneKindShareAPageAndRgbNeverJoinsRgba)
{
  TSpriteTexture* first = Allocate(100, 50, 4);
  TSpriteTexture* second = Allocate(30, 30, 4);
  TSpriteTexture* rgb = Allocate(30, 30, 3);
  TSpriteTexture* rgb2 = Allocate(10, 10, 3);
  EXPECT_EQ(first->GetTiles()[0].pageIndex, 0);
  EXPECT_EQ(second->GetTiles()[0].pageIndex, 0);
  // Three-byte textures never go on the four-byte page, so they get page 1 of their own.
  EXPECT_EQ(rgb->GetTiles()[0].pageIndex, 1);
  EXPECT_EQ(rgb2->GetTiles()[0].pageIndex, 1);
  EXPECT_EQ(gfx.GetTexturePage(1)->bytesPerTexel, 3);
  // The 30 x 30 tile is bordered to 32 x 32 and added to the first tile's area.
  EXPECT_EQ(gfx.GetTexturePage(0)->usedArea, 102 * 52 + 32 * 32);
  EXPECT_EQ(gfx.Count("CreatePageTexture"), 2);
}

TEST_F(TexturePages, EmptiedPageLosesItsTextureAndItsEntryIsReused)
{
  TSpriteTexture* rgba = Allocate(100, 50, 4);
  TSpriteTexture* other = Allocate(20, 20, 4);
  TSpriteTexture* rgb = Allocate(40, 40, 3);
  ASSERT_EQ(rgb->GetTiles()[0].pageIndex, 1);
  Release(rgba);
  // A page stays while any tile is still on it.
  EXPECT_FALSE(gfx.GetTexturePage(0)->IsFree()) << "a tile is still on the page";
  Release(other);
  EXPECT_TRUE(gfx.GetTexturePage(0)->IsFree());
  EXPECT_EQ(gfx.GetTexturePage(0)->usedArea, 0);
  // Only the emptied page's texture is deleted; its entry stays, marked free.
  EXPECT_EQ(gfx.Texts("DeletePageTexture"), std::vector<std::string>{"DeletePageTexture(0)"});

  TSpriteTexture* next = Allocate(60, 60, 4);
  EXPECT_EQ(next->GetTiles()[0].pageIndex, 0);
  // The free entry 0 is reused instead of a third entry; 60 + 2 = 62 per side.
  EXPECT_EQ(gfx.GetTexturePageCount(), 2);
  EXPECT_EQ(gfx.GetTexturePage(0)->usedArea, 62 * 62);
}

TEST_F(TexturePages, ExactTilesGetPagesOfTheirOwnSizeWithoutBorders)
{
  Allocate(10, 10, 4);
  // Exact tiles are cut at 256 into 256 x 50 and 44 x 50, each on a new page of its own size and
  // without borders; the 10 x 10 tile holds page 0, so they land on 1 and 2.
  TSpriteTexture* exact = Allocate(300, 50, 4, true);
  ASSERT_EQ(exact->GetTiles().size(), 2u);
  EXPECT_EQ(exact->GetTiles()[0].pageIndex, 1);
  EXPECT_EQ(exact->GetTiles()[1].pageIndex, 2);
  EXPECT_EQ(exact->GetTiles()[0].borders, 0);
  EXPECT_EQ(gfx.Texts("CreatePageTexture"),
            (std::vector<std::string>{"CreatePageTexture(256,256,4)", "CreatePageTexture(256,50,4)",
                                      "CreatePageTexture(44,50,4)"}));
  EXPECT_EQ(gfx.GetTexturePage(2)->width, 44);
}

TEST_F(TexturePages, FailedPageTextureReleasesTheTilesAlreadyPlaced)
{
  // The second page texture fails; the tile already placed is freed, so page 0 is deleted, and the
  // texture is left without tiles or memory.
  gfx.FailPageTextures(1, 1);
  TSpriteTexture texture(600, 300);
  EXPECT_FALSE(gfx.AllocateSpriteTiles(600, 300, 4, &texture, false));
  EXPECT_TRUE(texture.GetTiles().empty());
  EXPECT_EQ(texture.GetMemorySize(), 0);
  ASSERT_EQ(gfx.GetTexturePageCount(), 2);
  EXPECT_TRUE(gfx.GetTexturePage(0)->IsFree());
  EXPECT_TRUE(gfx.GetTexturePage(1)->IsFree());
  EXPECT_EQ(gfx.Texts(), (std::vector<std::string>{"CreatePageTexture(256,256,4)",
                                                   "CreatePageTexture(256,256,4)", "DeletePageTexture(0)"}));
  TSpriteTexture* next = Allocate(10, 10, 3);
  // The freed entry 0 is reused even for a different bytes per texel.
  EXPECT_EQ(next->GetTiles()[0].pageIndex, 0);
}

TEST_F(TexturePages, PreallocatedPagesTakeRgbaAndWarnWhenRunningPast)
{
  TLogCapture log;
  // A count of 0 does not enter preallocated mode; 2 creates two empty pages up front.
  gfx.PreallocateTextures(0);
  EXPECT_FALSE(gfx.IsPreallocatedMode());
  gfx.PreallocateTextures(2);
  EXPECT_TRUE(gfx.IsPreallocatedMode());
  EXPECT_EQ(gfx.GetTexturePageCount(), 2);
  EXPECT_EQ(gfx.GetTexturePage(0)->usedArea, 0);

  TSpriteTexture* rgba = Allocate(100, 50, 4);
  EXPECT_EQ(rgba->GetTiles()[0].pageIndex, 0);
  // The four-byte texture takes the first preallocated page from its origin without any warning.
  EXPECT_EQ(rgba->GetTiles()[0].pageX0, 0);
  EXPECT_TRUE(log.GetLines().empty());

  TSpriteTexture* rgb = Allocate(100, 50, 3);
  // No preallocated page takes the three-byte texture, so a new page 2 is added and the warning is
  // logged once.
  EXPECT_EQ(rgb->GetTiles()[0].pageIndex, 2);
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING), std::vector<std::string>{kPreallocationWarning});

  // Nothing is deleted in preallocated mode, not even an emptied page.
  Release(rgb);
  Release(rgba);
  EXPECT_FALSE(gfx.GetTexturePage(2)->IsFree());
  EXPECT_EQ(gfx.GetTexturePage(0)->usedArea, 0);
  EXPECT_EQ(gfx.Count("DeletePageTexture"), 0);
}

TEST_F(TexturePages, SingleTextureHasOnePageOfExactlyItsSize)
{
  TSpriteTexture* target = nullptr;
  // A null target gets a new texture whose one page is exactly 320 x 200, with no borders.
  ASSERT_TRUE(gfx.CreateTextureSet(target, nullptr, 320, 200, 4, 0, false));
  ASSERT_EQ(target->GetTiles().size(), 1u);
  EXPECT_EQ(target->GetTiles()[0].GetPageWidth(), 320);
  EXPECT_EQ(target->GetTiles()[0].borders, 0);
  EXPECT_EQ(target->GetMemorySize(), 320 * 200 * 4);
  EXPECT_EQ(gfx.GetTexturePage(0)->width, 320);
  EXPECT_EQ(gfx.GetTextureId(target), static_cast<int>(gfx.GetTexturePage(0)->texture->textureId));
  gfx.FreeTextureSet(target);
  EXPECT_TRUE(gfx.GetTexturePage(0)->IsFree());

  // After a failed page texture the texture object still exists, with no tiles and an id of -1,
  // and must still be freed.
  gfx.FailPageTextures(1);
  TSpriteTexture* failed = nullptr;
  EXPECT_FALSE(gfx.CreateTextureSet(failed, nullptr, 64, 64, 4, 0, false));
  ASSERT_NE(failed, nullptr);
  EXPECT_TRUE(failed->GetTiles().empty());
  EXPECT_EQ(failed->GetMemorySize(), 0);
  EXPECT_EQ(gfx.GetTextureId(failed), -1);
  EXPECT_TRUE(gfx.GetTexturePage(0)->IsFree());
  gfx.FreeTextureSet(failed);
}

TEST_F(TexturePages, StatisticsWithoutPagesShowAZeroFillRatio)
{
  wxArrayString lines;
  // Five lines are appended; with no pages the fill ratio is 0 rather than a division by zero.
  gfx.ListTextureStatistics(lines);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Total Number Of Used Textures: 0 (Unused: 0)");
  EXPECT_EQ(lines[1], "Total Needed Texture Size: 0 KB");
  EXPECT_EQ(lines[2], "Total Used Texture Size: 0 KB");
  EXPECT_EQ(lines[3], "Average Fill Ratio: 0 %");
  EXPECT_EQ(lines[4], "");
}

TEST_F(TexturePages, StatisticsCountUsedAndFreeEntries)
{
  Allocate(100, 50, 4);
  TSpriteTexture* rgb = Allocate(254, 254, 3);
  Release(rgb);
  wxArrayString lines;
  lines.Add("before");
  gfx.ListTextureStatistics(lines);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], "Total Number Of Used Textures: 1 (Unused: 1)");
  // One 256 x 256 page of four bytes: 262144 bytes = 256 KB; the freed three-byte page counts as
  // unused.
  EXPECT_EQ(lines[2], "Total Needed Texture Size: 256 KB");
  // 5304 / 65536 of 262144 bytes = 21216 bytes.
  EXPECT_EQ(lines[3], "Total Used Texture Size: 20 KB");
  // 5304 / 65536 is about 8.09 %, shown as 8.
  EXPECT_EQ(lines[4], "Average Fill Ratio: 8 %");
}

TEST_F(TexturePages, TexturePageIsDrawnOnItsBackgroundAndDescribed)
{
  Allocate(100, 50, 4);
  TPoint position{20, 30};
  wxString text;
  EXPECT_FALSE(gfx.DrawTexturePage(1, position, 0x202020, 0.5f, text));
  // Indices past the last page or below zero draw nothing and return false.
  EXPECT_FALSE(gfx.DrawTexturePage(-1, position, 0x202020, 0.5f, text));
  gfx.ClearCalls();
  ASSERT_TRUE(gfx.DrawTexturePage(0, position, 0x202020, 0.5f, text));
  // The background is one pixel wider on each side, (19,29) with 258 x 258; the page is drawn 1:1
  // at the position.
  EXPECT_EQ(gfx.DrawTexts(),
            (std::vector<std::string>{"FillRect((19,29,258,258),0x202020,0.5)",
                                      "DrawTextureSet(#0,(0,0,256,256),(20,30,256,256),1,0xffffff)"}));
  // The position moves down by the page height: 30 + 256 = 286.
  EXPECT_EQ(position, (TPoint{20, 286}));
  EXPECT_EQ(text, "Ratio: 8%, Memory Size: 20/256 KB, Byte/Texel: 4");
}

TEST_F(TexturePages, TilesWithoutAPlaceAreRefusedAndStaleTilesIgnored)
{
  // Wider than a page, zero width or negative height: no space is found and no page is created.
  EXPECT_EQ(gfx.FindTextureSpace(300, 10, 4, false).pageIndex, -1) << "larger than a page";
  EXPECT_EQ(gfx.FindTextureSpace(0, 10, 4, false).pageIndex, -1);
  EXPECT_EQ(gfx.FindTextureSpace(10, -1, 4, true).pageIndex, -1);
  EXPECT_EQ(gfx.GetTexturePageCount(), 0);

  TSpriteTexture* texture = Allocate(10, 10, 4);
  TTextureTile stale = texture->GetTiles()[0];
  Release(texture);
  ASSERT_TRUE(gfx.GetTexturePage(0)->IsFree());
  // Freeing a stale tile again, or one with an index out of range or -1, changes nothing, so the
  // single earlier delete remains.
  gfx.FreeTile(stale);
  stale.pageIndex = 7;
  gfx.FreeTile(stale);
  stale.pageIndex = -1;
  gfx.FreeTile(stale);
  EXPECT_EQ(gfx.Count("DeletePageTexture"), 1);
  EXPECT_EQ(gfx.GetTexturePage(0)->usedArea, 0);
}
