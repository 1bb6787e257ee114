// The OpenGL renderer's set-up, frames, plain drawing, screen capture and
// video texture under a real GL context (Xvfb with Mesa's software
// renderer): the letterboxed viewport and the framebuffer of each size, the
// frame brought into the window between black bars, captures that own their
// pixels and read a defined buffer, captures saved as PNG against the drawn
// frame, and the vertices of plain drawing and video through GL feedback.
#include "graphics/graphics_ogl.h"

#include "graphics/picture_io.h"
#include "graphics/sprite_texture.h"
#include "platform/log.h"
#include "support/graphics/gl_window.h"
#include "support/graphics/ogl_test_support.h"
#include "support/test_paths.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Colours are 0xBBGGRR: red is in the low byte, as WindowColor and GetPixelColor return them.
constexpr int RED = 0x0000FF;
constexpr int GREEN = 0x00FF00;
constexpr int BLUE = 0xFF0000;
constexpr int WHITE = 0xFFFFFF;

class OglRenderer : public ::testing::Test
{
protected:
  // Each test of the fixture, and of the parameterised fixtures built on it, first goes through
  // REQUIRE_GL_WINDOW.
  void SetUp() override { REQUIRE_GL_WINDOW(); }
};

// A frame whose top half and bottom half differ, so that the row order of
// a capture shows.
void DrawMarkedFrame(TGraphicsOGL& renderer, int top, int bottom)
{
  const int width = renderer.GetRenderWidth();
  const int height = renderer.GetRenderHeight();
  renderer.BeginFrame();
  // The bottom band takes height - height / 2 rows, so an odd height leaves no row uncovered. For
  // 17 rows that is 8 above and 9 below. The frame is left open: callers end it or capture inside
  // it.
  renderer.FillRect({0, 0, width, height / 2}, top, 1.0f);
  renderer.FillRect({0, height / 2, width, height - height / 2}, bottom, 1.0f);
}

void ExpectMarkedPicture(const TPictureMEM& picture, int width, int height, int top, int bottom)
{
  ASSERT_TRUE(picture.HasPixels());
  EXPECT_EQ(picture.GetWidth(), width);
  EXPECT_EQ(picture.GetHeight(), height);
  // Corners on both sides of the row height / 2 boundary are checked, so a capture with its rows
  // in reverse order fails.
  EXPECT_EQ(picture.GetPixelColor({0, 0}, 1.0f), top);
  EXPECT_EQ(picture.GetPixelColor({width - 1, height / 2 - 1}, 1.0f), top);
  EXPECT_EQ(picture.GetPixelColor({0, height / 2}, 1.0f), bottom);
  EXPECT_EQ(picture.GetPixelColor({width - 1, height - 1}, 1.0f), bottom);
}

// ---- Set-up ----

