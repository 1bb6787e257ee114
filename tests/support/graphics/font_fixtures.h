// Fixtures for font tests: Fonts rows in a game data container, with a font
// picture written as a PNG file in which the character rectangles lie side
// by side, and a reading of what the recording renderer drew as the
// characters and their positions.
#pragma once

#include "data/brindlemar_game.h"
#include "data/brindlemar_object.h"
#include "support/graphics/recording_graphics.h"

#include <string>
#include <vector>

// What a Fonts row holds. The rectangles have the given widths, the height
// and y 0, and follow each other from x 0 in the picture.
struct TFontSpec
{
  std::string name = "Sans";
  std::string alphabet = "ABC";
  std::vector<int> widths{10, 10, 10};
  int height = 12;
  int characterSpacing = 0;
  int lineSpacing = 3;
  int spaceWidth = 10;
  std::string kerning{};
  bool wrap = false;
  int wrapWidth = 100;
  int scale = 100;
};

// Writes an opaque RGBA PNG of the size; false when it cannot.
bool WriteFontPicture(const std::string& path, int width, int height);

// A Fonts row of the game under its game object, its sprite naming the
// picture file (written once by the caller, wide enough for the rectangles).
TBrindlemarObject MakeFontRow(TBrindlemarGame& game, const TFontSpec& spec, const std::string& picturePath);

// The characters drawn since the calls were cleared, as "c@x,y" (the
// character whose rectangle was drawn, '?' for an unknown rectangle, at the
// destination's corner), separated by spaces.
std::string DrawnCharacters(const TRecordingGraphics& renderer, const TFontSpec& spec);

// The characters drawn since the calls were cleared, one text per row (y),
// from the top, each in x order; a space draws nothing and so is left out.
std::vector<std::string> DrawnRows(const TRecordingGraphics& renderer, const TFontSpec& spec);
