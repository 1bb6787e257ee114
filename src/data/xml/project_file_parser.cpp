/*
 * Reads project or savegame XML into the owner's tables through libxml2's SAX2 push parser, with
 * only the start and end element callbacks. Parse reads the file either as chunks (each decrypted,
 * decompressed and fed in slices) or as plain blocks (decrypted with a running key position). The
 * callbacks share one TProjectFileParserState, which is a state machine: before root, root, game
 * object or table, row, field, sprite. Each step records its element id and depth so that the
 * matching end tag returns to the enclosing state. Single values are written into their slot at
 * once. List items are gathered in per-type stacks and appended when the field's end tag arrives,
 * and link fields also register parent or link records with the owner.
 */
#include "data/xml/project_file_parser.h"

#include "data/brindlemar.h"
#include "data/brindlemar_object.h"
#include "data/data_group.h"
#include "data/data_xml.h"
#include "data/table.h"
#include "data/type_group.h"
#include "data/value.h"
#include "files/file.h"
#include "files/key_stream.h"
#include "files/memory_buffer.h"
#include "files/signal_slot.h"
#include "files/xml_names.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

// Prefix of every Fail message and of the message for a document cut short.
const char kPrefix[] = "Error reading project file. ";

// Structural ids of the format.
enum
{
  kX = 1,
  kY = 2,
  kTop = 3,
  kLeft = 4,
  kBottom = 5,
  kRight = 6,
  kPath = 7,
  kPosition = 8,
  kIgnoredSpriteChild = 9,
  kName = 12,
  kObjectId = 13,
  kIndex = 14,
  kVersion = 17,
  kNextObjectId = 18,
  kTableId = 19,
  kOwned = 21,
  kText = 26,
  kPause = 32,
  kSaveGameRoot = 33,
  kFloatItem = 34,
  kAny = 36,
  // An element in the root with this id or kGameObject switches the parser to the game object
  // state.
  kOldGameObject = 37,
  kTransparency = 50,
  kTransparentColor = 51,
  kCounter52 = 52,
  kProjectT53 = 53,
  kProjectT54 = 54,
  kExtraInt = 55,
  kGameObject = 116,
  // In start scope, the end of this table sets the stop flag and ends the read.
  kLoadingsTag = 351,
};

// The names that older savegame data used for the three run-time tables
// and their rows, and the ids they stand for.
struct TAlias
{
  const char* name;
  int id;
  int tableId; // for the table elements; -1 for rows
};

// Used only in savegame mode when GetTableIdByTag gives -2 for the tag. The element id is replaced
// as well, so the end tag, which EndElement maps the same way, matches it.
const TAlias kTableAliases[] = {
    {"TextsSave", 532, 24},
    {"ActionsSave", 534, 25},
    {"AnimationsSave", 536, 26},
};
// Used in savegame mode when a row or end tag name has no registered id (-1).
const TAlias kRowAliases[] = {
    {"TextSave", 531, -1},
    {"ActionSave", 533, -1},
    {"AnimationSave", 535, -1},
};

// Linear search by exact string compare over [begin, end); nullptr when no name matches.
const TAlias* FindAlias(const TAlias* begin, const TAlias* end, const char* name)
{
  for (const TAlias* alias = begin; alias != end; ++alias)
    if (std::strcmp(alias->name, name) == 0)
      return alias;
  return nullptr;
}

// The id of an element or attribute name, -1 when it is not registered.
// Names of the form "T" and a number without leading zeros are looked up by
// their number.
int NameId(const TProjectFileParserState& s, const unsigned char* name)
{
  // Only "T" followed by a digit from 1 to 9 takes the numbered path, so "T", "T0" and "T05" go to
  // the general lookup.
  if (name[0] == 'T' && name[1] >= '1' && name[1] <= '9')
  {
    size_t number = 0;
    const unsigned char* at = name + 1;
    // The loop stops as soon as the number reaches the table size, so a long run of digits cannot
    // overflow. For example "T12" gives 12 and returns numberedNames[12].
    for (; *at >= '0' && *at <= '9' && number < s.numberedNames.size(); ++at)
      number = number * 10 + size_t(*at - '0');
    // Trailing non-digits ("T12x") or a number beyond the table fall through to the lookup by full
    // name.
    if (*at == 0 && number < s.numberedNames.size())
      return s.numberedNames[number];
  }
  return FindXMLNameIdUTF8(reinterpret_cast<const char*>(name));
}

// The SAX2 attribute array: five pointers per attribute (local name,
// prefix, URI, value, end of value), with the ids of the names.
struct TAttributes
{
  const unsigned char** items;
  int count;
  // One id per attribute, in the same order as the attributes, taken from s.attributeIds.
  const int* ids;

  const char* LocalName(int i) const { return reinterpret_cast<const char*>(items[i * 5]); }
  int Id(int i) const { return ids[i]; }
  const char* Begin(int i) const { return reinterpret_cast<const char*>(items[i * 5 + 3]); }
  const char* End(int i) const { return reinterpret_cast<const char*>(items[i * 5 + 4]); }
  // SAX2 attribute values are spans [begin, end) inside the parser's buffer, not NUL-terminated
  // strings, so they are parsed by span.
  int32_t Int(int i) const { return ParseXMLInt(Begin(i), End(i)); }
  bool Bool(int i) const { return ParseXMLBool(Begin(i), End(i)); }