TEST_F(OglRenderer, ViewportFramebufferAndBuffersFollowTheSizes)
{
  auto renderer = MakeTestRenderer();
  ASSERT_TRUE(renderer);
  struct TCase
  {
    int surfaceWidth, surfaceHeight, renderWidth, renderHeight;
    TRect viewport;
    bool framebuffer;
    int textureWidth, textureHeight;
  };
  // The framebuffer is used only when the render size differs from the surface. Its texture is the
  // next power of two of each render side: 640 x 360 gives 1024 x 512 and 320 x 200 gives 512 x
  // 256. For 1280 x 1024 with 320 x 200 the viewport is 1280 x 800 at y = (1024 - 800) / 2 = 112.
  // Each equal-size case follows a framebuffer case.
  const TCase cases[] = {
      {1920, 1080, 1024, 768, {240, 0, 1440, 1080}, true, 1024, 1024},
      {1024, 768, 1024, 768, {0, 0, 1024, 768}, false, 0, 0},
      {800, 800, 1024, 768, {0, 100, 800, 600}, true, 1024, 1024},
      {1024, 768, 640, 360, {0, 96, 1024, 576}, true, 1024, 512},
      {1280, 1024, 320, 200, {0, 112, 1280, 800}, true, 512, 256},
      {1024, 768, 1024, 768, {0, 0, 1024, 768}, false, 0, 0},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.surfaceWidth << "x" << c.surfaceHeight << " " << c.renderWidth << "x"
                                    << c.renderHeight);
    // The previous ids are read before set-up, so the check below can ask GL whether they were
    // deleted.
    const unsigned previousFramebuffer = renderer->GetFramebufferId();
    const unsigned previousRenderbuffer = renderer->GetRenderbufferId();
    TRect viewport;
    renderer->SetupRenderTarget(c.surfaceWidth, c.surfaceHeight, c.renderWidth, c.renderHeight, viewport);
    EXPECT_EQ(viewport, c.viewport);
    EXPECT_EQ(renderer->GetViewport(), c.viewport);
    ASSERT_EQ(renderer->IsFramebufferActive(), c.framebuffer);
    // A second set-up released the objects of the first.
    if (!c.framebuffer && previousFramebuffer != 0)
    {
      EXPECT_FALSE(glIsFramebufferEXT(previousFramebuffer));
      EXPECT_FALSE(glIsRenderbufferEXT(previousRenderbuffer));
    }
    if (c.framebuffer)
    {
      GLint width = 0;
      GLint height = 0;
      glBindTexture(GL_TEXTURE_2D, renderer->GetColorTextureId());
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
      EXPECT_EQ(width, c.textureWidth);
      EXPECT_EQ(height, c.textureHeight);
      // With a framebuffer the capture buffer holds the render size in RGB, e.g. 640 * 3 * 360 =
      // 691200 bytes. Without one it holds the viewport size.
      EXPECT_EQ(renderer->GetCaptureBuffer().GetSize(), size_t(c.renderWidth) * 3 * c.renderHeight);
    }
    else
    {
      EXPECT_EQ(renderer->GetCaptureBuffer().GetSize(), size_t(c.viewport.width) * c.viewport.height * 3);
    }
  }
}

TEST_F(OglRenderer, InitLogsSizesCompressionAndFramebuffer)
{
  const struct
  {
    int quality;
    const char* line;
  } qualities[] = {{0, "Texture compression quality is set to: Low"},
                   {1, "Texture compression quality is set to: Medium"},
                   {2, "Texture compression quality is set to: High"},
                   {5, nullptr}};
  for (const auto& q : qualities)
  {
    TLogCapture log;
    SetLogLevel(LOG_LEVEL_INFO);
    TOglTestSettings settings;
    settings.renderWidth = 640;
    settings.renderHeight = 360;
    settings.textureCompression = true;
    settings.compressionQuality = q.quality;
    auto renderer = MakeTestRenderer(settings);
    ASSERT_TRUE(renderer);
    std::vector<std::string> expected = {
        "Initializing graphics interface. Surface size: 1024x768, render size: 640x360",
        "Texture compression enabled"};
    if (q.line)
      expected.push_back(q.line);
    expected.push_back("Using Framebuffer with texture.");
    EXPECT_EQ(log.GetTexts(), expected);
    EXPECT_EQ(renderer->GetCompressionMethod(), 0);
  }
}

TEST_F(OglRenderer, TooSmallMaximumTextureSizeDrawsIntoTheViewport)
{
  TLogCapture log;
  TOglTestSettings settings;
  settings.renderWidth = 16500;
  settings.renderHeight = 8000;
  settings.swap = false;
  // A 16500-pixel-wide render is larger than the maximum texture size checked below, so there is
  // no framebuffer. The viewport keeps the ratio: 1024 * 8000 / 16500 ≈ 496 rows, at y = (768 -
  // 496) / 2 = 136.
  auto renderer = MakeTestRenderer(settings);
  ASSERT_TRUE(renderer);
  ASSERT_LT(renderer->GetMaxTextureSize(), 32768);
  const std::string size = std::to_string(renderer->GetMaxTextureSize());
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
            std::vector<std::string>{"Maximum texture size (" + size + "x" + size +
                                     ") is too low for widescreen support."});
  EXPECT_FALSE(renderer->IsFramebufferActive());
  EXPECT_EQ(renderer->GetViewport(), (TRect{0, 136, 1024, 496}));
  // The viewport transformation scales the game into the letterbox.
  DrawMarkedFrame(*renderer, RED, BLUE);
  renderer->EndFrame();
  // The viewport spans window rows 136 to 631. Row 135 is a bar, 140 is in the red top half, 628
  // is in the blue bottom half and 632 is a bar again.
  EXPECT_EQ(WindowColor(512, 135), 0);
  EXPECT_EQ(WindowColor(512, 140), RED);
  EXPECT_EQ(WindowColor(512, 628), BLUE);
  EXPECT_EQ(WindowColor(512, 632), 0);
}

