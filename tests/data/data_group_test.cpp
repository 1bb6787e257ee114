/*
 * Exercises the per-row data group behind TBrindlemarObject: value setters and their notification
 * modes, type and field checks with the warnings they log, single and list links with the game's
 * link records, owned-link replacement, listener registration and reentrant deletion, value
 * copying and legacy blocks. Each test builds rows through the fixture's TTestGame, usually
 * attaches a TRecordingListener for CHANGE_KIND_FIELD, changes the row and then checks stored
 * values, the game's link records and the calls the listener recorded. Tests that switch the type
 * groups to an older data version with CreateTypeGroups switch back to CURRENT_DATA_VERSION before
 * they end, because the nodes type group is reached statically through TTestGame::NodesTypeGroup.
 */
#include "data/data_group.h"

#include "data/brindlemar.h"
#include "data/table.h"
#include "platform/log.h"
#include "support/data/test_game.h"

#include <gtest/gtest.h>

namespace
{

class DataGroup : public ::testing::Test
{
protected:
  // Declared before fGame, so it is constructed before the game and destroyed after it.
  TXMLNamesScope fNames;
  TTestGame fGame;

  TBrindlemarObject Node(const wxString& name) { return fGame.AddNode(name); }
  // Dereferences ValidDataGroup without a check, so the tests call it only on rows that are still
  // valid.
  TDataGroup& Group(const TBrindlemarObject& row) { return *row.ValidDataGroup(); }
  // Scans all of the game's link records for one that matches source, target and field exactly.
  bool HasRecord(const TBrindlemarObject& source, const TBrindlemarObject& target, int fieldId)
  {
    for (const TLinkRecord& record : fGame.GetLinkRecords())
      if (record.source == source.GetId() && record.target == target.GetId() && record.fieldId == fieldId)
        return true;
    return false;
  }
};

} // namespace

// In every mode the setter returns true and stores the value; only the notification differs.
// eSetAlways notifies even when the value is unchanged, eSetIfChanged notifies only on a real
// change, and eSetIfChangedQuietly never notifies.
TEST_F(DataGroup, SetterModesAndNotifications)
{
  struct TCase
  {
    int mode;
    bool sameValue;
    bool notified;
  };
  const TCase cases[] = {
      {eSetAlways, true, true},     {eSetAlways, false, true},           {eSetIfChanged, true, false},
      {eSetIfChanged, false, true}, {eSetIfChangedQuietly, true, false}, {eSetIfChangedQuietly, false, false},
  };
  for (const TCase& c : cases)
  {
    // A fresh row for each case, so every case starts from TEST_NODE_DEFAULT_INT with a listener
    // that has no calls yet.
    TBrindlemarObject row = Node("n");
    TRecordingListener listener;
    row.AddEventHandler(&listener, CHANGE_KIND_FIELD);
    // sameValue writes the row's own default back, which is the case that separates eSetAlways
    // from eSetIfChanged.
    const int value = c.sameValue ? TEST_NODE_DEFAULT_INT : 99;
    EXPECT_TRUE(row.SetInt(eNodeInt, value, c.mode)) << c.mode;
    EXPECT_EQ(row.GetInt(eNodeInt), value);
    ASSERT_EQ(listener.calls.size(), c.notified ? 1u : 0u) << c.mode << " " << c.sameValue;
    if (c.notified)
    {
      EXPECT_EQ(listener.calls[0].kind, CHANGE_KIND_FIELD);
      EXPECT_EQ(listener.calls[0].fieldId, eNodeInt);
      // A plain value change sends no object with the notification, unlike the link changes below.
      EXPECT_FALSE(listener.calls[0].hasObject);
    }
  }
}

