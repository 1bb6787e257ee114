// The OpenGL renderer's set-up, render target, frames, plain drawing, screen
// capture and video texture.
#include "graphics/graphics_ogl.h"

#include "graphics/sprite_texture.h"
#include "platform/swap_interval.h"

#include <GL/glew.h>

#include <wx/log.h>
#include <wx/string.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The point that ends a line strip and starts the next one.
constexpr int STRIP_BREAK = -10000;

// Rounds up to a power of two, with 4 as the smallest result and 1 << 30 as the cap. For example,
// 640 gives 1024, 3 gives 4, and 600 gives 1024.
int NextPowerOfTwo(int value)
{
  int size = 4;
  while (size < value && size < (1 << 30))
    size *= 2;
  return size;
}

// Allocates a read-out buffer; empty (and logged) when there is no room.
void AllocateBuffer(std::unique_ptr<uint8_t[]>& buffer, size_t& size, size_t bytes, const char* what)
{
  // The previous buffer is always dropped first, so on failure or for 0 bytes the buffer is null
  // and its size is 0. Callers test the pointer or the size.
  buffer.reset();
  size = 0;
  if (bytes == 0)
    return;
  buffer.reset(new (std::nothrow) uint8_t[bytes]);
  if (!buffer)
  {
    wxLogError("Could not allocate %s of %llu bytes.", what, static_cast<unsigned long long>(bytes));
    return;
  }
  size = bytes;
}

// Restores the 2D texture binding of unit 0 at scope end.
class TTextureBindingGuard
{
public:
  // The binding is read at construction and rebound at destruction, so helpers that bind their own
  // texture leave the caller's binding as it was.
  TTextureBindingGuard() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &fPrevious); }
  ~TTextureBindingGuard() { glBindTexture(GL_TEXTURE_2D, GLuint(fPrevious)); }
  TTextureBindingGuard(const TTextureBindingGuard&) = delete;
  TTextureBindingGuard& operator=(const TTextureBindingGuard&) = delete;

private:
  GLint fPrevious = 0;
};

// A y-down orthographic projection maps the given width and height onto the viewport, so drawing
// uses game pixels while GL scales them to the viewport. It leaves the matrix mode at modelview.
void LoadOrtho(double width, double height)
{
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
}

} // namespace

TGraphicsOGL::TGraphicsOGL(std::function<void()> swap, bool framebufferWithTexture, bool nearestScaling,
                           bool textureCompression, int compressionQuality, int maxColorDepth,
                           int picturePoolKB, int preloaderThreads, int preloaderBufferKB)
  : TGraphicsInterface(picturePoolKB, preloaderThreads, preloaderBufferKB)
  , fSwap(std::move(swap))
  , fNearestScaling(nearestScaling)
{
  // The pixel layout is fixed here, before any preloader thread reads it through GetPixelLayout.
  fRedFirst = true;
  fBottomUpRows = false;
  fFramebufferWithTexture = framebufferWithTexture;
  fTextureCompression = textureCompression;
  fCompressionQuality = compressionQuality;
  fMaxColorDepth = maxColorDepth;
}

// The order matters: the screen picture, the video texture, the render target and the read-back
// buffers go first. Then every page that still has a texture deletes it through this class,
// because the base destructor can only clear the records.
TGraphicsOGL::~TGraphicsOGL()
{
  // Cached textures go while the page textures still exist.
  ClearSpriteCache();
  fScreenPicture.Clear();
  DeleteVideoTexture();
  ReleaseRenderTarget();
  for (int i = 0; i < GetTexturePageCount(); ++i)
  {
    TTexturePage* page = GetTexturePage(i);
    if (page && page->texture)
    {
      DeletePageTexture(*page);
      page->texture.reset();
    }
  }
  fCaptureBuffer.Release();
}

// ---- Set-up ----

