// The OpenGL renderer's textures under a real GL context: pictures drawn 1:1
// read back exactly, bordered tiles keep linear filtering inside their own
// colours, the upload ring uploads a page once and reads recycled pages
// back, reduced colour depths and DXT5 compression give exactly what the
// reducer and libsquish give, and render textures are plain RGBA that a
// framebuffer can draw into.
#include "graphics/graphics_ogl.h"

#include "graphics/picture_io.h"
#include "graphics/sprite_texture.h"
#include "platform/log.h"
#include "support/graphics/gl_window.h"
#include "support/graphics/ogl_test_support.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The tint passed to every plain draw: each channel is 1.0, so a drawn texel reaches the window
// unchanged and read-backs can be compared with the source pixels byte for byte.
constexpr int TEXTURE_WHITE = 0xFFFFFF;

// Each test gets its own renderer, built from the virtual Settings() so subclasses can change
// depth or compression. Textures made through Create are remembered and freed in TearDown before
// the renderer goes.
class OglTextures : public ::testing::Test
{
protected:
  // Settings() is virtual and called here, after construction, so a derived fixture's override is
  // the one that takes effect.
  void SetUp() override
  {
    REQUIRE_GL_WINDOW();
    fRenderer = MakeTestRenderer(Settings());
    ASSERT_TRUE(fRenderer);
  }
  // Textures are handed back first, while the renderer that owns their pages still exists;
  // resetting the renderer only afterwards keeps that order.
  void TearDown() override
  {
    for (TSpriteTexture* texture : fTextures)
      fRenderer->FreeTextureSet(texture);
    fRenderer.reset();
  }
  // With swapping off, EndFrame leaves the frame in the back buffer, where ReadWindowRGB and
  // WindowColor read it.
  virtual TOglTestSettings Settings() const
  {
    TOglTestSettings settings;
    settings.swap = false;
    return settings;
  }

  // A texture of the pixels, freed at the end of the test.
  TSpriteTexture* Create(const std::vector<uint8_t>& pixels, int width, int height, int bytesPerPixel,
                         bool exact = false)
  {
    // The texture comes back through the reference argument. EXPECT rather than ASSERT because the
    // helper returns a value. The pointer is recorded whatever the result so TearDown frees it.
    // Rows are tightly packed (stride = width * bytesPerPixel).
    TSpriteTexture* texture = nullptr;
    EXPECT_TRUE(fRenderer->CreateTextureSet(texture, pixels.data(), width, height, bytesPerPixel,
                                            width * bytesPerPixel, exact));
    fTextures.push_back(texture);
    return texture;
  }
  // Source is the whole picture and the destination has the same size, with alpha 1 and a white
  // tint, so each texel covers exactly one window pixel at (x, y).
  void DrawOneToOne(TSpriteTexture* texture, int x, int y)
  {
    fRenderer->DrawTextureSet(texture, {0, 0, texture->GetWidth(), texture->GetHeight()},
                              {x, y, texture->GetWidth(), texture->GetHeight()}, 1.0f, TEXTURE_WHITE);
  }
  // Looks the page up by its index in the renderer's page table and dereferences its GL texture
  // description.
  const TPageTexture& Page(int index) { return *fRenderer->GetTexturePage(index)->texture; }

  std::unique_ptr<TGraphicsOGL> fRenderer;
  // Textures still to be freed in TearDown; a test that deletes one itself pops it so it is not
  // freed twice.
  std::vector<TSpriteTexture*> fTextures;
};

// ---- Copying and drawing ----

class OglTexturesBytes : public OglTextures, public ::testing::WithParamInterface<int>
{
};

