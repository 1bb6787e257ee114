// The data model in the XML of project and savegame data: attribute texts
// read into value slots, and values, links, rows and tables written through
// the XML writer in the form the reader takes back.
#pragma once

#include "data/value.h"

class TDataGroup;
class TTable;
class TXMLWriter;

// Sets a value of types 0 to 4 from the UTF-8 text of an attribute: bool
// "T"/"t", int as atol, string from UTF-8, path with slashes, float in the
// "C" conventions. Other types are left unchanged.
void SetValueFromText(const char* begin, const char* end, int type, void* slot);

// The text of a UTF-8 range (a quick copy when it is ASCII only).
wxString TextFromUTF8(const char* begin, const char* end);
// As ParseXMLPath: the text with backslashes turned into slashes, assigned
// to the path.
void ReadXMLPath(const char* begin, const char* end, wxFileName& path);

// Types 0 to 4: one attribute named by the field id. Other types: nothing.
void WriteValueAttribute(TXMLWriter& writer, int fieldId, int type, void* slot);
// Types 6 to 17: one child element named by the field id, in the form of
// its type. Other types: nothing. Always true.
bool WriteValueElement(TXMLWriter& writer, int fieldId, int type, void* slot);

// An empty element with T21 owned, T13 object id, T19 table id, T36 any.
void WriteLinkXML(const TLink& link, TXMLWriter& writer, int elementId);
// The element with one T15 child per link, in list order.
void WriteLinkListXML(TXMLWriter& writer, int elementId, const TLinkList& list);

// One row (or the game object) with the fields its type group has selected:
// the row tag with T12 name, T13 object id, T14 index and T55 extra int, the
// simple fields as attributes and the complex ones as child elements. True.
bool WriteDataGroupXML(TDataGroup& group, TXMLWriter& writer);
// The table element with T18 next object id, T52 second counter and T19
// table id, then every row that is to be saved, in id order. Nothing when
// the table is not stored in the kind and version of data being written.
// True.
bool WriteTableXML(const TTable& table, TXMLWriter& writer);