bool TGraphicsOGL::Init(int surfaceWidth, int surfaceHeight, int renderWidth, int renderHeight,
                        TRect& viewport)
{
  // The maximum texture size is read before SetupRenderTarget, because the framebuffer, the
  // last-frame copy and the video texture are all checked against it.
  GLint maxTextureSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
  fMaxTextureSize = maxTextureSize;

  const GLenum result = glewInit();
  if (result != GLEW_OK)
  {
    wxLogError("GLEW initialization error: ");
    wxLogError("%s", wxString::FromUTF8(reinterpret_cast<const char*>(glewGetErrorString(result))));
    return false;
  }
  SetSwapInterval(1);

  wxLogInfo("Initializing graphics interface. Surface size: %dx%d, render size: %dx%d", surfaceWidth,
            surfaceHeight, renderWidth, renderHeight);
  // With S3TC available, method 0 is used. Otherwise method 3 falls back to the driver's generic
  // compressed formats. The quality is logged only when it is 0, 1 or 2.
  if (fTextureCompression)
  {
    if (GLEW_EXT_texture_compression_s3tc)
    {
      fCompressionMethod = 0;
      wxLogInfo("Texture compression enabled");
      static const char* const QUALITY[] = {"Low", "Medium", "High"};
      if (fCompressionQuality >= 0 && fCompressionQuality <= 2)
        wxLogInfo("Texture compression quality is set to: %s", QUALITY[fCompressionQuality]);
    }
    else
    {
      fCompressionMethod = 3;
      wxLogInfo("Texture compression enabled. Warning fallback to RGB/RGBA compression");
    }
  }
  // The clear colour starts black, and SetupRenderTarget applies the stored clear components again
  // after its state set-up.
  SetClearColor(0);
  SetupRenderTarget(surfaceWidth, surfaceHeight, renderWidth, renderHeight, viewport);
  return true;
}

void TGraphicsOGL::SetClearColor(int color)
{
  // The colour is 0x00BBGGRR, so red is in the low byte. For example, 0x0000FF gives (1, 0, 0),
  // and 0xFF0000 gives blue.
  fClearRed = float(color & 0xFF) / 255.0f;
  fClearGreen = float((color >> 8) & 0xFF) / 255.0f;
  fClearBlue = float((color >> 16) & 0xFF) / 255.0f;
  glClearColor(fClearRed, fClearGreen, fClearBlue, 1.0f);
}

void TGraphicsOGL::ReleaseRenderTarget()
{
  // The default framebuffer is bound before the objects are deleted. Every name and size is then
  // zeroed, so a second call, or SetupRenderTarget after the destructor's call, finds nothing left
  // to free.
  if (fFramebuffer || fRenderbuffer)
  {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    if (fFramebuffer)
      glDeleteFramebuffersEXT(1, &fFramebuffer);
    if (fRenderbuffer)
      glDeleteRenderbuffersEXT(1, &fRenderbuffer);
  }
  fFramebuffer = 0;
  fRenderbuffer = 0;
  if (fColorTexture)
    glDeleteTextures(1, &fColorTexture);
  fColorTexture = 0;
  fColorTextureWidth = fColorTextureHeight = 0;
  if (fLastFrameTexture)
    glDeleteTextures(1, &fLastFrameTexture);
  fLastFrameTexture = 0;
  fLastFrameWidth = fLastFrameHeight = 0;
  fFramebufferActive = false;
  // The capture, row and read-back buffers depend on the render size, so they are dropped together
  // with the target and rebuilt by SetupRenderTarget.
  fCaptureBuffer.Release();
  fReadBackBuffer.reset();
  fReadBackSize = 0;
  fRowBuffer.reset();
  fRowBufferSize = 0;
}

