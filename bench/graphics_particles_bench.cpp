// Ten alpha-blended emitters of 2,000 particles stepped and depth-sorted,
// against a plain loop that moves the same particles plus std::stable_sort of
// their depth keys. The emitters include what the plain loop leaves out:
// ageing, colour and size curves, emission and removal.
#include "graphics/particle_emitter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace
{

constexpr int EMITTERS = 10;
constexpr int PARTICLES = 2000;

// Emitters in their steady state: about as many particles emitted as die.
std::vector<std::unique_ptr<TParticleEmitter>> MakeEmitters()
{
  std::vector<std::unique_ptr<TParticleEmitter>> emitters;
  for (int i = 0; i < EMITTERS; ++i)
  {
    auto e = std::make_unique<TParticleEmitter>();
    e->Init(PARTICLES, 1);
    e->SetBoxSource({float(i * 50), 100.0f, -200.0f}, {float(i * 50 + 300), 400.0f, 200.0f},
                    {0.0f, 1.0f, 0.2f}, 0.8f, 0.8f);
    e->fUnitsPerPixel = 4.0f / 600.0f;
    e->fEmissionRate = 10.0f;
    e->fLifeMinimum = 150;
    e->fLifeMaximum = 250;
    e->fSpeedMinimum = 0.002f;
    e->fSpeedMaximum = 0.02f;
    e->fColorCurveCount = 2;
    e->fCurveColors[1] = 0xFF8000;
    for (int s = 0; s < PARTICLE_CURVE_STEPS; ++s)
    {
      e->fCurveWeights[0][s] = float(s) / 99.0f;
      e->fSizeCurve[s] = 1.0f - float(s) / 200.0f;
    }
    e->fColumns = 4;
    e->fRows = 4;
    e->fBlendMode = 0;
    emitters.push_back(std::move(e));
  }
  for (int warmUp = 0; warmUp < 400; ++warmUp)
    for (auto& e : emitters)
      e->Update();
  return emitters;
}

} // namespace

static void BM_ParticleUpdateAndSort(benchmark::State& state)
{
  auto emitters = MakeEmitters();
  for (auto _ : state)
  {
    for (auto& e : emitters)
    {
      e->Update();
      benchmark::DoNotOptimize(e->SortByDepth());
    }
  }
  int64_t particles = 0;
  for (auto& e : emitters)
    particles += e->GetCount();
  state.counters["particles"] = double(particles);
}
BENCHMARK(BM_ParticleUpdateAndSort);

static void BM_ParticleUpdateAndSort_Baseline(benchmark::State& state)
{
  struct TParticle
  {
    TVector3 position;
    TVector3 velocity;
  };
  // The same particles, moved by a plain loop and ordered by std::stable_sort.
  auto emitters = MakeEmitters();
  std::vector<std::vector<TParticle>> particles;
  std::vector<std::vector<int>> orders;
  for (auto& e : emitters)
  {
    std::vector<TParticle> list;
    for (int i = 0; i < e->GetCount(); ++i)
    {
      const float* r = e->GetVertices() + i * e->GetFloatsPerParticle();
      list.push_back({{r[0], r[1], r[2]}, e->GetMotion(i).velocity});
    }
    orders.emplace_back(list.size());
    std::iota(orders.back().begin(), orders.back().end(), 0);
    particles.push_back(std::move(list));
  }
  const float k = 0.999f;
  const TVector3 force{0.0f, -1.0f, 0.0f};
  for (auto _ : state)
  {
    for (size_t e = 0; e < particles.size(); ++e)
    {
      std::vector<TParticle>& list = particles[e];
      for (TParticle& p : list)
      {
        p.position.x += p.velocity.x;
        p.position.y += p.velocity.y;
        p.position.z += p.velocity.z;
        p.velocity.x = k * p.velocity.x + (1.0f - k) * force.x;
        p.velocity.y = k * p.velocity.y + (1.0f - k) * force.y;
        p.velocity.z = k * p.velocity.z + (1.0f - k) * force.z;
      }
      // Like the depth sorter after the count changed (most updates, as
      // particles die and are born), the sort starts from memory order.
      std::vector<int>& order = orders[e];
      std::iota(order.begin(), order.end(), 0);
      std::stable_sort(order.begin(), order.end(),
                       [&list](int a, int b)
                       { return list[size_t(a)].position.z < list[size_t(b)].position.z; });
      benchmark::DoNotOptimize(order.data());
    }
  }
}
BENCHMARK(BM_ParticleUpdateAndSort_Baseline);
