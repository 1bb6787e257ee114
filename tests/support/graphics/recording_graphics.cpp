// The recording renderer for tests: page pixels and a software frame in
// memory, every call recorded.
#include "support/graphics/recording_graphics.h"

#include <wx/log.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The printf format attribute lets GCC and Clang check each call's arguments against its format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...)
{
  char buffer[512];
  va_list args;
  va_start(args, format);
  // vsnprintf cuts output longer than 511 characters.
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  return buffer;
}

std::string RectText(const TRect& r)
{
  return Format("(%d,%d,%d,%d)", r.x, r.y, r.width, r.height);
}

std::string PointText(const TPoint& p)
{
  return Format("(%d,%d)", p.x, p.y);
}

std::string ColorText(int color)
{
  // Only the low 24 bits are printed, as six hex digits, so a 0x00BBGGRR colour reads the same
  // whatever its top byte holds.
  return Format("0x%06x", static_cast<unsigned>(color) & 0xFFFFFFu);
}

std::string PointsText(const std::vector<TPoint>& points)
{
  std::string text = "[";
  for (size_t i = 0; i < points.size(); ++i)
    text += (i ? "," : "") + PointText(points[i]);
  return text + "]";
}

// The letterboxed viewport that keeps the render size's aspect ratio.
TRect Letterbox(int surfaceWidth, int surfaceHeight, int renderWidth, int renderHeight)
{
  // Any non-positive size gives an empty rectangle.
  if (surfaceWidth <= 0 || surfaceHeight <= 0 || renderWidth <= 0 || renderHeight <= 0)
    return {};
  int width, height;
  // A render shape taller than the surface fills the height and narrows; otherwise it fills the
  // width. Example: surface 1024x768 with render 640x400 gives 0.625 < 0.75, so width 1024 and
  // height 400 * 1024 / 640 = 640, centred at y (768 - 640) / 2 = 64.
  if (double(renderHeight) / renderWidth > double(surfaceHeight) / surfaceWidth)
  {
    height = surfaceHeight;
    width = static_cast<int>(double(renderWidth) * surfaceHeight / renderHeight);
  }
  else
  {
    width = surfaceWidth;
    height = static_cast<int>(double(renderHeight) * surfaceWidth / renderWidth);
  }
  return {(surfaceWidth - width) / 2, (surfaceHeight - height) / 2, width, height};
}

float ClampAlpha(float alpha)
{
  return std::clamp(alpha, 0.0f, 1.0f);
}

} // namespace

TRecordingGraphics::TRecordingGraphics(int picturePoolKB, int preloaderThreads, int preloaderBufferKB)
  : TGraphicsInterface(picturePoolKB, preloaderThreads, preloaderBufferKB)
  , fPrevious(GetRenderer())
{
  SetRenderer(this);
}

TRecordingGraphics::~TRecordingGraphics()
{
  // The sprite cache is cleared while this object is still the program-wide renderer, and only
  // then is the earlier renderer put back.
  ClearSpriteCache();
  SetRenderer(fPrevious);
}

// ---- Recorded calls ----

TGraphicsCall& TRecordingGraphics::Record(const std::string& name, const std::string& arguments)
{
  // Each call gets its name and a readable name(arguments) text. The returned entry is filled in
  // by the caller straight away, before anything else is recorded.
  TGraphicsCall call;
  call.name = name;
  call.text = name + "(" + arguments + ")";
  fCalls.push_back(std::move(call));
  return fCalls.back();
}

std::vector<TGraphicsCall> TRecordingGraphics::Calls(const std::string& name) const
{
  // Returns copies of the matching calls in recording order.
  std::vector<TGraphicsCall> result;
  for (const auto& call : fCalls)
    if (call.name == name)
      result.push_back(call);
  return result;
}

std::vector<std::string> TRecordingGraphics::Texts() const
{
  std::vector<std::string> result;
  for (const auto& call : fCalls)
    result.push_back(call.text);
  return result;
}

