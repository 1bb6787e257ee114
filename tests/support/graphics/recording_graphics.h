// A renderer for tests: it creates no OpenGL objects, keeps the pixels of
// every texture page in memory, paints a software copy of the frame, and
// records every operation with its arguments in call order, so that tests
// can check what is drawn, in which order and where, without a window.
//
// While it lives it is the program-wide renderer (the previous one comes
// back when it is destroyed).
//
// Every recorded call has a text of the form Name(arg,arg,...):
//   rectangles (x,y,w,h), points (x,y), colours 0xBBGGRR (six hex digits),
//   alpha with %g, textures #serial (the order in which this renderer made
//   them, from 1; #0 for one it did not make, null for none), flags 0 or 1.
// Examples: "BeginFrame()", "FillRect((0,0,10,10),0x0000ff,0.5)",
//   "DrawTextureSet(#1,(0,0,100,50),(10,20,200,100),1,0xffffff)",
//   "CreateTextureSet(#1,100,50,4,400,1,0)" (serial, width, height, bytes per
//   pixel, bytes per row, pixels given, exact), "FreeTextureSet(#1)",
//   "CreatePageTexture(256,256,4)", "DeletePageTexture(0)" (page index).
// The getters GetTextureId and GetScreenPicture are not recorded.
#pragma once

#include "graphics/graphics_interface.h"
#include "graphics/sprite_texture.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct TGraphicsCall
{
  std::string name;
  std::string text;
  // The texture the call is about (DrawTextureSet, FreeTextureSet, ...).
  const TSpriteTexture* texture = nullptr;
  int serial = 0;
  TRect source;
  // Destination of DrawTextureSet, the rectangle of FillRect and DrawRect.
  TRect rect;
  std::vector<TPoint> points;
  int color = 0;
  float alpha = 0;
  // Further integer arguments in order (sizes, ids, flags).
  std::vector<int> args;
  // Particle system or emitter, picture.
  const void* object = nullptr;
};

class TRecordingGraphics : public TGraphicsInterface
{
public:
  // Small pools by default; the arguments mean what they mean for every
  // renderer.
  explicit TRecordingGraphics(int picturePoolKB = 4096, int preloaderThreads = 1,
                              int preloaderBufferKB = 1024);
  // Frees what the sprite cache still holds, like the player's shut-down.
  ~TRecordingGraphics() override;

  // ---- Recorded calls ----
  const std::vector<TGraphicsCall>& Calls() const { return fCalls; }
  std::vector<TGraphicsCall> Calls(const std::string& name) const;
  // Texts of all calls, or of the calls of one name.
  std::vector<std::string> Texts() const;
  std::vector<std::string> Texts(const std::string& name) const;
  // Texts of the calls that draw or bracket frames (frames, clear colour,
  // line style, rectangles, lines, textures, particles, video frames).
  std::vector<std::string> DrawTexts() const;
  int Count(const std::string& name) const;
  void ClearCalls() { fCalls.clear(); }

  // ---- Textures ----
  // Serial of a texture this renderer made and has not freed, else 0.
  int Serial(const TSpriteTexture* texture) const;
  // Textures made and not yet freed or deleted.
  int LiveTextureCount() const { return static_cast<int>(fLive.size()); }
  // Pixels of the page (width x height x bytes per texel, rows top to
  // bottom), null for a free entry.
  const std::vector<uint8_t>* PagePixels(int pageIndex) const;
  // The picture put together again from its tiles' page pixels (rows top to
  // bottom, bytes per pixel of its pages); empty when a page is missing.
  std::vector<uint8_t> ReadTexturePixels(const TSpriteTexture* texture) const;
  // Picture pixel (x, y) of the texture as 0xAABBGGRR (alpha 0xFF for RGB).
  bool SampleTexture(const TSpriteTexture* texture, int x, int y, uint32_t& rgba) const;

  // ---- The software frame (render size, RGB) ----
  // Painted by BeginFrame (clear colour), FillRect and DrawTextureSet
  // (nearest pixel, alpha blended); lines are only recorded.
  const std::vector<uint8_t>& Frame() const { return fFrame; }
  // Colour 0x00BBGGRR of a frame pixel, -1 outside the frame.
  int FrameColor(int x, int y) const;
  int FrameCount() const { return fFrameCount; }
  bool IsInFrame() const { return fInFrame; }

  // ---- Screen capture ----
  bool HasScreenCapture() const { return !fScreenCapture.empty(); }
  bool IsCaptureKept() const { return fCaptureKept; }
  const std::vector<uint8_t>& ScreenCapture() const { return fScreenCapture; }
  void SetScreenPicture(TPictureIO* picture) { fScreenPicture = picture; }
  bool HasVideoTexture() const { return fVideoWidth > 0; }

