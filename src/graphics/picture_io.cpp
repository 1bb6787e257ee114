// Loading, texturing and drawing of pictures.
#include "graphics/picture_io.h"

#include "files/data_file.h"
#include "files/file.h"
#include "graphics/graphics_interface.h"
#include "graphics/paint_control.h"
#include "graphics/picture_format.h"
#include "graphics/picture_png.h"
#include "graphics/picture_preload_queue.h"
#include "graphics/sprite_texture.h"
#include "platform/clock.h"

#include <wx/log.h>

#include <algorithm>

namespace {

// Gives the current renderer's preload queue, or null when there is no renderer.
TPicturePreloadQueue* GetQueue()
{
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  return renderer ? renderer->GetPreloadQueue() : nullptr;
}

// When the rectangles do not overlap, the width or height comes out zero or negative; callers test
// for that. For example, {0,0,100,50} and {80,20,100,100} give {80,20,20,30}.
TRect Intersect(const TRect& a, const TRect& b)
{
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

} // namespace

TPictureIO::TPictureIO() = default;

TPictureIO::TPictureIO(const TSprite& sprite, bool wantsClickMask)
  : fWantsClickMask(wantsClickMask)
{
  Assign(sprite);
}

TPictureIO::~TPictureIO()
{
  // ReleaseTexture also takes the picture out of the preload queue before the pixels are freed.
  ReleaseTexture();
  SetImageRect(0, 0, 0, 0);
  fLoadFailed = false;
  fExact = false;
  ReleasePixels();
}

void TPictureIO::Assign(const TSprite& other)
{
  // A sprite that compares equal keeps its texture and pixels; otherwise both are released before
  // the new sprite is copied.
  if (other == *this)
    return;
  ReleaseTexture();
  ReleasePixels();
  SetImageRect(0, 0, 0, 0);
  fLoadFailed = false;
  fExact = false;
  TSprite::Assign(other);
}

void TPictureIO::Clear()
{
  ReleaseTexture();
  ReleasePixels();
  SetImageRect(0, 0, 0, 0);
  fLoadFailed = false;
  fExact = false;
}

void TPictureIO::SetScrollFactor(int x, int y)
{
  fScrollFactorX = x;
  fScrollFactorY = y;
}

int TPictureIO::GetTextureMemorySize() const
{
  return fTexture ? fTexture->GetMemorySize() : 0;
}

void TPictureIO::SetLoadState(int state)
{
  // The load state and the loader are read and written only under fLock.
  std::lock_guard<std::mutex> lock(fLock);
  fLoadState = state;
}

int TPictureIO::GetLoadState() const
{
  std::lock_guard<std::mutex> lock(fLock);
  return fLoadState;
}

void TPictureIO::SetLoader(TPicturePreloader* loader)
{
  std::lock_guard<std::mutex> lock(fLock);
  fLoader = loader;
}

TPicturePreloader* TPictureIO::GetLoader() const
{
  std::lock_guard<std::mutex> lock(fLock);
  return fLoader;
}

wxString TPictureIO::GetCacheKey() const
{
  const int kind = GetTransparency();
  // Loads of the same file that differ in mirroring, transparency kind, key colour or exactness
  // get different keys. The key colour counts only for the colour-key kind; every other kind
  // writes 0.
  return wxString::Format("%s_%d_%d_%d_%d", GetPathRef().GetFullPath(), IsMirrored() ? 1 : 0, kind,
                          kind == eTransparencyColorKey ? GetTransparentColor() : 0, fExact ? 1 : 0);
}

void TPictureIO::DropTexture()
{
  if (!fTexture)
    return;
  // A shared texture is freed only when no use is left: through the renderer when there is one,
  // and deleted directly otherwise. fTexture is cleared either way.
  if (fTexture->ReleaseUse() <= 0)
  {
    if (TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer())
      renderer->FreeTextureSet(fTexture);
    else
      delete fTexture;
  }
  fTexture = nullptr;
}

void TPictureIO::GiveBackPixels()
{
  ReleasePixels();
  SetPixelPool(nullptr);
}

bool TPictureIO::LoadFromCache()
{
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  TSpriteTexture* cached = renderer ? renderer->FindInSpriteCache(GetCacheKey()) : nullptr;
  if (!cached)
    return false;
  // The use is added before DropTexture, so when cached is the texture already held, its count
  // cannot reach zero in between.
  cached->AddUse();
  DropTexture();
  fTexture = cached;
  fLoadFailed = false;
  // On a cache hit the pixels are released and the image size comes from the cached texture.
  ReleasePixels();
  SetImageSize(cached->GetWidth(), cached->GetHeight());
  return true;
}

bool TPictureIO::ReadHeader(TFile& file, std::unique_ptr<TPictureFormat>& format)
{
  const wxFileName& path = GetPathRef();
  // An unknown extension or a file that does not open fails without a log entry; only a header
  // that cannot be read is logged.
  if (!CreatePictureFormat(path.GetExt(), format) || !OpenDataFile(file, path.GetFullPath()))
    return false;
  int width = 0, height = 0;
  if (!format->ReadHeader(file, width, height))
  {
    wxLogWarning("Error reading the header of image %s", path.GetFullPath());
    return false;
  }
  if (format->GetKind() == TPictureFormat::FORMAT_PNG && static_cast<TPicturePNG&>(*format).HasAlphaChannel())
    SetHasAlpha(true);
  // An undefined transparency becomes alpha or none, depending on whether there is an alpha
  // channel, and alpha without a channel becomes none. The colour-key kind and its colour are kept
  // as they are.
  int kind = GetTransparency();
  if (kind == eTransparencyUndefined)
    kind = HasAlpha() ? eTransparencyAlpha : eTransparencyNone;
  else if (kind == eTransparencyAlpha && !HasAlpha())
    kind = eTransparencyNone;
  SetTransparency(kind, GetTransparentColor());
  SetImageSize(width, height);
  return true;
}

bool TPictureIO::ReadImage()
{
  TFile file;
  std::unique_ptr<TPictureFormat> format;
  // Pixels are allocated only after the header has set the image size.
  bool result = ReadHeader(file, format) && AllocatePixels(true);
  if (result && !format->ReadPixels(file, *this))
  {
    result = false;
    wxLogWarning("Error reading data from image %s", GetPathRef().GetFullName());
  }
  // Finish runs whenever a format was created, even after a failure, so the decoder's state is
  // freed.
  if (format)
    format->Finish();
  return result;
}

bool TPictureIO::CreateTexture(bool keepPixels)
{
  bool result = false;
  if (HasPixels())
  {
    // When the pixels are kept, the cache is skipped and a new texture is built from them.
    if (!keepPixels && LoadFromCache())
      result = true;
    else if (TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer())
    {
      // Mirroring changes the pixels in place before they are uploaded.
      if (IsMirrored())
        MirrorHorizontally();
      TSpriteTexture* texture = nullptr;
      if (renderer->CreateTextureSet(texture, GetPixels(), GetWidth(), GetHeight(), GetBytesPerPixel(),
                                     GetStride(), fExact) &&
          texture)
      {
        // The old texture is dropped only once the new one exists.
        DropTexture();
        fTexture = texture;
        result = true;
        const int kind = GetTransparency();
        if (fWantsClickMask && (kind == eTransparencyColorKey || kind == eTransparencyAlpha))
        {
          std::unique_ptr<uint8_t[]> mask;
          int bytesPerRow = 0;
          if (BuildClickMask(GetTransparentColor(), kind, mask, bytesPerRow))
            texture->SetClickMask(std::move(mask), bytesPerRow);
        }
        renderer->AddToSpriteCache(GetCacheKey(), texture);
      }
      else if (texture)
        renderer->FreeTextureSet(texture);
    }
    // Unless they are to be kept, the pixels are given back even when no texture was made.
    if (!keepPixels)
      GiveBackPixels();
  }
  // Any picture known to the preloader is marked taken, whether or not a texture was made.
  if (GetLoadState() != LOAD_STATE_NONE)
    if (TPicturePreloadQueue* queue = GetQueue())
      queue->MarkTaken(this);
  return result;
}

bool TPictureIO::Load(const wxFileName& path, int mode)
{
  SetPath(path);
  // After one failed load, every later Load fails at once until Clear or Assign resets the flag.
  // The path has already been updated by then.
  if (fLoadFailed || IsEmpty())
    return false;
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  // The renderer's picture pool is used only when no pool has been set.
  if (!GetPixelPool() && renderer)
    SetPixelPool(&renderer->GetPicturePool());
  // Only the texture mode uses the cache, since the keep-pixels mode needs the decoded pixels.
  if (mode == LOAD_MODE_TEXTURE && LoadFromCache())
    return true;
  bool result;
  if (!ReadImage())
  {
    ReleasePixels();
    result = false;
  }
  else if (mode == LOAD_MODE_TEXTURE || mode == LOAD_MODE_KEEP_PIXELS)
    result = CreateTexture(mode == LOAD_MODE_KEEP_PIXELS);
  else
    result = true;
  fLoadFailed = !result;
  return result;
}

bool TPictureIO::LoadSprite(const wxFileName& path)
{
  // fExact stays set after this call and becomes part of the cache key.
  fExact = true;
  return Load(path, LOAD_MODE_TEXTURE);
}

bool TPictureIO::EnsureLoaded(int mode)
{
  if (fTexture)
    return true;
  // A picture not handed to the preloader is loaded here and now, unless it failed before or is
  // empty.
  if (GetLoadState() == LOAD_STATE_NONE)
  {
    if (!fLoadFailed && !IsEmpty())
      Load(GetPath(), mode);
    return fTexture != nullptr;
  }

  // The preloader has the picture: it goes first, and loaded pictures get
  // their textures until this one is finished.
  TPicturePreloadQueue* queue = GetQueue();
  if (!queue)
    return false;
  queue->MoveToFront(this);
  for (;;)
  {
    for (TPictureIO* loaded : queue->TakeLoaded())
      loaded->CreateTexture(false);
    const int state = GetLoadState();
    if (state == LOAD_STATE_FINISHED)
      break;
    if (state == LOAD_STATE_HANDED_OVER)
    {
      // Taken from the queue but never made: make it now, which also
      // releases its worker.
      CreateTexture(false);
      continue;
    }
    // With no workers left, nothing will finish the picture, so it is taken off the queue and the
    // loop stops.
    if (!queue->HasWorkers())
    {
      queue->RemovePicture(this);
      break;
    }
    SleepMilliseconds(5);
  }
  return fTexture != nullptr;
}

void TPictureIO::ReleaseTexture()
{
  // The picture leaves the preload queue before its texture is dropped and its state returns to
  // none.
  if (TPicturePreloadQueue* queue = GetQueue())
    queue->RemovePicture(this);
  DropTexture();
  SetLoadState(LOAD_STATE_NONE);
}

int TPictureIO::CreateRenderTexture(int width, int height, bool withMipmaps)
{
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  if (!renderer)
    return -1;
  TSpriteTexture* texture = nullptr;
  // The texture is built without pixel data, at 4 bytes per pixel, so a 256 × 128 target has a
  // stride of 1024 bytes.
  if (!renderer->CreateTextureSet(texture, nullptr, width, height, 4, width * 4, true) || !texture)
  {
    if (texture)
      renderer->FreeTextureSet(texture);
    return -1;
  }
  DropTexture();
  fTexture = texture;
  SetImageSize(width, height);
  const int id = renderer->GetTextureId(texture);
  // Mipmaps and storage are set up only for a positive id. The id is returned as it is; -1 means
  // no texture was made.
  if (id > 0)
  {
    if (withMipmaps)
      renderer->EnableMipmaps(id);
    renderer->AllocateTextureStorage(width, height, id);
  }
  const int kind = GetTransparency();
  // A click mask is built only when decoded pixels are present.
  if (HasPixels() && fWantsClickMask && (kind == eTransparencyColorKey || kind == eTransparencyAlpha))
  {
    std::unique_ptr<uint8_t[]> mask;
    int bytesPerRow = 0;
    if (BuildClickMask(GetTransparentColor(), kind, mask, bytesPerRow))
      texture->SetClickMask(std::move(mask), bytesPerRow);
  }
  return id;
}

void TPictureIO::ComputeDrawRects(TRect& source, TRect& screen)
{
  // Without a current paint control the picture is placed as by one at the
  // screen's origin that shows the whole render area.
  TPoint origin, scroll;
  int viewWidth = 0, viewHeight = 0;
  if (const TPaintControl* control = TPaintControl::GetCurrent())
  {
    origin = control->GetScreenPosition();
    scroll = control->GetScrollPosition();
    control->GetViewSize(viewWidth, viewHeight);
  }
  else if (const TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer())
  {
    viewWidth = renderer->GetRenderWidth();
    viewHeight = renderer->GetRenderHeight();
  }

  const TPoint position = GetPosition();
  // Scroll factors are percentages. With origin (10, 20), scroll (200, 0), factor 50 and position
  // (30, 40), the x is 10 − 100 + 30 = −60.
  const TRect destination{origin.x - scroll.x * fScrollFactorX / 100 + position.x,
                          origin.y - scroll.y * fScrollFactorY / 100 + position.y, GetScaledWidth(),
                          GetScaledHeight()};
  fDrawRect = destination;
  const TRect window{origin.x + scroll.x, origin.y + scroll.y, viewWidth, viewHeight};
  const TRect visible = Intersect(destination, window);
  const int scale = GetScale();
  // When nothing is visible or the scale is not positive, both rectangles are emptied and nothing
  // is drawn.
  if (visible.width <= 0 || visible.height <= 0 || scale <= 0)
  {
    source = screen = TRect{};
    return;
  }
  // Screen pixels cut off are turned into image pixels through the percentage scale. For example,
  // 30 pixels cut on the left at scale 200 give a source left of 15.
  const int left = (visible.x - destination.x) * 100 / scale;
  const int top = (visible.y - destination.y) * 100 / scale;
  // The right and bottom differences are zero or negative, so the source shrinks by the part cut
  // off there, converted the same way.
  source = {left, top,
            GetImageWidth() - left +
                ((visible.x + visible.width) - (destination.x + destination.width)) * 100 / scale,
            GetImageHeight() - top +
                ((visible.y + visible.height) - (destination.y + destination.height)) * 100 / scale};
  screen = {visible.x - scroll.x, visible.y - scroll.y, visible.width, visible.height};
}

void TPictureIO::Draw(float alpha, int color)
{
  // If no texture can be had, the rectangles are still computed but nothing is drawn.
  EnsureLoaded(LOAD_MODE_TEXTURE);
  TRect source, screen;
  ComputeDrawRects(source, screen);
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  if (fTexture && renderer && screen.width > 0 && screen.height > 0)
    renderer->DrawTextureSet(fTexture, source, screen, alpha, color);
}

void TPictureIO::DrawInRect(const TRect& part, float alpha, int color)
{
  EnsureLoaded(LOAD_MODE_TEXTURE);
  const TRect image{GetImageX(), GetImageY(), GetImageWidth(), GetImageHeight()};
  // The image rectangle is set to the part only while the rectangles are computed and is then
  // restored. The source comes out relative to the part, so it is shifted by the part's position.
  SetImageRect(part.x, part.y, part.width, part.height);
  TRect source, screen;
  ComputeDrawRects(source, screen);
  SetImageRect(image.x, image.y, image.width, image.height);
  source.x += part.x;
  source.y += part.y;
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  if (fTexture && renderer && screen.width > 0 && screen.height > 0)
    renderer->DrawTextureSet(fTexture, source, screen, alpha, color);
}

void TPictureIO::DrawToScreenRect(const TRect& screen, float alpha, int color)
{
  EnsureLoaded(LOAD_MODE_TEXTURE);
  TGraphicsInterface* renderer = TGraphicsInterface::GetRenderer();
  if (fTexture && renderer)
    renderer->DrawTextureSet(fTexture, {0, 0, GetImageWidth(), GetImageHeight()}, screen, alpha, color);
}

bool TPictureIO::HitTest(const TPoint& point) const
{
  const uint8_t* mask = fTexture ? fTexture->GetClickMask() : nullptr;
  // Without a click mask, no point counts as a hit.
  if (!mask)
    return false;
  if (point.x < 0 || point.y < 0 || point.x >= fTexture->GetWidth() || point.y >= fTexture->GetHeight())
    return true;
  // The mask has one bit per 4 × 4 block, lowest bit first. For example, point (37, 10) is block
  // column 9, which reads bit 1 of byte 1 in mask row 2.
  const int column = point.x / 4;
  const uint8_t byte =
      mask[size_t(point.y / 4) * size_t(fTexture->GetMaskBytesPerRow()) + size_t(column / 8)];
  return (byte >> (column % 8) & 1) != 0;
}

bool TPictureIO::SaveAsPNG(const wxFileName& path)
{
  TPicturePNG png;
  // The picture is written through a local PNG format, which is finished right after.
  const bool result = png.Write(path, *this, GetWidth(), GetHeight(), GetBytesPerPixel(), HasAlpha());
  png.Finish();
  return result;
}