TEST_F(DataGroup, SetValueRefusesOtherTypesAndUnknownFields)
{
  TBrindlemarObject row = Node("n");
  TRecordingListener listener;
  row.AddEventHandler(&listener, CHANGE_KIND_FIELD);
  TLogCapture log;
  // A wrong type on a field the table has fails without logging anything.
  EXPECT_FALSE(row.SetFloat(eNodeInt, 1.5f, eSetAlways));
  EXPECT_TRUE(log.GetLines().empty());
  // A field the nodes table lacks fails and logs a warning instead.
  EXPECT_FALSE(row.SetInt(eLeafInt, 1, eSetAlways));
  EXPECT_TRUE(log.HasSubstring("Tried to access invalid field. Field T40 (id: 40)", LOG_LEVEL_WARNING));
  // Neither failed set changes the value or notifies anyone.
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_EQ(row.GetInt(eNodeInt), TEST_NODE_DEFAULT_INT);
}

TEST_F(DataGroup, GetValueWarnings)
{
  TBrindlemarObject row = Node("n");
  TLogCapture log;
  SetLogLevel(LOG_LEVEL_INFO);
  // At INFO level an unknown field logs three lines in this order: the table warning, the GetValue
  // message and the NULL note.
  EXPECT_EQ(row.GetInt(eLeafInt), 0);
  EXPECT_EQ(log.GetTexts(),
            (std::vector<std::string>{
                "Tried to access invalid field. Field T40 (id: 40) does not exist in table T102 (id: 102).",
                "TDataGroup::GetValue: Cannot find field in object: T40", "value for int is NULL"}));
  log.Clear();
  // A wrong type on a known field skips the table warning and logs only the last two lines.
  EXPECT_EQ(row.GetFloat(eNodeInt), 0.0f);
  EXPECT_EQ(log.GetTexts(),
            (std::vector<std::string>{"TDataGroup::GetValue: Cannot find field in object: T11",
                                      "value for float is NULL"}));

  // A legacy field without a legacy block.
  TTypeGroup& nodes = TTestGame::NodesTypeGroup();
  // Field 34 is added after the row exists, so the row's group has no legacy block to hold it and
  // GetValue returns null with the "empty field" message.
  fGame.CreateTypeGroups(90);
  nodes.AddField(TFieldDescription(34, eValueInt, -1, 100));
  TDataGroup& group = Group(row); // made before the field existed: no legacy block
  log.Clear();
  EXPECT_EQ(group.GetValue(34, eValueInt), nullptr);
  EXPECT_EQ(log.GetTexts(), std::vector<std::string>{"TDataGroup::GetValue: empty field"});
  // Puts the shared type groups back to the current version for the tests that follow.
  fGame.CreateTypeGroups(CURRENT_DATA_VERSION);
}

TEST_F(DataGroup, StoringLinks)
{
  TBrindlemarObject row = Node("row");
  TBrindlemarObject target = Node("target");
  TRecordingListener listener;
  row.AddEventHandler(&listener, CHANGE_KIND_FIELD);
  TDataGroup& group = Group(row);

  // The first store of a plain link makes a link record and sends one notification carrying the
  // previous target, which is invalid because there was none.
  EXPECT_TRUE(group.SetLink(eNodeLink, target.GetId(), true));
  EXPECT_TRUE(HasRecord(row, target, eNodeLink));
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_TRUE(listener.calls[0].hasObject);
  EXPECT_FALSE(listener.calls[0].objectValid); // the previous target: none

  // The same link again: no change, nobody told.
  EXPECT_TRUE(group.SetLink(eNodeLink, target.GetId(), true));
  EXPECT_EQ(listener.calls.size(), 1u);

  // The same target as owned: replaced, and an owned link has no record.
  EXPECT_TRUE(group.SetOwnedLink(eNodeLink, target.GetId(), false));
  EXPECT_TRUE(ValueAsLink(group.GetValue(eNodeLink, eValueLink)).IsOwned());
  EXPECT_TRUE(fGame.GetLinkRecords().empty());

  // Lists: appended without notification; the target {-1, -1} is refused.
  EXPECT_TRUE(group.SetLink(eNodeLinks, target.GetId(), true));
  EXPECT_TRUE(group.SetLink(eNodeLinks, target.GetId(), true));
  EXPECT_FALSE(group.SetLink(eNodeLinks, TObjectId(), true));
  EXPECT_EQ(row.GetListSize(eNodeLinks), 2);
  EXPECT_EQ(listener.calls.size(), 1u);
  // SetLink on a field that is not a link fails.
  EXPECT_FALSE(group.SetLink(eNodeInt, target.GetId(), true));
}

