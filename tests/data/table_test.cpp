/*
 * Tests tables through a small test game with node, leaf and active tables. It covers object ids
 * and link-list indices, defaults on creation, the lazily built name index, sibling moves,
 * warnings, savegame-only tables and legacy blocks. The fixture's Read helper copies how a reader
 * appends a row: it sets the header and then reserves the id. Indices reads a parent's link list
 * back as the rows' indices. gtest makes a new fixture for each test, so every test starts with a
 * new game.
 */
#include "data/table.h"

#include "data/brindlemar.h"
#include "platform/log.h"
#include "support/data/test_game.h"

#include <gtest/gtest.h>

namespace
{

class Table : public ::testing::Test
{
protected:
  TXMLNamesScope fNames;
  TTestGame fGame;
  // These are declared after fGame and members are initialised in declaration order, so the game
  // exists when the references are bound.
  TTable& fNodes = *fGame.GetTable(eTestNodes);
  TTable& fLeaves = *fGame.GetTable(eTestLeaves);
  TTable& fActives = *fGame.GetTable(eTestActives);

  // A row as the reader appends it.
  TBrindlemarObject& Read(TTable& table, int objectId, const wxString& name)
  {
    TBrindlemarObject& row = table.AppendObject();
    row.GetDataGroup()->SetHeader(objectId, objectId, -1, name);
    // Reserving the id moves the table's next id past it, so created rows never reuse an id that
    // was read.
    table.ReserveObjectId(objectId);
    return row;
  }

  std::vector<int> Indices(const TBrindlemarObject& parent, int fieldId)
  {
    TBrindlemarObjectList list;
    // The sibling tests expect the rows in ascending index order.
    parent.GetLinkList(fieldId, 0, list);
    std::vector<int> indices;
    for (const TBrindlemarObject& row : list)
      indices.push_back(row.GetIndex());
    return indices;
  }
};

} // namespace

TEST_F(Table, ObjectIdsAndIndices)
{
  TBrindlemarObject first = fGame.AddNode("first");
  EXPECT_EQ(first.GetObjectId(), 0);
  EXPECT_EQ(first.GetIndex(), 0);

  // Reading ids 3 and 9 leaves the next id at 10, so the next created leaf gets 10 whatever gaps
  // lie below.
  fLeaves.Clear();
  Read(fLeaves, 3, "three");
  Read(fLeaves, 9, "nine");
  EXPECT_EQ(fLeaves.GetNextObjectId(), 10);
  TBrindlemarObject child = fGame.AddChild(first, eTestLeaves, eNodeChildren, "child");
  EXPECT_EQ(child.GetObjectId(), 10);
  EXPECT_EQ(child.GetIndex(), 0);
  // A new child's index is one past the highest sibling index: after this is set to 6, the next
  // child gets 7.
  child.SetIndex(6);
  EXPECT_EQ(fGame.AddChild(first, eTestLeaves, eNodeChildren, "next").GetIndex(), 7);
  // Without a link-list parent the index is the object id.
  TBrindlemarObject loose;
  // Ids 10 and 11 are taken, so this row gets 12. With no link-list parent its index equals that
  // id.
  fLeaves.CreateObject(loose, TBrindlemarObject(), -1, false);
  EXPECT_EQ(loose.GetObjectId(), 12);
  EXPECT_EQ(loose.GetIndex(), 12);

  // Lookups by id ignore the table id; a cleared table starts again at 0.
  EXPECT_EQ(fLeaves.FindById(TObjectId(9, 99))->GetName(), "nine");
  // Id 4 lies in the gap between 3 and 9 and was never used, so its position is -1.
  EXPECT_EQ(fLeaves.FindPositionById(TObjectId(4, eTestLeaves)), -1);
  fLeaves.Clear();
  // Clear resets GetCounter52 to -1 and invalidates handles to the table's rows. Ids then start
  // again at 0.
  EXPECT_EQ(fLeaves.GetCounter52(), -1);
  EXPECT_TRUE(child.IsInvalid());
  EXPECT_EQ(fGame.AddChild(first, eTestLeaves, eNodeChildren, "again").GetObjectId(), 0);
}