std::vector<std::string> TRecordingGraphics::Texts(const std::string& name) const
{
  std::vector<std::string> result;
  for (const auto& call : fCalls)
    if (call.name == name)
      result.push_back(call.text);
  return result;
}

std::vector<std::string> TRecordingGraphics::DrawTexts() const
{
  // Only frame and drawing calls are listed. Texture creation, capture, video set-up and Init
  // calls are left out, so the list shows just the drawing sequence.
  static const char* const drawing[] = {"BeginFrame",     "EndFrame",           "SetClearColor",
                                        "SetLineStyle",   "FillRect",           "DrawRect",
                                        "DrawLine",       "DrawPolyline",       "DrawPolygon",
                                        "DrawTextureSet", "DrawParticleSystem", "DrawParticleEmitter",
                                        "DrawVideoFrame"};
  std::vector<std::string> result;
  for (const auto& call : fCalls)
    if (std::any_of(std::begin(drawing), std::end(drawing), [&](const char* n) { return call.name == n; }))
      result.push_back(call.text);
  return result;
}

int TRecordingGraphics::Count(const std::string& name) const
{
  return static_cast<int>(
      std::count_if(fCalls.begin(), fCalls.end(), [&](const auto& c) { return c.name == name; }));
}

// ---- Textures and pages ----

int TRecordingGraphics::Serial(const TSpriteTexture* texture) const
{
  // Serials come from CreateTextureSet. 0 means the texture is unknown here: it was never created
  // through it, or it has already been freed or deleted.
  auto it = fLive.find(texture);
  return it == fLive.end() ? 0 : it->second;
}

std::string TRecordingGraphics::TextureName(const TSpriteTexture* texture) const
{
  // Null prints as null, and an unknown texture prints as #0.
  return texture ? Format("#%d", Serial(texture)) : std::string("null");
}

int TRecordingGraphics::PageIndexOf(const TTexturePage& page) const
{
  // Pages are matched by address; -1 when the page is not one of GetTexturePage's entries.
  for (int i = 0; i < GetTexturePageCount(); ++i)
    if (GetTexturePage(i) == &page)
      return i;
  return -1;
}

const std::vector<uint8_t>* TRecordingGraphics::PagePixels(int pageIndex) const
{
  const TTexturePage* page = GetTexturePage(pageIndex);
  // Returns no pixels for a missing or free page, or for a page whose texture has no store entry
  // from CreatePageTexture.
  if (!page || page->IsFree())
    return nullptr;
  auto it = fPageStore.find(page->texture->textureId);
  return it == fPageStore.end() ? nullptr : &it->second;
}

bool TRecordingGraphics::SampleTexture(const TSpriteTexture* texture, int x, int y, uint32_t& rgba) const
{
  if (!texture)
    return false;
  // The first tile whose source rectangle contains the point answers. A point that no tile covers
  // gives false.
  for (const TTextureTile& tile : texture->GetTiles())
  {
    if (x < tile.sourceX0 || x >= tile.sourceX1 || y < tile.sourceY0 || y >= tile.sourceY1)
      continue;
    const TTexturePage* page = GetTexturePage(tile.pageIndex);
    const std::vector<uint8_t>* pixels = PagePixels(tile.pageIndex);
    if (!pixels)
      return false;
    int c = page->bytesPerTexel;
    // Border columns and rows sit before the tile's own pixels in the page, so a left or top
    // border shifts the read by one. For example, source x 0 of a tile at pageX0 10 with a left
    // border reads page column 11.
    int px = tile.pageX0 + (tile.HasBorder(TILE_BORDER_LEFT) ? 1 : 0) + x - tile.sourceX0;
    int py = tile.pageY0 + (tile.HasBorder(TILE_BORDER_TOP) ? 1 : 0) + y - tile.sourceY0;
    const uint8_t* p = pixels->data() + (size_t(py) * page->texture->width + size_t(px)) * size_t(c);
    // Texels are returned as 0xAABBGGRR, and three-byte pages report alpha 0xFF.
    rgba = p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(c == 4 ? p[3] : 0xFF) << 24);
    return true;
  }
  return false;
}

