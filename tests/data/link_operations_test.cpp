// Random sequences of link operations, checked against a full recount of the
// link records: one record per plain link with a target, no record left for
// a link that is gone.
#include "data/brindlemar.h"
#include "data/table.h"
#include "support/data/test_game.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class TRandomLinks
{
public:
  explicit TRandomLinks(uint32_t seed)
    : fRandom(seed)
  {
    for (int i = 0; i < 12; ++i)
      fRows.push_back(fGame.AddNode(wxString::Format("node%d", i)));
    for (int i = 0; i < 6; ++i)
      fRows.push_back(fGame.AddChild(fRows[size_t(i)], eTestLeaves, eNodeChildren, wxString::Format("leaf%d", i)));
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

  TBrindlemarObject Node() { return fRows[size_t(Pick(12))]; }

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
    {
      TBrindlemarObject leaf = fRows[size_t(12 + Pick(6))];
      leaf.SetLink(eLeafLink, AnyRow(), Coin());
      break;
    }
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

  TTestGame fGame;
  std::mt19937 fRandom;
  std::vector<TBrindlemarObject> fRows;
};

} // namespace

TEST(LinkOperations, RandomLinkChangesKeepOneRecordPerPlainLink)
{
  for (uint32_t seed : {1u, 2u, 3u})
  {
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
