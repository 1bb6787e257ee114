// An OpenGL window for the GL tests: an SDL window with an OpenGL video mode,
// opened once per test process and kept until it ends, with GLEW's entry
// points loaded. The tests run under Xvfb (label gl).
#pragma once

#include "support/test_skip.h"

// Opens the window on the first call (1024 x 768 unless given otherwise)
// and makes its context current. False when no display or no OpenGL mode
// could be had; the reason is in GetTestGLWindowError.
bool OpenTestGLWindow(int width = 1024, int height = 768);
const char* GetTestGLWindowError();

// Resets the GL state the tests rely on to what the 2D renderer leaves
// between frames: default framebuffer, viewport over the window,
// orthographic projection with y down, blending with source alpha, 2D
// texturing on, depth test off, no program, black clear colour.
void ResetTestGLState();

// Reads the RGBA pixels of the bound read framebuffer, rows bottom-up.
// The texture's level 0 is read when texture is not 0.
void ReadTexturePixels(unsigned int texture, int width, int height, unsigned char* rgba);

// Skips the current test when the window cannot be opened.
#define REQUIRE_GL_WINDOW()                                                                                  \
  do                                                                                                         \
  {                                                                                                          \
    if (!OpenTestGLWindow())                                                                                 \
      BRD_SKIP_TEST("No OpenGL window: " << GetTestGLWindowError());                                      \
  } while (false)