  // The first attribute of the id, -1 when there is none.
  int Find(int id) const
  {
    // Returns the first match, so a repeated attribute's later values are ignored.
    for (int i = 0; i < count; ++i)
      if (ids[i] == id)
        return i;
    return -1;
  }
  int32_t IntOf(int id, int32_t absent) const
  {
    const int i = Find(id);
    return i < 0 ? absent : Int(i);
  }
  bool BoolOf(int id) const
  {
    const int i = Find(id);
    // A missing attribute reads as false.
    return i >= 0 && Bool(i);
  }
};

wxString ElementName(const unsigned char* name)
{
  return wxString::FromUTF8(reinterpret_cast<const char*>(name));
}

// After the flag is set, both callbacks return at once, and Parse returns false once the final
// chunk is fed.
void Fail(TProjectFileParserState& s, const wxString& message)
{
  wxLogError("%s", kPrefix + message);
  s.error = true;
}

bool IsListType(int type)
{
  // Types 6 to 12 and 17, the types whose value arrives as child items.
  return (type >= eValueRectList && type <= eValueFloatList) || type == eValueLinkList;
}

// Makes room for one more item at the item count.
template <typename T> T& StackItem(std::vector<T>& stack, int count)
{
  // Grows by doubling and to at least count + 1. A returned reference stays valid only until a
  // later call grows the vector, which is why currentSprite is cleared at each sprite's end tag
  // before the next item is made.
  if (size_t(count) >= stack.size())
    stack.resize(std::max<size_t>(stack.size() * 2, size_t(count) + 1));
  // Entries past the current count keep data from earlier fields and are overwritten, never read.
  return stack[size_t(count)];
}

template <typename T> void AppendItems(std::vector<T>& list, const std::vector<T>& stack, int count)
{
  list.reserve(list.size() + size_t(count));
  // Appends only the first count entries of the stack, after anything the list already holds.
  list.insert(list.end(), stack.begin(), stack.begin() + count);
}

TObjectId CurrentId(const TProjectFileParserState& s)
{
  // A default TObjectId when no row or game object is open.
  return s.currentObject != nullptr ? s.currentObject->GetId() : TObjectId();
}

// A simple field given as an attribute of a row or of the game object.
void StoreFieldAttribute(TProjectFileParserState& s, TDataGroup& group, int id, const char* begin,
                         const char* end)
{
  const TFieldDescription& field = s.typeGroup->GetField(id);
  const int type = field.GetValueType();
  // Only types 0 to 4 can be given as attribute text; attributes of other types, or ids whose
  // field has another type, are dropped without an error.
  if (type < eValueBool || type > eValueFloat)
    return;
  SetValueFromText(begin, end, type, group.GetValueSlot(field));
}

void SendProgress(TProjectFileParserState& s)
{
  // Without a handler no progress is reported.
  if (s.messageHandler == nullptr)
    return;
  TMessage request;
  request.code = MSG_LOADING_PROGRESS;
  // StartTable sends this before advancing the counter, so the number reflects the tables counted
  // before the current one.
  request.int0 = s.tableCounter + 1;
  request.int1 = s.tableTotal;
  TMessage reply;
  s.messageHandler->HandleSignal(request, reply);
}

void StartRoot(TProjectFileParserState& s, int id, const unsigned char* name, const TAttributes& attributes)
{
  // The first element must be the root tag the caller asked for.
  if (id != s.rootTag)
  {
    Fail(s, wxString::Format("Expected tag %s but found %s", GetXMLName(s.rootTag), ElementName(name)));
    return;
  }
  const int versionAt = attributes.Find(kVersion);
  if (versionAt < 0)
  {
    Fail(s, "Missing file version.");
    return;
  }
  const int version = attributes.Int(versionAt);
  const int t53 = attributes.IntOf(kProjectT53, -1);
  const int t54 = attributes.IntOf(kProjectT54, -1);
  if (s.versionOut != nullptr)
    *s.versionOut = version;
  // Data of another version needs that version's type groups, and the game object gets a legacy
  // block; savegames also get the owner's legacy blocks.
  if (version != CURRENT_DATA_VERSION)
  {
    s.owner->CreateTypeGroups(version);
    if (TDataGroup* group = s.gameObject->GetDataGroup())
      group->CreateLegacyBlock();
  }
  // T53 and T54 are read in both modes but stored only when a project is loaded.
  if (!s.saveGame)
  {
    s.owner->SetProjectT53(t53);
    s.owner->SetProjectT54(t54);
  }
  else if (version != CURRENT_DATA_VERSION)
  {
    s.owner->CreateLegacyBlocks();
  }
  if (GetFieldOrderPermutation())
    s.owner->ApplyFieldOrder();
  // Parse checks rootStarted together with rootEnded to find a document cut short.
  s.rootStarted = true;
  s.state = eParserInRoot;
}

void StartGameObject(TProjectFileParserState& s, int id, const TAttributes& attributes)
{
  s.typeGroup = s.owner->GetGameTypeGroup();
  TDataGroup* group = s.gameObject->GetDataGroup();
  // The rest scope skips the game object, but the row bookkeeping below still runs, so its end tag
  // reaches EndRow, which clears skip.
  if (s.loadScope == eLoadScopeRest)
  {
    s.skip = true;
  }
  else if (s.typeGroup == nullptr || group == nullptr)
  {
    Fail(s, "Could not find type group for game object.");
  }
  else
  {
    int extraInt = -1;
    for (int i = 0; i < attributes.count; ++i)
    {
      const int attributeId = attributes.Id(i);
      // Name, object id and index are header attributes, not fields; the extra int goes into the
      // header.
      if (attributeId == kName || attributeId == kObjectId || attributeId == kIndex)
        continue;
      if (attributeId == kExtraInt)
        extraInt = attributes.Int(i);
      else
        StoreFieldAttribute(s, *group, attributeId, attributes.Begin(i), attributes.End(i));
    }
    // The game object always has object id 1 and index 1.
    group->SetHeader(GAME_OBJECT_ID.objectId, 1, extraInt, wxString());
  }
  // Recording the row element and depth lets EndRow fire at this element's end. Since currentTable
  // is null here, EndRow returns to the root state.
  s.rowElement = id;
  s.rowLevel = s.depth;
  s.currentObject = s.gameObject;
  s.state = eParserInRow;
}