bool TGraphicsOGL::CreateFramebuffer(int textureWidth, int textureHeight)
{
  glGenFramebuffersEXT(1, &fFramebuffer);
  glGenRenderbuffersEXT(1, &fRenderbuffer);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFramebuffer);
  // In the texture variant the colour texture has the power-of-two size, and only its lower-left
  // render-size area is drawn into. The filter chosen here also scales it onto the screen in
  // EndFrame.
  if (fFramebufferWithTexture)
  {
    const GLint filter = fNearestScaling ? GL_NEAREST : GL_LINEAR;
    glGenTextures(1, &fColorTexture);
    glBindTexture(GL_TEXTURE_2D, fColorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, fColorTexture, 0);
    fColorTextureWidth = textureWidth;
    fColorTextureHeight = textureHeight;
    wxLogInfo("Using Framebuffer with texture.");
  }
  else
  {
    // In the renderbuffer variant storage is exactly the render size, and EndFrame presents it
    // with a blit instead of a textured quad.
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, fRenderbuffer);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGB8, fRenderWidth, fRenderHeight);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                 fRenderbuffer);
    wxLogInfo("Using Framebuffer without texture.");
  }

  const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
  if (status == GL_FRAMEBUFFER_COMPLETE_EXT)
    return true;
  if (status == GL_FRAMEBUFFER_UNSUPPORTED_EXT)
    wxLogError("OpenGL init: Framebuffer unsupported.");
  else
    wxLogError("OpenGL init: invalid Framebuffer.");
  // On an incomplete framebuffer every object made here is deleted and zeroed. The caller then
  // sees false and falls back to drawing straight into the letterboxed viewport.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glDeleteFramebuffersEXT(1, &fFramebuffer);
  glDeleteRenderbuffersEXT(1, &fRenderbuffer);
  if (fColorTexture)
    glDeleteTextures(1, &fColorTexture);
  fFramebuffer = fRenderbuffer = fColorTexture = 0;
  fColorTextureWidth = fColorTextureHeight = 0;
  return false;
}

void TGraphicsOGL::CreateLastFrameCopy(int width, int height)
{
  // The copy texture has power-of-two sides. For example, a 1440 x 1080 viewport gives 2048 x
  // 2048. If that exceeds the maximum, no copy exists, and ReadScreen reads the back buffer
  // instead.
  const int textureWidth = NextPowerOfTwo(width);
  const int textureHeight = NextPowerOfTwo(height);
  if (width <= 0 || height <= 0 || textureWidth > fMaxTextureSize || textureHeight > fMaxTextureSize)
    return;
  TTextureBindingGuard binding;
  glGenTextures(1, &fLastFrameTexture);
  glBindTexture(GL_TEXTURE_2D, fLastFrameTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Black until the first frame is presented.
  std::vector<uint8_t> black(size_t(textureWidth) * textureHeight * 3, 0);
  // The black rows are tightly packed RGB, so unpack alignment 1 matches the vector's layout.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, textureWidth, textureHeight, 0, GL_RGB, GL_UNSIGNED_BYTE,
               black.data());
  fLastFrameWidth = textureWidth;
  fLastFrameHeight = textureHeight;
}

