/*
 * Exercises TBrindlemarObject, a handle to one row of a TTestGame, through three kinds of handle:
 * an empty one, an "any" one built with true, and ones made for rows the fixture adds. Copies of a
 * row handle reach the same registered row, so a write through one is read through every other,
 * and deleting the row leaves every copy invalid for good. The tests also pin the fixed defaults
 * that reads give on invalid handles and missing fields, and they check name paths, link lists and
 * owned objects. Last, they check the per-row count of live handles.
 */
#include "data/brindlemar_object.h"

#include "data/brindlemar.h"
#include "data/table.h"
#include "platform/log.h"
#include "support/data/test_game.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Each test gets a fresh game; fNames is declared before fGame, so it is built first and destroyed
// after the game.
class BrindlemarObject : public ::testing::Test
{
protected:
  TXMLNamesScope fNames;
  TTestGame fGame;
};

} // namespace

TEST_F(BrindlemarObject, KindsOfHandleAndEquality)
{
  TBrindlemarObject row = fGame.AddNode("row");
  TBrindlemarObject other = fGame.AddNode("other");
  const TBrindlemarObject empty;
  const TBrindlemarObject any(true);

  // Temporaries are used so the checks run on non-const handles built from the const ones.
  EXPECT_TRUE(TBrindlemarObject(empty).IsInvalid());
  EXPECT_FALSE(TBrindlemarObject(empty).IsAny());
  EXPECT_TRUE(TBrindlemarObject(any).IsAny());
  // An any-handle also reports invalid, so IsInvalid alone cannot tell it from an empty handle;
  // IsAny is needed for that.
  EXPECT_TRUE(TBrindlemarObject(any).IsInvalid());
  TBrindlemarObject copy(row);
  copy.SetInt(eNodeInt, 12, eSetAlways);
  EXPECT_EQ(row.GetInt(eNodeInt), 12);
  // A handle built from a pointer to a row handle equals that row, and a null pointer yields an
  // invalid handle.
  EXPECT_EQ(TBrindlemarObject(&row), row);
  EXPECT_TRUE(TBrindlemarObject(static_cast<const TBrindlemarObject*>(nullptr)).IsInvalid());

  struct TCase
  {
    const TBrindlemarObject& a;
    const TBrindlemarObject& b;
    bool equal;
  };
  TBrindlemarObject registered;
  // The registered object is reached by id with logging off; Resolve on that handle must equal the
  // copy in the last case below.
  ASSERT_TRUE(fGame.GetObject(row.GetId(), registered, false));
  // Empty equals empty and any equals any, but the two kinds never equal each other or a row;
  // handles to one row are equal, handles to different rows are not.
  const TCase cases[] = {
      {empty, TBrindlemarObject(), true},
      {any, TBrindlemarObject(true), true},
      {any, empty, false},
      {empty, any, false},
      {any, row, false},
      {empty, row, false},
      {row, copy, true},
      {row, other, false},
      {*registered.Resolve(), copy, true},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.a == c.b, c.equal) << c.a.GetObjectId() << " " << c.b.GetObjectId();

  // Assigning a copy of the same row changes nothing; an empty handle
  // assigned to an any-handle leaves it empty.
  TBrindlemarObject* target = copy.Resolve();
  copy = row;
  // Resolve gives the same pointer before and after, so assigning a handle to the row it already
  // refers to keeps its target.
  EXPECT_EQ(copy.Resolve(), target);
  TBrindlemarObject wildcard(true);
  wildcard = empty;
  EXPECT_FALSE(wildcard.IsAny());
  EXPECT_TRUE(wildcard.IsInvalid());
}

