/*
 * Writes points, rects and sprites, alone or as lists, as XML elements under an element id the
 * caller gives, using numbered attribute ids. Points and rects become one element each, ended by
 * EndStartTag(false) with no EndElement. A sprite writes its attributes, ends its start tag with
 * true, writes its position as a T8 point child and then closes with EndElement. Each list opens
 * its element, writes one child per item under a fixed id, and closes it.
 */
#include "data/xml/model_xml_writer.h"

#include "files/xml_writer.h"

#include <cstdint>

void WritePointXML(TXMLWriter& writer, int id, const TPoint& point)
{
  writer.BeginElement(id);
  writer.WriteIntAttribute(1, point.x);
  writer.WriteIntAttribute(2, point.y);
  writer.EndStartTag(false);
}

void WriteRectXML(TXMLWriter& writer, int id, const TRect& rect)
{
  writer.BeginElement(id);
  // The rect is stored as inclusive edges: x 10, y 20, width 5, height 3 gives top 20, left 10,
  // bottom 22 and right 14.
  writer.WriteIntAttribute(3, rect.y);
  writer.WriteIntAttribute(4, rect.x);
  // Computed wide so that extreme values wrap instead of overflowing.
  writer.WriteIntAttribute(5, int32_t(int64_t(rect.y) + rect.height - 1));
  writer.WriteIntAttribute(6, int32_t(int64_t(rect.x) + rect.width - 1));
  writer.EndStartTag(false);
}

void WriteSpriteXML(TXMLWriter& writer, int id, const TSprite& sprite)
{
  writer.BeginElement(id);
  writer.WriteStringAttribute(12, sprite.GetName());
  writer.WriteIntAttribute(32, sprite.GetPause());
  writer.WritePathAttribute(7, sprite.GetPathRef());
  writer.WriteIntAttribute(50, sprite.GetTransparency());
  // The colour is written only for the colour-key kind, so other kinds carry no T51 attribute.
  if (sprite.GetTransparency() == eTransparencyColorKey)
    writer.WriteIntAttribute(51, sprite.GetTransparentColor());
  // Passing true keeps the element open for the position child; the EndElement below closes it.
  writer.EndStartTag(true);
  WritePointXML(writer, 8, sprite.GetPosition());
  writer.EndElement(id);
}

void WritePointListXML(TXMLWriter& writer, int id, const std::vector<TPoint>& list)
{
  // An empty list still writes its element, with no children.
  writer.OpenElement(id);
  for (const TPoint& item : list)
    WritePointXML(writer, 24, item);
  writer.EndElement(id);
}

void WriteRectListXML(TXMLWriter& writer, int id, const std::vector<TRect>& list)
{
  writer.OpenElement(id);
  for (const TRect& item : list)
    WriteRectXML(writer, 22, item);
  writer.EndElement(id);
}

void WriteSpriteListXML(TXMLWriter& writer, int id, const std::vector<TSprite>& list)
{
  writer.OpenElement(id);
  for (const TSprite& item : list)
    WriteSpriteXML(writer, 29, item);
  writer.EndElement(id);
}
