/*
 * Builds the container that the data-model benchmarks use: one table of rows and a game object.
 * Both are described by type groups that live as function-local statics, so every TBenchGame
 * shares them. CreateTypeGroups refills those groups for a given version. The constructor prepares
 * one table slot, adds the row table, fills the type groups and then resets the data. After that,
 * AddRow creates named rows in the table, with no parent.
 */
#include "data_bench_game.h"

#include "data/type_group.h"

namespace
{

TTypeGroup& RowsTypeGroup()
{
  static TTypeGroup group(121, BENCH_ROWS, eAppliesToProject, -1, -1, -1, -1);
  return group;
}

TTypeGroup& GameTypeGroup()
{
  static TTypeGroup group(122, -1, -1, -1);
  return group;
}

} // namespace

TBenchGame::TBenchGame()
  : TBrindlemar(&GameTypeGroup(), CURRENT_DATA_VERSION)
{
  PrepareTables(1);
  AddTable(120, BENCH_ROWS, "eRows", "Row", "Rows", &RowsTypeGroup(), -1);
  CreateTypeGroups(CURRENT_DATA_VERSION);
  Reset();
}

TBenchGame::~TBenchGame() = default;

void TBenchGame::CreateTypeGroups(int version)
{
  TTypeGroup& rows = RowsTypeGroup();
  rows.Reset(version, CURRENT_DATA_VERSION);
  rows.AddField(TFieldDescription(80, eValueString, -1, -1));
  rows.AddField(TFieldDescription(eBenchInt, eValueInt, -1, -1));
  rows.AddField(TFieldDescription(eBenchLink, eValueLink, -1, -1));
  rows.AddField(TFieldDescription(eBenchLinks, eValueLinkList, -1, -1));
  rows.AddField(TFieldDescription(eBenchChildren, eValueLinkList, -1, -1));
  TTypeGroup& game = GameTypeGroup();
  game.Reset(version, CURRENT_DATA_VERSION);
  game.AddField(TFieldDescription(eBenchGameChildren, eValueLinkList, -1, -1));
}

TBrindlemarObject TBenchGame::AddRow(const wxString& name)
{
  TBrindlemarObject row;
  // A default TBrindlemarObject and -1 give the row no parent and no parent field.
  CreateObject(row, BENCH_ROWS, TBrindlemarObject(), -1);
  row.SetName(name);
  return row;
}