std::vector<uint8_t> TRecordingGraphics::ReadTexturePixels(const TSpriteTexture* texture) const
{
  // Rebuilds the texture's whole image from its tiles, using the first page's texel size; areas
  // that no tile covers stay zero.
  if (!texture || texture->GetTiles().empty())
    return {};
  const TTexturePage* first = GetTexturePage(texture->GetTiles().front().pageIndex);
  if (!first || first->IsFree())
    return {};
  const size_t c = size_t(first->bytesPerTexel);
  const size_t width = size_t(std::max(texture->GetWidth(), 0));
  std::vector<uint8_t> result(width * size_t(std::max(texture->GetHeight(), 0)) * c, 0);
  for (const TTextureTile& tile : texture->GetTiles())
  {
    const TTexturePage* page = GetTexturePage(tile.pageIndex);
    const std::vector<uint8_t>* pixels = PagePixels(tile.pageIndex);
    // The whole result becomes empty if any tile sits on a page with another texel size, on a page
    // without pixels, or reaches past the texture's size.
    if (!pixels || size_t(page->bytesPerTexel) != c || tile.sourceX1 > int(width) ||
        tile.sourceY1 > texture->GetHeight())
      return {};
    const int px = tile.pageX0 + (tile.HasBorder(TILE_BORDER_LEFT) ? 1 : 0);
    const int py = tile.pageY0 + (tile.HasBorder(TILE_BORDER_TOP) ? 1 : 0);
    const size_t row = size_t(tile.sourceX1 - tile.sourceX0) * c;
    // Rows are copied one at a time because page rows are the page texture's width apart, while
    // result rows are the texture's width apart.
    for (int y = tile.sourceY0; y < tile.sourceY1; ++y)
      std::memcpy(result.data() + (size_t(y) * width + size_t(tile.sourceX0)) * c,
                  pixels->data() +
                      (size_t(py + y - tile.sourceY0) * size_t(page->texture->width) + size_t(px)) * c,
                  row);
  }
  return result;
}

// The tile's rows go into its page space; a bordered tile is surrounded by
// copies of its own edge pixels.
void TRecordingGraphics::CopyTile(const TTextureTile& tile, const uint8_t* pixels, int bytesPerPixel,
                                  int bytesPerRow)
{
  TTexturePage* page = GetTexturePage(tile.pageIndex);
  auto store = fPageStore.find(page->texture->textureId);
  // A page without a store entry gets no pixels, and the call returns without a trace.
  if (store == fPageStore.end())
    return;
  const size_t c = size_t(bytesPerPixel);
  const size_t pageRow = size_t(page->texture->width) * c;
  uint8_t* base = store->second.data();
  // The page width and height include border pixels, while rows counts only the tile's own rows.
  const int tileWidth = tile.GetPageWidth();
  const int tileHeight = tile.GetPageHeight();
  const bool left = tile.HasBorder(TILE_BORDER_LEFT);
  const bool right = tile.HasBorder(TILE_BORDER_RIGHT);
  const bool top = tile.HasBorder(TILE_BORDER_TOP);
  const bool bottom = tile.HasBorder(TILE_BORDER_BOTTOM);
  const int firstRow = tile.pageY0 + (top ? 1 : 0);
  const int rows = tileHeight - (top ? 1 : 0) - (bottom ? 1 : 0);
  const size_t q = size_t(tileWidth) * c;
  for (int k = 0; k < rows; ++k)
  {
    const uint8_t* src = pixels + size_t(tile.sourceY0 + k) * size_t(bytesPerRow) + size_t(tile.sourceX0) * c;
    uint8_t* dst = base + size_t(firstRow + k) * pageRow + size_t(tile.pageX0) * c;
    // With both borders, the inner width is q - 2c bytes. Source pixel 0 fills the left border,
    // the row follows, and the last inner pixel (at q - 3c in src) fills the right border. A
    // 6-pixel page width therefore holds source pixels 0 to 3, and pixel 3 is repeated in page
    // column 5.
    if (left && right)
    {
      std::memcpy(dst, src, c);
      std::memcpy(dst + c, src, q - 2 * c);
      std::memcpy(dst + q - c, src + q - 3 * c, c);
    }
    else if (left)
    {
      // With a left border only, source pixel 0 is written twice and then q - c bytes of the row
      // follow.
      std::memcpy(dst, src, c);
      std::memcpy(dst + c, src, q - c);
    }
    else
      std::memcpy(dst, src, q);
  }
  const size_t x0 = size_t(tile.pageX0) * c;
  // The top and bottom border rows are copied from the rows just written, after the loop, so their
  // ends already hold the side borders. With no rows, nothing is copied.
  if (top && rows > 0)
    std::memcpy(base + size_t(firstRow - 1) * pageRow + x0, base + size_t(firstRow) * pageRow + x0, q);
  if (bottom && rows > 0)
    std::memcpy(base + size_t(firstRow + rows) * pageRow + x0,
                base + size_t(firstRow + rows - 1) * pageRow + x0, q);
}

