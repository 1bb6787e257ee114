// Screen transitions of scene changes (TGraphicsInterface::DoTransition):
// the kinds, and the mask of the iris that closes or opens.
#pragma once

#include <cstdint>
#include <vector>

enum TTransitionKind
{
  eTransitionFadeIn = 1,        // from black, live game
  eTransitionFadeOut = 2,       // to black, live game
  eTransitionFadeOutIn = 3,     // made by the scene change from 2 and 1
  eTransitionCrossFade = 4,     // old picture to new picture
  eTransitionPushLeft = 5,      // both pictures move to the left
  eTransitionPushRight = 6,     // both pictures move to the right
  eTransitionIrisCloseOpen = 7, // made by the scene change from 8 and 9
  eTransitionIrisClose = 8,     // disc closes over the live game
  eTransitionIrisOpen = 9,      // disc opens over the live game
};

// Side of the iris mask in pixels.
constexpr int IRIS_MASK_SIZE = 256;

// The iris mask: 256 x 256 RGBA pixels, rows top to bottom, black with alpha
// 255 where dx * dx + dy * dy >= 127 * 127 (dx = 127 - column, dy = 127 -
// row) and alpha 0 inside: a black square with a transparent disc.
std::vector<uint8_t> MakeIrisMask();