void TGraphicsOGL::SetupRenderTarget(int surfaceWidth, int surfaceHeight, int renderWidth, int renderHeight,
                                     TRect& viewport)
{
  // A second set-up replaces the first: its objects and buffers go first.
  ReleaseRenderTarget();

  // The viewport keeps the game's aspect ratio inside the surface.
  TRect area{0, 0, std::max(surfaceWidth, 0), std::max(surfaceHeight, 0)};
  // For example, a 1920 x 1080 surface with an 800 x 600 game: 0.75 > 0.5625, so the height is
  // 1080, the width is 800 x 1080 / 600 = 1440, x = 240 and y = 0. If any size is not positive,
  // the whole surface is used.
  if (surfaceWidth > 0 && surfaceHeight > 0 && renderWidth > 0 && renderHeight > 0)
  {
    if (double(renderHeight) / renderWidth > double(surfaceHeight) / surfaceWidth)
    {
      area.height = surfaceHeight;
      area.width = static_cast<int>(int64_t(renderWidth) * surfaceHeight / renderHeight);
    }
    else
    {
      area.width = surfaceWidth;
      area.height = static_cast<int>(int64_t(renderHeight) * surfaceWidth / renderWidth);
    }
    area.x = (surfaceWidth - area.width) / 2;
    area.y = (surfaceHeight - area.height) / 2;
  }
  fViewport = area;
  viewport = area;

  fRenderWidth = renderWidth;
  fRenderHeight = renderHeight;
  fRenderWidthF = float(renderWidth);
  fRenderHeightF = float(renderHeight);
  fSurfaceWidth = surfaceWidth;
  fSurfaceHeight = surfaceHeight;
  fFramebufferActive = false;

  // A framebuffer is tried only when the surface and render sizes differ. At equal sizes, drawing
  // goes straight into the window.
  if ((surfaceWidth != renderWidth || surfaceHeight != renderHeight) && renderWidth > 0 && renderHeight > 0)
  {
    const int textureWidth = NextPowerOfTwo(renderWidth);
    const int textureHeight = NextPowerOfTwo(renderHeight);
    // Without framebuffer objects, or without blit support in the renderbuffer variant, or with
    // too small a texture limit, the warning is logged and the viewport path below is used.
    if (!GLEW_EXT_framebuffer_object || (!fFramebufferWithTexture && !GLEW_EXT_framebuffer_blit))
      wxLogWarning("Framebuffers not supported. Make sure your OpenGL driver is up-to-date.");
    else if (textureWidth > fMaxTextureSize || textureHeight > fMaxTextureSize)
      wxLogWarning("Maximum texture size (%dx%d) is too low for widescreen support.", fMaxTextureSize,
                   fMaxTextureSize);
    else
      fFramebufferActive = CreateFramebuffer(textureWidth, textureHeight);
  }

  if (fFramebufferActive)
  {
    // With a framebuffer, capture reads come from the render-size image, so the capture buffer
    // holds renderWidth x renderHeight RGB bytes. The read-back buffer covers the whole colour
    // texture, because glGetTexImage writes all of it.
    const size_t rowBytes = size_t(renderWidth) * 3;
    if (!fCaptureBuffer.Allocate(rowBytes * size_t(renderHeight)))
      wxLogError("Could not allocate the screen capture buffer.");
    AllocateBuffer(fRowBuffer, fRowBufferSize, rowBytes, "the screen row buffer");
    if (fFramebufferWithTexture)
      AllocateBuffer(fReadBackBuffer, fReadBackSize, size_t(fColorTextureWidth) * fColorTextureHeight * 3,
                     "the screen read-back buffer");
    glViewport(0, 0, renderWidth, renderHeight);
  }
  else
  {
    // Without a framebuffer, the capture covers the letterboxed viewport on screen, so the buffers
    // are sized from the area instead of the render size.
    const size_t rowBytes = size_t(area.width) * 3;
    if (rowBytes * size_t(area.height) > 0 && !fCaptureBuffer.Allocate(rowBytes * size_t(area.height)))
      wxLogError("Could not allocate the screen capture buffer.");
    AllocateBuffer(fRowBuffer, fRowBufferSize, rowBytes, "the screen row buffer");
    CreateLastFrameCopy(area.width, area.height);
    if (fLastFrameTexture)
      AllocateBuffer(fReadBackBuffer, fReadBackSize, size_t(fLastFrameWidth) * fLastFrameHeight * 3,
                     "the screen read-back buffer");
    // The viewport is the letterboxed area, and the render-size ortho below stretches the game's
    // coordinates onto it.
    glViewport(area.x, area.y, area.width, area.height);
  }

  // The 2D state is set in full here: alpha blending, flat shading, no depth test and texturing
  // on. The drawing functions that turn texturing off turn it back on before they return.
  LoadOrtho(renderWidth, renderHeight);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  glShadeModel(GL_FLAT);
  glDisable(GL_DEPTH_TEST);
  glClearColor(fClearRed, fClearGreen, fClearBlue, 1.0f);
  glEnable(GL_TEXTURE_2D);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  fCurrentProjection = PROJECTION_2D;
}

// ---- Frames ----

void TGraphicsOGL::BeginFrame()
{
  // Each frame is redirected into the framebuffer with the render-size viewport and projection.
  // EndFrame switched these to the surface and changed the blend function, so they must be
  // restored here.
  if (fFramebufferActive)
  {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFramebuffer);
    glViewport(0, 0, fRenderWidth, fRenderHeight);
    LoadOrtho(fRenderWidthF, fRenderHeightF);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  // fInFrame tells ReadScreen whether the back buffer holds the frame being drawn or is undefined
  // after a swap.
  glClear(GL_COLOR_BUFFER_BIT);
  fInFrame = true;
}