TEST_F(Table, DefaultsOnlyWhenAsked)
{
  TBrindlemarObject withDefaults, without;
  // Only the true flag fills in the schema defaults. Without it the int stays -1 and the name is
  // "Unnamed", but the parent is set either way.
  fNodes.CreateObject(withDefaults, fGame.GetGameObject(), eGameChildren, true);
  fNodes.CreateObject(without, fGame.GetGameObject(), eGameChildren, false);
  EXPECT_EQ(withDefaults.GetInt(eNodeInt), TEST_NODE_DEFAULT_INT);
  EXPECT_EQ(without.GetInt(eNodeInt), -1);
  EXPECT_EQ(without.GetName(), "Unnamed");
  EXPECT_EQ(without.GetParent(), fGame.GetGameObject());
}

TEST_F(Table, NameLookups)
{
  TBrindlemarObject door = fGame.AddNode("Door");
  fGame.AddNode("Window");
  TBrindlemarObject renamedEarly = fGame.AddNode("early");
  TBrindlemarObject found;

  // Renaming before any lookup builds nothing; the next lookup finds it.
  renamedEarly.SetName("Attic");
  // The index is built on the first FindByName, not on a rename. The index built then already
  // holds the current name.
  EXPECT_FALSE(fNodes.IsNameIndexBuilt());
  EXPECT_TRUE(fNodes.FindByName("Attic", found));
  EXPECT_TRUE(fNodes.IsNameIndexBuilt());
  EXPECT_EQ(found, renamedEarly);
  // A failed lookup is expected to leave found unchanged.
  EXPECT_FALSE(fNodes.FindByName("door", found)); // case-sensitive
  EXPECT_EQ(found, renamedEarly);
  EXPECT_TRUE(fNodes.FindByName("Door", found));
  EXPECT_EQ(found, door);

  // Renamed after the index exists, and rows created (or read) after it.
  door.SetName("Gate");
  EXPECT_FALSE(fNodes.FindByName("Door", found));
  EXPECT_TRUE(fNodes.FindByName("Gate", found));
  // Rows created or read once the index exists must become findable too. The loop below checks
  // each of these names, including Bridge, which came through Read and not AddNode.
  TBrindlemarObject later = fGame.AddNode("Cellar");
  TBrindlemarObject duplicate = fGame.AddNode("Gate");
  TBrindlemarObject& read = Read(fNodes, 50, "Bridge");
  later.SetName("Basement"); // still pending: placed by the merge
  for (const char* name : {"Basement", "Bridge", "Gate", "Window", "Attic"})
    EXPECT_TRUE(fNodes.FindByName(name, found)) << name;
  EXPECT_TRUE(fNodes.FindByName("Bridge", found));
  EXPECT_EQ(found, TBrindlemarObject(&read));
  EXPECT_TRUE(fNodes.FindByName("Gate", found));
  // Two rows now share the name Gate, and the lookup may return either one.
  EXPECT_TRUE(found == door || found == duplicate);

  int position = -1;
  // FindNamePosition matches the name and the object id together. Both Gate rows are found, but
  // the renamed Basement row is not under Gate.
  EXPECT_TRUE(fNodes.FindNamePosition("Gate", duplicate.GetObjectId(), position));
  EXPECT_TRUE(fNodes.FindNamePosition("Gate", door.GetObjectId(), position));
  EXPECT_FALSE(fNodes.FindNamePosition("Gate", later.GetObjectId(), position));
  EXPECT_TRUE(fGame.FindObjectByName("Window", eTestNodes, found));
  EXPECT_FALSE(fGame.FindObjectByName("Window", eTestLeaves, found));
  EXPECT_TRUE(found.IsInvalid());
  // Table id 17 is expected to fail as well.
  EXPECT_FALSE(fGame.FindObjectByName("Window", 17, found));

  // Removed rows leave the index.
  duplicate.Delete();
  door.Delete();
  EXPECT_FALSE(fNodes.FindByName("Gate", found));
}