void StartTable(TProjectFileParserState& s, int id, const unsigned char* name, const TAttributes& attributes)
{
  // GetTableIdByTag gives -2 for an unknown tag, and only then are the savegame aliases tried.
  int tableId = s.owner->GetTableIdByTag(id, true);
  if (tableId == -2 && s.saveGame)
  {
    const char* text = reinterpret_cast<const char*>(name);
    if (const TAlias* alias = FindAlias(std::begin(kTableAliases), std::end(kTableAliases), text))
    {
      tableId = alias->tableId;
      id = alias->id;
    }
  }
  // Progress is sent for every table, including skipped ones.
  SendProgress(s);
  s.tableCounter = s.tableCounter == -1 ? 0 : s.tableCounter + 1;
  s.tableElement = id;
  s.tableLevel = s.depth;
  // Start scope loads only table 21, and rest scope loads everything but table 21. A skipped table
  // stays in the table state with skip set until its end tag.
  if ((s.loadScope == eLoadScopeStart && tableId != 21) || (s.loadScope == eLoadScopeRest && tableId == 21))
  {
    s.skip = true;
    s.state = eParserInTable;
    return;
  }
  TTable* table = nullptr;
  if (!s.owner->GetTable(tableId, table) || table == nullptr)
  {
    Fail(s, wxString::Format("Failed to get table %s (identifier %d).", ElementName(name), tableId));
    return;
  }
  // A missing identifier attribute reads as -2, which fails the comparison below.
  const int identifier = attributes.IntOf(kTableId, -2);
  const int counter52 = attributes.IntOf(kCounter52, -1);
  if (identifier != table->GetTableId())
  {
    Fail(s, wxString::Format("Table %s has invalid identifier. Expected identifier %d but found %d.",
                             s.owner->GetTablePluralName(tableId, false), identifier, table->GetTableId()));
    return;
  }
  // The counter is stored only when a project is loaded.
  if (!s.saveGame)
    table->SetCounter52(counter52);
  if (table->GetTypeGroup() == nullptr)
  {
    Fail(s, wxString::Format("Could not find type group for table %s",
                             s.owner->GetTablePluralName(tableId, false)));
    return;
  }
  s.currentTable = table;
  s.typeGroup = table->GetTypeGroup();
  s.state = eParserInTable;
}

void StartRow(TProjectFileParserState& s, int id, const unsigned char* name, const TAttributes& attributes)
{
  // Rows of a skipped table leave the state unchanged; their end tags are passed over in
  // EndElement.
  if (s.skip)
    return;
  if (id == -1 && s.saveGame)
  {
    const char* text = reinterpret_cast<const char*>(name);
    if (const TAlias* alias = FindAlias(std::begin(kRowAliases), std::end(kRowAliases), text))
      id = alias->id;
  }
  if (s.currentObject != nullptr)
    return;
  s.rowElement = id;
  s.rowLevel = s.depth;
  wxString rowName;
  int objectId = -1;
  int index = -1;
  int extraInt = -1;
  int found = 0;
  // The scan stops once all four header attributes are found.
  for (int i = 0; i < attributes.count && found < 4; ++i)
  {
    switch (attributes.Id(i))
    {
    case kName:
      rowName = TextFromUTF8(attributes.Begin(i), attributes.End(i));
      ++found;
      break;
    case kObjectId:
      objectId = attributes.Int(i);
      ++found;
      break;
    case kIndex:
      index = attributes.Int(i);
      ++found;
      break;
    case kExtraInt:
      extraInt = attributes.Int(i);
      ++found;
      break;
    default:
      break;
    }
  }
  TTable& table = *s.currentTable;
  s.state = eParserInRow;
  // A savegame row of a table that the project data also has only adds fields to the existing row.
  // When no row has the id, currentObject stays null and StartField ignores the row's fields.
  if (s.saveGame && !table.IsSaveGameOnly())
  {
    // Savegame fields of a row the project data has.
    s.currentObject = table.FindById(TObjectId(objectId, table.GetTableId()));
    if (s.currentObject == nullptr)
      return;
  }
  else
  {
    // Rows arrive in ascending id order; anything else would break the
    // table's search by id.
    const int count = table.GetObjectCount();
    const int previous = count > 0 ? table.GetRow(size_t(count - 1)).GetObjectId() : -1;
    // With a previous id of 7, a row id of 7 or 5 fails, and so does a missing id (-1). The first
    // row only needs an id of at least 0.
    if (objectId < 0 || objectId <= previous)
    {
      Fail(s, wxString::Format(
                  "Row %s (id: %d) of table %s does not follow the previous row (id: %d) in id order.",
                  ElementName(name), objectId, s.owner->GetTablePluralName(table.GetTableId(), false),
                  previous));
      return;
    }
    TBrindlemarObject& row = table.AppendObject();
    row.GetDataGroup()->SetHeader(objectId, index, extraInt, rowName);
    s.currentObject = &row;
  }
  TDataGroup* group = s.currentObject->GetDataGroup();
  // The remaining attributes are simple fields; the four header attributes were used above.
  for (int i = 0; i < attributes.count; ++i)
  {
    const int attributeId = attributes.Id(i);
    if (attributeId == kName || attributeId == kObjectId || attributeId == kIndex || attributeId == kExtraInt)
      continue;
    StoreFieldAttribute(s, *group, attributeId, attributes.Begin(i), attributes.End(i));
  }
}

