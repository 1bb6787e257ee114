/*
 * Parses and formats numbers without using the global locale. Doubles go through strtod_l with one
 * lazily created "C" locale, 32-bit integers through a hand-written saturating parser, and output
 * through std::to_chars.
 */
#include "platform/numbers.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {

locale_t CLocale()
{
  // Created once on first use and never freed; initialising the function-local static makes the
  // first call thread-safe.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return locale;
}

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

double ParseDoubleC(const char* begin, const char* end)
{
  if (begin == nullptr || end <= begin)
    return 0.0;
  // Copied because strtod_l needs a terminated text.
  std::string text(begin, end);
  return strtod_l(text.c_str(), nullptr, CLocale());
}

int32_t ParseLongSaturated32(const char* begin, const char* end)
{
  if (begin == nullptr)
    return 0;
  const char* p = begin;
  while (p < end && IsBlank(*p))
    ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-'))
    negative = *p++ == '-';
  int64_t value = 0;
  const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                 : int64_t(std::numeric_limits<int32_t>::max());
  for (; p < end && *p >= '0' && *p <= '9'; ++p)
  {
    value = value * 10 + (*p - '0');
    if (value > limit)
    {
      // For example, "99999999999" stops at 2147483647, while "-2147483649" gives -2147483648,
      // because the negative limit is one larger.
      value = limit;
      // Skip the rest of the digits: the result stays saturated.
    }
  }
  return int32_t(negative ? -value : value);
}

std::string FormatFixed6(double value)
{
  // Large enough for the largest double's 309 integer digits, the point and six decimals.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}
