// The benchmarks' OpenGL window.
#include "bench_gl_window.h"

#include <SDL/SDL.h>

#include <cstdlib>

// The three statics cache the first attempt, so SDL is set up at most once per process and every
// later call gets the same result and the same error text.
bool OpenBenchWindow(std::string& error)
{
  static bool tried = false;
  static bool open = false;
  static std::string reason;
  if (!tried)
  {
    tried = true;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
      reason = "no display (DISPLAY is not set)";
    else if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0)
      reason = SDL_GetError();
    else
    {
      SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
      if (SDL_SetVideoMode(BENCH_WINDOW_WIDTH, BENCH_WINDOW_HEIGHT, 0, SDL_OPENGL) == nullptr)
      {
        reason = SDL_GetError();
        // A failed mode shuts SDL down again, while tried stays true, so it is not retried.
        SDL_Quit();
      }
      else
      {
        // SDL_Quit waits for process exit, so the window stays open for every benchmark.
        std::atexit(SDL_Quit);
        open = true;
      }
    }
  }
  error = reason;
  return open;
}
