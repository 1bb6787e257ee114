// A drawable picture: a sprite value with pixel memory that loads its file
// (plain or inside a packed container) through the picture formats, turns
// the pixels into a texture set on the renderer, shares it with other
// pictures of the same file and settings through the sprite cache, and
// draws itself through the current paint control. Pictures may also be
// loaded ahead of time by the preloader threads.
#pragma once

#include "data/geometry.h"
#include "graphics/picture_mem.h"

#include <memory>
#include <mutex>

#include <wx/filename.h>
#include <wx/string.h>

class TFile;
class TPictureFormat;
class TPicturePreloader;
class TSpriteTexture;

// Where a picture stands with the preloader.
enum TPictureLoadState
{
  LOAD_STATE_NONE = 0,        // not queued
  LOAD_STATE_QUEUED = 1,      // waiting for a worker
  LOAD_STATE_LOADING = 2,     // a worker reads its pixels
  LOAD_STATE_LOADED = 3,      // pixels read, in the loaded queue
  LOAD_STATE_HANDED_OVER = 4, // taken by the main thread, texture not yet made
  LOAD_STATE_FINISHED = 5,    // texture made or withdrawn; worker released
};

// Loading modes of TPictureIO::Load.
enum TPictureLoadMode
{
  LOAD_MODE_TEXTURE = 0,     // cache or file, texture made, pixels given back
  LOAD_MODE_KEEP_PIXELS = 1, // file, texture made, pixels kept
  LOAD_MODE_PIXELS_ONLY = 2, // file, pixels only (the preloader)
};

class TPictureIO : public TPictureMEM
{
public:
  TPictureIO();
  // With the mask flag, then Assign of the sprite (animation frames).
  TPictureIO(const TSprite& sprite, bool wantsClickMask);
  // Releases texture and pixels; withdraws the picture from the preloader.
  ~TPictureIO() override;

  // A sprite equal to the picture's own keeps the texture; any other
  // releases texture and pixels, clears the image rectangle and the
  // load-failed and exact flags, then takes the sprite's values.
  void Assign(const TSprite& other) override;
  // Releases texture and pixels; image rectangle, load-failed and exact
  // flags cleared (a failed load may be tried again).
  void Clear();

  // Extra parallax shift against the paint control's scroll position, in
  // percent; 0 moves with the content.
  void SetScrollFactor(int x, int y);
  int GetScrollFactorX() const { return fScrollFactorX; }
  int GetScrollFactorY() const { return fScrollFactorY; }

  TSpriteTexture* GetTexture() const { return fTexture; }
  int GetTextureMemorySize() const;
  bool IsLoadFailed() const { return fLoadFailed; }
  bool IsExact() const { return fExact; }
  bool WantsClickMask() const { return fWantsClickMask; }

  // Under the picture's lock.
  void SetLoadState(int state);
  int GetLoadState() const;
  void SetLoader(TPicturePreloader* loader);
  TPicturePreloader* GetLoader() const;

  // "%s_%d_%d_%d_%d": full path, mirror flag, transparency kind, colour key
  // (kind 1 only, else 0), exact flag.
  wxString GetCacheKey() const;
  // Takes the texture of the cache key from the sprite cache (one more use)
  // and the image size from it; pixels are given back. False when the key
  // is not cached.
  bool LoadFromCache();
  // Opens the file, makes its format from the extension and reads the size;
  // sets has-alpha for PNG files with an alpha channel and resolves the
  // transparency kind (-1 becomes 2 with alpha, else 0; 2 without alpha
  // becomes 0). False when any of it fails; an unknown extension or a
  // missing file fails quietly, a header the format cannot read logs
  // "Error reading the header of image %s" with the file's path.
  bool ReadHeader(TFile& file, std::unique_ptr<TPictureFormat>& format);
  // Header and pixels (4 bytes per pixel) into newly allocated memory; a
  // failed pixel read logs "Error reading data from image %s".
  bool ReadImage();
  // Uploads the pixels as a texture set (from the cache when keepPixels is
  // false and the key is cached), builds the click mask when wanted, caches
  // the texture, gives the pixels back unless they are kept, and finishes
  // the picture with the preloader when it was queued.
  bool CreateTexture(bool keepPixels);
  // Sets the path and loads in the mode (TPictureLoadMode; any value but 0
  // and 1 reads pixels only). A failed load is not tried again until Clear
  // or Assign of another sprite.
  bool Load(const wxFileName& path, int mode);
  // Exact tiles, then Load in mode 0 (particle textures).
  bool LoadSprite(const wxFileName& path);
  // Makes sure a texture exists: loads, or waits for the preloader when the
  // picture is queued. Returns whether a texture exists.
  bool EnsureLoaded(int mode);
  // Withdraws the picture from the preloader, drops its use of the texture
  // set (freed when none is left) and sets load state 0.
  void ReleaseTexture();
  // An empty texture set of the size for rendering into, with mipmaps when
  // asked; returns its texture id, or -1 when it could not be made.
  int CreateRenderTexture(int width, int height, bool withMipmaps);

  // Where the picture lands on the screen through the current paint control:
  // the part of the picture and the screen rectangle, both (0,0,0,0) when
  // nothing is visible. Stores the unclipped rectangle as the draw
  // rectangle.
  void ComputeDrawRects(TRect& source, TRect& screen);
  const TRect& GetDrawRect() const { return fDrawRect; }
  // Alpha 0..1; colour 0x00BBGGRR tint (white: all bits set).
  void Draw(float alpha, int color);
  // Draws only the part (picture pixels) at the picture's position.
  void DrawInRect(const TRect& part, float alpha, int color);
  // The whole picture stretched into the screen rectangle, without paint
  // control, scrolling or clipping.
  void DrawToScreenRect(const TRect& screen, float alpha, int color);
  // True when the point's 4 x 4 sample is transparent in the click mask, and
  // for points outside the picture; false without texture or mask.
  bool HitTest(const TPoint& point) const;
  // Writes the pixels as a PNG file.
  bool SaveAsPNG(const wxFileName& path);

private:
  // Drops this picture's use of its texture set.
  void DropTexture();
  // Gives the pixels back and forgets the pool.
  void GiveBackPixels();

  TSpriteTexture* fTexture = nullptr;
  bool fLoadFailed = false;
  TRect fDrawRect;
  bool fWantsClickMask = false;
  int fScrollFactorX = 0;
  int fScrollFactorY = 0;
  int fLoadState = LOAD_STATE_NONE;
  mutable std::mutex fLock;
  TPicturePreloader* fLoader = nullptr;
  bool fExact = false;
};