void TGraphicsOGL::EndFrame()
{
  if (fFramebufferActive)
  {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // The whole window is cleared first, so the bars around the letterboxed image are in the clear
    // colour.
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, fSurfaceWidth, fSurfaceHeight);
    LoadOrtho(fSurfaceWidth, fSurfaceHeight);
    const float x0 = float(fViewport.x);
    const float y0 = float(fViewport.y);
    const float x1 = float(fViewport.x + fViewport.width);
    const float y1 = float(fViewport.y + fViewport.height);
    if (fFramebufferWithTexture)
    {
      glBindTexture(GL_TEXTURE_2D, fColorTexture);
      GLint textureWidth = 0;
      GLint textureHeight = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
      // Only the drawn part of the texture is sampled. For example, 800 x 600 in a 1024 x 1024
      // texture gives u = 0.78125 and v = 0.5859375.
      const float u = textureWidth > 0 ? fRenderWidthF / float(textureWidth) : 0.0f;
      const float v = textureHeight > 0 ? fRenderHeightF / float(textureHeight) : 0.0f;
      // Additive blending onto the cleared window copies the texels unchanged, alpha included.
      // BeginFrame sets the normal blend function back.
      glBlendFunc(GL_ONE, GL_ONE);
      glColor4ub(255, 255, 255, 255);
      glBegin(GL_QUADS);
      // GL's texture rows run bottom-up, so the top corners take texture coordinate v and the
      // bottom ones take 0, which keeps the image upright.
      glTexCoord2f(0, v);
      glVertex2f(x0, y0);
      glTexCoord2f(u, v);
      glVertex2f(x1, y0);
      glTexCoord2f(u, 0);
      glVertex2f(x1, y1);
      glTexCoord2f(0, 0);
      glVertex2f(x0, y1);
      glEnd();
    }
    else
    {
      // The blit scales the render-size image into the viewport rectangle with the same filter
      // choice. The read binding is reset afterwards, so later reads come from the window.
      glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, fFramebuffer);
      glBlitFramebufferEXT(0, 0, fRenderWidth, fRenderHeight, fViewport.x, fViewport.y,
                           fViewport.x + fViewport.width, fViewport.y + fViewport.height, GL_COLOR_BUFFER_BIT,
                           fNearestScaling ? GL_NEAREST : GL_LINEAR);
      glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
    }
  }
  else if (fLastFrameTexture)
  {
    // The back buffer is undefined after the swap: keep what is shown.
    TTextureBindingGuard binding;
    glBindTexture(GL_TEXTURE_2D, fLastFrameTexture);
    glReadBuffer(GL_BACK);
    // Each presented frame's viewport is copied into the lower-left corner of the copy texture,
    // which ReadScreen reads between frames.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, fViewport.x, fViewport.y, fViewport.width, fViewport.height);
  }
  fInFrame = false;
  // The swap callback may be empty, in which case the frame is never presented by this class.
  if (fSwap)
    fSwap();
}

// ---- Plain drawing ----

void TGraphicsOGL::SetColor(int color, float alpha)
{
  // Alpha is clamped before conversion. For example, 1.5 becomes 255, -0.2 becomes 0 and 0.5
  // becomes 127.
  const float clamped = std::clamp(alpha, 0.0f, 1.0f);
  glColor4ub(GLubyte(color & 0xFF), GLubyte((color >> 8) & 0xFF), GLubyte((color >> 16) & 0xFF),
             GLubyte(clamped * 255.0f));
}

void TGraphicsOGL::SetLineStyle(bool stipple, bool smooth, float width, int factor, uint16_t pattern)
{
  if (stipple)
    glEnable(GL_LINE_STIPPLE);
  else
    glDisable(GL_LINE_STIPPLE);
  if (smooth)
    glEnable(GL_LINE_SMOOTH);
  else
    glDisable(GL_LINE_SMOOTH);
  glLineWidth(width);
  glLineStipple(factor, pattern);
}

void TGraphicsOGL::FillRect(const TRect& rect, int color, float alpha)
{
  glDisable(GL_TEXTURE_2D);
  SetColor(color, alpha);
  const float x0 = float(rect.x);
  const float y0 = float(rect.y);
  const float x1 = float(rect.x + rect.width);
  const float y1 = float(rect.y + rect.height);
  glBegin(GL_QUADS);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
  glEnd();
  glEnable(GL_TEXTURE_2D);
}