// ---- Frames ----

// Parameter: the framebuffer renders into a texture (else it is blitted).
class OglPresent : public OglRenderer, public ::testing::WithParamInterface<bool>
{
};

TEST_P(OglPresent, FrameFillsTheViewportBetweenBlackBars)
{
  TOglTestSettings settings;
  settings.renderWidth = 640;
  settings.renderHeight = 360;
  settings.framebufferWithTexture = GetParam();
  settings.swap = false;
  auto renderer = MakeTestRenderer(settings);
  ASSERT_TRUE(renderer);
  ASSERT_TRUE(renderer->IsFramebufferActive());
  // Two frames, so the checks read a second presentation through the same framebuffer.
  for (int frame = 0; frame < 2; ++frame)
  {
    renderer->BeginFrame();
    renderer->FillRect({0, 0, 640, 360}, 0x3366CC, 1.0f);
    renderer->FillRect({0, 0, 320, 180}, GREEN, 1.0f);
    renderer->EndFrame();
  }
  const std::vector<uint8_t> window = ReadWindowRGB(0, 0, kTestWindowWidth, kTestWindowHeight);
  const size_t rowBytes = size_t(kTestWindowWidth) * 3;
  auto rowIsBlack = [&](int row)
  {
    for (size_t i = 0; i < rowBytes; ++i)
      if (window[size_t(row) * rowBytes + i] != 0)
        return false;
    return true;
  };
  // The 640 x 360 game fills 1024 x 576 from row 96, so rows 0 to 95 and 672 to 767 are bars.
  for (int row : {0, 50, 95, 672, 700, 767})
    EXPECT_TRUE(rowIsBlack(row)) << "row " << row;
  EXPECT_FALSE(rowIsBlack(97));
  EXPECT_FALSE(rowIsBlack(670));
  // The green 320 x 180 corner covers window x 0 to 511 and rows 96 to 383, so (100, 200) is green
  // and (900, 200) is the base colour.
  EXPECT_EQ(WindowColor(100, 200), GREEN);
  EXPECT_EQ(WindowColor(900, 600), 0x3366CC);
  EXPECT_EQ(WindowColor(900, 200), 0x3366CC);
}

