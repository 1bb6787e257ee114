/*
 * Builds the small test container and the helpers its tests use. The four type groups are
 * function-local statics shared by every TTestGame. The constructor registers the three tables
 * against those groups, CreateTypeGroups refills their fields, and Reset then runs last. AddNode
 * and AddChild create named rows under a parent's field. TXMLNamesScope pads the XML name registry
 * up to id 749 and clears it at destruction only if it found it empty. CheckLinkRecords gathers
 * the expected record of every link field, compares the result with the container's link records
 * in both directions, and returns the problems as text.
 */
#include "test_game.h"

#include "data/table.h"
#include "data/type_group.h"
#include "files/xml_names.h"

#include <algorithm>
#include <iterator>

TTypeGroup& TTestGame::NodesTypeGroup()
{
  // Built on first use and then shared by every instance and every call; CreateTypeGroups resets
  // and refills this same object instead of building a new one.
  static TTypeGroup group(TEST_NODE_ROW_TAG, eTestNodes, eAppliesToProject, -1, -1, -1, -1);
  return group;
}

TTypeGroup& TTestGame::LeavesTypeGroup()
{
  static TTypeGroup group(TEST_LEAF_ROW_TAG, eTestLeaves, eAppliesToBoth, -1, -1, -1, -1);
  return group;
}

TTypeGroup& TTestGame::ActivesTypeGroup()
{
  static TTypeGroup group(TEST_ACTIVE_ROW_TAG, eTestActives, eAppliesToSaveGame, -1, -1, -1, -1);
  return group;
}

TTypeGroup& TTestGame::GameTypeGroup()
{
  static TTypeGroup group(TEST_GAME_ROW_TAG, -1, -1, -1);
  return group;
}

TTestGame::TTestGame()
  : TBrindlemar(&GameTypeGroup(), CURRENT_DATA_VERSION)
{
  PrepareTables(TEST_TABLE_COUNT);
  AddTable(TEST_NODES_TAG, eTestNodes, "eNodes", "Node", "Nodes", &NodesTypeGroup(), -1);
  AddTable(TEST_LEAVES_TAG, eTestLeaves, "eLeaves", "Leaf", "Leaves", &LeavesTypeGroup(), -1);
  // Only Actives passes a field here (its owner link) where the other tables pass -1.
  AddTable(TEST_ACTIVES_TAG, eTestActives, "eActives", "Active", "Actives", &ActivesTypeGroup(),
           eActiveOwner);
  // Tables are registered first, then their fields are filled, and Reset runs last, once the
  // schema is complete.
  CreateTypeGroups(CURRENT_DATA_VERSION);
  Reset();
}

TTestGame::~TTestGame() = default;

void TTestGame::CreateTypeGroups(int version)
{
  // The field index is shared with the real schema's type groups, which
  // other tests of this executable build once: the test ids (below 117) are
  // rewritten here, nothing is cleared.

  TTypeGroup& nodes = NodesTypeGroup();
  // Each group is reset before its fields are added again, so calling this repeatedly does not
  // pile up duplicate fields.
  nodes.Reset(version, CURRENT_DATA_VERSION);
  const int plainTypes[] = {eNodeBool,     eNodeInt,        eNodeString,    eNodePath,       eNodeFloat,
                            eNodeRectList, eNodeSpriteList, eNodePointList, eNodeStringList, eNodeIntList,
                            eNodePathList, eNodeFloatList,  eNodePoint,     eNodeRect,       eNodeSprite};
  const int valueTypes[] = {eValueBool,       eValueInt,      eValueString,     eValuePath,
                            eValueFloat,      eValueRectList, eValueSpriteList, eValuePointList,
                            eValueStringList, eValueIntList,  eValuePathList,   eValueFloatList,
                            eValuePoint,      eValueRect,     eValueSprite};
  // plainTypes and valueTypes are paired by index (i = 2 pairs eNodeString with eValueString), so
  // both arrays must keep the same length and order.
  for (size_t i = 0; i < std::size(plainTypes); ++i)
    nodes.AddField(TFieldDescription(plainTypes[i], valueTypes[i], -1, -1));
  // Only this link field names a target table (eTestNodes); the other link fields are added
  // without one.
  nodes.AddField(TFieldDescription(eNodeLink, eValueLink, eTestNodes, -1, -1));
  nodes.AddField(TFieldDescription(eNodeChildren, eValueLinkList, -1, -1));
  nodes.AddField(TFieldDescription(eNodeLinks, eValueLinkList, -1, -1));
  nodes.AddField(TFieldDescription(eNodeOwnedLink, eValueLink, -1, -1));
  // Every new node gets TEST_NODE_DEFAULT_INT (7) in eNodeInt when its table's defaults are
  // applied.
  nodes.SetDefaultsCallback([](TBrindlemarObject& row) { row.SetInt(eNodeInt, TEST_NODE_DEFAULT_INT, 2); });

  TTypeGroup& leaves = LeavesTypeGroup();
  leaves.Reset(version, CURRENT_DATA_VERSION);
  leaves.AddField(TFieldDescription(eLeafInt, eValueInt, -1, -1));
  leaves.AddField(TFieldDescription(eLeafLink, eValueLink, -1, -1));
  leaves.AddField(TFieldDescription(eLeafChildren, eValueLinkList, -1, -1));

  TTypeGroup& actives = ActivesTypeGroup();
  actives.Reset(version, CURRENT_DATA_VERSION);
  actives.AddField(TFieldDescription(eActiveOwner, eValueLink, eAppliesToSaveGame, -1, -1, -1, -1));
  actives.AddField(TFieldDescription(eActiveInt, eValueInt, eAppliesToSaveGame, -1, -1, -1, -1));

  TTypeGroup& game = GameTypeGroup();
  game.Reset(version, CURRENT_DATA_VERSION);
  game.AddField(TFieldDescription(eGameInt, eValueInt, eAppliesToBoth, -1, -1, -1, -1));
  game.AddField(TFieldDescription(eGameChildren, eValueLinkList, -1, -1));
  game.AddField(TFieldDescription(eGameLink, eValueLink, eAppliesToBoth, -1, -1, -1, -1));
  game.AddField(TFieldDescription(eGamePoint, eValuePoint, -1, -1));
}