bool TRecordingGraphics::CreateTextureSet(TSpriteTexture*& texture, const uint8_t* pixels, int width,
                                          int height, int bytesPerPixel, int bytesPerRow, bool exact)
{
  texture = new TSpriteTexture(width, height);
  // The serial is assigned and recorded before any allocation, so a creation that fails still
  // appears in the call list under its serial.
  int serial = fNextSerial++;
  fLive[texture] = serial;
  TGraphicsCall& call =
      Record("CreateTextureSet", Format("#%d,%d,%d,%d,%d,%d,%d", serial, width, height, bytesPerPixel,
                                        bytesPerRow, pixels ? 1 : 0, exact ? 1 : 0));
  call.texture = texture;
  call.serial = serial;
  call.args = {width, height, bytesPerPixel, bytesPerRow, pixels ? 1 : 0, exact ? 1 : 0};
  // Without pixels, the base class makes one texture of that size. With pixels, the base class
  // allocates the tiles and each tile's pixels are copied into its page store.
  if (!pixels)
    return TGraphicsInterface::CreateSingleTexture(width, height, bytesPerPixel, texture);
  if (!AllocateSpriteTiles(width, height, bytesPerPixel, texture, exact))
    return false;
  for (const TTextureTile& tile : texture->GetTiles())
    CopyTile(tile, pixels, bytesPerPixel, bytesPerRow);
  return true;
}

bool TRecordingGraphics::CreateSingleTexture(int width, int height, int bytesPerTexel,
                                             TSpriteTexture* texture)
{
  TGraphicsCall& call = Record("CreateSingleTexture", Format("%d,%d,%d,%s", width, height, bytesPerTexel,
                                                             TextureName(texture).c_str()));
  call.texture = texture;
  call.serial = Serial(texture);
  call.args = {width, height, bytesPerTexel};
  // Records the call, then leaves the work to the base class.
  return TGraphicsInterface::CreateSingleTexture(width, height, bytesPerTexel, texture);
}

void TRecordingGraphics::FreeTextureSet(TSpriteTexture* texture)
{
  // The call is recorded before the null check, so freeing null still appears as
  // FreeTextureSet(null).
  TGraphicsCall& call = Record("FreeTextureSet", TextureName(texture));
  call.texture = texture;
  call.serial = Serial(texture);
  if (!texture)
    return;
  // Each tile's page space is released before the object is deleted. The serial is dropped, so
  // this address prints as #0 afterwards.
  for (const TTextureTile& tile : texture->GetTiles())
    FreeTile(tile);
  fLive.erase(texture);
  delete texture;
}

