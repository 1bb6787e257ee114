/*
 * Tests how attribute text becomes typed values and how a writer stores them. Texts are parsed
 * into bool, int, float, string and path slots. Values are then written either as attributes of
 * the open start tag or as child elements, and the resulting text is compared in full. Slots for
 * strings, paths, lists and links hold a pointer to the value rather than the value itself.
 */
#include "data/data_xml.h"

#include "files/xml_writer.h"
#include "support/files/xml_name_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

class DataXML : public ::testing::Test
{
protected:
  void SetUp() override { EnsureGameXMLNames(); }

  // What the writer holds after its declaration line.
  static std::string Body(const TXMLWriter& writer)
  {
    const TMemoryBuffer& buffer = writer.GetTextBuffer();
    const std::string text(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
    // Skips past the first CRLF, so the comparison starts at the root element and ignores the
    // declaration line.
    return text.substr(text.find("\r\n") + 2);
  }
};

void Set(const char* text, int type, void* slot)
{
  // Passes the text as a begin and end pointer pair, so the parse is bounded by strlen.
  SetValueFromText(text, text + std::strlen(text), type, slot);
}

} // namespace

TEST_F(DataXML, AttributeTextsBecomeValues)
{
  bool flag = false;
  // The short form "t" sets the flag, while the spelled-out "true" on the next line clears it.
  Set("t", eValueBool, &flag);
  EXPECT_TRUE(flag);
  Set("true", eValueBool, &flag);
  EXPECT_FALSE(flag);
  int32_t number = 0;
  // Leading space is skipped and parsing stops at the first non-digit, giving -12; text with no
  // number at all yields 0.
  Set(" -12abc", eValueInt, &number);
  EXPECT_EQ(number, -12);
  Set("x", eValueInt, &number);
  EXPECT_EQ(number, 0);
  float real = 0;
  Set("2.5", eValueFloat, &real);
  EXPECT_EQ(real, 2.5f);
  wxString text;
  wxString* held = &text;
  Set("\xC3\xA4&<", eValueString, &held);
  EXPECT_EQ(text, wxString::FromUTF8("\xC3\xA4&<"));
  wxFileName path;
  wxFileName* heldPath = &path;
  // Backslash separators are turned into forward slashes in the stored path.
  Set("a\\b\\c.png", eValuePath, &heldPath);
  EXPECT_EQ(path.GetFullPath(), "a/b/c.png");
  TPoint point{1, 2};
  Set("5", eValuePoint, &point); // not a simple type: unchanged
  EXPECT_EQ(point, (TPoint{1, 2}));
}

TEST_F(DataXML, SimpleValuesAreAttributesComplexOnesElements)
{
  TXMLStringWriter writer;
  writer.BeginElement(148);
  int32_t number = -7;
  WriteValueAttribute(writer, 300, eValueInt, &number);
  bool flag = true;
  WriteValueAttribute(writer, 301, eValueBool, &flag);
  TIntList list{1};
  TIntList* heldList = &list;
  // A list has no attribute form, so this call adds nothing to the start tag, as the expected text
  // shows.
  WriteValueAttribute(writer, 302, eValueIntList, &heldList); // nothing
  writer.EndStartTag(true);
  // A simple value has no element form: the call still reports true but writes nothing.
  EXPECT_TRUE(WriteValueElement(writer, 303, eValueInt, &number)); // nothing
  EXPECT_TRUE(WriteValueElement(writer, 304, eValueIntList, &heldList));
  TRect rect{5, 7, 1, 1};
  // The rect {5, 7, 1, 1} comes out as 7, 5, 7, 5, so its attributes are not the constructor
  // arguments in order.
  EXPECT_TRUE(WriteValueElement(writer, 305, eValueRect, &rect));
  TLink link;
  link.Set(4, 2, 306, false, false);
  TLink* heldLink = &link;
  EXPECT_TRUE(WriteValueElement(writer, 306, eValueLink, &heldLink));
  TLinkList links{TLink(TObjectId(3, 1), 307, true), TLink(true)};
  TLinkList* heldLinks = &links;
  EXPECT_TRUE(WriteValueElement(writer, 307, eValueLinkList, &heldLinks));
  writer.EndElement(148);
  EXPECT_EQ(Body(writer), "<T148 T300=\"-7\" T301=\"T\">\r\n"
                          "\t<T304>\r\n"
                          "\t\t<T27 int=\"1\"/>\r\n"
                          "\t</T304>\r\n"
                          "\t<T305 T3=\"7\" T4=\"5\" T5=\"7\" T6=\"5\"/>\r\n"
                          "\t<T306 T21=\"F\" T13=\"4\" T19=\"2\" T36=\"F\"/>\r\n"
                          "\t<T307>\r\n"
                          "\t\t<T15 T21=\"T\" T13=\"3\" T19=\"1\" T36=\"F\"/>\r\n"
                          "\t\t<T15 T21=\"F\" T13=\"-1\" T19=\"-1\" T36=\"T\"/>\r\n"
                          "\t</T307>\r\n"
                          "</T148>\r\n");
}
