// The game data container: creating 100,000 rows and looking one up by name
// (the name index merges the new rows in one pass) against sorting the same
// names; deleting a row that 10,000 plain links point at against scanning
// those 10,000 link records; appending 1,000,000 link records and sorting
// them once (as loading does) against std::sort of the same records.
#include "data/table.h"
#include "data_bench_game.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{

// Rows that exist before timing starts, so the timed part adds to a table that already holds rows.
constexpr int INDEXED_ROWS = 1000;
constexpr int CREATED_ROWS = 100000;
constexpr int INCOMING_LINKS = 10000;
constexpr int RECORDS = 1000000;

// Each name is "row" plus a draw from the Mersenne twister, padded to ten digits: a draw of 42
// gives row0000000042. The fixed seed gives both benchmarks the same list. Draws can repeat, so
// two names can be equal.
std::vector<wxString> RandomNames(int count, uint32_t seed)
{
  std::mt19937 random(seed);
  std::vector<wxString> names;
  names.reserve(size_t(count));
  for (int i = 0; i < count; ++i)
    names.push_back(wxString::Format("row%010u", unsigned(random())));
  return names;
}

// One million records whose source and target ids draw objects 0 to 20,000 and tables 0 to 35,
// with field ids from 117 to 748. Seed 7 gives both sort benchmarks the same input.
std::vector<TLinkRecord> RandomRecords()
{
  std::mt19937 random(7);
  std::uniform_int_distribution<int> table(0, 35);
  std::uniform_int_distribution<int> object(0, 20000);
  std::uniform_int_distribution<int> field(117, 748);
  std::vector<TLinkRecord> records;
  records.reserve(RECORDS);
  for (int i = 0; i < RECORDS; ++i)
    records.push_back(
        {TObjectId(object(random), table(random)), TObjectId(object(random), table(random)), field(random)});
  return records;
}

} // namespace

static void BM_CreateRowsFindByName(benchmark::State& state)
{
  const std::vector<wxString> names = RandomNames(CREATED_ROWS, 1);
  for (auto _ : state)
  {
    state.PauseTiming();
    auto game = std::make_unique<TBenchGame>();
    for (int i = 0; i < INDEXED_ROWS; ++i)
      game->AddRow(wxString::Format("indexed%d", i));
    TBrindlemarObject found;
    // This lookup runs untimed, so the timed part counts only adding the 100,000 rows and the one
    // lookup after them.
    game->FindObjectByName("indexed0", BENCH_ROWS, found);
    state.ResumeTiming();

    for (const wxString& name : names)
      game->AddRow(name);
    // names[50000] was added inside the timed loop, so the lookup must find a row the index has
    // only just taken in. DoNotOptimize keeps the call.
    benchmark::DoNotOptimize(game->FindObjectByName(names[size_t(CREATED_ROWS / 2)], BENCH_ROWS, found));

    state.PauseTiming();
    // found is emptied before the game is destroyed. Both steps happen with timing paused, so the
    // teardown is not counted.
    found = TBrindlemarObject();
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateRowsFindByName)->Unit(benchmark::kMillisecond);

static void BM_CreateRowsFindByName_Baseline(benchmark::State& state)
{
  const std::vector<wxString> names = RandomNames(CREATED_ROWS, 1);
  for (auto _ : state)
  {
    // The copy is inside the timed loop, so the baseline is a copy of 100,000 strings plus the
    // sort.
    std::vector<wxString> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    benchmark::DoNotOptimize(sorted.data());
  }
}
BENCHMARK(BM_CreateRowsFindByName_Baseline)->Unit(benchmark::kMillisecond);

static void BM_DeleteRowWithIncomingLinks(benchmark::State& state)
{
  // The 10,000 source rows are made once and reused. Each iteration adds a fresh target, points
  // every source at it untimed, and times only the delete.
  TBenchGame game;
  std::vector<TBrindlemarObject> sources;
  for (int i = 0; i < INCOMING_LINKS; ++i)
    sources.push_back(game.AddRow("source"));
  for (auto _ : state)
  {
    state.PauseTiming();
    TBrindlemarObject target = game.AddRow("target");
    for (const TBrindlemarObject& source : sources)
      source.ValidDataGroup()->SetLink(eBenchLink, target.GetId(), false);
    state.ResumeTiming();
    game.DeleteObject(target);
  }
}
BENCHMARK(BM_DeleteRowWithIncomingLinks)->Unit(benchmark::kMicrosecond);

static void BM_DeleteRowWithIncomingLinks_Baseline(benchmark::State& state)
{
  std::vector<TLinkRecord> records;
  // Every record points at object 10,000 of the row table, so the scan matches all 10,000 records.
  for (int i = 0; i < INCOMING_LINKS; ++i)
    records.push_back({TObjectId(i, BENCH_ROWS), TObjectId(INCOMING_LINKS, BENCH_ROWS), eBenchLink});
  const TObjectId target(INCOMING_LINKS, BENCH_ROWS);
  for (auto _ : state)
  {
    int found = 0;
    for (const TLinkRecord& record : records)
      found += record.target == target ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_DeleteRowWithIncomingLinks_Baseline)->Unit(benchmark::kMicrosecond);

static void BM_AppendAndSortLinkRecords(benchmark::State& state)
{
  const std::vector<TLinkRecord> records = RandomRecords();
  for (auto _ : state)
  {
    state.PauseTiming();
    // A fresh container for each iteration, created untimed, so no run appends to the records of
    // an earlier one.
    auto game = std::make_unique<TBenchGame>();
    state.ResumeTiming();
    for (const TLinkRecord& record : records)
      game->AddLinkRecord(record.source, record.target, record.fieldId, false);
    // The records arrive in random order and are sorted once, after the last append.
    game->SortLinks();
    benchmark::DoNotOptimize(game->GetLinkRecords().data());
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AppendAndSortLinkRecords)->Unit(benchmark::kMillisecond);

static void BM_AppendAndSortLinkRecords_Baseline(benchmark::State& state)
{
  const std::vector<TLinkRecord> records = RandomRecords();
  for (auto _ : state)
  {
    // The copy is timed as well, so this is a copy plus std::sort over TLinkRecord's ordering.
    std::vector<TLinkRecord> sorted = records;
    std::sort(sorted.begin(), sorted.end());
    benchmark::DoNotOptimize(sorted.data());
  }
}
BENCHMARK(BM_AppendAndSortLinkRecords_Baseline)->Unit(benchmark::kMillisecond);
