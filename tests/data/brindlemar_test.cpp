/*
 * Tests TBrindlemar, the container that registers tables, finds rows by TObjectId, deletes and
 * copies trees of owned rows, and keeps link and parent records. Rows are built through TTestGame;
 * the tests check lookups by name, tag and id, which log warnings only when asked to; the
 * leaves-first order in which owned rows are deleted; copies of subtrees; the order of link
 * records; and Clear and Reset. TSparseGame has room for four tables but registers one, so ids of
 * unregistered slots act like missing tables. After deletes and copies, CheckLinkRecords returning
 * an empty string shows that the stored link records match the links.
 */
#include "data/brindlemar.h"

#include "data/table.h"
#include "platform/log.h"
#include "support/data/test_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

class Brindlemar : public ::testing::Test
{
protected:
  TXMLNamesScope fNames;
  TTestGame fGame;

  // The lookup passes false, which, as ObjectLookups shows, logs nothing when the row is missing.
  bool Exists(const TObjectId& id)
  {
    TBrindlemarObject found;
    return fGame.GetObject(id, found, false);
  }
};

// A container with room for four tables and only the first registered.
class TSparseGame : public TBrindlemar
{
public:
  TSparseGame()
    : TBrindlemar(&TTestGame::GameTypeGroup(), CURRENT_DATA_VERSION)
  {
    // Room is prepared for four tables before the one AddTable call, and Reset runs once that
    // table is in place.
    PrepareTables(4);
    AddTable(TEST_NODES_TAG, eTestNodes, "eNodes", "Node", "Nodes", &TTestGame::NodesTypeGroup(), -1);
    Reset();
  }
  // The override is empty, so the AddTable call in the constructor is the only table setup this
  // class does.
  void CreateTypeGroups(int) override {}
};

} // namespace

TEST_F(Brindlemar, TableNamesAndIds)
{
  TLogCapture log;
  // -1 is the game table's id and -2 means no match; with the last argument false, failed lookups
  // log nothing.
  EXPECT_EQ(fGame.GetTableIdByPluralName("Game", true), -1);
  EXPECT_EQ(fGame.GetTableIdByPluralName("Leaves", true), eTestLeaves);
  // "Leaf" is a singular name, so the lookup by plural name fails.
  EXPECT_EQ(fGame.GetTableIdByPluralName("Leaf", false), -2);
  EXPECT_EQ(fGame.GetTableIdByTag(TEST_ACTIVES_TAG, true), eTestActives);
  EXPECT_EQ(fGame.GetTablePluralName(-1, true), "Game");
  EXPECT_EQ(fGame.GetTableSingularName(-1, true), "Game");
  EXPECT_EQ(fGame.GetTableEnumName(-1, true), "eGame");
  EXPECT_EQ(fGame.GetTableEnumName(eTestLeaves, true), "eLeaves");
  EXPECT_EQ(fGame.GetTableSingularName(eTestLeaves, true), "Leaf");
  EXPECT_EQ(fGame.GetTablePluralName(3, false), "");
  EXPECT_TRUE(log.GetLines().empty());

  // The same failures with the last argument true each log one warning, in call order.
  EXPECT_EQ(fGame.GetTableIdByPluralName("Leaf", true), -2);
  EXPECT_EQ(fGame.GetTableIdByTag(999, true), -2);
  EXPECT_EQ(fGame.GetTableEnumName(3, true), "");
  EXPECT_EQ(fGame.GetTablePluralName(-7, true), "");
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
            (std::vector<std::string>{"Invalid table name (plural): Leaf", "Invalid table description: 999",
                                      "Invalid identifier: 3", "Invalid identifier: -7"}));

  log.Clear();
  // A second table with an existing id is refused with an error naming its enum name and id; the
  // first registration is kept and the table count stays 3.
  EXPECT_FALSE(
      fGame.AddTable(200, eTestLeaves, "eTwice", "Twice", "Twices", &TTestGame::NodesTypeGroup(), -1));
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_ERROR),
            std::vector<std::string>{"TBrindlemar::AddTable: table 'eTwice' (id: 1) already exists"});
  EXPECT_EQ(fGame.GetTablePluralName(eTestLeaves, false), "Leaves");
  EXPECT_EQ(fGame.GetTableIdByPluralName("Twices", false), -2);
  EXPECT_EQ(fGame.GetTablesInDocumentOrder().size(), 3u);
}

