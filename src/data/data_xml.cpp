/*
 * Converts between field values and XML: text from a file is parsed into a value slot according to
 * the value type, and a data group's selected fields, or a whole table's rows, are written through
 * a TXMLWriter. Scalar types are written as attributes of the row's start tag, and list, geometry,
 * sprite and link types as child elements after it. WriteDataGroupXML therefore walks the
 * selection twice, first for the attributes and then for the elements. Each link is written as one
 * element carrying its owned flag, its target ids and its any flag.
 */
#include "data/data_xml.h"

#include "data/brindlemar_object.h"
#include "data/data_group.h"
#include "data/table.h"
#include "data/type_group.h"
#include "data/xml/model_xml_writer.h"
#include "files/xml_writer.h"

#include <cstring>
#include <iterator>
#include <memory>

wxString TextFromUTF8(const char* begin, const char* end)
{
  // A null or empty range gives an empty string.
  if (begin == nullptr || end <= begin)
    return wxString();
  const size_t length = size_t(end - begin);
  wchar_t small[256];
  std::unique_ptr<wchar_t[]> large;
  // Ranges of up to 256 bytes widen into the stack buffer; longer ones allocate one wchar_t per
  // byte. The comma expression resets large, then yields its pointer.
  wchar_t* wide = length <= std::size(small) ? small : (large.reset(new wchar_t[length]), large.get());
  for (size_t i = 0; i < length; ++i)
  {
    const unsigned char c = static_cast<unsigned char>(begin[i]);
    // The first byte with its high bit set abandons the byte-per-character path and decodes the
    // whole range as UTF-8. Pure ASCII maps each byte to one character, so "ab" gives two.
    if ((c & 0x80) != 0)
      return wxString::FromUTF8(begin, length);
    wide[i] = wchar_t(c);
  }
  return wxString(wide, length);
}

void ReadXMLPath(const char* begin, const char* end, wxFileName& path)
{
  if (begin == nullptr || end <= begin)
  {
    path.Assign(wxString());
    return;
  }
  wxString text = TextFromUTF8(begin, end);
  // A backslash is one byte in UTF-8 and one character in the text.
  if (std::memchr(begin, '\\', size_t(end - begin)) != nullptr)
    text.Replace("\\", "/");
  path.Assign(text);
}

void SetValueFromText(const char* begin, const char* end, int type, void* slot)
{
  switch (type)
  {
  case eValueBool:
    ValueAsBool(slot) = ParseXMLBool(begin, end);
    break;
  case eValueInt:
    ValueAsInt(slot) = ParseXMLInt(begin, end);
    break;
  case eValueString:
    ValueAsString(slot) = TextFromUTF8(begin, end);
    break;
  case eValuePath:
    ReadXMLPath(begin, end, ValueAsPath(slot));
    break;
  case eValueFloat:
    ValueAsFloat(slot) = ParseXMLFloat(begin, end);
    break;
  // Any other type leaves the slot unchanged.
  default:
    break;
  }
}

void WriteValueAttribute(TXMLWriter& writer, int fieldId, int type, void* slot)
{
  // Writes the same five scalar types SetValueFromText reads; any other type writes nothing.
  switch (type)
  {
  case eValueBool:
    writer.WriteBoolAttribute(fieldId, ValueAsBool(slot));
    break;
  case eValueInt:
    writer.WriteIntAttribute(fieldId, ValueAsInt(slot));
    break;
  case eValueString:
    writer.WriteStringAttribute(fieldId, ValueAsString(slot));
    break;
  case eValuePath:
    writer.WritePathAttribute(fieldId, ValueAsPath(slot));
    break;
  case eValueFloat:
    writer.WriteFloatAttribute(fieldId, ValueAsFloat(slot));
    break;
  default:
    break;
  }
}