TEST_F(DataGroup, ReplacingAnOwnedLinkDeletesTheOldTreeAndNotifiesTwice)
{
  TBrindlemarObject row = Node("row");
  // The child sits in the row's owned link and the grandchild in the child's list, so replacing
  // the owned link has to delete the whole subtree.
  TBrindlemarObject child = fGame.AddChild(row, eTestNodes, eNodeOwnedLink, "child");
  TBrindlemarObject grandchild = fGame.AddChild(child, eTestLeaves, eNodeChildren, "grandchild");
  TBrindlemarObject other = Node("other");
  ASSERT_EQ(row.GetLink(eNodeOwnedLink), child);
  const TObjectId childId = child.GetId();

  TRecordingListener listener;
  row.AddEventHandler(&listener, CHANGE_KIND_FIELD);
  // The removal is announced first while the old child is still valid, then the store is announced
  // once the child is gone.
  EXPECT_TRUE(row.SetLink(eNodeOwnedLink, other, true));
  EXPECT_TRUE(child.IsInvalid());
  EXPECT_TRUE(grandchild.IsInvalid());
  EXPECT_EQ(row.GetLink(eNodeOwnedLink), other);
  ASSERT_EQ(listener.calls.size(), 2u);
  EXPECT_TRUE(listener.calls[0].objectValid); // told by the removal, the old target still there
  EXPECT_EQ(listener.calls[0].objectId, childId);
  EXPECT_TRUE(listener.calls[1].hasObject);
  EXPECT_FALSE(listener.calls[1].objectValid); // told by the store: it is gone now
  // The new target is stored as not owned, so it gets a record.
  EXPECT_TRUE(HasRecord(row, other, eNodeOwnedLink));
}

TEST_F(DataGroup, RemoveLinkDropsTheRecordOfTheHeldTarget)
{
  TBrindlemarObject row = Node("row");
  TBrindlemarObject held = Node("held");
  TBrindlemarObject passed = Node("passed");
  // A plain link to held, which makes a record for it.
  row.SetLink(eNodeLink, held, false);
  TRecordingListener listener;
  row.AddEventHandler(&listener, CHANGE_KIND_FIELD);

  EXPECT_FALSE(row.RemoveLink(eNodeLink, TObjectId(), true));
  // On a single link the held target is removed whatever id is passed: passed was never linked,
  // yet the call succeeds, clears the link, drops held's record and notifies with held's id.
  EXPECT_TRUE(row.RemoveLink(eNodeLink, passed.GetId(), true));
  EXPECT_TRUE(row.GetLink(eNodeLink).IsInvalid());
  EXPECT_TRUE(fGame.GetLinkRecords().empty());
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].objectId, held.GetId());

  // Deleting the row that was held touches nothing any more.
  held.Delete();
  EXPECT_FALSE(row.IsInvalid());
}

