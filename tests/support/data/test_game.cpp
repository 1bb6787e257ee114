#include "test_game.h"

#include "data/table.h"
#include "data/type_group.h"
#include "files/xml_names.h"

TTypeGroup& TTestGame::NodesTypeGroup()
{
  static TTypeGroup group(TEST_NODE_ROW_TAG, eTestNodes, eAppliesToProject, -1, -1, -1, -1);
  return group;
}

TTypeGroup& TTestGame::LeavesTypeGroup()
{
  static TTypeGroup group(TEST_LEAF_ROW_TAG, eTestLeaves, eAppliesToProject, -1, -1, -1, -1);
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
  AddTable(TEST_ACTIVES_TAG, eTestActives, "eActives", "Active", "Actives", &ActivesTypeGroup(), eActiveOwner);
  CreateTypeGroups(CURRENT_DATA_VERSION);
  Reset();
}

TTestGame::~TTestGame() = default;

void TTestGame::CreateTypeGroups(int version)
{
  TTypeGroup::PrepareFieldIndex();

  TTypeGroup& nodes = NodesTypeGroup();
  nodes.Reset(version, CURRENT_DATA_VERSION);
  const int plainTypes[] = {eNodeBool,       eNodeInt,       eNodeString,     eNodePath,      eNodeFloat,
                            eNodeRectList,   eNodeSpriteList, eNodePointList, eNodeStringList, eNodeIntList,
                            eNodePathList,   eNodeFloatList, eNodePoint,      eNodeRect,      eNodeSprite};
  const int valueTypes[] = {eValueBool,       eValueInt,       eValueString,     eValuePath,      eValueFloat,
                            eValueRectList,   eValueSpriteList, eValuePointList, eValueStringList, eValueIntList,
                            eValuePathList,   eValueFloatList, eValuePoint,      eValueRect,      eValueSprite};
  for (size_t i = 0; i < std::size(plainTypes); ++i)
    nodes.AddField(TFieldDescription(plainTypes[i], valueTypes[i], -1, -1));
  nodes.AddField(TFieldDescription(eNodeLink, eValueLink, eTestNodes, -1, -1));
  nodes.AddField(TFieldDescription(eNodeChildren, eValueLinkList, -1, -1));
  nodes.AddField(TFieldDescription(eNodeLinks, eValueLinkList, -1, -1));
  nodes.AddField(TFieldDescription(eNodeOwnedLink, eValueLink, -1, -1));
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
  return AddChild(GetGameObject(), eTestNodes, eGameChildren, name);
}

TBrindlemarObject TTestGame::AddChild(const TBrindlemarObject& parent, int tableId, int fieldId,
                                      const wxString& name)
{
  TBrindlemarObject row;
  CreateObject(row, tableId, parent, fieldId);
  row.SetName(name);
  return row;
}

TXMLNamesScope::TXMLNamesScope()
{
  if (GetXMLNameCount() >= 749)
    return;
  fRegistered = GetXMLNameCount() == 0;
  RegisterBaseXMLNames();
  for (int id = GetXMLNameCount() + 1; id <= 749; ++id)
    AddXMLName(wxString::Format("T%d", id), id);
}

TXMLNamesScope::~TXMLNamesScope()
{
  if (fRegistered)
    ClearXMLNames();
}

void TRecordingListener::OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object)
{
  calls.push_back({kind, fieldId, object != nullptr, object != nullptr && !object->IsInvalid(),
                   object != nullptr ? object->GetId() : TObjectId()});
  if (action)
    action(fieldId);
}