TEST_P(OglTexturesBytes, PictureDrawnOneToOneReadsBackPixelForPixel)
{
  const int bytesPerPixel = GetParam();
  // Two tiles side by side and two rows of them; rows with padding.
  const int width = 300;
  const int height = 270;
  // Eight spare bytes end each source row, e.g. 300 * 3 + 8 = 908 bytes for RGB, so the renderer
  // must honour the stride rather than the width.
  const int stride = width * bytesPerPixel + 8;
  const std::vector<uint8_t> pattern = MakePattern(width, height, bytesPerPixel, 1);
  // The padding is 0xEE, so any padding byte copied into a page would show up as a wrong pixel in
  // the read-back.
  std::vector<uint8_t> padded(size_t(stride) * height, 0xEE);
  for (int row = 0; row < height; ++row)
    std::memcpy(padded.data() + size_t(row) * stride, pattern.data() + size_t(row) * width * bytesPerPixel,
                size_t(width) * bytesPerPixel);
  TSpriteTexture* texture = nullptr;
  ASSERT_TRUE(
      fRenderer->CreateTextureSet(texture, padded.data(), width, height, bytesPerPixel, stride, false));
  fTextures.push_back(texture);
  ASSERT_EQ(texture->GetTiles().size(), 4u);
  // The memory size counts only the picture's own pixels, with no padding, borders or unused page
  // area: 300 * 270 * 3 = 243000 bytes for RGB.
  EXPECT_EQ(texture->GetMemorySize(), width * height * bytesPerPixel);

  fRenderer->BeginFrame();
  DrawOneToOne(texture, 17, 33);
  fRenderer->EndFrame();
  // The window has no alpha, so the pattern is turned into RGB before the comparison.
  EXPECT_EQ(ReadWindowRGB(17, 33, width, height), ToRGB(pattern, bytesPerPixel));
  // Every tile's page is a texture of the picture's kind.
  for (const TTextureTile& tile : texture->GetTiles())
    EXPECT_EQ(Page(tile.pageIndex).bytesPerTexel, bytesPerPixel);
}

// Runs the test once for RGB (3 bytes per pixel) and once for RGBA (4), named after the kind.
INSTANTIATE_TEST_SUITE_P(Kinds, OglTexturesBytes, ::testing::Values(3, 4),
                         [](const auto& info) { return info.param == 3 ? "RGB" : "RGBA"; });

// Two uniform 20 x 20 pictures, red and green, placed on the same page and scaled up 8 times. If
// linear filtering sampled past a tile's edge, the neighbour's colour would bleed into the border
// pixels.
TEST_F(OglTextures, BorderedTilesFilterOnlyTheirOwnColours)
{
  const std::vector<uint8_t> red = {255, 0, 0, 255};
  const std::vector<uint8_t> green = {0, 255, 0, 255};
  std::vector<uint8_t> redPixels;
  std::vector<uint8_t> greenPixels;
  for (int i = 0; i < 20 * 20; ++i)
  {
    redPixels.insert(redPixels.end(), red.begin(), red.end());
    greenPixels.insert(greenPixels.end(), green.begin(), green.end());
  }
  TSpriteTexture* first = Create(redPixels, 20, 20, 4);
  TSpriteTexture* second = Create(greenPixels, 20, 20, 4);
  // Both pictures must share a page, or there would be no neighbour whose colour could bleed.
  ASSERT_EQ(first->GetTiles()[0].pageIndex, second->GetTiles()[0].pageIndex);

  // Scaled up 8 times with linear filtering: every pixel is the picture's own.
  fRenderer->BeginFrame();
  fRenderer->DrawTextureSet(first, {0, 0, 20, 20}, {100, 100, 160, 160}, 1.0f, TEXTURE_WHITE);
  fRenderer->DrawTextureSet(second, {0, 0, 20, 20}, {300, 100, 160, 160}, 1.0f, TEXTURE_WHITE);
  fRenderer->EndFrame();
  const std::vector<uint8_t> redArea = ReadWindowRGB(100, 100, 160, 160);
  const std::vector<uint8_t> greenArea = ReadWindowRGB(300, 100, 160, 160);
  // The read-backs are RGB, hence the step of 3; i / 3 names the pixel in a failure. Only red and
  // green are checked, since blue is 0 in both pictures.
  for (size_t i = 0; i < redArea.size(); i += 3)
  {
    ASSERT_EQ(redArea[i], 255) << i / 3;
    ASSERT_EQ(redArea[i + 1], 0) << i / 3;
    ASSERT_EQ(greenArea[i], 0) << i / 3;
    ASSERT_EQ(greenArea[i + 1], 255) << i / 3;
  }
}

