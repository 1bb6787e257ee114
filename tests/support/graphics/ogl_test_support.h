// Helpers of the OpenGL renderer's GL tests: a renderer on the test GL
// window, reading the window back, GL feedback of what a call draws, image
// comparison with ImageMagick, and running one test of this executable in a
// child process with its own environment (Mesa's extension switches act
// when the context is made, so each setting needs a process of its own).
#pragma once

#include "graphics/graphics_ogl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The test GL window's size (gl_window.h's default).
constexpr int kTestWindowWidth = 1024;
constexpr int kTestWindowHeight = 768;

struct TOglTestSettings
{
  int surfaceWidth = kTestWindowWidth;
  int surfaceHeight = kTestWindowHeight;
  int renderWidth = kTestWindowWidth;
  int renderHeight = kTestWindowHeight;
  bool framebufferWithTexture = true;
  bool nearestScaling = false;
  bool textureCompression = false;
  int compressionQuality = 1;
  int maxColorDepth = 0;
  // Present with SDL's buffer swap; without it the composed frame stays in
  // the back buffer, where a test can read it.
  bool swap = true;
};

// Opens the test window (the caller skips without one: REQUIRE_GL_WINDOW),
// resets the GL state and makes an initialised renderer that presents with
// SDL's buffer swap. It is the program-wide renderer while it lives. Null
// when Init failed.
std::unique_ptr<TGraphicsOGL> MakeTestRenderer(const TOglTestSettings& settings = {});

// Pixels of a deterministic noise pattern, rows top to bottom, bytesPerPixel
// 3 or 4 (alpha always 255, so that drawing does not blend).
std::vector<uint8_t> MakePattern(int width, int height, int bytesPerPixel, unsigned seed);
// The same pixels with 3 bytes per pixel.
std::vector<uint8_t> ToRGB(const std::vector<uint8_t>& pixels, int bytesPerPixel);

// RGB pixels of the window's back buffer, rows top to bottom; x and y count
// from the window's top-left corner.
std::vector<uint8_t> ReadWindowRGB(int x, int y, int width, int height);
// 0x00BBGGRR of one pixel of the window's back buffer (y from the top).
int WindowColor(int x, int y);

// Pixels of texture level 0 as RGB or RGBA (4 bytes with alpha).
std::vector<uint8_t> ReadTextureLevel(unsigned int texture, int width, int height, bool withAlpha);

// One primitive recorded through GL feedback, in window coordinates turned
// back to game pixels (y down) of a window of kTestWindowHeight rows.
struct TFeedbackVertex
{
  float x = 0;
  float y = 0;
  float s = 0;
  float t = 0;
  // Colour 0..1.
  float r = 0, g = 0, b = 0, a = 0;
};
struct TFeedbackPrimitive
{
  // GL_POLYGON_TOKEN, GL_LINE_TOKEN (a new strip: GL_LINE_RESET_TOKEN), ...
  int token = 0;
  std::vector<TFeedbackVertex> vertices;
};
std::vector<TFeedbackPrimitive> RecordFeedback(const std::function<void()>& draw);
// The bounding box of the positions and of the texture coordinates of the
// polygon primitives: {x0, y0, x1, y1} and {s0, t0, s1, t1}.
struct TFeedbackBox
{
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
};
TFeedbackBox PolygonBox(const std::vector<TFeedbackPrimitive>& primitives);

// Writes RGB rows (top to bottom) as a PNG file through ImageMagick's
// convert, independent of the player's own PNG writer.
bool WriteReferencePNG(const std::vector<uint8_t>& rgb, int width, int height, const std::string& path);
// ImageMagick's `compare -metric AE` count of differing pixels; -1 when
// compare could not run.
long CompareImagesAE(const std::string& a, const std::string& b);

// Runs one test of this executable (a DISABLED_ test, by its full name) in
// a child process with the extra environment variables and the marker
// BRD_OGL_CHILD=1. True when the child ran exactly that test and it passed;
// output receives what the child printed.
bool RunTestInChild(const std::string& testName, const std::vector<std::pair<std::string, std::string>>& env,
                    std::string& output);
// True inside such a child.
bool IsTestChild();
