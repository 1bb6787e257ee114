// The renderer's interface. The rest of the program creates textures from
// pixels, draws them, draws rectangles and lines and particle systems,
// brackets frames, captures the screen and shows video frames through it.
// The base class also holds what every renderer shares: the sprite cache,
// the picture memory pools, the picture preload queue with its threads, the
// renderer settings and sizes, and the texture pages with their packing.
// Exactly one renderer exists (GetRenderer); it is used on the main thread
// only, apart from the pixel layout flags, which the preloader threads read.
#pragma once

#include "data/geometry.h"
#include "graphics/pixel_pool.h"
#include "graphics/sprite_cache.h"
#include "graphics/texture_page.h"
#include "graphics/texture_tile.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class TParticleEmitter;
class TParticleSystem;
class TPictureIO;
class TPictureMEM;
class TPicturePreloadQueue;
class TSignalSlot;
class TSpriteTexture;
class wxWindow;

class TGraphicsInterface
{
public:
  // Size of the light-map pool: 16 MiB.
  static constexpr size_t LIGHT_MAP_POOL_SIZE = 16777216;
  // Page textures are 256 x 256 texels unless made for one exact tile.
  static constexpr int PAGE_SIZE = 256;

  // Picture pool in KB (40000 when not positive), preloader thread count
  // (1 when not positive) and each preloader thread's buffer in KB (16384
  // when not positive). Allocates the picture and the light-map pool; a pool
  // that cannot be allocated is logged and stays empty.
  TGraphicsInterface(int picturePoolKB, int preloaderThreads, int preloaderBufferKB);
  TGraphicsInterface(const TGraphicsInterface&) = delete;
  TGraphicsInterface& operator=(const TGraphicsInterface&) = delete;
  // Deletes the texture page records and frees the pools. A renderer frees
  // its textures and page textures in its own destructor before this runs.
  virtual ~TGraphicsInterface();

  // The program-wide renderer, null before start-up created it and after it
  // was destroyed.
  static TGraphicsInterface* GetRenderer();
  static void SetRenderer(TGraphicsInterface* renderer);

  // ---- The renderer's operations ----

  // Drawing into a window of a host toolkit instead of the player's own
  // window. The player never uses them; on this platform they do nothing
  // and the canvas is null.
  virtual wxWindow* CreateCanvas(wxWindow* parent);
  virtual void AttachWindow(void* deviceContext, wxWindow* window);

  // Surface (window) size and render (game) size; fills the letterboxed
  // viewport in which the game's picture lies. False when the renderer
  // cannot be used.
  virtual bool Init(int surfaceWidth, int surfaceHeight, int renderWidth, int renderHeight,
                    TRect& viewport) = 0;
  // Colour 0x00BBGGRR.
  virtual void SetClearColor(int color) = 0;
  virtual void SetupRenderTarget(int surfaceWidth, int surfaceHeight, int renderWidth, int renderHeight,
                                 TRect& viewport) = 0;
  virtual void BeginFrame() = 0;
  virtual void EndFrame() = 0;

  // Creates a sprite texture of width x height and stores it in the out
  // reference first, also on failure (the caller then frees it). Pixels are
  // rows top to bottom, 3 or 4 bytes per pixel, bytesPerRow apart. Without
  // pixels one texture of exactly that size is made (render textures).
  // exact: each tile on a page of its own size, without borders.
  virtual bool CreateTextureSet(TSpriteTexture*& texture, const uint8_t* pixels, int width, int height,
                                int bytesPerPixel, int bytesPerRow, bool exact) = 0;
  // One page of exactly width x height holding one tile for the texture.
  virtual bool CreateSingleTexture(int width, int height, int bytesPerTexel, TSpriteTexture* texture);
  // Releases every tile's space and deletes the texture; nothing for null.
  virtual void FreeTextureSet(TSpriteTexture* texture) = 0;
  // Deletes the texture without releasing its tiles' space; the reference
  // becomes null.
  virtual bool DeleteTextureSet(TSpriteTexture*& texture) = 0;

