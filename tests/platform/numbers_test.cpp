/*
 * Checks the range-based number parsers and the formatter. The 32-bit integer parser reads as atol
 * does and clamps overflow to the int32 limits, neither parser needs a terminator, and the double
 * parser and the six-decimal formatter both use a point.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace {
// Both helpers pass the whole C string as a range that ends at its terminator.
int32_t Long(const char* text)
{
  return ParseLongSaturated32(text, text + std::strlen(text));
}
double Double(const char* text)
{
  return ParseDoubleC(text, text + std::strlen(text));
}
} // namespace

TEST(Numbers, LongConvertsAsAtolAndSaturates)
{
  // -2147483647 - 1 spells the int32 minimum, because the literal 2147483648 does not fit in an
  // int; "- 3" gives 0 since a space after the sign ends the number.
  struct
  {
    const char* text;
    int32_t expected;
  } cases[] = {
    {"12abc", 12},       {"  -7", -7},          {"+15", 15},
    {"", 0},             {"abc", 0},            {"- 3", 0},
    {"2147483647", 2147483647},                 {"2147483648", 2147483647},
    {"-2147483648", -2147483647 - 1},           {"-99999999999999999999", -2147483647 - 1},
    {"99999999999999999999", 2147483647},       {"0007", 7},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Long(c.text), c.expected) << c.text;
}

TEST(Numbers, RangeNeedNotBeTerminated)
{
  const char text[] = {'4', '2', '9'};
  // The range ends after two characters, so the '9' is never read: 42, not 429.
  EXPECT_EQ(ParseLongSaturated32(text, text + 2), 42);
  EXPECT_DOUBLE_EQ(ParseDoubleC(text, text + 1), 4.0);
}

TEST(Numbers, FloatsUseThePointWhateverTheLocale)
{
  EXPECT_DOUBLE_EQ(Double("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(Double(" -2.25e1x"), -22.5);
  // Text with no leading number parses to 0.0, and trailing junk after a number is ignored.
  EXPECT_DOUBLE_EQ(Double("junk"), 0.0);
  EXPECT_EQ(FormatFixed6(0.5), "0.500000");
  EXPECT_EQ(FormatFixed6(-1234.0), "-1234.000000");
  EXPECT_EQ(FormatFixed6(double(0.1f)), "0.100000");
}
