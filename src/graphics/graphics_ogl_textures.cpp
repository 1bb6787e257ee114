// The OpenGL renderer's textures: the GL texture behind each texture page,
// the copying of tiles (with their border pixels) into CPU copies of their
// pages, the deferred upload of those copies through a ring of buffers with
// optional colour reduction or compression, render-texture storage, and the
// drawing of a sprite texture from any source rectangle into any
// destination rectangle.
#include "graphics/graphics_ogl.h"

#include "graphics/buf_img.h"
#include "graphics/color_reducer.h"
#include "graphics/pixel_dither.h"
#include "graphics/sprite_texture.h"

#include <GL/glew.h>
#include <squish.h>

#include <wx/log.h>

#include <algorithm>
#include <cstring>

namespace {

// Tiles that fill a whole page of this size skip the ring.
constexpr int FULL_PAGE = 256;

} // namespace

// ---- Page textures ----

bool TGraphicsOGL::CreatePageTexture(int width, int height, int bytesPerTexel, TTexturePage& page)
{
  // Only 3-byte RGB and 4-byte RGBA pages are accepted; any other size leaves the page without a
  // texture and returns false.
  if (bytesPerTexel != 3 && bytesPerTexel != 4)
  {
    page.texture.reset();
    wxLogError("Unsupported texture format. Bytes per texel: %d", bytesPerTexel);
    return false;
  }
  auto texture = std::make_unique<TPageTexture>();
  // Only the texture name and its parameters are made here; the image storage comes with the first
  // glTexImage2D in UploadTileBuffer.
  glGenTextures(1, &texture->textureId);
  glBindTexture(GL_TEXTURE_2D, texture->textureId);
  // A non-zero filter setting picks nearest sampling, zero picks linear.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, fMinFilter != 0 ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, fMagFilter != 0 ? GL_NEAREST : GL_LINEAR);
  // Clamping keeps sampling at a page edge from wrapping to texels on the opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  texture->width = width;
  texture->height = height;
  texture->bytesPerTexel = bytesPerTexel;
  // The new texture stays bound on the active unit.
  page.texture = std::move(texture);
  return true;
}

void TGraphicsOGL::DeletePageTexture(TTexturePage& page)
{
  TPageTexture* texture = page.texture.get();
  if (!texture)
    return;
  // A pending upload for the page is cancelled, and the buffer forgets it.
  TTextureUploadBuffer* owner = texture->owner;
  // BelongsTo leaves alone an owner buffer that has since been handed to another page, so that
  // page's pending pixels stay.
  if (owner && owner->BelongsTo(texture))
  {
    owner->dirty = false;
    owner->pageTexture = nullptr;
    owner->textureId = 0;
  }
  // The full-page buffer has no pending state to drop, since CopyTile uploads its pixels right
  // after each copy.
  if (fFullPageBuffer.BelongsTo(texture))
  {
    fFullPageBuffer.pageTexture = nullptr;
    fFullPageBuffer.textureId = 0;
  }
  glDeleteTextures(1, &texture->textureId);
  page.texture.reset();
}

int TGraphicsOGL::GetTextureId(TSpriteTexture* texture)
{
  // -1 for a null texture, one without tiles or one whose first tile's page has no GL texture;
  // otherwise that page texture's GL name as an int.
  if (!texture || texture->GetTiles().empty())
    return -1;
  const TTexturePage* page = GetTexturePage(texture->GetTiles().front().pageIndex);
  if (!page || !page->texture)
    return -1;
  return static_cast<int>(page->texture->textureId);
}

void TGraphicsOGL::EnableMipmaps(int textureId)
{
  // Leaves texturing on and the texture bound. With GL_GENERATE_MIPMAP the smaller levels are
  // rebuilt whenever level 0 is respecified; a non-zero fMinFilter picks the nearest level, zero
  // blends two levels.
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, GLuint(textureId));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  fMinFilter != 0 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
}