// The page is 256 wide, so a 255-wide picture leaves room for one border column, on the left only.
// Its 10 rows get a copy above and below, making 12 page rows. Every border texel must repeat its
// nearest edge pixel.
TEST_F(OglTextures, BorderPixelsRepeatTheEdges)
{
  // 255 wide: a left border only; 10 high: top and bottom borders.
  const int width = 255;
  const int height = 10;
  const std::vector<uint8_t> pattern = MakePattern(width, height, 4, 9);
  TSpriteTexture* texture = Create(pattern, width, height, 4);
  const TTextureTile& tile = texture->GetTiles()[0];
  EXPECT_EQ(tile.borders, TILE_BORDER_LEFT | TILE_BORDER_TOP | TILE_BORDER_BOTTOM);
  fRenderer->BeginFrame();
  DrawOneToOne(texture, 0, 0);
  fRenderer->EndFrame();
  const TPageTexture& page = Page(tile.pageIndex);
  const std::vector<uint8_t> texels = ReadTextureLevel(page.textureId, page.width, page.height, true);
  // Texels are addressed with the page's row width of 256 and 4 bytes each.
  auto texel = [&](int x, int y)
  { return std::vector<uint8_t>(&texels[size_t(y * 256 + x) * 4], &texels[size_t(y * 256 + x) * 4] + 4); };
  auto source = [&](int x, int y)
  {
    return std::vector<uint8_t>(&pattern[size_t(y * width + x) * 4], &pattern[size_t(y * width + x) * 4] + 4);
  };
  for (int y = 0; y < height + 2; ++y)
  {
    // Page row y holds source row y - 1, clamped: row 0 repeats source row 0 and row 11 gives
    // clamp(10, 0, 9) = 9. Column 0 repeats source column 0, and column x holds source column x -
    // 1.
    const int sourceRow = std::clamp(y - 1, 0, height - 1);
    ASSERT_EQ(texel(0, y), source(0, sourceRow)) << y;
    for (int x = 1; x < 256; ++x)
      ASSERT_EQ(texel(x, y), source(x - 1, sourceRow)) << x << "," << y;
  }
}

// Records the quad actually drawn: window corners x0..y1 and page coordinates s0..t1 in 256ths.
// The picture starts one texel into the page (after its border), so the whole 100 x 50 picture
// spans 1/256..101/256 by 1/256..51/256. In the third case the source starts 50 pixels left of the
// picture. That part is clipped: source 0..50 remains, and at the destination's scale of 2 the
// quad starts at window x 100 and ends at 200. Rows 10..30 give t from 11/256 to 31/256.
TEST_F(OglTextures, TextureCoordinatesOfTheDrawnPart)
{
  TSpriteTexture* texture = Create(MakePattern(100, 50, 4, 2), 100, 50, 4);
  const struct
  {
    TRect source;
    TRect destination;
    TFeedbackBox box;
  } cases[] = {
      {{0, 0, 100, 50},
       {10, 20, 200, 100},
       {10, 20, 210, 120, 1 / 256.0f, 1 / 256.0f, 101 / 256.0f, 51 / 256.0f}},
      {{50, 0, 50, 50}, {0, 0, 50, 50}, {0, 0, 50, 50, 51 / 256.0f, 1 / 256.0f, 101 / 256.0f, 51 / 256.0f}},
      {{-50, 10, 100, 20},
       {0, 0, 200, 40},
       {100, 0, 200, 40, 1 / 256.0f, 11 / 256.0f, 51 / 256.0f, 31 / 256.0f}},
  };
  for (const auto& c : cases)
  {
    // Labels a failure with the case's source corner.
    SCOPED_TRACE(testing::Message() << c.source.x << "," << c.source.y);
    const TFeedbackBox box = PolygonBox(RecordFeedback(
        [&] { fRenderer->DrawTextureSet(texture, c.source, c.destination, 1.0f, TEXTURE_WHITE); }));
    EXPECT_FLOAT_EQ(box.x0, c.box.x0);
    EXPECT_FLOAT_EQ(box.y0, c.box.y0);
    EXPECT_FLOAT_EQ(box.x1, c.box.x1);
    EXPECT_FLOAT_EQ(box.y1, c.box.y1);
    EXPECT_FLOAT_EQ(box.s0, c.box.s0);
    EXPECT_FLOAT_EQ(box.t0, c.box.t0);
    EXPECT_FLOAT_EQ(box.s1, c.box.s1);
    EXPECT_FLOAT_EQ(box.t1, c.box.t1);
  }
  // A source outside the picture draws nothing.
  EXPECT_TRUE(RecordFeedback(
                  [&] {
                    // A source starting at x 100 begins at the right edge of the 100-wide picture,
                    // so clipping leaves nothing and no quad is sent.
                    fRenderer->DrawTextureSet(texture, {100, 0, 10, 10}, {0, 0, 10, 10}, 1.0f, TEXTURE_WHITE);
                  })
                  .empty());
  // Tint and alpha (clamped) are the colour of the quad.
  auto tinted = RecordFeedback(
      [&] {
        // Alpha 2.0 is clamped to 1. The tint's low byte is red, so 0x0080FF gives red 1.0, green
        // 128/255 and blue 0.
        fRenderer->DrawTextureSet(texture, {0, 0, 100, 50}, {0, 0, 100, 50}, 2.0f, 0x0080FF);
      });
  ASSERT_FALSE(tinted.empty());
  EXPECT_FLOAT_EQ(tinted[0].vertices[0].r, 1.0f);
  EXPECT_NEAR(tinted[0].vertices[0].g, 128 / 255.0, 1e-6);
  EXPECT_FLOAT_EQ(tinted[0].vertices[0].b, 0.0f);
  EXPECT_FLOAT_EQ(tinted[0].vertices[0].a, 1.0f);
}

