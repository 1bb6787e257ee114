// The points, rects and sprites of the data model, alone and in lists, as
// elements of project and savegame data, written through the plain XML
// writer in the form the reader takes back.
#pragma once

#include "data/geometry.h"
#include "data/sprite.h"

#include <vector>

class TXMLWriter;

// T1 x, T2 y.
void WritePointXML(TXMLWriter& writer, int id, const TPoint& point);
// T3 top, T4 left, T5 bottom, T6 right, all inclusive.
void WriteRectXML(TXMLWriter& writer, int id, const TRect& rect);
// Name T12, pause T32, path T7, transparency kind T50 and, for a colour key
// only, the colour T51; the position as child T8.
void WriteSpriteXML(TXMLWriter& writer, int id, const TSprite& sprite);
// The element with one child per item: points T24, rects T22, sprites T29.
void WritePointListXML(TXMLWriter& writer, int id, const std::vector<TPoint>& list);
void WriteRectListXML(TXMLWriter& writer, int id, const std::vector<TRect>& list);
void WriteSpriteListXML(TXMLWriter& writer, int id, const std::vector<TSprite>& list);
