// The registry of XML names: every element and attribute of project and
// savegame data is "T" followed by an id of one global numbering (1 to 99 the
// structure of the format, 100 and up the tables and fields of the data
// model). Also the attribute-value variant the writer formats and the
// parsers the reader uses, and the program-wide field-order switch.
#pragma once

#include <cstdint>
#include <string>

#include <wx/filename.h>
#include <wx/string.h>

// Registers the name of the next id. An id that is not exactly one more than
// the count registered so far ends the program ("AddXMLName failed: " name).
bool AddXMLName(const wxString& name, int id);

// Registers "T1" to "T99" as the ids 1 to 99, once per run.
void RegisterBaseXMLNames();

// The registered name; empty for ids of 0 or less and above the count.
const wxString& GetXMLName(int id);

// The number of registered ids.
int GetXMLNameCount();

// The id of a name, -1 when it is not registered.
int FindXMLNameId(const wxString& name);
int FindXMLNameIdUTF8(const char* name);
// As above over a range that need not be terminated.
int FindXMLNameIdUTF8(const char* begin, const char* end);

// Frees every name (at shut-down); registration may start again afterwards.
void ClearXMLNames();

bool GetFieldOrderPermutation();
void SetFieldOrderPermutation(bool on);

// The value of one attribute, turned into text for the writer.
class TXMLValue
{
public:
  enum TKind
  {
    eInt = 1,
    eString = 2,
    eBool = 3,
    eFloat = 4,
    ePath = 5,
  };

  explicit TXMLValue(int value);
  explicit TXMLValue(const wxString& value);
  explicit TXMLValue(bool value);
  explicit TXMLValue(float value);
  // The path is copied only when it is not empty.
  explicit TXMLValue(const wxFileName& value);
  ~TXMLValue();

  TKind GetKind() const { return fKind; }

  // The attribute text: ints as "%ld", bools as T/F, floats as "%f" in the
  // "C" conventions; strings and paths escaped (& < > " ').
  wxString ToString() const;

private:
  TKind fKind;
  int32_t fInt = 0;
  wxString fString;
  bool fBool = false;
  float fFloat = 0.0f;
  wxFileName fPath;
};

// Escapes & (first), <, >, " and ' as XML entities.
wxString EscapeXMLText(const wxString& text);

// Attribute parsers over UTF-8 ranges as the XML parser delivers them.
// True only for exactly "T" or "t".
bool ParseXMLBool(const char* begin, const char* end);
// As atol, saturating at the 32-bit range.
int32_t ParseXMLInt(const char* begin, const char* end);
// As atof in the "C" conventions.
float ParseXMLFloat(const char* begin, const char* end);
// The text with backslashes turned into forward slashes, assigned to path.
void ParseXMLPath(const char* begin, const char* end, wxFileName& path);

wxString IntToString(int value);
wxString LongToString(long value);
