// Random sequences of link operations, checked against a full recount of the
// link records: one record per plain link with a target, no record left for
// a link that is gone.
#include "data/brindlemar.h"
#include "data/table.h"
#include "platform/log.h"
#include "support/data/test_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

class TRandomLinks
{
public:
  explicit TRandomLinks(uint32_t seed)
    : fRandom(seed)
  {
    for (int i = 0; i < 12; ++i)
      fRows.push_back(fGame.AddNode(wxString::Format("node%d", i)));
    for (int i = 0; i < 6; ++i)
      fRows.push_back(
          fGame.AddChild(fRows[size_t(i)], eTestLeaves, eNodeChildren, wxString::Format("leaf%d", i)));
    fRows.push_back(fGame.GetGameObject());
  }

  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(fRandom); }
  bool Coin() { return Pick(2) == 0; }

  // Any row, now and then an empty handle.
  TBrindlemarObject AnyRow()
  {
    if (Pick(10) == 0)
      return TBrindlemarObject();
    return fRows[size_t(Pick(int(fRows.size())))];
  }

  // A row of a table, added when none is found quickly.
  TBrindlemarObject RowOf(int tableId)
  {
    for (int tries = 0; tries < 8; ++tries)
    {
      const TBrindlemarObject& row = fRows[size_t(Pick(int(fRows.size())))];
      if (row.GetTableId() == tableId && !row.IsInvalid())
        return row;
    }
    fRows.push_back(tableId == eTestNodes
                        ? fGame.AddNode("extra")
                        : fGame.AddChild(RowOf(eTestNodes), tableId, eNodeChildren, "extra"));
    return fRows.back();
  }
  TBrindlemarObject Node() { return RowOf(eTestNodes); }

  // One link operation on a random row.
  void LinkStep()
  {
    TBrindlemarObject node = Node();
    switch (Pick(11))
    {
    case 0:
      node.SetLink(eNodeLink, AnyRow(), Coin());
      break;
    case 1:
      node.SetLink(eNodeLinks, AnyRow(), Coin());
      break;
    case 2:
      node.RemoveLink(Coin() ? eNodeLink : eNodeLinks, AnyRow().GetId(), Coin());
      break;
    case 3:
      node.ClearLink(eNodeLink, Coin());
      break;
    case 4:
      node.SetLinkAny(eNodeLink, Coin());
      break;
    case 5:
    {
      TBrindlemarObjectList list;
      for (int n = Pick(4); n > 0; --n)
        list.Add(AnyRow());
      node.SetLinkList(eNodeLinks, list, Coin());
      break;
    }
    case 6:
      RowOf(eTestLeaves).SetLink(eLeafLink, AnyRow(), Coin());
      break;
    case 7:
      fGame.GetGameObject().SetLink(eGameLink, AnyRow(), Coin());
      break;
    case 8:
    {
      const std::vector<int> filter{eNodeLinks};
      Node().ValidDataGroup()->CopyValues(*node.ValidDataGroup(), false, Coin() ? &filter : nullptr);
      break;
    }
    case 9:
      node.ValidDataGroup()->ClearLinkList(eNodeLinks);
      break;
    default:
    {
      // Equal links twice in one list, then one of them removed.
      TBrindlemarObject target = AnyRow();
      node.SetLink(eNodeLinks, target, false);
      node.SetLink(eNodeLinks, target, false);
      if (Coin())
        node.RemoveLink(eNodeLinks, target.GetId(), false);
      break;
    }
    }
  }

  // One change of the rows themselves: create, copy, move, delete, replace
  // owned links, make owned cycles as damaged data may hold them, and clear
  // the run-time table.
  void RowStep(bool damaged)
  {
    TBrindlemarObject row = AnyRow();
    switch (Pick(9))
    {
    case 0:
      fRows.push_back(fGame.AddChild(row.GetTableId() == eTestNodes ? row : Node(),
                                     Coin() ? eTestNodes : eTestLeaves, eNodeChildren, "new"));
      break;
    case 1:
    {
      TBrindlemarObject copy;
      TBrindlemarObject parent = Node();
      fGame.CopyObject(copy, row, parent,
                       row.GetTableId() == eTestLeaves || Coin() ? eNodeChildren : eNodeOwnedLink);
      fRows.push_back(copy);
      break;
    }
    case 2:
      row.Move(Pick(5));
      break;
    case 3:
      row.Delete();
      break;
    case 4:
      fRows.push_back(fGame.AddChild(Node(), eTestNodes, eNodeOwnedLink, "single"));
      break;
    case 5:
      // Owned links to any row, cycles included, as damaged data holds them.
      if (TDataGroup* group = Node().ValidDataGroup(); group != nullptr && damaged)
        group->SetOwnedLink(eNodeChildren, AnyRow().GetId(), false);
      break;
    case 6:
    {
      TBrindlemarObject active;
      fGame.CreateSaveGameObject(active, eTestActives, AnyRow());
      fRows.push_back(active);
      break;
    }
    case 7:
      fGame.ClearSaveGameTables();
      break;
    default:
      Node().SetLink(eNodeOwnedLink, AnyRow(), Coin());
      break;
    }
    // Keep some rows alive: new nodes replace the ones that are gone.
    fRows.erase(
        std::remove_if(fRows.begin(), fRows.end(), [](const TBrindlemarObject& r) { return r.IsInvalid(); }),
        fRows.end());
    while (fRows.size() < 12)
      fRows.insert(fRows.begin(), fGame.AddNode("refill"));
    while (fRows.size() > 60)
    {
      fRows.back().Delete();
      fRows.pop_back();
    }
  }

  TTestGame fGame;
  std::mt19937 fRandom;
  std::vector<TBrindlemarObject> fRows;
};

} // namespace

TEST(LinkOperations, RandomLinkChangesKeepOneRecordPerPlainLink)
{
  for (uint32_t seed : {1u, 2u, 3u})
  {
    TLogCapture log;
    TRandomLinks run(seed);
    for (int step = 0; step < 4000; ++step)
    {
      run.LinkStep();
      if (step % 97 == 0)
      {
        ASSERT_EQ(CheckLinkRecords(run.fGame), "") << "seed " << seed << " step " << step;
      }
    }
    ASSERT_EQ(CheckLinkRecords(run.fGame), "") << "seed " << seed;
    EXPECT_FALSE(run.fGame.GetLinkRecords().empty());

    // Deleting the targets leaves no link and no record that names them.
    for (size_t i = 0; i < run.fRows.size(); i += 3)
      run.fRows[i].Delete();
    ASSERT_EQ(CheckLinkRecords(run.fGame), "") << "seed " << seed;
  }
}

TEST(LinkOperations, RandomRowChangesKeepOneRecordPerPlainLink)
{
  for (bool damaged : {false, true})
  {
    for (uint32_t seed : {11u, 12u, 13u})
    {
      TLogCapture log;
      TRandomLinks run(seed);
      for (int step = 0; step < 3000; ++step)
      {
        if (run.Coin())
          run.RowStep(damaged);
        else
          run.LinkStep();
        if (step % 53 == 0)
        {
          ASSERT_EQ(CheckLinkRecords(run.fGame), "") << "seed " << seed << " step " << step;
        }
      }
      ASSERT_EQ(CheckLinkRecords(run.fGame), "") << "seed " << seed;
      // Owned links of damaged data may name rows without that field.
      if (!damaged)
      {
        EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING), std::vector<std::string>{}) << "seed " << seed;
      }
      run.fGame.Clear();
      EXPECT_TRUE(run.fGame.GetLinkRecords().empty());
    }
  }
}
