/*
 * Parses "WxH" size texts, converting each run of digits with an int-range check, and assembles
 * big-endian 32-bit integers from four bytes.
 */
#include "data/utility.h"

#include <limits>

namespace {

bool IsDigit(wxUniChar c)
{
  return c >= '0' && c <= '9';
}

// Converts a run of decimal digits; false when it exceeds the int range.
bool DigitsToInt(const wxString& text, size_t begin, size_t end, int& out)
{
  int64_t value = 0;
  for (size_t i = begin; i < end; ++i)
  {
    // Accumulates in 64 bits and checks after every digit, so the value stops just past the int
    // maximum and never overflows. For example, "2147483648" is refused.
    value = value * 10 + (int(text[i].GetValue()) - '0');
    if (value > std::numeric_limits<int>::max())
      return false;
  }
  out = int(value);
  return true;
}

} // namespace

bool ParseSize(const wxString& text, int& width, int& height)
{
  const size_t length = text.length();
  size_t i = 0;
  while (i < length && IsDigit(text[i]))
    ++i;
  // At least one digit must come first, and 'x' must follow directly; "x5", "12" and "12X5" fail.
  if (i == 0 || i >= length || text[i] != 'x')
    return false;
  const size_t widthEnd = i;
  const size_t heightBegin = ++i;
  while (i < length && IsDigit(text[i]))
    ++i;
  // The height needs at least one digit and must end the text; "4x" and "4x3 " fail.
  if (i == heightBegin || i != length)
    return false;
  int w = 0, h = 0;
  if (!DigitsToInt(text, 0, widthEnd, w) || !DigitsToInt(text, heightBegin, length, h))
    return false;
  // The outputs are written only after both numbers convert.
  width = w;
  height = h;
  return true;
}

uint32_t ReadBigEndianU32(const uint8_t* bytes)
{
  return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
         uint32_t(bytes[3]);
}
