// A small game data container for the data-model benchmarks: one table of
// rows with an int field, a plain link, a list of plain links and a list of
// owned children.
#pragma once

#include "data/brindlemar.h"

enum TBenchField
{
  eBenchInt = 81,
  eBenchLink = 82,
  eBenchLinks = 83,
  eBenchChildren = 84,
  eBenchGameChildren = 90,
};

constexpr int BENCH_ROWS = 0;

class TBenchGame : public TBrindlemar
{
public:
  TBenchGame();
  ~TBenchGame() override;
  void CreateTypeGroups(int version) override;

  // A new row without parent (a row under a parent gets its index from a
  // walk over the parent's list).
  TBrindlemarObject AddRow(const wxString& name);
};