TEST_F(DataGroup, RemoveLinkFromListsAndLinkedObjects)
{
  TBrindlemarObject row = Node("row");
  TBrindlemarObject a = Node("a");
  TBrindlemarObject b = Node("b");
  TBrindlemarObject gone = Node("gone");
  // The indexes put b before a when sorted, the reverse of the order of insertion.
  a.SetIndex(5);
  b.SetIndex(2);
  // The list becomes a, b, a, gone.
  for (const TBrindlemarObject* target : {&a, &b, &a, &gone})
    row.SetLink(eNodeLinks, *target, false);
  TRecordingListener listener;
  row.AddEventHandler(&listener, CHANGE_KIND_FIELD);

  // Only the first a is removed, leaving b, a, gone; a's record stays because one entry for a
  // remains, and removing from a list notifies nobody.
  EXPECT_TRUE(row.RemoveLink(eNodeLinks, a.GetId(), true));
  const TLinkList& links = ValueAsLinkList(Group(row).GetValue(eNodeLinks, eValueLinkList));
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].GetTarget(), b.GetId());
  EXPECT_EQ(links[1].GetTarget(), a.GetId());
  // An id that is not in the list makes RemoveLink return false.
  EXPECT_FALSE(row.RemoveLink(eNodeLinks, TObjectId(77, eTestNodes), true));
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_TRUE(HasRecord(row, a, eNodeLinks));

  // Deleted targets leave the list; the rest comes sorted by index.
  gone.Delete();
  TBrindlemarObjectList linked;
  // After gone is deleted only b (index 2) and a (index 5) remain, in that order.
  EXPECT_TRUE(Group(row).GetLinkedObjects(eNodeLinks, linked));
  ASSERT_EQ(linked.size(), 2u);
  EXPECT_EQ(linked[0], b);
  EXPECT_EQ(linked[1], a);
}

TEST_F(DataGroup, SetLinkAnyAndClearLinkList)
{
  TBrindlemarObject row = Node("row");
  TBrindlemarObject plain = Node("plain");
  row.SetLink(eNodeLink, plain, false);
  TRecordingListener listener;
  row.AddEventHandler(&listener, CHANGE_KIND_FIELD);
  // SetLinkAny replaces the plain link with an any-link, drops plain's record and notifies once.
  EXPECT_TRUE(row.SetLinkAny(eNodeLink, true));
  EXPECT_TRUE(row.GetLink(eNodeLink).IsAny());
  EXPECT_TRUE(fGame.GetLinkRecords().empty());
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_FALSE(listener.calls[0].objectValid);
  // A list field cannot hold an any-link.
  EXPECT_FALSE(row.SetLinkAny(eNodeLinks, true));
  // With false as its last argument ClearLink notifies nobody, as the single call still counted
  // below shows.
  row.ClearLink(eNodeLink, false);
  EXPECT_FALSE(row.GetLink(eNodeLink).IsAny());

  TBrindlemarObject child = fGame.AddChild(row, eTestLeaves, eNodeChildren, "child");
  row.SetLink(eNodeChildren, plain, false);
  // Clearing the list deletes the owned child but only unlinks the plain target, drops the records
  // and sends no notification.
  Group(row).ClearLinkList(eNodeChildren);
  EXPECT_TRUE(child.IsInvalid());
  EXPECT_FALSE(plain.IsInvalid());
  EXPECT_EQ(row.GetListSize(eNodeChildren), 0);
  EXPECT_TRUE(fGame.GetLinkRecords().empty());
  EXPECT_EQ(listener.calls.size(), 1u);
}