void TGraphicsOGL::DrawRect(const TRect& rect, int color, float alpha)
{
  glDisable(GL_TEXTURE_2D);
  SetColor(color, alpha);
  // The half-pixel offsets put the outline's vertices on pixel centres, so a one-pixel line covers
  // the rectangle's outer pixel rows and columns.
  const float x0 = float(rect.x) + 0.5f;
  const float y0 = float(rect.y) + 0.5f;
  const float x1 = float(rect.x + rect.width) - 0.5f;
  const float y1 = float(rect.y + rect.height) - 0.5f;
  glBegin(GL_LINE_LOOP);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
  glEnd();
  glEnable(GL_TEXTURE_2D);
}

void TGraphicsOGL::DrawLine(const TPoint& from, const TPoint& to, int color, float alpha)
{
  glDisable(GL_TEXTURE_2D);
  SetColor(color, alpha);
  glBegin(GL_LINES);
  glVertex2f(float(from.x) + 0.5f, float(from.y) + 0.5f);
  glVertex2f(float(to.x) + 0.5f, float(to.y) + 0.5f);
  glEnd();
  glEnable(GL_TEXTURE_2D);
}

void TGraphicsOGL::DrawLineStrips(const std::vector<TPoint>& points, int color, float alpha, bool closed)
{
  glDisable(GL_TEXTURE_2D);
  SetColor(color, alpha);
  const GLenum mode = closed ? GL_LINE_LOOP : GL_LINE_STRIP;
  bool open = false;
  // For example, points a, b, break, c, d draw the strip a-b and the strip c-d. A break at the
  // start or two breaks in a row draw nothing extra, and in loop mode each part closes on itself.
  for (const TPoint& point : points)
  {
    if (point.x == STRIP_BREAK && point.y == STRIP_BREAK)
    {
      if (open)
        glEnd();
      open = false;
      continue;
    }
    if (!open)
      glBegin(mode);
    open = true;
    glVertex2f(float(point.x) + 0.5f, float(point.y) + 0.5f);
  }
  if (open)
    glEnd();
  glEnable(GL_TEXTURE_2D);
}

void TGraphicsOGL::DrawPolyline(const std::vector<TPoint>& points, int color, float alpha)
{
  DrawLineStrips(points, color, alpha, false);
}

void TGraphicsOGL::DrawPolygon(const std::vector<TPoint>& points, int color, float alpha)
{
  DrawLineStrips(points, color, alpha, true);
}

// ---- Screen capture ----

bool TGraphicsOGL::ReadTextureRows(unsigned int texture, int textureWidth, int textureHeight, int width,
                                   int height, uint8_t* target)
{
  const size_t needed = size_t(textureWidth) * textureHeight * 3;
  // The texture is read whole, so the read-back buffer must hold every texel. A requested area
  // larger than the texture is refused.
  if (!fReadBackBuffer || fReadBackSize < needed || width > textureWidth || height > textureHeight)
    return false;
  TTextureBindingGuard binding;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, fReadBackBuffer.get());
  const size_t rowBytes = size_t(width) * 3;
  const size_t stride = size_t(textureWidth) * 3;
  // Only the first width x 3 bytes of each of the first height rows are kept. This drops the
  // power-of-two padding, and the rows stay bottom-up.
  for (int row = 0; row < height; ++row)
    std::memcpy(target + size_t(row) * rowBytes, fReadBackBuffer.get() + size_t(row) * stride, rowBytes);
  return true;
}

