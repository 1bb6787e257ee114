/*
 * Tests the sprite cache through TRecordingGraphics. Textures are filed under string keys and the
 * cache takes one use of each. A texture whose only remaining use is the cache's counts as unused,
 * and only unused textures are freed by trimming, oldest first. Trimming acts only above the limit
 * and frees until the target is reached. Cache sizes are given in megabytes, clamped to 20..500,
 * with the target at 90% of the limit. Freeing is observed through the recorded FreeTextureSet
 * texts, which name each texture by serial.
 */
#include "graphics/sprite_cache.h"

#include "graphics/sprite_texture.h"
#include "platform/log.h"
#include "support/graphics/recording_graphics.h"

#include <gtest/gtest.h>

namespace {

constexpr int MiB = 1048576;

class SpriteCache : public ::testing::Test
{
protected:
  // A texture of one small tile whose memory size stands for a picture of
  // the given size.
  TSpriteTexture* Make(int memorySize)
  {
    // A zeroed 4x4 picture with 4 bytes per pixel and rows of 16 bytes. SetMemorySize then sets
    // the size the cache accounts for.
    static const uint8_t pixels[4 * 4 * 4] = {};
    TSpriteTexture* texture = nullptr;
    EXPECT_TRUE(gfx.CreateTextureSet(texture, pixels, 4, 4, 4, 16, false));
    texture->SetMemorySize(memorySize);
    return texture;
  }
  // Creates a texture, caches it and lets its creating picture go, so that
  // only the cache holds it.
  TSpriteTexture* CacheUnused(const wxString& key, int memorySize)
  {
    TSpriteTexture* texture = Make(memorySize);
    gfx.AddToSpriteCache(key, texture);
    // After the insert the use count is 2, one for the creator and one for the cache. Releasing
    // the creator's use leaves 1, which marks the texture as unused.
    texture->ReleaseUse();
    return texture;
  }
  std::vector<std::string> Freed() const { return gfx.Texts("FreeTextureSet"); }

  TRecordingGraphics gfx;
};

} // namespace

TEST_F(SpriteCache, InsertTakesAUseAndKeepsTheFirstTextureOfAKey)
{
  TSpriteTexture* first = Make(1000);
  TSpriteTexture* second = Make(3000);
  gfx.AddToSpriteCache("a.png_0_-1_0_0", first);
  // A second insert under an existing key is ignored: it takes no use and adds no size, so the
  // test frees that texture itself.
  gfx.AddToSpriteCache("a.png_0_-1_0_0", second);
  EXPECT_EQ(first->GetUseCount(), 2);
  EXPECT_EQ(second->GetUseCount(), 1);
  EXPECT_EQ(gfx.GetSpriteCacheCount(), 1);
  EXPECT_EQ(gfx.GetSpriteCache().GetTotalSize(), 1000);
  EXPECT_EQ(gfx.FindInSpriteCache("a.png_0_-1_0_0"), first);
  EXPECT_EQ(gfx.FindInSpriteCache("b.png_0_-1_0_0"), nullptr);
  // Find hands out the pointer without adding a use, so a caller keeping it must call AddUse, as
  // the next test does.
  EXPECT_EQ(first->GetUseCount(), 2) << "finding does not add a use";
  gfx.FreeTextureSet(second);
}

TEST_F(SpriteCache, PictureTakingAndReleasingATextureLeavesItCachedAndUnused)
{
  TSpriteTexture* texture = CacheUnused("door", 1000);
  ASSERT_EQ(texture->GetUseCount(), 1);
  TSpriteTexture* taken = gfx.FindInSpriteCache("door");
  taken->AddUse();
  // The remaining count of 1 is the cache's own use, so the texture stays cached and nothing is
  // freed.
  EXPECT_EQ(taken->ReleaseUse(), 1);
  EXPECT_EQ(gfx.FindInSpriteCache("door"), texture);
  EXPECT_TRUE(Freed().empty());
}