INSTANTIATE_TEST_SUITE_P(Scaling, OglPresent, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Texture" : "Blit"; });

// ---- Screen capture ----

TEST_F(OglRenderer, KeptCaptureOwnsItsPixelsUntilReleasedWithForce)
{
  TOglTestSettings settings;
  settings.renderWidth = 640;
  settings.renderHeight = 360;
  auto renderer = MakeTestRenderer(settings);
  ASSERT_TRUE(renderer);
  DrawMarkedFrame(*renderer, RED, BLUE);
  renderer->EndFrame();
  // The kept capture keeps RED/BLUE through the following capture with false.
  renderer->CaptureScreen(true);
  EXPECT_TRUE(renderer->IsCaptureKept());
  const TPictureIO& screen = *renderer->GetScreenPicture();
  ExpectMarkedPicture(screen, 640, 360, RED, BLUE);

  DrawMarkedFrame(*renderer, GREEN, WHITE);
  renderer->EndFrame();
  renderer->CaptureScreen(false);
  ExpectMarkedPicture(screen, 640, 360, RED, BLUE);
  // Transitions capture twice, and a capture into a texture turns the
  // capture buffer upside down: the kept picture stays as it was.
  TSpriteTexture* texture = nullptr;
  // After the texture capture flips the capture buffer, a fresh capture still comes out top row
  // first.
  ASSERT_TRUE(renderer->CaptureScreenToTextureSet(texture));
  TPictureIO other;
  ASSERT_TRUE(renderer->CaptureScreenTo(other));
  ExpectMarkedPicture(other, 640, 360, GREEN, WHITE);
  ExpectMarkedPicture(screen, 640, 360, RED, BLUE);
  renderer->FreeTextureSet(texture);

  // A new render target frees the capture buffer; the picture keeps its own.
  TRect viewport;
  // The capture buffer is freed here, while the kept 640 x 360 picture keeps its own pixels.
  renderer->SetupRenderTarget(1024, 768, 320, 240, viewport);
  ExpectMarkedPicture(screen, 640, 360, RED, BLUE);

  renderer->ReleaseScreenPicture(false);
  EXPECT_TRUE(screen.HasPixels());
  renderer->ReleaseScreenPicture(true);
  EXPECT_FALSE(screen.HasPixels());
  EXPECT_FALSE(renderer->IsCaptureKept());

  DrawMarkedFrame(*renderer, BLUE, GREEN);
  renderer->EndFrame();
  // An unkept capture replaces the picture's size and pixels, and ReleaseScreenPicture(false) then
  // frees it.
  renderer->CaptureScreen(false);
  ExpectMarkedPicture(screen, 320, 240, BLUE, GREEN);
  EXPECT_FALSE(renderer->IsCaptureKept());
  renderer->ReleaseScreenPicture(false);
  EXPECT_FALSE(screen.HasPixels());
}

// Parameter: render width (1024 draws straight into the window, 640 through
// the framebuffer) and whether the framebuffer renders into a texture.
class OglCapture : public OglRenderer, public ::testing::WithParamInterface<std::tuple<int, bool>>
{
protected:
  TOglTestSettings Settings() const
  {
    TOglTestSettings settings;
    settings.renderWidth = std::get<0>(GetParam());
    // 1024 x 768 matches the test window, so it draws without a framebuffer. 640 x 360 goes
    // through one.
    settings.renderHeight = settings.renderWidth == 1024 ? 768 : 360;
    settings.framebufferWithTexture = std::get<1>(GetParam());
    return settings;
  }
};

TEST_P(OglCapture, BetweenFramesReadsThePresentedFrame)
{
  auto renderer = MakeTestRenderer(Settings());
  ASSERT_TRUE(renderer);
  const int width = renderer->GetRenderWidth();
  const int height = renderer->GetRenderHeight();
  DrawMarkedFrame(*renderer, RED, BLUE);
  renderer->EndFrame();
  // After the swap the window's buffers hold anything; scribble over them.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  renderer->SetClearColor(0);

  TPictureIO picture;
  ASSERT_TRUE(renderer->CaptureScreenTo(picture));
  ExpectMarkedPicture(picture, width, height, RED, BLUE);

  // Inside a frame: what is drawn so far.
  DrawMarkedFrame(*renderer, WHITE, GREEN);
  // Inside a frame the capture shows what has been drawn so far, not the last presented frame.
  ASSERT_TRUE(renderer->CaptureScreenTo(picture));
  ExpectMarkedPicture(picture, width, height, WHITE, GREEN);
  renderer->EndFrame();
}

TEST_P(OglCapture, CaptureToTextureSetDrawsBackAsTheFrame)
{
  TOglTestSettings settings = Settings();
  settings.swap = false;
  auto renderer = MakeTestRenderer(settings);
  ASSERT_TRUE(renderer);
  const int width = renderer->GetRenderWidth();
  const int height = renderer->GetRenderHeight();
  const std::vector<uint8_t> pattern = MakePattern(width, height, 3, 11);
  TSpriteTexture* source = nullptr;
  ASSERT_TRUE(renderer->CreateTextureSet(source, pattern.data(), width, height, 3, width * 3, false));
  renderer->BeginFrame();
  renderer->DrawTextureSet(source, {0, 0, width, height}, {0, 0, width, height}, 1.0f, WHITE);
  renderer->EndFrame();

  TSpriteTexture* captured = nullptr;
  ASSERT_TRUE(renderer->CaptureScreenToTextureSet(captured));
  ASSERT_NE(captured, nullptr);
  EXPECT_EQ(captured->GetWidth(), width);
  EXPECT_EQ(captured->GetHeight(), height);
  renderer->BeginFrame();
  renderer->DrawTextureSet(captured, {0, 0, width, height}, {0, 0, width, height}, 1.0f, WHITE);
  TPictureIO picture;
  ASSERT_TRUE(renderer->CaptureScreenTo(picture));
  renderer->EndFrame();
  ASSERT_EQ(picture.GetWidth(), width);
  // Row r of the capture is compared with row r of the pattern byte for byte, so a vertical flip
  // or a colour change fails.
  for (int row = 0; row < height; ++row)
    ASSERT_EQ(0,
              std::memcmp(picture.GetRow(row), pattern.data() + size_t(row) * width * 3, size_t(width) * 3))
        << "row " << row;
  renderer->FreeTextureSet(source);
  renderer->FreeTextureSet(captured);
}

TEST_P(OglCapture, CaptureSavedAsPngEqualsTheDrawnFrame)
{
  TOglTestSettings settings = Settings();
  settings.swap = false;
  auto renderer = MakeTestRenderer(settings);
  ASSERT_TRUE(renderer);
  const int width = renderer->GetRenderWidth();
  const int height = renderer->GetRenderHeight();
  const std::vector<uint8_t> pattern = MakePattern(width, height, 4, 5);
  TSpriteTexture* texture = nullptr;
  ASSERT_TRUE(renderer->CreateTextureSet(texture, pattern.data(), width, height, 4, width * 4, false));
  renderer->BeginFrame();
  renderer->DrawTextureSet(texture, {0, 0, width, height}, {0, 0, width, height}, 1.0f, WHITE);
  renderer->FillRect({width / 4, height / 4, width / 2, height / 8}, 0x123456, 0.5f);
  // The drawn frame, as the framebuffer or the window holds it.
  std::vector<uint8_t> drawn;
  // The reference is taken before EndFrame: from the framebuffer by a capture inside the frame, or
  // straight from the window when drawing goes there.
  if (renderer->IsFramebufferActive())
  {
    TPictureIO inFrame;
    ASSERT_TRUE(renderer->CaptureScreenTo(inFrame));
    for (int row = 0; row < height; ++row)
      drawn.insert(drawn.end(), inFrame.GetRow(row), inFrame.GetRow(row) + size_t(width) * 3);
  }
  else
  {
    drawn = ReadWindowRGB(0, 0, width, height);
  }
  renderer->EndFrame();

  TTempDir temp;
  TPictureIO picture;
  ASSERT_TRUE(renderer->CaptureScreenTo(picture));
  ASSERT_TRUE(picture.SaveAsPNG(wxFileName(temp.File("capture.png"))));
  ASSERT_TRUE(WriteReferencePNG(drawn, width, height, temp.File("drawn.png")));
  // An absolute-error count of 0 means the PNG round trip matches the drawn frame pixel for pixel.
  EXPECT_EQ(CompareImagesAE(temp.File("drawn.png"), temp.File("capture.png")), 0);
  // Outside the filled band the frame is the picture itself.
  std::vector<uint8_t> expected = ToRGB(pattern, 4);
  // The half-alpha band starts at row height / 4, so the rows above it equal the pattern reduced
  // to RGB.
  for (int row = 0; row < height / 4; ++row)
    ASSERT_EQ(0, std::memcmp(drawn.data() + size_t(row) * width * 3,
                             expected.data() + size_t(row) * width * 3, size_t(width) * 3));
  renderer->FreeTextureSet(texture);
}

// Three targets: the window, and the framebuffer with a texture or with a blit. 1024 with false is
// not run.
INSTANTIATE_TEST_SUITE_P(Targets, OglCapture,
                         ::testing::Values(std::make_tuple(1024, true), std::make_tuple(640, true),
                                           std::make_tuple(640, false)),
                         [](const auto& info)
                         {
                           if (std::get<0>(info.param) == 1024)
                             return std::string("Window");
                           return std::string(std::get<1>(info.param) ? "FramebufferTexture"
                                                                      : "FramebufferBlit");
                         });

// ---- Plain drawing ----

// The line segments of the primitives, as ((x0, y0), (x1, y1)).
using TSegment = std::pair<std::pair<float, float>, std::pair<float, float>>;
// Keeps only two-vertex primitives, the line segments, and drops filled polygons.
std::vector<TSegment> Segments(const std::vector<TFeedbackPrimitive>& primitives)
{
  std::vector<TSegment> segments;
  for (const TFeedbackPrimitive& primitive : primitives)
    if (primitive.vertices.size() == 2)
      segments.push_back({{primitive.vertices[0].x, primitive.vertices[0].y},
                          {primitive.vertices[1].x, primitive.vertices[1].y}});
  return segments;
}

TEST_F(OglRenderer, PlainDrawingVerticesAndColours)
{
  TOglTestSettings settings;
  settings.swap = false;
  auto renderer = MakeTestRenderer(settings);
  ASSERT_TRUE(renderer);

  // FillRect takes x, y, width, height, so {10, 20, 30, 40} spans x 10 to 40 and y 20 to 60.
  auto fill = RecordFeedback([&] { renderer->FillRect({10, 20, 30, 40}, 0x336699, 0.5f); });
  TFeedbackBox box = PolygonBox(fill);
  EXPECT_FLOAT_EQ(box.x0, 10);
  EXPECT_FLOAT_EQ(box.y0, 20);
  EXPECT_FLOAT_EQ(box.x1, 40);
  EXPECT_FLOAT_EQ(box.y1, 60);
  ASSERT_FALSE(fill.empty());
  // 0x336699 in 0xBBGGRR order gives red 0x99 and blue 0x33. Alpha 0.5 becomes 127 / 255, since
  // 127.5 truncates to 127.
  EXPECT_NEAR(fill[0].vertices[0].r, 0x99 / 255.0, 1e-6);
  EXPECT_NEAR(fill[0].vertices[0].g, 0x66 / 255.0, 1e-6);
  EXPECT_NEAR(fill[0].vertices[0].b, 0x33 / 255.0, 1e-6);
  EXPECT_NEAR(fill[0].vertices[0].a, 127 / 255.0, 1e-6);
  // Alpha outside 0..1 is clamped before it becomes a byte.
  for (auto [alpha, expected] : {std::pair{1.5f, 1.0f}, std::pair{-0.5f, 0.0f}, std::pair{1.0f, 1.0f}})
  {
    // Alpha 1.5 reaches GL as 1 and -0.5 as 0.
    auto clamped = RecordFeedback([&] { renderer->FillRect({0, 0, 5, 5}, WHITE, alpha); });
    ASSERT_FALSE(clamped.empty());
    EXPECT_FLOAT_EQ(clamped[0].vertices[0].a, expected) << alpha;
  }

  auto rect = RecordFeedback([&] { renderer->DrawRect({10, 20, 30, 40}, WHITE, 1.0f); });
  // Outline vertices sit on pixel centres: x from 10.5 to 10 + 30 - 0.5 = 39.5, and y from 20.5 to
  // 59.5.
  EXPECT_EQ(Segments(rect), (std::vector<TSegment>{{{10.5f, 20.5f}, {39.5f, 20.5f}},
                                                   {{39.5f, 20.5f}, {39.5f, 59.5f}},
                                                   {{39.5f, 59.5f}, {10.5f, 59.5f}},
                                                   {{10.5f, 59.5f}, {10.5f, 20.5f}}}));
  auto line = RecordFeedback([&] { renderer->DrawLine({1, 2}, {30, 40}, WHITE, 1.0f); });
  // Both line endpoints are shifted by half a pixel.
  EXPECT_EQ(Segments(line), (std::vector<TSegment>{{{1.5f, 2.5f}, {30.5f, 40.5f}}}));

  // (-10000, -10000) ends a strip and starts the next one: nothing joins
  // (10, 0) to (20, 20).
  auto polyline = RecordFeedback(
      [&] {
        renderer->DrawPolyline({{0, 0}, {10, 0}, {-10000, -10000}, {20, 20}, {30, 20}}, WHITE, 1.0f);
      });
  EXPECT_EQ(Segments(polyline),
            (std::vector<TSegment>{{{0.5f, 0.5f}, {10.5f, 0.5f}}, {{20.5f, 20.5f}, {30.5f, 20.5f}}}));
  auto polygon = RecordFeedback(
      [&]
      {
        // Each strip of a polygon closes back to its own first point, so (10, 10) joins (0, 0) and
        // (30, 30) joins (20, 20).
        renderer->DrawPolygon({{0, 0}, {10, 0}, {10, 10}, {-10000, -10000}, {20, 20}, {30, 20}, {30, 30}},
                              WHITE, 1.0f);
      });
  EXPECT_EQ(Segments(polygon), (std::vector<TSegment>{{{0.5f, 0.5f}, {10.5f, 0.5f}},
                                                      {{10.5f, 0.5f}, {10.5f, 10.5f}},
                                                      {{10.5f, 10.5f}, {0.5f, 0.5f}},
                                                      {{20.5f, 20.5f}, {30.5f, 20.5f}},
                                                      {{30.5f, 20.5f}, {30.5f, 30.5f}},
                                                      {{30.5f, 30.5f}, {20.5f, 20.5f}}}));
  // Texturing is on again for pictures.
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

// ---- Video ----

TEST_F(OglRenderer, VideoQuadFitsOrCentresTheFrame)
{
  TOglTestSettings settings;
  settings.swap = false;
  auto renderer = MakeTestRenderer(settings);
  ASSERT_TRUE(renderer);
  // The video texture is a square of the next power of two of the larger side: 1024 for 640 x 360,
  // so s1 = 640 / 1024 = 0.625 and t1 = 360 / 1024. For 100 x 50 it is 128. A fitted 640 x 360
  // frame is 1024 x 576 at y = 96. A fitted 360 x 640 frame is 432 x 768 at x = 296. An unfitted
  // 100 x 50 frame is centred at (462, 359).
  const struct
  {
    int width, height;
    bool fit;
    TFeedbackBox box;
  } cases[] = {
      {640, 360, true, {0, 96, 1024, 672, 0, 0, 0.625f, 0.3515625f}},
      {360, 640, true, {296, 0, 728, 768, 0, 0, 0.3515625f, 0.625f}},
      {100, 50, false, {462, 359, 562, 409, 0, 0, 100 / 128.0f, 50 / 128.0f}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    renderer->CreateVideoTexture(c.width, c.height, c.fit);
    const std::vector<uint8_t> frame(size_t(c.width) * c.height * 3, 128);
    const TFeedbackBox box = PolygonBox(RecordFeedback([&] { renderer->DrawVideoFrame(frame.data()); }));
    EXPECT_FLOAT_EQ(box.x0, c.box.x0);
    EXPECT_FLOAT_EQ(box.y0, c.box.y0);
    EXPECT_FLOAT_EQ(box.x1, c.box.x1);
    EXPECT_FLOAT_EQ(box.y1, c.box.y1);
    EXPECT_FLOAT_EQ(box.s0, 0);
    EXPECT_FLOAT_EQ(box.t0, 0);
    EXPECT_FLOAT_EQ(box.s1, c.box.s1);
    EXPECT_FLOAT_EQ(box.t1, c.box.t1);
  }
  renderer->DeleteVideoTexture();
  // Without a video texture nothing is drawn.
  const std::vector<uint8_t> frame(16 * 16 * 3, 0);
  // After DeleteVideoTexture, DrawVideoFrame sends no primitives to GL.
  EXPECT_TRUE(RecordFeedback([&] { renderer->DrawVideoFrame(frame.data()); }).empty());
}

TEST_F(OglRenderer, OddWidthVideoFrameShowsUnsheared)
{
  TOglTestSettings settings;
  settings.swap = false;
  auto renderer = MakeTestRenderer(settings);
  ASSERT_TRUE(renderer);
  const int width = 33;
  const int height = 17;
  const std::vector<uint8_t> frame = MakePattern(width, height, 3, 3);
  renderer->CreateVideoTexture(width, height, false);
  renderer->BeginFrame();
  renderer->DrawVideoFrame(frame.data());
  renderer->EndFrame();
  // A 33-pixel row is 99 bytes, not a multiple of 4. The unfitted frame is centred at (512 - 16,
  // 384 - 8) and must read back byte for byte.
  EXPECT_EQ(ReadWindowRGB(512 - width / 2, 384 - height / 2, width, height), frame);
}

} // namespace