TEST_F(Brindlemar, TablesThatAreNotRegisteredAreNotFound)
{
  TSparseGame game;
  TTable* table = fGame.GetTable(eTestNodes);
  // table held a valid pointer before, and a failed lookup sets it to null; slot 2 is not
  // registered and 4 is out of range.
  EXPECT_FALSE(game.GetTable(2, table));
  EXPECT_EQ(table, nullptr);
  EXPECT_FALSE(game.GetTable(4, table));
  EXPECT_TRUE(game.GetTable(0, table));
  // Every per-table call on the unregistered slot fails quietly: count -1, an invalid created row,
  // false lookups, and an empty enum name.
  EXPECT_EQ(game.GetObjectCount(2), -1);
  TBrindlemarObject row;
  EXPECT_TRUE(game.CreateObject(row, 2, game.GetGameObject(), eGameChildren).IsInvalid());
  EXPECT_FALSE(game.GetObject(TObjectId(0, 2), row, true));
  TBrindlemarObjectList list;
  EXPECT_FALSE(game.GetObjects(2, list, false));
  game.ClearSaveGameTable(2);
  EXPECT_EQ(game.GetTableEnumName(2, false), "");
}

TEST_F(Brindlemar, ObjectLookups)
{
  TLogCapture log;
  TBrindlemarObject found = fGame.AddNode("node");
  EXPECT_TRUE(fGame.GetObject(GAME_OBJECT_ID, found, true));
  EXPECT_EQ(found.GetId(), GAME_OBJECT_ID);
  // The game object is found by GAME_OBJECT_ID and has index 1.
  EXPECT_EQ(found.GetIndex(), 1);
  // An unknown table id fails without logging even with logging asked for.
  EXPECT_FALSE(fGame.GetObject(TObjectId(5, 99), found, true));
  EXPECT_TRUE(found.IsInvalid());
  EXPECT_TRUE(log.GetLines().empty());
  EXPECT_FALSE(fGame.GetObject(TObjectId(5, eTestNodes), found, false));
  EXPECT_TRUE(log.GetLines().empty());
  // A missing row in a known table logs an error only when the last argument is true.
  EXPECT_FALSE(fGame.GetObject(TObjectId(5, eTestNodes), found, true));
  EXPECT_EQ(log.GetTexts(), std::vector<std::string>{"Error: can't find object 5 in table T101"});
}

TEST_F(Brindlemar, DeletingCascadesThroughOwnedObjects)
{
  TBrindlemarObject node = fGame.AddNode("node");
  TBrindlemarObject leaf = fGame.AddChild(node, eTestLeaves, eNodeChildren, "leaf");
  TBrindlemarObject middle = fGame.AddChild(node, eTestNodes, eNodeChildren, "middle");
  TBrindlemarObject deep = fGame.AddChild(middle, eTestLeaves, eNodeChildren, "deep");
  TBrindlemarObject single = fGame.AddChild(node, eTestNodes, eNodeOwnedLink, "single");
  TBrindlemarObject other = fGame.AddNode("other");
  TBrindlemarObject kept = fGame.AddNode("kept");
  // other's list holds deep twice and kept once; deep links to kept and the game object links to
  // single.
  other.SetLink(eNodeLink, middle, false);
  other.SetLink(eNodeLinks, deep, false);
  other.SetLink(eNodeLinks, kept, false);
  other.SetLink(eNodeLinks, deep, false);
  kept.SetLink(eNodeLinks, node, false);
  deep.SetLink(eLeafLink, kept, false);
  fGame.GetGameObject().SetLink(eGameLink, single, false);
  TRecordingListener listener;
  other.AddEventHandler(&listener, CHANGE_KIND_FIELD);

  // Deleting node removes the rows it owns, down to deep; nodes left are other and kept (2), and
  // no leaves are left.
  EXPECT_TRUE(fGame.DeleteObject(node));
  for (const TBrindlemarObject* gone : {&node, &leaf, &middle, &deep, &single})
    EXPECT_TRUE(gone->IsInvalid()) << gone->GetName();
  EXPECT_EQ(fGame.GetObjectCount(eTestNodes), 2);
  EXPECT_EQ(fGame.GetObjectCount(eTestLeaves), 0);
  EXPECT_TRUE(other.GetLink(eNodeLink).IsInvalid());
  // Both list entries for deep are removed, leaving only kept, and kept's link to node goes too,
  // all without notifying other's listener.
  EXPECT_EQ(other.GetListSize(eNodeLinks), 1);
  EXPECT_EQ(kept.GetListSize(eNodeLinks), 0);
  EXPECT_TRUE(fGame.GetGameObject().GetLink(eGameLink).IsInvalid());
  EXPECT_EQ(fGame.GetGameObject().GetListSize(eGameChildren), 2);
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_EQ(CheckLinkRecords(fGame), "");
  // The one record left is other's link to kept; deep's link to kept went with deep.
  EXPECT_EQ(fGame.GetLinkRecords().size(), 1u);

  // Deleting a row without parent and a row owned through a link field.
  TBrindlemarObject loose;
  // A row made with an empty parent and field -1 has no owner, and it can still be deleted.
  fGame.GetTable(eTestLeaves)->CreateObject(loose, TBrindlemarObject(), -1, true);
  EXPECT_TRUE(fGame.DeleteObject(loose));
  TBrindlemarObject owned = fGame.AddChild(kept, eTestNodes, eNodeOwnedLink, "owned");
  owned.Delete();
  EXPECT_TRUE(owned.IsInvalid());
  // Deleting a row owned through a link field clears that field in its owner.
  EXPECT_FALSE(ValueAsLink(kept.ValidDataGroup()->GetValue(eNodeOwnedLink, eValueLink)).HasTarget());
}

