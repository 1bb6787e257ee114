// Number texts in the "C" conventions, whatever the user's locale: a point
// as decimal separator, no grouping. Each call uses its own "C" locale
// object, never the global locale, so worker threads are not affected.
#pragma once

#include <cstdint>
#include <string>

// Converts as the runtime's atof does (leading blanks, sign, digits, point,
// exponent; 0 when nothing converts). The range need not be terminated.
double ParseDoubleC(const char* begin, const char* end);

// Converts as the runtime's atol does (leading blanks, an optional sign,
// decimal digits up to the first other character; 0 when there are none),
// saturating at the 32-bit range as a 32-bit long did.
int32_t ParseLongSaturated32(const char* begin, const char* end);

// "%f": six digits after the point, "C" conventions.
std::string FormatFixed6(double value);