bool TRecordingGraphics::DeleteTextureSet(TSpriteTexture*& texture)
{
  // Unlike FreeTextureSet, no tiles are released here: the object is deleted, its serial forgotten
  // and the caller's pointer set to null.
  TGraphicsCall& call = Record("DeleteTextureSet", TextureName(texture));
  call.texture = texture;
  call.serial = Serial(texture);
  fLive.erase(texture);
  delete texture;
  texture = nullptr;
  return true;
}

bool TRecordingGraphics::CreatePageTexture(int width, int height, int bytesPerTexel, TTexturePage& page)
{
  TGraphicsCall& call = Record("CreatePageTexture", Format("%d,%d,%d", width, height, bytesPerTexel));
  call.args = {width, height, bytesPerTexel};
  // Injected failures: fFailPageTexturesAfter attempts succeed first, then fFailPageTextures
  // attempts fail. With values 1 and 2, the first two calls succeed (After goes from 2 to 1 to 0),
  // the third fails, and nothing is left to fail. Each attempt is recorded either way.
  if (fFailPageTextures > 0 && fFailPageTexturesAfter-- <= 0)
  {
    --fFailPageTextures;
    return false;
  }
  // Only 3- and 4-byte texels are accepted; any other size logs an error and fails.
  if (bytesPerTexel != 3 && bytesPerTexel != 4)
  {
    wxLogError("Unsupported texture format. Bytes per texel: %d", bytesPerTexel);
    return false;
  }
  auto texture = std::make_unique<TPageTexture>();
  texture->textureId = fNextTextureId++;
  texture->width = width;
  texture->height = height;
  texture->bytesPerTexel = bytesPerTexel;
  // The page's pixels live here, zero-filled, under a new texture id until DeletePageTexture
  // erases them.
  fPageStore[texture->textureId].assign(size_t(width) * size_t(height) * size_t(bytesPerTexel), 0);
  page.texture = std::move(texture);
  return true;
}

void TRecordingGraphics::DeletePageTexture(TTexturePage& page)
{
  // The index is looked up before the texture is released, so the record still names the page that
  // is emptied right after.
  int index = PageIndexOf(page);
  TGraphicsCall& call = Record("DeletePageTexture", Format("%d", index));
  call.args = {index};
  if (page.texture)
    fPageStore.erase(page.texture->textureId);
  page.texture.reset();
}

int TRecordingGraphics::GetTextureId(TSpriteTexture* texture)
{
  // Returns the id of the page holding the texture's first tile, or -1 for a null, tile-less or
  // page-less texture.
  if (!texture || texture->GetTiles().empty())
    return -1;
  const TTexturePage* page = GetTexturePage(texture->GetTiles().front().pageIndex);
  return page && page->texture ? static_cast<int>(page->texture->textureId) : -1;
}

void TRecordingGraphics::EnableMipmaps(int textureId)
{
  // Only recorded, with the id kept in args.
  Record("EnableMipmaps", Format("%d", textureId)).args = {textureId};
}

void TRecordingGraphics::AllocateTextureStorage(int width, int height, int textureId)
{
  Record("AllocateTextureStorage", Format("%d,%d,%d", width, height, textureId)).args = {width, height,
                                                                                         textureId};
}

// ---- Set-up and frames ----

bool TRecordingGraphics::Init(int surfaceWidth, int surfaceHeight, int renderWidth, int renderHeight,
                              TRect& viewport)
{
  Record("Init", Format("%d,%d,%d,%d", surfaceWidth, surfaceHeight, renderWidth, renderHeight)).args = {
      surfaceWidth, surfaceHeight, renderWidth, renderHeight};
  // With fInitResult false, Init is recorded and fails before any render target exists. Otherwise
  // the clear colour goes back to black.
  if (!fInitResult)
    return false;
  fClearColor = 0;
  SetupRenderTarget(surfaceWidth, surfaceHeight, renderWidth, renderHeight, viewport);
  return true;
}