TEST_F(SpriteCache, RemoveDropsTheCachesUseAndFreesOnlyUnusedTextures)
{
  TSpriteTexture* unused = CacheUnused("unused", 2048);
  TSpriteTexture* inUse = Make(1024);
  gfx.AddToSpriteCache("in use", inUse);
  EXPECT_FALSE(gfx.RemoveFromSpriteCache("missing"));
  // Removing a texture that is still in use only drops the cache's use, from 2 to 1, and frees
  // nothing. Its 1024 bytes leave the total.
  EXPECT_TRUE(gfx.RemoveFromSpriteCache("in use"));
  EXPECT_EQ(inUse->GetUseCount(), 1);
  EXPECT_TRUE(Freed().empty());
  EXPECT_EQ(gfx.GetSpriteCache().GetTotalSize(), 2048);
  int serial = gfx.Serial(unused);
  // An unused texture is freed on removal, which empties the cache.
  EXPECT_TRUE(gfx.RemoveFromSpriteCache("unused"));
  EXPECT_EQ(Freed(), std::vector<std::string>{"FreeTextureSet(#" + std::to_string(serial) + ")"});
  EXPECT_EQ(gfx.GetSpriteCacheCount(), 0);
  EXPECT_EQ(gfx.GetSpriteCache().GetTotalSize(), 0);
  gfx.FreeTextureSet(inUse);
}

TEST_F(SpriteCache, TrimFreesTheOldestUnusedDownToTheTargetAndSparesTexturesInUse)
{
  // Oldest first: one texture in use, then nine unused of 5 MiB (45 MiB).
  TSpriteTexture* inUse = Make(10 * MiB);
  gfx.AddToSpriteCache("in use", inUse);
  std::vector<int> serials;
  for (int i = 0; i < 9; ++i)
    serials.push_back(gfx.Serial(CacheUnused(wxString::Format("unused %d", i), 5 * MiB)));
  ASSERT_EQ(gfx.GetSpriteCache().GetUnusedSize(), 45 * MiB);

  // The total is 55 MiB. Trimming skips the older texture that is in use and frees the three
  // oldest unused ones, taking the total through 50 and 45 to 40 MiB.
  EXPECT_TRUE(gfx.TrimSpriteCache());
  EXPECT_EQ(Freed(), (std::vector<std::string>{"FreeTextureSet(#" + std::to_string(serials[0]) + ")",
                                               "FreeTextureSet(#" + std::to_string(serials[1]) + ")",
                                               "FreeTextureSet(#" + std::to_string(serials[2]) + ")"}));
  EXPECT_EQ(gfx.GetSpriteCache().GetUnusedSize(), 30 * MiB);
  EXPECT_EQ(gfx.GetSpriteCache().GetTotalSize(), 40 * MiB);
  EXPECT_EQ(gfx.GetSpriteCacheCount(), 7);
  EXPECT_EQ(gfx.FindInSpriteCache("in use"), inUse);
  // Trimming takes no use away from a texture in use.
  EXPECT_EQ(inUse->GetUseCount(), 2);

  // At or below the limit nothing happens.
  EXPECT_FALSE(gfx.TrimSpriteCache());
  EXPECT_EQ(gfx.GetSpriteCacheCount(), 7);
  inUse->ReleaseUse();
}

TEST_F(SpriteCache, TrimOfAnEmptyCacheOrBelowTheLimitDoesNothing)
{
  EXPECT_FALSE(gfx.TrimSpriteCache());
  // A single 40 MiB unused texture stays at or under the limit, so trimming does nothing.
  CacheUnused("big", 40 * MiB);
  EXPECT_FALSE(gfx.TrimSpriteCache());
  EXPECT_TRUE(Freed().empty());
}

TEST_F(SpriteCache, LimitBelowTheTargetReportsWorkButFreesNothing)
{
  // Limit 10 MiB, target 30 MiB. The 20 MiB total is above the limit, so trimming reports work,
  // but it is already under the target, so nothing is freed.
  gfx.GetSpriteCache().SetLimits(10 * MiB, 30 * MiB);
  CacheUnused("a", 20 * MiB);
  EXPECT_TRUE(gfx.TrimSpriteCache());
  EXPECT_TRUE(Freed().empty());
}