  virtual bool DrawParticleSystem(TParticleSystem* system, bool flag) = 0;
  virtual bool DrawParticleEmitter(TParticleEmitter* emitter, TSpriteTexture* texture, bool flag,
                                   float offsetX, float offsetY, float viewWidth, float viewHeight) = 0;
  // Draws the source rectangle of the picture (picture pixels) into the
  // destination rectangle (render pixels), with alpha 0..1 and tint colour
  // 0x00BBGGRR (white: untinted).
  virtual void DrawTextureSet(TSpriteTexture* texture, const TRect& source, const TRect& destination,
                              float alpha, int tint) = 0;

  // Gives the page a page texture of the size; false when it cannot.
  virtual bool CreatePageTexture(int width, int height, int bytesPerTexel, TTexturePage& page) = 0;
  // Deletes the page's texture; the caller marks the entry free.
  virtual void DeletePageTexture(TTexturePage& page) = 0;
  // Texture name of the first tile's page, -1 when there is no tile.
  virtual int GetTextureId(TSpriteTexture* texture) = 0;
  virtual void EnableMipmaps(int textureId) = 0;
  virtual void AllocateTextureStorage(int width, int height, int textureId) = 0;
  virtual bool CaptureScreenToTextureSet(TSpriteTexture*& texture) = 0;

  virtual void SetLineStyle(bool stipple, bool smooth, float width, int factor, uint16_t pattern) = 0;
  virtual void FillRect(const TRect& rect, int color, float alpha) = 0;
  virtual void DrawRect(const TRect& rect, int color, float alpha) = 0;
  virtual void DrawLine(const TPoint& from, const TPoint& to, int color, float alpha) = 0;
  // The point (-10000, -10000) ends the current line and starts a new one.
  virtual void DrawPolyline(const std::vector<TPoint>& points, int color, float alpha) = 0;
  virtual void DrawPolygon(const std::vector<TPoint>& points, int color, float alpha) = 0;

  // Keep: the capture is kept until released with force.
  virtual void CaptureScreen(bool keep) = 0;
  virtual bool CaptureScreenTo(TPictureMEM& picture) = 0;
  virtual TPictureIO* GetScreenPicture() = 0;
  virtual void ReleaseScreenPicture(bool force) = 0;
  // RGB pixels of one movie frame of the size given to CreateVideoTexture.
  virtual void DrawVideoFrame(const uint8_t* pixels) = 0;
  virtual void CreateVideoTexture(int frameWidth, int frameHeight, bool fit) = 0;
  virtual void DeleteVideoTexture() = 0;

  // ---- Shared state ----

  TPixelPool& GetPicturePool() { return fPicturePool; }
  TPixelPool& GetLightMapPool() { return fLightMapPool; }
  TPixelPool& GetCaptureBuffer() { return fCaptureBuffer; }
  TPicturePreloadQueue* GetPreloadQueue() { return fPreloadQueue; }
  int GetPreloaderThreadCount() const { return fPreloaderThreads; }
  size_t GetPreloaderBufferSize() const { return fPreloaderBufferSize; }

  // 0 = linear, anything else = nearest; page textures take the settings
  // current when they are created.
  void SetTextureFilters(int minFilter, int magFilter);
  int GetMinFilter() const { return fMinFilter; }
  int GetMagFilter() const { return fMagFilter; }
  // Pixel memory holds red before blue; rows are stored bottom-up. Never
  // change after construction.
  void GetPixelLayout(bool& redFirst, bool& bottomUp) const;
  int GetRenderWidth() const { return fRenderWidth; }
  int GetRenderHeight() const { return fRenderHeight; }
  const TRect& GetViewport() const { return fViewport; }
  int GetSurfaceWidth() const { return fSurfaceWidth; }
  int GetSurfaceHeight() const { return fSurfaceHeight; }
  bool IsFramebufferActive() const { return fFramebufferActive; }
  bool IsPreallocatedMode() const { return fPreallocatedMode; }
  int GetCompressionMethod() const { return fCompressionMethod; }
  int GetCompressionQuality() const { return fCompressionQuality; }
  int GetMaxColorDepth() const { return fMaxColorDepth; }
  bool IsTextureCompressionOn() const { return fTextureCompression; }