TEST_F(Brindlemar, DeletionRemovesOwnedRowsLeavesFirstInFieldAndListOrder)
{
  // root owns, in its children list: a (owning a1), a row that does not
  // exist, b (owning b1, and b2 which owns b2o through its link field), e
  // (whose parent, as damaged data says, is the game object) and c; then d
  // (owning d1) through its owned link field. b1 owns root back.
  TBrindlemarObject root = fGame.AddNode("root");
  TBrindlemarObject a = fGame.AddChild(root, eTestLeaves, eNodeChildren, "a");
  fGame.AddChild(a, eTestLeaves, eLeafChildren, "a1");
  root.ValidDataGroup()->SetOwnedLink(eNodeChildren, TObjectId(77, eTestNodes), false);
  TBrindlemarObject b = fGame.AddChild(root, eTestNodes, eNodeChildren, "b");
  TBrindlemarObject b1 = fGame.AddChild(b, eTestLeaves, eNodeChildren, "b1");
  TBrindlemarObject b2 = fGame.AddChild(b, eTestNodes, eNodeChildren, "b2");
  fGame.AddChild(b2, eTestNodes, eNodeOwnedLink, "b2o");
  TBrindlemarObject e = fGame.AddNode("e");
  root.ValidDataGroup()->SetOwnedLink(eNodeChildren, e.GetId(), false);
  fGame.AddChild(root, eTestLeaves, eNodeChildren, "c");
  TBrindlemarObject d = fGame.AddChild(root, eTestNodes, eNodeOwnedLink, "d");
  fGame.AddChild(d, eTestLeaves, eNodeChildren, "d1");
  b1.ValidDataGroup()->SetOwnedLink(eLeafChildren, root.GetId(), false);
  TBrindlemarObject kept = fGame.AddNode("kept");
  kept.SetLink(eNodeLinks, b2, false);

  // Names are collected first because the removal observer only gets ids.
  std::map<std::pair<int, int>, std::string> names;
  for (int table : {eTestNodes, eTestLeaves})
  {
    TBrindlemarObjectList rows;
    fGame.GetObjects(table, rows, false);
    for (const TBrindlemarObject& row : rows)
      names[{row.GetTableId(), row.GetObjectId()}] = row.GetName().ToStdString();
  }
  std::vector<std::string> order;
  fGame.SetRemovalObserver([&](const TObjectId& id) { order.push_back(names[{id.tableId, id.objectId}]); });

  EXPECT_TRUE(fGame.DeleteObject(root));
  // Each owner goes after what it owns, in field and list order, and the children list comes
  // before the owned link field; row 77 is skipped, e is deleted despite its recorded parent, and
  // b1's owned link back to root does not delete root twice.
  EXPECT_EQ(order,
            (std::vector<std::string>{"a1", "a", "b1", "b2o", "b2", "b", "e", "c", "d1", "d", "root"}));
  // Only kept is left in the node table, and the game's children list holds just kept.
  EXPECT_EQ(fGame.GetObjectCount(eTestNodes), 1);
  EXPECT_EQ(fGame.GetObjectCount(eTestLeaves), 0);
  EXPECT_EQ(kept.GetListSize(eNodeLinks), 0);
  EXPECT_EQ(fGame.GetGameObject().GetListSize(eGameChildren), 1);
  EXPECT_EQ(CheckLinkRecords(fGame), "");
}