TEST_F(Table, NameChangedBehindTheIndexLeavesNoDanglingEntry)
{
  TBrindlemarObject source = fGame.AddNode("Zebra");
  TBrindlemarObject copy = fGame.AddNode("Alpha");
  TBrindlemarObject other = fGame.AddNode("Middle");
  TBrindlemarObject found;
  ASSERT_TRUE(fNodes.FindByName("Alpha", found));

  // A copy of values renames the row; the index follows.
  copy.ValidDataGroup()->CopyValues(*source.ValidDataGroup(), false, nullptr);
  EXPECT_FALSE(fNodes.FindByName("Alpha", found));
  EXPECT_TRUE(fNodes.FindByName("Zebra", found));
  EXPECT_TRUE(fNodes.FindByName("Middle", found));

  // A name set on the data group alone: removing the row still finds its entry.
  other.ValidDataGroup()->SetName("Aardvark");
  // Deleting a row whose name changed without the index being told must still remove its entry.
  // The loop below checks that neither Middle nor Aardvark remains.
  other.Delete();
  copy.Delete();
  source.Delete();
  for (const char* name : {"Zebra", "Middle", "Aardvark", "Alpha"})
    EXPECT_FALSE(fNodes.FindByName(name, found)) << name;
  // A row added after all the deletions is found, so the index still works.
  fGame.AddNode("Later");
  EXPECT_TRUE(fNodes.FindByName("Later", found));
}

TEST_F(Table, SiblingMoves)
{
  TBrindlemarObject parent = fGame.AddNode("parent");
  TBrindlemarObject a = fGame.AddChild(parent, eTestLeaves, eNodeChildren, "a");
  TBrindlemarObject b = fGame.AddChild(parent, eTestLeaves, eNodeChildren, "b");
  TBrindlemarObject c = fGame.AddChild(parent, eTestLeaves, eNodeChildren, "c");
  // The gaps in 1, 5 and 7 show that moves exchange the existing index values and do not renumber
  // the rows.
  a.SetIndex(1);
  b.SetIndex(5);
  c.SetIndex(7);

  EXPECT_FALSE(a.Move(eMoveUp));
  EXPECT_FALSE(c.Move(eMoveDown));
  EXPECT_FALSE(a.Move(eMoveToFirst));
  EXPECT_FALSE(c.Move(eMoveToLast));
  // Move with 4 is expected to return false and change nothing, like the moves past either end
  // above.
  EXPECT_FALSE(b.Move(4));
  EXPECT_EQ(Indices(parent, eNodeChildren), (std::vector<int>{1, 5, 7}));

  // c takes the lowest index, 1, and a and b shift onto the next values, 5 and 7.
  EXPECT_TRUE(c.Move(eMoveToFirst));
  EXPECT_EQ((std::vector<int>{a.GetIndex(), b.GetIndex(), c.GetIndex()}), (std::vector<int>{5, 7, 1}));
  EXPECT_TRUE(c.Move(eMoveToLast));
  EXPECT_EQ((std::vector<int>{a.GetIndex(), b.GetIndex(), c.GetIndex()}), (std::vector<int>{1, 5, 7}));
  // Moving down exchanges indices with the next sibling, so a and b swap 1 and 5.
  EXPECT_TRUE(a.Move(eMoveDown));
  EXPECT_EQ((std::vector<int>{a.GetIndex(), b.GetIndex(), c.GetIndex()}), (std::vector<int>{5, 1, 7}));
  EXPECT_TRUE(a.Move(eMoveUp));
  EXPECT_EQ((std::vector<int>{a.GetIndex(), b.GetIndex(), c.GetIndex()}), (std::vector<int>{1, 5, 7}));

  // Only rows with a parent move.
  TBrindlemarObject loose;
  fLeaves.CreateObject(loose, TBrindlemarObject(), -1, false);
  EXPECT_FALSE(loose.Move(eMoveUp));
  // The game object has no parent either, so it cannot move.
  EXPECT_FALSE(fGame.GetGameObject().Move(eMoveUp));
}

TEST_F(Table, Warnings)
{
  TLogCapture log;
  TBrindlemarObject found;
  // The last argument silences the report. With false, one warning names the id and the table;
  // with true, nothing is logged.
  EXPECT_FALSE(fNodes.FindOrReport(TObjectId(5, eTestNodes), found, false));
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
            std::vector<std::string>{"Error: can't find object 5 in table T101"});
  log.Clear();
  EXPECT_FALSE(fNodes.FindOrReport(TObjectId(5, eTestNodes), found, true));
  EXPECT_TRUE(log.GetLines().empty());

  TBrindlemarObject owner = fGame.AddNode("owner");
  TBrindlemarObject created;
  // The nodes table does not store savegame objects, yet a row is still created; only a warning is
  // logged.
  fNodes.CreateSaveGameObject(created, owner);
  EXPECT_FALSE(created.IsInvalid());
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
            std::vector<std::string>{
                "TTable::CreateSaveGameObject: table T101 (id: 101) does not store savegame objects"});
  log.Clear();
  EXPECT_FALSE(fNodes.GetActiveObject(owner.GetId(), found));
  EXPECT_EQ(log.GetTexts(LOG_LEVEL_WARNING),
            std::vector<std::string>{
                "TTable::GetActiveObject: table T101 (id: 101) does not store active objects"});
}