void TGraphicsOGL::AllocateTextureStorage(int width, int height, int textureId)
{
  glBindTexture(GL_TEXTURE_2D, GLuint(textureId));
  // Null data reserves an uninitialised RGBA8 image of width × height.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

// ---- Sprite textures ----

bool TGraphicsOGL::CreateTextureSet(TSpriteTexture*& texture, const uint8_t* pixels, int width, int height,
                                    int bytesPerPixel, int bytesPerRow, bool exact)
{
  // The sprite texture is created and handed to the caller before anything can fail, so the caller
  // holds it on every return.
  texture = new TSpriteTexture(width, height);
  // Without pixels the set is made by CreateSingleTexture at the full size.
  if (!pixels)
    return CreateSingleTexture(width, height, bytesPerPixel, texture);
  if (!AllocateSpriteTiles(width, height, bytesPerPixel, texture, exact))
    return false;
  // A tile that CopyTile rejects is logged there and does not change the result.
  for (const TTextureTile& tile : texture->GetTiles())
    CopyTile(tile, pixels, bytesPerPixel, bytesPerRow);
  return true;
}

void TGraphicsOGL::FreeTextureSet(TSpriteTexture* texture)
{
  if (!texture)
    return;
  // Each tile's space is freed before the object is deleted.
  for (const TTextureTile& tile : texture->GetTiles())
    FreeTile(tile);
  delete texture;
}

bool TGraphicsOGL::DeleteTextureSet(TSpriteTexture*& texture)
{
  // No FreeTile calls are made here, unlike FreeTextureSet; nulling the caller's pointer makes a
  // later delete through it a no-op.
  delete texture;
  texture = nullptr;
  return true;
}

// ---- The upload ring ----

TTextureUploadBuffer& TGraphicsOGL::TakeUploadBuffer(TPageTexture& page, const TTextureTile& tile)
{
  // Three cases: a tile that fills a 256 × 256 page uses the single full-page buffer; a page whose
  // ring buffer is still its own reuses it; any other page takes the next ring slot.
  if (tile.GetPageWidth() == FULL_PAGE && tile.GetPageHeight() == FULL_PAGE)
  {
    // The tile replaces the whole page: an older pending upload of the page
    // must not overwrite it later.
    if (page.owner && page.owner->BelongsTo(&page))
      page.owner->dirty = false;
    // The full-page buffer is neither cleared nor read back: the tile about to be copied has the
    // full page size.
    fFullPageBuffer.textureId = page.textureId;
    fFullPageBuffer.pageTexture = &page;
    return fFullPageBuffer;
  }
  if (page.owner && page.owner->BelongsTo(&page))
  {
    // Marked dirty again so that the next UploadPendingPixels sends the new tile too.
    page.owner->dirty = true;
    return *page.owner;
  }

  TTextureUploadBuffer* previousOwner = page.owner;
  // The slot may still hold another page's pending tiles; they are uploaded before the slot is
  // reused, so evicting a buffer loses nothing.
  TTextureUploadBuffer& buffer = fUploadBuffers[size_t(fRingPosition)];
  page.owner = &buffer;
  if (buffer.dirty)
    UploadTileBuffer(buffer);
  // The position advances modulo UPLOAD_RING_SIZE, so after the last slot the next page gets slot
  // 0 again.
  fRingPosition = (fRingPosition + 1) % UPLOAD_RING_SIZE;
  buffer.textureId = page.textureId;
  buffer.pageTexture = &page;
  buffer.dirty = true;
  if (previousOwner)
  {
    // The page's buffer went to another page meanwhile: the tiles already in
    // the page come back from its texture.
    glBindTexture(GL_TEXTURE_2D, page.textureId);
    // Rows come back tightly packed, pageWidth × bytesPerTexel bytes apart, the layout CopyTile
    // writes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, page.bytesPerTexel == 3 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE,
                  buffer.pixels.get());
  }
  else
  {
    // A page never held before starts from zeros; since UploadTileBuffer sends the whole buffer as
    // the page image, areas without tiles become zero texels. width × height × 4 bytes cover a
    // page of either texel size.
    std::memset(buffer.pixels.get(), 0, size_t(page.width) * size_t(page.height) * 4);
  }
  return buffer;
}

