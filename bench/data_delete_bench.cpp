// Deleting a row whose list owns 10,000 links to rows that do not exist
// followed by 10,000 links to rows it owns (as a damaged or hostile project
// may hold) against clearing the same number of plain link slots through
// the data groups: the walk over an owned list stays linear in its length.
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
  TBenchGame game;
  const TBrindlemarObject target = game.AddRow("target");
  std::vector<TBrindlemarObject> sources;
  for (int i = 0; i < MISSING_LINKS + OWNED_ROWS; ++i)
    sources.push_back(game.AddRow("source"));
  for (auto _ : state)
  {
    state.PauseTiming();
    for (const TBrindlemarObject& source : sources)
      source.ValidDataGroup()->SetLink(eBenchLink, target.GetId(), false);
    state.ResumeTiming();
    // The last record first: each record is erased at the end of the list.
    for (auto source = sources.rbegin(); source != sources.rend(); ++source)
      source->ValidDataGroup()->ClearLink(eBenchLink, false);
  }
  if (!game.GetLinkRecords().empty())
    state.SkipWithError("records are left");
}
BENCHMARK(BM_DeleteOwnedList_Baseline)->Unit(benchmark::kMillisecond);
