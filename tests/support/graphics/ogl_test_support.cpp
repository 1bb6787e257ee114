/*
 * Helpers for tests of the OpenGL renderer. MakeTestRenderer opens the shared window, resets its
 * state and builds a TGraphicsOGL registered as the current renderer. The read helpers return
 * window or texture pixels. RecordFeedback turns GL feedback-mode output into primitives with y
 * flipped to window coordinates, which PolygonBox bounds. Reference images go through the external
 * convert and compare commands run by popen. RunTestInChild reruns one test in a child process of
 * the same executable, marked by an environment variable that IsTestChild checks.
 */
#include "support/graphics/ogl_test_support.h"

#include "support/graphics/gl_window.h"

#include <GL/glew.h>
#include <SDL/SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

std::string Quote(const std::string& text)
{
  // Wraps the text in single quotes for the shell; each embedded quote closes the quotes, adds an
  // escaped quote and reopens, so it's becomes 'it'\''s'.
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string RunCommand(const std::string& command, int& status)
{
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
  {
    status = -1;
    return output;
  }
  char chunk[4096];
  size_t read = 0;
  while ((read = fread(chunk, 1, sizeof(chunk), pipe)) > 0)
    output.append(chunk, read);
  // status is pclose's wait status, 0 only when the command exited with 0; it is -1 when popen
  // fails.
  status = pclose(pipe);
  return output;
}

} // namespace

std::unique_ptr<TGraphicsOGL> MakeTestRenderer(const TOglTestSettings& settings)
{
  if (!OpenTestGLWindow())
    return nullptr;
  ResetTestGLState();
  std::function<void()> swap;
  // Left empty when swap is off, so the renderer gets no buffer-swap function.
  if (settings.swap)
    swap = [] { SDL_GL_SwapBuffers(); };
  auto renderer = std::make_unique<TGraphicsOGL>(
      swap, settings.framebufferWithTexture, settings.nearestScaling, settings.textureCompression,
      settings.compressionQuality, settings.maxColorDepth, 4096, 1, 1024);
  // Registered as the current renderer before Init runs.
  TGraphicsInterface::SetRenderer(renderer.get());
  TRect viewport;
  if (!renderer->Init(settings.surfaceWidth, settings.surfaceHeight, settings.renderWidth,
                      settings.renderHeight, viewport))
    return nullptr;
  return renderer;
}

std::vector<uint8_t> MakePattern(int width, int height, int bytesPerPixel, unsigned seed)
{
  std::vector<uint8_t> pixels(size_t(width) * height * bytesPerPixel);
  // The seed is mixed once, then stepped per byte as a linear congruential sequence whose top byte
  // is kept. With 4 bytes per pixel, every fourth byte (alpha) is forced to 255, so the pattern is
  // opaque.
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < pixels.size(); ++i)
  {
    state = state * 1664525u + 1013904223u;
    pixels[i] = uint8_t(state >> 24);
    if (bytesPerPixel == 4 && i % 4 == 3)
      pixels[i] = 255;
  }
  return pixels;
}

std::vector<uint8_t> ToRGB(const std::vector<uint8_t>& pixels, int bytesPerPixel)
{
  if (bytesPerPixel == 3)
    return pixels;
  std::vector<uint8_t> rgb;
  rgb.reserve(pixels.size() / 4 * 3);
  // A trailing partial pixel of fewer than 4 bytes is dropped.
  for (size_t i = 0; i + 3 < pixels.size(); i += 4)
    rgb.insert(rgb.end(), pixels.begin() + long(i), pixels.begin() + long(i) + 3);
  return rgb;
}

std::vector<uint8_t> ReadWindowRGB(int x, int y, int width, int height)
{
  std::vector<uint8_t> bottomUp(size_t(width) * height * 3);
  // Without framebuffer objects (a fallback test) the window is all there is.
  const bool framebuffers = glBindFramebufferEXT != nullptr && GLEW_EXT_framebuffer_blit;
  GLint previous = 0;
  if (framebuffers)
  {
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING_EXT, &previous);
    // The window is read even when a test left a framebuffer object bound for reading; that
    // binding is restored afterwards.
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
  }
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // y is top-down while GL's origin is bottom-left; for example, with a window height of 768, y 0
  // and height 1 read GL row 767.
  glReadPixels(x, kTestWindowHeight - y - height, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  if (framebuffers)
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, GLuint(previous));
  std::vector<uint8_t> rows(bottomUp.size());
  const size_t rowBytes = size_t(width) * 3;
  // Rows are reversed so the result is top-down like the y argument.
  for (int row = 0; row < height; ++row)
    std::copy_n(bottomUp.data() + size_t(height - 1 - row) * rowBytes, rowBytes,
                rows.data() + size_t(row) * rowBytes);
  return rows;
}

int WindowColor(int x, int y)
{
  const std::vector<uint8_t> pixel = ReadWindowRGB(x, y, 1, 1);
  // Packed with red in the lowest byte, then green, then blue.
  return pixel[0] | pixel[1] << 8 | pixel[2] << 16;
}

std::vector<uint8_t> ReadTextureLevel(unsigned int texture, int width, int height, bool withAlpha)
{
  std::vector<uint8_t> pixels(size_t(width) * height * (withAlpha ? 4 : 3));
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, withAlpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glBindTexture(GL_TEXTURE_2D, GLuint(previous));
  return pixels;
}