void TGraphicsOGL::CopyTile(const TTextureTile& tile, const uint8_t* pixels, int bytesPerPixel,
                            int bytesPerRow)
{
  TTexturePage* page = GetTexturePage(tile.pageIndex);
  // A tile whose page has no texture is skipped without a message.
  if (!page || !page->texture)
    return;
  TPageTexture& texture = *page->texture;
  const int pageWidth = texture.width;
  const int pageHeight = texture.height;
  const int c = bytesPerPixel;
  // The buffers hold pages of at most 256 x 256 texels of 4 bytes.
  if (c != texture.bytesPerTexel ||
      size_t(pageWidth) * size_t(pageHeight) * 4 > TTextureUploadBuffer::BUFFER_SIZE)
  {
    // This also rejects pixels whose size differs from the page's texel size, since bytes are
    // copied without conversion.
    wxLogError("Texture page of %dx%d cannot take tiles.", pageWidth, pageHeight);
    return;
  }
  TTextureUploadBuffer& buffer = TakeUploadBuffer(texture, tile);

  // A border is one extra texel or row beside the tile in the page, filled with a copy of the
  // tile's edge; DrawTextureSet skips it when mapping coordinates.
  const bool left = tile.HasBorder(TILE_BORDER_LEFT);
  const bool right = tile.HasBorder(TILE_BORDER_RIGHT);
  const bool top = tile.HasBorder(TILE_BORDER_TOP);
  const bool bottom = tile.HasBorder(TILE_BORDER_BOTTOM);
  // pageRow is one page row in bytes, q one tile row in bytes including its border texels.
  const size_t pageRow = size_t(pageWidth) * c;
  const size_t q = size_t(tile.GetPageWidth()) * c;
  // Source rows fill the page between the border rows: a 12-row tile with both borders gets 10
  // source rows starting at pageY0 + 1.
  const int firstRow = tile.pageY0 + (top ? 1 : 0);
  const int rows = tile.GetPageHeight() - (top ? 1 : 0) - (bottom ? 1 : 0);
  uint8_t* const base = buffer.pixels.get() + size_t(tile.pageX0) * c;
  // The source starts at the tile's own corner in the image and advances by bytesPerRow, which may
  // exceed width × bytesPerPixel.
  const uint8_t* source = pixels + size_t(tile.sourceY0) * size_t(bytesPerRow) + size_t(tile.sourceX0) * c;

  for (int row = 0; row < rows; ++row, source += bytesPerRow)
  {
    uint8_t* target = base + size_t(firstRow + row) * pageRow;
    if (left && right)
    {
      // Both borders: q - 2c bytes of source are copied one texel in, and the last source texel
      // copied, at q - 3c, is repeated in the last slot. For a 10-texel tile with c = 4, texel 0
      // repeats source texel 0, texels 1 to 8 take source texels 0 to 7, texel 9 repeats source
      // texel 7.
      std::memcpy(target, source, c);
      std::memcpy(target + c, source, q - 2 * c);
      std::memcpy(target + q - c, source + q - 3 * c, c);
    }
    else if (left)
    {
      // Left border only: the first texel repeats, then q - c bytes of source follow.
      std::memcpy(target, source, c);
      std::memcpy(target + c, source, q - c);
    }
    else
    {
      std::memcpy(target, source, q);
    }
  }
  // The edge rows repeat above and below.
  if (top && rows > 0)
    std::memcpy(base + size_t(tile.pageY0) * pageRow, base + size_t(firstRow) * pageRow, q);
  if (bottom && rows > 0)
    std::memcpy(base + size_t(firstRow + rows) * pageRow, base + size_t(firstRow + rows - 1) * pageRow, q);

  // The full-page buffer is shared by all full pages, so its pixels go to GL before the next full
  // tile overwrites them.
  if (&buffer == &fFullPageBuffer)
  {
    buffer.dirty = true;
    UploadTileBuffer(buffer);
  }
}