void ReadPoint(const TAttributes& attributes, TPoint& point)
{
  // A missing coordinate reads as -1.
  point.x = attributes.IntOf(kX, -1);
  point.y = attributes.IntOf(kY, -1);
}

// A rect from its inclusive edges; the width and height are set only when
// the far edge lies beyond the near one.
void ReadRect(const TAttributes& attributes, TRect& rect, bool isItem)
{
  // Example: top 20, left 10, bottom 22, right 14 gives x 10, y 20, width 5 and height 3.
  const int top = attributes.IntOf(kTop, 0);
  const int left = attributes.IntOf(kLeft, 0);
  const int bottom = attributes.IntOf(kBottom, 0);
  const int right = attributes.IntOf(kRight, 0);
  rect.x = left;
  rect.y = top;
  // The difference is computed in 64 bits before being narrowed to 32.
  if (right > left)
    rect.width = int32_t(int64_t(right) - left + 1);
  else if (isItem)
    rect.width = 0;
  if (bottom > top)
    rect.height = int32_t(int64_t(bottom) - top + 1);
  else if (isItem)
    rect.height = 0;
}

// Name, pause, path, transparency kind and colour of a sprite element; the
// position comes with its T8 child.
void ReadSprite(const TAttributes& attributes, TSprite& sprite)
{
  wxFileName path;
  const int pathAt = attributes.Find(kPath);
  if (pathAt >= 0)
    ReadXMLPath(attributes.Begin(pathAt), attributes.End(pathAt), path);
  // The path is needed to construct the sprite. The values are then copied into the target one by
  // one, so the target's position is left for the T8 child.
  TSprite read(path);
  const int nameAt = attributes.Find(kName);
  if (nameAt >= 0)
    read.SetName(TextFromUTF8(attributes.Begin(nameAt), attributes.End(nameAt)));
  read.SetPause(attributes.IntOf(kPause, 0));
  // A missing transparency kind reads as -1 and a missing colour as 0.
  read.SetTransparency(attributes.IntOf(kTransparency, -1), attributes.IntOf(kTransparentColor, 0));
  sprite.SetName(read.GetName());
  sprite.SetPause(read.GetPause());
  sprite.SetPath(read.GetPathRef());
  sprite.SetTransparency(read.GetTransparency(), read.GetTransparentColor());
}

void ReadLink(TProjectFileParserState& s, const TAttributes& attributes, bool isItem)
{
  const int objectId = attributes.IntOf(kObjectId, -1);
  const int tableId = attributes.IntOf(kTableId, -2);
  const bool owned = attributes.BoolOf(kOwned);
  const bool any = attributes.BoolOf(kAny);
  const TObjectId target(objectId, tableId);
  if (isItem)
  {
    // Items only collect in the stack; their records are added when the field closes.
    StackItem(s.linkItems, s.itemCount) = any ? TLink(true) : TLink(target, s.fieldElement, owned);
    ++s.itemCount;
    return;
  }
  if (s.valueSlot == nullptr)
    return;
  TLink& link = ValueAsLink(s.valueSlot);
  const TObjectId source = CurrentId(s);
  // On a savegame, the project load has already registered the old link, so its record is removed
  // before the link is overwritten.
  if (s.saveGame && NeedsLinkRecord(link))
    s.owner->RemoveLinkRecord(source, link.GetTarget(), s.fieldElement);
  link.Set(objectId, tableId, s.fieldElement, owned, any);
  // An "any" link or an empty target gets no record.
  if (any || target.IsEmpty())
    return;
  if (owned)
    s.owner->AddParentRecord(source, target, s.fieldElement);
  else
    s.owner->AddLinkRecord(source, target, s.fieldElement, false);
}

