/*
 * Opens one SDL OpenGL window per process and resets the GL state the tests use. The first
 * OpenTestGLWindow call does all the work and records the outcome in the function-local
 * TWindowState. Later calls return that outcome whatever size they ask for, and
 * GetTestGLWindowError gives the stored message. Once the window is open, ResetTestGLState sets 2D
 * state from the stored size, and ReadTexturePixels reads either a texture or the current read
 * framebuffer.
 */
#include "support/graphics/gl_window.h"

#include <GL/glew.h>
#include <SDL/SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Mesa's software renderer makes, once per process, objects for its first
// multisample resolve blit that it never frees. The window makes that blit
// once with the leak checker looking away, so that the checker reports the
// tests' own leaks only.
void WarmUpResolveBlit()
{
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  // Uses the maximum sample count with a 16 by 16 multisampled renderbuffer resolved into a
  // texture, then deletes every object it made.
  GLint samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES_EXT, &samples);
  GLuint renderbuffer = 0, texture = 0, framebuffers[2] = {0, 0};
  glGenRenderbuffersEXT(1, &renderbuffer);
  glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
  glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, samples, GL_RGBA8, 16, 16);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffersEXT(2, framebuffers);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffers[0]);
  glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, renderbuffer);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffers[1]);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
  glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, framebuffers[0]);
  glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, framebuffers[1]);
  glBlitFramebufferEXT(0, 0, 16, 16, 0, 0, 16, 16, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glFinish();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glDeleteFramebuffersEXT(2, framebuffers);
  glDeleteTextures(1, &texture);
  glDeleteRenderbuffersEXT(1, &renderbuffer);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
}

// tried limits opening to one attempt; width and height feed the viewport and projection in
// ResetTestGLState.
struct TWindowState
{
  bool tried = false;
  bool open = false;
  int width = 0;
  int height = 0;
  std::string error;
};

TWindowState& State()
{
  static TWindowState state;
  return state;
}

}  // namespace

bool OpenTestGLWindow(int width, int height)
{
  TWindowState& state = State();
  // A failure is remembered too, so a missing display is not retried by every test.
  if (state.tried)
    return state.open;
  state.tried = true;
  if (std::getenv("DISPLAY") == nullptr)
  {
    state.error = "DISPLAY is not set";
    return false;
  }
  // A display server started just before the test may not take
  // connections yet: a few more tries before giving up.
  for (int attempt = 0;; ++attempt)
  {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) == 0)
      break;
    state.error = SDL_GetError();
    // Attempt 0 plus 20 retries with 100 ms sleeps give about two seconds before giving up with
    // SDL's last error.
    if (attempt == 20)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  if (SDL_SetVideoMode(width, height, 0, SDL_OPENGL) == nullptr)
  {
    state.error = SDL_GetError();
    SDL_Quit();
    return false;
  }
  GLenum glew = glewInit();
  if (glew != GLEW_OK)
  {
    state.error = reinterpret_cast<const char*>(glewGetErrorString(glew));
    SDL_Quit();
    return false;
  }
  // Registered only once the window and GLEW are up; the earlier failure paths call SDL_Quit
  // themselves.
  std::atexit(SDL_Quit);
  // The warm-up blit uses both extensions, so it runs only when both are present.
  if (GLEW_EXT_framebuffer_multisample && GLEW_EXT_framebuffer_blit)
    WarmUpResolveBlit();
  state.open = true;
  state.width = width;
  state.height = height;
  ResetTestGLState();
  return true;
}

const char* GetTestGLWindowError()
{
  return State().error.c_str();
}

void ResetTestGLState()
{
  const TWindowState& state = State();
  if (!state.open)
    return;
  // Without framebuffer objects this entry point stays null and the call is skipped.
  if (glBindFramebufferEXT != nullptr)
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glUseProgram(0);
  glViewport(0, 0, state.width, state.height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Top at y 0 and bottom at the height flip y, so y grows downwards as in window coordinates.
  glOrtho(0, state.width, state.height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // Drains every pending error so a test's own glGetError checks see only what it caused.
  while (glGetError() != GL_NO_ERROR)
  {
  }
}

void ReadTexturePixels(unsigned int texture, int width, int height, unsigned char* rgba)
{
  // Pack alignment 1 keeps rows tight whatever the width.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (texture != 0)
  {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
  }
  else
  {
    // With texture 0, width by height pixels are read from the origin of the current read
    // framebuffer.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
}
