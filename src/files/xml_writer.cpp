/*
 * Builds an XML document as UTF-8 text in a memory buffer that starts with the declaration line.
 * Elements are written as BeginElement, then attributes, then EndStartTag. When that call opens
 * children, the matching EndElement must follow, because fDepth drives the tab indentation of
 * every line in between. Names come from the id registry and are cached as UTF-8 per id. A failed
 * append sets a sticky fFailed flag instead of stopping. TXMLStringWriter::Finish then refuses the
 * document, or compresses and scrambles it according to the entry flags.
 */
#include "files/xml_writer.h"

#include "files/key_stream.h"
#include "platform/numbers.h"

#include <wx/log.h>

#include <charconv>
#include <cstring>

namespace
{

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
const char kLineEnd[] = "\r\n";

// Appends one code point as UTF-8.
void AppendCodePoint(std::string& out, uint32_t c)
{
  // Example: U+00E9 gives 0xC3 0xA9, which is 0xC0 | (233 >> 6) followed by 0x80 | (233 & 0x3F).
  if (c < 0x80)
  {
    out.push_back(char(c));
  }
  else if (c < 0x800)
  {
    out.push_back(char(0xC0 | (c >> 6)));
    out.push_back(char(0x80 | (c & 0x3F)));
  }
  else if (c < 0x10000)
  {
    out.push_back(char(0xE0 | (c >> 12)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  }
  else
  {
    out.push_back(char(0xF0 | (c >> 18)));
    out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  }
}

// True for the code points an XML 1.0 document can hold.
bool IsXMLChar(uint32_t c)
{
  // Surrogates, U+FFFE, U+FFFF, values above U+10FFFF and C0 controls other than tab, LF and CR
  // are rejected.
  if (c < 0x20)
    return c == 0x09 || c == 0x0A || c == 0x0D;
  if (c >= 0xD800 && c <= 0xDFFF)
    return false;
  return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// The attribute form of a text as UTF-8: with escapeMarkup the five markup
// characters become entities (texts from TXMLValue::ToString are escaped
// already); tabs and line breaks become character references, which a reader
// expands back while it would turn the plain characters into blanks; code
// points XML cannot hold become "?". Returns how many were replaced.
int EncodeAttributeText(const wxString& text, bool escapeMarkup, std::string& out)
{
  out.clear();
  int replaced = 0;
  // Markup is checked first, then tab, LF and CR, then validity. "a\tb" becomes "a&#9;b", and a
  // BEL character becomes "?" and counts once.
  for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
  {
    const uint32_t c = uint32_t((*it).GetValue());
    if (escapeMarkup)
    {
      switch (c)
      {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      case '\'':
        out += "&apos;";
        continue;
      default:
        break;
      }
    }
    switch (c)
    {
    case 0x09:
      out += "&#9;";
      continue;
    case 0x0A:
      out += "&#10;";
      continue;
    case 0x0D:
      out += "&#13;";
      continue;
    default:
      break;
    }
    if (!IsXMLChar(c))
    {
      out.push_back('?');
      ++replaced;
      continue;
    }
    AppendCodePoint(out, c);
  }
  return replaced;
}

} // namespace

TXMLWriter::TXMLWriter()
  : fDepth(0)
  , fFailed(false)
{
  // Failing to reserve the initial room only marks the writer failed. Later appends still try to
  // grow the buffer.
  if (!fBuffer.Reserve(kInitialReserve))
    fFailed = true;
  // fIndent[i] holds i tabs. PutIndent reads only its length.
  for (int i = 0; i <= kMaxDepth; ++i)
    fIndent[i] = wxString(wxT('\t'), size_t(i));
  // The declaration always comes first, so every document starts with it.
  WriteDeclaration();
}

TXMLWriter::~TXMLWriter() = default;

void TXMLWriter::Put(const char* text, size_t length)
{
  // The buffer is unchanged after a failed append, so later text may still fit and the document
  // has a gap. fFailed makes Finish reject it.
  if (!fBuffer.Append(text, length))
    fFailed = true;
}

void TXMLWriter::PutName(int id)
{
  // Id 0 or below, or an id whose cached entry is empty, converts the registered name to UTF-8
  // again.
  if (id > 0 && size_t(id) < fNames.size() && !fNames[size_t(id)].empty())
  {
    Put(fNames[size_t(id)]);
    return;
  }
  const wxString& name = GetXMLName(id);
  const wxScopedCharBuffer utf8 = name.utf8_str();
  // Ids of 0 or below are not cached, and GetXMLName gives them an empty name.
  if (id > 0)
  {
    if (fNames.size() <= size_t(id))
      fNames.resize(size_t(id) + 1);
    fNames[size_t(id)].assign(utf8.data(), utf8.length());
  }
  Put(utf8.data(), utf8.length());
}

void TXMLWriter::PutIndent()
{
  // Tabs only; the depth is clamped to the indentation strings.
  static const char kTabs[kMaxDepth + 1] = {'\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t'};
  const int depth = fDepth < 0 ? 0 : (fDepth > kMaxDepth ? kMaxDepth : fDepth);
  // Writes as many tabs as fIndent[depth] is long, which is depth tabs. Nesting deeper than 9
  // still gets 9.
  Put(kTabs, size_t(fIndent[depth].length()));
}

void TXMLWriter::WriteDeclaration()
{
  Put(kDeclaration, sizeof(kDeclaration) - 1);
}

void TXMLWriter::BeginElement(int id)
{
  PutIndent();
  Put("<", 1);
  PutName(id);
}

void TXMLWriter::BeginElementByName(const wxString& name)
{
  PutIndent();
  Put("<", 1);
  const wxScopedCharBuffer utf8 = name.utf8_str();
  Put(utf8.data(), utf8.length());
}

void TXMLWriter::OpenElement(int id)
{
  BeginElement(id);
  EndStartTag(true);
}

void TXMLWriter::EndStartTag(bool hasChildren)
{
  if (hasChildren)
  {
    Put(">\r\n", 3);
    // Only a start tag with children deepens the level. A self-closing tag leaves fDepth as it
    // was.
    ++fDepth;
  }
  else
  {
    Put("/>\r\n", 4);
  }
}

void TXMLWriter::EndElement(int id)
{
  // The level drops before indenting, so the end tag lines up with its start tag. fDepth never
  // goes below 0.
  if (fDepth > 0)
    --fDepth;
  PutIndent();
  Put("</", 2);
  PutName(id);
  Put(">", 1);
  Put(kLineEnd, 2);
}

void TXMLWriter::EndElementByName(const wxString& name)
{
  if (fDepth > 0)
    --fDepth;
  PutIndent();
  Put("</", 2);
  const wxScopedCharBuffer utf8 = name.utf8_str();
  Put(utf8.data(), utf8.length());
  Put(">", 1);
  Put(kLineEnd, 2);
}

void TXMLWriter::PutAttribute(int id, const char* text, size_t length)
{
  Put(" ", 1);
  PutName(id);
  Put("=\"", 2);
  // The text is copied as given. Callers must pass it already in attribute form.
  Put(text, length);
  Put("\"", 1);
}

void TXMLWriter::PutAttributeByName(const char* name, const char* text, size_t length)
{
  Put(" ", 1);
  Put(name, std::strlen(name));
  Put("=\"", 2);
  Put(text, length);
  Put("\"", 1);
}

void TXMLWriter::PutEscapedAttribute(int id, const wxString& escaped)
{
  // escapeMarkup is false because the text is already escaped. Escaping again would turn "&amp;"
  // into "&amp;amp;".
  const int replaced = EncodeAttributeText(escaped, false, fScratch);
  if (replaced > 0)
    wxLogWarning("XML writer: replaced %d character(s) that XML cannot hold in attribute %s.", replaced,
                 GetXMLName(id));
  PutAttribute(id, fScratch.data(), fScratch.size());
}

void TXMLWriter::WriteAttribute(int id, const TXMLValue& value)
{
  const TXMLValue::TKind kind = value.GetKind();
  // Strings and paths come back escaped from ToString. Ints, bools and floats hold only characters
  // needing no escaping and go out as plain UTF-8.
  const wxString text = value.ToString();
  if (kind == TXMLValue::eString || kind == TXMLValue::ePath)
  {
    PutEscapedAttribute(id, text);
    return;
  }
  const wxScopedCharBuffer utf8 = text.utf8_str();
  PutAttribute(id, utf8.data(), utf8.length());
}

void TXMLWriter::WriteIntAttribute(int id, int32_t value)
{
  char text[16];
  // A 32-bit value needs at most 11 characters ("-2147483648"), so 16 bytes always suffice.
  const std::to_chars_result result = std::to_chars(text, text + sizeof(text), long(value));
  PutAttribute(id, text, size_t(result.ptr - text));
}

void TXMLWriter::WriteBoolAttribute(int id, bool value)
{
  PutAttribute(id, value ? "T" : "F", 1);
}

void TXMLWriter::WriteFloatAttribute(int id, float value)
{
  const std::string text = FormatFixed6(double(value));
  PutAttribute(id, text.data(), text.size());
}

void TXMLWriter::WriteStringAttribute(int id, const wxString& value)
{
  // Escapes markup in the same pass as the character references, giving the text WriteAttribute
  // gives a string value.
  const int replaced = EncodeAttributeText(value, true, fScratch);
  if (replaced > 0)
    wxLogWarning("XML writer: replaced %d character(s) that XML cannot hold in attribute %s.", replaced,
                 GetXMLName(id));
  PutAttribute(id, fScratch.data(), fScratch.size());
}

void TXMLWriter::WritePathAttribute(int id, const wxFileName& path)
{
  WriteAttribute(id, TXMLValue(path));
}

void TXMLWriter::WriteStringList(int id, const std::vector<wxString>& list)
{
  OpenElement(id);
  for (const wxString& item : list)
  {
    BeginElement(25);
    WriteStringAttribute(26, item);
    EndStartTag(false);
  }
  // An empty list still yields a start and an end tag, never a self-closing one.
  EndElement(id);
}

void TXMLWriter::WriteFloatList(int id, const std::vector<float>& list)
{
  OpenElement(id);
  for (float item : list)
  {
    BeginElement(34);
    // Each item element and its attribute share id 34.
    WriteFloatAttribute(34, item);
    EndStartTag(false);
  }
  EndElement(id);
}

void TXMLWriter::WriteIntList(int id, const std::vector<int32_t>& list)
{
  OpenElement(id);
  for (int32_t item : list)
  {
    BeginElement(27);
    char text[16];
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), long(item));
    // The attribute name is the literal "int", not a registered id.
    PutAttributeByName("int", text, size_t(result.ptr - text));
    EndStartTag(false);
  }
  EndElement(id);
}

void TXMLWriter::WritePathList(int id, const std::vector<wxFileName>& list)
{
  OpenElement(id);
  for (const wxFileName& item : list)
  {
    BeginElement(7);
    WritePathAttribute(26, item);
    EndStartTag(false);
  }
  EndElement(id);
}

TXMLStringWriter::TXMLStringWriter() = default;

TXMLStringWriter::~TXMLStringWriter() = default;

bool TXMLStringWriter::Finish()
{
  // A document with gaps is left as it is in the buffer and is reported.
  if (fFailed)
  {
    wxLogError("XML writer: the document is incomplete, the memory buffer could not take it.");
    return false;
  }
  // Compression comes before scrambling, so a reader must unscramble first and then inflate. If
  // compression fails, the buffer keeps the plain text.
  if ((GetFlags() & ENTRY_COMPRESSED) != 0 && !fBuffer.Compress())
    return false;
  // The result of Encrypt is not checked.
  if ((GetFlags() & ENTRY_SCRAMBLED) != 0)
    fBuffer.Encrypt(fPassword);
  return true;
}