void StartField(TProjectFileParserState& s, int id, const TAttributes& attributes)
{
  if (s.skip)
    return;
  // The first element inside a row opens a field. Deeper elements are its items, until CloseField
  // resets fieldLevel to 0.
  const bool opening = s.fieldLevel == 0;
  if (opening)
  {
    s.fieldElement = id;
    s.fieldLevel = s.depth;
    s.itemCount = 0;
    if (s.currentObject == nullptr)
    {
      // An ignored row: its fields are skipped.
      s.fieldType = -1;
      s.valueSlot = nullptr;
      return;
    }
    const TFieldDescription& field = s.typeGroup->GetField(id);
    s.fieldType = field.GetValueType();
    TDataGroup* group = s.currentObject->GetDataGroup();
    // A negative type or a missing data group leaves a null slot; single values are then skipped,
    // and list items are collected but never stored.
    s.valueSlot = (s.fieldType >= 0 && group != nullptr) ? group->GetValueSlot(field) : nullptr;
  }
  const int type = s.fieldType;
  // A list field's own element carries no value, and a non-list field has no items, so both are
  // ignored here.
  if (IsListType(type) && opening)
    return;
  if (!IsListType(type) && !opening)
    return;
  switch (type)
  {
  case eValuePoint:
    if (s.valueSlot != nullptr)
      ReadPoint(attributes, ValueAsPoint(s.valueSlot));
    break;
  case eValuePointList:
    ReadPoint(attributes, StackItem(s.pointItems, s.itemCount));
    ++s.itemCount;
    break;
  case eValueRect:
    if (s.valueSlot != nullptr)
      ReadRect(attributes, ValueAsRect(s.valueSlot), false);
    break;
  case eValueRectList:
    ReadRect(attributes, StackItem(s.rectItems, s.itemCount), true);
    ++s.itemCount;
    break;
  // The sprite state lets StartSpriteChild read the T8 position. For a single sprite, spriteLevel
  // equals fieldLevel, so the sprite's end tag also closes the field.
  case eValueSprite:
    if (s.valueSlot != nullptr)
    {
      TSprite& sprite = ValueAsSprite(s.valueSlot);
      ReadSprite(attributes, sprite);
      s.currentSprite = &sprite;
    }
    s.spriteElement = id;
    s.spriteLevel = s.depth;
    s.state = eParserInSprite;
    break;
  case eValueSpriteList:
  {
    TSprite& sprite = StackItem(s.spriteItems, s.itemCount);
    // The stack entry may still hold a sprite from an earlier field, so it is reset before
    // reading.
    sprite.Reset();
    ReadSprite(attributes, sprite);
    s.currentSprite = &sprite;
    ++s.itemCount;
    s.spriteElement = id;
    s.spriteLevel = s.depth;
    s.state = eParserInSprite;
    break;
  }
  case eValueLink:
    ReadLink(s, attributes, false);
    break;
  case eValueLinkList:
    ReadLink(s, attributes, true);
    break;
  case eValueStringList:
  {
    const int at = attributes.Find(kText);
    // An item without a text attribute is dropped and not counted.
    if (at < 0)
      break;
    StackItem(s.stringItems, s.itemCount) = TextFromUTF8(attributes.Begin(at), attributes.End(at));
    ++s.itemCount;
    break;
  }
  case eValueIntList:
  {
    int32_t value = -1;
    for (int i = 0; i < attributes.count; ++i)
    {
      // The int list item's value is found by the local name "int", not by a registered id; a
      // missing value reads as -1.
      if (std::strcmp(attributes.LocalName(i), "int") == 0)
      {
        value = attributes.Int(i);
        break;
      }
    }
    StackItem(s.intItems, s.itemCount) = value;
    ++s.itemCount;
    break;
  }
  case eValuePathList:
  {
    const int at = attributes.Find(kText);
    if (at < 0)
      break;
    ReadXMLPath(attributes.Begin(at), attributes.End(at), StackItem(s.pathItems, s.itemCount));
    ++s.itemCount;
    break;
  }
  case eValueFloatList:
  {
    const int at = attributes.Find(kFloatItem);
    // A missing float attribute still adds an item, with the value -1.0f.
    StackItem(s.floatItems, s.itemCount) =
        at < 0 ? -1.0f : ParseXMLFloat(attributes.Begin(at), attributes.End(at));
    ++s.itemCount;
    break;
  }
  default:
    break;
  }
}

void StartSpriteChild(TProjectFileParserState& s, int id, const unsigned char* name,
                      const TAttributes& attributes)
{
  if (s.skip)
    return;
  if (id == kPosition)
  {
    if (s.currentSprite != nullptr)
      s.currentSprite->SetPosition({attributes.IntOf(kX, 0), attributes.IntOf(kY, 0)});
    return;
  }
  // T9 children of a sprite are accepted and skipped; any other child fails the read.
  if (id == kIgnoredSpriteChild)
    return;
  Fail(s, wxString::Format("Failed to read sprite. Expected tag %s but found %s.", "T8", ElementName(name)));
}

// The end of the open field element: a list takes the items read.
void CloseField(TProjectFileParserState& s)
{
  void* slot = s.valueSlot;
  const int count = s.itemCount;
  // Items collected for an ignored row or a field without a slot are discarded here.
  if (slot != nullptr && s.currentObject != nullptr)
  {
    switch (s.fieldType)
    {
    case eValueRectList:
      AppendItems(ValueAsRectList(slot), s.rectItems, count);
      break;
    case eValueSpriteList:
    {
      TSpriteList& list = ValueAsSpriteList(slot);
      list.reserve(list.size() + size_t(count));
      // Only the first count entries are copied; the stack keeps its entries for reuse.
      for (int i = 0; i < count; ++i)
        list.push_back(s.spriteItems[size_t(i)]);
      break;
    }
    case eValuePointList:
      AppendItems(ValueAsPointList(slot), s.pointItems, count);
      break;
    case eValueStringList:
      AppendItems(ValueAsStringList(slot), s.stringItems, count);
      break;
    case eValueIntList:
      AppendItems(ValueAsIntList(slot), s.intItems, count);
      break;
    case eValuePathList:
      AppendItems(ValueAsPathList(slot), s.pathItems, count);
      break;
    case eValueFloatList:
      AppendItems(ValueAsFloatList(slot), s.floatItems, count);
      break;
    case eValueLinkList:
    {
      TLinkList& list = ValueAsLinkList(slot);
      const TObjectId source = CurrentId(s);
      // A savegame replaces the list: the records of the old links are removed and the list is
      // emptied. A project load appends to the list.
      if (s.saveGame)
      {
        for (const TLink& link : list)
          if (NeedsLinkRecord(link))
            s.owner->RemoveLinkRecord(source, link.GetTarget(), s.fieldElement);
        list.clear();
      }
      AppendItems(list, s.linkItems, count);
      // Only the newly read links are registered, as parent records if owned, otherwise as link
      // records.
      for (int i = 0; i < count; ++i)
      {
        const TLink& link = s.linkItems[size_t(i)];
        if (link.IsAny() || !link.HasTarget())
          continue;
        if (link.IsOwned())
          s.owner->AddParentRecord(source, link.GetTarget(), s.fieldElement);
        else
          s.owner->AddLinkRecord(source, link.GetTarget(), s.fieldElement, false);
      }
      break;
    }
    default:
      break;
    }
  }
  // currentSprite may point into spriteItems, so it is cleared before the next field can grow that
  // vector.
  if (s.fieldType == eValueSprite || s.fieldType == eValueSpriteList)
    s.currentSprite = nullptr;
  // Resetting the level lets the next element in the row open a new field.
  s.fieldElement = -1;
  s.fieldLevel = 0;
  s.fieldType = -1;
  s.valueSlot = nullptr;
  s.itemCount = 0;
}