void TRecordingGraphics::SetupRenderTarget(int surfaceWidth, int surfaceHeight, int renderWidth,
                                           int renderHeight, TRect& viewport)
{
  Record("SetupRenderTarget", Format("%d,%d,%d,%d", surfaceWidth, surfaceHeight, renderWidth, renderHeight))
      .args = {surfaceWidth, surfaceHeight, renderWidth, renderHeight};
  // The letterboxed viewport is stored and also returned through viewport. fFramebufferActive is
  // set whenever the render and surface sizes differ, and the frame becomes a zeroed RGB buffer of
  // the render size.
  fViewport = viewport = Letterbox(surfaceWidth, surfaceHeight, renderWidth, renderHeight);
  fRenderWidth = renderWidth;
  fRenderHeight = renderHeight;
  fSurfaceWidth = surfaceWidth;
  fSurfaceHeight = surfaceHeight;
  fFramebufferActive = surfaceWidth != renderWidth || surfaceHeight != renderHeight;
  fFrame.assign(size_t(std::max(renderWidth, 0)) * size_t(std::max(renderHeight, 0)) * 3, 0);
}

void TRecordingGraphics::SetClearColor(int color)
{
  TGraphicsCall& call = Record("SetClearColor", ColorText(color));
  call.color = color;
  fClearColor = color;
}

void TRecordingGraphics::BeginFrame()
{
  Record("BeginFrame", "");
  fInFrame = true;
  // Each frame starts filled with the clear colour, stored as 0x00BBGGRR so that red is the low
  // byte; i + 2 < size keeps the last triple inside the buffer.
  for (size_t i = 0; i + 2 < fFrame.size(); i += 3)
  {
    fFrame[i] = static_cast<uint8_t>(fClearColor);
    fFrame[i + 1] = static_cast<uint8_t>(fClearColor >> 8);
    fFrame[i + 2] = static_cast<uint8_t>(fClearColor >> 16);
  }
}

void TRecordingGraphics::EndFrame()
{
  Record("EndFrame", "");
  fInFrame = false;
  // fFrameCount counts only completed frames.
  ++fFrameCount;
}

int TRecordingGraphics::FrameColor(int x, int y) const
{
  // -1 marks a point outside the frame or a missing frame; any other result is 0x00BBGGRR.
  if (x < 0 || y < 0 || x >= fRenderWidth || y >= fRenderHeight || fFrame.empty())
    return -1;
  const uint8_t* p = fFrame.data() + (size_t(y) * fRenderWidth + x) * 3;
  return p[0] | (p[1] << 8) | (p[2] << 16);
}

void TRecordingGraphics::BlendPixel(int x, int y, int r, int g, int b, float alpha)
{
  if (x < 0 || y < 0 || x >= fRenderWidth || y >= fRenderHeight || fFrame.empty())
    return;
  uint8_t* p = fFrame.data() + (size_t(y) * fRenderWidth + x) * 3;
  const int source[3] = {r, g, b};
  for (int i = 0; i < 3; ++i)
    p[i] = static_cast<uint8_t>(source[i] * alpha + p[i] * (1.0f - alpha) + 0.5f);
}

// ---- Drawing ----

