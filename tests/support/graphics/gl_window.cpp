#include "support/graphics/gl_window.h"

#include <GL/glew.h>
#include <SDL/SDL.h>

#include <cstdlib>
#include <string>

namespace {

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
  if (state.tried)
    return state.open;
  state.tried = true;
  if (std::getenv("DISPLAY") == nullptr)
  {
    state.error = "DISPLAY is not set";
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0)
  {
    state.error = SDL_GetError();
    return false;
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
  std::atexit(SDL_Quit);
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
  if (glBindFramebufferEXT != nullptr)
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glUseProgram(0);
  glViewport(0, 0, state.width, state.height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, state.width, state.height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  while (glGetError() != GL_NO_ERROR)
  {
  }
}

void ReadTexturePixels(unsigned int texture, int width, int height, unsigned char* rgba)
{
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
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
}
