/*
 * Keeps one process-wide table mapping XML ids to names and back, filled strictly in id order.
 * RegisterBaseXMLNames claims ids 1 to 99, so it must come before any other AddXMLName.
 * ClearXMLNames empties the table so numbering can restart at 1. The file also holds the attribute
 * value variant with its text form, and the parsers that turn UTF-8 ranges from the reader into
 * bools, ints, floats and paths.
 */
#include "files/xml_names.h"

#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/paths.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Names are stored at index id - 1. Each UTF-8 copy sits in its own heap string, so the map's
// string_view keys stay valid when the vector grows and moves only the pointers.
struct TXMLNameTable
{
  std::vector<wxString> names;
  // UTF-8 copies, in id order; the map's keys view into them.
  std::vector<std::unique_ptr<std::string>> utf8;
  std::unordered_map<std::string_view, int> ids;
  bool baseRegistered = false;
};

TXMLNameTable& Names()
{
  static TXMLNameTable table;
  return table;
}

// A program-wide flag, false until set. In this file it is only stored and returned.
bool gFieldOrderPermutation = false;

} // namespace

bool AddXMLName(const wxString& name, int id)
{
  TXMLNameTable& table = Names();
  // Ids must arrive as 1, 2, 3 and so on. With 5 names registered, only id 6 is accepted.
  if (id != int(table.names.size()) + 1)
    FatalError("AddXMLName failed: " + name);
  table.names.push_back(name);
  table.utf8.push_back(std::make_unique<std::string>(name.utf8_str().data()));
  // A name registered twice maps to the later id, while GetXMLName still returns it for both ids.
  table.ids[*table.utf8.back()] = id;
  return true;
}

void RegisterBaseXMLNames()
{
  TXMLNameTable& table = Names();
  if (table.baseRegistered)
    return;
  // These take ids 1 to 99, so they fail fatally if any other name was registered first.
  for (int id = 1; id <= 99; ++id)
    AddXMLName(wxString::Format("T%d", id), id);
  table.baseRegistered = true;
}

const wxString& GetXMLName(int id)
{
  static const wxString empty;
  const TXMLNameTable& table = Names();
  if (id <= 0 || id > int(table.names.size()))
    return empty;
  // The reference points into the names vector, so a later AddXMLName may move it. Copy the string
  // if registration is still going on.
  return table.names[size_t(id) - 1];
}

int GetXMLNameCount()
{
  return int(Names().names.size());
}

int FindXMLNameId(const wxString& name)
{
  return FindXMLNameIdUTF8(name.utf8_str().data());
}

int FindXMLNameIdUTF8(const char* name)
{
  if (name == nullptr)
    return -1;
  return FindXMLNameIdUTF8(name, name + std::char_traits<char>::length(name));
}

int FindXMLNameIdUTF8(const char* begin, const char* end)
{
  // An empty range looks up the empty string and so gives -1 unless an empty name was registered.
  if (begin == nullptr || end < begin)
    return -1;
  const TXMLNameTable& table = Names();
  auto it = table.ids.find(std::string_view(begin, size_t(end - begin)));
  return it == table.ids.end() ? -1 : it->second;
}

void ClearXMLNames()
{
  TXMLNameTable& table = Names();
  // The map is cleared before the strings its keys view into are freed.
  table.ids.clear();
  table.utf8.clear();
  table.names.clear();
  table.baseRegistered = false;
}

bool GetFieldOrderPermutation()
{
  return gFieldOrderPermutation;
}

void SetFieldOrderPermutation(bool on)
{
  gFieldOrderPermutation = on;
}

TXMLValue::TXMLValue(int value)
  : fKind(eInt)
  , fInt(value)
{
}

TXMLValue::TXMLValue(const wxString& value)
  : fKind(eString)
  , fString(value)
{
}

TXMLValue::TXMLValue(bool value)
  : fKind(eBool)
  , fBool(value)
{
}

TXMLValue::TXMLValue(float value)
  : fKind(eFloat)
  , fFloat(value)
{
}

TXMLValue::TXMLValue(const wxFileName& value)
  : fKind(ePath)
{
  // An empty path leaves fPath default-constructed.
  if (!value.GetFullPath().empty())
    fPath = value;
}

TXMLValue::~TXMLValue() = default;

wxString EscapeXMLText(const wxString& text)
{
  wxString result;
  result.reserve(text.length());
  // One pass per character, so entities already produced are never escaped again: "a<b & c"
  // becomes "a&lt;b &amp; c".
  for (wxUniChar c : text)
  {
    switch (c.GetValue())
    {
    case '&':
      result += "&amp;";
      break;
    case '<':
      result += "&lt;";
      break;
    case '>':
      result += "&gt;";
      break;
    case '"':
      result += "&quot;";
      break;
    case '\'':
      result += "&apos;";
      break;
    default:
      result += c;
    }
  }
  return result;
}

wxString TXMLValue::ToString() const
{
  switch (fKind)
  {
  case eInt:
    return LongToString(long(fInt));
  case eBool:
    return fBool ? "T" : "F";
  case eFloat:
    return wxString::FromAscii(FormatFixed6(double(fFloat)).c_str());
  case eString:
    return EscapeXMLText(fString);
  case ePath:
    return EscapeXMLText(fPath.GetFullPath());
  }
  return wxString();
}

bool ParseXMLBool(const char* begin, const char* end)
{
  // Only the one-character texts "T" and "t" are true. "True", "1" and an empty range are false.
  return begin != nullptr && end - begin == 1 && (*begin == 'T' || *begin == 't');
}

int32_t ParseXMLInt(const char* begin, const char* end)
{
  return ParseLongSaturated32(begin, end);
}

float ParseXMLFloat(const char* begin, const char* end)
{
  return float(ParseDoubleC(begin, end));
}

void ParseXMLPath(const char* begin, const char* end, wxFileName& path)
{
  wxString text;
  // A null or empty range assigns an empty path.
  if (begin != nullptr && end > begin)
    text = wxString::FromUTF8(begin, size_t(end - begin));
  path.Assign(ToForwardSlashes(text));
}

wxString IntToString(int value)
{
  return wxString::Format("%d", value);
}

wxString LongToString(long value)
{
  return wxString::Format("%ld", value);
}