std::vector<uint8_t> TGraphicsOGL::ExpandToRgba(const uint8_t* rgb, int width, int height)
{
  // Negative sizes count as 0 and give an empty result; each RGB triple gains an opaque alpha of
  // 255.
  const size_t count = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
  std::vector<uint8_t> rgba(count * 4);
  for (size_t i = 0; i < count; ++i)
  {
    rgba[4 * i] = rgb[3 * i];
    rgba[4 * i + 1] = rgb[3 * i + 1];
    rgba[4 * i + 2] = rgb[3 * i + 2];
    rgba[4 * i + 3] = 255;
  }
  return rgba;
}

std::vector<uint8_t> TGraphicsOGL::DitherTo16Bit(const uint8_t* rgba, int width, int height) const
{
  TBufImg image;
  image.SetPixels(rgba, width, height);
  // fMaxColorDepth 1 selects REDUCE_5BIT_ALPHA, any other value REDUCE_4BIT; UploadTileBuffer
  // calls this only for a non-zero value.
  TColorReducer reducer(fMaxColorDepth == 1 ? TColorReducer::REDUCE_5BIT_ALPHA : TColorReducer::REDUCE_4BIT);
  TPixelDither().Run(image, reducer);
  const uint8_t* dithered = image.GetPixels();
  // The copy holds the dithered image's width × height × 4 bytes, the size the RGBA upload reads.
  return std::vector<uint8_t>(dithered, dithered + size_t(image.GetWidth()) * size_t(image.GetHeight()) * 4);
}

std::vector<uint8_t> TGraphicsOGL::CompressS3TC(bool expand, const uint8_t* pixels, int width,
                                                int height) const
{
  static const int FITS[] = {squish::kColourRangeFit, squish::kColourClusterFit,
                             squish::kColourIterativeClusterFit};
  // Quality outside 0..2 is clamped: 5 picks the iterative cluster fit, -1 the range fit.
  const int quality = std::clamp(fCompressionQuality, 0, 2);
  const int flags = squish::kDxt5 | FITS[quality];
  std::vector<uint8_t> expanded;
  // squish reads 4-byte RGBA pixels, so RGB pages are expanded first; expanded keeps those bytes
  // alive until compression ends.
  if (expand)
  {
    expanded = ExpandToRgba(pixels, width, height);
    pixels = expanded.data();
  }
  // GetStorageRequirements sizes the DXT5 blocks for width × height with the same flags.
  std::vector<uint8_t> blocks(size_t(squish::GetStorageRequirements(width, height, flags)));
  squish::CompressImage(pixels, width, height, blocks.data(), flags);
  return blocks;
}

