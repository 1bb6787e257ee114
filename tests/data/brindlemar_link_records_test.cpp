// Link records changed in one pass (TBrindlemar::ReplaceLinkRecords).
#include "data/brindlemar.h"
#include "support/data/test_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

TLinkRecord Record(int source, int target, int fieldId)
{
  // The source is always a node and the target always a leaf, so records differ only by numbers
  // and field.
  return {TObjectId(source, eTestNodes), TObjectId(target, eTestLeaves), fieldId};
}

} // namespace

TEST(LinkRecordBatch, ErasesOneEqualRecordPerEntryAndEndsSorted)
{
  TTestGame game;
  // Some sorted, some appended unsorted after them.
  for (int i : {1, 3, 5, 7})
    game.AddLinkRecord(TObjectId(i, eTestNodes), TObjectId(i, eTestLeaves), eNodeLink, true);
  game.AddLinkRecord(TObjectId(2, eTestNodes), TObjectId(2, eTestLeaves), eNodeLinks, true);
  game.AddLinkRecord(TObjectId(2, eTestNodes), TObjectId(2, eTestLeaves), eNodeLinks, true);
  game.AddLinkRecord(TObjectId(9, eTestNodes), TObjectId(0, eTestLeaves), eNodeLink, false);
  game.AddLinkRecord(TObjectId(4, eTestNodes), TObjectId(4, eTestLeaves), eNodeLink, false);

  // Removals 7, one copy of 2, and 1 match existing records; 6 matches none and is ignored; 1→1
  // goes while the new 1→6 is added.
  game.ReplaceLinkRecords(
      {Record(7, 7, eNodeLink), Record(2, 2, eNodeLinks), Record(6, 6, eNodeLink), Record(1, 1, eNodeLink)},
      {Record(8, 8, eNodeLink), Record(1, 6, eNodeLink), Record(0, 0, eNodeLink)});

  // Eight records remain: 3, 5, the second 2, 9→0 and 4 from before, plus the three added.
  std::vector<TLinkRecord> expected = {
      Record(3, 3, eNodeLink), Record(5, 5, eNodeLink), Record(2, 2, eNodeLinks), Record(9, 0, eNodeLink),
      Record(4, 4, eNodeLink), Record(8, 8, eNodeLink), Record(1, 6, eNodeLink),  Record(0, 0, eNodeLink)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(game.GetLinkRecords(), expected);
  // The list is sorted again: lookups by halving find every record.
  std::vector<TLinkRecord> found;
  // GetLinksTo searches by halving, so it only finds 1→6 if the list was sorted after the batch.
  game.GetLinksTo(TObjectId(6, eTestLeaves), found);
  EXPECT_EQ(found, std::vector<TLinkRecord>{Record(1, 6, eNodeLink)});
  EXPECT_TRUE(game.RemoveLinkRecord(TObjectId(0, eTestNodes), TObjectId(0, eTestLeaves), eNodeLink));

  // Empty lists change nothing: seven records remain after the single removal above.
  game.ReplaceLinkRecords({}, {});
  EXPECT_EQ(game.GetLinkRecords().size(), expected.size() - 1);
}