// ---- The upload ring ----

TEST_F(OglTextures, PageIsUploadedOnceWhenItsFirstPictureIsDrawn)
{
  // Two small pictures share page 0. Creating them uploads nothing: the page waits in its ring
  // buffer until a picture on it is first drawn.
  TSpriteTexture* first = Create(MakePattern(40, 30, 4, 3), 40, 30, 4);
  TSpriteTexture* second = Create(MakePattern(50, 20, 4, 4), 50, 20, 4);
  EXPECT_EQ(first->GetTiles()[0].pageIndex, second->GetTiles()[0].pageIndex);
  EXPECT_EQ(fRenderer->GetUploadCount(), 0);
  fRenderer->BeginFrame();
  DrawOneToOne(first, 0, 0);
  // The first draw uploads the page with both tiles, so the second draw needs no further upload.
  // Its correct read-back shows the second tile was already included.
  EXPECT_EQ(fRenderer->GetUploadCount(), 1);
  DrawOneToOne(second, 100, 0);
  fRenderer->EndFrame();
  EXPECT_EQ(fRenderer->GetUploadCount(), 1);
  EXPECT_EQ(ReadWindowRGB(100, 0, 50, 20), ToRGB(MakePattern(50, 20, 4, 4), 4));
}

// A 256 x 256 picture fills a page exactly, so it goes up at creation: one upload before any draw,
// and buffer 0 is left clean.
TEST_F(OglTextures, WholePageTileIsUploadedAtOnce)
{
  TSpriteTexture* texture = Create(MakePattern(256, 256, 4, 6), 256, 256, 4);
  EXPECT_EQ(fRenderer->GetUploadCount(), 1);
  EXPECT_FALSE(fRenderer->GetUploadBuffer(0).dirty);
  fRenderer->BeginFrame();
  DrawOneToOne(texture, 0, 0);
  fRenderer->EndFrame();
  EXPECT_EQ(fRenderer->GetUploadCount(), 1);
  EXPECT_EQ(ReadWindowRGB(0, 0, 256, 256), ToRGB(MakePattern(256, 256, 4, 6), 4));
}