void TRecordingGraphics::DrawTextureSet(TSpriteTexture* texture, const TRect& source,
                                        const TRect& destination, float alpha, int tint)
{
  // Every argument is recorded before validation, so a call with a null texture or an empty
  // rectangle is listed but draws nothing.
  TGraphicsCall& call =
      Record("DrawTextureSet", TextureName(texture) + "," + RectText(source) + "," + RectText(destination) +
                                   "," + Format("%g", alpha) + "," + ColorText(tint));
  call.texture = texture;
  call.serial = Serial(texture);
  call.source = source;
  call.rect = destination;
  call.alpha = alpha;
  call.color = tint;
  if (!texture || source.width <= 0 || source.height <= 0 || destination.width <= 0 ||
      destination.height <= 0)
    return;
  alpha = ClampAlpha(alpha);
  // The destination is clipped to the frame, so pixels outside it are never sampled.
  int x0 = std::max(destination.x, 0);
  int y0 = std::max(destination.y, 0);
  int x1 = std::min(destination.x + destination.width, fRenderWidth);
  int y1 = std::min(destination.y + destination.height, fRenderHeight);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
    {
      // Nearest-neighbour sampling at pixel centres: source width 4 drawn 8 wide maps destination
      // column 3 to 3.5 * 4 / 8 = 1.75, which is source column 1. After clipping, x -
      // destination.x is never negative, so the cast rounds down.
      int sx = source.x + static_cast<int>((x - destination.x + 0.5) * source.width / destination.width);
      int sy = source.y + static_cast<int>((y - destination.y + 0.5) * source.height / destination.height);
      uint32_t rgba;
      // A texel that no tile covers leaves the frame pixel unchanged.
      if (!SampleTexture(texture, sx, sy, rgba))
        continue;
      // The tint scales each channel by its own byte over 255, so tint 0xFFFFFF keeps the texel
      // and 0 gives black.
      int r = (rgba & 0xFF) * (tint & 0xFF) / 255;
      int g = ((rgba >> 8) & 0xFF) * ((tint >> 8) & 0xFF) / 255;
      int b = ((rgba >> 16) & 0xFF) * ((tint >> 16) & 0xFF) / 255;
      // The effective alpha is the clamped call alpha times the texel's alpha.
      BlendPixel(x, y, r, g, b, alpha * float(rgba >> 24) / 255.0f);
    }
}

void TRecordingGraphics::FillRect(const TRect& rect, int color, float alpha)
{
  TGraphicsCall& call =
      Record("FillRect", RectText(rect) + "," + ColorText(color) + "," + Format("%g", alpha));
  call.rect = rect;
  call.color = color;
  call.alpha = alpha;
  // Alpha is clamped to 0..1, and the rectangle is clipped to the frame row by row and column by
  // column.
  alpha = ClampAlpha(alpha);
  for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, fRenderHeight); ++y)
    for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, fRenderWidth); ++x)
      BlendPixel(x, y, color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF, alpha);
}

// Outlines, lines and polygons are only recorded; they leave the software frame untouched.
void TRecordingGraphics::DrawRect(const TRect& rect, int color, float alpha)
{
  TGraphicsCall& call =
      Record("DrawRect", RectText(rect) + "," + ColorText(color) + "," + Format("%g", alpha));
  call.rect = rect;
  call.color = color;
  call.alpha = alpha;
}

void TRecordingGraphics::DrawLine(const TPoint& from, const TPoint& to, int color, float alpha)
{
  TGraphicsCall& call = Record("DrawLine", PointText(from) + "," + PointText(to) + "," + ColorText(color) +
                                               "," + Format("%g", alpha));
  call.points = {from, to};
  call.color = color;
  call.alpha = alpha;
}

void TRecordingGraphics::DrawPolyline(const std::vector<TPoint>& points, int color, float alpha)
{
  TGraphicsCall& call =
      Record("DrawPolyline", PointsText(points) + "," + ColorText(color) + "," + Format("%g", alpha));
  call.points = points;
  call.color = color;
  call.alpha = alpha;
}

void TRecordingGraphics::DrawPolygon(const std::vector<TPoint>& points, int color, float alpha)
{
  TGraphicsCall& call =
      Record("DrawPolygon", PointsText(points) + "," + ColorText(color) + "," + Format("%g", alpha));
  call.points = points;
  call.color = color;
  call.alpha = alpha;
}

void TRecordingGraphics::SetLineStyle(bool stipple, bool smooth, float width, int factor, uint16_t pattern)
{
  TGraphicsCall& call = Record(
      "SetLineStyle", Format("%d,%d,%g,%d,0x%04x", stipple ? 1 : 0, smooth ? 1 : 0, width, factor, pattern));
  // The float width is kept in the call's alpha field, while args hold the other four values.
  call.args = {stipple ? 1 : 0, smooth ? 1 : 0, factor, pattern};
  call.alpha = width;
}