void EndRow(TProjectFileParserState& s)
{
  // Start values are set up only for rows actually read from a project, not for skipped ones or
  // savegame updates.
  if (s.currentObject != nullptr && !s.skip && !s.saveGame && s.typeGroup != nullptr)
    s.typeGroup->InitStateValues(*s.currentObject);
  if (s.currentTable != nullptr)
  {
    if (s.currentObject != nullptr)
      s.currentTable->ReserveObjectId(s.currentObject->GetObjectId());
    s.state = eParserInTable;
  }
  else
  {
    s.state = eParserInRoot;
    s.skip = false;
    s.typeGroup = nullptr;
  }
  s.currentObject = nullptr;
  s.rowElement = -1;
  s.rowLevel = 0;
}

} // namespace

// The item stacks start at kInitialItems entries, so short lists need no growth.
TProjectFileParserState::TProjectFileParserState()
  : intItems(kInitialItems, 0)
  , floatItems(kInitialItems, 0.0f)
  , pointItems(kInitialItems)
  , rectItems(kInitialItems)
  , stringItems(kInitialItems)
  , spriteItems(kInitialItems)
  , pathItems(kInitialItems)
  , linkItems(kInitialItems)
{
}

TProjectFileParserState::~TProjectFileParserState() = default;

void TProjectFileParser::StartElement(void* userData, const unsigned char* localName, const unsigned char*,
                                      const unsigned char*, int, const unsigned char**, int attributeCount,
                                      int, const unsigned char** attributes)
{
  TProjectFileParserState& s = *static_cast<TProjectFileParserState*>(userData);
  // Depth is counted before the error check, so EndElement's decrement stays balanced after a
  // failure.
  ++s.depth;
  if (s.error || s.stop)
    return;
  const int id = NameId(s, localName);
  // The game object sits among the tables under the root, so it is recognised by its id before
  // dispatch.
  if (s.state == eParserInRoot && (id == kGameObject || id == kOldGameObject))
    s.state = eParserGameObject;
  // The id array only ever grows and is reused by later elements.
  if (s.attributeIds.size() < size_t(attributeCount))
    s.attributeIds.resize(size_t(attributeCount));
  for (int i = 0; i < attributeCount; ++i)
    s.attributeIds[size_t(i)] = NameId(s, attributes[i * 5]);
  const TAttributes list{attributes, attributeCount, s.attributeIds.data()};
  switch (s.state)
  {
  case eParserBeforeRoot:
    StartRoot(s, id, localName, list);
    break;
  case eParserGameObject:
    StartGameObject(s, id, list);
    break;
  case eParserInRoot:
    StartTable(s, id, localName, list);
    break;
  case eParserInTable:
    StartRow(s, id, localName, list);
    break;
  case eParserInRow:
    StartField(s, id, list);
    break;
  case eParserInSprite:
    StartSpriteChild(s, id, localName, list);
    break;
  default:
    Fail(s, "Invalid parser state.");
    break;
  }
}

void TProjectFileParser::EndElement(void* userData, const unsigned char* localName, const unsigned char*,
                                    const unsigned char*)
{
  TProjectFileParserState& s = *static_cast<TProjectFileParserState*>(userData);
  // level is the depth of the element being closed, compared with the depth recorded when each
  // part began.
  const int level = s.depth;
  --s.depth;
  if (s.error || s.stop)
    return;
  int id = NameId(s, localName);
  if (id == -1 && s.saveGame)
  {
    const char* text = reinterpret_cast<const char*>(localName);
    if (const TAlias* alias = FindAlias(std::begin(kTableAliases), std::end(kTableAliases), text))
      id = alias->id;
    else if (const TAlias* row = FindAlias(std::begin(kRowAliases), std::end(kRowAliases), text))
      id = row->id;
  }
  // An unknown end tag fails even inside skipped tables.
  if (id == -1)
  {
    Fail(s, wxString::Format("Found unknown tag: %s.", ElementName(localName)));
    return;
  }
  switch (s.state)
  {
  case eParserInTable:
    if (level == s.tableLevel)
    {
      const bool loadings = s.tableElement == kLoadingsTag;
      s.state = eParserInRoot;
      s.skip = false;
      s.currentTable = nullptr;
      s.typeGroup = nullptr;
      s.tableElement = -1;
      s.tableLevel = 0;
      // Parse checks the stop flag between slices and blocks and then finishes without the root's
      // end tag.
      if (s.loadScope == eLoadScopeStart && loadings)
        s.stop = true;
    }
    else if (!s.skip)
    {
      const int open = s.rowElement != -1 ? s.rowElement : s.tableElement;
      Fail(s, wxString::Format("Found invalid end tag. Excepted %s (id: %d) but found %s (id: %d).",
                               GetXMLName(open), open, ElementName(localName), id));
    }
    break;
  case eParserInRow:
    // Item end tags of a list field match neither level and are ignored.
    if (level == s.rowLevel)
      EndRow(s);
    else if (s.fieldLevel != 0 && level == s.fieldLevel && !s.skip)
      CloseField(s);
    break;
  case eParserInSprite:
    if (level == s.spriteLevel)
    {
      s.currentSprite = nullptr;
      s.state = eParserInRow;
      s.spriteElement = -1;
      s.spriteLevel = 0;
      // A single sprite's element is also its field element, so the field closes with it. A sprite
      // list item returns to the row with the list still open.
      if (level == s.fieldLevel)
        CloseField(s);
    }
    else if (id != kPosition && id != kIgnoredSpriteChild)
    {
      Fail(s, wxString::Format(
                  "Found invalid end tag. Excepted %s (id: %d) or %s (id: %d) but found %s (id: %d).", "T8",
                  int(kPosition), GetXMLName(s.fieldElement), s.fieldElement, ElementName(localName), id));
    }
    break;
  case eParserInRoot:
    // Only the root's own end tag, at depth 1, marks the document complete.
    if (level == 1 && s.rootStarted)
      s.rootEnded = true;
    break;
  default:
    break;
  }
}