std::vector<TFeedbackPrimitive> RecordFeedback(const std::function<void()>& draw)
{
  std::vector<GLfloat> buffer(1 << 16);
  glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint count = glRenderMode(GL_RENDER);
  std::vector<TFeedbackPrimitive> primitives;
  // x, y, z, colour (4), texture coordinates (4).
  constexpr int VERTEX = 11;
  auto vertexAt = [&](GLint index)
  {
    TFeedbackVertex vertex;
    vertex.x = buffer[size_t(index)];
    // Feedback y is bottom-up; it is flipped to match the top-down projection.
    vertex.y = float(kTestWindowHeight) - buffer[size_t(index) + 1];
    vertex.s = buffer[size_t(index) + 7];
    vertex.t = buffer[size_t(index) + 8];
    vertex.r = buffer[size_t(index) + 3];
    vertex.g = buffer[size_t(index) + 4];
    vertex.b = buffer[size_t(index) + 5];
    vertex.a = buffer[size_t(index) + 6];
    return vertex;
  };
  for (GLint i = 0; i < count;)
  {
    TFeedbackPrimitive primitive;
    // Each record starts with a token: polygons carry their vertex count next, lines have two
    // vertices, and points and pixel operations have one.
    primitive.token = int(buffer[size_t(i++)]);
    int vertices = 0;
    if (primitive.token == GL_POLYGON_TOKEN)
      vertices = int(buffer[size_t(i++)]);
    else if (primitive.token == GL_LINE_TOKEN || primitive.token == GL_LINE_RESET_TOKEN)
      vertices = 2;
    else if (primitive.token == GL_POINT_TOKEN || primitive.token == GL_BITMAP_TOKEN ||
             primitive.token == GL_DRAW_PIXEL_TOKEN || primitive.token == GL_COPY_PIXEL_TOKEN)
      vertices = 1;
    else if (primitive.token == GL_PASS_THROUGH_TOKEN)
    {
      // A pass-through marker carries one value, which is skipped; any other unknown token ends
      // parsing.
      ++i;
      continue;
    }
    else
      break;
    for (int v = 0; v < vertices; ++v, i += VERTEX)
      primitive.vertices.push_back(vertexAt(i));
    primitives.push_back(primitive);
  }
  return primitives;
}

TFeedbackBox PolygonBox(const std::vector<TFeedbackPrimitive>& primitives)
{
  constexpr float BIG = std::numeric_limits<float>::max();
  // With no polygon the box stays inverted, with the minimums at the largest float and the
  // maximums at its negative.
  TFeedbackBox box{BIG, BIG, -BIG, -BIG, BIG, BIG, -BIG, -BIG};
  for (const TFeedbackPrimitive& primitive : primitives)
    if (primitive.token == GL_POLYGON_TOKEN)
      for (const TFeedbackVertex& v : primitive.vertices)
      {
        box.x0 = std::min(box.x0, v.x);
        box.y0 = std::min(box.y0, v.y);
        box.x1 = std::max(box.x1, v.x);
        box.y1 = std::max(box.y1, v.y);
        box.s0 = std::min(box.s0, v.s);
        box.t0 = std::min(box.t0, v.t);
        box.s1 = std::max(box.s1, v.s);
        box.t1 = std::max(box.t1, v.t);
      }
  return box;
}

bool WriteReferencePNG(const std::vector<uint8_t>& rgb, int width, int height, const std::string& path)
{
  // The raw bytes go to a side file path + ".rgb", which convert reads as 8-bit RGB of the given
  // size. The side file is removed whether or not the conversion worked.
  const std::string raw = path + ".rgb";
  FILE* file = std::fopen(raw.c_str(), "wb");
  if (!file)
    return false;
  const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
  std::fclose(file);
  if (!written)
    return false;
  const std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                              " -depth 8 rgb:" + Quote(raw) + " " + Quote("png24:" + path) + " 2>&1";
  int status = 0;
  RunCommand(command, status);
  std::remove(raw.c_str());
  return status == 0;
}

long CompareImagesAE(const std::string& a, const std::string& b)
{
  int status = 0;
  // compare prints the count on stderr and exits with 1 when images differ.
  const std::string output =
      RunCommand("compare -metric AE " + Quote(a) + " " + Quote(b) + " null: 2>&1", status);
  char* end = nullptr;
  // The count is parsed from the start of the combined output; -1 when the output does not start
  // with a number, for example when a file cannot be read.
  const long count = std::strtol(output.c_str(), &end, 10);
  if (end == output.c_str())
    return -1;
  return count;
}

bool RunTestInChild(const std::string& testName, const std::vector<std::pair<std::string, std::string>>& env,
                    std::string& output)
{
  char self[4096];
  // The running executable's path; readlink adds no terminator, hence the explicit one below.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (length <= 0)
    return false;
  self[length] = '\0';
  std::string command = "env BRD_OGL_CHILD=1";
  for (const auto& [name, value] : env)
    command += " " + name + "=" + Quote(value);
  // Disabled tests are allowed, so the child can run a test that normal runs leave disabled.
  command +=
      " " + Quote(self) + " --gtest_also_run_disabled_tests --gtest_filter=" + Quote(testName) + " 2>&1";
  int status = 0;
  output = RunCommand(command, status);
  // Success needs exit status 0, one passed test and no skip, so a child that skipped counts as a
  // failure.
  return status == 0 && output.find("[  PASSED  ] 1 test.") != std::string::npos &&
         output.find("[  SKIPPED ]") == std::string::npos;
}

bool IsTestChild()
{
  const char* marker = std::getenv("BRD_OGL_CHILD");
  // Only the exact value "1" that RunTestInChild sets counts.
  return marker != nullptr && std::string(marker) == "1";
}