bool TGraphicsOGL::ReadScreen(uint8_t*& pixels, int& width, int& height)
{
  uint8_t* capture = fCaptureBuffer.GetData();
  // Without a capture buffer (a zero-size viewport or a failed allocation), nothing can be read.
  if (!capture)
    return false;
  // Every frame drawn so far must have landed before it is read back: some
  // drivers (Mesa's llvmpipe among them) may otherwise hand out the frame
  // before it from a framebuffer or its texture.
  glFinish();
  // The pack alignment 1 applies to both glReadPixels and glGetTexImage, so RGB rows such as 800 x
  // 3 = 2400 bytes come back without padding.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (fFramebufferActive && fFramebufferWithTexture)
  {
    if (!ReadTextureRows(fColorTexture, fColorTextureWidth, fColorTextureHeight, fRenderWidth, fRenderHeight,
                         capture))
      return false;
    width = fRenderWidth;
    height = fRenderHeight;
  }
  else if (fFramebufferActive)
  {
    // The frame lives in the framebuffer object, also between frames.
    GLint previous = 0;
    // The caller's read framebuffer binding is restored, so a capture taken in the middle of a
    // frame leaves the drawing target unchanged.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING_EXT, &previous);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, fFramebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glReadPixels(0, 0, fRenderWidth, fRenderHeight, GL_RGB, GL_UNSIGNED_BYTE, capture);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, GLuint(previous));
    width = fRenderWidth;
    height = fRenderHeight;
  }
  else if (!fInFrame && fLastFrameTexture)
  {
    // Between frames the back buffer is undefined: read the copy of the
    // frame that was presented (black before the first one).
    if (!ReadTextureRows(fLastFrameTexture, fLastFrameWidth, fLastFrameHeight, fViewport.width,
                         fViewport.height, capture))
      return false;
    width = fViewport.width;
    height = fViewport.height;
  }
  else
  {
    glReadBuffer(GL_BACK);
    glReadPixels(fViewport.x, fViewport.y, fViewport.width, fViewport.height, GL_RGB, GL_UNSIGNED_BYTE,
                 capture);
    width = fViewport.width;
    height = fViewport.height;
  }
  pixels = capture;
  // The pixels point into the shared capture buffer and are bottom-up. A later capture overwrites
  // them.
  return width > 0 && height > 0;
}

bool TGraphicsOGL::CopyCaptureInto(TPictureMEM& picture, const uint8_t* pixels, int width, int height)
{
  // The picture's size, transparency and alpha are reset to match an opaque capture, and the
  // pixels are allocated anew before any row is written.
  picture.ReleasePixels();
  picture.SetPixelPool(nullptr);
  picture.SetImageSize(width, height);
  picture.SetTransparency(eTransparencyNone, picture.GetTransparentColor());
  picture.SetHasAlpha(false);
  if (!picture.AllocatePixels(false))
    return false;
  const size_t rowBytes = size_t(width) * 3;
  for (int row = 0; row < height; ++row)
  {
    // Captured rows come bottom-up.
    const uint8_t* source = pixels + size_t(height - 1 - row) * rowBytes;
    uint8_t* target = picture.GetRow(row);
    // A red-first picture takes each RGB row as is. Otherwise each pixel goes through WritePixel
    // with alpha 255, which returns where the next pixel goes.
    if (picture.IsRedFirst())
      std::memcpy(target, source, rowBytes);
    else
      for (int x = 0; x < width; ++x, source += 3)
        target = picture.WritePixel(target, source[0], source[1], source[2], 255);
  }
  return true;
}

void TGraphicsOGL::CaptureScreen(bool keep)
{
  // A kept capture is protected: a capture that is not kept does nothing while one is held. A kept
  // capture replaces it.
  if (fCaptureKept && !keep)
    return;
  // Releasing without force clears only a capture that is not kept, so the check above is what
  // lets a kept capture be replaced.
  ReleaseScreenPicture(false);
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  if (!ReadScreen(pixels, width, height))
    return;
  if (CopyCaptureInto(fScreenPicture, pixels, width, height) && keep)
    fCaptureKept = true;
}

bool TGraphicsOGL::CaptureScreenTo(TPictureMEM& picture)
{
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  if (!ReadScreen(pixels, width, height))
    return false;
  return CopyCaptureInto(picture, pixels, width, height);
}

void TGraphicsOGL::ReleaseScreenPicture(bool force)
{
  // Without force, a kept capture survives. With force, it is cleared and the next capture may
  // replace it.
  if (!fCaptureKept || force)
    fScreenPicture.Clear();
  if (force)
    fCaptureKept = false;
}

bool TGraphicsOGL::CaptureScreenToTextureSet(TSpriteTexture*& texture)
{
  // The row buffer is the swap space for the in-place flip, so without it nothing is captured.
  if (!fRowBuffer)
    return false;
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  if (!ReadScreen(pixels, width, height))
    return false;
  const size_t rowBytes = size_t(width) * 3;
  // A row larger than the row buffer cannot be swapped through it, so the capture is refused.
  if (rowBytes > fRowBufferSize)
    return false;
  // Top row first.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
  {
    uint8_t* upper = pixels + size_t(top) * rowBytes;
    uint8_t* lower = pixels + size_t(bottom) * rowBytes;
    std::memcpy(fRowBuffer.get(), upper, rowBytes);
    std::memcpy(upper, lower, rowBytes);
    std::memcpy(lower, fRowBuffer.get(), rowBytes);
  }
  // The flipped capture goes into a tiled 3-bytes-per-pixel texture. If the texture is set but
  // creation fails, the caller frees it, as CreateTextureSet requires.
  return CreateTextureSet(texture, pixels, width, height, 3, width * 3, false);
}