namespace
{

// Keeps libxml2's reports out of stderr; the last error stays in the
// parser context for the log.
void IgnoreStructuredError(void*, xmlErrorPtr)
{
}

struct TParserContextDeleter
{
  void operator()(xmlParserCtxt* context) const
  {
    // A null context needs no cleanup.
    if (context == nullptr)
      return;
    // A document type declaration may have made a document for the
    // entities it declares; the context does not own it.
    if (context->myDoc != nullptr)
      xmlFreeDoc(context->myDoc);
    context->myDoc = nullptr;
    xmlFreeParserCtxt(context);
  }
};

using TParserContext = std::unique_ptr<xmlParserCtxt, TParserContextDeleter>;

// Hands one slice to the parser; false (logged) when the parser found the
// text malformed.
bool FeedParser(xmlParserCtxt* context, const uint8_t* data, int32_t length)
{
  // xmlParseChunk returns 0 when the text so far is well-formed.
  if (xmlParseChunk(context, reinterpret_cast<const char*>(data), length, 0) == 0)
    return true;
  wxLogError("Failed to parse xml of project file. File is corrupt.");
  // The last error keeps its line and column because the structured error handler discards
  // reports.
  const xmlError* error = xmlCtxtGetLastError(context);
  if (error != nullptr && error->message != nullptr)
  {
    // The report may quote bytes of a damaged document that are no UTF-8:
    // they are kept as octal escapes rather than losing the whole text.
    wxString message(error->message, wxMBConvUTF8(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL));
    message.Trim();
    wxLogError("XML parser: line %d, column %d: %s", error->line, error->int2, message);
  }
  return false;
}

// Feeds a block in slices; false when the parser failed. Stops early when
// an element callback ended the read.
bool FeedSlices(xmlParserCtxt* context, const TProjectFileParserState& s, const uint8_t* data,
                uint32_t length, int32_t sliceSize)
{
  uint32_t at = 0;
  // Flags set by the callbacks are checked between slices, so a stop or failure ends the feed
  // within one slice.
  while (at < length && !s.error && !s.stop)
  {
    // The last slice holds what remains, for example 100 bytes left with a larger slice size gives
    // 100.
    const int32_t slice = int32_t(std::min<uint32_t>(uint32_t(sliceSize), length - at));
    if (!FeedParser(context, data + at, slice))
      return false;
    at += uint32_t(slice);
  }
  return true;
}

uint32_t BigEndian(const uint8_t* bytes)
{
  // Reads four bytes most significant first: 00 00 01 00 gives 256.
  return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
         uint32_t(bytes[3]);
}

} // namespace

TProjectFileParser::TProjectFileParser(TBrindlemar& owner)
  : fOwner(owner)
{
}

