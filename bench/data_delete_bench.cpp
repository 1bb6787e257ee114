// Deleting a row whose list owns 10,000 links to rows that do not exist
// followed by 10,000 links to rows it owns (as a damaged or hostile project
// may hold) against clearing the same number of owned link slots, each a
// link field of a row of its own, which deletes the same rows: the walk
// over an owned list adds little to deleting what it owns.
#include "data/data_group.h"
#include "data_bench_game.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

constexpr int MISSING_LINKS = 10000;
constexpr int OWNED_ROWS = 10000;
constexpr int MISSING_OBJECT_ID = 1000000000;

} // namespace

static void BM_DeleteOwnedList(benchmark::State& state)
{
  TBenchGame game;
  for (auto _ : state)
  {
    state.PauseTiming();
    TBrindlemarObject owner = game.AddRow("owner");
    TDataGroup* group = owner.ValidDataGroup();
    for (int i = 0; i < MISSING_LINKS; ++i)
      group->SetOwnedLink(eBenchChildren, TObjectId(MISSING_OBJECT_ID + i, BENCH_ROWS), false);
    for (int i = 0; i < OWNED_ROWS; ++i)
    {
      TBrindlemarObject child = game.AddRow("child");
      child.SetParentId(owner.GetId(), eBenchChildren);
      group->SetOwnedLink(eBenchChildren, child.GetId(), false);
    }
    state.ResumeTiming();
    game.DeleteObject(owner);
  }
  if (game.GetObjectCount(BENCH_ROWS) != 0)
    state.SkipWithError("rows are left");
}
BENCHMARK(BM_DeleteOwnedList)->Unit(benchmark::kMillisecond);

static void BM_DeleteOwnedList_Baseline(benchmark::State& state)
{
  // The same links, each in a link field of a row of its own: clearing them
  // deletes the same rows in the same order, without any list to walk.
  TBenchGame game;
  std::vector<TBrindlemarObject> holders;
  for (int i = 0; i < MISSING_LINKS + OWNED_ROWS; ++i)
    holders.push_back(game.AddRow("holder"));
  for (auto _ : state)
  {
    state.PauseTiming();
    for (int i = 0; i < MISSING_LINKS; ++i)
      holders[size_t(i)].ValidDataGroup()->SetOwnedLink(eBenchLink,
                                                        TObjectId(MISSING_OBJECT_ID + i, BENCH_ROWS), false);
    for (int i = 0; i < OWNED_ROWS; ++i)
    {
      const TBrindlemarObject& holder = holders[size_t(MISSING_LINKS + i)];
      TBrindlemarObject child = game.AddRow("child");
      child.SetParentId(holder.GetId(), eBenchLink);
      holder.ValidDataGroup()->SetOwnedLink(eBenchLink, child.GetId(), false);
    }
    state.ResumeTiming();
    for (const TBrindlemarObject& holder : holders)
      holder.ValidDataGroup()->ClearLink(eBenchLink, false);
  }
  if (game.GetObjectCount(BENCH_ROWS) != MISSING_LINKS + OWNED_ROWS)
    state.SkipWithError("rows are left");
}
BENCHMARK(BM_DeleteOwnedList_Baseline)->Unit(benchmark::kMillisecond);