bool TRecordingGraphics::DrawParticleSystem(TParticleSystem* system, bool flag)
{
  TGraphicsCall& call = Record("DrawParticleSystem", Format("%d", flag ? 1 : 0));
  call.object = system;
  call.args = {flag ? 1 : 0};
  // Without a hook, the draw reports success.
  return onDrawParticleSystem ? onDrawParticleSystem(system, flag) : true;
}

bool TRecordingGraphics::DrawParticleEmitter(TParticleEmitter* emitter, TSpriteTexture* texture, bool flag,
                                             float offsetX, float offsetY, float viewWidth, float viewHeight)
{
  TGraphicsCall& call =
      Record("DrawParticleEmitter", TextureName(texture) + Format(",%d,%g,%g,%g,%g", flag ? 1 : 0, offsetX,
                                                                  offsetY, viewWidth, viewHeight));
  call.object = emitter;
  call.texture = texture;
  call.serial = Serial(texture);
  call.args = {flag ? 1 : 0};
  return onDrawParticleEmitter ? onDrawParticleEmitter(emitter, texture) : true;
}

// ---- Capture and video ----

bool TRecordingGraphics::CaptureScreenToTextureSet(TSpriteTexture*& texture)
{
  Record("CaptureScreenToTextureSet", "");
  if (fFrame.empty())
    return false;
  // The frame is captured through CreateTextureSet as a 3-byte image, so the list shows
  // CreateTextureSet after this call and the new texture gets its own serial.
  return CreateTextureSet(texture, fFrame.data(), fRenderWidth, fRenderHeight, 3, fRenderWidth * 3, false);
}

void TRecordingGraphics::CaptureScreen(bool keep)
{
  Record("CaptureScreen", Format("%d", keep ? 1 : 0)).args = {keep ? 1 : 0};
  // A kept capture survives later captures that do not ask to keep: after CaptureScreen(true), a
  // CaptureScreen(false) changes nothing until ReleaseScreenPicture(true).
  if (fCaptureKept && !keep)
    return;
  fScreenCapture = fFrame;
  fCaptureKept = keep;
}

bool TRecordingGraphics::CaptureScreenTo(TPictureMEM& picture)
{
  Record("CaptureScreenTo", "").object = &picture;
  // Without a hook, the capture fails.
  return onCaptureScreenTo ? onCaptureScreenTo(picture) : false;
}

void TRecordingGraphics::ReleaseScreenPicture(bool force)
{
  Record("ReleaseScreenPicture", Format("%d", force ? 1 : 0)).args = {force ? 1 : 0};
  // A release without force clears only a capture that was not kept; force clears either kind and
  // drops the kept mark.
  if (!fCaptureKept || force)
    fScreenCapture.clear();
  if (force)
    fCaptureKept = false;
}

void TRecordingGraphics::DrawVideoFrame(const uint8_t* pixels)
{
  // Records the video size set by CreateVideoTexture, which is 0 by 0 after DeleteVideoTexture;
  // the pixels are not drawn.
  Record("DrawVideoFrame", pixels ? "pixels" : "null").args = {fVideoWidth, fVideoHeight};
}

void TRecordingGraphics::CreateVideoTexture(int frameWidth, int frameHeight, bool fit)
{
  Record("CreateVideoTexture", Format("%d,%d,%d", frameWidth, frameHeight, fit ? 1 : 0)).args = {
      frameWidth, frameHeight, fit ? 1 : 0};
  fVideoWidth = frameWidth;
  fVideoHeight = frameHeight;
}

void TRecordingGraphics::DeleteVideoTexture()
{
  Record("DeleteVideoTexture", "");
  fVideoWidth = fVideoHeight = 0;
}
