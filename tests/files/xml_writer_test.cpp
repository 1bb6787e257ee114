/*
 * Exercises the XML writer entirely in memory: the declaration every document starts with, tab
 * indentation and CRLF line ends of nested elements, the list helpers, escaping of attribute text,
 * the clamping of the depth, and the Finish step that compresses and scrambles as its flags say.
 * The fixture installs the game's XML names before each test, so a numeric id prints as a name
 * such as T100, and its helpers read the writer's text buffer back as a std::string, with or
 * without the declaration. One test writes a file and runs xmllint on it, so that program must be
 * on the path.
 */
#include "files/key_stream.h"
#include "files/xml_writer.h"
#include "platform/log.h"
#include "support/files/xml_name_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>

namespace
{

class XMLWriter : public ::testing::Test
{
protected:
  // Every expected text uses the names this sets up (id 100 printed as T100), so it has to run
  // before any writer is made.
  void SetUp() override { EnsureGameXMLNames(); }

  static std::string Text(const TXMLWriter& writer)
  {
    const TMemoryBuffer& buffer = writer.GetTextBuffer();
    // Exactly GetLength bytes are copied, so the buffer needs no terminator.
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
  }
  // The text after the declaration line.
  static std::string Body(const TXMLWriter& writer) { return Text(writer).substr(Declaration().size()); }
  // The declaration ends in CRLF like every other line the writer emits; Body depends on its exact
  // size to cut it off.
  static std::string Declaration()
  {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
  }
};

} // namespace

TEST_F(XMLWriter, StartsWithTheDeclarationLine)
{
  TXMLStringWriter writer;
  EXPECT_EQ(Text(writer), Declaration());
  EXPECT_EQ(writer.GetDepth(), 0);
  // A fresh writer has reserved at least kInitialReserve bytes before anything is written.
  EXPECT_GE(writer.GetTextBuffer().GetCapacity(), TXMLWriter::kInitialReserve);
}

// BeginElement leaves the start tag open for attributes; EndStartTag(true) closes it with '>' and
// goes one level deeper, EndStartTag(false) closes it with "/>" and keeps the depth. A bool is
// written as "T" and a float with six decimals, as 0.5 becomes "0.500000".
TEST_F(XMLWriter, ElementsNestWithOneTabPerDepthAndCRLF)
{
  TXMLStringWriter writer;
  writer.BeginElement(100);
  writer.WriteIntAttribute(53, -1);
  writer.WriteIntAttribute(17, 157);
  writer.EndStartTag(true);
  writer.BeginElement(116);
  writer.WriteStringAttribute(12, "Game");
  writer.WriteBoolAttribute(300, true);
  writer.WriteFloatAttribute(301, 0.5f);
  writer.EndStartTag(true);
  // OpenElement writes a start tag with no attributes and goes one level deeper, here to depth 3.
  writer.OpenElement(302);
  writer.BeginElement(24);
  writer.WriteIntAttribute(1, 1);
  writer.WriteIntAttribute(2, 2);
  writer.EndStartTag(false);
  writer.EndElement(302);
  writer.EndElement(116);
  writer.EndElement(100);
  EXPECT_EQ(writer.GetDepth(), 0);
  EXPECT_EQ(Body(writer), "<T100 T53=\"-1\" T17=\"157\">\r\n"
                          "\t<T116 T12=\"Game\" T300=\"T\" T301=\"0.500000\">\r\n"
                          "\t\t<T302>\r\n"
                          "\t\t\t<T24 T1=\"1\" T2=\"2\"/>\r\n"
                          "\t\t</T302>\r\n"
                          "\t</T116>\r\n"
                          "</T100>\r\n");
}