TEST_F(SpriteCache, EmptyEntryIsReportedAndDroppedWhileTrimming)
{
  TLogCapture log;
  // Find cannot tell a null entry from a missing key. Trimming warns about the null entry and
  // drops it, then frees only the older "a", taking the total from 50 to 25 MiB.
  gfx.AddToSpriteCache("empty", nullptr);
  CacheUnused("a", 25 * MiB);
  CacheUnused("b", 25 * MiB);
  EXPECT_EQ(gfx.FindInSpriteCache("empty"), nullptr);
  EXPECT_TRUE(gfx.TrimSpriteCache());
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING), std::vector<std::string>{"Cache contains empty entry!"});
  EXPECT_EQ(Freed().size(), 1u);
  EXPECT_EQ(gfx.GetSpriteCacheCount(), 1);
  EXPECT_NE(gfx.FindInSpriteCache("b"), nullptr);
}

TEST_F(SpriteCache, SizeIsClampedTo20To500MegabytesWithATargetOf90Percent)
{
  struct Case
  {
    int megabytes;
    int limit;
    int target;
    const char* warning;
  };
  // The target is 90% truncated to whole megabytes: 25 gives 22.5, which becomes 22. Out-of-range
  // sizes are clamped with a warning.
  const Case cases[] = {
      {10, 20, 18, "Invalid cache size. Cache size set to minimum size of 20 MB."},
      {600, 500, 450, "Invalid cache size. Cache size set to maximum size of 500 MB."},
      {25, 25, 22, nullptr},
      {200, 200, 180, nullptr},
      {20, 20, 18, nullptr},
      {500, 500, 450, nullptr},
  };
  for (const Case& c : cases)
  {
    // A new capture for each case, so every case sees only its own warning.
    TLogCapture log;
    gfx.SetSpriteCacheSize(c.megabytes);
    // Limits are compared in bytes as int64_t.
    EXPECT_EQ(gfx.GetSpriteCache().GetLimit(), int64_t(c.limit) * MiB) << c.megabytes;
    EXPECT_EQ(gfx.GetSpriteCache().GetTarget(), int64_t(c.target) * MiB) << c.megabytes;
    std::vector<std::string> expected;
    if (c.warning)
      expected.push_back(c.warning);
    EXPECT_EQ(log.GetTexts(), expected) << c.megabytes;
  }
}

TEST_F(SpriteCache, StatisticsListUnusedThenUsedSpritesFromTheNewest)
{
  CacheUnused("old.png", 3 * 1024);
  TSpriteTexture* used = Make(5 * 1024);
  gfx.AddToSpriteCache("used.png", used);
  // 2148 bytes are listed as 2 KB, so sizes are shown in whole kilobytes rounded down.
  CacheUnused("new.png", 2 * 1024 + 100);
  wxArrayString lines;
  gfx.ListSpriteCache(lines);
  std::vector<std::string> text(lines.begin(), lines.end());
  // Unused entries come first, newest first, then entries in use.
  EXPECT_EQ(text, (std::vector<std::string>{
                      "Total number of sprites in cache: 3",
                      "",
                      "Sprites which are not used anymore but still in cache:",
                      "Used: 5 KB, Free: 40954 KB",
                      "new.png (2 KB)",
                      "old.png (3 KB)",
                      "",
                      "Sprites which are currently used:",
                      "used.png (5 KB)",
                  }));
  used->ReleaseUse();
}

TEST_F(SpriteCache, ClearFreesEveryTextureWhateverItsUseCount)
{
  TSpriteTexture* used = Make(100);
  gfx.AddToSpriteCache("used", used);
  CacheUnused("unused", 100);
  // Clearing frees both textures, including the one a picture still uses, and no texture is left
  // alive.
  gfx.ClearSpriteCache();
  EXPECT_EQ(Freed().size(), 2u);
  EXPECT_EQ(gfx.GetSpriteCacheCount(), 0);
  EXPECT_EQ(gfx.GetSpriteCache().GetTotalSize(), 0);
  EXPECT_EQ(gfx.LiveTextureCount(), 0);
}

TEST_F(SpriteCache, CacheLeftFullAtDestructionDoesNotCallBackIntoTheRenderer)
{
  TSpriteTexture* texture = Make(100);
  {
    // A cache destroyed while holding an entry must record no FreeTextureSet call.
    TSpriteCache cache(gfx);
    cache.Insert("left over", texture);
    texture->ReleaseUse();
  }
  EXPECT_TRUE(Freed().empty());
}