  // ---- Sprite cache ----

  TSpriteTexture* FindInSpriteCache(const wxString& key) const { return fSpriteCache.Find(key); }
  void AddToSpriteCache(const wxString& key, TSpriteTexture* texture) { fSpriteCache.Insert(key, texture); }
  bool TrimSpriteCache() { return fSpriteCache.Trim(); }
  bool RemoveFromSpriteCache(const wxString& key) { return fSpriteCache.Remove(key); }
  void ListSpriteCache(wxArrayString& lines) const { fSpriteCache.PrintStatistics(lines); }
  // Limit m MB (20 to 500, clamped with a warning) and target 90 % of it.
  void SetSpriteCacheSize(int megabytes);
  int GetSpriteCacheCount() const { return fSpriteCache.GetCount(); }
  void ClearSpriteCache() { fSpriteCache.Clear(); }
  TSpriteCache& GetSpriteCache() { return fSpriteCache; }

  // ---- Texture pages ----

  // Cuts a picture into tiles of at most 256 x 256 (with border pixels
  // unless exact) and finds room for each. On failure the tiles placed so
  // far are released, the texture has no tile and memory size 0.
  bool AllocateSpriteTiles(int width, int height, int bytesPerTexel, TSpriteTexture* texture, bool exact);
  // Finds or makes room for one tile: the first page of the kind with room,
  // best fit inside it, else a new page. Page index -1 when no page texture
  // could be made.
  TTextureTile FindTextureSpace(int tileWidth, int tileHeight, int bytesPerTexel, bool exact);
  // Returns the tile's space to its page; a page left empty loses its
  // texture (unless pages were preallocated) and becomes free.
  void FreeTile(const TTextureTile& tile);
  // Creates count RGBA pages up front; from then on no page texture is
  // deleted.
  void PreallocateTextures(int count);
  int GetTexturePageCount() const { return static_cast<int>(fPages.size()); }
  // The page entry of the index, null outside the list.
  TTexturePage* GetTexturePage(int index);
  const TTexturePage* GetTexturePage(int index) const;
  // Appends the five statistics lines of the debug console.
  void ListTextureStatistics(wxArrayString& lines) const;
  // Draws one page for the console's texture viewer at the position, on a
  // background of the colour; the position moves down by the page height
  // and the text describes the page. False for an index without texture.
  bool DrawTexturePage(int index, TPoint& position, int color, float alpha, wxString& text);

  // Runs one screen transition to its end (scene changes).
  virtual void DoTransition(int kind, int duration, TSpriteTexture* oldPicture, TSpriteTexture* newPicture,
                            TSignalSlot* soundSystem, TSignalSlot* gameControl);

protected:
  // The first free page entry, or a new one appended; its index is stored.
  TTexturePage& TakeFreePage(int& index);

  TSpriteCache fSpriteCache;
  TPixelPool fPicturePool;
  TPixelPool fLightMapPool;
  TPixelPool fCaptureBuffer;
  // Owned; its threads are started by the constructor.
  TPicturePreloadQueue* fPreloadQueue = nullptr;
  int fPreloaderThreads = 1;
  size_t fPreloaderBufferSize = 0;

  int fMinFilter = 0;
  int fMagFilter = 0;
  // 0 = S3TC through the compression library, 3 = the driver's generic
  // compressed formats.
  int fCompressionMethod = 0;
  // 0 low, 1 medium, 2 high.
  int fCompressionQuality = 1;
  // 0 = 8 bits per channel, 1 = 5 bits, 2 = 4 bits.
  int fMaxColorDepth = 0;
  int fRenderWidth = 0;
  int fRenderHeight = 0;
  TRect fViewport;
  int fSurfaceWidth = 0;
  int fSurfaceHeight = 0;
  bool fFramebufferActive = false;
  bool fFramebufferWithTexture = false;
  bool fTextureCompression = false;
  bool fRedFirst = true;
  bool fBottomUpRows = false;
  bool fPreallocatedMode = false;

  std::vector<std::unique_ptr<TTexturePage>> fPages;
};