// Each list becomes an element named by its id with one child per item: strings as T25 with T26,
// ints as T27 with a literal "int" attribute, floats as T34 with T34, paths as T7 with T26. An
// empty list still gets its start and end tags, and items are escaped like any attribute.
TEST_F(XMLWriter, ListsOfEveryKind)
{
  TXMLStringWriter writer;
  writer.OpenElement(100);
  writer.WriteStringList(300, {});
  writer.WriteStringList(301, {"a", "b&c"});
  writer.WriteIntList(302, {7, -1});
  writer.WriteFloatList(303, {1.25f});
  writer.WritePathList(304, {wxFileName("a/b.png")});
  writer.EndElement(100);
  EXPECT_EQ(Body(writer), "<T100>\r\n"
                          "\t<T300>\r\n"
                          "\t</T300>\r\n"
                          "\t<T301>\r\n"
                          "\t\t<T25 T26=\"a\"/>\r\n"
                          "\t\t<T25 T26=\"b&amp;c\"/>\r\n"
                          "\t</T301>\r\n"
                          "\t<T302>\r\n"
                          "\t\t<T27 int=\"7\"/>\r\n"
                          "\t\t<T27 int=\"-1\"/>\r\n"
                          "\t</T302>\r\n"
                          "\t<T303>\r\n"
                          "\t\t<T34 T34=\"1.250000\"/>\r\n"
                          "\t</T303>\r\n"
                          "\t<T304>\r\n"
                          "\t\t<T7 T26=\"a/b.png\"/>\r\n"
                          "\t</T304>\r\n"
                          "</T100>\r\n");
}

// The five XML specials become entity references on both the TXMLValue path and the typed writers,
// paths included. Non-ASCII UTF-8 bytes pass through unchanged and cause no warning.
TEST_F(XMLWriter, AttributeTextsAreEscaped)
{
  TLogCapture log;
  TXMLStringWriter writer;
  writer.BeginElement(100);
  writer.WriteAttribute(12, TXMLValue(wxString("a&b<c>d\"e'f")));
  writer.WriteStringAttribute(13, wxString("a&b<c>d\"e'f"));
  writer.WriteAttribute(7, TXMLValue(wxFileName("x&y/z.png")));
  writer.WriteAttribute(14, TXMLValue(-7));
  writer.WriteAttribute(15, TXMLValue(true));
  writer.WriteAttribute(16, TXMLValue(0.5f));
  writer.WriteStringAttribute(17, wxString::FromUTF8("\xC3\xA4\xE2\x82\xAC"));
  writer.EndStartTag(false);
  EXPECT_EQ(Body(writer),
            "<T100 T12=\"a&amp;b&lt;c&gt;d&quot;e&apos;f\" T13=\"a&amp;b&lt;c&gt;d&quot;e&apos;f\" "
            "T7=\"x&amp;y/z.png\" T14=\"-7\" T15=\"T\" T16=\"0.500000\" "
            "T17=\"\xC3\xA4\xE2\x82\xAC\"/>\r\n");
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_WARNING).empty());
}

// Tab, LF and CR become numeric character references, so a parser's attribute normalisation cannot
// turn them into spaces. Any other control character becomes '?', and each attribute logs one
// warning with the count: 0x01 and 0x1F give 2.
TEST_F(XMLWriter, TabsAndLineBreaksBecomeReferencesOtherControlsAreReplaced)
{
  TLogCapture log;
  TXMLStringWriter writer;
  writer.BeginElement(100);
  writer.WriteStringAttribute(12, wxString("a\tb\nc\r\nd"));
  writer.WriteAttribute(13, TXMLValue(wxString("x\ty")));
  // Tabs and line breaks alone are no reason for a warning.
  EXPECT_TRUE(log.GetTexts(LOG_LEVEL_WARNING).empty());
  wxString bad("e");
  bad += wxUniChar(0x01);
  bad += "f";
  bad += wxUniChar(0x1F);
  writer.WriteStringAttribute(14, bad);
  writer.EndStartTag(false);
  EXPECT_EQ(Body(writer), "<T100 T12=\"a&#9;b&#10;c&#13;&#10;d\" T13=\"x&#9;y\" T14=\"e?f?\"/>\r\n");
  EXPECT_EQ(
      log.GetTexts(LOG_LEVEL_WARNING),
      std::vector<std::string>{"XML writer: replaced 2 character(s) that XML cannot hold in attribute T14."});
}