// Each 200 x 200 picture needs a page of its own. The first 20 pages are created without any
// upload. The 21st wraps the ring back to buffer 0, uploads page 0 to free it, and takes that
// buffer. The ring position then points at buffer 1.
TEST_F(OglTextures, TwentyFirstPageTakesTheFirstBufferAndRecycledPagesAreReadBack)
{
  std::vector<TSpriteTexture*> pictures;
  for (int i = 0; i < 21; ++i)
  {
    pictures.push_back(Create(MakePattern(200, 200, 4, 100 + i), 200, 200, 4));
    EXPECT_EQ(pictures.back()->GetTiles()[0].pageIndex, i);
    EXPECT_EQ(fRenderer->GetUploadCount(), i < 20 ? 0 : 1) << i;
  }
  EXPECT_EQ(fRenderer->GetRingPosition(), 1);
  EXPECT_EQ(fRenderer->GetUploadBuffer(0).textureId, Page(20).textureId);

  // Page 0 has room left; its buffer went to page 20: the next buffer (page
  // 1's, uploaded first) reads page 0 back before the tile joins it.
  TSpriteTexture* small = Create(MakePattern(30, 30, 4, 7), 30, 30, 4);
  EXPECT_EQ(small->GetTiles()[0].pageIndex, 0);
  EXPECT_EQ(fRenderer->GetUploadCount(), 2);
  EXPECT_EQ(fRenderer->GetUploadBuffer(1).textureId, Page(0).textureId);

  fRenderer->BeginFrame();
  DrawOneToOne(pictures[0], 0, 0);
  DrawOneToOne(small, 300, 0);
  DrawOneToOne(pictures[20], 400, 0);
  fRenderer->EndFrame();
  // Page 0's first picture survived the upload and read-back, the new tile joined it, and page 20
  // is intact.
  EXPECT_EQ(ReadWindowRGB(0, 0, 200, 200), ToRGB(MakePattern(200, 200, 4, 100), 4));
  EXPECT_EQ(ReadWindowRGB(300, 0, 30, 30), ToRGB(MakePattern(30, 30, 4, 7), 4));
  EXPECT_EQ(ReadWindowRGB(400, 0, 200, 200), ToRGB(MakePattern(200, 200, 4, 120), 4));
}

// 50 x 50 RGB with a tight stride of 150 bytes. Creating it leaves buffer 0 dirty; freeing the
// only picture on the page cleans the buffer and frees the page. A later picture reuses page 0,
// and the single upload counted at the end is its own.
TEST_F(OglTextures, FreeingAPageCancelsItsPendingUpload)
{
  TSpriteTexture* texture = nullptr;
  const std::vector<uint8_t> pattern = MakePattern(50, 50, 3, 8);
  ASSERT_TRUE(fRenderer->CreateTextureSet(texture, pattern.data(), 50, 50, 3, 150, false));
  EXPECT_TRUE(fRenderer->GetUploadBuffer(0).dirty);
  fRenderer->FreeTextureSet(texture);
  EXPECT_FALSE(fRenderer->GetUploadBuffer(0).dirty);
  EXPECT_TRUE(fRenderer->GetTexturePage(0)->IsFree());

  TSpriteTexture* next = Create(pattern, 50, 50, 3);
  EXPECT_EQ(next->GetTiles()[0].pageIndex, 0);
  fRenderer->BeginFrame();
  DrawOneToOne(next, 0, 0);
  fRenderer->EndFrame();
  EXPECT_EQ(fRenderer->GetUploadCount(), 1);
  // The pattern is already RGB, so it is compared with the window directly.
  EXPECT_EQ(ReadWindowRGB(0, 0, 50, 50), pattern);
}

TEST_F(OglTextures, UnsupportedBytesPerTexelAreRefused)
{
  // Collects the log so the error text can be checked.
  TLogCapture log;
  const std::vector<uint8_t> pixels(10 * 10 * 2, 7);
  TSpriteTexture* texture = nullptr;
  // Two bytes per texel is refused: the call fails, yet it still hands back a texture object, with
  // no tiles, no memory and no texture id (-1). That object must still be freed.
  EXPECT_FALSE(fRenderer->CreateTextureSet(texture, pixels.data(), 10, 10, 2, 20, false));
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->GetTiles().empty());
  EXPECT_EQ(texture->GetMemorySize(), 0);
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_ERROR),
            std::vector<std::string>{"Unsupported texture format. Bytes per texel: 2"});
  EXPECT_EQ(fRenderer->GetTextureId(texture), -1);
  fRenderer->FreeTextureSet(texture);
  TSpriteTexture* deleted = Create(MakePattern(8, 8, 4, 1), 8, 8, 4);
  // DeleteTextureSet takes this texture and sets the pointer to null, so it is removed from the
  // TearDown list first.
  fTextures.pop_back();
  EXPECT_TRUE(fRenderer->DeleteTextureSet(deleted));
  EXPECT_EQ(deleted, nullptr);
}

// ---- Reduced colour depth ----

class OglColorDepth : public OglTextures, public ::testing::WithParamInterface<int>
{
protected:
  TOglTestSettings Settings() const override
  {
    TOglTestSettings settings = OglTextures::Settings();
    // The parameter is the maxColorDepth setting: 1 is named Depth20 and 2 Depth16.
    settings.maxColorDepth = GetParam();
    return settings;
  }
};