TEST_F(BrindlemarObject, DeletingEmptiesEveryCopyForGood)
{
  TBrindlemarObject row = fGame.AddNode("row");
  row.SetInt(eNodeInt, 3, eSetAlways);
  const TObjectId id = row.GetId();
  // The copies are held through unique_ptr so each can be destroyed on its own, in any order.
  std::vector<std::unique_ptr<TBrindlemarObject>> copies;
  for (int i = 0; i < 5; ++i)
    copies.push_back(std::make_unique<TBrindlemarObject>(row));
  copies.erase(copies.begin() + 2); // copies leave in any order
  // One original plus five copies, less the one erased copy, gives 5 live handles counted on the
  // row.
  EXPECT_EQ(row.Resolve()->GetCopyCount(), 5u);

  // After Delete, each remaining copy reads the invalid defaults: -1 for ints, an empty name, an
  // invalid link and a null container, and it refuses writes.
  row.Delete();
  for (const auto& copy : copies)
  {
    EXPECT_TRUE(copy->IsInvalid());
    EXPECT_EQ(copy->GetInt(eNodeInt), -1);
    EXPECT_EQ(copy->GetName(), "");
    EXPECT_TRUE(copy->GetLink(eNodeLink).IsInvalid());
    EXPECT_FALSE(copy->SetInt(eNodeInt, 1, eSetAlways));
    EXPECT_EQ(copy->GetContainer(), nullptr);
  }

  // A new row with the same ids is a new registered object: old copies stay empty.
  TTable* nodes = fGame.GetTable(eTestNodes);
  TBrindlemarObject& reborn = nodes->AppendObject();
  // The new row reuses the deleted row's object id, so a lookup by the old id finds it by its new
  // name.
  reborn.GetDataGroup()->SetHeader(id.objectId, 0, -1, "reborn");
  TBrindlemarObject found;
  ASSERT_TRUE(fGame.GetObject(id, found, false));
  EXPECT_EQ(found.GetName(), "reborn");
  for (const auto& copy : copies)
    EXPECT_TRUE(copy->IsInvalid());
  copies.clear();
  // Only found still refers to the new row, so its count is 1; the old copies never attach to it.
  EXPECT_EQ(reborn.GetCopyCount(), 1u);
}

TEST_F(BrindlemarObject, TypedReadsOfInvalidHandlesAndMissingFields)
{
  TBrindlemarObject row = fGame.AddNode("row");
  const TBrindlemarObject empty;
  TLogCapture log;
  // With logging at info level, the reads through the empty handle below must still leave the
  // capture empty.
  SetLogLevel(LOG_LEVEL_INFO);
  EXPECT_EQ(empty.GetInt(eNodeInt), -1);
  EXPECT_EQ(empty.GetFloat(eNodeFloat), -1.0f);
  EXPECT_FALSE(empty.GetBool(eNodeBool));
  EXPECT_EQ(empty.GetPoint(eNodePoint), (TPoint{0, 0}));
  EXPECT_EQ(empty.GetFieldType(eNodeInt), -1);
  // kept starts with one entry to show that a list read through an invalid handle leaves the
  // output untouched.
  TIntList kept{4};
  EXPECT_EQ(empty.GetIntList(eNodeIntList, kept), 0);
  EXPECT_EQ(kept, TIntList{4});
  EXPECT_EQ(empty.GetValue(eNodeInt, eValueInt), nullptr);
  EXPECT_TRUE(log.GetLines().empty());

  // eLeafInt is not a field of a node row, so the read gives 0, not -1, and logs a message; the
  // list read clears kept instead of leaving it.
  EXPECT_EQ(row.GetInt(eLeafInt), 0);
  EXPECT_TRUE(log.Has("value for int is NULL", LOG_LEVEL_MESSAGE));
  EXPECT_EQ(row.GetIntList(eLeafInt, kept), 0);
  EXPECT_TRUE(kept.empty());
  EXPECT_TRUE(log.Has("value for list is NULL", LOG_LEVEL_MESSAGE));
  EXPECT_EQ(row.GetFieldType(eLeafInt), -1);

  // Typed reads and writes through the handle.
  const TRectList rects{{1, 2, 3, 4}};
  EXPECT_TRUE(row.SetRectList(eNodeRectList, rects, eSetAlways));
  TRectList read;
  EXPECT_EQ(row.GetRectList(eNodeRectList, read), 1);
  EXPECT_EQ(read, rects);
  // GetListSize counts the entries of a list field and gives 0 for a field that holds one value.
  EXPECT_EQ(row.GetListSize(eNodeRectList), 1);
  EXPECT_EQ(row.GetListSize(eNodeInt), 0);
  const TStringList strings{"a", "b"};
  EXPECT_TRUE(row.SetValue(eNodeStringList, &strings, eValueStringList, eSetAlways));
  // GetValue returns an untyped pointer that the caller casts back to the type named by the value
  // tag.
  EXPECT_EQ(*static_cast<TStringList*>(row.GetValue(eNodeStringList, eValueStringList)), strings);
  EXPECT_EQ(row.GetFieldType(eNodeStringList), eValueStringList);
}