TEST_F(Brindlemar, DeletionsThatAreRefused)
{
  TBrindlemarObject node = fGame.AddNode("node");
  // The game object cannot be deleted, either through the container or through its own handle.
  EXPECT_FALSE(fGame.DeleteObject(fGame.GetGameObject()));
  fGame.GetGameObject().Delete();
  EXPECT_FALSE(fGame.GetGameObject().IsInvalid());
  EXPECT_FALSE(fGame.DeleteObject(TBrindlemarObject()));
  EXPECT_FALSE(fGame.DeleteObject(TBrindlemarObject(true)));
  // While the container is clearing, DeleteObject refuses and the row survives.
  fGame.SetClearing(true);
  EXPECT_FALSE(fGame.DeleteObject(node));
  fGame.SetClearing(false);
  EXPECT_FALSE(node.IsInvalid());

  // Owned links only: a plain link's target is not deleted through it.
  TBrindlemarObject target = fGame.AddNode("target");
  // The third TLink argument must be true and the target must exist; only then is the target
  // deleted.
  EXPECT_FALSE(fGame.DeleteOwnedTarget(TLink(target.GetId(), eNodeLink, false)));
  EXPECT_FALSE(fGame.DeleteOwnedTarget(TLink(TObjectId(77, eTestNodes), eNodeLink, true)));
  EXPECT_TRUE(fGame.DeleteOwnedTarget(TLink(target.GetId(), eNodeLink, true)));
  EXPECT_TRUE(target.IsInvalid());
}

TEST_F(Brindlemar, OwnedCyclesFromFilesEndDeletionAndCopying)
{
  // a owns b, b owns a back, and c owns itself: as damaged data may say.
  TBrindlemarObject a = fGame.AddNode("a");
  TBrindlemarObject b = fGame.AddChild(a, eTestNodes, eNodeChildren, "b");
  TBrindlemarObject c = fGame.AddNode("c");
  b.ValidDataGroup()->SetOwnedLink(eNodeChildren, a.GetId(), false);
  c.ValidDataGroup()->SetOwnedLink(eNodeChildren, c.GetId(), false);
  c.ValidDataGroup()->SetOwnedLink(eNodeOwnedLink, c.GetId(), false);
  c.SetLink(eNodeLinks, a, false);

  TBrindlemarObject copy;
  // Copying a copies b once and ends despite b owning a back; the copy owns a single row named b.
  fGame.CopyObject(copy, a, fGame.GetGameObject(), eGameChildren);
  EXPECT_FALSE(copy.IsInvalid());
  TBrindlemarObjectList owned;
  copy.GetOwnedObjects(owned);
  ASSERT_EQ(owned.size(), 1u);
  EXPECT_EQ(owned[0].GetName(), "b");
  // c owns itself twice, yet copying it ends with a valid copy.
  fGame.CopyObject(copy, c, a, eNodeChildren);
  EXPECT_FALSE(copy.IsInvalid());

  c.Delete();
  EXPECT_TRUE(c.IsInvalid());
  // Deleting a ends despite the cycle, and b goes with it.
  a.Delete();
  EXPECT_TRUE(a.IsInvalid());
  EXPECT_TRUE(b.IsInvalid());
  EXPECT_EQ(CheckLinkRecords(fGame), "");
}