TBrindlemarObject TTestGame::AddNode(const wxString& name)
{
  // The new node is appended to the game object's eGameChildren list.
  return AddChild(GetGameObject(), eTestNodes, eGameChildren, name);
}

TBrindlemarObject TTestGame::AddChild(const TBrindlemarObject& parent, int tableId, int fieldId,
                                      const wxString& name)
{
  TBrindlemarObject row;
  // CreateObject fills row and attaches it under the parent's field; the name is set only after
  // that.
  CreateObject(row, tableId, parent, fieldId);
  row.SetName(name);
  return row;
}

TXMLNamesScope::TXMLNamesScope()
{
  // If 749 or more names already exist, nothing is added and fRegistered stays false, so the
  // destructor clears nothing.
  if (GetXMLNameCount() >= 749)
    return;
  // Remembers whether this scope started from an empty registry, because only such a scope may
  // clear it.
  fRegistered = GetXMLNameCount() == 0;
  RegisterBaseXMLNames();
  // Fills in the ids that follow the base names, e.g. a count of 600 after RegisterBaseXMLNames
  // adds "T601" to "T749".
  for (int id = GetXMLNameCount() + 1; id <= 749; ++id)
    AddXMLName(wxString::Format("T%d", id), id);
}

TXMLNamesScope::~TXMLNamesScope()
{
  // A scope that found names already registered leaves them in place for whoever registered them.
  if (fRegistered)
    ClearXMLNames();
}

void TRecordingListener::OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object)
{
  // For a null object, both flags are false and the id is a default TObjectId.
  calls.push_back({kind, fieldId, object != nullptr, object != nullptr && !object->IsInvalid(),
                   object != nullptr ? object->GetId() : TObjectId()});
  // The action runs after the call has been stored, so it already sees that call in calls.
  if (action)
    action(fieldId);
}

namespace
{

std::string Describe(const TLinkRecord& record)
{
  // Formats a record as "{source object/table -> target object/table via field}".
  return "{" + std::to_string(record.source.objectId) + "/" + std::to_string(record.source.tableId) + " -> " +
         std::to_string(record.target.objectId) + "/" + std::to_string(record.target.tableId) + " via " +
         std::to_string(record.fieldId) + "}";
}

void CollectLinks(const TBrindlemar& game, const TBrindlemarObject& row, std::vector<TLinkRecord>& links,
                  std::string& problems)
{
  // Rows without a valid data group contribute no expected records.
  TDataGroup* group = row.ValidDataGroup();
  if (group == nullptr)
    return;
  for (const auto& field : group->GetTypeGroup()->GetFields())
  {
    const int type = field->GetValueType();
    if (type != eValueLink && type != eValueLinkList)
      continue;
    void* slot = group->GetValueSlot(*field);
    // A link field with no value slot on this row is skipped.
    if (slot == nullptr)
      continue;
    std::vector<TLink> held;
    // A single link is wrapped as a one-element list so that both field kinds share the loop
    // below.
    if (type == eValueLink)
      held.push_back(ValueAsLink(slot));
    else
      held = ValueAsLinkList(slot);
    for (const TLink& link : held)
    {
      // Links for which NeedsLinkRecord is false are neither expected as records nor checked for a
      // target.
      if (!NeedsLinkRecord(link))
        continue;
      links.push_back({row.GetId(), link.GetTarget(), link.GetFieldId()});
      TBrindlemarObject target;
      // A missing target is reported, but its expected record is still kept for the comparison
      // below.
      if (!game.GetObject(link.GetTarget(), target, false))
        problems += "link to a missing object " + Describe(links.back()) + "; ";
    }
  }
}

} // namespace

std::string CheckLinkRecords(const TBrindlemar& game)
{
  std::string problems;
  std::vector<TLinkRecord> links;
  // The game object is scanned first, then every row of each table in document order.
  CollectLinks(game, game.GetGameObject(), links, problems);
  for (TTable* table : game.GetTablesInDocumentOrder())
    for (int i = 0; i < table->GetObjectCount(); ++i)
      CollectLinks(game, table->GetRow(size_t(i)), links, problems);
  std::vector<TLinkRecord> records = game.GetLinkRecords();
  // Sortedness is checked on the container's order before the local copy is sorted.
  if (!std::is_sorted(records.begin(), records.end()))
    problems += "records not sorted; ";
  // Both sides are sorted so that set_difference works as a multiset difference: two identical
  // links against one record leave one missing.
  std::sort(records.begin(), records.end());
  std::sort(links.begin(), links.end());
  std::vector<TLinkRecord> missing;
  std::vector<TLinkRecord> stale;
  // missing holds expected links that have no record; stale, below, holds records that no link
  // accounts for.
  std::set_difference(links.begin(), links.end(), records.begin(), records.end(),
                      std::back_inserter(missing));
  std::set_difference(records.begin(), records.end(), links.begin(), links.end(), std::back_inserter(stale));
  for (const TLinkRecord& record : missing)
    problems += "missing record " + Describe(record) + "; ";
  for (const TLinkRecord& record : stale)
    problems += "stale record " + Describe(record) + "; ";
  // An empty string means every check passed.
  return problems;
}
