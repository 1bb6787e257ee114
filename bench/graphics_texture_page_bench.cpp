// Placing and releasing tiles in texture pages against copying the same
// tile bytes (what uploading the tiles costs at the least).
#include "graphics/graphics_interface.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// A renderer whose page textures are bare records: only the page
// bookkeeping of the base class runs.
class TPageOnlyGraphics : public TGraphicsInterface
{
public:
  TPageOnlyGraphics()
    : TGraphicsInterface(1, 1, 1)
  {
  }
  bool Init(int, int, int, int, TRect&) override { return true; }
  void SetClearColor(int) override {}
  void SetupRenderTarget(int, int, int, int, TRect&) override {}
  void BeginFrame() override {}
  void EndFrame() override {}
  bool CreateTextureSet(TSpriteTexture*&, const uint8_t*, int, int, int, int, bool) override { return false; }
  void FreeTextureSet(TSpriteTexture*) override {}
  bool DeleteTextureSet(TSpriteTexture*&) override { return false; }
  bool DrawParticleSystem(TParticleSystem*, bool) override { return true; }
  bool DrawParticleEmitter(TParticleEmitter*, TSpriteTexture*, bool, float, float, float, float) override
  {
    return true;
  }
  void DrawTextureSet(TSpriteTexture*, const TRect&, const TRect&, float, int) override {}
  // Records only the size and bytes per texel; no GPU storage is made, so the timing covers the
  // base class's tile placement alone.
  bool CreatePageTexture(int width, int height, int bytesPerTexel, TTexturePage& page) override
  {
    page.texture = std::make_unique<TPageTexture>();
    page.texture->width = width;
    page.texture->height = height;
    page.texture->bytesPerTexel = bytesPerTexel;
    return true;
  }
  void DeletePageTexture(TTexturePage& page) override { page.texture.reset(); }
  int GetTextureId(TSpriteTexture*) override { return -1; }
  void EnableMipmaps(int) override {}
  void AllocateTextureStorage(int, int, int) override {}
  bool CaptureScreenToTextureSet(TSpriteTexture*&) override { return false; }
  void SetLineStyle(bool, bool, float, int, uint16_t) override {}
  void FillRect(const TRect&, int, float) override {}
  void DrawRect(const TRect&, int, float) override {}
  void DrawLine(const TPoint&, const TPoint&, int, float) override {}
  void DrawPolyline(const std::vector<TPoint>&, int, float) override {}
  void DrawPolygon(const std::vector<TPoint>&, int, float) override {}
  void CaptureScreen(bool) override {}
  bool CaptureScreenTo(TPictureMEM&) override { return false; }
  TPictureIO* GetScreenPicture() override { return nullptr; }
  void ReleaseScreenPicture(bool) override {}
  void DrawVideoFrame(const uint8_t*) override {}
  void CreateVideoTexture(int, int, bool) override {}
  void DeleteVideoTexture() override {}
};

// One step of the workload: place a tile of width x height, or release the
// live tile at a position.
struct TStep
{
  // True places a new tile; false releases the live tile at victim.
  bool place;
  int width;
  int height;
  int bytesPerTexel;
  // Index into the live tiles as they stand at this step; it is always below the live count.
  size_t victim;
};

// Steps in one pass of the workload; each benchmark iteration replays all of them.
constexpr int STEPS = 10000;

const std::vector<TStep>& Steps()
{
  // Built once with a fixed seed, so every iteration and every run replays the same sequence.
  static const std::vector<TStep> steps = []
  {
    std::mt19937 random(2024);
    std::vector<TStep> result;
    size_t live = 0;
    for (int i = 0; i < STEPS; ++i)
    {
      // About 55% of steps place a tile, and a step with no live tile always places one, so a
      // release always has a tile to pick.
      if (live == 0 || random() % 100 < 55)
      {
        // Bordered tiles of small and large pictures, a few whole pages.
        int side[2];
        for (int& s : side)
          s = random() % 4 == 0 ? 256 : 3 + int(random() % (random() % 2 ? 64 : 254));
        // About a third of tiles use 3 bytes per texel; the rest use 4.
        result.push_back({true, side[0], side[1], random() % 3 == 0 ? 3 : 4, 0});
        ++live;
      }
      else
      {
        // victim is drawn from 0..live-1. Here live counts placements minus releases, which equals
        // the size of the benchmark's live vector at that step.
        result.push_back({false, 0, 0, 0, random() % live});
        --live;
      }
    }
    return result;
  }();
  return steps;
}

} // namespace

static void BM_TexturePagePlaceAndFree(benchmark::State& state)
{
  TPageOnlyGraphics gfx;
  const auto& steps = Steps();
  std::vector<TTextureTile> live;
  // Reserved for the worst case of every step placing a tile, so push_back never reallocates
  // during timing.
  live.reserve(STEPS);
  for (auto _ : state)
  {
    for (const TStep& step : steps)
    {
      if (step.place)
        live.push_back(gfx.FindTextureSpace(step.width, step.height, step.bytesPerTexel, false));
      else
      {
        gfx.FreeTile(live[step.victim]);
        // Swap-and-pop removal keeps the vector's size equal to the generator's live count, which
        // is all that victim indices rely on.
        live[step.victim] = live.back();
        live.pop_back();
      }
    }
    // Frees every remaining tile, so each iteration begins with no live tiles.
    for (const TTextureTile& tile : live)
      gfx.FreeTile(tile);
    live.clear();
  }
  // The page count after the last iteration shows how many pages the placements left in use.
  state.counters["pages"] = gfx.GetTexturePageCount();
}
BENCHMARK(BM_TexturePagePlaceAndFree)->Unit(benchmark::kMillisecond);

static void BM_TexturePagePlaceAndFree_Baseline(benchmark::State& state)
{
  const auto& steps = Steps();
  // One full 256 x 256 tile at 4 bytes per texel, the largest a step asks for, so every row copy
  // reads within it.
  std::vector<uint8_t> source(256 * 256 * 4, 7);
  std::vector<uint8_t> page(256 * 256 * 4);
  for (auto _ : state)
  {
    for (const TStep& step : steps)
    {
      if (!step.place)
        continue;
      const size_t row = size_t(step.width) * step.bytesPerTexel;
      for (int y = 0; y < step.height; ++y)
        std::memcpy(page.data() + size_t(y) * 256 * step.bytesPerTexel, source.data() + size_t(y) * row, row);
    }
    benchmark::DoNotOptimize(page.data());
    // Together with DoNotOptimize, this keeps the copies from being removed as unused.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TexturePagePlaceAndFree_Baseline)->Unit(benchmark::kMillisecond);