TEST_F(Brindlemar, CopyingATree)
{
  TBrindlemarObject parent = fGame.AddNode("parent");
  TBrindlemarObject target = fGame.AddNode("target");
  TBrindlemarObject source = fGame.AddChild(parent, eTestNodes, eNodeChildren, "source");
  TBrindlemarObject first = fGame.AddChild(source, eTestLeaves, eNodeChildren, "first");
  TBrindlemarObject second = fGame.AddChild(source, eTestNodes, eNodeChildren, "second");
  TBrindlemarObject single = fGame.AddChild(source, eTestNodes, eNodeOwnedLink, "single");
  TBrindlemarObject deep = fGame.AddChild(second, eTestLeaves, eNodeChildren, "deep");
  first.SetIndex(4);
  second.SetIndex(8);
  source.SetInt(eNodeInt, 42, eSetAlways);
  source.SetLink(eNodeLink, target, false);
  deep.SetLink(eLeafLink, target, false);
  fGame.AddChild(parent, eTestNodes, eNodeChildren, "sibling").SetIndex(6);

  TBrindlemarObject copy;
  fGame.CopyObject(copy, source, parent, eNodeChildren);
  EXPECT_NE(copy, source);
  EXPECT_EQ(copy.GetName(), "source");
  // The sibling has index 6, the largest in the parent's children list, so the copy gets 7.
  EXPECT_EQ(copy.GetIndex(), 7); // after the largest index in the parent's list
  EXPECT_EQ(copy.GetInt(eNodeInt), 42);
  // Plain links in the copy still point at the original target, while owned rows are copied as new
  // rows.
  EXPECT_EQ(copy.GetLink(eNodeLink), target);
  EXPECT_EQ(copy.GetParent(), parent);

  TBrindlemarObjectList children;
  copy.GetLinkList(eNodeChildren, 1, children);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0].GetName(), "first");
  // Copied children keep their indices 4 and 8; with 1 they come back in that order.
  EXPECT_EQ(children[0].GetIndex(), 4);
  EXPECT_EQ(children[1].GetIndex(), 8);
  EXPECT_NE(children[0], first);
  TBrindlemarObject copiedSingle = copy.GetLink(eNodeOwnedLink);
  EXPECT_EQ(copiedSingle.GetName(), "single");
  EXPECT_NE(copiedSingle, single);
  TBrindlemarObjectList below;
  children[1].GetLinkList(eNodeChildren, 0, below);
  ASSERT_EQ(below.size(), 1u);
  EXPECT_EQ(below[0].GetName(), "deep");
  EXPECT_EQ(below[0].GetLink(eLeafLink), target);
  EXPECT_EQ(CheckLinkRecords(fGame), "");

  // A copy keeps no tie to the source: deleting the source leaves it whole.
  source.Delete();
  EXPECT_FALSE(copiedSingle.IsInvalid());
  EXPECT_FALSE(below[0].IsInvalid());
  // The defaults are not applied to copies, and a copy into its own tree ends.
  TBrindlemarObject inner;
  // Copying copy into its own child children[1] ends, and the new row's parent is that child.
  fGame.CopyObject(inner, copy, children[1], eNodeChildren);
  EXPECT_EQ(inner.GetParent(), children[1]);
  EXPECT_EQ(CheckLinkRecords(fGame), "");
  TBrindlemarObject none;
  // Copying from an empty handle yields an invalid result.
  EXPECT_TRUE(fGame.CopyObject(none, TBrindlemarObject(), parent, eNodeChildren).IsInvalid());
}

TEST_F(Brindlemar, LinkRecordOrder)
{
  const TObjectId s1(1, 0), s2(2, 0), s3(0, 1), t1(5, 0), t2(3, 1), t3(4, 1);
  // The expected order sorts by target, then source, then field, with each id compared by table
  // first: t1 (table 0) before t2 and t3 (table 1, objects 3 and 4); duplicate records are kept.
  const std::vector<TLinkRecord> sorted{{s1, t1, 7}, {s3, t1, 7}, {s1, t2, 7}, {s2, t2, 6},
                                        {s2, t2, 7}, {s2, t2, 7}, {s1, t3, 9}};
  for (size_t i : {4, 0, 6, 2, 5, 1, 3})
    fGame.AddLinkRecord(sorted[i].source, sorted[i].target, sorted[i].fieldId, true);
  EXPECT_EQ(fGame.GetLinkRecords(), sorted);

  std::vector<TLinkRecord> to;
  fGame.GetLinksTo(t2, to);
  EXPECT_EQ(to, (std::vector<TLinkRecord>(sorted.begin() + 2, sorted.begin() + 6)));
  // Each call removes one matching record, so the duplicate takes two calls and a third finds
  // none.
  EXPECT_TRUE(fGame.RemoveLinkRecord(s2, t2, 7));
  EXPECT_TRUE(fGame.RemoveLinkRecord(s2, t2, 7));
  EXPECT_FALSE(fGame.RemoveLinkRecord(s2, t2, 7));

  // Loading appends unsorted; the records are still found, and sorted once.
  fGame.AddLinkRecord(s3, t1, 2, false);
  fGame.AddLinkRecord(s1, t1, 9, false);
  to.clear();
  fGame.GetLinksTo(t1, to);
  EXPECT_EQ(to.size(), 4u);
  EXPECT_TRUE(fGame.RemoveLinkRecord(s1, t1, 9));
  fGame.SortLinks();
  EXPECT_TRUE(std::is_sorted(fGame.GetLinkRecords().begin(), fGame.GetLinkRecords().end()));
  // 7 records, less 2, plus 2 appended, less 1 leaves 6; (s3, t1, 2) sorts second because field 2
  // comes before 7.
  EXPECT_EQ(fGame.GetLinkRecords().size(), 6u);
  EXPECT_EQ(fGame.GetLinkRecords()[1], (TLinkRecord{s3, t1, 2}));
}