void TGraphicsOGL::UploadTileBuffer(TTextureUploadBuffer& buffer)
{
  TPageTexture* page = buffer.pageTexture;
  // A buffer that no longer belongs to its page has nothing to send; it is only marked clean.
  if (!page || !buffer.BelongsTo(page))
  {
    buffer.dirty = false;
    return;
  }
  const int width = page->width;
  const int height = page->height;
  // The whole buffer is sent as level 0 of the page, so each upload replaces the entire page
  // image.
  const uint8_t* pixels = buffer.pixels.get();
  glBindTexture(GL_TEXTURE_2D, page->textureId);
  // Byte alignment lets 3-byte rows of any width be read without padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (page->bytesPerTexel == 3 || page->bytesPerTexel == 4)
  {
    const bool rgb = page->bytesPerTexel == 3;
    // Uncompressed path: RGB is widened to RGBA, optionally dithered, then sent as RGBA8.
    if (!fTextureCompression)
    {
      std::vector<uint8_t> expanded;
      if (rgb)
      {
        expanded = ExpandToRgba(pixels, width, height);
        pixels = expanded.data();
      }
      std::vector<uint8_t> reduced;
      if (fMaxColorDepth != 0)
      {
        reduced = DitherTo16Bit(pixels, width, height);
        pixels = reduced.data();
      }
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    else if (fCompressionMethod == 0)
    {
      // Method 0 compresses on the CPU to DXT5; any other method hands RGB or RGBA to the driver
      // with a generic compressed format.
      const std::vector<uint8_t> blocks = CompressS3TC(rgb, pixels, width, height);
      glCompressedTexImage2DARB(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, width, height, 0,
                                GLsizei(blocks.size()), blocks.data());
    }
    else
    {
      glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_COMPRESSED_RGB : GL_COMPRESSED_RGBA, width, height, 0,
                   rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    // fUploadCount counts the page uploads of all three paths; pages of other texel sizes are not
    // counted.
    ++fUploadCount;
  }
  buffer.dirty = false;
}

void TGraphicsOGL::UploadPendingPixels(TPageTexture* page)
{
  // Sends the page's ring buffer only if it is dirty and still belongs to this page; a buffer
  // taken over by another page holds that page's pixels.
  if (page && page->owner && page->owner->dirty && page->owner->BelongsTo(page))
    UploadTileBuffer(*page->owner);
}

// ---- Drawing ----

void TGraphicsOGL::DrawTextureSet(TSpriteTexture* texture, const TRect& source, const TRect& destination,
                                  float alpha, int tint)
{
  // Empty source rectangles draw nothing; otherwise the tint and alpha apply to every tile drawn.
  if (!texture || source.width <= 0 || source.height <= 0)
    return;
  SetColor(tint, alpha);
  const float sx = float(source.x);
  const float sy = float(source.y);
  const float sw = float(source.width);
  const float sh = float(source.height);
  const float dx = float(destination.x);
  const float dy = float(destination.y);
  const float dw = float(destination.width);
  const float dh = float(destination.height);
  const int sourceX1 = source.x + source.width;
  const int sourceY1 = source.y + source.height;
  for (const TTextureTile& tile : texture->GetTiles())
  {
    // Each tile covers part of the sprite; the part inside source is drawn, scaled by destination
    // over source. Source (0, 0, 100, 100), destination (10, 20, 200, 200) and a tile over x
    // 64..128 give ix0 = 64, ix1 = 100, left = 10 + 64/100 × 200 = 138, right = 10 + 200 × 100/100
    // = 210.
    const int ix0 = std::max(tile.sourceX0, source.x);
    const int iy0 = std::max(tile.sourceY0, source.y);
    const int ix1 = std::min(tile.sourceX1, sourceX1);
    const int iy1 = std::min(tile.sourceY1, sourceY1);
    if (ix0 >= ix1 || iy0 >= iy1)
      continue;
    TTexturePage* page = GetTexturePage(tile.pageIndex);
    if (!page || !page->texture)
      continue;
    const float iw = float(ix1 - ix0);
    const float ih = float(iy1 - iy0);
    const float left = dx + float(ix0 - source.x) / sw * dw;
    const float top = dy + float(iy0 - source.y) / sh * dh;
    const float right = dx + dw * ((float(ix0) + iw - sx) / sw);
    const float bottom = dy + dh * ((float(iy0) + ih - sy) / sh);

    const float pageWidth = page->width;
    const float pageHeight = page->height;
    // A border texel, if any, sits before the tile's first texel in the page and is skipped.
    const float ox = float(ix0 - tile.sourceX0) + (tile.HasBorder(TILE_BORDER_LEFT) ? 1.0f : 0.0f);
    const float oy = float(iy0 - tile.sourceY0) + (tile.HasBorder(TILE_BORDER_TOP) ? 1.0f : 0.0f);
    // Coordinates are normalised by the page size: 10 texels into a 256-texel page gives 10/256 ≈
    // 0.039.
    const float s0 = (tile.pageX + ox) / pageWidth;
    const float s1 = (tile.pageX + ox + iw) / pageWidth;
    const float t0 = (tile.pageY + oy) / pageHeight;
    const float t1 = (tile.pageY + oy + ih) / pageHeight;

    // Pending ring pixels for the page reach GL before it is bound and drawn.
    UploadPendingPixels(page->texture.get());
    glBindTexture(GL_TEXTURE_2D, page->texture->textureId);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2f(left, top);
    glTexCoord2f(s1, t0);
    glVertex2f(right, top);
    glTexCoord2f(s1, t1);
    glVertex2f(right, bottom);
    glTexCoord2f(s0, t1);
    glVertex2f(left, bottom);
    glEnd();
  }
}