TEST_F(DataGroup, ListenersRegistrationAndReset)
{
  TBrindlemarObject row = Node("row");
  TRecordingListener first, second;
  row.AddEventHandler(&first, CHANGE_KIND_FIELD);
  row.AddEventHandler(&second, CHANGE_KIND_FIELD);
  // Registering the same listener twice counts it once.
  row.AddEventHandler(&first, CHANGE_KIND_FIELD);
  EXPECT_EQ(Group(row).GetListenerCount(), 2u);
  std::vector<TRecordingListener*> order;
  first.action = [&](int) { order.push_back(&first); };
  second.action = [&](int) { order.push_back(&second); };
  row.SetInt(eNodeInt, 1, eSetAlways);
  // Listeners are told in the reverse of the order they were registered.
  EXPECT_EQ(order, (std::vector<TRecordingListener*>{&second, &first}));

  // A listener removed by another while they are told is not called.
  order.clear();
  // second runs first and removes first before first's turn comes.
  second.action = [&](int)
  {
    order.push_back(&second);
    row.RemoveEventHandler(&first);
  };
  row.SetInt(eNodeInt, 2, eSetAlways);
  EXPECT_EQ(order, std::vector<TRecordingListener*>{&second});
  row.RemoveEventHandler(&first); // none left: nothing happens

  // Other change kinds are not called.
  TRecordingListener other;
  // Registered for change kind 2 only, so it is not told about field changes.
  row.AddEventHandler(&other, 2);
  row.SetInt(eNodeInt, 3, eSetAlways);
  EXPECT_TRUE(other.calls.empty());

  row.SetPoint(eNodePoint, {3, 4}, eSetAlways);
  row.SetName("renamed");
  TTestGame::NodesTypeGroup().SelectFields(false, false, false);
  // Reset puts the point back to {-1, -1} and the name to "Unnamed", and drops every listener.
  Group(row).Reset();
  EXPECT_EQ(row.GetPoint(eNodePoint), (TPoint{-1, -1}));
  EXPECT_EQ(row.GetName(), "Unnamed");
  EXPECT_EQ(Group(row).GetListenerCount(), 0u);
}

// Each way of changing a row must cope with a listener deleting that row: the row and its owned
// child become invalid, the target survives and no link record is left behind.
TEST_F(DataGroup, ListenerMayDeleteTheRowThatToldIt)
{
  struct TCase
  {
    const char* what;
    std::function<void(TBrindlemarObject&, TBrindlemarObject&)> change;
  };
  const TCase cases[] = {
      {"set value", [](TBrindlemarObject& row, TBrindlemarObject&) { row.SetInt(eNodeInt, 1, eSetAlways); }},
      {"store link", [](TBrindlemarObject& row, TBrindlemarObject& t) { row.SetLink(eNodeLink, t, true); }},
      {"replace owned link",
       [](TBrindlemarObject& row, TBrindlemarObject& t) { row.SetLink(eNodeOwnedLink, t, true); }},
      {"remove link",
       [](TBrindlemarObject& row, TBrindlemarObject& t)
       {
         row.SetLink(eNodeLink, t, false);
         row.RemoveLink(eNodeLink, t.GetId(), true);
       }},
      {"any link", [](TBrindlemarObject& row, TBrindlemarObject&) { row.SetLinkAny(eNodeLink, true); }},
      {"link list", [](TBrindlemarObject& row, TBrindlemarObject& t)
       {
         TBrindlemarObjectList list;
         list.Add(t);
         row.SetLinkList(eNodeLinks, list, true);
       }}};
  for (const TCase& c : cases)
  {
    TBrindlemarObject row = Node("row");
    // The owned child checks that deleting the row from inside a notification still removes the
    // row's owned tree.
    TBrindlemarObject owned = fGame.AddChild(row, eTestNodes, eNodeOwnedLink, "owned");
    TBrindlemarObject target = Node("target");
    TRecordingListener listener, later;
    // A second handle to the same row, so the lambda deletes through its own handle while row
    // stays available for the checks.
    TBrindlemarObject victim(row);
    listener.action = [&](int) { victim.Delete(); };
    row.AddEventHandler(&listener, CHANGE_KIND_FIELD);
    row.AddEventHandler(&later, CHANGE_KIND_FIELD);
    c.change(row, target);
    EXPECT_TRUE(row.IsInvalid()) << c.what;
    EXPECT_TRUE(owned.IsInvalid()) << c.what;
    EXPECT_TRUE(later.calls.empty()) << c.what;
    EXPECT_FALSE(target.IsInvalid()) << c.what;
    EXPECT_TRUE(fGame.GetLinkRecords().empty()) << c.what;
  }
}