TEST_F(Table, ActiveObjects)
{
  TBrindlemarObject first = fGame.AddNode("first");
  TBrindlemarObject second = fGame.AddNode("second");
  TBrindlemarObject active, other, found;
  // GetActiveObject matches on the owner link. Owner second finds the row; owner first and the
  // table id 40 give an invalid object.
  fGame.CreateSaveGameObject(active, eTestActives, second);
  fGame.CreateSaveGameObject(other, eTestActives, TBrindlemarObject());
  EXPECT_EQ(active.GetLink(eActiveOwner), second);
  EXPECT_TRUE(other.GetLink(eActiveOwner).IsInvalid());
  EXPECT_EQ(fGame.GetActiveObject(found, eTestActives, second), active);
  EXPECT_TRUE(fGame.GetActiveObject(found, eTestActives, first).IsInvalid());
  EXPECT_TRUE(fGame.GetActiveObject(found, 40, first).IsInvalid());
  EXPECT_TRUE(fActives.IsSaveGameOnly());

  // Only savegame-only tables are emptied. Their handles become invalid, and CheckLinkRecords
  // returning an empty string means no link record is left behind.
  fGame.ClearSaveGameTable(eTestNodes); // not savegame-only: kept
  EXPECT_EQ(fGame.GetObjectCount(eTestNodes), 2);
  fGame.ClearSaveGameTables();
  EXPECT_EQ(fGame.GetObjectCount(eTestActives), 0);
  EXPECT_TRUE(active.IsInvalid());
  EXPECT_EQ(CheckLinkRecords(fGame), "");
}

TEST_F(Table, AllObjectsAndLegacyBlocks)
{
  TBrindlemarObject a = fGame.AddNode("a");
  TBrindlemarObject b = fGame.AddNode("b");
  a.SetIndex(3);
  b.SetIndex(1);
  TBrindlemarObjectList list;
  // With false the rows come in table order. With true they are sorted by index, so b at 1 comes
  // before a at 3.
  EXPECT_TRUE(fGame.GetObjects(eTestNodes, list, false));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], a);
  EXPECT_TRUE(fGame.GetObjects(eTestNodes, list, true));
  EXPECT_EQ(list[0], b);
  // An invalid table id fails and leaves the list as it was.
  EXPECT_FALSE(fGame.GetObjects(-1, list, true));
  EXPECT_EQ(list.size(), 2u);

  // Only tables of both kinds of data, and the game object, get legacy blocks.
  TBrindlemarObject leaf = fGame.AddChild(a, eTestLeaves, eNodeChildren, "leaf");
  // Version 90 type groups, plus one extra int field in each group, give CreateLegacyBlocks fields
  // to hold before the blocks are made.
  fGame.CreateTypeGroups(90);
  TTestGame::NodesTypeGroup().AddField(TFieldDescription(34, eValueInt, -1, 100));
  TTestGame::LeavesTypeGroup().AddField(TFieldDescription(44, eValueInt, -1, 100));
  TTestGame::GameTypeGroup().AddField(TFieldDescription(64, eValueInt, -1, 100));
  fGame.CreateLegacyBlocks();
  EXPECT_FALSE(a.ValidDataGroup()->HasLegacyBlock());
  EXPECT_TRUE(leaf.ValidDataGroup()->HasLegacyBlock());
  EXPECT_TRUE(fGame.GetGameObject().ValidDataGroup()->HasLegacyBlock());
  EXPECT_TRUE(fLeaves.GetTypeGroup()->GetAppliesTo() == eAppliesToBoth);
  fGame.FreeLegacyBlocks();
  EXPECT_FALSE(leaf.ValidDataGroup()->HasLegacyBlock());
  EXPECT_FALSE(fGame.GetGameObject().ValidDataGroup()->HasLegacyBlock());
  // The type groups are reached through static accessors and outlive this game, so the current
  // version is restored for the tests that follow.
  fGame.CreateTypeGroups(CURRENT_DATA_VERSION);
}