TEST_F(BrindlemarObject, NamesAndNamePaths)
{
  TBrindlemarObject top = fGame.AddNode("top");
  TBrindlemarObject middle = fGame.AddChild(top, eTestNodes, eNodeChildren, "middle");
  TBrindlemarObject leaf = fGame.AddChild(middle, eTestLeaves, eNodeChildren, "leaf");
  // Setting the name the row already has reports no change.
  EXPECT_FALSE(leaf.SetName("leaf"));
  EXPECT_EQ(leaf.GetNamePath(0), "leaf");
  // The argument is how many ancestors to prepend, joined by ": " from the top down; 5 stops at
  // top because the game object's name is left out.
  EXPECT_EQ(leaf.GetNamePath(1), "middle: leaf");
  EXPECT_EQ(leaf.GetNamePath(5), "top: middle: leaf");
  EXPECT_EQ(top.GetNamePath(5), "top"); // the game object is never named
  EXPECT_EQ(leaf.GetParent(), middle);
  EXPECT_EQ(leaf.GetParentField(), eNodeChildren);
  // An empty handle has no parent and cannot be renamed.
  EXPECT_TRUE(TBrindlemarObject().GetParent().IsInvalid());
  EXPECT_FALSE(TBrindlemarObject().SetName("x"));
}

TEST_F(BrindlemarObject, LinkListsThroughTheHandle)
{
  TBrindlemarObject row = fGame.AddNode("row");
  TBrindlemarObject a = fGame.AddNode("a");
  TBrindlemarObject b = fGame.AddNode("b");
  TBrindlemarObject deleted = fGame.AddNode("deleted");
  TBrindlemarObject child = fGame.AddChild(row, eTestNodes, eNodeChildren, "child");
  a.SetIndex(9);
  b.SetIndex(1);
  deleted.Delete();

  TBrindlemarObjectList list;
  list.Add(a);
  list.Add(deleted);
  list.Add(TBrindlemarObject(true));
  list.Add(b);
  TRecordingListener listener;
  row.AddEventHandler(&listener, CHANGE_KIND_FIELD);
  // Of the four entries, the deleted row and the any-handle are dropped, so 2 links are stored,
  // and one change notification is sent without an object.
  EXPECT_TRUE(row.SetLinkList(eNodeLinks, list, true));
  EXPECT_EQ(row.GetListSize(eNodeLinks), 2);
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_FALSE(listener.calls[0].hasObject);

  TBrindlemarObjectList out;
  EXPECT_TRUE(row.GetLinkList(eNodeLinks, 0, out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], a);
  // With 1 the first entry is b, whose index 1 is below a's 9; with 0 the stored order a, b is
  // kept.
  EXPECT_TRUE(row.GetLinkList(eNodeLinks, 1, out));
  EXPECT_EQ(out[0], b);
  EXPECT_EQ(row.GetMaxIndexInList(eNodeLinks), 9);
  TBrindlemarObject found;
  EXPECT_TRUE(row.FindInLinkList("b", eNodeLinks, found));
  EXPECT_EQ(found, b);
  // The name lookup is case sensitive, and a miss leaves found as it was.
  EXPECT_FALSE(row.FindInLinkList("B", eNodeLinks, found));
  EXPECT_EQ(found, b);

  // Replacing the owned children deletes the old ones.
  EXPECT_TRUE(row.SetLinkList(eNodeChildren, list, false));
  EXPECT_TRUE(child.IsInvalid());
  EXPECT_EQ(row.GetMaxIndexInList(eNodeChildren), 9);

  // Invalid handles leave lists alone; valid ones without targets give false.
  TBrindlemarObjectList untouched;
  untouched.Add(a);
  EXPECT_FALSE(TBrindlemarObject().GetLinkList(eNodeLinks, 0, untouched));
  EXPECT_EQ(untouched.size(), 1u);
  EXPECT_FALSE(TBrindlemarObject().GetSortedLinkList(eNodeLinks, untouched));
  EXPECT_EQ(TBrindlemarObject().GetMaxIndexInList(eNodeLinks), 0);
  // A row whose field is empty clears the output and returns false from GetLinkList, while
  // GetSortedLinkList returns true; the highest index is -1 here but 0 for an invalid handle.
  EXPECT_FALSE(a.GetLinkList(eNodeLinks, 0, untouched));
  EXPECT_TRUE(untouched.empty());
  EXPECT_TRUE(a.GetSortedLinkList(eNodeLinks, untouched));
  EXPECT_EQ(a.GetMaxIndexInList(eNodeLinks), -1);
}