bool WriteValueElement(TXMLWriter& writer, int fieldId, int type, void* slot)
{
  switch (type)
  {
  case eValueRectList:
    WriteRectListXML(writer, fieldId, ValueAsRectList(slot));
    break;
  case eValueSpriteList:
    WriteSpriteListXML(writer, fieldId, ValueAsSpriteList(slot));
    break;
  case eValuePointList:
    WritePointListXML(writer, fieldId, ValueAsPointList(slot));
    break;
  case eValueStringList:
    writer.WriteStringList(fieldId, ValueAsStringList(slot));
    break;
  case eValueIntList:
    writer.WriteIntList(fieldId, ValueAsIntList(slot));
    break;
  case eValuePathList:
    writer.WritePathList(fieldId, ValueAsPathList(slot));
    break;
  case eValueFloatList:
    writer.WriteFloatList(fieldId, ValueAsFloatList(slot));
    break;
  case eValuePoint:
    WritePointXML(writer, fieldId, ValueAsPoint(slot));
    break;
  case eValueRect:
    WriteRectXML(writer, fieldId, ValueAsRect(slot));
    break;
  case eValueSprite:
    WriteSpriteXML(writer, fieldId, ValueAsSprite(slot));
    break;
  case eValueLink:
    WriteLinkXML(ValueAsLink(slot), writer, fieldId);
    break;
  case eValueLinkList:
    WriteLinkListXML(writer, fieldId, ValueAsLinkList(slot));
    break;
  default:
    break;
  }
  // True even for a type it does not write.
  return true;
}

void WriteLinkXML(const TLink& link, TXMLWriter& writer, int elementId)
{
  // One element per link, with only attributes: the owned flag, the target's object and table ids,
  // and the any flag. No EndElement follows it.
  writer.BeginElement(elementId);
  writer.WriteBoolAttribute(21, link.IsOwned());
  writer.WriteIntAttribute(13, link.GetTarget().objectId);
  writer.WriteIntAttribute(19, link.GetTarget().tableId);
  writer.WriteBoolAttribute(36, link.IsAny());
  writer.EndStartTag(false);
}

void WriteLinkListXML(TXMLWriter& writer, int elementId, const TLinkList& list)
{
  // The list element wraps one link element, id 15, per entry, in list order.
  writer.OpenElement(elementId);
  for (const TLink& link : list)
    WriteLinkXML(link, writer, 15);
  writer.EndElement(elementId);
}

bool WriteDataGroupXML(TDataGroup& group, TXMLWriter& writer)
{
  const TTypeGroup* typeGroup = group.GetTypeGroup();
  const TBrindlemarObject* owner = group.GetOwner();
  const int rowTag = typeGroup->GetRowTag();
  writer.BeginElement(rowTag);
  writer.WriteStringAttribute(12, group.GetName());
  // Without an owner, -1 is written for both the object id and the index.
  writer.WriteIntAttribute(13, owner != nullptr ? owner->GetObjectId() : -1);
  writer.WriteIntAttribute(14, owner != nullptr ? owner->GetIndex() : -1);
  writer.WriteIntAttribute(55, group.GetExtraInt());
  const std::vector<const TFieldDescription*>& selection = typeGroup->GetSelectedFields();
  for (const TFieldDescription* field : selection)
  {
    const int type = field->GetValueType();
    // Depends on the scalar types being numbered from eValueBool to eValueFloat. A type outside
    // both ranges is written in neither pass.
    if (type >= eValueBool && type <= eValueFloat)
      WriteValueAttribute(writer, field->GetFieldId(), type, group.GetValueSlot(*field));
  }
  // Every attribute must come before the start tag is ended; the second pass writes the child
  // elements.
  writer.EndStartTag(true);
  for (const TFieldDescription* field : selection)
  {
    const int type = field->GetValueType();
    if (type >= eValueRectList && type <= eValueLinkList)
      WriteValueElement(writer, field->GetFieldId(), type, group.GetValueSlot(*field));
  }
  writer.EndElement(rowTag);
  return true;
}

bool WriteTableXML(const TTable& table, TXMLWriter& writer)
{
  const TTypeGroup* typeGroup = table.GetTypeGroup();
  // The version is taken from the writer's mode. A type group that does not belong in this kind of
  // file at that version writes no element, and the call still returns true.
  const int version =
      writer.GetMode() == TFile::MODE_WRITE ? writer.GetWriteVersion() : writer.GetReadVersion();
  if (typeGroup == nullptr || !typeGroup->IsInFile(writer.IsSaveGameMode(), version))
    return true;
  writer.BeginElement(table.GetXMLTag());
  writer.WriteIntAttribute(18, table.GetNextObjectId());
  writer.WriteIntAttribute(52, table.GetCounter52());
  writer.WriteIntAttribute(19, table.GetTableId());
  writer.EndStartTag(true);
  const int count = table.GetObjectCount();
  for (int i = 0; i < count; ++i)
  {
    TBrindlemarObject& row = table.GetRow(size_t(i));
    // Rows marked as not saved, and rows without a data group, are left out of the table element.
    if (row.IsNotSaved())
      continue;
    if (TDataGroup* group = row.GetDataGroup())
      WriteDataGroupXML(*group, writer);
  }
  writer.EndElement(table.GetXMLTag());
  return true;
}
