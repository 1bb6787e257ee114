// The reader of project and savegame data: it takes the stored bytes of one
// document from a TBmdFile in blocks, undoes the scramble and the chunk
// compression as the file's flags say, and feeds the text to libxml2's push
// parser. Its start- and end-element callbacks drive a small state machine
// that creates rows, stores values and records link relations as the
// elements arrive; no tree of the document is ever built.
//
// The reader never loads a DTD or an external entity and never touches the
// network: its handler has no entity callbacks and the parser runs with
// XML_PARSE_NONET.
#pragma once

#include "data/geometry.h"
#include "data/link.h"
#include "data/sprite.h"

#include <cstdint>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

class TBmdFile;
class TBrindlemar;
class TBrindlemarObject;
class TSignalSlot;
class TTable;
class TTypeGroup;

// What the reader reads of a document.
enum TLoadScope
{
  eLoadScopeStart = 0, // the game object and the Loadings table only
  eLoadScopeRest = 1,  // every table but Loadings; not the game object
  eLoadScopeAll = 2,   // everything
};

// The reader's states.
enum TParserState
{
  eParserBeforeRoot = 0,
  eParserGameObject = 1,
  eParserInRoot = 2,
  eParserInTable = 3,
  eParserInRow = 4,
  eParserInSprite = 5,
};

// The record handed to the callbacks; it lives during one Parse.
struct TProjectFileParserState
{
  // The item stacks start with this many items.
  static constexpr size_t kInitialItems = 128;

  TProjectFileParserState();
  ~TProjectFileParserState();

  int state = eParserBeforeRoot;
  TBrindlemar* owner = nullptr;
  bool saveGame = false;
  int rootTag = 100;
  int loadScope = eLoadScopeAll;
  bool stop = false;
  int* versionOut = nullptr;
  TBrindlemarObject* currentObject = nullptr;
  TTable* currentTable = nullptr;
  TTypeGroup* typeGroup = nullptr;
  bool skip = false;
  int tableTotal = 0;
  int tableCounter = -1;
  int tableElement = -1;
  int rowElement = -1;
  int fieldElement = -1;
  int fieldType = -1;
  void* valueSlot = nullptr;
  int spriteElement = -1;
  bool error = false;
  std::vector<int32_t> intItems;
  std::vector<float> floatItems;
  std::vector<TPoint> pointItems;
  std::vector<TRect> rectItems;
  std::vector<wxString> stringItems;
  std::vector<TSprite> spriteItems;
  std::vector<wxFileName> pathItems;
  std::vector<TLink> linkItems;
  int itemCount = 0;
  TSprite* currentSprite = nullptr;
  TSignalSlot* messageHandler = nullptr;

  // Elements open in the document, and the depths of the open table, row,
  // field and sprite elements (0: none). End tags are matched by depth, so
  // nested elements of the same name cannot close them early.
  int depth = 0;
  int tableLevel = 0;
  int rowLevel = 0;
  int fieldLevel = 0;
  int spriteLevel = 0;
  // The root has been read when it started and its end tag arrived.
  bool rootStarted = false;
  bool rootEnded = false;
  // A handle of the game object while it is read.
  TBrindlemarObject* gameObject = nullptr;
  // The id of every name "T" followed by a number, by the number (-1 when
  // not registered), so that the usual names need no lookup by text; and
  // the ids of the attributes of the element at hand.
  std::vector<int> numberedNames;
  std::vector<int> attributeIds;
};

class TProjectFileParser
{
public:
  // A slice of text handed to the parser at once, and the block and chunk
  // size of the stored data.
  static constexpr int32_t kSliceSize = 0x200000;
  // The slice size of load scope 0, so that its stop takes effect early.
  static constexpr int32_t kStartSliceSize = 51200;

  explicit TProjectFileParser(TBrindlemar& owner);

  // Reads one document from the open file into the container: root tag 100
  // for project data, 33 for savegame data; the load scope says what is
  // read; versionOut (may be null) gets the data version (-1 until the root
  // is read); the message handler (may be null) gets the progress message
  // 256 at every table element with its index from 0 and tableTotal. True
  // when the whole document was read without an error (or load scope 0
  // stopped after the Loadings table). Every failure is logged.
  bool Parse(TBmdFile& file, const wxString& password, int rootTag, int loadScope, int* versionOut,
             TSignalSlot* messageHandler, int tableTotal);

  // The SAX2 callbacks; the user data is the TProjectFileParserState.
  static void StartElement(void* userData, const unsigned char* localName, const unsigned char* prefix,
                           const unsigned char* uri, int namespaceCount, const unsigned char** namespaces,
                           int attributeCount, int defaultedCount, const unsigned char** attributes);
  static void EndElement(void* userData, const unsigned char* localName, const unsigned char* prefix,
                         const unsigned char* uri);

private:
  TBrindlemar& fOwner;
};