TEST_F(BrindlemarObject, OwnedObjectsAndLinksToDeletedRows)
{
  TBrindlemarObject row = fGame.AddNode("row");
  TBrindlemarObject single = fGame.AddChild(row, eTestNodes, eNodeOwnedLink, "single");
  TBrindlemarObject first = fGame.AddChild(row, eTestLeaves, eNodeChildren, "first");
  TBrindlemarObject second = fGame.AddChild(row, eTestNodes, eNodeChildren, "second");
  TBrindlemarObject plain = fGame.AddNode("plain");
  row.SetLink(eNodeLink, plain, false);
  TBrindlemarObjectList owned;
  // Owned objects come from the children list in order, then from the owned link field; the plain
  // link to plain is left out.
  row.GetOwnedObjects(owned);
  ASSERT_EQ(owned.size(), 3u);
  EXPECT_EQ(owned[0], first);
  EXPECT_EQ(owned[1], second);
  EXPECT_EQ(owned[2], single);
  EXPECT_EQ(first.GetIndex(), 0);
  EXPECT_EQ(second.GetIndex(), 1);

  TRecordingListener listener;
  row.AddEventHandler(&listener, CHANGE_KIND_FIELD);
  first.SetLink(eLeafLink, plain, false);
  plain.SetLink(eNodeLinks, row, false);
  // Deleting plain clears every link to it, including the raw stored value, sends no notification
  // to row's listener, and removes the records of its own outgoing links too.
  plain.Delete();
  EXPECT_TRUE(row.GetLink(eNodeLink).IsInvalid());
  EXPECT_FALSE(ValueAsLink(row.ValidDataGroup()->GetValue(eNodeLink, eValueLink)).HasTarget());
  EXPECT_TRUE(first.GetLink(eLeafLink).IsInvalid());
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_TRUE(fGame.GetLinkRecords().empty());
}

TEST_F(BrindlemarObject, CopiesCostNothingPerLiveCopy)
{
  // Many live copies of one row, made and destroyed in both orders.
  TBrindlemarObject row = fGame.AddNode("row");
  // 20000 copies plus row make 20001 handles; shrinking to 10000 gives 10001, and emptying the
  // 5000 even slots leaves 5001.
  std::vector<TBrindlemarObject> copies(20000, row);
  EXPECT_EQ(row.Resolve()->GetCopyCount(), 20001u);
  copies.resize(10000);
  for (size_t i = 0; i < copies.size(); i += 2)
    copies[i] = TBrindlemarObject();
  EXPECT_EQ(row.Resolve()->GetCopyCount(), 5001u);
  row.Delete();
  for (const TBrindlemarObject& copy : copies)
    EXPECT_TRUE(copy.IsInvalid());
}
