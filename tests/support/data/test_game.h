// A small game data container for the tests of the data model: three tables
// and a game object whose fields cover every value type and every kind of
// link, with field ids below those of the real schema so that they never
// meet its entries in the field index. Also a listener that records what it
// hears and the XML names the data model's messages use.
#pragma once

#include "data/brindlemar.h"
#include "data/event_handler_interface.h"

#include <functional>
#include <string>
#include <vector>

// Table ids and XML tags of the test game.
enum TTestTable
{
  eTestNodes = 0,
  eTestLeaves = 1,
  eTestActives = 2,
  TEST_TABLE_COUNT = 3,
};

constexpr int TEST_NODES_TAG = 101;
constexpr int TEST_LEAVES_TAG = 103;
constexpr int TEST_ACTIVES_TAG = 105;
constexpr int TEST_NODE_ROW_TAG = 102;
constexpr int TEST_LEAF_ROW_TAG = 104;
constexpr int TEST_ACTIVE_ROW_TAG = 106;
constexpr int TEST_GAME_ROW_TAG = 107;

// Field ids of the test tables.
enum TTestField
{
  // Nodes: one field of every value type but the links...
  eNodeBool = 10,
  eNodeInt = 11,
  eNodeString = 12,
  eNodePath = 13,
  eNodeFloat = 14,
  eNodeRectList = 16,
  eNodeSpriteList = 17,
  eNodePointList = 18,
  eNodeStringList = 19,
  eNodeIntList = 20,
  eNodePathList = 21,
  eNodeFloatList = 22,
  eNodePoint = 23,
  eNodeRect = 24,
  eNodeSprite = 25,
  // ...and the links: a plain link, owned children in a list, plain links in
  // a list, and one owned child through a link field.
  eNodeLink = 30,
  eNodeChildren = 31,
  eNodeLinks = 32,
  eNodeOwnedLink = 33,
  // Leaves.
  eLeafInt = 40,
  eLeafLink = 41,
  eLeafChildren = 42,
  // Actives: the run-time table whose rows belong to a node.
  eActiveOwner = 50,
  eActiveInt = 51,
  // The game object.
  eGameInt = 60,
  eGameChildren = 61,
  eGameLink = 62,
  eGamePoint = 63,
};

// The int a new node gets from the Nodes defaults.
constexpr int TEST_NODE_DEFAULT_INT = 7;

class TTestGame : public TBrindlemar
{
public:
  // Registers the three tables, builds the type groups for the current
  // version and creates the game object.
  TTestGame();
  ~TTestGame() override;

  // Rebuilds the type groups of the test game for a data version (the
  // current version stays 157).
  void CreateTypeGroups(int version) override;

  using TBrindlemar::SetClearing;

  static TTypeGroup& NodesTypeGroup();
  static TTypeGroup& LeavesTypeGroup();
  static TTypeGroup& ActivesTypeGroup();
  static TTypeGroup& GameTypeGroup();

  // A new node under the game object's children (or under the given
  // parent's field).
  TBrindlemarObject AddNode(const wxString& name);
  TBrindlemarObject AddChild(const TBrindlemarObject& parent, int tableId, int fieldId, const wxString& name);
};

// Registers the XML names "T1" to "T749" for its lifetime when they are not
// registered yet, so that messages carry field and table names.
class TXMLNamesScope
{
public:
  TXMLNamesScope();
  ~TXMLNamesScope();

private:
  bool fRegistered = false;
};

// Records every change it is told; an optional action runs on each.
class TRecordingListener : public TEventHandlerInterface
{
public:
  struct TCall
  {
    int kind;
    int fieldId;
    bool hasObject;
    bool objectValid;
    TObjectId objectId;
  };

  void OnFieldChanged(int kind, int fieldId, TBrindlemarObject* object) override;

  std::vector<TCall> calls;
  std::function<void(int fieldId)> action;
};

// Recounts the plain links of every row and of the game object against the
// container's link records: "" when the records are sorted, every plain link
// with a target has its record, no record is left over and no plain link
// points at a row that does not exist; otherwise what is wrong.
std::string CheckLinkRecords(const TBrindlemar& game);
