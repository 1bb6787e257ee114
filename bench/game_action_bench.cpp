// Stepping running actions that wait against reading their sorted part
// lists alone: the interpreter's own cost per waiting action above the one
// read of the part list that every run needs.
#include "data/brindlemar_game.h"
#include "data/data_group.h"
#include "data/field_ids.h"
#include "data/table_ids.h"
#include "game/action_part_table.h"
#include "game/running_actions.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int kActions = 200;
constexpr int kParts = 10;
// The waiting part: a pause of 1000 s in the middle of the list.
constexpr int kPauseAt = 5;

// 200 actions of 10 parts each, started and stepped once: each waits.
class TWaitingActions
{
public:
  TWaitingActions()
  {
    fGame.CreateTypeGroups(CURRENT_DATA_VERSION);
    const TBrindlemarObject game = fGame.GetGameObject();
    for (int a = 0; a < kActions; ++a)
    {
      TBrindlemarObject action;
      fGame.CreateObject(action, eActions, game, GameActions);
      for (int p = 0; p < kParts; ++p)
      {
        TBrindlemarObject part;
        fGame.CreateObject(part, eActionParts, action, ActionPartList);
        if (p == kPauseAt)
        {
          part.SetInt(ActionPartCommand, eCmdPause, eSetIfChangedQuietly);
          part.SetInt(ActionPartIntA, 1000, eSetIfChangedQuietly);
          part.SetInt(ActionPartIntB, 1, eSetIfChangedQuietly);
        }
      }
      fDefinitions.Add(action);
      StartAction(action);
    }
    StepRunningActions();
  }
  ~TWaitingActions() { ClearRunningActions(); }

  const TBrindlemarObjectList& GetDefinitions() const { return fDefinitions; }

private:
  TBrindlemarGame fGame;
  TBrindlemarObjectList fDefinitions;
};

} // namespace

static void BM_StepWaitingActions(benchmark::State& state)
{
  TWaitingActions actions;
  for (auto _ : state)
    StepRunningActions();
  if (GetRunningActions().front()->GetInt(ActiveActionPartIndex) != kPauseAt)
    state.SkipWithError("the actions do not wait at their pause");
}
BENCHMARK(BM_StepWaitingActions);

static void BM_StepWaitingActions_Baseline(benchmark::State& state)
{
  TWaitingActions actions;
  for (auto _ : state)
    for (const TBrindlemarObject& definition : actions.GetDefinitions())
    {
      TBrindlemarObjectList parts;
      definition.GetSortedLinkList(ActionPartList, parts);
      benchmark::DoNotOptimize(parts.size());
    }
}
BENCHMARK(BM_StepWaitingActions_Baseline);
