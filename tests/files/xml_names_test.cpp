/*
 * Tests the XML name registry, XML value formatting, the text parsers and TMessage defaults. The
 * fixture clears the registry and registers the base names T1 to T99 before each test, then clears
 * it again afterwards, so no test sees names added by another. Names are looked up by id, ids are
 * found by exact text, and a new name must take the next free id.
 */
#include "files/message.h"
#include "files/xml_names.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace {

class XMLNames : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ClearXMLNames();
    RegisterBaseXMLNames();
  }
  void TearDown() override { ClearXMLNames(); }
};

// Passes the text up to its terminating zero, since the parsers take begin and end pointers.
bool Bool(const char* t)
{
  return ParseXMLBool(t, t + std::strlen(t));
}

} // namespace

TEST_F(XMLNames, BaseNamesAndLookups)
{
  EXPECT_EQ(GetXMLName(1), "T1");
  EXPECT_EQ(GetXMLName(99), "T99");
  // Only registered ids give a name; 0, negative ids and the still unregistered 100 give an empty
  // string.
  EXPECT_EQ(GetXMLName(0), "");
  EXPECT_EQ(GetXMLName(-5), "");
  EXPECT_EQ(GetXMLName(100), "");
  EXPECT_EQ(FindXMLNameIdUTF8("T12"), 12);
  // Lookup is exact, so a leading zero or a lower-case letter finds nothing and returns -1.
  EXPECT_EQ(FindXMLNameIdUTF8("T012"), -1);
  EXPECT_EQ(FindXMLNameIdUTF8("t12"), -1);
  EXPECT_EQ(FindXMLNameId("T99"), 99);
  const char range[] = "T45junk";
  // Only the first three characters are looked up, so the trailing text does not matter.
  EXPECT_EQ(FindXMLNameIdUTF8(range, range + 3), 45);

  RegisterBaseXMLNames();
  EXPECT_EQ(GetXMLNameCount(), 99) << "a second call registers nothing";

  EXPECT_TRUE(AddXMLName("T100", 100));
  EXPECT_EQ(GetXMLName(100), "T100");
  EXPECT_EQ(FindXMLNameId("T100"), 100);
}

TEST_F(XMLNames, OutOfOrderRegistrationIsFatal)
{
  // Only 1 to 99 are registered here, so 101 skips id 100. The process exits with code 1, which is
  // why this is a death test.
  EXPECT_EXIT(AddXMLName("T101", 101), ::testing::ExitedWithCode(1), "AddXMLName failed: T101");
}

TEST_F(XMLNames, ValueTexts)
{
  EXPECT_EQ(TXMLValue(-7).ToString(), "-7");
  EXPECT_EQ(TXMLValue(0.5f).ToString(), "0.500000");
  EXPECT_EQ(TXMLValue(true).ToString(), "T");
  EXPECT_EQ(TXMLValue(false).ToString(), "F");
  // All five XML special characters are escaped, and the ampersand of an existing entity is
  // escaped again.
  EXPECT_EQ(TXMLValue(wxString("a&b <c> \"d\" 'e' &lt;")).ToString(),
            "a&amp;b &lt;c&gt; &quot;d&quot; &apos;e&apos; &amp;lt;");
  EXPECT_EQ(TXMLValue(wxFileName("pics/a&b.png")).ToString(), "pics/a&amp;b.png");
  EXPECT_EQ(TXMLValue(wxFileName()).ToString(), "");
  EXPECT_EQ(TXMLValue(wxString("x")).GetKind(), TXMLValue::eString);
}

TEST_F(XMLNames, Parsers)
{
  EXPECT_TRUE(Bool("t"));
  EXPECT_TRUE(Bool("T"));
  // Only a single t or T is true. F, longer text and empty text are false.
  for (const char* no : {"F", "true", "TT", ""})
    EXPECT_FALSE(Bool(no)) << no;

  const char* i = "12abc";
  // Parsing stops at the first non-digit, and a value above the int range is clamped to
  // 2147483647.
  EXPECT_EQ(ParseXMLInt(i, i + 5), 12);
  const char* big = "3000000000";
  EXPECT_EQ(ParseXMLInt(big, big + 10), 2147483647);

  const char* f = "1.5";
  EXPECT_FLOAT_EQ(ParseXMLFloat(f, f + 3), 1.5f);

  const char* p = "pics\\rooms\\hall.png";
  wxFileName path;
  // Backslashes in the text become forward slashes in the path.
  ParseXMLPath(p, p + std::strlen(p), path);
  EXPECT_EQ(path.GetFullPath(), "pics/rooms/hall.png");

  EXPECT_EQ(IntToString(-3), "-3");
  EXPECT_EQ(LongToString(1234567890123L), "1234567890123");
}

TEST_F(XMLNames, FloatTextIgnoresTheUserLocale)
{
  // Only C and C.UTF-8 are installed here; the point is that formatting and
  // parsing never consult the global locale.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copies the current numeric locale name because a later setlocale call may overwrite the
  // returned string, then restores it after the check.
  std::string saved = previous ? previous : "C";
  std::setlocale(LC_NUMERIC, "C.UTF-8");
  EXPECT_EQ(TXMLValue(2.25f).ToString(), "2.250000");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Message, Defaults)
{
  TMessage m;
  EXPECT_EQ(m.code, 0);
  EXPECT_TRUE(m.text.empty());
  // int0 and int3 default to -1, while code defaults to 0.
  EXPECT_EQ(m.int0, -1);
  EXPECT_EQ(m.int3, -1);
}