TEST_P(OglColorDepth, UploadedPagesHoldOnlyTheReducedLevels)
{
  std::set<int> levels;
  for (int v = 0; v < 256; ++v)
    levels.insert(GetParam() == 2 ? v / 17 * 17 : v * 31 / 255 * 255 / 31);
  ASSERT_EQ(levels.size(), GetParam() == 2 ? 16u : 32u);
  for (int bytesPerPixel : {3, 4})
  {
    std::vector<uint8_t> pattern = MakePattern(120, 90, bytesPerPixel, 12);
    if (bytesPerPixel == 4)
      for (size_t i = 3; i < pattern.size(); i += 8)
        pattern[i] = uint8_t(i * 7);
    TSpriteTexture* texture = Create(pattern, 120, 90, bytesPerPixel);
    fRenderer->BeginFrame();
    DrawOneToOne(texture, 0, 0);
    fRenderer->EndFrame();
    const TPageTexture& page = Page(texture->GetTiles()[0].pageIndex);
    const std::vector<uint8_t> texels = ReadTextureLevel(page.textureId, page.width, page.height, true);
    // Every byte of the page read back, borders and unused area included, must be one of the
    // levels. More than half of the levels must appear, so a nearly blank page cannot pass.
    std::set<int> seen(texels.begin(), texels.end());
    for (int value : seen)
      ASSERT_TRUE(levels.count(value)) << value << " with " << bytesPerPixel << " bytes per pixel";
    EXPECT_GT(seen.size(), levels.size() / 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, OglColorDepth, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Depth20" : "Depth16"; });

// ---- S3TC compression ----

class OglCompression : public OglTextures, public ::testing::WithParamInterface<int>
{
protected:
  TOglTestSettings Settings() const override
  {
    TOglTestSettings settings = OglTextures::Settings();
    settings.textureCompression = true;
    // The parameter picks libsquish's colour fit through Flags().
    settings.compressionQuality = GetParam();
    return settings;
  }
  int Flags() const
  {
    const int fits[] = {squish::kColourRangeFit, squish::kColourClusterFit,
                        squish::kColourIterativeClusterFit};
    // Quality 0, 1 and 2 select range fit, cluster fit and iterative cluster fit, always with
    // DXT5.
    return squish::kDxt5 | fits[GetParam()];
  }
  // The page read back equals libsquish's own decompression of its
  // compression of the page's pixels, and the texture holds its blocks.
  void ExpectPageIsSquishDxt5(const TPageTexture& page, const std::vector<uint8_t>& rgba)
  {
    // rgba must hold page.width * page.height RGBA pixels. DXT5 stores 16 bytes per 4 x 4 block,
    // so a 256 x 256 page takes 65536 bytes.
    std::vector<uint8_t> blocks(size_t(squish::GetStorageRequirements(page.width, page.height, Flags())));
    squish::CompressImage(rgba.data(), page.width, page.height, blocks.data(), Flags());
    std::vector<uint8_t> expected(size_t(page.width) * page.height * 4);
    squish::DecompressImage(expected.data(), page.width, page.height, blocks.data(), Flags());

    glBindTexture(GL_TEXTURE_2D, page.textureId);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
    GLint size = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
    ASSERT_EQ(size_t(size), blocks.size());
    std::vector<uint8_t> stored(blocks.size());
    glGetCompressedTexImage(GL_TEXTURE_2D, 0, stored.data());
    EXPECT_EQ(stored, blocks);
    // The page's blocks, decompressed by libsquish, are libsquish's picture
    // byte for byte.
    std::vector<uint8_t> decompressed(expected.size());
    squish::DecompressImage(decompressed.data(), page.width, page.height, stored.data(), Flags());
    EXPECT_EQ(decompressed, expected);
    // The driver's own decoder rounds the interpolated colours its way.
    const std::vector<uint8_t> decoded = ReadTextureLevel(page.textureId, page.width, page.height, true);
    ASSERT_EQ(decoded.size(), expected.size());
    int largest = 0;
    for (size_t i = 0; i < decoded.size(); ++i)
      largest = std::max(largest, std::abs(int(decoded[i]) - int(expected[i])));
    // The driver may differ from libsquish by at most 1 in any byte.
    EXPECT_LE(largest, 1);
  }
};

TEST_P(OglCompression, Dxt5PageReadsBackAsLibsquishDecompressesIt)
{
  EXPECT_EQ(fRenderer->GetCompressionMethod(), 0);
  // Whole pages go up at once.
  const std::vector<uint8_t> rgba = MakePattern(256, 256, 4, 21);
  TSpriteTexture* full = Create(rgba, 256, 256, 4);
  ExpectPageIsSquishDxt5(Page(full->GetTiles()[0].pageIndex), rgba);
  const std::vector<uint8_t> rgb = MakePattern(256, 256, 3, 22);
  TSpriteTexture* fullRgb = Create(rgb, 256, 256, 3);
  std::vector<uint8_t> expanded;
  for (size_t i = 0; i < rgb.size(); i += 3)
    expanded.insert(expanded.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  ExpectPageIsSquishDxt5(Page(fullRgb->GetTiles()[0].pageIndex), expanded);

  // A bordered tile waits in its ring buffer until it is drawn.
  TSpriteTexture* small = Create(MakePattern(100, 50, 4, 23), 100, 50, 4);
  const TTextureUploadBuffer& buffer = fRenderer->GetUploadBuffer(0);
  ASSERT_TRUE(buffer.dirty);
  // The queued page, borders included, is copied before the frame that uploads it. It is the exact
  // input the compressed texture must match.
  const std::vector<uint8_t> pagePixels(buffer.pixels.get(), buffer.pixels.get() + 256 * 256 * 4);
  fRenderer->BeginFrame();
  DrawOneToOne(small, 0, 0);
  fRenderer->EndFrame();
  ExpectPageIsSquishDxt5(Page(small->GetTiles()[0].pageIndex), pagePixels);
}

INSTANTIATE_TEST_SUITE_P(Qualities, OglCompression, ::testing::Values(0, 1, 2),
                         [](const auto& info)
                         { return std::string("Quality") + std::to_string(info.param); });

// Render textures with texture compression on.
class OglRenderTexture : public OglTextures
{
protected:
  // Compression is on here, to show that render textures are still created uncompressed.
  TOglTestSettings Settings() const override
  {
    TOglTestSettings settings = OglTextures::Settings();
    settings.textureCompression = true;
    return settings;
  }
};

TEST_F(OglRenderTexture, IsPlainRgbaThatAFramebufferDrawsInto)
{
  TPictureIO picture;
  const int id = picture.CreateRenderTexture(64, 64, true);
  ASSERT_GT(id, 0);
  ASSERT_EQ(id, fRenderer->GetTextureId(picture.GetTexture()));
  // A render texture is plain RGBA8 with trilinear minification and automatic mipmap generation,
  // whatever the compression setting.
  glBindTexture(GL_TEXTURE_2D, GLuint(id));
  GLint format = 0;
  GLint minFilter = 0;
  GLint generate = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, &generate);
  EXPECT_EQ(format, GL_RGBA8);
  EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(generate, GL_TRUE);

  // Drawn into through a framebuffer (as the 3D models do), then drawn as a
  // picture.
  GLuint framebuffer = 0;
  // Clears the texture to green through a framebuffer object. Afterwards the window framebuffer is
  // bound again and the viewport restored to the window's size, or the next frame would draw into
  // a 64 x 64 viewport.
  glGenFramebuffersEXT(1, &framebuffer);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, GLuint(id), 0);
  ASSERT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
  glViewport(0, 0, 64, 64);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glDeleteFramebuffersEXT(1, &framebuffer);
  glViewport(0, 0, kTestWindowWidth, kTestWindowHeight);
  // A black background, so the pixel at (80, 80), outside the square drawn from 10 to 74, reads 0.
  fRenderer->SetClearColor(0);

  fRenderer->BeginFrame();
  fRenderer->DrawTextureSet(picture.GetTexture(), {0, 0, 64, 64}, {10, 10, 64, 64}, 1.0f, TEXTURE_WHITE);
  fRenderer->EndFrame();
  EXPECT_EQ(WindowColor(40, 40), 0x00FF00);
  EXPECT_EQ(WindowColor(80, 80), 0);
  picture.Clear();
}

} // namespace