// Mixes every kind of escaping, a replaced control character and elements given by name, then lets
// xmllint judge the result.
TEST_F(XMLWriter, XmllintAcceptsAWrittenDocument)
{
  TLogCapture log;
  TTempDir dir;
  TXMLStringWriter writer;
  writer.BeginElement(100);
  writer.WriteIntAttribute(17, 157);
  writer.EndStartTag(true);
  writer.BeginElement(116);
  wxString awkward("tab\there & <there> \"q\" 'a'\r\nnext");
  awkward += wxUniChar(0x02);
  awkward += wxString::FromUTF8("\xE2\x82\xAC");
  writer.WriteStringAttribute(12, awkward);
  writer.EndStartTag(true);
  writer.WriteIntList(302, {1, 2});
  writer.WritePathList(304, {wxFileName("a&b.png")});
  writer.WriteStringList(300, {});
  writer.BeginElementByName("Extra");
  writer.EndStartTag(true);
  writer.EndElementByName("Extra");
  writer.EndElement(116);
  writer.EndElement(100);
  EXPECT_EQ(writer.GetDepth(), 0);
  const std::string path = dir.File("doc.xml");
  WriteFileBytes(path, Text(writer));
  // With --noout xmllint prints nothing and with --nonet it fetches nothing; exit status 0 means
  // the file parsed as well-formed XML.
  EXPECT_EQ(std::system(("xmllint --noout --nonet " + path).c_str()), 0);
}

// An EndElement at depth 0 must not make the depth negative.
TEST_F(XMLWriter, DepthNeverLeavesTheIndentationRange)
{
  TXMLStringWriter writer;
  writer.EndElement(100); // more ends than starts
  EXPECT_EQ(writer.GetDepth(), 0);
  for (int i = 0; i < 12; ++i)
    writer.OpenElement(100);
  // Only the line written after this point is compared: after 12 opens it gets 9 tabs, not 12.
  const uint32_t before = writer.GetTextBuffer().GetLength();
  writer.BeginElement(24);
  writer.EndStartTag(false);
  EXPECT_EQ(Text(writer).substr(before), std::string(9, '\t') + "<T24/>\r\n");
}

// The body is appended straight into the buffer after the declaration, bypassing the element
// calls, so only Finish changes the bytes.
TEST_F(XMLWriter, FinishCompressesAndScramblesAsTheFlagsSay)
{
  const std::string body = "<T33 T17=\"157\">\r\n</T33>\r\n";
  auto make = [&](uint32_t flags)
  {
    auto writer = std::make_unique<TXMLStringWriter>();
    writer->GetTextBuffer().Append(body.data(), body.size());
    writer->SetFlags(flags);
    writer->SetPassword("secret");
    return writer;
  };
  const std::string plain = Declaration() + body;

  auto none = make(0);
  ASSERT_TRUE(none->Finish());
  // With no flags Finish leaves the text as it is.
  EXPECT_EQ(Text(*none), plain);

  auto scrambled = make(ENTRY_SCRAMBLED);
  ASSERT_TRUE(scrambled->Finish());
  std::string unscrambled = Text(*scrambled);
  EXPECT_NE(unscrambled, plain);
  // Applying the key stream with the same password a second time restores the text.
  ApplyKeyStream(unscrambled.data(), unscrambled.size(), "secret");
  EXPECT_EQ(unscrambled, plain);

  auto both = make(ENTRY_COMPRESSED | ENTRY_SCRAMBLED);
  ASSERT_TRUE(both->Finish());
  std::string stored = Text(*both);
  // With both flags the text is compressed first and scrambled last, so it is undone in the
  // reverse order: unscramble, then inflate.
  ApplyKeyStream(stored.data(), stored.size(), "secret");
  // The expected size is known, so the output buffer is sized to it; uncompress fails with
  // Z_BUF_ERROR if the data inflates to more.
  std::string inflated(plain.size(), '\0');
  uLongf length = uLongf(inflated.size());
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &length,
                       reinterpret_cast<const Bytef*>(stored.data()), uLong(stored.size())),
            Z_OK);
  EXPECT_EQ(inflated, plain);
}

// The string writer can be used as a TBufferedProjectFileWriter: its buffer is the very same
// object as the text buffer, and the file name set on the writer comes back through it.
TEST_F(XMLWriter, BufferedInterfaceGivesTheTextAndTheName)
{
  TXMLStringWriter writer;
  writer.SetFileName(wxFileName("savegame.xml"));
  TBufferedProjectFileWriter& buffered = writer;
  EXPECT_EQ(&buffered.GetBuffer(), &writer.GetTextBuffer());
  EXPECT_EQ(buffered.GetFileName().GetFullName(), "savegame.xml");
}