bool TProjectFileParser::Parse(TBmdFile& file, const wxString& password, int rootTag, int loadScope,
                               int* versionOut, TSignalSlot* messageHandler, int tableTotal)
{
  TProjectFileParserState s;
  s.owner = &fOwner;
  s.saveGame = file.IsSaveGameMode();
  s.rootTag = rootTag;
  s.loadScope = loadScope;
  s.versionOut = versionOut;
  s.messageHandler = messageHandler;
  s.tableTotal = tableTotal;
  // s.gameObject points at this local, so it is valid only while Parse runs.
  TBrindlemarObject gameObject = fOwner.GetGameObject();
  s.gameObject = &gameObject;
  if (versionOut != nullptr)
    *versionOut = -1;
  const int nameCount = GetXMLNameCount();
  // Indexed by the number after "T", for example numberedNames[12] holds the id of "T12". Entry 0
  // is never used and stays -1.
  s.numberedNames.assign(size_t(nameCount) + 1, -1);
  for (int number = 1; number <= nameCount; ++number)
  {
    char name[16];
    std::snprintf(name, sizeof(name), "T%d", number);
    s.numberedNames[size_t(number)] = FindXMLNameIdUTF8(name);
  }

  // Only the two element callbacks: no entity, DTD or resolver callbacks,
  // so nothing outside the document is ever read.
  xmlSAXHandler handler;
  std::memset(&handler, 0, sizeof(handler));
  // libxml2 calls the namespace-aware startElementNs and endElementNs only when the handler
  // carries the SAX2 magic value.
  handler.initialized = XML_SAX2_MAGIC;
  handler.startElementNs = &TProjectFileParser::StartElement;
  handler.endElementNs = &TProjectFileParser::EndElement;
  handler.serror = &IgnoreStructuredError;
  // A push parser with no initial bytes and no file name; the state is passed to every callback as
  // userData.
  TParserContext context(xmlCreatePushParserCtxt(&handler, &s, nullptr, 0, nullptr));
  if (!context)
  {
    wxLogError("Failed to create the XML parser for the project file.");
    return false;
  }
  // Entities are substituted so that "&amp;" and the other predefined ones
  // reach the attribute values as characters.
  xmlCtxtUseOptions(context.get(), XML_PARSE_NOENT | XML_PARSE_NONET);

  // Start scope feeds slices of kStartSliceSize, and the rest kSliceSize.
  const int32_t sliceSize = loadScope == eLoadScopeStart ? kStartSliceSize : kSliceSize;
  TMemoryBuffer buffer;
  // One slice of kSliceSize is reserved up front.
  if (!buffer.Reserve(uint32_t(kSliceSize)))
    return false;
  const TKeyStream key(password);
  // Data is decrypted only when the file is flagged as encrypted and the password gives a
  // non-empty key.
  const bool scrambled = file.IsEncrypted() && !key.IsEmpty();

  if (file.IsChunked())
  {
    while (!s.error && !s.stop)
    {
      // Each chunk starts with two big-endian 32-bit sizes, the text size and then the stored
      // size.
      uint8_t header[8];
      const int32_t got = file.Read(header, 8);
      // End of file without the end mark fails without a log message.
      if (got == 0)
        return false; // no end mark
      if (got < 8)
      {
        wxLogError("Invalid chunk, file is corrupt.");
        return false;
      }
      const uint32_t originalSize = BigEndian(header);
      const uint32_t storedSize = BigEndian(header + 4);
      // The end mark is given in the text size word.
      if (originalSize == TFile::kChunkEndMarker)
        break;
      // A stored chunk larger than a slice fails before anything is read.
      if (storedSize > uint32_t(kSliceSize))
      {
        wxLogError(
            "Invalid chunk size, compressed chunk size is %d, maximum chunk size is %d. File is corrupt.",
            int(storedSize), int(kSliceSize));
        return false;
      }
      // A chunk never holds more than 2 MiB of text: a larger size is
      // damage, and would make the reader take whatever memory it names.
      if (originalSize > uint32_t(kSliceSize))
      {
        wxLogError(
            "Invalid chunk size, uncompressed chunk size is %d, maximum chunk size is %d. File is corrupt.",
            int(originalSize), int(kSliceSize));
        return false;
      }
      // The buffer is reused for every chunk.
      buffer.Clear();
      uint8_t* stored = buffer.Extend(storedSize);
      if (stored == nullptr)
        return false;
      // A zero-size chunk reads nothing and is decompressed from empty input.
      const int32_t read = storedSize == 0 ? 0 : file.Read(stored, int32_t(storedSize));
      if (read != int32_t(storedSize))
      {
        wxLogError("Invalid chunk size, expected chunk size is %d, read chunk size is %d. File is corrupt.",
                   int(storedSize), int(read));
        return false;
      }
      if (scrambled)
        key.Apply(stored, storedSize, 0);
      // The stored bytes are decompressed to originalSize bytes within the same buffer.
      if (!buffer.Deompress(int32_t(originalSize)))
      {
        wxLogError("Failed to uncompress buffer of project file. File is corrupt.");
        return false;
      }
      // The decompressed text is fed in slices, so a stop is noticed within the chunk.
      if (!FeedSlices(context.get(), s, buffer.GetData(), buffer.GetLength(), sliceSize))
        return false;
    }
  }
  else
  {
    // The key continues over the blocks: every block but the last is a
    // multiple of the key's length, so this equals restarting it per block.
    size_t keyPosition = 0;
    // Only the first block uses the start slice size; every later block reads kSliceSize.
    int32_t want = sliceSize;
    while (!s.error && !s.stop)
    {
      buffer.Clear();
      uint8_t* block = buffer.Extend(uint32_t(want));
      if (block == nullptr)
        return false;
      const int32_t got = file.Read(block, want);
      // A read of 0 or less ends the loop; HasReadFailed below tells a failure from the end of the
      // file.
      if (got <= 0)
        break;
      if (scrambled)
        key.Apply(block, size_t(got), keyPosition);
      // The running key position carries the key across block boundaries.
      keyPosition = (keyPosition + size_t(got)) % TKeyStream::kKeyLength;
      if (!FeedParser(context.get(), block, got))
        return false;
      want = kSliceSize;
    }
    if (file.HasReadFailed())
    {
      wxLogError("Failed to read project file %s.", file.GetFileName().GetFullPath());
      return false;
    }
  }

  // The verdict of the end is not needed: the callbacks have seen what
  // arrived, and a document cut short is caught below.
  xmlParseChunk(context.get(), nullptr, 0, 1);
  if (s.error)
    return false;
  // A stop counts as success without the root's end tag; otherwise the root must have both started
  // and ended.
  if (!s.stop && !(s.rootStarted && s.rootEnded))
  {
    wxLogError("%s", wxString(kPrefix) + "The document ended before its root element was complete.");
    return false;
  }
  if (loadScope == eLoadScopeStart)
  {
    // In start scope the game object's legacy block is freed once the read succeeds.
    if (TDataGroup* group = gameObject.GetDataGroup())
      group->FreeLegacyBlock();
  }
  return true;
}