TEST_F(DataGroup, CopyValuesLeavesOwnedLinksAndKeepsRecords)
{
  TBrindlemarObject source = Node("source");
  TBrindlemarObject target = Node("target");
  fGame.AddChild(source, eTestLeaves, eNodeChildren, "child");
  source.SetLink(eNodeLink, target, false);
  source.SetLink(eNodeLinks, target, false);
  source.SetString(eNodeString, "text", eSetAlways);
  source.SetInt(eNodeInt, 3, eSetAlways);

  TBrindlemarObject copy = Node("copy");
  TRecordingListener listener;
  copy.AddEventHandler(&listener, CHANGE_KIND_FIELD);
  // Only the listed fields are copied, yet the name comes across too, while eNodeInt and
  // eNodeLinks stay at their defaults.
  const std::vector<int> filter{eNodeString, eNodeLink};
  Group(copy).CopyValues(Group(source), false, &filter);
  EXPECT_EQ(copy.GetName(), "source");
  EXPECT_EQ(copy.GetString(eNodeString), "text");
  EXPECT_EQ(copy.GetInt(eNodeInt), TEST_NODE_DEFAULT_INT);
  EXPECT_EQ(copy.GetListSize(eNodeLinks), 0);
  // A copied plain link gets its own record for the copy.
  EXPECT_TRUE(HasRecord(copy, target, eNodeLink));

  // With no filter every field is copied except owned links, and the copy sends no notification.
  Group(copy).CopyValues(Group(source), false, nullptr);
  EXPECT_EQ(copy.GetInt(eNodeInt), 3);
  EXPECT_EQ(copy.GetListSize(eNodeChildren), 0); // owned: left out
  EXPECT_TRUE(HasRecord(copy, target, eNodeLinks));
  EXPECT_TRUE(listener.calls.empty());
  // Four records: source's eNodeLink and eNodeLinks plus the copy's two; copying eNodeLink a
  // second time adds no duplicate.
  EXPECT_EQ(fGame.GetLinkRecords().size(), 4u);
}

TEST_F(DataGroup, LegacyBlocksAreFreedWithTheLayoutTheyWereMadeWith)
{
  TTypeGroup& nodes = TTestGame::NodesTypeGroup();
  fGame.CreateTypeGroups(90);
  nodes.AddField(TFieldDescription(34, eValueLink, -1, 100));
  nodes.AddField(TFieldDescription(35, eValueString, -1, 100));
  TBrindlemarObject target = Node("target");
  TBrindlemarObject row = Node("row"); // made while version 90 is read: with a legacy block
  // The row was made while fields 34 and 35 exist in the layout, so its group holds a legacy
  // block.
  ASSERT_TRUE(Group(row).HasLegacyBlock());
  // A link stored in legacy field 34 still makes a link record.
  EXPECT_TRUE(Group(row).SetLink(34, target.GetId(), false));
  // Writes a 100-character string into legacy field 35 through the reference GetValue returns.
  ValueAsString(Group(row).GetValue(35, eValueString)) = wxString('x', 100);
  ASSERT_EQ(fGame.GetLinkRecords().size(), 1u);

  // Rebuilt for another version whose legacy block holds other types.
  fGame.CreateTypeGroups(95);
  nodes.AddField(TFieldDescription(36, eValueInt, -1, 100));
  nodes.AddField(TFieldDescription(37, eValueInt, -1, 100));
  {
    TLogCapture log;
    EXPECT_EQ(Group(row).GetValue(36, eValueInt), nullptr); // not in the block the row holds
  }
  fGame.CreateTypeGroups(CURRENT_DATA_VERSION);
  // The block is freed with the version-90 layout it was made with, not the current one, so the
  // link record held in field 34 is dropped as well.
  fGame.FreeLegacyBlocks();
  EXPECT_FALSE(Group(row).HasLegacyBlock());
  EXPECT_TRUE(fGame.GetLinkRecords().empty());
}
