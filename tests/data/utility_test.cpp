/*
 * Checks that ParseSize accepts only decimal digits, a lowercase x and decimal digits, leading
 * zeros allowed and each part within int range, and that ReadBigEndianU32 takes its first byte as
 * the most significant.
 */
#include "data/utility.h"

#include <gtest/gtest.h>

TEST(ParseSize, AcceptsOnlyDigitsXDigits)
{
  struct
  {
    const char* text;
    bool ok;
    int width, height;
  } cases[] = {
    {"640x480", true, 640, 480},     {"0800x0600", true, 800, 600},
    {"1920x1080", true, 1920, 1080}, {"2147483647x1", true, 2147483647, 1},
    {"640", false, 0, 0},                  {"x480", false, 0, 0},
    {"640x", false, 0, 0},                 {"640X480", false, 0, 0},
    {"640x480 ", false, 0, 0},             {"-640x480", false, 0, 0},
    {"1920x1080x", false, 0, 0},           {"", false, 0, 0},
    {"+640x480", false, 0, 0},             {" 640x480", false, 0, 0},
    {"2147483648x1", false, 0, 0},         {"1x99999999999", false, 0, 0},
  };
  for (const auto& c : cases)
  {
    // Both outputs start at -1 so the rejected cases can show that a failed parse writes neither
    // of them.
    int w = -1, h = -1;
    EXPECT_EQ(ParseSize(c.text, w, h), c.ok) << c.text;
    if (c.ok)
    {
      EXPECT_EQ(w, c.width) << c.text;
      EXPECT_EQ(h, c.height) << c.text;
    }
    else
    {
      EXPECT_EQ(w, -1) << c.text;
      EXPECT_EQ(h, -1) << c.text;
    }
  }
}

TEST(ReadBigEndianU32, MostSignificantFirst)
{
  const uint8_t a[] = {0x00, 0x00, 0x01, 0x02};
  const uint8_t b[] = {0xFF, 0xEE, 0xFF, 0xEE};
  // Bytes 00 00 01 02 give 1 * 256 + 2 = 258.
  EXPECT_EQ(ReadBigEndianU32(a), 258u);
  EXPECT_EQ(ReadBigEndianU32(b), 4293853166u);
}
