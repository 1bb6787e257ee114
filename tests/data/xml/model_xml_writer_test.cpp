/*
 * Checks the text the model XML writers put into a TXMLStringWriter for rects, points, sprites and
 * lists of them, with elements and attributes named T plus their numeric ids. The expected strings
 * show one tab of indent per open ancestor and CRLF line ends. One mixed document is also handed
 * to xmllint.
 */
#include "data/xml/model_xml_writer.h"
#include "files/xml_writer.h"
#include "support/files/xml_name_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

class ModelXMLWriter : public ::testing::Test
{
protected:
  void SetUp() override { EnsureGameXMLNames(); }

  static std::string Text(const TXMLWriter& writer)
  {
    const TMemoryBuffer& buffer = writer.GetTextBuffer();
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
  }
  // The text after the declaration line.
  static std::string Body(const TXMLWriter& writer) { return Text(writer).substr(kDeclarationLength); }
  // sizeof counts the string's terminating zero, hence the - 1; Body cuts this declaration off, so
  // expected texts start at the first element.
  static constexpr size_t kDeclarationLength =
      sizeof("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n") - 1;
};

TSprite MakeSprite(int kind)
{
  TSprite sprite;
  sprite.SetName("face");
  sprite.SetPause(40);
  sprite.SetPath(wxFileName("pictures/face.png"));
  sprite.SetTransparency(kind, 0x00FF00);
  sprite.SetPosition({3, -4});
  return sprite;
}

} // namespace

TEST_F(ModelXMLWriter, RectIsWrittenWithInclusiveEdges)
{
  TXMLStringWriter writer;
  // T4 and T3 carry the rect's first and second members, T6 and T5 their inclusive far edges: for
  // {10, 20, 30, 40}, 10 + 30 - 1 = 39 and 20 + 40 - 1 = 59, while sizes of 1 put both far edges
  // on the start.
  WriteRectXML(writer, 200, {5, 7, 1, 1});
  WriteRectXML(writer, 201, {10, 20, 30, 40});
  EXPECT_EQ(Body(writer), "<T200 T3=\"7\" T4=\"5\" T5=\"7\" T6=\"5\"/>\r\n"
                          "<T201 T3=\"20\" T4=\"10\" T5=\"59\" T6=\"39\"/>\r\n");
}

TEST_F(ModelXMLWriter, SpriteHasTheColourOnlyForAColourKey)
{
  for (int kind : {-1, 0, 1, 2})
  {
    TXMLStringWriter writer;
    WriteSpriteXML(writer, 210, MakeSprite(kind));
    // T51 is written only for kind 1, where 0x00FF00 appears as 65280.
    const std::string colour = kind == 1 ? " T51=\"65280\"" : "";
    EXPECT_EQ(Body(writer), "<T210 T12=\"face\" T32=\"40\" T7=\"pictures/face.png\" T50=\"" +
                                std::to_string(kind) + "\"" + colour +
                                ">\r\n"
                                "\t<T8 T1=\"3\" T2=\"-4\"/>\r\n"
                                "</T210>\r\n")
        << kind;
  }
}

TEST_F(ModelXMLWriter, ListsOfPointsRectsAndSprites)
{
  TXMLStringWriter writer;
  writer.OpenElement(100);
  // List items use fixed tags, T24 for points, T22 for rects and T29 for sprites, whatever the
  // list's own id; the empty list 308 still writes its opening and closing tags.
  WritePointListXML(writer, 305, {{1, 2}});
  WriteRectListXML(writer, 306, {{0, 0, 2, 3}});
  WriteSpriteListXML(writer, 307, {MakeSprite(0)});
  WritePointListXML(writer, 308, {});
  writer.EndElement(100);
  EXPECT_EQ(Body(writer), "<T100>\r\n"
                          "\t<T305>\r\n"
                          "\t\t<T24 T1=\"1\" T2=\"2\"/>\r\n"
                          "\t</T305>\r\n"
                          "\t<T306>\r\n"
                          "\t\t<T22 T3=\"0\" T4=\"0\" T5=\"2\" T6=\"1\"/>\r\n"
                          "\t</T306>\r\n"
                          "\t<T307>\r\n"
                          "\t\t<T29 T12=\"face\" T32=\"40\" T7=\"pictures/face.png\" T50=\"0\">\r\n"
                          "\t\t\t<T8 T1=\"3\" T2=\"-4\"/>\r\n"
                          "\t\t</T29>\r\n"
                          "\t</T307>\r\n"
                          "\t<T308>\r\n"
                          "\t</T308>\r\n"
                          "</T100>\r\n");
}

TEST_F(ModelXMLWriter, PointAtDepthThree)
{
  TXMLStringWriter writer;
  writer.OpenElement(100);
  writer.OpenElement(101);
  writer.OpenElement(102);
  // Only the text written after the three open elements is compared, which shows three tabs of
  // indent.
  const uint32_t before = writer.GetTextBuffer().GetLength();
  WritePointXML(writer, 24, {-3, 9});
  EXPECT_EQ(Text(writer).substr(before), "\t\t\t<T24 T1=\"-3\" T2=\"9\"/>\r\n");
}

TEST_F(ModelXMLWriter, XmllintAcceptsADocumentWithSpritesAndRects)
{
  TTempDir dir;
  TXMLStringWriter writer;
  writer.OpenElement(100);
  WriteSpriteXML(writer, 210, MakeSprite(1));
  WriteRectListXML(writer, 306, {{0, 0, 2, 3}});
  WritePointListXML(writer, 305, {{-1, 2}});
  writer.EndElement(100);
  EXPECT_EQ(writer.GetDepth(), 0);
  const std::string path = dir.File("doc.xml");
  WriteFileBytes(path, Text(writer));
  // xmllint returns 0 only for well-formed XML, and --nonet stops it from loading anything over
  // the network.
  EXPECT_EQ(std::system(("xmllint --noout --nonet " + path).c_str()), 0);
}
