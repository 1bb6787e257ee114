// The OpenGL renderer: the one implementation of the renderer interface, on
// OpenGL 1.x with extensions loaded through GLEW. The game's picture is drawn
// at the game's own size; when the window has another size it is drawn into
// an off-screen framebuffer and scaled into the window with the game's aspect
// ratio kept (black bars fill the rest), or, without framebuffer support,
// drawn straight into the letterboxed viewport. Page textures get their
// pixels through a ring of CPU-side upload buffers, optionally reduced to
// fewer colour levels or compressed at upload.
//
// Everything runs on the main thread with the window's GL context current.
#pragma once

#include "graphics/graphics_interface.h"
#include "graphics/picture_io.h"
#include "graphics/texture_upload_buffer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TGraphicsOGL : public TGraphicsInterface
{
public:
  // Number of upload buffers in the ring.
  static constexpr int UPLOAD_RING_SIZE = 20;

  // Projections of the renderer (the particle drawing switches between
  // them): none loaded, the 2D projection of the game's pixels, the 3D
  // projection of the particles.
  enum TProjection
  {
    PROJECTION_NONE = 0,
    PROJECTION_2D = 1,
    PROJECTION_PARTICLES = 2,
  };

  // swap: presents a finished frame (the window's buffer swap).
  // framebufferWithTexture: scale through a texture ("UseTextureForWidescreen")
  // rather than a framebuffer blit. nearestScaling: scale with nearest-
  // neighbour filtering. textureCompression: compress page textures
  // ("UseTextureCompression"), with the quality 0 low, 1 medium, 2 high.
  // maxColorDepth: 0 full colour, 1 five bits, 2 four bits per channel.
  // The last three go to the base: picture pool KB, preloader threads and
  // preloader buffer KB.
  TGraphicsOGL(std::function<void()> swap, bool framebufferWithTexture, bool nearestScaling,
               bool textureCompression, int compressionQuality, int maxColorDepth, int picturePoolKB,
               int preloaderThreads, int preloaderBufferKB);
  // Frees the cached textures, the page textures, the render target and the
  // video texture; needs the GL context that Init saw.
  ~TGraphicsOGL() override;

  // ---- Set-up and frames ----

  // Needs a current GL context. Initialises GLEW ("GLEW initialization
  // error: " and GLEW's text as two error lines, false), synchronises swaps
  // with the display where the driver can, logs the sizes and the texture
  // compression as information and sets up the render target.
  bool Init(int surfaceWidth, int surfaceHeight, int renderWidth, int renderHeight, TRect& viewport) override;
  void SetClearColor(int color) override;
  // Computes the letterboxed viewport and, when the surface differs from
  // the render size, makes the off-screen framebuffer; an earlier render
  // target and its read-out buffers are released first. Logs a warning
  // when framebuffers cannot be used and draws straight into the viewport.
  void SetupRenderTarget(int surfaceWidth, int surfaceHeight, int renderWidth, int renderHeight,
                         TRect& viewport) override;
  void BeginFrame() override;
  // Brings a framebuffer frame into the window, keeps a copy of a frame
  // drawn straight into the window (for captures between frames), and
  // presents.
  void EndFrame() override;

  // ---- Textures (graphics_ogl_textures.cpp) ----

  bool CreateTextureSet(TSpriteTexture*& texture, const uint8_t* pixels, int width, int height,
                        int bytesPerPixel, int bytesPerRow, bool exact) override;
  void FreeTextureSet(TSpriteTexture* texture) override;
  bool DeleteTextureSet(TSpriteTexture*& texture) override;
  void DrawTextureSet(TSpriteTexture* texture, const TRect& source, const TRect& destination, float alpha,
                      int tint) override;
  // Logs "Unsupported texture format. Bytes per texel: %d" for anything but
  // 3 or 4 bytes per texel.
  bool CreatePageTexture(int width, int height, int bytesPerTexel, TTexturePage& page) override;
  void DeletePageTexture(TTexturePage& page) override;
  int GetTextureId(TSpriteTexture* texture) override;
  void EnableMipmaps(int textureId) override;
  // Always uncompressed RGBA: render textures are framebuffer colour
  // attachments, which cannot be compressed.
  void AllocateTextureStorage(int width, int height, int textureId) override;

  // Uploads the buffer into its page's texture (reduced or compressed as
  // set up) and clears its dirty flag.
  void UploadTileBuffer(TTextureUploadBuffer& buffer);
  // Uploads the page's pending pixels, if its upload buffer holds any; the
  // page must be up to date before it is drawn.
  void UploadPendingPixels(TPageTexture* page);
  // RGB to RGBA with alpha 255.
  static std::vector<uint8_t> ExpandToRgba(const uint8_t* rgb, int width, int height);
  // The RGBA pixels reduced to the maximum colour depth with error
  // diffusion, in a new block; the input is unchanged.
  std::vector<uint8_t> DitherTo16Bit(const uint8_t* rgba, int width, int height) const;
  // DXT5 blocks of the pixels (RGB expanded first), colour fit by the
  // compression quality.
  std::vector<uint8_t> CompressS3TC(bool expand, const uint8_t* pixels, int width, int height) const;

  // ---- Particles (graphics_ogl_particles.cpp) ----

  bool DrawParticleSystem(TParticleSystem* system, bool flag) override;
  bool DrawParticleEmitter(TParticleEmitter* emitter, TSpriteTexture* texture, bool flag, float offsetX,
                           float offsetY, float viewWidth, float viewHeight) override;
  // Loads the matrices of the projection and remembers it.
  void SetProjection(int kind);
  int GetCurrentProjection() const { return fCurrentProjection; }
  // Binds the emitter's texture (the page of its first tile, uploaded first
  // when its pixels are pending) and sets the texture environment and the
  // blend function of the emitter's blend mode; textured tells whether
  // texturing is on. False for layout 3 without texture or without
  // multitexturing.
  bool ApplyEmitterState(TParticleEmitter* emitter, TSpriteTexture* texture, bool& textured);
  // Restores the blend function and texture units that everything else
  // draws with.
  void ResetTextureUnits();

  // ---- Plain drawing ----

  void SetLineStyle(bool stipple, bool smooth, float width, int factor, uint16_t pattern) override;
  void FillRect(const TRect& rect, int color, float alpha) override;
  void DrawRect(const TRect& rect, int color, float alpha) override;
  void DrawLine(const TPoint& from, const TPoint& to, int color, float alpha) override;
  void DrawPolyline(const std::vector<TPoint>& points, int color, float alpha) override;
  void DrawPolygon(const std::vector<TPoint>& points, int color, float alpha) override;

  // ---- Screen capture ----

  // Reads the current picture as RGB rows bottom-up into the capture
  // buffer: the framebuffer's, or the window's frame in progress, or
  // between frames the copy of the last presented frame. False without
  // capture buffer.
  bool ReadScreen(uint8_t*& pixels, int& width, int& height);
  // The screen picture gets its own copy of the capture.
  void CaptureScreen(bool keep) override;
  // The picture gets its own copy of the capture (3 bytes per pixel).
  bool CaptureScreenTo(TPictureMEM& picture) override;
  TPictureIO* GetScreenPicture() override { return &fScreenPicture; }
  void ReleaseScreenPicture(bool force) override;
  bool CaptureScreenToTextureSet(TSpriteTexture*& texture) override;
  bool IsCaptureKept() const { return fCaptureKept; }

  // ---- Video ----

  void CreateVideoTexture(int frameWidth, int frameHeight, bool fit) override;
  void DrawVideoFrame(const uint8_t* pixels) override;
  void DeleteVideoTexture() override;

  // ---- State a test or the debug console may look at ----

  int GetMaxTextureSize() const { return fMaxTextureSize; }
  unsigned int GetFramebufferId() const { return fFramebuffer; }
  unsigned int GetRenderbufferId() const { return fRenderbuffer; }
  unsigned int GetColorTextureId() const { return fColorTexture; }
  // Size of the framebuffer's colour texture (powers of two).
  int GetColorTextureWidth() const { return fColorTextureWidth; }
  int GetColorTextureHeight() const { return fColorTextureHeight; }
  bool IsFramebufferWithTexture() const { return fFramebufferWithTexture; }
  // Uploads of page buffers so far.
  int GetUploadCount() const { return fUploadCount; }
  int GetRingPosition() const { return fRingPosition; }
  const TTextureUploadBuffer& GetUploadBuffer(int index) const { return fUploadBuffers[size_t(index)]; }

private:
  struct TVideoTexture
  {
    unsigned int textureId = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    int size = 0;
    float u = 0;
    float v = 0;
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
  };

  // Deletes the framebuffer, renderbuffer, colour texture and last-frame
  // copy, and frees the read-out buffers.
  void ReleaseRenderTarget();
  // Makes the off-screen framebuffer for the render size; false (and
  // nothing left) when it is incomplete.
  bool CreateFramebuffer(int textureWidth, int textureHeight);
  // The frame drawn straight into the window is copied into a texture
  // before the swap, so that a capture between frames reads what was shown.
  void CreateLastFrameCopy(int width, int height);
  // The capture's RGB rows (bottom-up) into the picture's own pixels.
  static bool CopyCaptureInto(TPictureMEM& picture, const uint8_t* pixels, int width, int height);
  // The colour (0x00BBGGRR) with the alpha clamped to 0..1.
  static void SetColor(int color, float alpha);
  // Reads texture level 0 as RGB into the read-back buffer and copies its
  // first rows into the capture buffer.
  bool ReadTextureRows(unsigned int texture, int textureWidth, int textureHeight, int width, int height,
                       uint8_t* target);
  void DrawLineStrips(const std::vector<TPoint>& points, int color, float alpha, bool closed);
  // The page of the texture's first tile, if it has one with a page texture.
  TTexturePage* FirstTilePage(TSpriteTexture* texture);
  // The emitter's particles by its layout, once its state is set: the frame
  // aspect from the texture's page, then quads, streaks or cross-faded
  // frames.
  void DrawEmitterVertices(TParticleEmitter& emitter, TSpriteTexture* texture, bool textured);
  // Layout 3: one quad per particle cross-fading two frames of the texture.
  void DrawBlendedFrames(TParticleEmitter& emitter);

  // Copies one tile of the picture into its page's upload buffer.
  void CopyTile(const TTextureTile& tile, const uint8_t* pixels, int bytesPerPixel, int bytesPerRow);
  // The buffer that receives a tile of the page (Algorithms of the ring).
  TTextureUploadBuffer& TakeUploadBuffer(TPageTexture& page, const TTextureTile& tile);

  std::function<void()> fSwap;
  bool fNearestScaling = false;
  unsigned int fFramebuffer = 0;
  unsigned int fColorTexture = 0;
  unsigned int fRenderbuffer = 0;
  int fColorTextureWidth = 0;
  int fColorTextureHeight = 0;
  // Copy of the last frame drawn straight into the window.
  unsigned int fLastFrameTexture = 0;
  int fLastFrameWidth = 0;
  int fLastFrameHeight = 0;
  int fMaxTextureSize = 0;
  float fRenderWidthF = 0;
  float fRenderHeightF = 0;
  float fClearRed = 0;
  float fClearGreen = 0;
  float fClearBlue = 0;
  TPictureIO fScreenPicture;
  bool fCaptureKept = false;
  // Between BeginFrame and EndFrame.
  bool fInFrame = false;
  std::unique_ptr<uint8_t[]> fReadBackBuffer;
  size_t fReadBackSize = 0;
  std::unique_ptr<uint8_t[]> fRowBuffer;
  size_t fRowBufferSize = 0;

  std::array<TTextureUploadBuffer, UPLOAD_RING_SIZE> fUploadBuffers;
  TTextureUploadBuffer fFullPageBuffer;
  int fRingPosition = 0;
  int fUploadCount = 0;

  std::unique_ptr<TVideoTexture> fVideo;
  int fCurrentProjection = PROJECTION_NONE;
};
