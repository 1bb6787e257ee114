// Font rows, font pictures and the characters the recording renderer drew.
#include "support/graphics/font_fixtures.h"

#include "data/field_ids.h"
#include "data/table_ids.h"
#include "graphics/picture_mem.h"
#include "graphics/picture_png.h"

#include <wx/filename.h>

#include <map>
#include <sstream>

bool WriteFontPicture(const std::string& path, int width, int height)
{
  TPictureMEM picture;
  picture.SetImageSize(width, height);
  if (!picture.AllocatePixels(true))
    return false;
  // Each pixel is written from its column and row, each masked to 0..255, plus two constants, so
  // cells at different positions differ.
  for (int row = 0; row < height; ++row)
  {
    uint8_t* pixel = picture.GetRow(row);
    for (int column = 0; column < width; ++column)
      pixel = picture.WritePixel(pixel, column & 0xFF, row & 0xFF, 200, 255);
  }
  TPicturePNG png;
  return png.Write(wxFileName(wxString::FromUTF8(path)), picture, width, height, 4, true);
}

TBrindlemarObject MakeFontRow(TBrindlemarGame& game, const TFontSpec& spec, const std::string& picturePath)
{
  TBrindlemarObject row;
  game.CreateObject(row, eFonts, game.GetGameObject(), GameFonts);
  row.SetName(wxString::FromUTF8(spec.name));
  TRectList rects;
  int x = 0;
  for (int width : spec.widths)
  {
    rects.push_back({x, 0, width, spec.height});
    // Negative widths add nothing to x; for example, widths 10, -5, 10 give rectangles at x 0, 10
    // and 10.
    x += width > 0 ? width : 0;
  }
  row.SetRectList(FontCharacterRects, rects, eSetAlways);
  row.SetString(FontAlphabet, wxString::FromUTF8(spec.alphabet), eSetAlways);
  TSprite sprite{wxFileName(wxString::FromUTF8(picturePath))};
  sprite.SetScale(int16_t(spec.scale));
  row.SetSprite(FontSprite, sprite, eSetAlways);
  row.SetInt(FontCharacterSpacing, spec.characterSpacing, eSetAlways);
  row.SetInt(FontLineSpacing, spec.lineSpacing, eSetAlways);
  row.SetInt(FontSpaceWidth, spec.spaceWidth, eSetAlways);
  row.SetString(FontKerning, wxString::FromUTF8(spec.kerning), eSetAlways);
  row.SetBool(FontWrap, spec.wrap, eSetAlways);
  row.SetInt(FontWrapWidth, spec.wrapWidth, eSetAlways);
  return row;
}

std::string DrawnCharacters(const TRecordingGraphics& renderer, const TFontSpec& spec)
{
  const wxString alphabet = wxString::FromUTF8(spec.alphabet);
  std::string text;
  // Each DrawTextureSet call is matched to a character by its source rectangle: same x offset and
  // width as the rectangles MakeFontRow lays out.
  for (const TGraphicsCall& call : renderer.Calls("DrawTextureSet"))
  {
    std::string character = "?";
    int x = 0;
    for (size_t i = 0; i < spec.widths.size() && i < alphabet.length(); ++i)
    {
      // With widths {10, 10, 10} and alphabet "ABC", a source at x 10 with width 10 is "B"; the
      // first match wins, and no match leaves "?".
      if (call.source.x == x && call.source.width == spec.widths[i])
      {
        character = std::string(wxString(alphabet[i]).utf8_str().data());
        break;
      }
      x += spec.widths[i] > 0 ? spec.widths[i] : 0;
    }
    if (!text.empty())
      text += ' ';
    // Gives items such as "A@0,0 B@10,0", with the destination corner after the '@'.
    text += character + "@" + std::to_string(call.rect.x) + "," + std::to_string(call.rect.y);
  }
  return text;
}

std::vector<std::string> DrawnRows(const TRecordingGraphics& renderer, const TFontSpec& spec)
{
  std::map<int, std::map<int, std::string>> rows;
  std::istringstream drawn(DrawnCharacters(renderer, spec));
  std::string item;
  while (drawn >> item)
  {
    const size_t at = item.rfind('@');
    const size_t comma = item.find(',', at);
    // Each item is split at its last '@' (the character itself may be '@') and the comma after it,
    // then stored under y and x. Both maps sort, so rows come out top to bottom and left to right;
    // characters drawn at the same position are concatenated.
    rows[std::stoi(item.substr(comma + 1))][std::stoi(item.substr(at + 1, comma - at - 1))] += item.substr(0, at);
  }
  std::vector<std::string> texts;
  for (const auto& [y, characters] : rows)
  {
    std::string text;
    for (const auto& [x, character] : characters)
      text += character;
    texts.push_back(text);
  }
  return texts;
}
