// Channel quantisers of the colour reducer.
#include "graphics/color_reducer.h"

#include <algorithm>

namespace {

int Quantize5(int v)
{
  // Truncating divisions: 200 * 31 / 255 = 24, then 24 * 255 / 31 = 197.
  return v * 31 / 255 * 255 / 31;
}

int Quantize6(int v)
{
  // Same with 63 steps: 200 gives 49, then 198.
  return v * 63 / 255 * 255 / 63;
}

} // namespace

TColorReducer::TColorReducer(int kind)
  : fKind(kind)
{
  // Kind 0 table: 200 maps to 200 / 17 * 17 = 187.
  for (int i = 0; i < 256; ++i)
    fLevels16[i] = i / 17 * 17;
}

int TColorReducer::Quantize4(int value) const
{
  // Only kind 0 clamps: 300 gives 255.
  return fLevels16[std::clamp(value, 0, 255)];
}

void TColorReducer::Reduce(const int in[4], int out[4]) const
{
  switch (fKind)
  {
  case REDUCE_4BIT:
    for (int i = 0; i < 4; ++i)
      out[i] = Quantize4(in[i]);
    break;
  case REDUCE_565:
    out[0] = Quantize5(in[0]);
    out[1] = Quantize6(in[1]);
    out[2] = Quantize5(in[2]);
    out[3] = Quantize5(in[3]);
    break;
  // Kinds 2, 3 and every other value.
  default:
    for (int i = 0; i < 4; ++i)
      out[i] = Quantize5(in[i]);
    break;
  }
}
