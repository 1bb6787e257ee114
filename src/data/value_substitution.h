// Substitution of value tags in texts shown by the game: "<v=Name>" and
// "<vi=Name>" become the integer of the Values row named Name, "<vs=Name>"
// its string, and a tag naming no row becomes "'?'". Substituted strings
// are searched again, so a tag inside a value's string is replaced too.
#pragma once

#include <cstddef>

#include <wx/string.h>

class TBrindlemar;

// A value whose string holds its own tag would be substituted without end:
// the number of tags replaced and the length of the text are bounded, and
// reaching either bound makes the text malformed.
constexpr int MAX_VALUE_SUBSTITUTIONS = 1024;
constexpr size_t MAX_SUBSTITUTED_TEXT_LENGTH = 65536;

// Replaces the value tags of the text in place; false when a tag is
// malformed ("<v" without ">", or followed by neither "=" nor "i=" or "s=")
// or a bound above is reached. On false the tags before the malformed one
// are already replaced.
bool SubstituteTextValues(wxString& text, const TBrindlemar& container);