TEST_F(Brindlemar, SetupParents)
{
  TBrindlemarObject node = fGame.AddNode("node");
  TBrindlemarObject& read = fGame.GetTable(eTestLeaves)->AppendObject();
  read.GetDataGroup()->SetHeader(4, 0, -1, "read");
  // The first id is the parent and the second the child; records naming row 9 or table 17 point at
  // rows that do not exist.
  fGame.AddParentRecord(node.GetId(), TObjectId(4, eTestLeaves), eNodeChildren);
  fGame.AddParentRecord(node.GetId(), TObjectId(9, eTestLeaves), eNodeChildren);
  fGame.AddParentRecord(node.GetId(), TObjectId(0, 17), eNodeChildren);
  fGame.AddParentRecord(TObjectId(3, eTestNodes), GAME_OBJECT_ID, 99);
  // Missing rows are skipped; the record naming the game object as child sets its parent id and
  // field 99 as stored, with no check on that parent.
  fGame.SetupParents();
  EXPECT_EQ(read.GetParent(), node);
  EXPECT_EQ(read.GetParentField(), eNodeChildren);
  EXPECT_EQ(fGame.GetGameObject().GetParentId(), TObjectId(3, eTestNodes));
  EXPECT_EQ(fGame.GetGameObject().GetParentField(), 99);
}

TEST_F(Brindlemar, ClearAndReset)
{
  TBrindlemarObject game = fGame.GetGameObject();
  TBrindlemarObject node = fGame.AddNode("node");
  game.SetPoint(eGamePoint, {3, 4}, eSetAlways);
  game.SetName("My game");
  node.SetLink(eNodeLink, node, false);
  TRecordingListener listener;
  game.AddEventHandler(&listener, CHANGE_KIND_FIELD);

  // Clear removes rows, link records and listeners, resets the game object's name and point, and
  // keeps the game object and the three tables.
  fGame.Clear();
  EXPECT_FALSE(fGame.IsClearing());
  EXPECT_TRUE(node.IsInvalid());
  EXPECT_EQ(fGame.GetObjectCount(eTestNodes), 0);
  EXPECT_TRUE(fGame.GetLinkRecords().empty());
  EXPECT_FALSE(game.IsInvalid());
  EXPECT_EQ(game.GetName(), "Unnamed");
  EXPECT_EQ(game.GetPoint(eGamePoint), (TPoint{-1, -1}));
  EXPECT_EQ(game.ValidDataGroup()->GetListenerCount(), 0u);
  EXPECT_EQ(fGame.GetTablesInDocumentOrder().size(), 3u);
  // Object ids start again at 0 after Clear.
  EXPECT_EQ(fGame.AddNode("again").GetObjectId(), 0);

  // Reset succeeds and keeps the same game object, so handles to it stay valid.
  EXPECT_TRUE(fGame.Reset());
  EXPECT_EQ(fGame.GetGameObject(), game);
  EXPECT_FALSE(game.IsInvalid());
}

TEST_F(Brindlemar, DamagedParentsStillDeleteOnlyTheRow)
{
  // Rows whose parent, as damaged data says, does not hold them.
  TBrindlemarObject parent = fGame.AddNode("parent");
  TBrindlemarObject single = fGame.AddChild(parent, eTestNodes, eNodeOwnedLink, "single");
  TBrindlemarObject row = fGame.AddNode("row");
  TBrindlemarObject other = fGame.AddNode("other");
  // row names parent's owned link field and other names its children list, though parent holds
  // neither.
  row.SetParentId(parent.GetId(), eNodeOwnedLink);
  other.SetParentId(parent.GetId(), eNodeChildren);
  row.Delete();
  other.Delete();
  EXPECT_TRUE(row.IsInvalid());
  EXPECT_TRUE(other.IsInvalid());
  EXPECT_FALSE(single.IsInvalid());
  // Deleting those rows leaves parent's owned link to single in place.
  EXPECT_EQ(parent.GetLink(eNodeOwnedLink), single);
  EXPECT_EQ(CheckLinkRecords(fGame), "");
}
