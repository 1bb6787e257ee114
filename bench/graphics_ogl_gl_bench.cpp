// The OpenGL renderer's sprite drawing: 500 sprites per frame through
// TGraphicsOGL::DrawTextureSet, against a raw GL loop that draws the same
// quads from the same texture in one batch. Both run on the same context
// (Mesa's software renderer under Xvfb with scripts/bench) and end each frame
// with glFinish, so the time includes the rasterisation. Without a display
// both skip.
#include "bench_gl_window.h"
#include "graphics/graphics_ogl.h"

#include "graphics/sprite_texture.h"

#include <GL/glew.h>
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int WIDTH = BENCH_WINDOW_WIDTH;
constexpr int HEIGHT = BENCH_WINDOW_HEIGHT;
constexpr int SPRITES = 500;
constexpr int SPRITE_SIZE = 64;

// A renderer at the window's size with one sprite texture of a 64 x 64
// RGBA picture, and the sprites' positions.
struct TSpriteScene
{
  std::unique_ptr<TGraphicsOGL> renderer;
  TSpriteTexture* texture = nullptr;
  std::vector<TRect> positions;

  bool Make(std::string& error)
  {
    if (!OpenBenchWindow(error))
      return false;
    renderer = std::make_unique<TGraphicsOGL>(nullptr, true, false, false, 1, 0, 4096, 1, 1024);
    TRect viewport;
    if (!renderer->Init(WIDTH, HEIGHT, WIDTH, HEIGHT, viewport))
    {
      error = "the renderer could not be initialised";
      return false;
    }
    std::vector<uint8_t> pixels(SPRITE_SIZE * SPRITE_SIZE * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = i % 4 == 3 ? 255 : uint8_t(i * 37);
    if (!renderer->CreateTextureSet(texture, pixels.data(), SPRITE_SIZE, SPRITE_SIZE, 4, SPRITE_SIZE * 4,
                                    false))
    {
      error = "the sprite texture could not be made";
      return false;
    }
    uint32_t state = 12345;
    for (int i = 0; i < SPRITES; ++i)
    {
      state = state * 1664525u + 1013904223u;
      const int x = int(state >> 8) % (WIDTH - SPRITE_SIZE);
      state = state * 1664525u + 1013904223u;
      const int y = int(state >> 8) % (HEIGHT - SPRITE_SIZE);
      positions.push_back({x, y, SPRITE_SIZE, SPRITE_SIZE});
    }
    // Uploads the page before the timing starts.
    renderer->BeginFrame();
    renderer->DrawTextureSet(texture, {0, 0, SPRITE_SIZE, SPRITE_SIZE}, positions[0], 1.0f, 0xFFFFFF);
    glFinish();
    return true;
  }

  ~TSpriteScene()
  {
    if (renderer)
      renderer->FreeTextureSet(texture);
  }
};

void BM_DrawTextureSet(benchmark::State& state)
{
  TSpriteScene scene;
  std::string error;
  if (!scene.Make(error))
  {
    state.SkipWithError(error.c_str());
    return;
  }
  const TRect source{0, 0, SPRITE_SIZE, SPRITE_SIZE};
  for (auto _ : state)
  {
    glClear(GL_COLOR_BUFFER_BIT);
    for (const TRect& position : scene.positions)
      scene.renderer->DrawTextureSet(scene.texture, source, position, 1.0f, 0xFFFFFF);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * SPRITES);
}

void BM_DrawTextureSet_Baseline(benchmark::State& state)
{
  TSpriteScene scene;
  std::string error;
  if (!scene.Make(error))
  {
    state.SkipWithError(error.c_str());
    return;
  }
  // The sprite's place in its page, as the renderer draws it.
  const TTextureTile& tile = scene.texture->GetTiles()[0];
  const float page = float(TGraphicsInterface::PAGE_SIZE);
  const float s0 = (tile.pageX + 1) / page;
  const float t0 = (tile.pageY + 1) / page;
  const float s1 = (tile.pageX + 1 + SPRITE_SIZE) / page;
  const float t1 = (tile.pageY + 1 + SPRITE_SIZE) / page;
  const GLuint texture = GLuint(scene.renderer->GetTextureId(scene.texture));
  for (auto _ : state)
  {
    glClear(GL_COLOR_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4ub(255, 255, 255, 255);
    glBegin(GL_QUADS);
    for (const TRect& p : scene.positions)
    {
      const float x0 = float(p.x);
      const float y0 = float(p.y);
      const float x1 = float(p.x + p.width);
      const float y1 = float(p.y + p.height);
      glTexCoord2f(s0, t0);
      glVertex2f(x0, y0);
      glTexCoord2f(s1, t0);
      glVertex2f(x1, y0);
      glTexCoord2f(s1, t1);
      glVertex2f(x1, y1);
      glTexCoord2f(s0, t1);
      glVertex2f(x0, y1);
    }
    glEnd();
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * SPRITES);
}

} // namespace

BENCHMARK(BM_DrawTextureSet)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawTextureSet_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