// ---- Video ----

void TGraphicsOGL::CreateVideoTexture(int frameWidth, int frameHeight, bool fit)
{
  // Any previous video texture goes first, so calling this again replaces it. A zero or negative
  // frame size leaves no texture.
  DeleteVideoTexture();
  if (frameWidth <= 0 || frameHeight <= 0)
    return;
  // The texture is a square of the larger power of two, capped at the maximum. For example, 640 x
  // 360 gives max(1024, 512) = 1024, so u = 0.625 and v = 0.3515625.
  const int size =
      std::min(std::max(NextPowerOfTwo(frameWidth), NextPowerOfTwo(frameHeight)), fMaxTextureSize);
  if (frameWidth > size || frameHeight > size)
  {
    wxLogError("Video frame size %dx%d exceeds the maximum texture size %d.", frameWidth, frameHeight, size);
    return;
  }
  auto video = std::make_unique<TVideoTexture>();
  video->frameWidth = frameWidth;
  video->frameHeight = frameHeight;
  video->size = size;
  video->u = float(frameWidth) / float(size);
  video->v = float(frameHeight) / float(size);
  const float width = fRenderWidthF;
  const float height = fRenderHeightF;
  // Fit scales the frame to the render size, keeping its aspect ratio. For example, 640 x 360 at
  // 800 x 600 gives a scaled height of 450, so x runs 0 to 800 and y runs 75 to 525.
  if (fit)
  {
    const float scaledHeight = width / float(frameWidth) * float(frameHeight);
    if (height >= scaledHeight)
    {
      video->x0 = 0;
      video->x1 = width;
      video->y0 = (height - scaledHeight) * 0.5f;
      video->y1 = height - video->y0;
    }
    else
    {
      video->x0 = (width - float(frameWidth) * (height / float(frameHeight))) * 0.5f;
      video->x1 = width - video->x0;
      video->y0 = 0;
      video->y1 = height;
    }
  }
  else
  {
    // Without fit, the frame keeps its own size and is centred. For example, 640 x 360 at 800 x
    // 600 gives x0 = 80 and y0 = 120, and it may stick out past the edges.
    video->x0 = float((int(width) >> 1) - (frameWidth >> 1));
    video->x1 = video->x0 + float(frameWidth);
    video->y0 = float((int(height) >> 1) - (frameHeight >> 1));
    video->y1 = video->y0 + float(frameHeight);
  }
  glGenTextures(1, &video->textureId);
  glBindTexture(GL_TEXTURE_2D, video->textureId);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  fVideo = std::move(video);
}

void TGraphicsOGL::DrawVideoFrame(const uint8_t* pixels)
{
  if (!fVideo || !pixels)
    return;
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, fVideo->textureId);
  // Rows of an RGB frame are packed without padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Only the frame's area of the texture is updated, and frame row 0 lands at texture row 0.
  // Texture coordinate 0 is therefore drawn at the top, so the frame appears upright.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, fVideo->frameWidth, fVideo->frameHeight, GL_RGB, GL_UNSIGNED_BYTE,
                  pixels);
  glColor4ub(255, 255, 255, 255);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(fVideo->x0, fVideo->y0);
  glTexCoord2f(fVideo->u, 0);
  glVertex2f(fVideo->x1, fVideo->y0);
  glTexCoord2f(fVideo->u, fVideo->v);
  glVertex2f(fVideo->x1, fVideo->y1);
  glTexCoord2f(0, fVideo->v);
  glVertex2f(fVideo->x0, fVideo->y1);
  glEnd();
}

void TGraphicsOGL::DeleteVideoTexture()
{
  // A null video or texture name 0 skips the GL call. The record is always dropped.
  if (fVideo && fVideo->textureId)
    glDeleteTextures(1, &fVideo->textureId);
  fVideo.reset();
}