  // ---- Results and failures a test can choose ----
  // After `after` more page textures were made, the next count cannot be.
  void FailPageTextures(int count, int after = 0)
  {
    fFailPageTextures = count;
    fFailPageTexturesAfter = after;
  }
  void SetInitResult(bool result) { fInitResult = result; }
  // Answers of the operations that need pictures or particle systems.
  std::function<bool(TPictureMEM&)> onCaptureScreenTo;
  std::function<bool(TParticleSystem*, bool)> onDrawParticleSystem;
  std::function<bool(TParticleEmitter*, TSpriteTexture*)> onDrawParticleEmitter;

  // ---- The renderer's operations ----
  bool Init(int surfaceWidth, int surfaceHeight, int renderWidth, int renderHeight, TRect& viewport) override;
  void SetClearColor(int color) override;
  void SetupRenderTarget(int surfaceWidth, int surfaceHeight, int renderWidth, int renderHeight,
                         TRect& viewport) override;
  void BeginFrame() override;
  void EndFrame() override;
  bool CreateTextureSet(TSpriteTexture*& texture, const uint8_t* pixels, int width, int height,
                        int bytesPerPixel, int bytesPerRow, bool exact) override;
  bool CreateSingleTexture(int width, int height, int bytesPerTexel, TSpriteTexture* texture) override;
  void FreeTextureSet(TSpriteTexture* texture) override;
  bool DeleteTextureSet(TSpriteTexture*& texture) override;
  bool DrawParticleSystem(TParticleSystem* system, bool flag) override;
  bool DrawParticleEmitter(TParticleEmitter* emitter, TSpriteTexture* texture, bool flag, float offsetX,
                           float offsetY, float viewWidth, float viewHeight) override;
  void DrawTextureSet(TSpriteTexture* texture, const TRect& source, const TRect& destination, float alpha,
                      int tint) override;
  bool CreatePageTexture(int width, int height, int bytesPerTexel, TTexturePage& page) override;
  void DeletePageTexture(TTexturePage& page) override;
  int GetTextureId(TSpriteTexture* texture) override;
  void EnableMipmaps(int textureId) override;
  void AllocateTextureStorage(int width, int height, int textureId) override;
  bool CaptureScreenToTextureSet(TSpriteTexture*& texture) override;
  void SetLineStyle(bool stipple, bool smooth, float width, int factor, uint16_t pattern) override;
  void FillRect(const TRect& rect, int color, float alpha) override;
  void DrawRect(const TRect& rect, int color, float alpha) override;
  void DrawLine(const TPoint& from, const TPoint& to, int color, float alpha) override;
  void DrawPolyline(const std::vector<TPoint>& points, int color, float alpha) override;
  void DrawPolygon(const std::vector<TPoint>& points, int color, float alpha) override;
  void CaptureScreen(bool keep) override;
  bool CaptureScreenTo(TPictureMEM& picture) override;
  TPictureIO* GetScreenPicture() override { return fScreenPicture; }
  void ReleaseScreenPicture(bool force) override;
  void DrawVideoFrame(const uint8_t* pixels) override;
  void CreateVideoTexture(int frameWidth, int frameHeight, bool fit) override;
  void DeleteVideoTexture() override;

private:
  TGraphicsCall& Record(const std::string& name, const std::string& arguments);
  std::string TextureName(const TSpriteTexture* texture) const;
  int PageIndexOf(const TTexturePage& page) const;
  void CopyTile(const TTextureTile& tile, const uint8_t* pixels, int bytesPerPixel, int bytesPerRow);
  void BlendPixel(int x, int y, int r, int g, int b, float alpha);

  TGraphicsInterface* fPrevious;
  std::vector<TGraphicsCall> fCalls;
  std::map<const TSpriteTexture*, int> fLive;
  int fNextSerial = 1;
  std::map<unsigned int, std::vector<uint8_t>> fPageStore;
  unsigned int fNextTextureId = 1;
  int fFailPageTextures = 0;
  int fFailPageTexturesAfter = 0;
  bool fInitResult = true;
  int fClearColor = 0;
  std::vector<uint8_t> fFrame;
  int fFrameCount = 0;
  bool fInFrame = false;
  std::vector<uint8_t> fScreenCapture;
  bool fCaptureKept = false;
  TPictureIO* fScreenPicture = nullptr;
  int fVideoWidth = 0;
  int fVideoHeight = 0;
};
